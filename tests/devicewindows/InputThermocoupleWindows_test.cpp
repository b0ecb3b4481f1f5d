// The windows of the K343+ (eight analog inputs) and the K348+ (eight thermocouple and current
// inputs): their loads, polls (values with units, greyed channels, wiring pictures), the
// channel frame that shows what the load read, its Update, the calibrations with their enable
// check, the general Update and the K348+'s key rules.

#include "AnalogFixture.h"

#include "devicewindows/k343p/FormK343P.h"
#include "devicewindows/k348p/FormK348P.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>

namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

class InputThermocoupleTest : public AnalogFixture
{
protected:
    // Which wiring picture each channel shows: "N" normal, "O" open, "D" disabled.
    static QString wiring(FormK348P *w)
    {
        QString shown;
        for (int i = 0; i < 8; ++i) {
            const bool open = !w->Image1[i]->isHidden();
            const bool disabled = !w->Image2[i]->isHidden();
            const bool normal = !w->Image3[i]->isHidden();
            if (int(open) + int(disabled) + int(normal) != 1)
                shown += u'?';
            else
                shown += open ? u'O' : disabled ? u'D' : u'N';
        }
        return shown;
    }

    static QString option(CachedChannelWindow *w)
    {
        if (w->chkEnable[0]->isChecked())
            return q("Enable");
        return w->chkEnable[1]->isChecked() ? q("Disable") : QString();
    }

    static void type(QLineEdit *box, int key, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
    }
};

// ---------------------------------------------------------------------------------------------
// Load and poll

TEST_F(InputThermocoupleTest, LoadOrders)
{
    QStringList k343p{q("$012"), q("$01F")};
    for (int i = 0; i < 8; ++i)
        k343p << q("#01%1").arg(i) << q("$016");
    k343p << q("$018C0");
    QStringList k348p{q("$01Y"), q("$012"), q("$013"), q("$01F")};
    for (int i = 0; i < 8; ++i)
        k348p << q("#01%1").arg(i);
    k348p << q("$016") << q("$01B") << q("$013") << q("$01Y");
    for (int i = 0; i < 8; ++i) {
        k343p << q("$018C%1").arg(i);
        k348p << q("$018C%1").arg(i);
    }
    k348p << q("$016");
    for (const auto &[model, lines, interval] :
         {std::tuple{"K343P", k343p, 100}, std::tuple{"K348P", k348p, 300}}) {
        SCOPED_TRACE(model);
        sim::Module &module = addModule(q(model), 1);
        module.setRead(q("$6"), q("FD")); // channel 1 disabled
        clearLog();
        auto *w = open<CachedChannelWindow>(moduleKey(q(model), 1));
        EXPECT_EQ(sent(), lines);
        EXPECT_EQ(w->tmrTimer->interval(), interval);
        EXPECT_TRUE(w->tmrTimer->isActive());
        EXPECT_TRUE(w->LoadDone);
        EXPECT_FALSE(w->Busy);
        EXPECT_EQ(w->EnableState, (QList<bool>{true, false, true, true, true, true, true, true}));
        EXPECT_EQ(w->cboChannel->currentText(), q("Ch  0"));
        EXPECT_EQ(option(w), q("Enable"));
        EXPECT_FALSE(w->EnableChanged) << "the window's own selection";
        EXPECT_FALSE(w->txtvalue[1]->isEnabled());
        w->unload();
        EXPECT_FALSE(w->LoadDone);
        bus.removeModule(module);
    }
}

