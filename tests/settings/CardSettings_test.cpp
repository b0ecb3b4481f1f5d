// The settings of a backplane card's slot and channel pages: the slot update, the channel's
// enable bit, alarms and counter settings, the clear buttons, and the output card's Send
// button, each against the simulated main unit, with the page read back afterwards.

#include "SettingsFixture.h"

#include "pages/PageControls.h"

#include <QRegularExpression>

namespace {

using ::testing::ElementsAre;

const char *const kSuccess = "Configuration is successful !|Configuration is successful|I";
const char *const kInvalid = "Configuration is invalid !|Configuration is invalid|C";
const char *const kComplete = "Alarm setting is complete !|Alarm setting is complete !|I";

// Drives the card pages through a fixed order of steps: put a main unit on the bus, click its tree
// node so that the page is built, change controls, announce the expected boxes, then press a
// button and compare the logged command lines. Replies scripted before the node is clicked shape
// the page itself; replies scripted after it reach only the button's own exchanges and the rebuild
// that follows.
class CardSettings : public SettingsFixture
{
protected:
    // A main unit at 01 with `card` in `slot`, and the key of the slot page or, for a channel
    // from 0 on, of that channel's page.
    QString cardPage(const char *card, int slot = 0, int channel = -1)
    {
        // The list ends at the wanted slot and the slots before it stay empty: slot 2 with an M503
        // gives two empty strings and then M503.
        QStringList cards(slot + 1, QString());
        cards[slot] = q(card);
        const QString key = slotKey(addMainUnit(cards, 1), slot, q(card));
        return channel < 0 ? key : addChannel(key, channel);
    }
    // Looks the module up by address at each call, so it needs a unit at 01 on the bus: call
    // cardPage first, and keep no reference past removeModule.
    sim::Module &unit() { return *bus.module(1); }

    // Script replies of the main unit (see PagesFixture::scriptReplies).
    void reply(const Replies &replies) { scriptReplies(unit(), replies, q("01")); }

