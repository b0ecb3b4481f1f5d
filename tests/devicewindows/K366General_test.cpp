// The K366 window's General Setting frame: filled from the key and the module (with the slew
// rate), the Update's configuration command and its read-back, and the frame's four boxes.

#include "K366Fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Drives the General Setting frame against a simulated module and checks it from both sides: the
// widgets after a load, and the lines that went out on the bus. The tests add a module, open the
// window on a key that matches it, change a widget and click the Update. Message box answers are
// queued before the step that shows the box, and the logs are cleared just before the click, so
// that the lines of the load don't mix with those of the Update.
class K366GeneralTest : public K366Fixture
{
protected:
    // The boxes shown so far as "prompt / title / icon".
    QStringList boxes() const
    {
        QStringList shown;
        for (const ScriptedDialogs::Shown &s : dialogs.shown())
            shown << s.prompt + q(" / ") + s.title + q(" / ") + QString::number(int(s.icon));
        return shown;
    }
};

// The module's own address 0A shows in the boxes, as "*0A" and as decimal 10, while the lines
// carry 00.
TEST_F(K366GeneralTest, InitStateModuleIsAddressedAt00WithoutChecksum)
{
    addModule(q("K366"), 0x0A, true, true);
    FormK366 *w = open<FormK366>(q("*1001!!0AK366"));
    EXPECT_EQ(w->txtOldAddress->text(), q("*0A"));
    EXPECT_EQ(w->txtNewAddress->text(), q("10"));
    EXPECT_TRUE(w->cboBaudRate->isEnabled());
    EXPECT_TRUE(w->chkChecksum->isEnabled());
    EXPECT_TRUE(w->chkChecksum->isChecked()) << "the key's checksum digit";
    const QStringList lines = sent();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), q("$002"));
    // A checksum would add two characters, so a channel read such as $008C0, six long, would reach
    // eight and fail the limit.
    for (const QString &line : lines)
        EXPECT_TRUE(line.mid(1, 2) == q("00") && line.size() <= 6) << line.toStdString();
}

// The slew code sits in bits 2 to 5 of the format byte and the checksum flag in bit 6: 6C without
// 40 is 2C, and 2C shifted right by two is 11, the 64.00 entry. 4C and 0C both give code 3.
TEST_F(K366GeneralTest, SlewRateComesFromTheFormatByteWhateverItsChecksumBit)
{
    const std::tuple<const char *, bool, const char *> cases[] = {
        {"6C", true, "64.00   V/sec"},
        {"4C", true, "0.250   V/sec"},
        {"0C", false, "0.250   V/sec"},
        {"00", false, "immediate change"},
        {"34", false, ""}, // code 13: no entry
    };
    // Each case takes the next address, because the modules of earlier cases stay on the bus.
    int address = 1;
    for (const auto &[format, checksum, shown] : cases) {
        SCOPED_TRACE(format);
        addModule(q("K366"), address, checksum).setFormatByte(q(format));
        FormK366 *w = open<FormK366>(moduleKey(q("K366"), address, checksum));
        EXPECT_EQ(w->CmbSlewRate->currentText(), q(shown));
        // Filling the list during the load must not leave the flag set.
        EXPECT_FALSE(w->SlewRate_flag);
        w->unload();
        ++address;
    }
}

// One Update, from the module's state and what the user changed, to the lines it sends.
struct UpdateCase
{
    const char *name;
    bool init;
    const char *moduleFormat;
    void (*change)(FormK366 *);
    QStringList lines;
    // The text of the old address box after the Update; in the INIT state it keeps its leading
    // asterisk.
    const char *oldAddressAfter;
};