TEST_F(InputThermocoupleTest, ThermocoupleLoadFillsTheGeneralSettings)
{
    sim::Module &module = addModule(q("K348P"), 1);
    module.setTypeCode(q("11"));
    module.setFormatByte(q("81"));
    module.setRead(q("$Y"), q("0150"));
    module.setRead(q("$3"), q("+024.50"));
    FormK348P *w = open<FormK348P>(moduleKey(q("K348P"), 1));
    EXPECT_EQ(w->windowTitle(), q("ZOLTK348+"));
    EXPECT_EQ(w->cboAllChannelRange->currentText(), q("E type"));
    EXPECT_EQ(w->cboIntetime->currentText(), q("60ms (50Hz)"));
    EXPECT_EQ(w->CmbDataFormat->currentText(), q("% of FSR"));
    EXPECT_EQ(w->txtOldWDT->text(), q("0150"));
    EXPECT_EQ(w->txtNewWDT->text(), q("0150"));
    EXPECT_EQ(w->txtCJCValue->text(), q("+024.50"));
    EXPECT_EQ(w->txtNewCJC->text(), q("+0000")) << "no offset, not the stored one";

    // Not used: the list shows "Not use"; so does any code it does not have.
    w->unload();
    module.setTypeCode(q("FF"));
    w = open<FormK348P>(moduleKey(q("K348P"), 1));
    EXPECT_EQ(w->cboAllChannelRange->currentText(), q("Not use"));
    // The controls are this opening's, not the last one's.
    EXPECT_EQ(w->txtRange.size(), 8);
    EXPECT_EQ(w->Image1.size(), 8);
    EXPECT_EQ(w->Image4.size(), 3);
    EXPECT_TRUE(w->isAncestorOf(w->txtRange[0]));
}

TEST_F(InputThermocoupleTest, AnalogInputPollShowsValuesWithUnitsAndGreysDisabledChannels)
{
    sim::Module &module = addModule(q("K343P"), 1);
    module.setRead(q("$8C5"), q("C5R0D"));
    FormK343P *w = open<FormK343P>(moduleKey(q("K343P"), 1));
    EXPECT_EQ(w->txtvalue[0]->text(), q("+00.0000")) << "the first poll knows no ranges yet";
    w->tmrTimer_Timer();
    EXPECT_EQ(w->txtvalue[0]->text(), q("+00.0000 V"));
    EXPECT_EQ(w->txtvalue[5]->text(), q("+05.0000 mA"));

    module.setRead(q("#3"), q("+999999"));
    module.setRead(q("$6"), q("7F")); // channel 7 off
    w->tmrTimer_Timer();
    EXPECT_EQ(w->txtvalue[3]->text(), q("+999999 V"));
    EXPECT_FALSE(w->txtvalue[7]->isEnabled());
    EXPECT_FALSE(w->txtRange[7]->isEnabled());
    EXPECT_EQ(w->txtvalue[7]->text(), q("+07.0000 V")) << "a disabled channel's value still shows";

    // The poll greys, it never makes a channel usable again.
    module.setRead(q("$6"), q("FF"));
    w->tmrTimer_Timer();
    EXPECT_FALSE(w->txtvalue[7]->isEnabled());
}

TEST_F(InputThermocoupleTest, ThermocouplePollShowsUnitsWiringColdJunctionAndWatchdog)
{
    sim::Module &module = addModule(q("K348P"), 1);
    module.setRead(q("$8C1"), q("C1R07"));
    module.setRead(q("$6"), q("F7")); // channel 3 off
    FormK348P *w = open<FormK348P>(moduleKey(q("K348P"), 1));
    EXPECT_EQ(w->txtRange[1]->text(), q("+/- 4 - 20mA"));
    module.setRead(q("$B"), q("0A")); // open: 1 and 3
    module.setRead(q("#1"), q("+12.000"));
    module.setRead(q("$3"), q("+026.00"));
    module.setRead(q("$Y"), q("0042"));
    w->tmrTimer_Timer();
    EXPECT_EQ(w->txtvalue[1]->text(), q("+12.000 mA"));
    EXPECT_EQ(w->txtvalue[0]->text(), q("+0100.0"));
    EXPECT_EQ(wiring(w), q("NONDNNNN")) << "a disabled channel shows disabled, open or not";
    EXPECT_FALSE(w->txtvalue[3]->isEnabled());
    EXPECT_EQ(w->txtCJCValue->text(), q("+026.00"));
    EXPECT_EQ(w->txtOldWDT->text(), q("0042"));
    EXPECT_EQ(w->txtNewWDT->text(), q("0000")) << "the poll leaves the new value alone";
}

// ---------------------------------------------------------------------------------------------
// The channel frame