    // Clicks the button and returns the lines its handler sends. rebuildStart is the first read of
    // the page's rebuild after an update; the expected lists end before it, so the rebuild's own
    // reads do not have to be listed.
    QStringList run(QPushButton *button, const QString &rebuildStart)
    {
        return handlerLines([button] { button->click(); }, rebuildStart);
    }
};

// ---- The slot update -------------------------------------------------------------------------

TEST_F(CardSettings, SlotUpdateWritesTheCardsRangeAndFormatAndReadsItBack)
{
    struct Case
    {
        const char *name;
        const char *card;
        int slot;
        // -1 selects the slot page, 0 or more the page of that channel.
        int channel;
        Replies replies; // before the page is built
        std::function<void(FormMain &)> choose;
        QStringList sent;
        const char *box;
        // Checks on the rebuilt page; may be empty, and is tested for that before the call.
        std::function<void(FormMain &)> after;
    } cases[] = {
        {"M503 Pt 0 to 100, ohms, 60 ms",
         "M503",
         2,
         -1,
         {},
         [](FormMain &m) {
             // Slot 2 goes into the command as S2, followed by A, the code of the chosen range
             // (25) and a byte made of the other two choices (83). The codes belong to the chosen
             // entries and are not their row numbers: row 5 is sent as 25.
             m.CmbSRange->setCurrentIndex(5);
             m.CmbSFormat->setCurrentIndex(1);
             m.CmbSTimeSlewRate->setCurrentIndex(1);
         },
         wire({"$01S2A2583", "$012"}),
         kSuccess,
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSRange->currentText(), q("Pt.00391 0 to 100'C"));
             EXPECT_EQ(m.CmbSFormat->currentText(), q("Ohms"));
             EXPECT_EQ(m.CmbSTimeSlewRate->currentIndex(), 1);
         }},
        // The slot page of the high-speed card sets its format only and keeps the integration
        // time that the card reported.
        {"M536H slot, two's complement, card at 50 ms",
         "M536H",
         0,
         -1,
         {},
         [](FormMain &m) { m.CmbSFormat->setCurrentIndex(1); },
         wire({"$01S0AFF02", "$012"}),
         kSuccess,
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSFormat->currentText(), q("two's complement"));
         }},
        {"M536H slot, card at 60 ms",
         "M536H",
         0,
         -1,
         {{"$S0B", "0480"}},
         [](FormMain &m) { m.CmbSFormat->setCurrentIndex(1); },
         wire({"$01S0AFF82", "$012"}),
         kSuccess,
         [](FormMain &m) {
             // The card reported 80 in the second byte of 0480, and the update sends 82 where the
             // card at 50 ms got 02. Dropping that bit would switch the card's integration time
             // whenever only the format is changed.
             EXPECT_EQ(m.CmbSTimeSlewRate->currentIndex(), 1);
         }},
        {"M536H channel 3, 4 to 20 mA",
         "M536H",
         0,
         3,
         {},
         [](FormMain &m) { m.CmbSRange->setCurrentIndex(10); },
         wire({"$01S0C3A0AFF", "$012"}),
         kSuccess,
         {}},
        {"M547 channel 1, 4 to 20 mA, slew 3",
         "M547",
         0,
         1,
         {},
         [](FormMain &m) {
             // A channel's command names the channel after the slot, S0C1, and changes that
             // channel alone. Range row 1 is sent as 31 and slew row 3 as 0C.
             m.CmbSRange->setCurrentIndex(1);
             m.CmbSTimeSlewRate->setCurrentIndex(3);
         },
         wire({"$01S0C1A310C", "$012"}),
         kSuccess,
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSRange->currentText(), q("4 to 20 mA"));
             EXPECT_EQ(m.CmbSTimeSlewRate->currentIndex(), 3);
         }},
        {"M592 frequency, hexadecimal",
         "M592",
         0,
         -1,
         {},
         [](FormMain &m) {
             m.CmbSRange->setCurrentIndex(2);
             m.CmbSFormat->setCurrentIndex(1);
             // With no slew entry selected this card is still configured, since its command is
             // complete without one. The M503 further down needs the integration time, and there
             // the same -1 stops the update.
             m.CmbSTimeSlewRate->setCurrentIndex(-1);
         },
         wire({"$01S0A0202", "$012"}),
         kSuccess,
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSRange->currentText(), q("Frequency"));
             EXPECT_EQ(m.CmbSFormat->currentText(), q("Hex"));
         }},
        {"refused by the card: the page shows the card's settings",
         "M541",
         0,
         -1,
         {{"$S0A0300", "=?AA"}},
         [](FormMain &m) { m.CmbSRange->setCurrentIndex(3); },
         wire({"$01S0A0300"}),
         kInvalid,
         [](FormMain &m) {
             // The rejected row 3 must not stay on screen: the rebuild replaces it with the range
             // the card still has. No $012 follows either, as that read comes only after an
             // accepted write.
             EXPECT_EQ(m.CmbSRange->currentText(), q("T/C Type J 0~760'C"));
         }},
        // A configuration that would be malformed is not sent.
        {"no range selected",
         "M541",
         0,
         -1,
         {},
         [](FormMain &m) { m.CmbSRange->setCurrentIndex(-1); },
         {},
         kInvalid,
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSRange->currentText(), q("T/C Type J 0~760'C"));
         }},
        {"no integration time selected",
         "M503",
         0,
         -1,
         {},
         [](FormMain &m) { m.CmbSTimeSlewRate->setCurrentIndex(-1); },
         {},
         kInvalid,
         {}},
        {"M536H slot whose configuration read failed",
         "M536H",
         0,
         -1,
         {{"$S0B", "=?AA"}},
         [](FormMain &m) { m.CmbSFormat->setCurrentIndex(1); },
         {},
         kInvalid,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new main unit, so nothing that an earlier case wrote to a card can
        // reach the next one.
        const QString key = cardPage(c.card, c.slot, c.channel);
        // Has to stand between cardPage, which creates the unit to be scripted, and the click,
        // which reads the configuration. The M536H cases depend on it: their scripted $S0B reply
        // is what the page knows of the integration time.
        reply(c.replies);
        click(key);
        c.choose(*main);
        // Announced ahead of the click, because the box comes up inside the button's handler.
        expectBoxes(1);
        EXPECT_EQ(run(main->CmdSUpdate, QStringLiteral("$01S%1B").arg(c.slot)), c.sent);
        EXPECT_THAT(boxes(), ElementsAre(c.box));
        // The rebuild has to end on the same page, not on the main unit or another slot.
        EXPECT_EQ(main->PageKey(), key);
        if (c.after)
            c.after(*main);
        dialogs.clear();
        // Takes away the unit's tree node and then the unit itself, so that the next case can use
        // address 01 again. The first five characters of the page's key, with the rest filled in,
        // form the key of the main unit's node.
        main->TreeView1->removeNode(node(key.left(5) + q("!!01M500")));
        bus.removeModule(unit());
    }
}