TEST_F(K366GeneralTest, UpdateSendsTheFrameAsOneConfigurationCommand)
{
    const std::vector<UpdateCase> cases{
        {"only the address, from 05 to 12",
         false,
         "00",
         [](FormK366 *w) { w->txtNewAddress->setText(q("12")); },
         {q("%050C000600"), q("$0C2")},
         "0C"},
        {"slew rate entry 2 chosen first",
         false,
         "00",
         [](FormK366 *w) {
             // Entry 2 shifted left by two is 08, the last byte of the command.
             w->CmbSlewRate->setCurrentIndex(2);
             w->txtNewAddress->setText(q("12"));
         },
         {q("%050C000608"), q("$0C2")},
         "0C"},
        {"INIT state: checksum ticked, slew entry 5, baud 19200",
         true,
         "00",
         [](FormK366 *w) {
             // The last byte joins both choices: 40 for the checksum plus 5 shifted left by two,
             // 14, makes 54. Baud entry 4 goes out as 07, where the untouched list of the other
             // cases sends 06.
             w->chkChecksum->setChecked(true);
             w->CmbSlewRate->setCurrentIndex(5);
             w->cboBaudRate->setCurrentIndex(4);
         },
         {q("%0005000754"), q("$002")},
         "*05"},
    };
    for (const UpdateCase &c : cases) {
        SCOPED_TRACE(c.name);
        sim::Module &m = addModule(q("K366"), 5, false, c.init);
        m.setFormatByte(q(c.moduleFormat));
        FormK366 *w = open<FormK366>(moduleKey(q("K366"), 5, false, c.init));
        c.change(w);
        bus.clearLog();
        dialogs.clear();
        dialogs.answerMsgBox();
        w->cmdGeneralUpdate->click();
        EXPECT_EQ(sent(), c.lines);
        EXPECT_EQ(boxes(),
                  QStringList{q("Configuration is successful! / Configuration is successful / %1")
                                  .arg(int(platform::MsgIcon::Information))});
        EXPECT_EQ(w->txtOldAddress->text(), q(c.oldAddressAfter));
        EXPECT_TRUE(w->tmrTimer->isActive());
        EXPECT_FALSE(w->SlewRate_flag);
        // The next poll goes to the module as it is now: without a checksum in the INIT state.
        bus.clearLog();
        w->tmrTimer_Timer();
        EXPECT_EQ(sent().first(), c.init ? q("$00I") : q("$%1I").arg(q(c.oldAddressAfter)));
        w->unload();
        // Removed by reference, since an accepted Update may have moved the module from 05 to 0C;
        // the next case needs both addresses free.
        bus.removeModule(m);
    }
}

TEST_F(K366GeneralTest, TheFramesFourBoxes)
{
    // A module that never answers its configuration or firmware read: a box each, and the
    // load goes on with the channels.
    sim::Module &m = addModule(q("K366"), 1);
    m.setSilent(q("$2"));
    m.setSilent(q("$F"));
    dialogs.answerMsgBox();
    dialogs.answerMsgBox();
    FormK366 *w = open<FormK366>(moduleKey(q("K366"), 1));
    // Four lines are one try and three repeats.
    EXPECT_EQ(sent().count(q("$012")), 4);
    EXPECT_EQ(sent().count(q("$01F")), 4);
    EXPECT_EQ(boxes(), (QStringList{q("Initialize Checksum and Baud Rate Error /  / 0"),
                                    q("Initialize Firmware Error /  / 0")}));
    // Baud rate and slew rate both come from the $012 reply, so without it neither list has a
    // choice.
    EXPECT_EQ(w->cboBaudRate->currentIndex(), -1);
    EXPECT_EQ(w->CmbSlewRate->currentIndex(), -1);
    EXPECT_EQ(w->txtFirmware->text(), QString());
    EXPECT_EQ(sent().last(), q("$01I")) << "the channels were read";
    w->unload();
    // Lifts the silence, so that the second load reads its settings and shows no box.
    m.clearReplies();

    // A configuration command refused four times; then one accepted.
    w = open<FormK366>(moduleKey(q("K366"), 1));
    // The simulator's key leaves out the module's address: %01000600 stands for the line
    // %0101000600.
    m.setReply(q("%01000600"), q("?01"));
    bus.clearLog();
    dialogs.clear();
    dialogs.answerMsgBox();
    w->cmdGeneralUpdate->click();
    // No $012 follows, as the read-back belongs to an accepted command.
    EXPECT_EQ(sent(), QStringList(4, q("%0101000600")));
    EXPECT_EQ(boxes(), QStringList{q("Configuration Baud Rate and Checksum is invalid! / "
                                     "Configuration is invalid / %1")
                                       .arg(int(platform::MsgIcon::Critical))});
    EXPECT_TRUE(w->tmrTimer->isActive());
    m.clearReplies();
    dialogs.clear();
    dialogs.answerMsgBox();
    w->cmdGeneralUpdate->click();
    EXPECT_EQ(boxes().first().left(29), q("Configuration is successful! "));
}

TEST_F(K366GeneralTest, FailedUpdateThatAskedForTheChecksumUnticksTheBox)
{
    sim::Module &m = addModule(q("K366"), 0, false, true);
    FormK366 *w = open<FormK366>(moduleKey(q("K366"), 0, false, true));
    w->chkChecksum->setChecked(true);
    w->CmbSlewRate->setCurrentIndex(1);
    // Byte 44 is the checksum's 40 plus slew entry 1 shifted left by two.
    m.setSilent(q("%00000644"));
    bus.clearLog();
    dialogs.answerMsgBox();
    w->cmdGeneralUpdate->click();
    EXPECT_EQ(sent(), QStringList(4, q("%0000000644")));
    // The module never took the checksum, so the box must return to the state in use.
    EXPECT_FALSE(w->chkChecksum->isChecked());
    EXPECT_FALSE(w->ChecksumChanged);
}

} // namespace
