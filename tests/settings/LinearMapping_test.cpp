/*
 * Drives the settings page against a simulated bus and compares the lines it sends, and what it
 * shows afterwards, with expected ones. One fixture covers the channel boxes, the other the linear
 * mapping update. A case adds a module, clicks its tree node so that the page is built from the
 * module's replies, acts on the controls and reads the bus log from that moment on. Tables of
 * cases share address 01, so a loop removes node and module before its next turn. Channel clicks
 * must raise no message box, while a mapping update must raise exactly one.
 */
#include "SettingsFixture.h"

#include "simulator/engine/Fault.h"

namespace {

using ::testing::ElementsAre;

class ChannelEnable : public SettingsFixture
{
protected:
    // The page of a K343 at 01 whose module reports the mask.
    void open(const char *mask)
    {
        // The mask reply has to be set before the click below, because clicking the node is what
        // reads the module and fills the boxes.
        bus.addModule(q("K343"), 1).setRead(q("$6"), q(mask));
        click(addDeviceNode(q("K343"), 1));
    }
};

// The box number is the bit number in the mask the module reports. Switching box 3 off in FF
// clears 08 and gives F7; switching box 7 on in 00 sets 80. The handler first asks for the mask
// with $016, writes the result with $015, and sends $012 once the write was accepted.
TEST_F(ChannelEnable, ReleaseOnABoxWritesTheMaskWithTheModulesOtherBits)
{
    struct Case
    {
        const char *mask;
        int box;
        // Performs one user gesture on the box, so that mouse, keyboard and focus cases go through
        // the same checks.
        std::function<void(QCheckBox *)> act;
        QStringList sent;
    } cases[] = {
        {"FF", 3, [](QCheckBox *b) { clickWidget(b); }, wire({"$016", "$015F7", "$012"})},
        {"00", 0, [](QCheckBox *b) { clickWidget(b); }, wire({"$016", "$01501", "$012"})},
        {"00", 7, [](QCheckBox *b) { clickWidget(b); }, wire({"$016", "$01580", "$012"})},
        // Space acts on the toggled value.
        {"FF", 3, [](QCheckBox *b) { typeKey(b, Qt::Key_Space, q(" ")); },
         wire({"$016", "$015F7", "$012"})},
        // Tab or a right click leave the box: the module's mask is written back as it was.
        {"FF", 3, [](QCheckBox *b) { typeKey(b, Qt::Key_Tab, q("\t")); },
         wire({"$016", "$015FF", "$012"})},
        {"81", 3, [](QCheckBox *b) { clickWidget(b, Qt::RightButton); },
         wire({"$016", "$01581", "$012"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " box " + std::to_string(c.box));
        open(c.mask);
        // Taken after the page is built, so that the lines of its read-back stay out of the
        // comparison.
        const qsizetype from = mark();
        c.act(main->CheckAI[size_t(c.box)]);
        EXPECT_EQ(linesSince(from), c.sent);
        EXPECT_EQ(main->StatusPanel1->text(),
                  q("Enable/Diaable channels is processing , Please wait moment...."));
        EXPECT_TRUE(main->isEnabled());
        main->TreeView1->removeNode(node(q("_0001!!01K343")));
        bus.removeModule(*bus.module(1));
    }
    // The dialogs are not cleared inside the loop, so this one check covers all the cases.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// Without the module's own mask nothing is written, and a write that the module refused or left
// unanswered changed nothing: either way the box shows the module's state again.
TEST_F(ChannelEnable, AFailedMaskReadOrWritePutsTheBoxBack)
{
    struct Case
    {
        const char *name;
        // Runs after the page was built from mask FF, so the disturbance meets the click and not
        // the page's own reading.
        std::function<void(sim::Module &)> spoil;
        QStringList sent;
        bool shown; // the box afterwards: channel 2 on
    } cases[] = {
        {"mask read refused", [](sim::Module &m) { m.injectFault(sim::Fault::refused()); },
         wire({"$016"}), true},
        {"mask read unanswered", [](sim::Module &m) { m.injectFault(sim::Fault::silent()); },
         wire({"$016"}), true},
        {"mask not hexadecimal", [](sim::Module &m) { m.setRead(q("$6"), q("G7")); },
         wire({"$016"}), true},
        {"mask of one digit", [](sim::Module &m) { m.setRead(q("$6"), q("F")); }, wire({"$016"}),
         true},
        {"write refused", [](sim::Module &m) { m.setReply(q("$5FB"), q("?01")); },
         wire({"$016", "$015FB"}), true},
        {"write unanswered", [](sim::Module &m) { m.setSilent(q("$5FB")); },
         wire({"$016", "$015FB"}), true},
        // Another host turned channel 2 off since the page was built: the box shows that.
        {"write refused, channel off meanwhile",
         [](sim::Module &m) {
             // The click switches channel 2 off, and FB with bit 2 cleared is still FB, hence the
             // same $015FB as in the cases above. After the refusal the box follows the mask just
             // read, where bit 2 is 0, and not the FF the page was built from.
             m.setRead(q("$6"), q("FB"));
             m.setReply(q("$5FB"), q("?01"));
         },
         wire({"$016", "$015FB"}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open("FF");
        QCheckBox *box = main->CheckAI[2];
        // The click is meant to switch the channel off. Only with the box on at the start does a
        // checked box afterwards prove that it was put back.
        ASSERT_TRUE(box->isChecked());
        c.spoil(*bus.module(1));
        const qsizetype from = mark();
        clickWidget(box);
        EXPECT_EQ(linesSince(from), c.sent);
        EXPECT_EQ(box->isChecked(), c.shown);
        main->TreeView1->removeNode(node(q("_0001!!01K343")));
        bus.removeModule(*bus.module(1));
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// A module in its INIT state answers at 00 whatever address it has stored, so none of the lines
// may carry the 09 of its node. FE is the mask with channel 0 off and the other seven on.
TEST_F(ChannelEnable, InitStateUsesAddress00)
{
    bus.addModule(q("K348"), 9).setInitState(true);
    click(addDeviceNode(q("K348"), 9, false, true));
    const qsizetype from = mark();
    clickWidget(main->CheckAI[0]);
    EXPECT_EQ(linesSince(from), wire({"$006", "$005FE", "$002"}));
}

class LinearMapping : public SettingsFixture
{
protected:
    void open(int range, bool mappingOn)
    {
        sim::Module &module = bus.addModule(q("K325D"), 1);
        // Decides whether the page opens with the mapping on or off, so it must come before the
        // click. The range, in contrast, is picked on the page itself after it is built.
        module.setRead(q("$B"), mappingOn ? q("1") : q("0"));
        click(addDeviceNode(q("K325D"), 1));
        main->CmbRange->setCurrentIndex(range);
    }
    void limits(const char *inLow, const char *inHigh, const char *outLow, const char *outHigh)
    {
        main->TextMLowLimit->setText(q(inLow));
        main->TextMHighLimit->setText(q(inHigh));
        main->TextSLowLimit->setText(q(outLow));
        main->TextSHighLimit->setText(q(outHigh));
    }
    // Presses the update button and returns the lines sent before $01F, the line with which the
    // page starts to be built again. The rebuild is therefore not part of the expected lists.
    QStringList update()
    {
        return handlerLines([this] { main->CmdLinearUpdata->click(); }, q("$01F"));
    }
};

const char *const kMapped = "Configuration is successful !|Configuration is successful|I";
const char *const kInputFailure = "Input Setting failure !|Input Setting failure|C";
const char *const kOutputFailure = "Output Setting failure !|Output Setting failure|C";

// The update runs in three steps: mapping on or off ($01A1 or $01A0), input limits ($016), output
// limits ($017), each followed by $012 when accepted. A limit becomes a seven-character field
// whose decimals depend on the range or the size of the values: -150 goes as -150.00 at +/-500 mV,
// 5 as +05.000 at +/-10 V. Output limits may run downwards, input limits must rise. A limit that
// fails ends the run, but the steps before it have already reached the module.
TEST_F(LinearMapping, UpdateSendsSwitchInputAndOutputLimits)
{
    struct Case
    {
        const char *name;
        int range;
        bool on;
        const char *limits[4]; // input low, high, output low, high
        QStringList sent;
        const char *box;
    } cases[] = {
        {"+/-500 mV",
         3,
         true,
         {"-150", "150", "0", "100"},
         wire({"$01A1", "$012", "$016-150.00+150.00", "$012", "$017+0000.0+0100.0", "$012"}),
         kMapped},
        {"+/-10 V, mapping off, output reversed",
         0,
         false,
         {"5", "10", "100", "0"},
         wire({"$01A0", "$012", "$016+05.000+10.000", "$012", "$017+0100.0+0000.0", "$012"}),
         kMapped},
        {"+/-1 V, small output",
         2,
         false,
         {"-0.75", "1", "-2.5", "10"},
         wire({"$01A0", "$012", "$016-0.7500+1.0000", "$012", "$017-002.50+010.00", "$012"}),
         kMapped},
        {"input limits equal",
         0,
         false,
         {"0", "0", "0", "100"},
         wire({"$01A0", "$012"}),
         "Low limit input value must be lower then high limit input value !|Input Setting "
         "failure|C"},
        // Limits that do not fit their fields are not sent: the step's box.
        {"input above the full scale",
         0,
         false,
         {"-5", "12", "0", "100"},
         wire({"$01A0", "$012"}),
         kInputFailure},
        {"no input range",
         -1,
         false,
         {"-5", "5", "0", "100"},
         wire({"$01A0", "$012"}),
         kInputFailure},
        {"output of six integer digits",
         0,
         false,
         {"-5", "5", "0", "100000"},
         wire({"$01A0", "$012", "$016-05.000+05.000", "$012"}),
         kOutputFailure},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.range, c.on);
        EXPECT_EQ(main->CheckLinearScaling->text(), c.on ? q("Enable") : q("Disable"));
        limits(c.limits[0], c.limits[1], c.limits[2], c.limits[3]);
        // Announced before the update, because the box opens while the handler is still running.
        expectBoxes(1);
        EXPECT_EQ(update(), c.sent);
        EXPECT_THAT(boxes(), ElementsAre(c.box));
        dialogs.clear();
        main->TreeView1->removeNode(node(q("_0001!!01K325D")));
        bus.removeModule(*bus.module(1));
    }
}

// The refused line is the last one sent: no $012 follows it and no later step is tried. A refused
// $01A0 thus keeps both pairs of limits from being sent, and the box names the step that failed.
TEST_F(LinearMapping, FirstRefusedStepEndsTheRunWithItsBox)
{
    struct Case
    {
        const char *refusedLine;
        QStringList sent;
        const char *box;
    } cases[] = {
        {"$01A0", wire({"$01A0"}), "Configuration is invalid !|Configuration is invalid|C"},
        {"$016+05.000+10.000", wire({"$01A0", "$012", "$016+05.000+10.000"}), kInputFailure},
        {"$017+0000.0+0100.0",
         wire({"$01A0", "$012", "$016+05.000+10.000", "$012", "$017+0000.0+0100.0"}),
         kOutputFailure},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusedLine);
        open(0, false);
        limits("5", "10", "0", "100");
        bus.module(1)->setReply(q(c.refusedLine), q("?01"));
        expectBoxes(1);
        EXPECT_EQ(update(), c.sent);
        EXPECT_THAT(boxes(), ElementsAre(c.box));
        dialogs.clear();
        main->TreeView1->removeNode(node(q("_0001!!01K325D")));
        bus.removeModule(*bus.module(1));
    }
}

// The limits are typed as -150 and 100 but read afterwards as -150.00 and +0100.0, the form in
// which they were sent. This shows that the page was filled from the module again and did not just
// keep the typed texts.
TEST_F(LinearMapping, PageShowsTheModulesMappingAfterTheUpdate)
{
    open(3, false);
    main->CheckLinearScaling->setChecked(true);
    EXPECT_EQ(main->CheckLinearScaling->text(), q("Enable"));
    limits("-150", "150", "0", "100");
    expectBoxes(1);
    update();
    EXPECT_TRUE(main->CheckLinearScaling->isChecked());
    EXPECT_EQ(main->TextMLowLimit->text(), q("-150.00"));
    EXPECT_EQ(main->TextSHighLimit->text(), q("+0100.0"));
}

} // namespace