TEST_F(CardSettings, SlotUpdateOfAnUnknownCardSendsNothing)
{
    const QString unitKey = addMainUnit({q("M541")}, 1);
    // The simulated slot holds an M541, but the tree names the card M599, a model for which the
    // page knows no configuration. The node is therefore added by hand under the unit. The update
    // must stop before the first command and show the same box as an incomplete selection.
    const QString key = slotKey(unitKey, 0, q("M599"));
    addNode(unitKey, key, q("(S0) M599"));
    click(key);
    expectBoxes(1);
    EXPECT_EQ(run(main->CmdSUpdate, q("$01S0B")), QStringList());
    EXPECT_THAT(boxes(), ElementsAre(kInvalid));
}

TEST_F(CardSettings, SlotUpdateOfAMainUnitInItsInitStateGoesTo00WithoutChecksum)
{
    sim::Module &device = bus.addMainUnit(5, {q("36")});
    // The unit is set to address 05 but in this state answers at 00, so the expected lines start
    // with $00, the read after the write is $002 instead of $052, and the rebuild is recognised by
    // $00S0B.
    device.setInitState(true);
    const QString unitKey = addDeviceNode(q("M500"), 5, false, true);
    const QString key = slotKey(unitKey, 0, q("M536"));
    addNode(unitKey, key, q("(S0) M536"));
    click(key);
    main->CmbSRange->setCurrentIndex(1);
    expectBoxes(1);
    EXPECT_EQ(run(main->CmdSUpdate, q("$00S0B")), wire({"$00S0A0900", "$002"}));
    EXPECT_THAT(boxes(), ElementsAre(kSuccess));
}

// ---- The channel update ----------------------------------------------------------------------

TEST_F(CardSettings, CounterChannelUpdateSendsItsRowsInOrder)
{
    click(cardPage("M592", 0, 0));
    // The filter, initial value and start/stop rows are sent only while this frame is shown, so a
    // hidden frame ends the test here instead of failing later on a confusing list.
    ASSERT_FALSE(main->FrameCount->isHidden());
    // Row 1 gives just the enable command AHEE here. On the M541 page row 1 sends a mode command,
    // AHM, before it.
    main->HAlarmType->setCurrentIndex(1); // Latch
    main->HAlarmLimit->setText(q("1500"));
    main->LAlarmType->setCurrentIndex(0); // Disable
    // An empty limit counts as zero on the counter page and is sent as ten zeros. The M541 page
    // withholds an empty limit and shows an error box instead.
    main->LAlarmLimit->setText(QString());
    main->CheckDOMapH->setChecked(false);
    main->CheckDOMapL->setChecked(false);
    // The scale goes out padded with zeros in a command that names the slot but no channel.
    main->TextFilterScale->setText(q("8"));
    main->TextCInitial->setText(q("0"));
    // The option's index becomes the last digit of the start/stop command: option 0 on channel 0
    // gives C050.
    main->OptionC[0]->setChecked(true);
    expectBoxes(1);
    // The rows go out as high alarm, low alarm, filter scale, initial value, start/stop, and each
    // accepted one is followed by $012. Unlike the M541 page, this one sends no read or write of
    // the enable mask.
    EXPECT_EQ(run(main->CmdChAlarmUpdate, q("$01S0B")),
              wire({"$01S0C0AHEE", "$012", "$01S0C0AHU0000001500", "$012", "$01S0C0AHCS*C*", "$012",
                    "$01S0C0ALED", "$012", "$01S0C0ALU0000000000", "$012", "$01S0C0ALCS*C*", "$012",
                    "$01S0000008", "$012", "@01S0C0P0000000000", "$012", "$01S0C050", "$012"}));
    EXPECT_THAT(boxes(), ElementsAre(kComplete));
    EXPECT_EQ(main->HAlarmType->currentIndex(), 1);
    // Compared as a number, so zeros in front of the value read back make no difference.
    EXPECT_EQ(main->HAlarmLimit->text().toULongLong(), 1500u);
}

