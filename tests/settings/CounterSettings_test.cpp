#include "SettingsFixture.h"

#include "simulator/engine/Fault.h"
#include "widgets/DIO.h"

namespace {

using ::testing::ElementsAre;

class CounterSettings : public SettingsFixture
{
protected:
    sim::Module &open(const char *model)
    {
        sim::Module &module = bus.addModule(q(model), 1);
        click(addDeviceNode(q(model), 1));
        return module;
    }
    QStringList counterRead(int counter)
    {
        const qsizetype from = mark();
        main->CmdCounterSet[size_t(counter)]->click();
        return linesSince(from);
    }
};

TEST_F(CounterSettings, CounterButtonReadsTheCounterIntoItsFrame)
{
    sim::Module &module = open("K394");
    main->OptionCch0S[0]->setChecked(true); // as the counter's own state
    module.setRead(q("$31"), q("FFFFFFFF"));
    module.setRead(q("@G1"), q("00000010"));
    module.setRead(q("@RA"), q("00000100"));
    module.setRead(q("@DI"), q("20000")); // counter 1's preset mode on
    EXPECT_EQ(counterRead(1), wire({"$0151", "$0131", "@01DI", "@01G1", "@01RA"}));
    EXPECT_EQ(main->FrameFC->title(), q("Counter 1"));
    EXPECT_TRUE(shown(main->FrameFC));
    EXPECT_EQ(main->TextCMax->text(), q("4294967295"));
    EXPECT_EQ(main->TextCIV->text(), q("16"));
    EXPECT_EQ(main->TextCPV->text(), q("256"));
    EXPECT_TRUE(main->CheckPresetMode->isChecked());
    EXPECT_EQ(main->CheckPresetMode->text(), q("Enable"));
    EXPECT_EQ(main->CounterDO[1]->Caption(), q("CH 1"));
    EXPECT_FALSE(main->CounterDO[1]->isEnabled());
    EXPECT_TRUE(shown(main->CheckPresetMode));
    EXPECT_FALSE(shown(main->CmbFC0Amode));
    EXPECT_EQ(main->Labmode->text(), q("Preset &mode :"));
    EXPECT_EQ(main->LabHvalue->text(), q("Preset &value :"));
    EXPECT_EQ(main->LabHHvalue->text(), q("&Initial value :"));

    module.setRead(q("@DI"), q("10000"));
    counterRead(1);
    EXPECT_FALSE(main->CheckPresetMode->isChecked());
    EXPECT_EQ(main->CheckPresetMode->text(), q("Disable"));
    EXPECT_EQ(main->CounterDO[1]->Caption(), q("DO &1"));
    EXPECT_TRUE(main->CounterDO[1]->isEnabled());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(CounterSettings, AlarmModelsShowTheirAlarmMode)
{
    struct Case
    {
        const char *mode;
        const char *shown;
        const char *lamps[2];
        bool clearLatch;
    } cases[] = {
        {"2", "Latch", {"HIGH", "HIHI"}, true},
        {"1", "Momentary", {"HIGH", "HIHI"}, false},
        {"0", "Disable", {"DO &0", "DO &1"}, false},
    };
    sim::Module &module = open("K394D");
    main->OptionCch0S[0]->setChecked(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        module.setRead(q("@DI"), q(c.mode) + q("0000"));
        EXPECT_EQ(counterRead(0), wire({"$0150", "$0130", "@01DI", "@01RP", "@01RA"}));
        EXPECT_EQ(main->CmbFC0Amode->currentText(), q(c.shown));
        EXPECT_EQ(main->CounterDO[0]->Caption(), q(c.lamps[0]));
        EXPECT_EQ(main->CounterDO[1]->Caption(), q(c.lamps[1]));
        EXPECT_EQ(main->CounterDO[0]->isEnabled(), q(c.mode) == q("0"));
        EXPECT_EQ(shown(main->CmdCClearLatch), c.clearLatch);
        EXPECT_TRUE(shown(main->CmbFC0Amode));
        EXPECT_FALSE(shown(main->CheckPresetMode));
        EXPECT_EQ(main->Labmode->text(), q("&Alarm mode :"));
        EXPECT_EQ(main->LabHHvalue->text(), q("H&iHi alarm value :"));
    }
    // Counter 1 has no alarm settings of its own.
    EXPECT_EQ(counterRead(1), wire({"$0151", "$0131", "@01DI"}));
    for (QWidget *w : std::initializer_list<QWidget *>{
             main->CmbFC0Amode, main->CheckPresetMode, main->Labmode, main->LabHvalue,
             main->LabHHvalue, main->TextCPV, main->TextCIV})
        EXPECT_FALSE(shown(w)) << w->objectName().toStdString();
}

// A reply that does not hold its field leaves the controls it would have set.
TEST_F(CounterSettings, UnusableRepliesLeaveTheirControls)
{
    sim::Module &module = open("K394D");
    main->OptionCch0S[1]->setChecked(true);
    main->CmbFC0Amode->setCurrentIndex(1);
    main->TextCMax->setText(q("7"));
    main->TextCPV->setText(q("8"));
    module.setRead(q("$50"), q("2"));
    module.setRead(q("$30"), q("FFFF"));
    module.setRead(q("@DI"), q("30000"));
    module.setRead(q("@RP"), q("0000000G"));
    EXPECT_EQ(counterRead(0), wire({"$0150", "$0130", "@01DI", "@01RP", "@01RA"}));
    EXPECT_TRUE(main->OptionCch0S[1]->isChecked());
    EXPECT_EQ(main->CmbFC0Amode->currentIndex(), 1);
    EXPECT_EQ(main->TextCMax->text(), q("7"));
    EXPECT_EQ(main->TextCPV->text(), q("8"));
    EXPECT_EQ(main->TextCIV->text(), q("65535"));

    // A time-out on the run state: the options stay, the other reads still go.
    module.setSilent(q("$50"));
    EXPECT_EQ(counterRead(0), wire({"$0150", "$0130", "@01DI", "@01RP", "@01RA"}));
    EXPECT_TRUE(main->OptionCch0S[1]->isChecked());
}

// A run state that differs from the selection selects the other option, whose handler writes
// that state back to the counter and shows it in the data area.
TEST_F(CounterSettings, RunStateSelectsItsOptionWhichWritesItBack)
{
    sim::Module &module = open("K394");
    main->OptionCch0S[0]->setChecked(true);
    module.setRead(q("$51"), q("1"));
    EXPECT_EQ(counterRead(1),
              wire({"$0151", "$01511", "$012", "$0151", "$0131", "@01DI", "@01G1", "@01RA"}));
    EXPECT_TRUE(main->OptionCch0S[1]->isChecked());
    EXPECT_EQ(main->LabFCs[1]->text(), q("START"));

    // The user stops it.
    const qsizetype from = mark();
    main->OptionCch0S[0]->click();
    EXPECT_EQ(linesSince(from), wire({"$01510", "$012", "$0151"}));
    EXPECT_EQ(main->LabFCs[1]->text(), q("STOP"));
}

// A run state the counter refuses (or leaves unanswered) leaves the options showing the state
// the counter reports, so that the user can choose the refused one again.
TEST_F(CounterSettings, ARefusedRunStateShowsTheCountersOwn)
{
    sim::Module &module = open("K394");
    module.setRead(q("$50"), q("0"));
    counterRead(0);
    ASSERT_TRUE(main->OptionCch0S[0]->isChecked());
    module.setReply(q("$501"), q("?01"));
    qsizetype from = mark();
    main->OptionCch0S[1]->click();
    EXPECT_EQ(linesSince(from), wire({"$01501", "$012", "$0150"}));
    EXPECT_EQ(main->LabFCs[0]->text(), q("STOP"));
    EXPECT_TRUE(main->OptionCch0S[0]->isChecked()) << "the options show STOP, as the counter";

    module.clearReplies();
    from = mark();
    main->OptionCch0S[1]->click();
    EXPECT_EQ(linesSince(from), wire({"$01501", "$012", "$0150"}));
    EXPECT_TRUE(main->OptionCch0S[1]->isChecked());
    EXPECT_EQ(main->LabFCs[0]->text(), q("START"));
}

// A counter chosen while the port fails: the port's one box, and the frame stays on the counter
// whose values it shows, so that its Update writes them to that counter and no other.
TEST_F(CounterSettings, APortFaultLeavesTheFrameOnTheCounterItShows)
{
    const struct
    {
        const char *name;
        const char *failsAt; // the read after which the port goes; none: before the choice
    } rows[] = {
        {"the port gone before the choice", nullptr},
        {"the port gone at the maximum's read", "$0131"},
    };
    sim::Module &module = open("K394");
    module.setRead(q("$30"), q("0000000A"));
    module.setRead(q("$31"), q("00000014"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        counterRead(0);
        ASSERT_EQ(main->FrameFC->title(), q("Counter 0"));
        ASSERT_EQ(main->TextCMax->text(), q("10"));
        dialogs.clear();
        expectBoxes(1);
        if (row.failsAt)
            onceWhen([&] { return main->transing && bus.log().last() == q(row.failsAt); },
                     [&] { lines.unplug(1); });
        else
            lines.unplug(1);
        counterRead(1);
        lines.unplug(1, false);
        EXPECT_EQ(int(dialogs.shown().size()), 1) << qPrintable(boxes().join(u';'));
        EXPECT_EQ(main->FrameFC->title(), q("Counter 0"));
        EXPECT_EQ(main->TextCMax->text(), q("10"));

        dialogs.clear();
        expectBoxes(1);
        const qsizetype from = mark();
        main->ComCUpdata->click();
        const QStringList sent = linesSince(from);
        EXPECT_TRUE(sent.contains(q("$01300000000A"))) << qPrintable(sent.join(u' '));
        EXPECT_FALSE(sent.contains(q("$01310000000A"))) << qPrintable(sent.join(u' '));
        EXPECT_EQ(boxes(), QStringList{q("Counter setting is complete !|Counter setting is "
                                         "complete !|I")});
    }
}

TEST_F(CounterSettings, FilterSwitchesOnlyWhenTheUserTogglesIt)
{
    sim::Module &module = open("K394");
    QCheckBox *filter = main->CheckFilter;
    filter->setChecked(false);

    qsizetype from = mark();
    clickWidget(filter);
    EXPECT_EQ(linesSince(from), wire({"$0141", "$012"}));
    EXPECT_EQ(filter->text(), q("Enable"));
    EXPECT_EQ(module.readData(q("$4")), q("1"));

    from = mark();
    typeKey(filter, Qt::Key_Tab, q("\t"));
    filter->setChecked(false); // the read-back sets it without a command
    filter->setChecked(true);
    EXPECT_THAT(linesSince(from), ElementsAre());

    from = mark();
    typeKey(filter, Qt::Key_Space, q(" "));
    EXPECT_EQ(linesSince(from), wire({"$0140", "$012"}));
    EXPECT_EQ(filter->text(), q("Disable"));

    // Refused: the box and its caption go back, and the box says so.
    module.injectFault(sim::Fault::refused());
    expectBoxes(1);
    from = mark();
    clickWidget(filter);
    EXPECT_EQ(linesSince(from), wire({"$0141"}));
    EXPECT_FALSE(filter->isChecked());
    EXPECT_EQ(filter->text(), q("Disable"));
    EXPECT_THAT(boxes(), ElementsAre("Digital filter setting error !|Filter setting error|C"));
}

// The module reports its filter undecided: the box shows it greyed, and the user's clicks give
// on, off, on, each sending the other state than the one before it. A refused click leaves the
// box greyed again.
TEST_F(CounterSettings, GreyedFilterGivesWayToOnAndOffAtTheUsersClicks)
{
    sim::Module &module = bus.addModule(q("K394"), 1);
    module.setRead(q("$4"), q("2"));
    const QString key = addDeviceNode(q("K394"), 1);
    click(key);
    QCheckBox *filter = main->CheckFilter;
    ASSERT_EQ(filter->checkState(), Qt::PartiallyChecked);
    const struct
    {
        Qt::CheckState state;
        const char *caption;
        const char *sent;
    } clicks[] = {
        {Qt::Checked, "Enable", "$0141"},
        {Qt::Unchecked, "Disable", "$0140"},
        {Qt::Checked, "Enable", "$0141"},
    };
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.sent);
        const qsizetype from = mark();
        clickWidget(filter);
        EXPECT_EQ(linesSince(from), wire({c.sent, "$012"}));
        EXPECT_EQ(filter->checkState(), c.state);
        EXPECT_EQ(filter->text(), q(c.caption));
    }

    module.setRead(q("$4"), q("2"));
    click(key);
    module.injectFault(sim::Fault::refused());
    expectBoxes(1);
    const qsizetype from = mark();
    typeKey(filter, Qt::Key_Space, q(" "));
    EXPECT_EQ(linesSince(from), wire({"$0141"}));
    EXPECT_EQ(filter->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(filter->text(), q("Disable"));
}

TEST_F(CounterSettings, ClearButtonsClearOneCounter)
{
    sim::Module &module = open("K394");
    module.setRead(q("#1"), q("00001234"));
    module.injectFault(sim::Fault::silent());
    const qsizetype from = mark();
    main->CmdClear[1]->click();
    EXPECT_EQ(linesSince(from), wire({"$0161"}));
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(module.readData(q("#1")), q("00000000"));
}

} // namespace
