// Presses on the main window's pages that come while the window is busy: each is held with what
// it acts on and every value it sends, as the page stood when it was made, and a read-back or a
// page built again by an action carried out before it leaves what the user typed since that
// action's press.

#include "PageActionsFixture.h"
#include "simulator/engine/Fault.h"
#include "support/WindowSystemInput.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>

namespace {

class HeldPagePresses : public PageActionsFixture
{
protected:
    // Runs `during` in the wait of an exchange (as the user's input comes while the window
    // talks): its presses are held, and carried out in order once the exchange is over. Gives
    // the lines sent from the exchange on.
    QStringList pressDuringAnExchange(const std::function<void()> &during, int boxes)
    {
        dialogs.clear();
        expectBoxes(boxes);
        onceWhen([this] { return main->transing; }, during);
        const qsizetype from = mark();
        exchange(q("$012"));
        EXPECT_TRUE(onceRan());
        for (int i = 0; i < 50 && (main->pressesHeld() || main->actionsBusy()); ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(main->actionsBusy());
        return linesSince(from);
    }

    // The output page of a K361, its output type and slider range set as the page set-up
    // leaves them for 0 to 20 mA.
    void showOutputPage(int address)
    {
        click(addModule(q("K361"), address));
        main->AOtype = q("00");
        main->Slider1->setRange(0, 4000);
        main->Slider1->setValue(1000); // 5 mA
    }
};

// Each row: a press made during an exchange, behind a held choice or Update that changes the
// page before the press is carried out, with values typed before the press and changed again
// after it. The press sends what the page showed at its press (never the module's values that
// the earlier action read back, nor what was typed after it), and the control changed last
// shows the user's last change when everything is over.
TEST_F(HeldPagePresses, APressActsOnThePageAsItWasPressed)
{
    struct Row
    {
        const char *name;
        std::function<void()> open;             // builds the page
        std::function<void(FormMain &)> during; // in the exchange's wait
        int boxes;
        QStringList wanted;   // sent by the held presses
        QStringList unwanted; // what a press acting on the page as it stands later would send
        std::function<QString(FormMain &)> shown; // the control the user changed last
        const char *shownAfter;
    } rows[] = {
        {"counter START in Counter 0's frame, behind the choice of Counter 1",
         [this] {
             sim::Module &m = bus.addModule(q("K394"), 0x21);
             m.setRead(q("$50"), q("0"));
             m.setRead(q("$51"), q("0"));
             click(addDeviceNode(q("K394"), 0x21));
             main->CmdCounterSet[0]->click();
         },
         [](FormMain &m) {
             m.CmdCounterSet[1]->click();
             m.OptionCch0S[1]->click();
         },
         0, wire({"$21501"}), wire({"$21511"}), [](FormMain &m) { return m.FrameFC->title(); },
         "Counter 1"},
        {"counter Update in Counter 0's frame, behind the choice of Counter 1",
         [this] {
             sim::Module &m = bus.addModule(q("K394"), 0x22);
             m.setRead(q("$31"), q("0000000A"));
             click(addDeviceNode(q("K394"), 0x22));
             main->CmdCounterSet[0]->click();
         },
         [](FormMain &m) {
             m.CmdCounterSet[1]->click();
             m.TextCMax->setText(q("100"));
             m.ComCUpdata->click();
         },
         1, wire({"$223000000064"}), wire({"$22310000000A"}),
         // The frame shows counter 1 as the module holds it: what was typed went with counter 0.
         [](FormMain &m) { return m.TextCMax->text(); }, "10"},
        {"counter Update, its frame's maximum typed again after it",
         [this] {
             click(addModule(q("K394"), 0x23));
             main->CmdCounterSet[0]->click();
         },
         [](FormMain &m) {
             m.TextCMax->setText(q("100"));
             m.ComCUpdata->click();
             m.TextCMax->setText(q("200"));
         },
         1, wire({"$233000000064"}), wire({"$2330000000C8"}),
         [](FormMain &m) { return m.TextCMax->text(); }, "200"},
        {"filter Update behind an input type's choice",
         [this] { click(addModule(q("K394"), 0x24)); },
         [](FormMain &m) {
             m.OptionFSel[m.OptionFSel[0]->isChecked() ? 1 : 0]->click();
             m.TextHW->setText(q("123"));
             m.ComFUpdata->click();
             m.TextHW->setText(q("456"));
         },
         1, wire({"$240H00123"}), wire({"$240H00010", "$240H00456"}),
         [](FormMain &m) { return m.TextHW->text(); }, "456"},
        {"output Enter behind a step", [this] { showOutputPage(0x25); },
         [](FormMain &m) {
             m.Comchang[3]->click(); // +20 positions: 5.1 mA
             m.TextAnalogOut->setText(q("12.5"));
             type(m.TextAnalogOut, q("\r"));
             m.TextAnalogOut->setText(q("7"));
         },
         0, wire({"#2505.100", "#2512.500"}), wire({"#2507.000"}),
         [](FormMain &m) { return m.TextAnalogOut->text(); }, "7"},
        {"output Send behind a step", [this] { showOutputPage(0x26); },
         [](FormMain &m) {
             m.Comchang[0]->click(); // -20 positions: 4.9 mA
             m.TextAnalogOut->setText(q("12.5"));
             m.CmdSendAO->click();
             m.TextAnalogOut->setText(q("7"));
         },
         0, wire({"#2604.900", "#2612.500"}), wire({"#2607.000"}),
         [](FormMain &m) { return m.TextAnalogOut->text(); }, "7"},
        {"slider let go behind a step", [this] { showOutputPage(0x27); },
         [](FormMain &m) {
             m.Comchang[3]->click();
             m.Slider1->setValue(2000); // 10 mA
             release(m.Slider1);
             m.Slider1->setValue(3000);
         },
         0, wire({"#2705.100", "#2710.000"}), wire({"#2710.100", "#2715.000"}),
         [](FormMain &m) { return QString::number(m.Slider1->value()); }, "3000"},
        {"output value Enter behind a Module Update", [this] { click(addModule(q("K337"), 0x28)); },
         [](FormMain &m) {
             m.CmdMUpdate->click();
             m.TextAAOv->setText(q("5"));
             type(m.TextAAOv, q("\r"));
             m.TextAAOv->setText(q("6"));
         },
         1, wire({"$287+05.000"}), wire({"$287+06.000"}),
         [](FormMain &m) { return m.TextAAOv->text(); }, "6"},
        {"Module Update behind an Alarm Update", [this] { click(addModule(q("K302"), 0x29)); },
         [](FormMain &m) {
             m.CmdAlarmUpdata->click();
             m.CmbDataFormat->setCurrentIndex(1);
             m.CmdMUpdate->click();
             m.CmbDataFormat->setCurrentIndex(2);
         },
         2, wire({"%2929000601"}), wire({"%2929000602"}),
         [](FormMain &m) { return QString::number(m.CmbDataFormat->currentIndex()); }, "2"},
        {"Alarm Update behind a Module Update", [this] { click(addModule(q("K302"), 0x2A)); },
         [](FormMain &m) {
             m.CmdMUpdate->click();
             m.TextHighValue->setText(q("12"));
             m.TextLowValue->setText(q("-12"));
             m.CmdAlarmUpdata->click();
             m.TextHighValue->setText(q("13"));
         },
         2, wire({"@2AHI+12.000", "@2ALO-12.000"}), wire({"@2AHI+13.000", "@2AHI+10.000"}),
         [](FormMain &m) { return m.TextHighValue->text(); }, "13"},
        // The module answers at its new address: the page is the same, and so is the press's.
        {"Alarm Update behind a Module Update that gives the module a new address",
         [this] { click(addModule(q("K302"), 0x2F)); },
         [](FormMain &m) {
             m.TextAddress->setText(q("48")); // 30 (Hex)
             m.CmdMUpdate->click();
             m.TextHighValue->setText(q("12"));
             m.TextLowValue->setText(q("-12"));
             m.CmdAlarmUpdata->click();
             m.TextHighValue->setText(q("13"));
         },
         2, wire({"%2F30000600", "@30HI+12.000", "@30LO-12.000"}),
         wire({"@30HI+13.000", "@2FHI+12.000"}),
         [](FormMain &m) { return m.TextHighValue->text(); }, "13"},
        {"Linear Update behind a Module Update",
         [this] {
             click(addModule(q("K325D"), 0x2B));
             main->CmbRange->setCurrentIndex(3); // +/-500 mV
             expectBoxes(1);
             main->CmdMUpdate->click();
         },
         [](FormMain &m) {
             m.CmdMUpdate->click();
             m.TextMLowLimit->setText(q("-150"));
             m.TextMHighLimit->setText(q("150"));
             m.CmdLinearUpdata->click();
             m.TextMHighLimit->setText(q("160"));
         },
         2, wire({"$2B6-150.00+150.00"}), wire({"$2B6-150.00+160.00"}),
         [](FormMain &m) { return m.TextMHighLimit->text(); }, "160"},
        {"Slot Update behind a Slot Update",
         [this] {
             click(slotKey(addMainUnit({q(""), q(""), q("M503")}, 0x2C), 2, q("M503")));
         },
         [](FormMain &m) {
             m.CmdSUpdate->click();
             m.CmbSRange->setCurrentIndex(5);
             m.CmdSUpdate->click();
             m.CmbSRange->setCurrentIndex(4);
         },
         2, wire({"$2CS2A2500"}), wire({"$2CS2A2400"}),
         [](FormMain &m) { return QString::number(m.CmbSRange->currentIndex()); }, "4"},
        {"channel alarm Update behind a channel alarm Update",
         [this] {
             const QString slot =
                 slotKey(addMainUnit({q(""), q(""), q("M503")}, 0x2D), 2, q("M503"));
             click(addChannel(slot, 1));
         },
         [](FormMain &m) {
             m.CmdChAlarmUpdate->click();
             m.HAlarmLimit->setText(q("50"));
             m.CmdChAlarmUpdate->click();
             m.HAlarmLimit->setText(q("60"));
         },
         2, wire({"$2DS2C1AHU50"}), wire({"$2DS2C1AHU60"}),
         [](FormMain &m) { return m.HAlarmLimit->text(); }, "60"},
        {"slot page Send behind a Slot Update",
         [this] { click(slotKey(addMainUnit({q("M547")}, 0x2E), 0, q("M547"))); },
         [](FormMain &m) {
             m.CmdSUpdate->click();
             m.TextCH[0]->clear();
             type(m.TextCH[0], q("5"));
             m.CmdSlotSendAO->click();
             type(m.TextCH[0], q("\b6"));
         },
         1, wire({"#2ES0C005.000"}), wire({"#2ES0C006.000"}),
         [](FormMain &m) { return m.TextCH[0]->text() + u'|' + controlTag(m.TextCH[0]); },
         "6|Changed"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.open();
        const QStringList lines = pressDuringAnExchange([&] { row.during(*main); }, row.boxes);
        for (const QString &line : row.wanted)
            EXPECT_TRUE(lines.contains(line)) << qPrintable(line + q(" in ") + lines.join(u' '));
        for (const QString &line : row.unwanted)
            EXPECT_FALSE(lines.contains(line)) << qPrintable(line + q(" in ") + lines.join(u' '));
        EXPECT_EQ(row.shown(*main), q(row.shownAfter));
        EXPECT_EQ(int(dialogs.shown().size()), row.boxes) << qPrintable(boxes().join(u';'));
    }
}

// An Update reads the module's settings back into the page (the page built again, the counter
// frame's reload, the filter's read-back); a value typed or chosen meanwhile, before its own
// read comes (window messages run in the reads' waits), stays as the user left it, with its mark
// where the box has one, and the next press sends it.
TEST_F(HeldPagePresses, AValueTypedWhileThePageIsBuiltAgainStays)
{
    const struct
    {
        const char *name;
        std::function<void()> open; // builds the page
        QPushButton *FormMain::*update;
        bool boxFirst;           // the Update's closing box comes before its read-back
        const char *typedDuring; // the read of the read-back in whose wait it is typed
        std::function<void(FormMain &)> typing;
        std::function<QString(FormMain &)> shown;
        const char *shownAfter;
    } rows[] = {
        {"the alarm's high limit, typed as the alarm mode is read",
         [this] { click(addModule(q("K302"), 0x31)); }, &FormMain::CmdAlarmUpdata, true, "@31DI",
         [](FormMain &m) { m.TextHighValue->setText(q("13")); },
         [](FormMain &m) { return m.TextHighValue->text(); }, "13"},
        {"an output's value on the slot page, typed as the card's configuration is read",
         [this] { click(slotKey(addMainUnit({q("M547")}, 0x32), 0, q("M547"))); },
         &FormMain::CmdSUpdate, true, "$32S0B",
         [](FormMain &m) {
             m.TextCH[1]->clear();
             type(m.TextCH[1], q("7"));
         },
         [](FormMain &m) { return m.TextCH[1]->text() + u'|' + controlTag(m.TextCH[1]); },
         "7|Changed"},
        // The input mode lays the page out again and offers its gates: it goes back first.
        {"the input mode and a gate of it, chosen as the page is built again",
         [this] { click(addModule(q("K394"), 0x33)); }, &FormMain::CmdMUpdate, true, "$33F",
         [](FormMain &m) {
             m.CmbRange->setCurrentIndex(1);      // frequency
             m.CmbDataFormat->setCurrentIndex(1); // "1 sec"
         },
         [](FormMain &m) {
             return QString::number(m.CmbRange->currentIndex()) + u'|' +
                    QString::number(m.CmbDataFormat->currentIndex());
         },
         "1|1"},
        // Counter and then frequency again: the user's mode choices leave the gate list empty.
        {"the gate list emptied by the input mode chosen again, as the page is built again",
         [this] {
             click(addModule(q("K394"), 0x3A));
             main->CmbRange->setCurrentIndex(1);      // frequency
             main->CmbDataFormat->setCurrentIndex(0); // "0.1 sec"
             expectBoxes(1);
             main->CmdMUpdate->click();
         },
         &FormMain::CmdMUpdate, true, "$3AF",
         [](FormMain &m) {
             m.CmbDataFormat->setCurrentIndex(1); // "1 sec"
             m.CmbRange->setCurrentIndex(0);
             m.CmbRange->setCurrentIndex(1);
         },
         [](FormMain &m) {
             return QString::number(m.CmbRange->currentIndex()) + u'|' +
                    QString::number(m.CmbDataFormat->currentIndex());
         },
         "1|-1"},
        {"the preset mode, as the counter frame is read again",
         [this] {
             click(addModule(q("K394"), 0x34));
             main->CmdCounterSet[0]->click();
         },
         &FormMain::ComCUpdata, false, "$3450",
         [](FormMain &m) { m.CheckPresetMode->setChecked(true); },
         [](FormMain &m) { return QString::number(m.CheckPresetMode->checkState()); }, "2"},
        {"the alarm mode, as the counter frame is read again",
         [this] {
             click(addModule(q("K394D"), 0x35));
             main->CmdCounterSet[0]->click();
         },
         &FormMain::ComCUpdata, false, "$3550",
         [](FormMain &m) { m.CmbFC0Amode->setCurrentIndex(2); },
         [](FormMain &m) { return QString::number(m.CmbFC0Amode->currentIndex()); }, "2"},
        {"the filter's high level, as the widths are read back",
         [this] { click(addModule(q("K394"), 0x36)); }, &FormMain::ComFUpdata, false, "$360H",
         [](FormMain &m) { m.TextHV->setText(q("3")); },
         [](FormMain &m) { return m.TextHV->text(); }, "3"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.open();
        dialogs.clear();
        expectBoxes(1);
        onceWhen(
            [&] {
                return (!row.boxFirst || !dialogs.shown().empty()) && main->transing &&
                       bus.log().last() == q(row.typedDuring);
            },
            [&] { row.typing(*main); });
        (main.get()->*row.update)->click();
        EXPECT_TRUE(onceRan());
        EXPECT_EQ(row.shown(*main), q(row.shownAfter));
    }
}

// The user's input mode empties the gate list, and that empty list is the user's: switched to
// the other mode and back while an Update builds the page again, and no gate picked, the list
// stays empty (the gate the page built again reads from the module does not come back into it),
// and the next Update sends no gate the user did not choose: it sends no setting at all.
TEST_F(HeldPagePresses, AGateListEmptiedByTheUsersInputModeStaysEmpty)
{
    const struct
    {
        const char *name;
        int address;
        int mode; // the module's input mode (counter 0, frequency 1), and the gate it holds
        int gate;
        const char *during; // the read of the page built again in whose wait the user acts
    } rows[] = {
        {"frequency, 0.1 sec; over to counter and back", 0x3B, 1, 0, "$3BF"},
        {"counter, High; over to frequency and back", 0x3C, 0, 1, "$3CF"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        click(addModule(q("K394"), row.address));
        main->CmbRange->setCurrentIndex(row.mode);
        main->CmbDataFormat->setCurrentIndex(row.gate);
        expectBoxes(1);
        main->CmdMUpdate->click();
        ASSERT_EQ(main->CmbDataFormat->currentIndex(), row.gate) << "the module holds the gate";

        dialogs.clear();
        expectBoxes(1);
        onceWhen(
            [&] {
                return !dialogs.shown().empty() && main->transing &&
                       bus.log().last() == q(row.during);
            },
            [&] {
                main->CmbRange->setCurrentIndex(1 - row.mode);
                main->CmbRange->setCurrentIndex(row.mode);
            });
        main->CmdMUpdate->click();
        ASSERT_TRUE(onceRan());
        EXPECT_EQ(main->CmbRange->currentIndex(), row.mode);
        EXPECT_EQ(main->CmbDataFormat->currentIndex(), -1) << "the user left it empty";

        dialogs.clear();
        expectBoxes(1);
        const qsizetype from = mark();
        main->CmdMUpdate->click();
        // The configuration command (a gate time in frequency mode) and the enable gate's own
        // command (counter mode); the page is read again all the same.
        const QStringList lines = linesSince(from);
        EXPECT_EQ(lines.filter(QRegularExpression(q("^(%|\\$..A.)"))), QStringList())
            << "no gate the user did not choose: " << qPrintable(lines.join(u' '));
        EXPECT_EQ(boxes(), QStringList{q("Configuration is invalid !|Configuration is invalid|C")});
    }
}

// A press made while its own page is built again (an Update's read-back) takes what it sends
// at the press: the page holds this page's values and what the user changed, and what is
// changed after the press is for a later one, as on a page that stands built.
TEST_F(HeldPagePresses, APressWhileItsPageIsBuiltAgainTakesThePageAtThePress)
{
    const struct
    {
        const char *name;
        int address;
        QPushButton *FormMain::*update; // its page built again
        const char *during;             // the read of the read-back in whose wait the user acts
        std::function<void(FormMain &)> acts;
        const char *wanted, *unwanted;
        std::function<QString(FormMain &)> shown;
        const char *shownAfter;
    } rows[] = {
        {"Alarm Update, the high limit typed again after it", 0x41, &FormMain::CmdMUpdate, "@41RL",
         [](FormMain &m) {
             m.TextHighValue->setText(q("13"));
             m.CmdAlarmUpdata->click();
             m.TextHighValue->setText(q("14"));
         },
         "@41HI+13.000", "@41HI+14.000", [](FormMain &m) { return m.TextHighValue->text(); }, "14"},
        {"Module Update, the data format chosen again after it", 0x42, &FormMain::CmdAlarmUpdata,
         "@42DI",
         [](FormMain &m) {
             m.CmbDataFormat->setCurrentIndex(1);
             m.CmdMUpdate->click();
             m.CmbDataFormat->setCurrentIndex(2);
         },
         "%4242000601", "%4242000602",
         [](FormMain &m) { return QString::number(m.CmbDataFormat->currentIndex()); }, "2"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        click(addModule(q("K302"), row.address));
        dialogs.clear();
        expectBoxes(2);
        onceWhen(
            [&] {
                return !dialogs.shown().empty() && main->transing &&
                       bus.log().last() == q(row.during);
            },
            [&] { row.acts(*main); });
        const qsizetype from = mark();
        (main.get()->*row.update)->click();
        for (int i = 0; i < 50 && (main->pressesHeld() || main->actionsBusy()); ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(onceRan());
        const QStringList lines = linesSince(from);
        EXPECT_TRUE(lines.contains(q(row.wanted))) << qPrintable(lines.join(u' '));
        EXPECT_FALSE(lines.contains(q(row.unwanted))) << qPrintable(lines.join(u' '));
        EXPECT_EQ(int(dialogs.shown().size()), 2) << qPrintable(boxes().join(u';'));
        EXPECT_EQ(row.shown(*main), q(row.shownAfter));
    }
}

// What the user changes on a page goes back only into that page built again: a node click held
// during an exchange builds another module's page, which shows that module's values, not what
// was typed on the page before it.
TEST_F(HeldPagePresses, APageBuiltForAnotherNodeShowsNothingTypedOnThePageBefore)
{
    const QString other = addModule(q("K302"), 0x3C);
    bus.module(0x3C)->setRead(q("@RH"), q("+20.000"));
    click(other);
    const QString ownValue = main->TextHighValue->text();
    ASSERT_NE(ownValue, q("13"));
    click(addModule(q("K302"), 0x3B));
    pressDuringAnExchange(
        [&] {
            click(other);
            main->TextHighValue->setText(q("13"));
        },
        0);
    EXPECT_EQ(main->PageKey(), other);
    EXPECT_EQ(main->TextHighValue->text(), ownValue);
}

// A right click on the module's node while its Update gives the module a new address: the node
// is the same one at its new address, and its menu comes up once the Update is over, as the
// shown module's.
TEST_F(HeldPagePresses, ARightClickHeldBehindANewAddressShowsTheNodesMenu)
{
    const QString key = addModule(q("K302"), 0x43);
    click(key);
    main->TextAddress->setText(q("68")); // 44 (Hex)
    expectBoxes(1);
    onceWhen([&] { return main->transing && bus.log().last().startsWith(q("%4344")); },
             [&] { rightClick(key); });
    main->CmdMUpdate->click();
    for (int i = 0; i < 50 && (main->pressesHeld() || main->actionsBusy()); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(onceRan());
    EXPECT_EQ(main->PageKey().mid(7, 2), q("44"));
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0].menu, q("ZOLTModule"));
    EXPECT_TRUE(menus[0].enabled.at(q("AZOLTSaveSet")));
}

// A counter chosen shows its settings once every read of them is done: a press made while they
// are read (window messages run in the reads' waits, and the window shows the frame as it was)
// acts on the counter the frame showed, with the values it showed.
TEST_F(HeldPagePresses, APressWhileACounterIsReadActsOnTheFrameShown)
{
    const struct
    {
        const char *name;
        const char *counter1;                  // its run state
        std::function<void(FormMain &)> press; // made in Counter 0's frame
        int boxes;
        const char *wanted, *unwanted;
    } rows[] = {
        {"START", "0", [](FormMain &m) { m.OptionCch0S[1]->click(); }, 0, "$33501", "$33511"},
        // Counter 1's state read before the press does not select START under the click.
        {"START, counter 1 running", "1", [](FormMain &m) { m.OptionCch0S[1]->click(); }, 0,
         "$33501", "$33510"},
        {"counter Update", "0",
         [](FormMain &m) {
             m.TextCMax->setText(q("100"));
             m.ComCUpdata->click();
         },
         1, "$333000000064", "$33310000000A"},
    };
    sim::Module &module = bus.addModule(q("K394"), 0x33);
    click(addDeviceNode(q("K394"), 0x33));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        module.setRead(q("$50"), q("0"));
        module.setRead(q("$51"), q(row.counter1));
        module.setRead(q("$31"), q("0000000A"));
        main->CmdCounterSet[0]->click();
        ASSERT_EQ(main->FrameFC->title(), q("Counter 0"));
        dialogs.clear();
        expectBoxes(row.boxes);
        // In the wait of counter 1's maximum, its second read.
        onceWhen([&] { return main->transing && bus.log().last() == q("$3331"); },
                 [&] {
                     EXPECT_EQ(main->FrameFC->title(), q("Counter 0"));
                     EXPECT_NE(main->TextCMax->text(), q("10"));
                     row.press(*main);
                 });
        const qsizetype from = mark();
        main->CmdCounterSet[1]->click();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(onceRan());
        const QStringList lines = linesSince(from);
        EXPECT_TRUE(lines.contains(q(row.wanted))) << qPrintable(lines.join(u' '));
        EXPECT_FALSE(lines.contains(q(row.unwanted))) << qPrintable(lines.join(u' '));
        EXPECT_EQ(int(dialogs.shown().size()), row.boxes);
        EXPECT_EQ(main->FrameFC->title(), q("Counter 1"));
        EXPECT_EQ(main->OptionCch0S[1]->isChecked(), row.counter1 == q("1"));
    }
}

// An option whose own change is a press (the input type), clicked while an Update runs, is
// held with its state and carried out once: the page built again by the Update does not set
// it back (which would run its handler inside the Update).
TEST_F(HeldPagePresses, AnOptionClickedWhileAnUpdateRunsIsSentOnce)
{
    click(addModule(q("K394"), 0x37));
    const int other = main->OptionFSel[0]->isChecked() ? 1 : 0;
    const QString command = q("$37B%1").arg(other);
    onceWhen([&] { return main->transing && bus.log().last().startsWith(q("%37")); },
             [&] { main->OptionFSel[size_t(other)]->click(); });
    // The option's command goes out first when the held press is carried out, not before.
    std::optional<bool> heldThen;
    OnceWhen sent([&] { return main->transing && bus.log().last() == command; },
                  [&] { heldThen = main->pressesHeld(); });
    expectBoxes(1);
    const qsizetype from = mark();
    main->CmdMUpdate->click();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(onceRan());
    ASSERT_TRUE(heldThen.has_value()) << qPrintable(linesSince(from).join(u' '));
    EXPECT_FALSE(*heldThen) << "sent inside the Update, by the page built again";
    EXPECT_TRUE(main->OptionFSel[size_t(other)]->isChecked());
}

// A value the card refuses stays in its box, marked for the next Send, also where a page built
// again by an Update carried out before the Send has cleared the marks.
TEST_F(HeldPagePresses, ASendRefusedAfterThePageWasBuiltAgainKeepsItsMark)
{
    click(slotKey(addMainUnit({q("M547")}, 0x38), 0, q("M547")));
    bus.module(0x38)->setReply(q("#S0C005.000"), q("?38"));
    pressDuringAnExchange(
        [this] {
            main->TextCH[0]->clear();
            type(main->TextCH[0], q("5"));
            main->CmdSUpdate->click();
            main->CmdSlotSendAO->click();
        },
        1);
    EXPECT_EQ(main->TextCH[0]->text(), q("5"));
    EXPECT_EQ(controlTag(main->TextCH[0]), q("Changed"));
}

// A step clicked while the live-data loop waits for a reply is held, carried out at the loop's
// next message point, and writes its value into the output box that the loop fills.
TEST_F(HeldPagePresses, AStepClickedInAPollsExchangeIsSentAndShown)
{
    const QString key = addModule(q("K361"), 0x39);
    bus.module(0x39)->injectFault(sim::Fault::late(30), sim::FaultScope::Persistent);
    main->resize(1200, 850); // the page whole in view, as a technician has it
    main->show();
    // Queued at the loop's first pause, the click comes in the wait of its next exchange and is
    // held until the loop has shown that exchange's output.
    bool queued = false;
    duringPolling([&] { queued = windowsystem::queueClick(main->Comchang[3]); });
    clickAndPoll(key, 3);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(queued);
    const QStringList steps = sent().filter(QRegularExpression(q("^#39")));
    ASSERT_EQ(steps.size(), 1) << qPrintable(sent().join(u' '));
    EXPECT_EQ(main->TextAnalogOut->text(), steps.front().mid(3));
}

} // namespace