TEST_F(InputThermocoupleTest, ChoosingAChannelShowsWhatTheLoadRead)
{
    sim::Module &module = addModule(q("K348P"), 1);
    module.setRead(q("$6"), q("05"));
    module.setRead(q("$8C2"), q("C2R11"));
    module.setRead(q("$8C4"), q("C4R3C")); // a code the window does not know
    FormK348P *w = open<FormK348P>(moduleKey(q("K348P"), 1));
    clearLog();
    choose(w->cboChannel, 2);
    EXPECT_EQ(w->cboRange->currentText(), q("E type"));
    EXPECT_EQ(option(w), q("Enable"));
    choose(w->cboChannel, 1);
    EXPECT_EQ(option(w), q("Disable"));
    choose(w->cboChannel, 4);
    EXPECT_EQ(w->cboRange->currentIndex(), -1);
    EXPECT_EQ(w->txtRange[4]->text(), QString());
    EXPECT_TRUE(sent().isEmpty()) << "nothing asked of the module";
    EXPECT_FALSE(w->EnableChanged);
    EXPECT_TRUE(w->tmrTimer->isActive());
    w->chkEnable[0]->click();
    EXPECT_TRUE(w->EnableChanged);

    // Another channel chosen shows the module's state of it: no enable change is left to send,
    // and the Update sends the channel's range alone.
    choose(w->cboChannel, 2);
    EXPECT_FALSE(w->EnableChanged);
    clearLog();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(sent(), QStringList{q("$017C2R11")});
}

// On the K343+, the option that a channel choice selects counts as selected: one that changes
// marks the enable state, and the Update sends it after the range, as shown.
TEST_F(InputThermocoupleTest, AK343PlusChoiceThatShowsAnotherEnableStateMarksIt)
{
    sim::Module &module = addModule(q("K343P"), 1);
    module.setRead(q("$6"), q("05")); // channel 1 off
    FormK343P *w = open<FormK343P>(moduleKey(q("K343P"), 1));
    EXPECT_FALSE(w->EnableChanged);
    choose(w->cboChannel, 1);
    EXPECT_EQ(option(w), q("Disable"));
    EXPECT_TRUE(w->EnableChanged);
    clearLog();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(sent(), (QStringList{q("$017C1R08"), q("$01505")}));
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Channel Setting is successful!")});
    EXPECT_FALSE(w->EnableChanged);
}

