// The calibration window opened on module, card and channel pages as their buttons open it:
// Execute's command and wait per mode, the span and zero values, the output drive, trims and
// start-up steps, the timer's readings and the offset entry.

#include "ServiceWindowsFixture.h"

#include "simulator/engine/Protocol.h"
#include "simulator/engine/ServiceCommands.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>

using platform::MsgIcon;
using ::testing::ElementsAre;

namespace {

// The box's prompt. The expected title is derived from the same string by cutting the last two
// characters, so a changed ending here has to keep the space and the exclamation mark.
const char kSuccess[] = "Calibration is successful !";
const char kFailure[] = "Calibration failure !";

// The line as it goes on the wire with its checksum.
QString withChecksum(const char *line)
{
    // The checksum is taken over the whole line, its leading "$" included, and put behind it as
    // text. An expected value is therefore written without it, as "$040".
    return q(line) + QString::fromLatin1(sim::checksum(QByteArray(line)));
}

// Puts the simulated devices on the bus before each case and gives the cases one way to press
// Execute. A case opens the window through openCalibration, whose callback works on the open
// window, and compares the lines sent since a mark with the expected ones.
class CalibrationTest : public ServiceWindowsFixture
{
protected:
    void SetUp() override
    {
        // The base sets up first, and the devices are added after it.
        ServiceWindowsFixture::SetUp();
        k302 = &bus.addModule(q("K302"), 0x01);
        k361 = &bus.addModule(q("K361"), 0x02);
        k337 = &bus.addModule(q("K337"), 0x03);
        // The position in this list is the slot that the keys name: "6H" is M536H in slot 1, "41"
        // M541 in slot 2, "47" M547 in slot 3 and "36" M536 in slot 4. Moving an entry changes
        // what the keys below point at.
        unit = &bus.addMainUnit(0x0A, {"FF", "6H", "41", "47", "36"});
        // The span and zero texts expected for this module, 50 mV and 0 mV, belong to this code.
        k302->setTypeCode(q("0E"));
    }

    // Execute in the window, the box answered; the lines it sent and the boxes it showed.
    struct Executed
    {
        QStringList lines;
        std::vector<Box> boxes;
    };
    // Works by difference: it notes how many lines and boxes there are, clicks, and returns what
    // came on top. The lines sent when the window opened, or by an earlier Execute in the same
    // window, are therefore not in the result.
    Executed execute(FormCalibration &w)
    {
        const qsizetype from = mark();
        const qsizetype shown = dialogs.shown().size();
        // The answer has to be arranged before the click, because the box comes up while the click
        // is still being handled. When click() returns, the command, the wait and the box are all
        // done.
        dialogs.answerMsgBox();
        w.ComZero->click();
        return {linesSince(from), boxesSince(shown)};
    }

