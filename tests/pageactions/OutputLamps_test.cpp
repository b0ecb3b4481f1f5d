/*
 * Clicks output lamps, an alarm mode box and LED source options of the main window and compares
 * the lines that reach the simulated device, or what the controls show. Tests first add a module
 * or main unit and click its node, so its page is built and read, and then act on that page's
 * controls. Tests that compare lines call mark() after the page is read, which keeps the page's
 * own commands out of the comparison.
 */
#include "PageActionsFixture.h"

#include "tools/led/FormLED.h"
#include "widgets/DIO.h"

#include <QComboBox>
#include <QRadioButton>

namespace {

using ::testing::ElementsAre;

class OutputLamps : public PageActionsFixture
{
};

// A click sends the opposite of what the lamp showed: 01 if it was off, 00 if it was on. A card's
// command numbers both halves with one hexadecimal digit, so high lamp 2 is 8 + 2 = A and the lit
// M573 gives #01S21A00. The K387's low lamps 4 and 7 are relays 0 and 3, hence 10 and 13.
TEST_F(OutputLamps, OneCommandPerLampClick)
{
    struct Case
    {
        const char *model; // a module at 01, or a card in slot 2 of a main unit at 01
        bool upper;
        int lamp;
        bool wasOn;
        const char *reply; // the device's reply ("" its own)
        QStringList sent;
        QStringList boxes;
    } cases[] = {
        {"K372", true, 3, false, "", wire({"#011301"}), {}},
        {"K387", false, 4, false, "", wire({"#011001"}), {}}, // "DO 0" is relay 0
        {"K387", false, 7, false, "=?01", wire({"#011301"}), {}},
        {"M573", true, 2, true, "", wire({"#01S21A00"}), {}},
        {"M573", false, 5, false, "", wire({"#01S21501"}), {}},
        {"M562", true, 0, false, "", wire({"#01S21801"}), {}},
        {"M571", false, 6, false, "=?01", wire({"#01S21601"}), {q("DO is Invalid!|DO invalid|C")}},
        {"M585", false, 7, false, "=?01", wire({"#01S21701"}), {}},
        {"K376", false, 0, false, "", {}, {}},
        {"K378", true, 0, false, "", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.upper ? " high " : " low ") +
                     std::to_string(c.lamp));
        const bool card = c.model[0] == 'M';
        // The two empty names fill slots 0 and 1, which puts the card in slot 2, the slot its key
        // and command use.
        const QString top =
            card ? addMainUnit({q(""), q(""), q(c.model)}, 1) : addModule(q(c.model), 1);
        const QString key = card ? slotKey(top, 2, q(c.model)) : top;
        click(key);
        sim::Module &device = *bus.module(1);
        const QString command = card ? q("#S21") : q("#1");
        // The scripted reply is set for all sixteen channel digits and both states, so it answers
        // whichever output the click picks. mid(1) drops the leading "=" that marks a reply given
        // in full.
        if (*c.reply) {
            for (int ch = 0; ch < 16; ++ch)
                for (const char *dd : {"00", "01"})
                    device.setReply(command + QString::number(ch, 16).toUpper() + q(dd),
                                    q(c.reply).mid(1));
        }
        DIO *lamp = (c.upper ? main->DIOH : main->DIOL)[size_t(c.lamp)];
        // The state is set after the page has been read, since that read could otherwise replace
        // it.
        lamp->setValue(c.wasOn);
        dialogs.clear();
        if (!c.boxes.isEmpty())
            expectBoxes(int(c.boxes.size()));
        const qsizetype from = mark();
        clickWidget(lamp);
        EXPECT_EQ(linesSince(from), c.sent);
        EXPECT_EQ(boxes(), c.boxes);
        // Each case uses address 1 again, so both the node and the device have to go before the
        // next round.
        main->TreeView1->removeNode(node(top));
        bus.removeModule(device);
    }
}

TEST_F(OutputLamps, PollingShowsTheSwitchedOutput)
{
    const QString key = addModule(q("K372"), 1);
    click(key);
    clickWidget(main->DIOH[3]);
    main->DIOH[3]->setValue(false); // as if the user had not seen it
    // The click has switched output 3 on in the module, so the poll has to light the lamp again
    // from the device's state.
    pollShownPage();
    EXPECT_TRUE(main->DIOH[3]->value());
}