// The enable bits of all channels share one mask, so the update reads it with $01S06, changes the
// bit of its own channel and writes the result with $01S05. Mask 00 with channel 0 enabled becomes
// 01, and mask FF with channel 3 disabled becomes F7; the other channels' bits must survive.
TEST_F(CardSettings, ChannelUpdateSetsTheChannelsEnableBitAndTheAlarms)
{
    struct Case
    {
        const char *name;
        int channel;
        Replies replies;
        std::function<void(FormMain &)> choose;
        QStringList sent;
        QStringList boxes;
    } cases[] = {
        {"channel 0 enabled on mask 00, alarms as read",
         0,
         {{"$S06", "00"}},
         [](FormMain &m) { m.CheckChEnable->setChecked(true); },
         wire({"$01S06", "$01S0501", "$012", "$01S0C0AHED", "$012", "$01S0C0AHU+100.00", "$012",
               "$01S0C0AHCS*C*", "$012", "$01S0C0ALED", "$012", "$01S0C0ALU-100.00", "$012",
               "$01S0C0ALCS*C*", "$012"}),
         {q(kComplete)}},
        {"channel 3 disabled on mask FF; momentary and latching alarms with outputs",
         3,
         {},
         [](FormMain &m) {
             m.CheckChEnable->setChecked(false);
             // Row 1 is momentary and row 2 latching: the mode goes first, as M or L, and then EE
             // enables the alarm. Row 0 sends ED alone.
             m.HAlarmType->setCurrentIndex(1);
             // The limit is sent as typed, without padding to the card's own form.
             m.HAlarmLimit->setText(q("-12.5"));
             m.CheckDOMapH->setChecked(true);
             m.HAlarmOutSlot->setText(q("3"));
             // The output channel is sent as one hexadecimal digit, so 12 in slot 3 becomes S3CC.
             m.HAlarmOutChannel->setText(q("12"));
             m.LAlarmType->setCurrentIndex(2);
             m.LAlarmLimit->setText(q("-20"));
             m.CheckDOMapL->setChecked(true);
             // An empty slot box is sent as a star and the channel beside it is kept, giving S*C5.
             // With the mapping unchecked both places are stars.
             m.LAlarmOutSlot->setText(QString());
             m.LAlarmOutChannel->setText(q("5"));
         },
         wire({"$01S06", "$01S05F7", "$012", "$01S0C3AHM", "$012", "$01S0C3AHEE", "$012",
               "$01S0C3AHU-12.5", "$012", "$01S0C3AHCS3CC", "$012", "$01S0C3ALL", "$012",
               "$01S0C3ALEE", "$012", "$01S0C3ALU-20", "$012", "$01S0C3ALCS*C5", "$012"}),
         {q(kComplete)}},
        // A row that the card refuses, or whose limit is no complete number, shows its box;
        // the rows after it are still sent.
        {"high limit refused by the card",
         0,
         {{"$S0C0AHU+100.00", "=?AA"}},
         [](FormMain &) {},
         wire({"$01S06", "$01S05FF", "$012", "$01S0C0AHED", "$012", "$01S0C0AHU+100.00",
               "$01S0C0AHCS*C*", "$012", "$01S0C0ALED", "$012", "$01S0C0ALU-100.00", "$012",
               "$01S0C0ALCS*C*", "$012"}),
         {q("Alarm Limit setting error !|High Alarm state setting error|C"), q(kComplete)}},
        {"high limit not a number, low limit empty",
         0,
         {},
         [](FormMain &m) {
             // Made only of characters that occur in numbers, yet not a number as a whole, so the
             // check has to look at the complete text.
             m.HAlarmLimit->setText(q("1-2.3"));
             m.LAlarmLimit->setText(QString());
         },
         wire({"$01S06", "$01S05FF", "$012", "$01S0C0AHED", "$012", "$01S0C0AHCS*C*", "$012",
               "$01S0C0ALED", "$012", "$01S0C0ALCS*C*", "$012"}),
         {q("Alarm Limit setting error !|High Alarm state setting error|C"),
          q("Alarm Limit setting error !|Low Alarm state setting error|C"), q(kComplete)}},
        {"no high alarm type selected: neither its mode nor its enable",
         0,
         {},
         [](FormMain &m) { m.HAlarmType->setCurrentIndex(-1); },
         wire({"$01S06", "$01S05FF", "$012", "$01S0C0AHU+100.00", "$012", "$01S0C0AHCS*C*", "$012",
               "$01S0C0ALED", "$012", "$01S0C0ALU-100.00", "$012", "$01S0C0ALCS*C*", "$012"}),
         {q("Alarm state setting error !|High Alarm state setting error|C"),
          q("Enable/Disable Alarm setting error !|High Alarm state setting error|C"),
          q(kComplete)}},
        // Without the card's mask nothing is written: the page is read back.
        {"mask read refused",
         0,
         {{"$S06", "=?AA"}},
         [](FormMain &) {},
         wire({"$01S06"}),
         {q("Channel Enable/Disable setting error !|Channel state setting error|C")}},
        {"mask reply not two hexadecimal digits",
         0,
         {{"$S06", "G1"}},
         [](FormMain &) {},
         wire({"$01S06"}),
         {q("Channel Enable/Disable setting error !|Channel state setting error|C")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = cardPage("M541", 0, c.channel);
        click(key);
        // Scripted only after the page is built, so the page holds the card's real alarm values
        // and the script meets the update's own exchanges. A refused mask, for example, fails in
        // the update and not in the page's first read.
        reply(c.replies);
        c.choose(*main);
        expectBoxes(int(c.boxes.size()));
        EXPECT_EQ(run(main->CmdChAlarmUpdate, q("$01S0B")), c.sent);
        EXPECT_EQ(boxes(), c.boxes);
        // The pointer has to be back to normal in the cases that stop early too, such as a refused
        // mask read.
        EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);
        dialogs.clear();
        main->TreeView1->removeNode(node(key.left(5) + q("!!01M500")));
        bus.removeModule(unit());
    }
}

// A click on another channel while the card is waited for: every row is still the clicked
// channel's own, with the values its page held at the click.
TEST_F(CardSettings, ClickDuringTheWaitChangesNothingTheChannelUpdateSends)
{
    const QString key = cardPage("M541", 0, 0);
    // Replacing the character at index 6 turns the channel's key back into its slot's key, which
    // is what addChannel takes to add the second channel.
    const QString other = addChannel(key.left(6) + u'!' + key.mid(7), 1);
    click(key);
    main->HAlarmLimit->setText(q("+55.00"));
    // Leaving $012 unanswered makes the update wait after its first write, and that wait is where
    // the click on the other channel comes in.
    unit().setSilent(q("$012"));
    // Runs once, when $012 is in the log and transing is off. Clearing the replies afterwards lets
    // the remaining $012 reads be answered.
    onceWhen([&] { return !main->transing && bus.log().contains(q("$012")); },
             [&] {
                 click(other);
                 unit().clearReplies();
             });
    expectBoxes(1);
    const qsizetype from = mark();
    main->CmdChAlarmUpdate->click();
    // Without this the test could pass although the other channel was never clicked.
    EXPECT_TRUE(onceRan());
    // Keeps the mask write and the alarm rows and drops the $012 reads. The channel is left open
    // in the pattern, so a row sent to channel 1 by mistake would be kept as well and fail the
    // comparison.
    const QStringList writes =
        linesSince(from).filter(QRegularExpression(q("^\\$01S0(5..|C.A[HL].+)$")));
    EXPECT_EQ(writes, wire({"$01S05FF", "$01S0C0AHED", "$01S0C0AHU+55.00", "$01S0C0AHCS*C*",
                            "$01S0C0ALED", "$01S0C0ALU-100.00", "$01S0C0ALCS*C*"}));
    EXPECT_EQ(main->PageKey(), key) << "the click waits until the Update is over";
    // The held-back click is delivered only here, once the handler has returned.
    QCoreApplication::processEvents();
    EXPECT_EQ(main->PageKey(), other);
}

TEST_F(CardSettings, ChannelUpdateShowsTheCardsNewStateAfterwards)
{
    click(cardPage("M541", 0, 2));
    main->CheckChEnable->setChecked(false);
    main->HAlarmType->setCurrentIndex(2);
    main->HAlarmLimit->setText(q("+250.00"));
    main->CheckDOMapH->setChecked(true);
    main->HAlarmOutSlot->setText(q("4"));
    main->HAlarmOutChannel->setText(q("10"));
    expectBoxes(1);
    main->CmdChAlarmUpdate->click();
    // Asks the simulated card directly, so the write is proved apart from what the page shows: FF
    // without the bit of channel 2 is FB.
    EXPECT_EQ(unit().readData(q("$S06")), q("FB"));
    EXPECT_EQ(main->CheckChEnable->checkState(), Qt::Unchecked);
    EXPECT_EQ(main->CheckChEnable->text(), q("&Channel Disable"));
    EXPECT_EQ(main->HAlarmType->currentIndex(), 2);
    EXPECT_EQ(main->HAlarmLimit->text(), q("+250.00"));
    EXPECT_TRUE(main->CheckDOMapH->isChecked());
    EXPECT_EQ(main->HAlarmOutSlot->text(), q("4"));
    // The channel travels as a hexadecimal digit but must appear in decimal again.
    EXPECT_EQ(main->HAlarmOutChannel->text(), q("10"));
}

TEST_F(CardSettings, CounterRowsFollowTheCounterFrame)
{
    // In the frequency range the page shows no counter frame, and no counter row is sent.
    const QString key = cardPage("M592", 0, 1);
    // Must come before the click, since the range the card reports decides whether the page shows
    // the counter frame.
    reply({{"$S0B", "0200"}});
    click(key);
    ASSERT_TRUE(main->FrameCount->isHidden());
    expectBoxes(1);
    const QStringList sent = run(main->CmdChAlarmUpdate, q("$01S0B"));
    // An empty list would pass the loop below without checking a line.
    EXPECT_FALSE(sent.isEmpty());
    for (const QString &line : sent)
        EXPECT_TRUE(line.startsWith(q("$01S0C1A")) || line == q("$012")) << line.toStdString();

    // A scale wider than its field and an initial value beyond the counter are withheld; the
    // start/stop row is still sent.
    reply({{"$S0B", "0000"}});
    click(key);
    ASSERT_FALSE(main->FrameCount->isHidden());
    // Six digits are one too many for the scale, and 4294967296 is one above the largest 32-bit
    // value, 4294967295.
    main->TextFilterScale->setText(q("123456"));
    main->TextCInitial->setText(q("4294967296"));
    main->OptionC[1]->setChecked(true);
    // Drops the completion box of the first update, so the three boxes compared below are the
    // second update's: two errors and the completion.
    dialogs.clear();
    expectBoxes(3);
    const QStringList counter = run(main->CmdChAlarmUpdate, q("$01S0B"));
    EXPECT_EQ(counter.mid(counter.size() - 2), wire({"$01S0C151", "$012"}));
    EXPECT_THAT(boxes(), ElementsAre("Digital filter Scale setting error !|Digital filter Scale "
                                     "setting error|C",
                                     "Initial Counter Value setting error !|Initial Counter Value "
                                     "setting error|C",
                                     kComplete));
}

TEST_F(CardSettings, ClearButtonsSendOneCommandEachAndShowNothing)
{
    click(cardPage("M592", 0, 2));
    // One button is refused and another gets a bare reply; neither may raise a box or keep the
    // later buttons from sending.
    reply({{"$S0C2CL", "=?AA"}, {"$S0C26", "="}});
    const qsizetype from = mark();
    for (QPushButton *clear : main->CmdClearChLatch)
        clear->click();
    EXPECT_EQ(linesSince(from), wire({"$01S0C2CH", "$01S0C2CL", "$01S0C26"}));
    EXPECT_THAT(boxes(), ElementsAre());
}

// ---- The output card's Send button -----------------------------------------------------------

TEST_F(CardSettings, SendWritesEachMarkedOutputInItsOwnCommand)
{
    // The arrays are indexed by output channel. An output is sent only if it is marked and its
    // text is a usable number, and a mark that survives means the value still waits to be sent.
    struct Case
    {
        const char *name;
        std::array<const char *, 4> text;
        std::array<bool, 4> marked;
        QStringList sent;
        std::array<bool, 4> markedAfter;
    } cases[] = {
        {"channel 1 at 12.5, channel 2 marked but empty",
         {"", "12.5", "", ""},
         {false, true, true, false},
         wire({"#01S3C112.500"}),
         {false, false, true, false}},
        {"channels 0 and 3, in that order",
         {".5", "", "", "12.345"},
         {true, false, false, true},
         wire({"#01S3C000.500", "#01S3C312.340"}),
         {false, false, false, false}},
        {"nothing marked", {"5", "6", "7", "8"}, {false, false, false, false}, {}, {}},
        {"no value of the output's form: kept",
         {"-", "abc", ".", "4"},
         {true, true, true, true},
         wire({"#01S3C304.000"}),
         {true, true, true, false}},
    };
    // One page serves all the cases, as each of them sets all four texts and marks anew. Values go
    // out with two digits before the point and three after it, so .5 becomes 00.500; 12.345 goes
    // out as 12.340.
    const QString key = cardPage("M547", 3);
    click(key);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t j = 0; j < 4; ++j) {
            main->TextCH[j]->setText(q(c.text[j]));
            // The mark is the tag of the text box. It is set by hand here because the text is put
            // in without typing.
            setControlTag(main->TextCH[j], c.marked[j] ? q("Changed") : QString());
        }
        const qsizetype from = mark();
        main->CmdSlotSendAO->click();
        EXPECT_EQ(linesSince(from), c.sent);
        for (size_t j = 0; j < 4; ++j)
            EXPECT_EQ(!controlTag(main->TextCH[j]).isEmpty(), c.markedAfter[j]) << j;
    }
    // Channel 3 holds the value of the last case, so this line depends on the order of the table.
    EXPECT_EQ(unit().readData(q("$S3C36")), q("04.000"));
    EXPECT_THAT(boxes(), ElementsAre());
}