    // Pointers to modules the bus handed out by reference; the fixture frees none of them. A case
    // uses them to change a device's replies and to look at what it recorded.
    sim::Module *k302 = nullptr;
    sim::Module *k361 = nullptr;
    sim::Module *k337 = nullptr;
    sim::Module *unit = nullptr;
};

// Each node kind and mode: the command Execute sends, the query it then repeats until the
// device answers again (it is busy storing for two lines), and the box.
TEST_F(CalibrationTest, ExecuteSendsTheModesCommandWaitsForTheDeviceAndReports)
{
    // Two more modules for the special keys: one that talks with checksums, and one in its init
    // state, which is spoken to at address 00 although it was added at 05.
    bus.addModule(q("K306"), 0x04).setChecksum(true);
    bus.addModule(q("K302"), 0x05).setInitState(true);
    struct Case
    {
        QString key;
        const char *mode;
        const char *entry; // typed into the offset entry first (mode "CJC")
        QString command;   // "" = nothing is sent
        // In "CJC" mode the wait repeats the cold junction reading ($013, or $0AS23 for a card),
        // in the other modes a "2" query. For a card that query goes to the main unit without a
        // slot: $0A2, not $0AS12.
        QString query;
        bool success;
    } cases[] = {
        {key("K302", 0x01), "Zero", "", q("$011"), q("$012"), true},
        {key("K302", 0x01), "Span", "", q("$010"), q("$012"), true},
        {key("K302", 0x01), "CJC", "5", q("$019+022C"), q("$013"), true},
        {key("M536H", 0x0A, '1'), "Zero", "", q("$0AS11"), q("$0A2"), true},
        {key("M541", 0x0A, '2'), "Span", "", q("$0AS20"), q("$0A2"), true},
        {key("M541", 0x0A, '2'), "CJC", "-5.0", q("$0AS29-022C"), q("$0AS23"), true},
        {key("M547", 0x0A, '3', '2'), "4mA", "", q("$0AS3C20"), q("$0A2"), true},
        {key("M547", 0x0A, '3', '2'), "20mA", "", q("$0AS3C21"), q("$0A2"), true},
        {key("M547", 0x0A, '3', '2'), "Start", "", q("$0AS3C24"), q("$0A2"), true},
        {key("K361", 0x02), "20mA", "", q("$021"), q("$022"), true},
        {key("K361", 0x02), "Start", "", q("$024"), q("$022"), true},
        {key("K337", 0x03), "0V", "", q("$03A"), q("$032"), true},
        {key("K337", 0x03), "10V", "", q("$03B"), q("$032"), true},
        {key("K337", 0x03), "Start", "", q("$03S"), q("$032"), true},
        // Every command of a "_1" key carries a checksum; a "*" key goes to 00 without one.
        {key("K306", 0x04, '!', '!', true), "Span", "", withChecksum("$040"), withChecksum("$042"),
         true},
        {key("K302", 0x05, '!', '!', false, true), "Zero", "", q("$001"), q("$002"), true},
        // A mode without a command for the model sends nothing.
        {key("K302", 0x01), "Start", "", QString(), QString(), false},
        {key("K302", 0x01), "Spam", "", QString(), QString(), false},
    };
    // The cases share the devices and run in this order; the record compared after the loop
    // depends on it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString() + " " + c.mode);
        openCalibration(c.key, c.mode, [&](FormCalibration &w) {
            w.TextCJC->setText(q(c.entry));
            const Executed e = execute(w);
            if (c.command.isEmpty()) {
                // With no command for the mode there is no query either, yet the failure box still
                // appears: the count of one box below holds for these cases too.
                EXPECT_THAT(e.lines, ElementsAre());
            } else {
                // Two queries meet the busy device and the third is answered, which ends the wait.
                // For K302 "Zero" that is $011, then $012 three times.
                EXPECT_THAT(e.lines, ElementsAre(c.command, c.query, c.query, c.query));
            }
            // Guards the indexing below. A failing ASSERT leaves only this callback, so the loop
            // still goes on to the next case.
            ASSERT_EQ(e.boxes.size(), 1u);
            EXPECT_EQ(e.boxes[0].prompt, q(c.success ? kSuccess : kFailure));
            // The title is the prompt without its last two characters: "Calibration failure !"
            // becomes "Calibration failure".
            EXPECT_EQ(e.boxes[0].title, q(c.success ? kSuccess : kFailure).chopped(2));
            EXPECT_EQ(e.boxes[0].icon, c.success ? MsgIcon::Information : MsgIcon::Critical);
            // The window stays open in its mode, the status text as Execute set it.
            EXPECT_TRUE(w.loaded());
            EXPECT_TRUE(w.ComZero->isEnabled());
            EXPECT_EQ(main->StatusPanel1->text(),
                      q("Now Calibration is processing , Please wait moment...."));
        });
    }
    // Only the commands to the unit's cards are in its record, in the order of the table and
    // without the address: $0AS11 is kept as $S11. The single modules' commands do not show up
    // here.
    EXPECT_EQ(sim::serviceRecord(*unit)->calibrations,
              QStringList({"$S11", "$S20", "$S29-022C", "$S3C20", "$S3C21", "$S3C24"}));
}

TEST_F(CalibrationTest, AFailedCommandIsReportedWithoutWaiting)
{
    openCalibration(key("K302", 0x01), "Zero", [&](FormCalibration &w) {
        // Refused.
        k302->setReply(q("$1"), q("?01"));
        Executed e = execute(w);
        // A single line proves that a refusal ends Execute at once: after an accepted command the
        // $012 queries would follow.
        EXPECT_THAT(e.lines, ElementsAre(q("$011")));
        EXPECT_EQ(e.boxes[0].prompt, q(kFailure));

        // No reply: nothing of an earlier exchange passes for one.
        k302->setSilent(q("$1"));
        e = execute(w);
        EXPECT_THAT(e.lines, ElementsAre(q("$011")));
        EXPECT_EQ(e.boxes[0].prompt, q(kFailure));
        EXPECT_TRUE(main->Instring.isEmpty());
    });
}

