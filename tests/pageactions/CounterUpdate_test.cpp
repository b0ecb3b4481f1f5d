/*
 * Drives the counter and filter controls of the main form against a simulated module at address 1,
 * and checks the lines sent, the message boxes and what the controls show afterwards. A test opens
 * a module, fills the boxes or picks an option, and clicks. An update sends its steps one by one
 * and then reads the settings back, so the expected lines fall into a part for the steps and a
 * part for the reads. The form is shared by the rows of a table, so a loop that opens a module per
 * row removes its tree node and module at the end.
 */
#include "PageActionsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

using ::testing::ElementsAre;

class CounterUpdate : public PageActionsFixture
{
protected:
    // Puts a module at address 1 on the bus and clicks a tree node made for it, which brings up
    // its page. The checksum flag goes to both the module and the node, so that the two ends of
    // the exchange agree. The reference serves to script replies and is given back to
    // removeModule() at the end of a table row.
    sim::Module &open(const char *model, bool checksum = false)
    {
        sim::Module &module = bus.addModule(q(model), 1);
        module.setChecksum(checksum);
        click(addDeviceNode(q(model), 1, checksum));
        return module;
    }
    // The lines of a handler up to the first line of the read that follows its steps.
    QStringList linesBefore(const std::function<void()> &handler, const QString &readStart)
    {
        const qsizetype from = mark();
        handler();
        QStringList lines = linesSince(from, true);
        // The match is on the whole line: "$010H" finds the read and passes over the write
        // "$010H00010", which starts the same way.
        const qsizetype end = lines.indexOf(readStart);
        EXPECT_GE(end, 0) << "no read after the steps";
        // Without the read the failure is already recorded, and all the lines are returned so that
        // the caller's comparison still shows what went out.
        return end < 0 ? lines : lines.mid(0, end);
    }
};