// A box's mark goes only with a value the card took, and only when nothing was typed into the
// box since its text was taken for the command: a key typed while the command is on its way
// (window messages run in the exchange's wait), a refused value and values that a port fault
// left unsent stay marked for the next Send. Enter pressed while the window is busy sends its
// box once the window is free.
TEST_F(CardSettings, SendClearsAMarkOnlyWithAValueTheCardTook)
{
    // The boxes hold 1 and 3, the numbers of their own channels.
    const QStringList both = wire({"#01S3C101.000", "#01S3C303.000"});
    struct Case
    {
        const char *name;
        std::function<void()> press; // Send, or what makes the window send
        QStringList sent;
        std::array<bool, 4> markedAfter;
        // A second Send shows what the marks really do: it sends exactly the boxes that are still
        // marked.
        QStringList next; // what the next Send sends
    } cases[] = {
        {"a key typed into box 1 while its value goes out",
         [this] {
             // The key arrives after the text 1 was taken for the command and before its reply.
             // The box then reads 12, so the card has 01.000 while the mark stays, and the next
             // Send brings 12.000.
             onceWhen([this] { return main->transing && bus.log().endsWith(q("#01S3C101.000")); },
                      [this] { typeKey(main->TextCH[1], Qt::Key_2, q("2")); });
             main->CmdSlotSendAO->click();
             EXPECT_TRUE(onceRan());
         },
         both,
         {false, true, false, false},
         wire({"#01S3C112.000"})},
        {"the port failing at box 1's value",
         [this] {
             // The fault at box 1 ends the Send, so box 3 keeps its mark although its value was
             // never tried. The port is restored before the press ends, which lets the next Send
             // deliver both.
             lines.unplug(1);
             dialogs.answerMsgBox();
             main->CmdSlotSendAO->click();
             lines.unplug(1, false);
         },
         {},
         {false, true, false, true},
         both},
        {"Enter in box 1 while an exchange of the window waits",
         [this] {
             onceWhen([this] { return main->transing; },
                      [this] { typeKey(main->TextCH[1], Qt::Key_Return, q("\r")); });
             exchange(q("$012"));
             EXPECT_TRUE(onceRan());
             // The postponed Send runs from the event loop. Box 3 is sent last, so its cleared
             // mark shows that the Send is through; the limit of 50 passes keeps a failure from
             // looping forever.
             for (int pass = 0; pass < 50 && !controlTag(main->TextCH[3]).isEmpty(); ++pass)
                 QApplication::processEvents();
         },
         // That exchange may have changed the outputs' ranges: the Send reads them again.
         wire({"$012", "$01S3C0B", "$01S3C1B", "$01S3C2B", "$01S3C3B"}) + both,
         {false, false, false, false},
         {}},
        {"box 1's value refused",
         [this] {
             // The refusal concerns box 1 alone: box 3 is still sent and loses its mark.
             reply({{"#S3C101.000", "=?01"}});
             main->CmdSlotSendAO->click();
         },
         both,
         {false, true, false, false},
         wire({"#01S3C101.000"})},
    };
    const QString key = cardPage("M547", 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the page again for each case, so the outputs' types are known before the press
        // and are not read as part of it.
        click(key);
        for (size_t j : {1, 3}) {
            main->TextCH[j]->setText(QString::number(j));
            setControlTag(main->TextCH[j], q("Changed"));
        }
        qsizetype from = mark();
        c.press();
        EXPECT_EQ(linesSince(from), c.sent);
        for (size_t j = 0; j < 4; ++j)
            EXPECT_EQ(!controlTag(main->TextCH[j]).isEmpty(), c.markedAfter[j]) << j;
        from = mark();
        main->CmdSlotSendAO->click();
        EXPECT_EQ(linesSince(from), c.next);
        dialogs.clear();
    }
}