TEST_F(CalibrationTest, TheOffsetEntryStartsAndEndsEveryExecuteAtZero)
{
    openCalibration(key("K302", 0x01), "CJC", [&](FormCalibration &w) {
        EXPECT_EQ(w.TextCJC->text(), q("+0.0"));
        w.TextCJC->setText(q("12.34"));
        // The offset goes out as a sign and four hex digits, and the expected values fit steps of
        // 0.009 degrees: 12.34 / 0.009 = 1371.1, rounded to 1371, is 055B. In the same way 5 gives
        // 555.6, rounded to 556, which is 022C. Contains is used because the queries of the wait
        // follow the command.
        EXPECT_THAT(execute(w).lines, ::testing::Contains(q("$019+055B")));
        EXPECT_EQ(w.TextCJC->text(), q("+0.0"));

        // The refusal is tied to the complete command, offset included: 99.9 / 0.009 = 11100 is
        // 2B5C in hex.
        k302->setReply(q("$9+2B5C"), q("?01"));
        w.TextCJC->setText(q("99.9"));
        const Executed refused = execute(w);
        EXPECT_THAT(refused.lines, ElementsAre(q("$019+2B5C")));
        EXPECT_EQ(refused.boxes[0].prompt, q(kFailure));
        EXPECT_EQ(w.TextCJC->text(), q("+0.0"));
    });
}

TEST_F(CalibrationTest, TheValueToApplyIsTheSpanOrZeroOfTheRangeInUse)
{
    unit->setRead(q("$S1C0B"), q("0A00")); // channel 0 of the high-speed card
    // Channel 1 gets a different code from channel 0, so the case tells which of the two the
    // window goes by when the key names no channel.
    unit->setRead(q("$S1C1B"), q("0000"));
    unit->setRead(q("$S2B"), q("1500")); // thermocouple type N: no value
    bus.addModule(q("K309"), 0x06).setTypeCode(q("2A"));
    bus.addModule(q("K306"), 0x07).setChecksum(true);
    bus.module(0x07)->setTypeCode(q("0C"));
    struct Case
    {
        QString key;
        const char *mode;
        QString read;
        const char *value;
        const char *instruction;
    } cases[] = {
        {key("K302", 0x01), "Span", q("$012"), " 50 mV",
         "Apply                            to  the input terminal of the module."},
        {key("K302", 0x01), "Zero", q("$012"), " 0 mV",
         "Apply                            to  the input terminal of the module."},
        {key("M536H", 0x0A, '1'), "Span", q("$0AS1C0B"), "  20 mA ",
         "Apply                            to  the channel 0 of this slot."},
        {key("M541", 0x0A, '2'), "Zero", q("$0AS2B"), "",
         "Apply                            to  the channel 0 of this slot."},
        {key("M536", 0x0A, '4'), "Span", q("$0AS4B"), " 10 V",
         "Apply                            to  the channel 0 of this slot."},
        {key("K309", 0x06), "Span", q("$062"), "?? Ohms",
         "Apply                            to  the input terminal of the module."},
        {key("K309", 0x06), "Zero", q("$062"), "",
         "Apply                            to  the input terminal of the module."},
        // With the checksum in use the code is still the fourth and fifth characters.
        {key("K306", 0x07, '!', '!', true), "Span", withChecksum("$072"), " 150 mV",
         "Apply                            to  the input terminal of the module."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString() + " " + c.mode);
        // Taken before the window opens, because opening it is what sends the read; a mark inside
        // the callback would miss that line.
        const qsizetype from = mark();
        openCalibration(c.key, c.mode, [&](FormCalibration &w) {
            EXPECT_THAT(linesSince(from), ElementsAre(c.read));
            EXPECT_EQ(w.LabZSv->text(), q(c.value));
            EXPECT_EQ(w.LabZS->text(), q(c.instruction));
            EXPECT_TRUE(w.LabZS->isVisible());
            EXPECT_TRUE(w.LabZSv->isVisible());
            EXPECT_FALSE(w.ComCTrim[0]->isVisible());
            EXPECT_FALSE(w.TextCJC->isVisible());
        });
    }

    // No reply, or one too short for a code, leaves the value as it was (empty at opening).
    k302->setSilent(q("$2"));
    openCalibration(key("K302", 0x01), "Span",
                    [](FormCalibration &w) { EXPECT_EQ(w.LabZSv->text(), QString()); });
    // These three characters end before the fourth and fifth, where the type code would be.
    k302->setReply(q("$2"), q("!01"));
    openCalibration(key("K302", 0x01), "Span",
                    [](FormCalibration &w) { EXPECT_EQ(w.LabZSv->text(), QString()); });
}

