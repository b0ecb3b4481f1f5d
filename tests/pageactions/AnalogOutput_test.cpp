#include "PageActionsFixture.h"
#include "pages/PollDisplay.h"

#include <QLabel>
#include <QSlider>

namespace {

using ::testing::ElementsAre;

class AnalogOutput : public PageActionsFixture
{
protected:
    // The output page of a K361 at 03, its output type and slider range set as the page
    // set-up leaves them for `type`.
    void showOutputPage(const char *type)
    {
        click(addModule(q("K361"), 3));
        main->AOtype = q(type);
        const int top = main->AOtype == q("00")         ? 4000
                        : main->AOtype == q("01")       ? 3200
                        : main->AOtype == q("02")       ? 5000
                        : main->AOtype.startsWith(u'1') ? 10000
                                                        : 4095;
        main->Slider1->setRange(0, top);
    }
};

TEST_F(AnalogOutput, SliderBoxAndStepButtonsSendTheValueOfThePosition)
{
    struct Case
    {
        const char *type;
        int position;      // the slider before the action
        const char *typed; // typed into TextAnalogOut (ends with Enter), or
        int step;          // the step button pressed (-1 none), else a release
        const char *sent;  // "" nothing
        int positionAfter;
        const char *textAfter;
        const char *output = nullptr; // the module's output, which a step goes on from
    } cases[] = {
        {"00", 0, "12.5\r", -1, "#0312.500", 2500, "12.500"},
        {"00", 0, "12.3456\r", -1, "#0312.345", 2469, "12.345"},
        {"01", 100, "4\r", -1, "#0304.000", 0, "04.000"},
        {"01", 3200, nullptr, -1, "#0320.000", 3200, "20.000"},
        {"10", 5000, nullptr, -1, "#03+050.00", 5000, "+050.00"},
        {"20", 0, "7ff\r", -1, "#037FF", 2047, "7FF"},
        {"02", 100, nullptr, 3, "#0300.250", 125, "00.250", "00.200"},
        {"02", 100, nullptr, 1, "#0300.198", 99, "00.198", "00.200"},
        {"10", 0, nullptr, 3, "#03+000.50", 50, "+000.50", "+000.00"},
        {"00", 0, nullptr, 0, "#0300.000", 0, "00.000", "00.000"}, // kept inside the range
        {"00", 4000, "25\r", -1, "#0320.000", 4000, "20.000"},     // beyond it: its end
        {"00", 0, ".\r", -1, "", 0, "."},                          // no number: nothing
        {"99", 0, nullptr, 3, "", 0, ""},                          // no output type: nothing
        {"99", 0, "5\r", -1, "", 0, "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + (c.typed ? c.typed : "") + " step " +
                     std::to_string(c.step));
        showOutputPage(c.type);
        main->Slider1->setValue(c.position);
        main->TextAnalogOut->clear();
        if (c.output)
            bus.module(3)->setRead(q("$6"), q(c.output));
        const qsizetype from = mark();
        if (c.typed)
            type(main->TextAnalogOut, q(c.typed));
        else if (c.step >= 0)
            main->Comchang[size_t(c.step)]->click();
        else
            release(main->Slider1);
        // The page has not read its output yet: a step reads it first.
        QStringList sent = *c.sent ? wire({c.sent}) : QStringList();
        if (c.output)
            sent.prepend(q("$036"));
        EXPECT_EQ(linesSince(from), sent);
        EXPECT_EQ(main->Slider1->value(), c.positionAfter);
        EXPECT_EQ(main->TextAnalogOut->text(), q(c.textAfter));
        main->TreeView1->removeNode(node(main->PageKey()));
        bus.removeModule(*bus.module(3));
    }
}

TEST_F(AnalogOutput, OnlyTheUserMovesTheOutput)
{
    showOutputPage("00");
    const qsizetype from = mark();
    // The page set-up and the polling move the slider from code: nothing is sent.
    main->Slider1->setValue(1000);
    main->Slider1->setValue(2000);
    EXPECT_THAT(linesSince(from), ElementsAre());

    // Held, the slider keeps the polling away from the output controls; one line per release.
    typeKey(main->Slider1, Qt::Key_Right);
    EXPECT_FALSE(main->PollingPaused);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(main->Slider1, &down);
    EXPECT_TRUE(main->PollingPaused);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(main->Slider1, &up);
    EXPECT_FALSE(main->PollingPaused);
    EXPECT_THAT(linesSince(from), ElementsAre()); // keys alone send nothing

    clickWidget(main->Slider1);
    EXPECT_FALSE(main->PollingPaused);
    EXPECT_EQ(linesSince(from).size(), 1);
}

TEST_F(AnalogOutput, EnterAndSendKeepTheSelectedValue)
{
    showOutputPage("00");
    main->TextAnalogOut->setText(q("12.5"));
    main->TextAnalogOut->setFocus();
    main->TextAnalogOut->selectAll();
    setControlTag(main->TextAnalogOut, kChangedMark);
    const qsizetype from = mark();
    type(main->TextAnalogOut, q("\r"));
    main->TextAnalogOut->selectAll();
    main->CmdSendAO->click();
    EXPECT_EQ(linesSince(from), wire({"#0312.500", "#0312.500"}));
    EXPECT_FALSE(pages::outputHeld(*main, main->TextAnalogOut)); // sent: the loop's again

    // A key that edits the box means the user is typing: the polling leaves the box.
    type(main->TextAnalogOut, q("1"));
    EXPECT_TRUE(pages::outputHeld(*main, main->TextAnalogOut));
    // The next page shows its live outputs.
    click(addModule(q("K361"), 4));
    EXPECT_FALSE(pages::outputHeld(*main, main->TextAnalogOut));
}

TEST_F(AnalogOutput, CardChannelPageAndK337Box)
{
    const QString unit = addMainUnit({q("M547")});
    const QString channel = addChannel(slotKey(unit, 0, q("M547")), 1);
    click(channel);
    ASSERT_EQ(main->AOtype, q("00"));
    qsizetype from = mark();
    type(main->TextAnalogOut, q("12.5\r"));
    EXPECT_EQ(linesSince(from), wire({"#0AS0C112.500"}));
    EXPECT_EQ(bus.module(0x0A)->readData(q("$S0C16")), q("12.500")); // what the polling reads

    click(addModule(q("K337"), 2));
    main->TextAAOv->clear();
    beeps = 0;
    type(main->TextAAOv, q("101"));
    EXPECT_EQ(main->TextAAOv->text(), q("10"));
    EXPECT_EQ(beeps, 2);
    main->TextAAOv->clear();
    type(main->TextAAOv, q("9.99"));
    EXPECT_EQ(main->TextAAOv->text(), q("9.99"));
    main->TextAAOv->setText(q("5"));
    from = mark();
    type(main->TextAAOv, q("\r"));
    EXPECT_EQ(linesSince(from), wire({"$027+05.000"}));
    EXPECT_EQ(bus.module(2)->readData(q("$6")), q("+05.000"));
}

// Every output value sent lies inside the range its output holds, below it as above it, on
// every output page: a value beyond it goes out as the range's end. The boxes' rules keep most
// of it from being typed; a value the page wrote (the module's own, as the loop shows it) and
// the user edited or sent as it stood is held to the same rule.
TEST_F(AnalogOutput, EveryValueSentLiesInsideItsOutputsRange)
{
    enum class Page { K361, Channel, Slot, K337 };
    const struct
    {
        const char *name;
        Page page;
        const char *range; // the module's or channel's range code
        const char *typed; // typed into the box, or
        const char *shown; // written by the page, then edited by the user (marked) or sent
        const char *sent;  // ("AA" the address)
    } rows[] = {
        // Controls: the output page already keeps its values inside the range.
        {"K361 at 0 to 20 mA, 25 entered", Page::K361, "30", "25", nullptr, "#AA20.000"},
        {"K361 at 4 to 20 mA, 2 entered", Page::K361, "31", "2", nullptr, "#AA04.000"},
        {"channel page at 4 to 20 mA, 2 entered", Page::Channel, "3100", "2", nullptr,
         "#AAS0C004.000"},
        {"slot page at 4 to 20 mA, 2 sent", Page::Slot, "3100", "2", nullptr, "#AAS0C004.000"},
        {"slot page at 4 to 20 mA, 0 sent", Page::Slot, "3100", "0", nullptr, "#AAS0C004.000"},
        {"slot page at 0 to 20 mA, 25 shown and edited", Page::Slot, "3000", nullptr, "25.00",
         "#AAS0C020.000"},
        {"slot page at 0 to 10 V, 12.5 shown and edited", Page::Slot, "3200", nullptr, "12.50",
         "#AAS0C010.000"},
        {"K337, -1 shown and sent", Page::K337, nullptr, nullptr, "-01.000", "$AA7+00.000"},
        {"K337, 12 shown and sent", Page::K337, nullptr, nullptr, "+12.000", "$AA7+10.000"},
    };
    int address = 0x20;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = QString::number(address, 16).toUpper();
        QLineEdit *box = main->TextAnalogOut;
        switch (row.page) {
        case Page::K361:
            bus.addModule(q("K361"), address).setTypeCode(q(row.range));
            click(addDeviceNode(q("K361"), address));
            break;
        case Page::Channel:
        case Page::Slot: {
            const QString slot = slotKey(addMainUnit({q("M547")}, address), 0, q("M547"));
            bus.module(address)->setRead(q("$S0C0B"), q(row.range));
            click(row.page == Page::Channel ? addChannel(slot, 0) : slot);
            if (row.page == Page::Slot)
                box = main->TextCH[0];
            break;
        }
        case Page::K337:
            click(addModule(q("K337"), address));
            box = main->TextAAOv;
            break;
        }
        ++address;
        if (row.typed) {
            box->selectAll();
            type(box, q(row.typed));
        } else {
            box->setText(q(row.shown));
            if (row.page == Page::Slot)
                setControlTag(box, kChangedMark); // the user's edit of it
        }
        const qsizetype from = mark();
        if (row.page == Page::Slot)
            main->CmdSlotSendAO->click();
        else if (row.page == Page::K337)
            main->CmdAOsend->click();
        else
            type(box, q("\r"));
        EXPECT_EQ(linesSince(from), QStringList{QString(q(row.sent)).replace(q("AA"), aa)});
    }
}