TEST_F(CounterUpdate, SettingsOfTheShownCounterPerModel)
{
    struct Case
    {
        const char *model;
        int counter;
        // The texts for TextCMax, TextCPV and TextCIV. A count goes out as eight hex digits: 100
        // becomes 00000064 and 4294967295 becomes FFFFFFFF. Which command carries the second and
        // third depends on the model and counter: K394 uses PA and P0 for counter 0 but SA and P1
        // for counter 1, K394D uses PA and SA, and the K394N row sends neither.
        const char *max, *first, *second;
        // Checked ends the steps with EA and the counter's digit, unchecked with DA and the digit.
        // The partial state sends no such line.
        Qt::CheckState preset; // K394
        // The index for CmbFC0Amode: on K394D 2 sends "@01EAL" and 0 sends "@01DA", while on K394N
        // 2 sends nothing. The K394 rows have -1, no selection.
        int mode;              // K394D, K394N
        const char *refused;   // a command the module refuses ("" none)
        // A value the module takes is followed by "$012"; a refused value and the closing alarm
        // line are not.
        QStringList sent;
        QStringList boxes;
    } cases[] = {
        {"K394D",
         0,
         "100",
         "5",
         "10",
         Qt::Unchecked,
         2,
         "",
         wire(
             {"$013000000064", "$012", "@01PA00000005", "$012", "@01SA0000000A", "$012", "@01EAL"}),
         {}},
        {"K394N",
         1,
         "4294967295",
         "5",
         "10",
         Qt::Unchecked,
         2,
         "",
         wire({"$0131FFFFFFFF", "$012"}),
         {}},
        {"K394",
         0,
         "100",
         "5",
         "10",
         Qt::Checked,
         -1,
         "",
         wire(
             {"$013000000064", "$012", "@01PA00000005", "$012", "@01P00000000A", "$012", "@01EA0"}),
         {}},
        {"K394",
         1,
         "1",
         "2",
         "3",
         Qt::Unchecked,
         -1,
         "",
         wire(
             {"$013100000001", "$012", "@01SA00000002", "$012", "@01P100000003", "$012", "@01DA1"}),
         {}},
        {"K394",
         0,
         "1",
         "2",
         "3",
         Qt::PartiallyChecked,
         -1,
         "",
         wire({"$013000000001", "$012", "@01PA00000002", "$012", "@01P000000003", "$012"}),
         {}},
        // A refused step shows its box; the next step still goes out.
        {"K394",
         0,
         "1",
         "2",
         "3",
         Qt::Unchecked,
         -1,
         "$013000000001",
         wire({"$013000000001", "@01PA00000002", "$012", "@01P000000003", "$012", "@01DA0"}),
         {q("Counter 0 Maximum Value setting error !|Maximum Counter Value setting error|C")}},
        // A box that holds no count 0 to 4294967295 sends nothing for its step.
        {"K394D",
         0,
         "",
         "4294967296",
         "1x",
         Qt::Unchecked,
         0,
         "",
         wire({"@01DA"}),
         {q("Counter 0 Maximum Value setting error !|Maximum Counter Value setting error|C"),
          q("Counter 0 Alarm Low Limit setting error !|Alarm Limit setting error|C"),
          q("Counter 0 Alarm High Limit setting error !|Alarm Limit setting error|C")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " counter " + std::to_string(c.counter) + " " + c.max);
        sim::Module &module = open(c.model);
        if (*c.refused)
            module.setReply(q(c.refused), q("?01"));
        // Chooses the counter the update works on, so its digit in the expected lines follows from
        // this click.
        main->CmdCounterSet[size_t(c.counter)]->click();
        main->TextCMax->setText(q(c.max));
        main->TextCPV->setText(q(c.first));
        main->TextCIV->setText(q(c.second));
        // Set in each row because the check box is reused: the third state must not carry over to
        // a row with a plain checked or unchecked box.
        main->CheckPresetMode->setTristate(c.preset == Qt::PartiallyChecked);
        main->CheckPresetMode->setCheckState(c.preset);
        main->CmbFC0Amode->setCurrentIndex(c.mode);
        dialogs.clear();
        // One more than the row's error boxes, because the completion box comes even when steps
        // failed. Boxes left from opening the page are cleared first so they do not count.
        expectBoxes(int(c.boxes.size()) + 1);
        // The reload of the counter starts with its state read, "$0150" or "$0151", which is where
        // the lines are cut.
        EXPECT_EQ(linesBefore([&] { main->ComCUpdata->click(); },
                              QStringLiteral("$015%1").arg(c.counter)),
                  c.sent);
        EXPECT_EQ(boxes(), QStringList(c.boxes) << q("Counter setting is complete !|Counter "
                                                     "setting is complete !|I"));
        // The frame shows what the module took.
        if (c.sent.first().startsWith(q("$013"))) {
            // After a refusal the box goes back to 65535 instead of keeping the typed 1. The row
            // whose maximum is empty sends no "$013" line and is left out here.
            EXPECT_EQ(main->TextCMax->text(), q(c.refused).isEmpty() ? q(c.max) : q("65535"));
        }
        // The next row opens its own module at the same address, so both the node and the module
        // have to go.
        main->TreeView1->removeNode(node(main->PageKey()));
        bus.removeModule(module);
    }
}

// The hourglass stays from the first step to the reload of the counter, also while a step's box
// is open after an accepted step's wait; it is gone when the closing box shows.
TEST_F(CounterUpdate, HourglassFromTheFirstStepToTheReload)
{
    sim::Module &module = open("K394");
    // Refuses the second step. The maximum before it is accepted, so the first box opens only
    // after one step has run its full course.
    module.setReply(q("@PA00000002"), q("?01"));
    main->CmdCounterSet[0]->click();
    main->TextCMax->setText(q("1"));
    main->TextCPV->setText(q("2"));
    main->TextCIV->setText(q("3"));
    const auto hourglass = [this] {
        return main->cursor().shape() == Qt::WaitCursor;
    };
    std::vector<bool> atBoxes;
    // The cursor is sampled from inside each box's answer; after the click returns only the final
    // shape could be seen. The first answer belongs to the refused step, the second to the closing
    // box.
    dialogs.answerMsgBox([&] { atBoxes.push_back(hourglass()); });
    dialogs.answerMsgBox([&] { atBoxes.push_back(hourglass()); });
    main->ComCUpdata->click();
    EXPECT_EQ(boxes().size(), 2);
    EXPECT_EQ(atBoxes, (std::vector<bool>{true, false}));
    EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CounterUpdate, StartReadsTheStateIntoTheDataArea)
{
    sim::Module &module = open("K394", true);
    main->CmdCounterSet[0]->click();
    const qsizetype from = mark();
    main->OptionCch0S[1]->click();
    // The state is written, then read back, and the label follows that reply and not the option
    // clicked. The unusable reply further down shows it: option 0 is chosen there, yet the label
    // stays at START.
    EXPECT_EQ(linesSince(from, true), wire({"$01501", "$012", "$0150"}));
    EXPECT_EQ(main->LabFCs[0]->text(), q("START"));

    // A state reply with nothing but its checksum after the address leaves the label.
    module.setReply(q("$50"), q("!01"));
    main->OptionCch0S[0]->click();
    EXPECT_EQ(main->LabFCs[0]->text(), q("START"));
}

// Two options chosen one after the other while an exchange waits are each carried out as
// chosen, in order, whatever the options show by the time they are.
TEST_F(CounterUpdate, OptionsChosenDuringAnExchangeAreWrittenAsChosen)
{
    struct Case
    {
        const char *name;
        std::function<std::array<QRadioButton *, 2>(FormMain &)> options;
        // The end anchor and the required digit keep the read backs out: "$01501" is a write,
        // "$0150" and "$01B" are reads.
        const char *writes; // a pattern of the option's writes
        QStringList written;
    } cases[] = {
        {"run state", [](FormMain &m) { return m.OptionCch0S; }, "^\\$0150[01]$",
         wire({"$01501", "$01500"})},
        {"input type", [](FormMain &m) { return m.OptionFSel; }, "^\\$01B[01]$",
         wire({"$01B1", "$01B0"})},
    };
    open("K394");
    main->CmdCounterSet[0]->click();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::array<QRadioButton *, 2> options = c.options(*main);
        // Both clicks fall inside the running exchange, and the buttons end on option 0. A handler
        // that looked at the buttons only when its turn came would write 0 twice and lose the 1.
        onceWhen([&] { return main->transing; },
                 [&] {
                     options[1]->click();
                     options[0]->click();
                 });
        dialogs.clear();
        const qsizetype from = mark();
        // This exchange provides the wait during which the clicks happen.
        exchange(q("$012"));
        EXPECT_TRUE(onceRan());
        QCoreApplication::processEvents();
        QStringList written;
        // Adjacent repeats are folded into one, so only the order of the chosen values counts: 1,
        // 1, 0 passes as 1, 0.
        for (const QString &line : linesSince(from).filter(QRegularExpression(q(c.writes))))
            if (written.isEmpty() || written.last() != line)
                written << line;
        EXPECT_EQ(written, c.written);
    }
}