TEST_F(CalibrationTest, OutputsAreDrivenToTheirPointAndTrimmed)
{
    // With this type the output is driven in percent of its span, so 20 mA is sent as +100.00.
    // With "01" further down, 4 mA goes out as 4.000.
    main->AOtype = q("10");
    main->LabAOS[0]->setText(q(" %"));
    const qsizetype from = mark();
    openCalibration(key("K361", 0x02), "20mA", [&](FormCalibration &w) {
        EXPECT_THAT(linesSince(from), ElementsAre(q("#02+100.00")));
        EXPECT_EQ(w.LabZS->text(), q("       Attach meter to output terminal of the module"));
        EXPECT_TRUE(w.ComCTrim[0]->isVisible());
        EXPECT_TRUE(w.ComCTrim[1]->isVisible());
        EXPECT_FALSE(w.LabZSv->isVisible());
        EXPECT_EQ(w.LabUnit->text(), q(" %"));
        const qsizetype trims = mark();
        w.ComCTrim[0]->click();
        w.ComCTrim[0]->click();
        w.ComCTrim[1]->click();
        // A trim step is a signed byte in hex: 01 is one up, FF is one down.
        EXPECT_THAT(linesSince(trims), ElementsAre(q("$02301"), q("$02301"), q("$023FF")));
    });
    // Two steps up and one down: 1 + 1 - 1 = 1.
    EXPECT_EQ(sim::serviceRecord(*k361)->trims.value(QString()), 1);

    main->AOtype = q("01");
    qsizetype next = mark();
    openCalibration(key("M547", 0x0A, '3', '2'), "4mA", [&](FormCalibration &w) {
        w.ComCTrim[1]->click();
        EXPECT_THAT(linesSince(next), ElementsAre(q("#0AS3C204.000"), q("$0AS3C23FF")));
    });

    next = mark();
    openCalibration(key("K337", 0x03), "10V", [&](FormCalibration &w) {
        // The main window's label still says " %" from above; for this module the unit shown is
        // volts all the same.
        EXPECT_EQ(w.LabUnit->text(), q(" V"));
        w.ComCTrim[0]->click();
        EXPECT_THAT(linesSince(next), ElementsAre(q("$037+10.000"), q("$03E01")));
    });
}

