#include "SettingsFixture.h"

#include "pages/PollDisplay.h"
#include "tools/calibration/FormCalibration.h"
#include "tools/led/FormLED.h"
#include "widgets/DIO.h"

#include <QRegularExpression>

namespace {

using ::testing::ElementsAre;

class Outputs : public SettingsFixture
{
protected:
    // Presses the page's Update, and `button` once the Update's first command has gone out, as
    // the user's click arrives while the module is waited for; carries out what was held. Gives
    // where the bus's line log stood at the Update.
    qsizetype updateWithAPressDuringIt(QAbstractButton *button)
    {
        const qsizetype from = mark();
        onceWhen([this, from] { return linesSince(from).size() >= 1 && !main->transing; },
                 [button] { button->click(); });
        main->CmdMUpdate->click();
        for (int pass = 0; pass < 200 && (main->actionsBusy() || main->pressesHeld()); ++pass)
            QApplication::processEvents();
        EXPECT_TRUE(onceRan());
        return from;
    }
};

TEST_F(Outputs, LampClickWritesTheOutputByteOfItsPair)
{
    struct Case
    {
        const char *model;
        std::array<bool, 4> before;
        int lamp;
        const char *sent;
    } cases[] = {
        {"K302", {false, true, false, false}, 0, "@02DO03"},
        {"K302", {true, true, false, false}, 1, "@02DO01"},
        {"K337", {false, false, false, false}, 2, "@02DO11"},
        {"K337", {false, false, true, false}, 3, "@02DO13"},
        {"K337", {false, false, true, true}, 0, "@02DO01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " lamp " + std::to_string(c.lamp));
        const QString key = addModule(q(c.model), 2);
        click(key);
        // The lamps as the page's loop has read them from the module.
        for (size_t i = 0; i < c.before.size(); ++i)
            main->ADIO[i]->setValue(c.before[i]);
        main->pageOutputs.lampsRead = true;
        const qsizetype from = mark();
        clickWidget(main->ADIO[size_t(c.lamp)]);
        EXPECT_EQ(linesSince(from), wire({c.sent}));
        main->TreeView1->removeNode(node(key));
        bus.removeModule(*bus.module(2));
    }
}

// A byte of a lamp pair that the module refused is not what the module's outputs are: the
// next lamp of the pair reads them again before it builds on them.
TEST_F(Outputs, ALampPairsRefusedByteIsReadAgainFirst)
{
    struct Case
    {
        const char *model;
        std::function<DIO *(FormMain &, size_t)> lamp;
        const char *refused;
        const char *next;
    } cases[] = {
        {"K302", [](FormMain &m, size_t i) { return m.ADIO[i]; }, "@02DO01", "@02DO02"},
        {"K394D", [](FormMain &m, size_t i) { return m.CounterDO[i]; }, "@02DO01", "@02DO02"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        const QString key = addModule(q(c.model), 2);
        click(key);
        // Both outputs off, as the page's loop has read them; the module refuses output 0.
        for (size_t i = 0; i < 2; ++i)
            c.lamp(*main, i)->setValue(false);
        main->pageOutputs.lampsRead = true;
        bus.module(2)->setReply(q(c.refused), q("?02"));
        expectBoxes(0);
        qsizetype from = mark();
        clickWidget(c.lamp(*main, 0));
        EXPECT_EQ(linesSince(from), wire({c.refused}));
        from = mark();
        clickWidget(c.lamp(*main, 1));
        EXPECT_EQ(linesSince(from), wire({"@02DI", c.next}));
        main->TreeView1->removeNode(node(key));
        bus.removeModule(*bus.module(2));
    }
}

// A lamp lets pending messages run once before it raises its click: a node click that was
// waiting comes in there. The lamp's click reached the window first: the node click waits behind
// it, the lamp writes the page it was clicked on, and then the node click builds the other page.
TEST_F(Outputs, LampClickKeepsThePageItWasClickedOn)
{
    const QString lamps = addModule(q("K302"), 2);
    const QString other = addModule(q("K337"), 3);
    click(lamps);
    QMetaObject::invokeMethod(
        main.get(), [&] { click(other); }, Qt::QueuedConnection);
    const qsizetype from = mark();
    clickWidget(main->ADIO[0]);
    EXPECT_EQ(main->PageKey(), lamps) << "the node click waits behind the lamp's";
    for (int i = 0; i < 20 && main->PageKey() != other; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(main->PageKey(), other);
    const QStringList writes = linesSince(from).filter(q("DO"));
    ASSERT_EQ(writes.size(), 1) << qPrintable(linesSince(from).join(u' '));
    EXPECT_TRUE(writes.first().startsWith(q("@02DO"))) << qPrintable(writes.first());
}

TEST_F(Outputs, InputAndAlarmLampsSendNothing)
{
    click(addModule(q("K306"), 2));
    EXPECT_EQ(main->ADIO[3]->Caption(), q("DI"));
    main->ADIO[0]->setCaption(q("Lo - Alarm"));
    const qsizetype from = mark();
    clickWidget(main->ADIO[3]);
    clickWidget(main->ADIO[0]);
    main->ADIO_Click(3);
    main->ADIO_Click(0);
    EXPECT_THAT(linesSince(from), ElementsAre());
}

TEST_F(Outputs, SendButtonsPressEnterInTheirBox)
{
    // K337: the output value with two integer digits.
    click(addModule(q("K337"), 2));
    struct Case
    {
        const char *text;
        QStringList sent;
    } k337[] = {
        {"5", wire({"$027+05.000"})},
        {"9.99", wire({"$027+09.990"})},
        {"", {}},
        {".", {}},
    };
    for (const Case &c : k337) {
        // Typed by the user: the polling leaves the box until a press sends it.
        main->TextAAOv->setText(q(c.text));
        setControlTag(main->TextAAOv, kChangedMark);
        const qsizetype from = mark();
        main->CmdAOsend->click();
        EXPECT_EQ(linesSince(from), c.sent) << c.text;
        EXPECT_EQ(pages::beingEdited(main->TextAAOv), c.sent.isEmpty()) << c.text;
    }

    // K361 at 0 to 20 mA in engineering units: the value through the slider's position.
    click(addModule(q("K361"), 3));
    ASSERT_EQ(main->AOtype, q("00"));
    const Case k361[] = {
        {"12.5", wire({"#0312.500"})},
        {"12.3456", wire({"#0312.345"})},
        {"25", wire({"#0320.000"})},
        {".", {}},
        {"", {}},
    };
    for (const Case &c : k361) {
        main->TextAnalogOut->setText(q(c.text));
        const qsizetype from = mark();
        main->CmdSendAO->click();
        EXPECT_EQ(linesSince(from), c.sent) << c.text;
    }
    EXPECT_EQ(main->Slider1->value(), 4000);
    EXPECT_EQ(main->TextAnalogOut->text(), QString());
}

// The calibration buttons hand the window its mode and open it; the buttons themselves send
// nothing but for the cold junction's, which reads the module's range again once another
// window has talked to the module (a thermocouple range has a cold junction to calibrate): the
// other lines are the window's range read of each Zero or Span opening.
TEST_F(Outputs, CalibrationButtonsOpenTheWindowInTheirMode)
{
    const QString key = addModule(q("K302"), 1);
    bus.module(1)->setTypeCode(q("0E"));
    click(key);
    struct Case
    {
        QPushButton *button;
        const char *mode;
    } cases[] = {
        {main->CmdGZero, "Zero"},  {main->CmdGSpan, "Span"},  {main->CmdGCJC, "CJC"},
        {main->CmdG0V, "0V"},      {main->CmdG10V, "10V"},    {main->CmdGStartup, "Start"},
        {main->CmdAIZero, "Zero"}, {main->CmdAISpan, "Span"}, {main->CmdAICJC, "CJC"},
        {main->CmdAO4mA, "4mA"},   {main->CmdAO20mA, "20mA"}, {main->CmdAOStartup, "Start"},
        {main->CmdSZero, "Zero"},  {main->CmdSSpan, "Span"},  {main->CmdSCJC, "CJC"},
    };
    const qsizetype from = mark();
    QStringList modes;
    for (const Case &c : cases) {
        dialogs.answerModal([&modes](QDialog &window) {
            modes << static_cast<FormCalibration &>(window).Tag;
            EXPECT_EQ(window.objectName(), q("FormCalibration"));
        });
        c.button->click();
        EXPECT_FALSE(FormCalibration::isLoaded());
    }
    QStringList expected;
    QStringList rangeReads;
    for (const Case &c : cases) {
        expected << q(c.mode);
        if (q(c.mode) == q("Zero") || q(c.mode) == q("Span") || q(c.mode) == q("CJC"))
            rangeReads << q("$012");
    }
    EXPECT_EQ(modes, expected);

    dialogs.answerModal([](QDialog &window) { EXPECT_EQ(window.objectName(), q("FormLED")); });
    main->CmdLED->click();
    EXPECT_EQ(linesSince(from), rangeReads);
}

// The calibration and LED buttons pressed while the General Setting Update waits for its
// module: their windows talk to the page's module, so they open once the Update is over (its
// box and its read-back included), on the page the button went down on. A module that the
// Update moved to another address is still that page's: its window talks to it there.
TEST_F(Outputs, CalibrationAndLedWindowsOpenOnlyAfterAnUpdateUnderWay)
{
    struct Case
    {
        const char *what;
        const char *model;
        int newAddress;
        QAbstractButton *button;
        const char *window;
    } cases[] = {
        {"Span calibration, same address", "K343", 1, main->CmdGSpan, "FormCalibration"},
        {"LED display, module moved to 05", "K325D", 5, main->CmdLED, "FormLED"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        const QString key = addModule(q(c.model), 1);
        click(key);
        main->TextAddress->setText(QString::number(c.newAddress));
        const QString address = QString::number(c.newAddress, 16).rightJustified(2, u'0');
        QStringList order;
        qsizetype windowFrom = -1;
        dialogs.answerMsgBox([&] { order << q("box"); });
        dialogs.answerModal([&](QDialog &window) {
            order << window.objectName();
            windowFrom = mark();
        });
        const qsizetype from = updateWithAPressDuringIt(c.button);

        const QStringList sent = linesSince(from);
        EXPECT_EQ(order, (QStringList{q("box"), q(c.window)}));
        // The window's own read comes after the Update's read-back of the page, at the module's
        // address.
        EXPECT_GE(windowFrom, from + sent.indexOf(u'$' + address + u'F'));
        for (const QString &line : linesSince(from).mid(windowFrom - from))
            EXPECT_EQ(line.mid(1, 2), address) << qPrintable(sent.join(u' '));
        EXPECT_TRUE(dialogs.scriptUsedUp());
        main->TreeView1->removeNode(main->TreeView1->byKey(main->PageKey()));
        bus.removeModule(*bus.module(c.newAddress));
    }
}

// The LED button pressed while an exchange of the window waits outside any action (the
// terminal's, say): the window opens once the exchange is over, and its own Send works.
TEST_F(Outputs, LedWindowAskedForDuringAnExchangeOpensAfterItAndSends)
{
    click(addModule(q("K325D"), 1));
    dialogs.answerModal([this](QDialog &window) {
        auto &led = static_cast<FormLED &>(window);
        led.Text1->setText(q("12.5"));
        led.ComSend->click();
        led.cmdExit->click();
    });
    onceWhen([this] { return main->transing; }, [this] { main->CmdLED->click(); });
    const qsizetype from = mark();
    exchange(q("$012"));
    for (int pass = 0; pass < 50 && main->pressesHeld(); ++pass)
        QApplication::processEvents();
    ASSERT_TRUE(onceRan());
    const QStringList sent = linesSince(from);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.front(), q("$012")) << "the exchange under way comes first";
    EXPECT_EQ(sent.mid(1, 1), QStringList{q("$0182")});
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(),
                            [](const QString &line) { return line.startsWith(q("$019")); }))
        << "Send sent nothing: " << qPrintable(sent.join(u' '));
}

// An output calibration pressed while the page's Update changes the output's range carries the
// range it was pressed on: once the Update is over it opens only where the module's new range
// has its point (both current ranges have the 4 and 20 mA points, 0 to 10 V neither), and
// otherwise drives nothing and opens nothing.
TEST_F(Outputs, AnOutputCalibrationHeldThroughAnUpdateKeepsTheRangeItWasPressedOn)
{
    const struct
    {
        const char *name;
        QPushButton *button;
        int pick; // the output range the Update sends
        const char *drive;
    } rows[] = {
        {"4 mA, 0 to 10 V picked", main->CmdAO4mA, 2, nullptr},
        {"20 mA, 0 to 10 V picked", main->CmdAO20mA, 2, nullptr},
        // A control: 4 to 20 mA has the 4 mA point too.
        {"4 mA, 4 to 20 mA picked", main->CmdAO4mA, 1, "#AA04.000"},
    };
    int address = 0xB1;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = QString::number(address, 16).toUpper();
        bus.addModule(q("K361"), address).setTypeCode(q("30"));
        click(addDeviceNode(q("K361"), address++));
        ASSERT_EQ(main->AOtype, q("00"));
        main->CmbRange->setCurrentIndex(row.pick);
        dialogs.clear();
        bool opened = false;
        dialogs.answerMsgBox();
        if (row.drive)
            dialogs.answerModal([&opened](QDialog &) { opened = true; });
        const QStringList lines = linesSince(updateWithAPressDuringIt(row.button));
        EXPECT_EQ(lines.filter(QRegularExpression(q("^#"))),
                  row.drive ? QStringList{QString(q(row.drive)).replace(q("AA"), aa)}
                            : QStringList())
            << qPrintable(lines.join(u' '));
        EXPECT_EQ(opened, row.drive != nullptr);
        EXPECT_EQ(main->AOtype, q("0") + QString::number(row.pick));
        EXPECT_TRUE(dialogs.scriptUsedUp());
    }
}

} // namespace
