/*
 * Checks the alarm part of the settings page against a simulated module: the lines that the update
 * and the clear buttons send, and the boxes they raise. The update sends the alarm mode first,
 * then the high and the low limit, and goes on after a step that failed, so its completion box
 * comes last in every run tested here. The clear buttons send a single command and report nothing.
 * Each test builds the page by clicking a module's node and then sets the controls, since building
 * fills them from the module.
 */
#include "SettingsFixture.h"

#include "simulator/engine/Fault.h"

namespace {

using ::testing::ElementsAre;

// Adds nothing to SettingsFixture; it gives these tests a suite name of their own.
class ModuleAlarm : public SettingsFixture
{
};

// This box also closes runs in which a limit or the mode was rejected, so it does not mean that
// everything was written.
const char *const kComplete = "Alarm setting is complete !|Alarm setting is complete !|I";
const char *const kHighBox = "High Alarm Limit setting error !|High Alarm Limit setting error|C";
const char *const kLowBox = "Low Alarm Limit setting error !|Low Alarm Limit setting error|C";

// Modes 0, 1 and 2 go as DA, EAM and EAL. Limits inside the range are formatted for it: 10 becomes
// +10.000 at +/-15 mV, 2 becomes +2.0000 at +/-5 V. The range test judges the pair: with 20 and -5
// at +/-15 mV the low limit gets its box too, although -5 alone would fit, because both then count
// as typed and neither is a seven-character field. Equal limits, two empty ones included, raise
// one common box and neither is sent.
TEST_F(ModuleAlarm, UpdateSendsModeThenFormattedLimits)
{
    struct Case
    {
        const char *name;
        const char *model;
        // Range and mode are list positions on the page; -1 leaves the list without a selection.
        int range;
        int mode;
        const char *high;
        const char *low;
        QStringList sent; // up to the rebuild
        // In the order in which they appear, with the completion box at the end.
        QStringList boxes;
    } cases[] = {
        {"K302 +/-15 mV, latch",
         "K302",
         0,
         2,
         "10",
         "-10",
         wire({"@01EAL", "$012", "@01HI+10.000", "$012", "@01LO-10.000", "$012"}),
         {kComplete}},
        {"K306 +/-5 V",
         "K306",
         1,
         1,
         "2",
         "-2",
         wire({"@01EAM", "$012", "@01HI+2.0000", "$012", "@01LO-2.0000", "$012"}),
         {kComplete}},
        {"bounds of +/-15 mV",
         "K302",
         0,
         0,
         "15",
         "-15",
         wire({"@01DA", "$012", "@01HI+15.000", "$012", "@01LO-15.000", "$012"}),
         {kComplete}},
        {"thermocouple J inside the test",
         "K302",
         7,
         0,
         "1200",
         "100",
         wire({"@01DA", "$012", "@01HI01200.0", "$012", "@01LO+100.00", "$012"}),
         {kComplete}},
        {"negative limit with three digits",
         "K302",
         3,
         0,
         "-123.5",
         "-200",
         wire({"@01DA", "$012", "@01HI-123.50", "$012", "@01LO-200.00", "$012"}),
         {kComplete}},
        // Outside the range test the limits go as typed, when they are seven-character
        // fields; other texts are not sent, each with its box.
        {"thermocouple J outside, typed as fields",
         "K302",
         7,
         0,
         "+0900.0",
         "+0800.0",
         wire({"@01DA", "$012", "@01HI+0900.0", "$012", "@01LO+0800.0", "$012"}),
         {kComplete}},
        {"20 and -5 above +/-15 mV",
         "K302",
         0,
         0,
         "20",
         "-5",
         wire({"@01DA", "$012"}),
         {kHighBox, kLowBox, kComplete}},
        {"1-2.3 is no number",
         "K302",
         0,
         0,
         "1-2.3",
         "-20",
         wire({"@01DA", "$012"}),
         {kHighBox, kLowBox, kComplete}},
        {"no range selected",
         "K306",
         -1,
         0,
         "2",
         "-2",
         wire({"@01DA", "$012"}),
         {kHighBox, kLowBox, kComplete}},
        {"low not below high",
         "K302",
         0,
         0,
         "5",
         "5",
         wire({"@01DA", "$012"}),
         {"High Alarm Limit Value < Low Alarm Limit value|Alarm Limit setting error !|C",
          kComplete}},
        {"both empty",
         "K302",
         0,
         0,
         "",
         "",
         wire({"@01DA", "$012"}),
         {"High Alarm Limit Value < Low Alarm Limit value|Alarm Limit setting error !|C",
          kComplete}},
        // Without a mode nothing is sent for it, and no earlier reply is judged.
        {"no mode selected",
         "K302",
         0,
         -1,
         "1",
         "-1",
         wire({"@01HI+01.000", "$012", "@01LO-01.000", "$012"}),
         {kComplete}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = addModule(q(c.model), 1);
        click(key);
        main->CmbRange->setCurrentIndex(c.range);
        main->CmdAlarmsetting->setCurrentIndex(c.mode);
        main->TextHighValue->setText(q(c.high));
        main->TextLowValue->setText(q(c.low));
        expectBoxes(int(c.boxes.size()));
        EXPECT_EQ(handlerLines([this] { main->CmdAlarmUpdata->click(); }, q("$01F")), c.sent);
        EXPECT_EQ(boxes(), c.boxes);
        // The next case compares the complete list of boxes, so those of this one must not remain
        // in it.
        dialogs.clear();
        main->TreeView1->removeNode(node(key));
        bus.removeModule(*bus.module(1));
    }
}

TEST_F(ModuleAlarm, RefusedModeShowsItsBoxAndTheLimitsStillGo)
{
    const QString key = addModule(q("K302"), 1);
    click(key);
    main->CmbRange->setCurrentIndex(0);
    main->CmdAlarmsetting->setCurrentIndex(2);
    // Injected after the page is built, so that it meets the mode command. The limits that follow
    // are accepted again.
    bus.module(1)->injectFault(sim::Fault::refused());
    expectBoxes(2);
    EXPECT_EQ(handlerLines([this] { main->CmdAlarmUpdata->click(); }, q("$01F")),
              wire({"@01EAL", "@01HI+10.000", "$012", "@01LO-10.000", "$012"}));
    EXPECT_THAT(boxes(),
                ElementsAre("Alarm state setting error !|Alarm state setting error|C", kComplete));
    // The page shows what the module reports now.
    EXPECT_EQ(main->TextHighValue->text(), q("+10.000"));
}

TEST_F(ModuleAlarm, InitStateUsesAddress00WithoutChecksum)
{
    bus.addModule(q("K306"), 4).setInitState(true);
    // The node is marked both as using checksums and as being in its INIT state. The INIT state
    // decides: the lines expected below go to 00 and carry no checksum.
    const QString key = addDeviceNode(q("K306"), 4, true, true);
    click(key);
    main->CmbRange->setCurrentIndex(0);
    main->CmdAlarmsetting->setCurrentIndex(1);
    main->TextHighValue->setText(q("5"));
    main->TextLowValue->setText(q("-5"));
    expectBoxes(1);
    EXPECT_EQ(handlerLines([this] { main->CmdAlarmUpdata->click(); }, q("$00F")),
              wire({"@00EAM", "$002", "@00HI+05.000", "$002", "@00LO-05.000", "$002"}));
    // The simulated module is still looked up by its stored address 4, although the lines went to
    // 00. Its own high limit proves that the command took effect and was not merely sent.
    EXPECT_EQ(bus.module(4)->readData(q("@RH")), q("+05.000"));
}

// The module stays silent for each command, yet exactly one line is expected: no repeat, no $012
// after it and no box about the missing answer.
TEST_F(ModuleAlarm, ClearsSendOneCommandAndShowNothing)
{
    const QString key = addModule(q("K325D"), 1);
    click(key);
    struct Case
    {
        QPushButton *button;
        const char *sent;
    } cases[] = {
        {main->CmdClearLatch, "@01CA"},
        {main->CmdClearCount, "@01CE"},
        {main->CmdCClearLatch, "@01CA"},
    };
    for (const Case &c : cases) {
        // A fault is used up by one exchange, so each button needs a new one.
        bus.module(1)->injectFault(sim::Fault::silent());
        const qsizetype from = mark();
        c.button->click();
        EXPECT_EQ(linesSince(from), wire({c.sent}));
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

} // namespace