TEST_F(CalibrationTest, TheStartUpValueIsReadBackAndSteppedFromWhatIsShown)
{
    main->AOtype = q("01");
    k361->setRead(q("$6"), q("19.998"));
    openCalibration(key("K361", 0x02), "Start", [&](FormCalibration &w) {
        EXPECT_TRUE(w.StartupActive);
        EXPECT_FALSE(w.CJCActive);
        EXPECT_EQ(w.LabCJCi->text(), q("Startup output value ="));
        EXPECT_TRUE(w.LabStartup->isVisible());
        EXPECT_EQ(w.LabStartup->text(), QString()); // nothing read yet

        qsizetype from = mark();
        // The handler is called directly, so that exactly one reading happens at a known point
        // between the clicks.
        w.Timer1_Timer();
        EXPECT_THAT(linesSince(from), ElementsAre(q("$026")));
        EXPECT_EQ(w.LabStartup->text(), q("19.998"));

        from = mark();
        w.ComCTrim[0]->click();
        w.Timer1_Timer();
        w.ComCTrim[0]->click();
        // Both clicks send 20.000 because the tick between them reads 19.998 back from the device
        // and puts it into the label, and the second click steps from there.
        EXPECT_THAT(linesSince(from), ElementsAre(q("#0220.000"), q("$026"), q("#0220.000")));

        // A refusing reply leaves the value, no reply clears it.
        const QString shown = w.LabStartup->text();
        k361->setReply(q("$6"), q("?02"));
        w.Timer1_Timer();
        EXPECT_EQ(w.LabStartup->text(), shown);
        k361->setSilent(q("$6"));
        w.Timer1_Timer();
        EXPECT_EQ(w.LabStartup->text(), QString());
    });

    // The strain gauge module's excitation, with checksum: the reading loses its checksum.
    sim::Module &k337c = bus.addModule(q("K337"), 0x08);
    k337c.setChecksum(true);
    k337c.setRead(q("$6"), q("+09.998"));
    openCalibration(key("K337", 0x08, '!', '!', true), "Start", [&](FormCalibration &w) {
        const qsizetype from = mark();
        w.Timer1_Timer();
        EXPECT_EQ(w.LabStartup->text(), q("+09.998"));
        w.ComCTrim[0]->click();
        EXPECT_THAT(linesSince(from),
                    ElementsAre(withChecksum("$086"), withChecksum("$087+10.000")));
    });
}

TEST_F(CalibrationTest, TheColdJunctionIsReadEveryTick)
{
    openCalibration(key("M541", 0x0A, '2'), "CJC", [&](FormCalibration &w) {
        EXPECT_TRUE(w.CJCActive);
        EXPECT_TRUE(w.Timer1->isActive());
        EXPECT_EQ(w.Timer1->interval(), 100);
        for (QWidget *shown :
             {static_cast<QWidget *>(w.LabCJC), static_cast<QWidget *>(w.LabCJCv),
              static_cast<QWidget *>(w.LabCJCi), static_cast<QWidget *>(w.TextCJC)})
            EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
        EXPECT_EQ(w.LabCJCi->text(), q("Input CJC offset (-99.9 to 99.9 'C) ="));
        EXPECT_EQ(w.LabCJCi->buddy(), w.TextCJC);

        const qsizetype from = mark();
        w.Timer1_Timer();
        EXPECT_THAT(linesSince(from), ElementsAre(q("$0AS23")));
        EXPECT_EQ(w.LabCJCv->text(), q("+0025.3"));
        unit->setReply(q("$S23"), q("?0A"));
        w.Timer1_Timer();
        EXPECT_EQ(w.LabCJCv->text(), q("+0025.3"));
        unit->setSilent(q("$S23"));
        w.Timer1_Timer();
        EXPECT_EQ(w.LabCJCv->text(), QString());
    });

    // With the checksum in use the reading drops the ">" and the two checksum characters.
    sim::Module &k348 = bus.addModule(q("K348"), 0x09);
    k348.setChecksum(true);
    k348.setRead(q("$3"), q("+0030.1"));
    openCalibration(key("K348", 0x09, '!', '!', true), "CJC", [&](FormCalibration &w) {
        const qsizetype from = mark();
        w.Timer1_Timer();
        EXPECT_THAT(linesSince(from), ElementsAre(withChecksum("$093")));
        EXPECT_EQ(w.LabCJCv->text(), q("+0030.1"));
    });
}

TEST_F(CalibrationTest, TheOffsetEntryTakesOnlyWellFormedNumbers)
{
    openCalibration(key("K302", 0x01), "CJC", [&](FormCalibration &w) {
        w.TextCJC->setFocus();
        w.TextCJC->clear();
        typeKeys(w.TextCJC, q("-59"));
        EXPECT_EQ(beeps, 0);
        typeKeys(w.TextCJC, q("1-.a"));
        EXPECT_EQ(w.TextCJC->text(), q("-59."));
        // Of the four keys the "1", the "-" and the "a" are refused with a beep each, and only the
        // point is taken: "-59" becomes "-59.".
        EXPECT_EQ(beeps, 3);
        pressKey(w.TextCJC, Qt::Key_Backspace);
        typeKeys(w.TextCJC, q("0"));
        EXPECT_EQ(w.TextCJC->text(), q("-590"));
        // The selection goes first, whatever the key.
        w.TextCJC->selectAll();
        typeKeys(w.TextCJC, q("x"));
        EXPECT_EQ(w.TextCJC->text(), QString());
    });
}