// The K343+'s option picked outside a load that ran to its end (the window then shows no
// channel read of it). The user's pick marks itself all the same. Before the press that loads a
// window whose port failed at opening, the pick is the load's to write over: the options show
// the module's state again, with no change left to send. After a load whose channel reads
// stopped early, the pick stays, and the next Update sends it after the range.
TEST_F(InputThermocoupleTest, AK343PlusOptionPickedOutsideACompleteLoadMarksItself)
{
    const struct
    {
        const char *name;
        bool failedAtOpening; // else channel 2's range read is refused at load
        const char *option;   // the option shown after the load
        bool marked;
        QStringList wire; // what the next Update sends
        const char *mask; // the module's enable byte afterwards
    } rows[] = {
        {"before the press that loads", true, "Enable", false, {q("$017C0R08")}, "FF"},
        {"after a load that stopped early",
         false,
         "Disable",
         true,
         {q("$017C0R08"), q("$015FE")},
         "FE"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        sim::Module &module = addModule(q("K343P"), 1); // every channel on
        FormK343P *w = nullptr;
        if (row.failedAtOpening) {
            lines.unplug(1);
            answer(); // "Invalid Port Number !"
            w = open<FormK343P>(moduleKey(q("K343P"), 1));
            lines.unplug(1, false);
            ASSERT_FALSE(w->loadRan());
            w->chkEnable[1]->click();
            EXPECT_TRUE(w->EnableChanged);
            w->cmdChannelUpdate->click(); // loads the window, and does nothing else
        } else {
            module.setReply(q("$8C2"), q("?01"));
            w = open<FormK343P>(moduleKey(q("K343P"), 1));
            ASSERT_FALSE(w->LoadDone);
            w->chkEnable[1]->click();
        }
        ASSERT_TRUE(w->loadRan());
        EXPECT_EQ(option(w), q(row.option));
        EXPECT_EQ(bool(w->EnableChanged), row.marked);
        clearLog();
        dialogs.clear();
        answer();
        w->cmdChannelUpdate->click();
        EXPECT_EQ(sent(), row.wire);
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Channel Setting is successful!")});
        EXPECT_EQ(module.readData(q("$6")), q(row.mask));
        w->unload();
        bus.removeModule(module);
    }
}

TEST_F(InputThermocoupleTest, AnalogInputUpdateSendsTheRangeThenTheEnableState)
{
    sim::Module &module = addModule(q("K343P"), 1);
    FormK343P *w = open<FormK343P>(moduleKey(q("K343P"), 1));

    // Untouched: the range goes anyway.
    clearLog();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(sent(), QStringList{q("$017C0R08")});
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Channel Setting is successful!")});

    // Channel 3 to 500 mV and disabled, then enabled again.
    choose(w->cboChannel, 3);
    w->cboRange->setCurrentIndex(3);
    w->chkEnable[1]->click();
    clearLog();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(sent(), (QStringList{q("$017C3R0B"), q("$015F7")}));
    EXPECT_EQ(w->txtRange[3]->text(), q("+/- 500mV"));
    EXPECT_EQ(w->RangeText[3], q("+/- 500mV"));
    EXPECT_FALSE(w->EnableState[3]);
    EXPECT_FALSE(w->txtvalue[3]->isEnabled());
    EXPECT_EQ(w->txtvalue[3]->text(), QString());
    EXPECT_EQ(module.readData(q("$6")), q("F7"));
    w->chkEnable[0]->click();
    clearLog();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(sent(), (QStringList{q("$017C3R0B"), q("$015FF")}));
    EXPECT_TRUE(w->txtvalue[3]->isEnabled());
    EXPECT_TRUE(w->EnableState[3]);

    // A refused range: its box, and the enable state is not tried.
    w->chkEnable[1]->click();
    module.setReply(q("$7C3R0B"), q("?01"));
    clearLog();
    dialogs.clear();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(sent(), QStringList{q("$017C3R0B")});
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is invalid!")});
    EXPECT_TRUE(w->EnableChanged);

    // A refused enable state: its box, and the options show the module's state again, still
    // marked, as the option's handler leaves it when the window selects the other option.
    module.clearReplies();
    module.setReply(q("$5F7"), q("?01"));
    dialogs.clear();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is invalid!")});
    EXPECT_EQ(option(w), q("Enable"));
    EXPECT_TRUE(w->EnableState[3]);
    EXPECT_TRUE(w->tmrTimer->isActive());
    EXPECT_TRUE(w->EnableChanged);
    // So the next Update sends the range, then the state shown, and reports it.
    module.clearReplies();
    clearLog();
    dialogs.clear();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(sent(), (QStringList{q("$017C3R0B"), q("$015FF")}));
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Channel Setting is successful!")});
    EXPECT_FALSE(w->EnableChanged);
}

TEST_F(InputThermocoupleTest, ThermocoupleUpdateSendsTheEnableStateOrTheRangeNeverBoth)
{
    sim::Module &module = addModule(q("K348P"), 1);
    module.setRead(q("$6"), q("03"));
    FormK348P *w = open<FormK348P>(moduleKey(q("K348P"), 1));

    // Channel 2 enabled while a range is chosen too: the mask alone, then the range.
    choose(w->cboChannel, 2);
    w->chkEnable[0]->click();
    w->cboRange->setCurrentIndex(3);
    clearLog();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(sent(), QStringList{q("$01507")});
    EXPECT_TRUE(w->txtvalue[2]->isEnabled());
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(sent().last(), q("$017C2R0F"));
    EXPECT_EQ(w->txtRange[2]->text(), q("K type"));
    EXPECT_EQ(module.readData(q("$8C2")), q("C2R0F"));
    w->tmrTimer_Timer();
    EXPECT_EQ(w->txtvalue[2]->text(), q("+0102.0")) << "no unit for a thermocouple";

    // Channel 0 disabled: its value emptied.
    choose(w->cboChannel, 0);
    w->chkEnable[1]->click();
    clearLog();
    dialogs.clear();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(sent(), QStringList{q("$01506")});
    EXPECT_EQ(w->txtvalue[0]->text(), QString());
    EXPECT_FALSE(w->txtRange[0]->isEnabled());

    // A range for a disabled channel is refused before anything is sent.
    choose(w->cboChannel, 5);
    clearLog();
    dialogs.clear();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Please enable channel first!")});
    EXPECT_EQ(dialogs.shown().first().title, q("Notice"));
    EXPECT_EQ(dialogs.shown().first().icon, MsgIcon::None);

    // A refused enable state has a box of its own; the options go back.
    w->chkEnable[0]->click();
    module.setReply(q("$526"), q("?01"));
    dialogs.clear();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration channel status invalid!")});
    EXPECT_EQ(dialogs.shown().first().title, q("Configuration is invalid"));
    EXPECT_EQ(option(w), q("Disable"));
    EXPECT_TRUE(w->tmrTimer->isActive());
}

struct CachedCalibrationCase
{
    const char *name;
    const char *model;
    const char *rangeCode; // channel 4's
    bool span;
    const char *prompt;
    const char *title;
    const char *command;
};

TEST_F(InputThermocoupleTest, CalibrationAsksForTheReferenceOfTheChannelsRange)
{
    const std::vector<CachedCalibrationCase> cases{
        {"E type span", "K348P", "11", true, "Please apply 78mV to Channel 4",
         "Zolt-K348+ Span Calibration", "$010C4"},
        {"current zero", "K348P", "07", false, "Please apply 0.00mA to Channel 4",
         "Zolt-K348+ Zero Calibration", "$011C4"},
        {"unknown range span", "K348P", "3C", true, "Please apply  to Channel 4",
         "Zolt-K348+ Span Calibration", "$010C4"},
        {"unknown range zero", "K348P", "3C", false, "Please apply 0.00mV to Channel 4",
         "Zolt-K348+ Zero Calibration", "$011C4"},
        {"4-20 mA span", "K343P", "07", true, "Please apply 20mA to Channel 4",
         "Zolt-K343+ Span Calibration", "$010C4"},
        {"1 V zero", "K343P", "0A", false, "Please apply 0.00V to Channel 4",
         "Zolt-K343+ Zero Calibration", "$011C4"},
        {"unknown range zero", "K343P", "3C", false, "Please apply  to Channel 4",
         "Zolt-K343+ Zero Calibration", "$011C4"},
    };
    for (const CachedCalibrationCase &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.name);
        sim::Module &module = addModule(q(c.model), 1);
        module.setRead(q("$8C4"), q("C4R") + q(c.rangeCode));
        auto *w = open<CachedChannelWindow>(moduleKey(q(c.model), 1));
        choose(w->cboChannel, 4);
        QPushButton *button = c.span ? w->cmdSpan : w->cmdZero;
        clearLog();
        dialogs.clear();
        answer(MsgResult::Cancel);
        button->click();
        EXPECT_TRUE(sent().isEmpty());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().first().prompt, q(c.prompt));
        EXPECT_EQ(dialogs.shown().first().title, q(c.title));
        EXPECT_EQ(dialogs.shown().first().buttons, MsgButtons::OkCancel);
        EXPECT_TRUE(w->tmrTimer->isActive());

        answer();
        answer();
        button->click();
        EXPECT_EQ(sent(), QStringList{q(c.command)});
        EXPECT_EQ(dialogs.prompts().last(), c.span ? q("Span Calibration is successful!")
                                                   : q("Zero Calibration is successful!"));
        EXPECT_EQ(state().calibrations, QStringList{q(c.command).mid(3)});
        w->unload();
        bus.removeModule(module);
    }
}