TEST_F(CardSettings, SendKeepsTheMarkOfAnOutputWhoseTypeIsUnknown)
{
    const QString key = cardPage("M547", 3);
    // Scripted before the page is built, so the type of channel 1 is missing from the start: its
    // unit label has an empty tag, while channel 2's carries 00.
    reply({{"$S3C1B", "=?AA"}});
    click(key);
    EXPECT_EQ(controlTag(main->LabCHunit[1]), QString());
    EXPECT_EQ(controlTag(main->LabCHunit[2]), q("00"));
    for (size_t j : {1, 2}) {
        main->TextCH[j]->setText(q("7"));
        setControlTag(main->TextCH[j], q("Changed"));
    }
    // The read left unanswered is no read: the Send reads the types again, and sends the value
    // of the channel whose type it has.
    const qsizetype from = mark();
    main->CmdSlotSendAO->click();
    // All four types are read again, not just the missing one. Channel 1 is refused once more, so
    // its 7 is held back and its mark stays, and that does not stop channel 2, whose 7 goes out as
    // 07.000.
    EXPECT_EQ(linesSince(from),
              wire({"$01S3C0B", "$01S3C1B", "$01S3C2B", "$01S3C3B", "#01S3C207.000"}));
    EXPECT_EQ(controlTag(main->TextCH[1]), q("Changed"));
    EXPECT_EQ(main->AOtype, q("00"));
}

} // namespace