TEST_F(CalibrationTest, EveryOpeningTakesItsDeviceAndModeAfresh)
{
    openCalibration(key("K302", 0x01), "CJC", [&](FormCalibration &w) {
        EXPECT_EQ(w.windowTitle(), q("ZOLT-K302  Calibration"));
        EXPECT_EQ(main->StatusPanel1->text(), q("ZOLT-K302  Calibration"));
        EXPECT_EQ(w.CalAddress, q("01"));
        EXPECT_EQ(w.CalSlot, q("!"));
        EXPECT_EQ(w.CalChannel, q("!"));
        EXPECT_TRUE(w.CJCActive);
        // Closed by its frame: the flags go with it.
        w.close();
        // The window object outlives its closing, so its state can still be read here.
        EXPECT_FALSE(w.loaded());
        EXPECT_FALSE(w.CJCActive);
    });
    main->AOtype = q("00");
    main->LabAOS[0]->setText(q("mA"));
    openCalibration(key("M547", 0x0A, '3', '2'), "Start", [&](FormCalibration &w) {
        EXPECT_EQ(w.windowTitle(), q("ZOLT-M547  Calibration"));
        EXPECT_EQ(w.CalModel, q("M547"));
        EXPECT_EQ(w.CalAddress, q("0A"));
        EXPECT_EQ(w.CalSlot, q("3"));
        EXPECT_EQ(w.CalChannel, q("2"));
        EXPECT_FALSE(w.CJCActive);
        EXPECT_TRUE(w.StartupActive);
        EXPECT_EQ(w.LabUnit->text(), q("mA"));
        EXPECT_FALSE(w.TextCJC->isVisible());
        w.Command1->click(); // Cancel
        EXPECT_FALSE(w.loaded());
        EXPECT_FALSE(w.StartupActive);
    });
    // Marked before the opening: the one line expected at the end is the opening's own read, and
    // neither the tick nor Exit adds another.
    const qsizetype from = mark();
    openCalibration(key("K302", 0x01), "Zero", [&](FormCalibration &w) {
        EXPECT_FALSE(w.StartupActive);
        w.Timer1_Timer();    // no reading in this mode
        w.Command2->click(); // Exit
    });
    EXPECT_THAT(linesSince(from), ElementsAre(q("$012")));
}

} // namespace

namespace {

// Execute pressed while the cold junction's reading waits for the device: the press is held,
// and carried out with the offset that the entry showed at the press; an offset typed after it
// stays in the entry for the next Execute.
TEST_F(CalibrationTest, AHeldExecuteSendsTheOffsetTypedAtItsPress)
{
    // The delay gives the reading a wait during which the press can come.
    bus.setLatencyMs(40);
    openCalibration(key("K302", 0x01), "CJC", [&](FormCalibration &w) {
        const qsizetype from = mark();
        // Fires once one line has gone out, which is the tick's own reading, still unanswered at
        // that moment.
        OnceWhen press([&] { return linesSince(from).size() == 1; },
                       [&] {
                           w.TextCJC->setText(q("1"));
                           w.ComZero->click();
                           w.TextCJC->setText(q("2"));
                       });
        dialogs.answerMsgBox();
        w.Timer1_Timer();
        // The held press is carried out while messages run, at the latest in these rounds. The
        // loop stops at the first box, and its limit keeps a press that got lost from hanging the
        // test.
        for (int i = 0; i < 20 && dialogs.prompts().isEmpty(); ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(press.ran());
        // Filtered, because the reading and the queries of the wait are sent as well. 1 / 0.009 =
        // 111.1, so 111, is 006F; the later entry of 2 would have given 222, which is 00DE.
        EXPECT_THAT(linesSince(from).filter(q("$019")), ElementsAre(q("$019+006F")));
        EXPECT_EQ(dialogs.prompts(), QStringList{q(kSuccess)});
        // An Execute that is not held puts the entry back to +0.0; here the text typed after the
        // press has to survive.
        EXPECT_EQ(w.TextCJC->text(), q("2"));
    });
}

} // namespace