TEST_F(InputThermocoupleTest, CalibrationOfAGreyedChannelIsRefused)
{
    for (const char *model : {"K343P", "K348P"}) {
        SCOPED_TRACE(model);
        sim::Module &module = addModule(q(model), 1);
        module.setRead(q("$6"), q("EF")); // channel 4 off
        auto *w = open<CachedChannelWindow>(moduleKey(q(model), 1));
        w->tmrTimer_Timer();
        choose(w->cboChannel, 4);
        clearLog();
        dialogs.clear();
        answer();
        w->cmdZero->click();
        EXPECT_TRUE(sent().isEmpty());
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Please enable the channel first!")});
        EXPECT_EQ(dialogs.shown().first().title,
                  q("Zolt-") + q(model).replace(u'P', u'+') + q(" Zero Calibration"));
        EXPECT_EQ(dialogs.shown().first().icon, MsgIcon::None);
        EXPECT_EQ(dialogs.shown().first().buttons, MsgButtons::Ok);
        EXPECT_TRUE(w->tmrTimer->isActive()) << "the poll resumes";
        EXPECT_FALSE(w->Busy);
        w->unload();
        bus.removeModule(module);
    }
}

// ---------------------------------------------------------------------------------------------
// The general update

TEST_F(InputThermocoupleTest, AnalogInputGeneralUpdateOnlyWhenChanged)
{
    sim::Module &module = addModule(q("K343P"), 1);
    FormK343P *w = open<FormK343P>(moduleKey(q("K343P"), 1));
    clearLog();
    w->cmdGeneralUpdate->click();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());

    w->txtNewAddress->setText(q("10"));
    answer();
    w->cmdGeneralUpdate->click();
    EXPECT_EQ(sent(), (QStringList{q("%010Aff0600"), q("$0A2")}));
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful!")});
    EXPECT_EQ(w->txtOldAddress->text(), q("0A"));
    EXPECT_FALSE(w->GeneralChanged);
    EXPECT_EQ(module.typeCode(), q("FF"));

    // A refused read-back keeps the change, so that the next Update sends it again.
    w->txtNewAddress->setText(q("11"));
    module.setSilent(q("$2"));
    clearLog();
    dialogs.clear();
    answer();
    w->cmdGeneralUpdate->click();
    EXPECT_EQ(sent(), (QStringList{q("%0A0Bff0600"), q("$0B2")}));
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is invalid!")});
    EXPECT_TRUE(w->GeneralChanged);
    EXPECT_TRUE(w->tmrTimer->isActive());
}