TEST_F(CounterUpdate, FilterLevelsAndWidths)
{
    struct Case
    {
        // Levels go out as two digits in tenths: "2.4" is 24, ".5" is 05, "3" is 30, and "10" is
        // refused. Widths are padded to five digits, so "7" is 00007 and six digits are refused.
        // An empty width counts as 00000, but an empty level is an error.
        const char *hv, *lv, *hw, *lw;
        QStringList sent;
        QStringList boxes;
    } cases[] = {
        {"2.4",
         ".5",
         "10",
         "",
         wire({"$011H24", "$012", "$011L05", "$012", "$010H00010", "$012", "$010L00000", "$012"}),
         {}},
        {"3",
         "0",
         "12345",
         "7",
         wire({"$011H30", "$012", "$011L00", "$012", "$010H12345", "$012", "$010L00007", "$012"}),
         {}},
        {"10",
         "",
         "123456",
         "1a",
         {},
         {q("Non-isolated High Trigger Level setting error !|Filter setting error|C"),
          q("Non-isolated Low Trigger Level setting error !|Filter setting error|C"),
          q("Min Input Single Width at High Level setting error !|Filter setting error|C"),
          q("Min Input Single Width at Low Level setting error !|Filter setting error|C")}},
        // A level with a line end (pasted) is no level: never "$011H2" and a line feed.
        {"2\n",
         ".5",
         "10",
         "",
         wire({"$011L05", "$012", "$010H00010", "$012", "$010L00000", "$012"}),
         {q("Non-isolated High Trigger Level setting error !|Filter setting error|C")}},
    };
    for (bool checksum : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.hv) + " " + c.hw + (checksum ? " checksum" : ""));
            sim::Module &module = open("K394", checksum);
            main->TextHV->setText(q(c.hv));
            main->TextLV->setText(q(c.lv));
            main->TextHW->setText(q(c.hw));
            main->TextLW->setText(q(c.lw));
            dialogs.clear();
            expectBoxes(int(c.boxes.size()) + 1);
            const qsizetype from = mark();
            EXPECT_EQ(linesBefore([&] { main->ComFUpdata->click(); }, q("$010H")), c.sent);
            // What follows the steps has to be exactly the four reads, whether or not steps
            // failed. The mark was taken before the click, so the steps are skipped by their
            // number.
            EXPECT_EQ(linesSince(from, true).mid(c.sent.size()),
                      wire({"$010H", "$010L", "$011H", "$011L"}));
            EXPECT_EQ(boxes(), QStringList(c.boxes) << q("Filter setting is complete !|Filter "
                                                         "setting is complete !|I"));
            // The boxes show what the module holds, at its width.
            const bool taken = c.boxes.isEmpty();
            // Both rows with errors end at 00010: one sent a width of 10, the other sent nothing
            // and the module kept its own. Their high level was refused, so that box returns to
            // 2.5.
            EXPECT_EQ(main->TextHW->text(), taken ? q(c.hw).rightJustified(5, u'0') : q("00010"));
            EXPECT_EQ(main->TextHV->text(),
                      taken ? q(c.hv).startsWith(u'.') ? q("0") + q(c.hv) : q(c.hv) : q("2.5"));
            main->TreeView1->removeNode(node(main->PageKey()));
            bus.removeModule(module);
        }
    }
}