TEST_F(OutputLamps, AlarmModeRelabelsTheFirstTwoLamps)
{
    click(addModule(q("K302"), 1));
    struct Case
    {
        const char *mode;
        const char *low;
        const char *high;
    } cases[] = {
        {"MOMENTARY", "Lo - Alarm", "Hi - Alarm"},
        {"Disable", "DO &0 ", "DO &1 "},
        {"LATCH", "Lo - Alarm", "Hi - Alarm"},
    };
    for (const Case &c : cases) {
        main->CmdAlarmsetting->setCurrentText(q(c.mode));
        EXPECT_EQ(main->ADIO[0]->Caption(), q(c.low)) << c.mode;
        EXPECT_EQ(main->ADIO[1]->Caption(), q(c.high)) << c.mode;
        // The lamps can be clicked only while the alarm is disabled; in both alarm modes they
        // merely show its state.
        EXPECT_EQ(main->ADIO[0]->isEnabled(), q(c.mode) == q("Disable")) << c.mode;
    }
    // The read-back selects the module's mode, and the captions follow.
    bus.module(1)->setRead(q("@DI"), q("10000"));
    click(main->PageKey());
    EXPECT_EQ(main->ADIO[0]->Caption(), q("Lo - Alarm"));
}

// Lamp 0 is bit 0 and lamp 1 is bit 1. The clicked lamp counts as toggled and the other as shown:
// with only lamp 1 lit, a click on lamp 0 gives 1 + 2 = 03, and a click on lamp 1 gives 00.
TEST_F(OutputLamps, CounterOutputsGoOutAsOneByte)
{
    click(addModule(q("K394D"), 1));
    struct Case
    {
        bool on0, on1;
        int clicked;
        const char *sent;
    } cases[] = {
        {false, true, 0, "@01DO03"},
        {true, true, 1, "@01DO01"},
        {false, true, 1, "@01DO00"},
        {false, false, 1, "@01DO02"},
    };
    for (const Case &c : cases) {
        // The lamps as the page's loop has read them from the module.
        main->CounterDO[0]->setValue(c.on0);
        main->CounterDO[1]->setValue(c.on1);
        main->pageOutputs.lampsRead = true;
        const qsizetype from = mark();
        clickWidget(main->CounterDO[size_t(c.clicked)]);
        EXPECT_EQ(linesSince(from), wire({c.sent}));
    }
    // Lamps of the alarm's stages send nothing.
    main->CounterDO[0]->setCaption(q("HIGH"));
    const qsizetype from = mark();
    main->CounterDO_Click(0);
    EXPECT_THAT(linesSince(from), ElementsAre());
}

TEST_F(OutputLamps, LedSourceOnCharacterKeyOrMouseRelease)
{
    click(addModule(q("K394D"), 1));
    qsizetype from = mark();
    // Every key that types a character, Enter, Backspace and Escape included; the arrow keys,
    // Tab and Delete type none.
    typeKey(main->OptionLED[0], Qt::Key_Space, q(" "));
    // The keys that send take turns between the two options, so the last digit of each line tells
    // which key press caused it.
    typeKey(main->OptionLED[0], Qt::Key_Down);
    typeKey(main->OptionLED[1], Qt::Key_Up);
    typeKey(main->OptionLED[1], Qt::Key_Return, q("\r"));
    typeKey(main->OptionLED[0], Qt::Key_Backspace, q("\b"));
    typeKey(main->OptionLED[1], Qt::Key_Escape, q("\x1b"));
    typeKey(main->OptionLED[0], Qt::Key_A, q("a"));
    typeKey(main->OptionLED[0], Qt::Key_Left);
    typeKey(main->OptionLED[0], Qt::Key_Tab, q("\t"));
    typeKey(main->OptionLED[0], Qt::Key_Delete, q("\x7f"));
    EXPECT_EQ(linesSince(from), wire({"$0180", "$0181", "$0180", "$0181", "$0180"}));

    // The external input opens the LED window once its source is sent; the window, on
    // opening, selects that source once more itself.
    from = mark();
    // The script runs while the window is open, inside the release() below, so the lines must
    // already be out by then. It reads the mark by reference, which therefore has to be taken
    // first.
    dialogs.answerModal([&](QDialog &window) {
        EXPECT_EQ(window.objectName(), q("FormLED"));
        EXPECT_EQ(linesSince(from), wire({"$0182", "$0182"}));
    });
    release(main->OptionLED[2]);
    EXPECT_TRUE(dialogs.scriptUsedUp());
    EXPECT_EQ(bus.module(1)->readData(q("$8")), q("2"));
}

} // namespace