TEST_F(InputThermocoupleTest, ThermocoupleGeneralUpdateSendsEverythingAtEveryPress)
{
    struct Case
    {
        const char *name;
        bool init;
        std::function<void(sim::Module &, FormK348P *)> change;
        QStringList lines;
        const char *prompt;
        const char *offset = "+0000"; // the offset box afterwards
    };
    const std::vector<Case> cases{
        {"as loaded",
         false,
         [](sim::Module &, FormK348P *) {},
         {q("%01010e0600"), q("$01X0000"), q("$019+0000")},
         "Configuration is successful!"},
        {"address, watchdog, offset",
         false,
         [](sim::Module &, FormK348P *w) {
             w->txtNewAddress->setText(q("10"));
             w->txtNewWDT->setText(q("5"));
             w->txtNewCJC->setText(q("1.5"));
         },
         {q("%010A0e0600"), q("$0AX0005"), q("$0A9+00A7")},
         "Configuration is successful!"},
        {"60 ms, checksum, % of FSR in the INIT state",
         true,
         [](sim::Module &, FormK348P *w) {
             w->cboIntetime->setCurrentIndex(1);
             w->chkChecksum->setChecked(true);
             w->CmbDataFormat->setCurrentIndex(1);
             w->cboAllChannelRange->setCurrentIndex(4);
         },
         {q("%00010f06C1"), q("$00X0000"), q("$009+0000")},
         "Configuration is successful!"},
        {"offset refused after a refused configuration",
         false,
         [](sim::Module &m, FormK348P *w) {
             w->cboBaudRate->setCurrentIndex(4); // outside the INIT state: refused
             w->txtNewCJC->setText(q("-0.9"));
             m.setReply(q("$9-0064"), q("?01"));
         },
         {q("%01010e0700"), q("$01X0000"), q("$019-0064")},
         "Configuration of CJC is invalid!",
         "-0.9"}, // the module kept its offset: the typed one stays for the next Update
        {"offset unanswered",
         false,
         [](sim::Module &m, FormK348P *w) {
             w->txtNewCJC->setText(q("1.5"));
             m.setSilent(q("$9+00A7"));
         },
         {q("%01010e0600"), q("$01X0000"), q("$019+00A7")},
         "Configuration of CJC is invalid!",
         "1.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim::Module &module = addModule(q("K348P"), 1, false, c.init);
        FormK348P *w = open<FormK348P>(moduleKey(q("K348P"), 1, false, c.init));
        c.change(module, w);
        clearLog();
        dialogs.clear();
        answer();
        w->cmdGeneralUpdate->click();
        EXPECT_EQ(sent(), c.lines);
        EXPECT_EQ(dialogs.prompts(), QStringList{q(c.prompt)});
        EXPECT_EQ(w->txtNewCJC->text(), q(c.offset));
        EXPECT_TRUE(w->tmrTimer->isActive());
        EXPECT_FALSE(w->Busy);
        if (q(c.name) == q("address, watchdog, offset")) {
            EXPECT_EQ(w->txtOldAddress->text(), q("0A"));
            EXPECT_EQ(w->txtNewWDT->text(), q("0005"));
            EXPECT_EQ(sim::analogState(module)->cjcOffset, q("+00A7"));
            clearLog();
            answer();
            w->cmdGeneralUpdate->click();
            EXPECT_EQ(sent().first(), q("%0A0A0e0600"));
        }
        if (c.init) {
            EXPECT_EQ(module.formatByte(), q("C1"));
            EXPECT_EQ(module.readData(q("$8C6")), q("C6R0F")) << "every channel follows";
            EXPECT_EQ(w->txtRange[6]->text(), q("K type"));
            EXPECT_EQ(w->RangeText[6], q("K type"));
        }
        w->unload();
        bus.removeModule(module);
    }
}

TEST_F(InputThermocoupleTest, NotUseLeavesEachChannelsRange)
{
    sim::Module &module = addModule(q("K348P"), 1);
    module.setRead(q("$8C3"), q("C3R13"));
    FormK348P *w = open<FormK348P>(moduleKey(q("K348P"), 1));
    w->cboAllChannelRange->setCurrentIndex(0);
    clearLog();
    answer();
    w->cmdGeneralUpdate->click();
    EXPECT_EQ(sent().first(), q("%0101FF0600"));
    EXPECT_EQ(w->txtRange[3]->text(), q("S type"));
    EXPECT_EQ(w->txtRange[0]->text(), q("J type"));
    EXPECT_EQ(module.readData(q("$8C3")), q("C3R13"));
}

TEST_F(InputThermocoupleTest, ThermocoupleKeyRules)
{
    FormK348P *w = openWindow<FormK348P>("K348P");
    w->txtNewWDT->clear();
    type(w->txtNewWDT, Qt::Key_1, q("1"));
    type(w->txtNewWDT, Qt::Key_A, q("a"));
    EXPECT_EQ(w->txtNewWDT->text(), q("1"));
    EXPECT_EQ(beeps, 1);
    for (const char *digit : {"2", "3", "4", "5"})
        type(w->txtNewWDT, Qt::Key_0, q(digit));
    EXPECT_EQ(w->txtNewWDT->text(), q("1234")) << "at most four";

    w->txtNewCJC->setText(q("+0000"));
    w->txtNewCJC->selectAll();
    type(w->txtNewCJC, Qt::Key_X, q("x"));
    EXPECT_EQ(w->txtNewCJC->text(), QString()) << "the selection goes, the key too";
    for (const char *key : {"-", "1", ".", "5"})
        type(w->txtNewCJC, Qt::Key_0, q(key));
    EXPECT_EQ(w->txtNewCJC->text(), q("-1.5"));
    EXPECT_EQ(beeps, 2);
}

} // namespace