TEST_F(CounterUpdate, FilterReadBackLeavesABoxWhoseReplyIsUnusable)
{
    sim::Module &module = open("K394");
    main->TextHW->setText(q("77"));
    main->TextLW->setText(q("88"));
    main->TextHV->setText(q("9"));
    module.setReply(q("$0H"), q("!01"));
    module.setReply(q("$0L"), q("!01x1"));
    module.setReply(q("$1H"), q("?01"));
    // Runs the option's handler, which ends in the four filter reads. An empty reply, one that is
    // not digits and a refusal each leave the text set above; the low level has no scripted reply,
    // so the module's value 1 replaces what was there.
    main->OptionFSel_Click(0);
    EXPECT_EQ(main->TextHW->text(), q("77"));
    EXPECT_EQ(main->TextLW->text(), q("88"));
    EXPECT_EQ(main->TextHV->text(), q("9"));
    EXPECT_EQ(main->TextLV->text(), q("1"));

    // Digits followed by a line feed are not a value either.
    module.setReply(q("$1L"), q("!0115\n"));
    // A 15 taken as tenths would show 1.5, so a box still at 3 proves the reply was dropped.
    main->TextLV->setText(q("3"));
    main->OptionFSel_Click(0);
    EXPECT_EQ(main->TextLV->text(), q("3"));
}

TEST_F(CounterUpdate, InputTypeShowsTheVoltageControlsOfTheOptionSelected)
{
    sim::Module &module = open("K394");
    ASSERT_TRUE(main->OptionFSel[0]->isChecked());
    const QList<QWidget *> voltage{main->LabTTLH,  main->LabTTLL, main->LabTTLHu,
                                   main->LabTTLLu, main->TextHV,  main->TextLV};
    // True only when all six controls are shown. Visibility is asked relative to the frame, so it
    // does not depend on whether the frame itself is on screen.
    const auto voltageShown = [&] {
        for (QWidget *w : voltage) {
            if (!w->isVisibleTo(main->FrameFCf))
                return false;
        }
        return true;
    };
    const QStringList reads = wire({"$010H", "$010L", "$011H", "$011L"});

    // The photo input: no trigger levels, and the Update leaves them out.
    qsizetype from = mark();
    main->OptionFSel[1]->click();
    EXPECT_EQ(linesSince(from), wire({"$01B1", "$01B"}) + reads);
    EXPECT_FALSE(voltageShown());
    EXPECT_TRUE(main->ComFUpdata->isVisibleTo(main->FrameFCf)); // counter mode
    expectBoxes(1);
    from = mark();
    main->ComFUpdata->click();
    // Only the two widths go out; the levels would have added "$011H" and "$011L" writes between
    // them and the reads.
    EXPECT_EQ(linesSince(from), wire({"$010H00010", "$012", "$010L00010", "$012"}) + reads);

    // A module that keeps the voltage input: its option runs once more and is the one shown.
    main->OptionFSel[0]->click();
    module.setReply(q("$B"), q("!010"));
    from = mark();
    main->OptionFSel[1]->click();
    // Type 1 is written but reads back as 0, so option 0's handler runs inside the first one,
    // writes 0 and reads a matching 0. Each of the two then does its own four filter reads.
    EXPECT_EQ(linesSince(from), wire({"$01B1", "$01B", "$01B0", "$01B"}) + reads + reads);
    EXPECT_TRUE(main->OptionFSel[0]->isChecked());
    EXPECT_TRUE(voltageShown());

    // A module that flips its type at every read: the nesting stops after one level.
    module.clearReplies();
    // Held by shared pointer because the handler keeps its own copy of the capture, and the count
    // has to last from one command to the next.
    auto flips = std::make_shared<int>(0);
    module.addHandler([flips](sim::Module &, const sim::Module::Command &c,
                              bool execute) -> std::optional<sim::Module::Response> {
        // Only the bare read is answered here; a write such as "B1" has another body and is passed
        // on.
        if (c.lead != u'$' || c.body != q("B"))
            return std::nullopt;
        if (execute)
            ++*flips;
        // The first counted read answers 0 and the second 1, so each disagrees with the type just
        // written: 1 asked and 0 read, then 0 asked and 1 read.
        return sim::Module::Response::reply(c.accepted() + QString::number((*flips + 1) % 2));
    });
    from = mark();
    main->OptionFSel[1]->click();
    // Two writes, two type reads and twice the four filter reads make 12 lines. A further level of
    // nesting would add six more.
    EXPECT_EQ(linesSince(from).size(), 4 + 2 * reads.size());
}

} // namespace