TEST_F(AnalogOutput, SlotPageBoxesHaveTheCeilingOfTheirChannelAndAMarkUntilSent)
{
    const QString slot = slotKey(addMainUnit({q("M547")}), 0, q("M547"));
    click(slot);
    setControlTag(main->LabCHunit[0], q("02"));
    setControlTag(main->LabCHunit[1], q("00"));
    struct Case
    {
        int box;
        const char *typed;
        const char *text;
    } cases[] = {
        {0, "10", "10"}, {0, "11", "1"}, {0, "9.5", "9.5"}, {0, "1.2.", "1.2"},
        {1, "20", "20"}, {1, "21", "2"}, {1, "a-", ""},
    };
    for (const Case &c : cases) {
        main->TextCH[size_t(c.box)]->clear();
        type(main->TextCH[size_t(c.box)], q(c.typed));
        EXPECT_EQ(main->TextCH[size_t(c.box)]->text(), q(c.text)) << c.typed;
        EXPECT_EQ(controlTag(main->TextCH[size_t(c.box)]), q("Changed")) << c.typed;
    }
    // "9" typed before "0.5" would make 90.5 V.
    main->TextCH[0]->setText(q("0.5"));
    main->TextCH[0]->setCursorPosition(0);
    type(main->TextCH[0], q("9"));
    EXPECT_EQ(main->TextCH[0]->text(), q("0.5"));

    // Enter sends every marked box, this one included, and clears its mark.
    main->TextCH[1]->setText(q("12.5"));
    const qsizetype from = mark();
    type(main->TextCH[1], q("\r"));
    EXPECT_EQ(linesSince(from), wire({"#0AS0C000.500", "#0AS0C112.500"}));
    EXPECT_EQ(controlTag(main->TextCH[1]), QString());
}

} // namespace
