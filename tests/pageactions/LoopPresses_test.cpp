// Presses made while the page's live-data loop polls, or while the window talks: each builds on
// what the presses before it left, never on a reply read before them; the loop leaves what the
// user is typing; a page built for one module acts on nothing of another's outputs.

#include "PageActionsFixture.h"
#include "simulator/engine/Fault.h"
#include "support/TimerCalls.h"
#include "support/WindowSystemInput.h"
#include "tools/terminal/FormFull_Screen.h"
#include "widgets/DIO.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>

namespace {

class LoopPresses : public PageActionsFixture
{
protected:
    // Runs the presses of `presses` (in the wait of an exchange, as the user's input comes while
    // the window talks), then carries out what they left held. Gives the lines sent from the
    // exchange on.
    QStringList pressDuringAnExchange(const std::function<void()> &presses)
    {
        dialogs.clear();
        onceWhen([this] { return main->transing; }, presses);
        const qsizetype from = mark();
        exchange(q("$012"));
        EXPECT_TRUE(onceRan());
        settle();
        return linesSince(from);
    }
    void settle()
    {
        for (int i = 0; i < 50 && (main->pressesHeld() || main->actionsBusy()); ++i)
            QCoreApplication::processEvents();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    static QStringList startingWith(const QStringList &lines, const QString &lead)
    {
        return lines.filter(QRegularExpression(u'^' + QRegularExpression::escape(lead)));
    }
    // Lines written with "AA" for the module's address, at address `aa`.
    static QStringList atAddress(const QStringList &lines, const QString &aa)
    {
        QStringList out;
        for (const QString &line : lines)
            out << QString(line).replace(q("AA"), aa);
        return out;
    }
    // The terminal, opened on COM1 (the page's port).
    void openTerminal()
    {
        main->PopFormComPort = 1;
        main->Terminal_Click();
        ASSERT_TRUE(FormFull_Screen::isLoaded());
    }
    // The terminal sends `command` as its Send does.
    static void terminalSends(const char *command)
    {
        FormFull_Screen *terminal = FormFull_Screen::instance();
        terminal->TextCommand->setText(q(command));
        terminal->CmdSend->click();
    }
    // The terminal, opened on the page's port, sends `command` ("AA" the address `aa`) and is
    // closed again: an exchange of another window.
    void terminalExchange(const QString &command, const QString &aa)
    {
        openTerminal();
        terminalSends(qPrintable(QString(command).replace(q("AA"), aa)));
        FormFull_Screen::unloadIfLoaded();
    }
    // Presses `button` with its `boxes` boxes answered; the lines it sent.
    QStringList pressAnswering(QPushButton *button, int boxes)
    {
        dialogs.clear();
        expectBoxes(boxes);
        const qsizetype from = mark();
        button->click();
        settle();
        return linesSince(from);
    }
    // The limits among `lines` sent to `aa`: an alarm's, the linear mapping's input limits, a
    // card channel's alarm limits.
    static QStringList limitLines(const QStringList &lines, const QString &aa)
    {
        const QString lead = QRegularExpression::escape(u'$' + aa) + q("(6|S0C0A[HL]U)|") +
                             QRegularExpression::escape(u'@' + aa) + q("(HI|LO)");
        return lines.filter(QRegularExpression(u'^' + lead));
    }
    void TearDown() override
    {
        FormFull_Screen::unloadIfLoaded();
        PageActionsFixture::TearDown();
    }
    // The K361 output page at `address`, for 0 to 20 mA, its module at 5 mA.
    void showOutputPage(int address)
    {
        click(addModule(q("K361"), address));
        main->AOtype = q("00");
        main->Slider1->setRange(0, 4000);
        main->Slider1->setValue(1000);
    }
};

// Each row: a first press at the loop's message point right after one of its exchanges, a
// second one later in the loop, before that exchange's command comes again. The reply read
// before the first press is older than it: neither shown nor built on by the second.
TEST_F(LoopPresses, APressAfterAPollsExchangeIsNotUndoneByThatExchangesReply)
{
    QString shownAtSecond;
    const struct
    {
        const char *name;
        std::function<QString()> add;         // puts the device on the bus; the page's key
        const char *firstAfter, *secondAfter; // the loop's commands the presses follow
        int cycle;                            // the loop's cycle of the first press (from 1)
        std::function<void(FormMain &)> first, second;
        const char *lead; // of the lines the presses send
        QStringList wanted;
        const char *shown = nullptr; // what the second press found on the page, where it looks
    } rows[] = {
        {"counter lamps DO0 then DO1",
         [this] {
             bus.addModule(q("K394"), 0x61).setTypeCode(q("50"));
             return addDeviceNode(q("K394"), 0x61);
         },
         "@61DI", "$6170", 1, [](FormMain &m) { clickWidget(m.CounterDO[0]); },
         [](FormMain &m) { clickWidget(m.CounterDO[1]); }, "@61DO", wire({"@61DO01", "@61DO03"})},
        {"output + step twice",
         [this] {
             bus.addModule(q("K361"), 0x62).setTypeCode(q("30"));
             return addDeviceNode(q("K361"), 0x62);
         },
         "$626", "$628", 2, [](FormMain &m) { m.Comchang[3]->click(); },
         [](FormMain &m) { m.Comchang[3]->click(); }, "#62", wire({"#6205.100", "#6205.200"})},
        {"digital output lamp clicked on, then off", [this] { return addModule(q("K372"), 0x63); },
         "$636", "$636", 1, [](FormMain &m) { clickWidget(m.DIOH[0]); },
         [](FormMain &m) { clickWidget(m.DIOH[0]); }, "#63", wire({"#631001", "#631000"})},
        {"output card's value sent from the slot page",
         [this] { return slotKey(addMainUnit({q("M547")}, 0x64), 0, q("M547")); }, "$64S0C06",
         "$64S0C16", 1,
         [](FormMain &m) {
             m.TextCH[0]->selectAll();
             type(m.TextCH[0], q("7"));
             m.CmdSlotSendAO->click();
         },
         [&shownAtSecond](FormMain &m) { shownAtSecond = m.TextCH[0]->text(); }, "#64",
         wire({"#64S0C007.000"}), "7"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString key = row.add();
        bool first = false, second = false;
        shownAtSecond.clear();
        const qsizetype from = mark();
        // The second press comes after a later exchange than the first's.
        const auto secondAfters = [&] {
            return bus.log().mid(from).count(q(row.secondAfter));
        };
        qsizetype secondAftersAtFirst = 0;
        OnceWhen one(
            [&] {
                return main->PollingActive && !main->transing &&
                       bus.log().last() == q(row.firstAfter) &&
                       bus.log().mid(from).count(q(row.firstAfter)) >= row.cycle;
            },
            [&] {
                first = true;
                secondAftersAtFirst = secondAfters();
                row.first(*main);
            });
        OnceWhen two(
            [&] {
                return first && main->PollingActive && !main->transing &&
                       bus.log().last() == q(row.secondAfter) &&
                       secondAfters() > secondAftersAtFirst;
            },
            [&] {
                second = true;
                row.second(*main);
            });
        clickAndPoll(key, 4);
        settle();
        ASSERT_TRUE(first && second);
        const QStringList lines = linesSince(from);
        EXPECT_EQ(startingWith(lines, q(row.lead)), row.wanted) << qPrintable(lines.join(u' '));
        if (row.shown) {
            EXPECT_EQ(shownAtSecond, q(row.shown));
        }
    }
}

// An exchange of another window on the page's port, carried out at the loop's message point,
// acts on the module too: the reply the loop read before it is not shown, and what the page
// knew of the module's outputs is read again before a press builds on it.
TEST_F(LoopPresses, AnotherWindowsExchangeMakesTheLoopsReplyStale)
{
    const struct
    {
        const char *name;
        const char *model;
        int address;
        const char *after;    // the loop's read at whose message point the terminal sends
        int count;            // the count of that read by then (the page has read its outputs)
        const char *terminal; // what it sends
        std::function<void(FormMain &)> press; // once the loop has stopped there
        const char *lead;
        QStringList wanted;
    } rows[] = {
        {"the terminal sets the output, then a step", "K361", 0xE1, "$E16", 2, "#E110.000",
         [](FormMain &m) { m.Comchang[3]->click(); }, "#E1", wire({"#E110.000", "#E110.100"})},
        {"the terminal switches output 1 on, then output 0 is clicked on", "K302", 0xE2, "@E2DI", 3,
         "@E2DO02", [](FormMain &m) { clickWidget(m.ADIO[0]); }, "@E2DO",
         wire({"@E2DO02", "@E2DO03"})},
        // The slot page's Update keeps the card's integration time as the card has it.
        {"the terminal sets the card's integration time, then the slot page's Update", "M536H",
         0xE3, "#E3S0", 2, "$E3S0AFF80",
         [this](FormMain &m) {
             m.CmbSFormat->setCurrentIndex(1);
             expectBoxes(1);
             m.CmdSUpdate->click();
         },
         "$E3S0A", wire({"$E3S0AFF80", "$E3S0AFF82"})},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString key = QString(row.model).startsWith(u'M')
                                ? slotKey(addMainUnit({q(row.model)}, row.address), 0, q(row.model))
                                : addModule(q(row.model), row.address);
        openTerminal();
        // The page has read its outputs in a first cycle; in a later one the terminal sends at
        // a message point, and the loop goes on to its next exchange, at whose message point it
        // stops: the reply read before the terminal's command was neither shown nor used.
        OnceWhen terminal(
            [&] {
                return main->PollingActive && !main->transing && bus.log().last() == q(row.after) &&
                       bus.log().count(q(row.after)) >= row.count;
            },
            [&] { terminalSends(row.terminal); });
        OnceWhen stop(
            [&] {
                return terminal.ran() && !main->transing && bus.log().last() != q(row.terminal);
            },
            [&] { main->StopPolling = true; });
        const qsizetype from = mark();
        keepPolling = true;
        click(key);
        keepPolling = false;
        settle();
        ASSERT_TRUE(terminal.ran());
        ASSERT_TRUE(stop.ran());
        row.press(*main);
        const QStringList lines = linesSince(from);
        EXPECT_EQ(startingWith(lines, q(row.lead)), row.wanted) << qPrintable(lines.join(u' '));
    }
}

// The slot Update that reads the card's integration time again, since the terminal may have
// changed it, meets the port's fault in that read: one box, and nothing more is sent.
TEST_F(LoopPresses, ASlotUpdateThatReadsTheCardAgainMeetsAPortFaultOnce)
{
    const QString key = slotKey(addMainUnit({q("M536H")}, 0xE4), 0, q("M536H"));
    click(key);
    openTerminal();
    terminalSends("$E4S0AFF80");
    ASSERT_TRUE(main->slotFormatByte().isEmpty());
    main->CmbSFormat->setCurrentIndex(1);
    dialogs.clear();
    expectBoxes(1);
    lines.unplug(1);
    const qsizetype from = mark();
    main->CmdSUpdate->click();
    settle();
    lines.unplug(1, false);
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});
    EXPECT_EQ(linesSince(from), QStringList());
}

// A step is relative: held or not, it goes on from what the presses before it set (a value
// entered, the slider let go, another step), not from where the slider stood at its click.
TEST_F(LoopPresses, HeldStepsGoOnFromThePressesBeforeThem)
{
    const struct
    {
        const char *name;
        int address;
        std::function<void(FormMain &)> presses;
        QStringList wanted;
    } rows[] = {
        {"the + step clicked twice", 0x51,
         [](FormMain &m) {
             m.Comchang[3]->click();
             m.Comchang[3]->click();
         },
         wire({"#5105.100", "#5105.200"})},
        {"12.5 entered, then the + step", 0x52,
         [](FormMain &m) {
             m.TextAnalogOut->setText(q("12.5"));
             type(m.TextAnalogOut, q("\r"));
             m.Comchang[3]->click();
         },
         wire({"#5212.500", "#5212.600"})},
        {"the slider let go at 10 mA, then the - step", 0x53,
         [](FormMain &m) {
             m.Slider1->setValue(2000);
             release(m.Slider1);
             m.Comchang[0]->click();
         },
         wire({"#5310.000", "#5309.900"})},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        showOutputPage(row.address);
        const QStringList lines = pressDuringAnExchange([&] { row.presses(*main); });
        const QString lead = q("#%1").arg(row.address, 2, 16, QLatin1Char('0')).toUpper();
        EXPECT_EQ(startingWith(lines, lead), row.wanted) << qPrintable(lines.join(u' '));
    }
    // Refused, a step leaves the module's output as it was: the next goes on from that.
    showOutputPage(0x54);
    bus.module(0x54)->setReply(q("#5405.100"), q("?54"));
    const QStringList lines = pressDuringAnExchange([this] {
        main->Comchang[3]->click();
        main->Comchang[3]->click();
    });
    EXPECT_EQ(startingWith(lines, q("#54")), wire({"#5405.100", "#5405.100"}));

    // Calibrating drives the output: the next step goes on from what the module holds after it,
    // in the range it holds.
    showOutputPage(0x55);
    main->Comchang[3]->click();
    dialogs.answerModal([this](QDialog &) { bus.module(0x55)->setRead(q("$6"), q("04.000")); });
    main->CmdAO4mA->click();
    const qsizetype from = mark();
    main->Comchang[3]->click();
    EXPECT_EQ(linesSince(from), wire({"$552", "$556", "#5504.100"}));
}

// What the user types, pastes or cuts in an output box while the loop reads that output stays
// as the user left it, and a press sends it. Typed keys come as the window system delivers
// them: after the loop has decided to read the output, just before its command is written.
TEST_F(LoopPresses, TheLoopLeavesABoxTheUserEdits)
{
    main->resize(1200, 850);
    main->show();
    const auto typeAsKeys = [](QLineEdit *box, const QString &text) {
        box->setFocus();
        box->selectAll();
        for (QChar c : text)
            windowsystem::queueKey(box->window()->windowHandle(),
                                   c == u'.' ? Qt::Key_Period : Qt::Key(c.unicode()), QString(c));
    };
    const struct
    {
        const char *name;
        std::function<QString()> add;
        const char *after; // the loop's read at whose message point the edit is made
        int cycle;         // in the loop's cycle (from 1)
        std::function<void(FormMain &)> edit;
        std::function<QLineEdit *(FormMain &)> box;
        const char *left;
        std::function<void(FormMain &)> send;
        QStringList wanted;
    } rows[] = {
        {"K361 value typed as its read goes out", [this] { return addModule(q("K361"), 0x71); },
         "$718", 1, [&](FormMain &m) { typeAsKeys(m.TextAnalogOut, q("12.5")); },
         [](FormMain &m) { return m.TextAnalogOut; }, "12.5",
         [](FormMain &m) { m.CmdSendAO->click(); }, wire({"#7112.500"})},
        {"K361 value pasted", [this] { return addModule(q("K361"), 0x72); }, "$726", 1,
         [](FormMain &m) {
             m.TextAnalogOut->selectAll();
             paste(m.TextAnalogOut, q("9"));
         },
         [](FormMain &m) { return m.TextAnalogOut; }, "9",
         [](FormMain &m) { m.CmdSendAO->click(); }, wire({"#7209.000"})},
        {"K337 excitation typed as its read goes out",
         [this] { return addModule(q("K337"), 0x73); }, "#73", 1,
         [&](FormMain &m) { typeAsKeys(m.TextAAOv, q("7")); },
         [](FormMain &m) { return m.TextAAOv; }, "7", [](FormMain &m) { m.CmdAOsend->click(); },
         wire({"$737+07.000"})},
        {"K337 excitation cut", [this] { return addModule(q("K337"), 0x74); }, "$746", 2,
         [](FormMain &m) {
             m.TextAAOv->setSelection(0, 2); // "+0" of "+05.000"
             m.TextAAOv->cut();
         },
         [](FormMain &m) { return m.TextAAOv; }, "5.000", [](FormMain &m) { m.CmdAOsend->click(); },
         wire({"$747+05.000"})},
        {"output card's value pasted",
         [this] { return slotKey(addMainUnit({q("M547")}, 0x75), 0, q("M547")); }, "$75S0C06", 1,
         [](FormMain &m) {
             m.TextCH[0]->selectAll();
             paste(m.TextCH[0], q("7"));
         },
         [](FormMain &m) { return m.TextCH[0]; }, "7",
         [](FormMain &m) { m.CmdSlotSendAO->click(); }, wire({"#75S0C007.000"})},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString key = row.add();
        bool edited = false;
        OnceWhen edit(
            [&] {
                return main->PollingActive && !main->transing && bus.log().last() == q(row.after) &&
                       bus.log().count(q(row.after)) >= row.cycle;
            },
            [&] {
                edited = true;
                row.edit(*main);
            });
        clickAndPoll(key, 3);
        settle();
        ASSERT_TRUE(edited);
        EXPECT_EQ(row.box(*main)->text(), q(row.left));
        const qsizetype from = mark();
        row.send(*main);
        EXPECT_EQ(startingWith(linesSince(from), row.wanted.front().left(3)), row.wanted);
    }
}

// Once a press has sent the box's value, the box is the loop's again: it shows what the module
// holds from the next reading on.
TEST_F(LoopPresses, ASentValueLeavesItsBoxToTheLoop)
{
    const struct
    {
        const char *model;
        int address;
        std::function<QLineEdit *(FormMain &)> box;
        const char *typed;
        const char *later; // the module's value afterwards (another host set it)
    } rows[] = {
        {"K361", 0x77, [](FormMain &m) { return m.TextAnalogOut; }, "12.5\r", "07.000"},
        {"K337", 0x78, [](FormMain &m) { return m.TextAAOv; }, "7\r", "+06.000"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.model);
        clickAndPoll(addModule(q(row.model), row.address), 1);
        QLineEdit *box = row.box(*main);
        box->selectAll();
        type(box, q(row.typed));
        bus.module(row.address)->setRead(q("$6"), q(row.later));
        pollShownPage(1);
        EXPECT_EQ(box->text(), q(row.later));
    }
}

// Where the output's read fails, the slider follows the output box, but not a value the user
// has put into the box and not sent.
TEST_F(LoopPresses, AValueNotSentMovesNoSlider)
{
    const QString key = addModule(q("K361"), 0x79);
    clickAndPoll(key, 1);
    main->AOtype = q("00");
    main->Slider1->setRange(0, 4000);
    ASSERT_EQ(main->Slider1->value(), 1000); // 5 mA
    bus.module(0x79)->setReply(q("$6"), q("?79"));
    main->TextAnalogOut->selectAll();
    paste(main->TextAnalogOut, q("12"));
    pollShownPage(1);
    EXPECT_EQ(main->Slider1->value(), 1000);
}

// A value selected whole to be typed over stays selected when the loop shows the module's next
// value, and the same value again leaves the caret where the user put it.
TEST_F(LoopPresses, TheLoopKeepsTheUsersSelection)
{
    const QString key = addModule(q("K361"), 0x76);
    clickAndPoll(key, 1);
    QLineEdit *box = main->TextAnalogOut;
    ASSERT_EQ(box->text(), q("05.000"));
    box->setCursorPosition(2);
    pollShownPage(1);
    EXPECT_EQ(box->cursorPosition(), 2);
    box->selectAll();
    bus.module(0x76)->setRead(q("$6"), q("07.000"));
    pollShownPage(1);
    EXPECT_EQ(box->text(), q("07.000"));
    type(box, q("9\r"));
    EXPECT_EQ(sent().last(), q("#7609.000"));
}

// A page built for one module shows nothing of the outputs of the module shown before, and a
// press made before it has read its own module's acts on that module's.
TEST_F(LoopPresses, APageActsOnItsOwnModulesOutputs)
{
    // A K361 at 81 shown and polled at 15 mA.
    const QString polledAt15 = addModule(q("K361"), 0x81);
    bus.module(0x81)->setRead(q("$6"), q("15.000"));
    bus.module(0x81)->setRead(q("$8"), q("15.000"));
    clickAndPoll(polledAt15, 1);
    ASSERT_EQ(main->TextAnalogOut->text(), q("15.000"));

    const struct
    {
        const char *name;
        const char *model;
        int address;
        std::function<void(FormMain &)> press; // while the page is being built
        const char *lead;
        QStringList wanted;
    } rows[] = {
        {"a step", "K361", 0x82, [](FormMain &m) { m.Comchang[3]->click(); }, "#82",
         wire({"#8205.100"})},
        {"Send", "K361", 0x83, [](FormMain &m) { m.CmdSendAO->click(); }, "#83", {}},
        {"the other lamp of a counter's pair", "K394", 0x84,
         [](FormMain &m) { clickWidget(m.CounterDO[1]); }, "@84DO", wire({"@84DO03"})},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        click(polledAt15);
        if (QString(row.model) == q("K394"))
            main->CounterDO[0]->setValue(false); // as the other counter module's are
        const QString key = addModule(q(row.model), row.address);
        if (QString(row.model) == q("K394"))
            bus.module(row.address)->setRead(q("@DI"), q("00100")); // output 0 on
        QString shownInBuild;
        onceWhen([&] { return main->transing && main->pageInView() == key; },
                 [&] {
                     shownInBuild = main->TextAnalogOut->text() + u'|' + main->LabReadBack->text() +
                                    u'|' + QString::number(main->Slider1->value());
                     row.press(*main);
                 });
        const qsizetype from = mark();
        click(key);
        settle();
        ASSERT_TRUE(onceRan());
        EXPECT_EQ(shownInBuild, q("||0")) << "nothing of the module at 81";
        const QStringList lines = linesSince(from);
        EXPECT_EQ(startingWith(lines, q(row.lead)), row.wanted) << qPrintable(lines.join(u' '));
        // An empty box that the page has not filled yet holds nothing of the user's: the loop
        // goes on filling it.
        EXPECT_FALSE(main->PollingPaused);
    }

    // An alarm module's output lamps go out as one byte: clicked before the page has read them,
    // the lamp reads the other's state first.
    const QString k302 = addModule(q("K302"), 0x85);
    bus.module(0x85)->setRead(q("@DI"), q("00100")); // output 0 on
    click(k302);
    ASSERT_TRUE(main->ADIO[1]->Caption().startsWith(q("DO")));
    const qsizetype from = mark();
    clickWidget(main->ADIO[1]);
    EXPECT_EQ(linesSince(from), wire({"@85DI", "@85DO03"}));
}

// A value the user sets carries its units: the slider's position and a typed value mean what the
// page showed when they were let go or entered. Carried out behind a Module Update that changed
// the output range, the value goes out only where the new range holds it in the same units (a
// current of the 0 to 20 mA range on the 4 to 20 mA one); otherwise nothing is sent, and the
// page shows the module's output.
TEST_F(LoopPresses, AValueSetBehindARangeChangeGoesOutOnlyInItsOwnUnits)
{
    const auto letGoAt = [](int position) {
        return [position](FormMain &m) {
            m.Slider1->setValue(position);
            release(m.Slider1);
        };
    };
    const auto entered = [](const char *typed) {
        return [typed](FormMain &m) {
            m.TextAnalogOut->selectAll();
            type(m.TextAnalogOut, q(typed));
        };
    };
    const struct
    {
        const char *name;
        int range; // chosen for the Update: 1 4 to 20 mA, 2 0 to 10 V
        std::function<void(FormMain &)> press;
        QStringList wanted; // the output values sent ("AA" the address)
        const char *shown;  // the output box once all is done
        int position;       // the slider then
    } rows[] = {
        {"slider let go at 20 mA, then 4 to 20 mA", 1, letGoAt(4000), wire({"#AA20.000"}), "20.000",
         3200},
        {"slider let go at 5 mA, then 4 to 20 mA", 1, letGoAt(1000), wire({"#AA05.000"}), "05.000",
         200},
        {"slider let go at 2 mA, then 4 to 20 mA", 1, letGoAt(400), {}, "05.000", 200},
        {"slider let go at 20 mA, then 0 to 10 V", 2, letGoAt(4000), {}, "05.000", 2500},
        {"12.5 mA entered, then 4 to 20 mA", 1, entered("12.5\r"), wire({"#AA12.500"}), "12.500",
         1700},
        {"2 mA entered, then 4 to 20 mA", 1, entered("2\r"), {}, "05.000", 200},
        {"12 mA entered, then 0 to 10 V", 2, entered("12\r"), {}, "05.000", 2500},
    };
    int address = 0xA1;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = q("%1").arg(address, 2, 16).toUpper();
        bus.addModule(q("K361"), address).setTypeCode(q("30"));
        click(addDeviceNode(q("K361"), address++));
        ASSERT_EQ(main->AOtype, q("00"));
        main->CmbRange->setCurrentIndex(row.range);
        dialogs.clear();
        expectBoxes(1);
        onceWhen([&] { return main->transing && bus.log().last().startsWith(u'%'); },
                 [&] { row.press(*main); });
        const qsizetype from = mark();
        main->CmdMUpdate->click();
        settle();
        ASSERT_TRUE(onceRan());
        const QStringList lines = linesSince(from);
        EXPECT_EQ(startingWith(lines, u'#' + aa), atAddress(row.wanted, aa))
            << qPrintable(lines.join(u' '));
        EXPECT_EQ(main->TextAnalogOut->text(), q(row.shown));
        EXPECT_EQ(main->Slider1->value(), row.position);
    }
}

// The same on the output card's slot page: a channel value typed and sent behind an Update
// after which the channel has another range (another host set it) goes out only where that
// range holds it in the same units; otherwise the box is the loop's again.
TEST_F(LoopPresses, AChannelValueSentBehindARangeChangeGoesOutOnlyInItsOwnUnits)
{
    const struct
    {
        const char *name;
        const char *range; // the channel's range code afterwards
        const char *typed;
        QStringList wanted; // ("AA" the address)
    } rows[] = {
        {"12 mA typed, then 4 to 20 mA", "3100", "12", wire({"#AAS0C012.000"})},
        {"2 mA typed, then 4 to 20 mA", "3100", "2", {}},
        {"12 mA typed, then 0 to 10 V", "3200", "12", {}},
    };
    int address = 0xF1;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = q("%1").arg(address, 2, 16).toUpper();
        const QString slot = slotKey(addMainUnit({q("M547")}, address), 0, q("M547"));
        sim::Module &unit = *bus.module(address++);
        click(slot);
        ASSERT_EQ(controlTag(main->LabCHunit[0]), q("00"));
        dialogs.clear();
        expectBoxes(1);
        onceWhen([&] { return main->transing; },
                 [&] {
                     main->TextCH[0]->selectAll();
                     type(main->TextCH[0], q(row.typed));
                     main->CmdSlotSendAO->click();
                     unit.setRead(q("$S0C0B"), q(row.range));
                 });
        const qsizetype from = mark();
        main->CmdSUpdate->click();
        settle();
        ASSERT_TRUE(onceRan());
        const QStringList lines = linesSince(from);
        EXPECT_EQ(startingWith(lines, u'#' + aa), atAddress(row.wanted, aa))
            << qPrintable(lines.join(u' '));
        EXPECT_TRUE(controlTag(main->TextCH[0]).isEmpty());
    }
}

// The terminal's Send or a configuration file loaded into the module changes its output range
// under the page: the page reads it again before a press builds on it, and shows the module as
// it is (its range, its scale, its output) instead of sending a value in units the module no
// longer holds. A step goes on from the module's output by a step of the range it holds.
TEST_F(LoopPresses, AnOutputRangeChangedByAnotherExchangeIsReadAgainBeforeAPress)
{
    QTemporaryDir files;
    // A K361 file saved at 0 to 10 V.
    const QString file = files.filePath(q("K361.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(q("Module Name").leftJustified(24).toLatin1() +
                  QByteArray("K361").leftJustified(26) + "\r\n" +
                  q("Configuration Status").leftJustified(24).toLatin1() +
                  QByteArray("320600").leftJustified(26) + "\r\n");
    }
    const std::function<void(FormMain &)> slider = [](FormMain &m) {
        m.Slider1->setValue(1400); // 7 mA
        release(m.Slider1);
    };
    const std::function<void(FormMain &)> enter = [](FormMain &m) {
        m.TextAnalogOut->selectAll();
        type(m.TextAnalogOut, q("7\r"));
    };
    const std::function<void(FormMain &)> step = [](FormMain &m) {
        m.Comchang[3]->click();
    };
    enum class By { Terminal, Load };
    const struct
    {
        const char *name;
        By by;
        const char *command; // the terminal's ("AA" the address)
        std::function<void(FormMain &)> press;
        QStringList wanted; // the output values sent ("AA" the address)
        const char *type;   // the output type the page has afterwards
    } rows[] = {
        {"terminal to 0 to 10 V, slider let go at 7 mA",
         By::Terminal,
         "%AAAA320600",
         slider,
         {},
         "02"},
        {"terminal to 0 to 10 V, 7 entered", By::Terminal, "%AAAA320600", enter, {}, "02"},
        {"terminal to 0 to 10 V, a large step up", By::Terminal, "%AAAA320600", step,
         wire({"#AA10.000"}), "02"},
        {"terminal to percent, 7 entered", By::Terminal, "%AAAA300601", enter, {}, "10"},
        // The load builds the page of its module again: the press is made on a page of volts.
        {"load at 0 to 10 V, slider let go", By::Load, nullptr, slider, wire({"#AA02.800"}), "02"},
        {"load at 0 to 10 V, 7 entered", By::Load, nullptr, enter, wire({"#AA07.000"}), "02"},
        {"load at 0 to 10 V, a large step up", By::Load, nullptr, step, wire({"#AA10.000"}), "02"},
        // A control: the range stays, and the value goes out.
        {"terminal sets the output, 7 entered", By::Terminal, "#AA08.000", enter,
         wire({"#AA07.000"}), "00"},
    };
    int address = 0x41;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = q("%1").arg(address, 2, 16).toUpper();
        sim::Module &module = bus.addModule(q("K361"), address);
        module.setTypeCode(q("30"));
        const QString key = addDeviceNode(q("K361"), address++);
        click(key);
        ASSERT_EQ(main->AOtype, q("00"));
        // The module's output near the top of 0 to 10 V: a step of the old range would pass it.
        module.setRead(q("$6"), q("09.990"));
        dialogs.clear();
        if (row.by == By::Terminal) {
            terminalExchange(q(row.command), aa);
        } else {
            dialogs.answerFile(file);
            dialogs.answerMsgBox();
            main->ZOLTLoadSet_Click();
            ASSERT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful !")});
        }
        settle();
        const qsizetype from = mark();
        row.press(*main);
        settle();
        const QStringList lines = linesSince(from);
        EXPECT_EQ(startingWith(lines, u'#' + aa), atAddress(row.wanted, aa))
            << qPrintable(lines.join(u' '));
        EXPECT_EQ(main->AOtype, q(row.type));
        if (q(row.type) == q("02")) {
            EXPECT_EQ(main->Slider1->maximum(), 5000);
            EXPECT_EQ(main->LabAOS[0]->text(), q(" V"));
        }
    }
}

// An output's calibration drives the output in the range the page knows: after the terminal
// changed the range, the page reads it first, and shows the module (the 4 and 20 mA buttons
// go with a voltage range) instead of opening a calibration of a range the module no longer
// holds.
TEST_F(LoopPresses, AnOutputCalibrationOpensOnlyOnTheRangeTheModuleHolds)
{
    const struct
    {
        const char *name;
        bool card;
        const char *terminal; // ("AA" the address)
        std::function<QPushButton *(FormMain &)> button;
        QStringList wanted; // the output values sent ("AA" the address)
    } rows[] = {
        {"K361 set to 0 to 10 V, 4 mA calibration",
         false,
         "%AAAA320600",
         [](FormMain &m) { return m.CmdAO4mA; },
         {}},
        {"output card channel set to 0 to 10 V, 20 mA calibration",
         true,
         "$AAS0C0A3200",
         [](FormMain &m) { return m.CmdAO20mA; },
         {}},
        // A control: the range stays, and the calibration drives the output to 4 mA.
        {"K361 whose output the terminal set, 4 mA calibration", false, "#AA08.000",
         [](FormMain &m) { return m.CmdAO4mA; }, wire({"#AA04.000"})},
    };
    int address = 0xD1;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = q("%1").arg(address, 2, 16).toUpper();
        if (row.card) {
            click(addChannel(slotKey(addMainUnit({q("M547")}, address++), 0, q("M547")), 0));
        } else {
            bus.addModule(q("K361"), address).setTypeCode(q("30"));
            click(addDeviceNode(q("K361"), address++));
        }
        ASSERT_EQ(main->AOtype, q("00"));
        terminalExchange(q(row.terminal), aa);
        bool opened = false;
        if (!row.wanted.isEmpty())
            dialogs.answerModal([&opened](QDialog &) { opened = true; });
        const qsizetype from = mark();
        row.button(*main)->click();
        settle();
        const QStringList lines = linesSince(from);
        EXPECT_EQ(startingWith(lines, u'#' + aa), atAddress(row.wanted, aa))
            << qPrintable(lines.join(u' '));
        EXPECT_EQ(opened, !row.wanted.isEmpty());
        if (row.wanted.isEmpty()) {
            EXPECT_EQ(main->AOtype, q("02"));
            EXPECT_FALSE(row.button(*main)->isVisibleTo(main->FrameAOut));
        }
    }
}

// The same on the output card's pages: a channel range changed by the terminal is read again
// before a value goes out, on the channel's page (Enter) and on the slot page (Send).
TEST_F(LoopPresses, AChannelRangeChangedByTheTerminalIsReadAgainBeforeAValueGoesOut)
{
    const struct
    {
        const char *name;
        bool channelPage;
        const char *range; // the channel's range code the terminal sets
        const char *typed;
        QStringList wanted; // ("AA" the address)
    } rows[] = {
        {"channel page, 0 to 10 V, 7 entered", true, "32", "7", {}},
        {"slot page, 0 to 10 V, 7 sent", false, "32", "7", {}},
        {"slot page, 4 to 20 mA, 2 sent", false, "31", "2", {}},
        // Controls: the same milliamperes in the other current range go out.
        {"slot page, 4 to 20 mA, 12 sent", false, "31", "12", wire({"#AAS0C012.000"})},
        {"channel page, 4 to 20 mA, 12 entered", true, "31", "12", wire({"#AAS0C012.000"})},
    };
    int address = 0x81;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = q("%1").arg(address, 2, 16).toUpper();
        const QString slot = slotKey(addMainUnit({q("M547")}, address++), 0, q("M547"));
        const QString page = row.channelPage ? addChannel(slot, 0) : slot;
        click(page);
        if (row.channelPage)
            ASSERT_EQ(main->AOtype, q("00"));
        else
            ASSERT_EQ(controlTag(main->LabCHunit[0]), q("00"));
        QLineEdit *box = row.channelPage ? main->TextAnalogOut : main->TextCH[0];
        box->selectAll();
        type(box, q(row.typed));
        terminalExchange(q("$AAS0C0A") + q(row.range) + q("00"), aa);
        const qsizetype from = mark();
        if (row.channelPage)
            type(box, q("\r"));
        else
            main->CmdSlotSendAO->click();
        settle();
        const QStringList lines = linesSince(from);
        EXPECT_EQ(startingWith(lines, u'#' + aa), atAddress(row.wanted, aa))
            << qPrintable(lines.join(u' '));
    }
}

// A read of the output card's channel types that went unanswered is no read: the Send after it
// reads them again, and once the card answers, its value goes out.
TEST_F(LoopPresses, AnUnansweredReadOfTheChannelTypesIsReadAgain)
{
    const int address = 0x8A;
    const QString aa = q("8A");
    const QString slot = slotKey(addMainUnit({q("M547")}, address), 0, q("M547"));
    sim::Module &unit = *bus.module(address);
    click(slot);
    ASSERT_EQ(controlTag(main->LabCHunit[0]), q("00"));
    type(main->TextCH[0], q("7"));
    terminalExchange(q("$AA2"), aa);
    const QStringList typeReads =
        atAddress(wire({"$AAS0C0B", "$AAS0C1B", "$AAS0C2B", "$AAS0C3B"}), aa);
    for (int j = 0; j < 4; ++j)
        unit.setSilent(q("$S0C%1B").arg(j));
    qsizetype from = mark();
    main->CmdSlotSendAO->click();
    settle();
    EXPECT_EQ(linesSince(from), typeReads);
    EXPECT_EQ(controlTag(main->TextCH[0]), q("Changed"));

    unit.clearReplies();
    from = mark();
    main->CmdSlotSendAO->click();
    settle();
    EXPECT_EQ(linesSince(from), typeReads + atAddress(wire({"#AAS0C007.000"}), aa));
    EXPECT_TRUE(dialogs.prompts().isEmpty());
}

// Which lamps are outputs of the user's is the module's too: the terminal may give a lamp to an
// alarm (an alarm mode, a counter's preset) under the page. The lamp reads the module's state
// again before it builds on it, and one that is no output any more sends nothing and shows the
// module's state and role.
TEST_F(LoopPresses, ALampThatTheTerminalGaveToAnAlarmSendsNothing)
{
    const struct
    {
        const char *name;
        const char *model;
        const char *type;     // the module's type code
        const char *terminal; // ("AA" the address)
        std::function<DIO *(FormMain &)> lamp;
        QStringList wanted; // ("AA" the address)
        const char *caption;
    } rows[] = {
        {"K302, a momentary alarm set, DO0 clicked", "K302", nullptr, "@AAEAM",
         [](FormMain &m) { return m.ADIO[0]; }, wire({"@AADI"}), "Lo - Alarm"},
        {"K337, a latching alarm set, DO1 clicked", "K337", nullptr, "@AAEAL",
         [](FormMain &m) { return m.ADIO[1]; }, wire({"@AADI"}), "Hi - Alarm"},
        {"K394, counter 0's preset set, DO0 clicked", "K394", "50", "@AAEA0",
         [](FormMain &m) { return m.CounterDO[0]; }, wire({"@AADI"}), "CH 0"},
        {"K394D, a latching alarm set, DO1 clicked", "K394D", "50", "@AAEAL",
         [](FormMain &m) { return m.CounterDO[1]; }, wire({"@AADI"}), "HIHI"},
        // A control: the alarm stays off, and the output goes.
        {"K302, the alarm disabled again, DO0 clicked", "K302", nullptr, "@AADA",
         [](FormMain &m) { return m.ADIO[0]; }, wire({"@AADI", "@AADO01"}), "DO &0 "},
    };
    int address = 0x91;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = q("%1").arg(address, 2, 16).toUpper();
        sim::Module &module = bus.addModule(q(row.model), address);
        if (row.type)
            module.setTypeCode(q(row.type));
        click(addDeviceNode(q(row.model), address++));
        DIO *lamp = row.lamp(*main);
        ASSERT_TRUE(lamp->Caption().startsWith(q("DO")));
        terminalExchange(q(row.terminal), aa);
        const qsizetype from = mark();
        clickWidget(lamp);
        settle();
        const QStringList lines = linesSince(from);
        EXPECT_EQ(startingWith(lines, u'@' + aa), atAddress(row.wanted, aa))
            << qPrintable(lines.join(u' '));
        EXPECT_EQ(lamp->Caption(), q(row.caption));
        EXPECT_EQ(lamp->value(), row.wanted.size() > 1); // the module's output, or the click's
    }
}

// The alarm's and the linear mapping's limits are typed in the units of the input range the
// page shows. The terminal changes the module's range under the page: the Update reads it
// again, sends no limit typed in the units of a range the module no longer holds (each with its
// box), and the page shows the module's range.
TEST_F(LoopPresses, LimitsTypedForARangeTheTerminalChangedAreNotSent)
{
    using Box = QLineEdit *PageControls::*;
    const struct
    {
        const char *name;
        const char *model;
        const char *terminal; // ("AA" the address)
        Box high, low;        // the limits' boxes: 9 and -9, or 5 and 0, are typed
        QPushButton *PageControls::*update;
        QStringList wanted; // the limits sent ("AA" the address)
        QStringList boxes;
        int range;    // the range the page shows afterwards
        int mode = 0; // the alarm mode chosen (-1: none)
    } rows[] = {
        {"alarm limits of +/-10 V, the module set to +/-150 mV",
         "K306",
         "%AAAA0C0600",
         &PageControls::TextHighValue,
         &PageControls::TextLowValue,
         &PageControls::CmdAlarmUpdata,
         {},
         {q("High Alarm Limit setting error !"), q("Low Alarm Limit setting error !"),
          q("Alarm setting is complete !")},
         4},
        {"linear mapping input of +/-10 V, the module set to +/-150 mV",
         "K325D",
         "%AAAA0C0600",
         &PageControls::TextMHighLimit,
         &PageControls::TextMLowLimit,
         &PageControls::CmdLinearUpdata,
         {},
         {q("Input Setting failure !")},
         4},
        {"card channel's alarm limits of +/-10 V, the card set to +/-150 mV",
         "M536",
         "$AAS0A0C00",
         &PageControls::HAlarmLimit,
         &PageControls::LAlarmLimit,
         &PageControls::CmdChAlarmUpdate,
         {},
         {q("Alarm Limit setting error !"), q("Alarm Limit setting error !"),
          q("Alarm setting is complete !")},
         4},
        // No mode chosen: the press sends nothing, and no box says it is complete.
        {"alarm limits of +/-10 V and no mode, the module set to +/-150 mV",
         "K306",
         "%AAAA0C0600",
         &PageControls::TextHighValue,
         &PageControls::TextLowValue,
         &PageControls::CmdAlarmUpdata,
         {},
         {q("High Alarm Limit setting error !"), q("Low Alarm Limit setting error !")},
         4,
         -1},
        // A control: the range stays, and the limits go.
        {"alarm limits of +/-10 V, the module's events cleared",
         "K306",
         "@AACE",
         &PageControls::TextHighValue,
         &PageControls::TextLowValue,
         &PageControls::CmdAlarmUpdata,
         wire({"@AAHI+09.000", "@AALO-09.000"}),
         {q("Alarm setting is complete !")},
         0},
    };
    int address = 0xA1;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = q("%1").arg(address, 2, 16).toUpper();
        const bool card = q(row.model).startsWith(u'M');
        if (card) {
            // The card's range is +/-10 V as it starts.
            click(addChannel(slotKey(addMainUnit({q(row.model)}, address++), 0, q(row.model)), 0));
        } else {
            bus.addModule(q(row.model), address).setTypeCode(q("08")); // +/-10 V
            click(addDeviceNode(q(row.model), address++));
            main->CmdAlarmsetting->setCurrentIndex(row.mode);
        }
        QComboBox *range = card ? main->CmbSRange : main->CmbRange;
        ASSERT_EQ(range->currentIndex(), 0);
        terminalExchange(q(row.terminal), aa);
        // The linear mapping's input runs from 0 to 5; the alarms' from -9 to 9.
        const bool mapping = row.update == &PageControls::CmdLinearUpdata;
        ((*main).*row.high)->setText(mapping ? q("5") : q("9"));
        ((*main).*row.low)->setText(mapping ? q("0") : q("-9"));
        const QStringList lines = pressAnswering((*main).*row.update, int(row.boxes.size()));
        EXPECT_EQ(limitLines(lines, aa), atAddress(row.wanted, aa)) << qPrintable(lines.join(u' '));
        EXPECT_EQ(dialogs.prompts(), row.boxes);
        EXPECT_EQ(range->currentIndex(), row.range);
    }
}

// What the module holds is compared with what the page read of it, never with a range the user
// picked in the list for a later Update and has not sent: after the terminal's read, which
// changes nothing, the alarm's and the linear mapping's Update read the module's range again
// and then go exactly as they go without it, the same lines and the same boxes.
TEST_F(LoopPresses, AnExchangeThatChangedNothingLeavesALimitPressAsItIs)
{
    using Box = QLineEdit *PageControls::*;
    const struct
    {
        const char *name;
        const char *model;
        const char *type; // the module's range
        int pick;         // the range picked in the list, not sent
        Box high, low;
        const char *highText, *lowText;
        QPushButton *PageControls::*update;
        QStringList wanted; // the limits sent ("AA" the address)
        QStringList boxes;
    } rows[] = {
        {"K302 alarm, +/-15 mV held, thermocouple J picked",
         "K302",
         "00",
         7,
         &PageControls::TextHighValue,
         &PageControls::TextLowValue,
         "1200",
         "100",
         &PageControls::CmdAlarmUpdata,
         wire({"@AAHI01200.0", "@AALO+100.00"}),
         {q("Alarm setting is complete !")}},
        {"K325D linear mapping, +/-10 V held, +/-150 mV picked",
         "K325D",
         "08",
         4,
         &PageControls::TextMHighLimit,
         &PageControls::TextMLowLimit,
         "100",
         "0",
         &PageControls::CmdLinearUpdata,
         wire({"$AA6+000.00+100.00"}),
         {q("Configuration is successful !")}},
    };
    int address = 0x21;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = q("%1").arg(address, 2, 16).toUpper();
        bus.addModule(q(row.model), address).setTypeCode(q(row.type));
        const QString key = addDeviceNode(q(row.model), address++);
        QList<QStringList> runs;
        for (const bool terminal : {false, true}) {
            SCOPED_TRACE(terminal ? "after the terminal's read" : "nothing before");
            click(key);
            main->CmdAlarmsetting->setCurrentIndex(-1);
            main->CmbRange->setCurrentIndex(row.pick);
            ((*main).*row.high)->setText(q(row.highText));
            ((*main).*row.low)->setText(q(row.lowText));
            if (terminal) {
                terminalExchange(q("$AA2"), aa);
            }
            const QStringList lines = pressAnswering((*main).*row.update, int(row.boxes.size()));
            EXPECT_EQ(limitLines(lines, aa), atAddress(row.wanted, aa))
                << qPrintable(lines.join(u' '));
            EXPECT_EQ(dialogs.prompts(), row.boxes);
            // Up to the page's rebuild after the box, the same lines.
            runs << lines.mid(0, lines.indexOf(u'$' + aa + u'F'));
        }
        EXPECT_EQ(runs.value(1), QStringList{u'$' + aa + u'2'} + runs.value(0));
    }
}

// Another window changes a setting of the module while its page is shown (the terminal gives
// the K302 thermocouple J, the K361 0 to 10 V, the M541 card +/- 500 mV, the M547's channel
// 0 to 10 V); back on the page, which still shows what it read, the user changes one
// other setting and presses Update. The command carries the user's change over what the module
// holds now, and the page shows the module. An exchange that changed nothing (the terminal only
// reads) leaves the Update as it is without one, but for the configuration read again.
TEST_F(LoopPresses, AnUpdateSendsTheUsersChangeOverWhatAnotherWindowSet)
{
    const struct
    {
        const char *name;
        std::function<QString(PagesFixture &, int address)> add; // the page's node
        const char *terminal;                                    // "AA" the address
        const char *read; // the configuration read that the Update makes again
        std::function<void(FormMain &)> change;
        QPushButton *PageControls::*update;
        const char *sent; // the command, "AA" the address
        std::function<void(FormMain &)> shows;
    } rows[] = {
        {"K302 +/-15 mV, J given, data format changed", moduleNode("K302", "00"), "%AAAA0E0600",
         "$AA2", [](FormMain &m) { m.CmbDataFormat->setCurrentIndex(1); },
         &PageControls::CmdMUpdate, "%AAAA0E0601",
         [](FormMain &m) {
             EXPECT_EQ(m.CmbRange->currentIndex(), 7) << "thermocouple J";
             EXPECT_EQ(m.CmbDataFormat->currentIndex(), 1);
         }},
        {"K361 0 to 20 mA, 0 to 10 V given, slew rate changed", moduleNode("K361", "30"),
         "%AAAA320600", "$AA2", [](FormMain &m) { m.CmbSlowRate->setCurrentIndex(3); },
         &PageControls::CmdMUpdate, "%AAAA32060C",
         [](FormMain &m) {
             EXPECT_EQ(m.CmbRange->currentIndex(), 2) << "0 to 10 V";
             EXPECT_EQ(m.CmbSlowRate->currentText(), q("0.250 V/sec"));
         }},
        {"M541 card on thermocouple J, +/- 500 mV given, integration time changed",
         cardNode("M541"), "$AAS0A0300", "$AAS0B",
         [](FormMain &m) { m.CmbSTimeSlewRate->setCurrentIndex(1); }, &PageControls::CmdSUpdate,
         "$AAS0A0380",
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSRange->currentText(), q("+/- 500 mV"));
             EXPECT_EQ(m.CmbSTimeSlewRate->currentIndex(), 1);
         }},
        {"M547 channel 1 0 to 20 mA, 0 to 10 V given, slew rate changed", cardNode("M547", 1),
         "$AAS0C1A3200", "$AAS0C1B", [](FormMain &m) { m.CmbSTimeSlewRate->setCurrentIndex(3); },
         &PageControls::CmdSUpdate, "$AAS0C1A320C",
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSRange->currentText(), q("0 to 10  V"));
             EXPECT_EQ(m.CmbSTimeSlewRate->currentText(), q("0.250 V/sec"));
         }},
    };
    // Each run on a device of its own, as the Update changes it; "AA" for its address.
    const auto anyAddress = [](QStringList lines, const QString &aa) {
        for (QString &line : lines) {
            if (line.mid(1, 2) == aa)
                line.replace(1, 2, q("AA"));
            if (line.startsWith(u'%') && line.mid(3, 2) == aa)
                line.replace(3, 2, q("AA"));
        }
        return lines;
    };
    int address = 0x31;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QList<QStringList> unchanged;
        for (const char *terminal : {"", "$AA2", row.terminal}) {
            SCOPED_TRACE(*terminal ? terminal : "no terminal");
            const QString aa = q("%1").arg(address, 2, 16).toUpper();
            const QString key = row.add(*this, address++);
            const QString sent = atAddress({q(row.sent)}, aa).first();
            click(key);
            row.change(*main);
            if (*terminal)
                terminalExchange(q(terminal), aa);
            const bool changes = terminal == row.terminal;
            const QStringList lines = pressAnswering((*main).*row.update, 1);
            EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful !")});
            if (changes) {
                EXPECT_EQ(lines.value(0), atAddress({q(row.read)}, aa).first());
                EXPECT_TRUE(lines.contains(sent)) << qPrintable(lines.join(u' '));
                row.shows(*main);
            } else {
                unchanged << anyAddress(lines, aa);
            }
        }
        ASSERT_EQ(unchanged.size(), 2);
        EXPECT_EQ(unchanged[1], QStringList{q(row.read)} + unchanged[0]);
        EXPECT_FALSE(unchanged[0].isEmpty());
    }
}

// Another window's command, then an Update whose read of the module again goes unanswered, or
// meets a port fault: nothing is written. Unanswered, the Update's own box says so; a port
// fault shows its one box.
TEST_F(LoopPresses, AnUpdateWhoseReadAgainFailsWritesNothing)
{
    const struct
    {
        const char *name;
        std::function<QString(PagesFixture &, int address)> add;
        const char *read; // the configuration read, without its address
        QPushButton *PageControls::*update;
        bool portFault;
        const char *box;
    } rows[] = {
        {"module, unanswered", moduleNode("K302", "00"), "2", &PageControls::CmdMUpdate, false,
         "Configuration is invalid !"},
        {"module, port fault", moduleNode("K302", "00"), "2", &PageControls::CmdMUpdate, true,
         "Invalid Port Number !"},
        {"card, unanswered", cardNode("M541"), "S0B", &PageControls::CmdSUpdate, false,
         "Configuration is invalid !"},
    };
    int address = 0x41;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = q("%1").arg(address, 2, 16).toUpper();
        const QString key = row.add(*this, address++);
        click(key);
        terminalExchange(q("$AA2"), aa);
        if (row.portFault)
            lines.unplug(1);
        else
            bus.module(aa.toInt(nullptr, 16))->setSilent(q("$") + q(row.read));
        dialogs.clear();
        expectBoxes(1);
        const qsizetype from = mark();
        ((*main).*row.update)->click();
        settle();
        if (row.portFault)
            lines.unplug(1, false);
        EXPECT_EQ(dialogs.prompts(), QStringList{q(row.box)});
        const QStringList sent = linesSince(from);
        for (const QString &line : sent)
            EXPECT_FALSE(line.startsWith(u'%') || line.startsWith(u'$' + aa + q("S0A")))
                << qPrintable(sent.join(u' '));
        EXPECT_TRUE(sent.isEmpty() || sent.first() == u'$' + aa + q(row.read))
            << qPrintable(sent.join(u' '));
    }
}

// The Update that reads the module again goes on with what the user had at the press: a range
// picked while it reads (after the press) is not sent, and the page keeps it for a later press.
TEST_F(LoopPresses, AnUpdateThatReadsAgainLeavesAChangeMadeAfterItsPress)
{
    const int address = 0x3A;
    sim::Module &module = bus.addModule(q("K302"), address);
    module.setTypeCode(q("00"));
    const QString key = addDeviceNode(q("K302"), address);
    click(key);
    main->CmbDataFormat->setCurrentIndex(1);
    terminalExchange(q("%AAAA0E0600"), q("3A"));
    module.injectFault(sim::Fault::late(20));
    OnceWhen later([&] { return main->transing && bus.log().last() == q("$3A2"); },
                   [&] { main->CmbRange->setCurrentIndex(3); });
    const QStringList lines = pressAnswering(main->CmdMUpdate, 1);
    ASSERT_TRUE(later.ran());
    EXPECT_TRUE(lines.contains(q("%3A3A0E0601"))) << qPrintable(lines.join(u' '));
    EXPECT_EQ(module.typeCode(), q("0E"));
    EXPECT_EQ(main->CmbRange->currentIndex(), 3) << "the change after the press stays";
}

// A choice the user makes while the page reads the module (its firmware read before the
// configuration, the reads after it, in the node click or in the read-back of an Update) is the
// user's: once another window has changed the module, the Update sends it over what the module
// holds then. "AA" is the module's address, "BB" the one typed.
TEST_F(LoopPresses, AChoiceMadeWhileThePageReadsGoesOutWithTheUpdate)
{
    const struct
    {
        const char *name;
        const char *during; // the read in whose exchange the choice is made, "AA" the address
        bool inReadBack;    // of an earlier Update, not of the node click
        std::function<void(FormMain &, const QString &typed)> choose;
        const char *sent;
    } rows[] = {
        {"data format, in the node click", "@AADI", false,
         [](FormMain &m, const QString &) { m.CmbDataFormat->setCurrentIndex(1); }, "%AAAA0E0601"},
        {"data format, in an Update's read-back", "@AADI", true,
         [](FormMain &m, const QString &) { m.CmbDataFormat->setCurrentIndex(1); }, "%AAAA0E0601"},
        {"address, in the node click's firmware read", "$AAF", false,
         [](FormMain &m, const QString &typed) { m.TextAddress->setText(typed); }, "%AABB0E0600"},
    };
    int address = 0x53;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = QString::number(address, 16).toUpper();
        const QString bb = QString::number(address + 0x10, 16).toUpper();
        const QString typed = QString::number(address + 0x10);
        sim::Module &module = bus.addModule(q("K302"), address++);
        module.setTypeCode(q("00"));
        const QString key = addDeviceNode(q("K302"), aa.toInt(nullptr, 16));
        const QString during = QString::fromLatin1(row.during).replace(q("AA"), aa);
        const auto choose = [&] {
            return std::make_unique<OnceWhen>(
                [&] { return main->transing && bus.log().last() == during; },
                [&] { row.choose(*main, typed); });
        };
        std::unique_ptr<OnceWhen> chosen;
        if (!row.inReadBack)
            chosen = choose();
        click(key);
        if (row.inReadBack) {
            expectBoxes(1);
            chosen = choose();
            main->CmdMUpdate->click();
            settle();
        }
        ASSERT_TRUE(chosen->ran());
        terminalExchange(q("%AAAA0E0600"), aa);
        const QStringList lines = pressAnswering(main->CmdMUpdate, 1);
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful !")});
        const QString sent =
            QString::fromLatin1(row.sent).replace(q("AA"), aa).replace(q("BB"), bb);
        EXPECT_TRUE(lines.contains(sent)) << qPrintable(lines.join(u' '));
        EXPECT_EQ(module.typeCode(), q("0E"));
        EXPECT_EQ(module.address(), sent.mid(3, 2));
    }
}

// The counter module's gate goes out beside its configuration (in counter mode with a command of
// its own, in frequency mode as a bit of the configuration): another window's gate is read
// again with the configuration, and the Update sends the module's gate where the user left it,
// or the user's where the user changed it. "AA" is the module's address, "BB" the one typed.
TEST_F(LoopPresses, TheCountersUpdateKeepsTheGateAnotherWindowSet)
{
    const struct
    {
        const char *name;
        const char *before;  // the terminal's command before the page is shown
        const char *changed; // the terminal's command while it is shown
        int userGate;        // the gate the user picks, -1: none
        std::vector<const char *> readAgain;
        const char *config;
        const char *gate; // the gate command, "" for none
    } rows[] = {
        {"counter mode, only the address changed",
         "$AAA0",
         "$AAA2",
         -1,
         {"$AA2", "$AAA"},
         "%AABB500600",
         "$BBA2"},
        {"counter mode, gate changed on the page too",
         "$AAA0",
         "$AAA2",
         1,
         {"$AA2", "$AAA"},
         "%AABB500600",
         "$BBA1"},
        {"frequency mode, only the address changed",
         "%AAAA510600",
         "%AAAA510604",
         -1,
         {"$AA2"},
         "%AABB510604",
         ""},
    };
    int address = 0x62;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = QString::number(address, 16).toUpper();
        const QString bb = QString::number(address + 0x10, 16).toUpper();
        const auto at = [&](const char *line) {
            return QString::fromLatin1(line).replace(q("AA"), aa).replace(q("BB"), bb);
        };
        sim::Module &module = bus.addModule(q("K394"), address);
        const QString key = addDeviceNode(q("K394"), address);
        terminalExchange(q(row.before), aa);
        click(key);
        terminalExchange(q(row.changed), aa);
        main->TextAddress->setText(QString::number(address + 0x10));
        if (row.userGate >= 0)
            main->CmbDataFormat->setCurrentIndex(row.userGate);
        const QStringList lines = pressAnswering(main->CmdMUpdate, 1);
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful !")});
        QStringList readAgain;
        for (const char *line : row.readAgain)
            readAgain << at(line);
        EXPECT_EQ(lines.mid(0, readAgain.size()), readAgain);
        EXPECT_TRUE(lines.contains(at(row.config))) << qPrintable(lines.join(u' '));
        const QStringList gates = lines.filter(QRegularExpression(q("^\\$") + bb + q("A\\d$")));
        EXPECT_EQ(gates, *row.gate ? QStringList{at(row.gate)} : QStringList())
            << qPrintable(lines.join(u' '));
        EXPECT_EQ(module.address(), bb);
        bus.removeModule(module);
        address += 0x20;
    }
}

// Another window sets an output's slew rate while its page is shown; the user presses Update
// without changing anything. The Update sends the slew rate the module holds now, not the one
// the page read before. "AA" is the address.
TEST_F(LoopPresses, AnUpdateKeepsTheSlewRateAnotherWindowSet)
{
    const struct
    {
        const char *name;
        std::function<QString(PagesFixture &, int address)> add;
        const char *terminal;
        QPushButton *PageControls::*update;
        const char *sent;
    } rows[] = {
        {"K361 module", moduleNode("K361", "30"), "%AAAA30060C", &PageControls::CmdMUpdate,
         "%AAAA30060C"},
        {"M547 channel 1", cardNode("M547", 1), "$AAS0C1A300C", &PageControls::CmdSUpdate,
         "$AAS0C1A300C"},
    };
    int address = 0x35;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = QString::number(address, 16).toUpper();
        const QString key = row.add(*this, address++);
        click(key);
        terminalExchange(q(row.terminal), aa);
        const QStringList lines = pressAnswering((*main).*row.update, 1);
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful !")});
        EXPECT_TRUE(lines.contains(atAddress({q(row.sent)}, aa).first()))
            << qPrintable(lines.join(u' '));
    }
}

// A port fault in the page the Update builds again from the module (another window changed it)
// ends the Update with the fault's one box, whether the port stays down or serves again by the
// time the box is up: nothing more is sent or shown. So does one in the page that a limit press
// builds again for the range another window gave the module.
TEST_F(LoopPresses, APortFaultInThePageAnUpdateBuildsAgainEndsIt)
{
    const struct
    {
        const char *name;
        const char *terminal; // "AA" the address
        std::function<void(FormMain &)> change;
        QPushButton *PageControls::*press;
        bool backAtTheBox;
    } rows[] = {
        {"Update, the port stays down", "%AAAA0E0600",
         [](FormMain &m) { m.CmbDataFormat->setCurrentIndex(1); }, &PageControls::CmdMUpdate,
         false},
        {"Update, the port serves again at the box", "%AAAA0E0600",
         [](FormMain &m) { m.CmbDataFormat->setCurrentIndex(1); }, &PageControls::CmdMUpdate, true},
        {"alarm limits, the port serves again at the box", "%AAAA0E0600",
         [](FormMain &m) {
             m.TextHighValue->setText(q("+10.000"));
             m.TextLowValue->setText(q("+05.000"));
         },
         &PageControls::CmdAlarmUpdata, true},
    };
    int address = 0x72;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = QString::number(address, 16).toUpper();
        sim::Module &module = bus.addModule(q("K302"), address++);
        module.setTypeCode(q("00"));
        const QString key = addDeviceNode(q("K302"), module.address().toInt(nullptr, 16));
        click(key);
        row.change(*main);
        terminalExchange(q(row.terminal), aa);
        const QString formatBefore = module.formatByte();
        OnceWhen fault([&] { return main->transing && bus.log().last() == u'@' + aa + q("DI"); },
                       [&] { lines.unplug(1); });
        dialogs.clear();
        if (row.backAtTheBox)
            dialogs.answerMsgBox([&] { lines.unplug(1, false); });
        else
            dialogs.answerMsgBox();
        const qsizetype from = mark();
        ((*main).*row.press)->click();
        settle();
        lines.unplug(1, false);
        ASSERT_TRUE(fault.ran());
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});
        const QStringList sent = linesSince(from);
        EXPECT_EQ(sent.value(sent.size() - 1), u'@' + aa + q("DI")) << qPrintable(sent.join(u' '));
        EXPECT_EQ(module.formatByte(), formatBefore) << "nothing written";
    }
}

// A page whose read of the module's range went unanswered knows no range, whatever its list
// shows: limits typed on it are not sent (each says so), and the page shows the module's range
// once it has read it.
TEST_F(LoopPresses, LimitsTypedOnAPageThatReadNoRangeAreNotSent)
{
    const int address = 0x2B;
    const QString aa = q("2B");
    sim::Module &module = bus.addModule(q("K302"), address);
    module.setSilent(q("$2"));
    click(addDeviceNode(q("K302"), address));
    module.clearReplies();
    main->CmdAlarmsetting->setCurrentIndex(-1);
    main->CmbRange->setCurrentIndex(0); // the module's range, picked by the user
    main->TextHighValue->setText(q("9"));
    main->TextLowValue->setText(q("-9"));
    const QStringList lines = pressAnswering(main->CmdAlarmUpdata, 2);
    EXPECT_EQ(limitLines(lines, aa), QStringList()) << qPrintable(lines.join(u' '));
    EXPECT_EQ(dialogs.prompts(), (QStringList{q("High Alarm Limit setting error !"),
                                              q("Low Alarm Limit setting error !")}));
    EXPECT_EQ(main->pageOutputs.rangeAsRead, 0);
}

// An M536H channel's alarm limits are typed in the channel's own range, which is not the card's:
// after the terminal's read of it, which changes nothing, the channel's Update reads that range
// again and then goes exactly as it goes without the read, its limits sent.
TEST_F(LoopPresses, AHighSpeedChannelsLimitsGoAfterAReadThatChangedNothing)
{
    const int address = 0x2A;
    const QString aa = q("2A");
    const QString channel =
        addChannel(slotKey(addMainUnit({q("M536H")}, address), 0, q("M536H")), 0);
    bus.module(address)->setRead(q("$S0C0B"), q("0B00")); // 0 to 20 mA, the card's +/-10 V
    QList<QStringList> runs;
    QList<QStringList> boxes;
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "after the terminal's read" : "nothing before");
        click(channel);
        main->HAlarmLimit->setText(q("15"));
        main->LAlarmLimit->setText(q("5"));
        if (terminal)
            terminalExchange(q("$AAS0C0B"), aa);
        const QStringList lines = pressAnswering(main->CmdChAlarmUpdate, 2);
        EXPECT_EQ(limitLines(lines, aa), atAddress(wire({"$AAS0C0AHU15", "$AAS0C0ALU5"}), aa))
            << qPrintable(lines.join(u' '));
        boxes << dialogs.prompts();
        // Up to the page's rebuild after the box.
        runs << lines.mid(0, lines.indexOf(u'$' + aa + q("S0B")));
    }
    EXPECT_EQ(boxes.value(1), boxes.value(0));
    EXPECT_EQ(runs.value(1), QStringList{u'$' + aa + q("S0C0B")} + runs.value(0));
}

// A page that does not know its output type (a range or data format it cannot decode, a
// configuration it could not read) sends no output value, whatever page came before it.
TEST_F(LoopPresses, APageThatKnowsNoOutputTypeSendsNoOutputValue)
{
    const struct
    {
        const char *name;
        std::function<void(sim::Module &)> module;
    } rows[] = {
        {"a range it cannot decode",
         [](sim::Module &m) {
             m.setTypeCode(q("3F"));
         }},
        {"a data format it cannot decode",
         [](sim::Module &m) {
             m.setFormatByte(q("03"));
         }},
        {"its configuration refused",
         [](sim::Module &m) {
             m.setReply(q("$2"), q("?B6"));
         }},
    };
    int address = 0xB1;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A K361 at 0 to 10 V shown before.
        bus.addModule(q("K361"), address).setTypeCode(q("32"));
        click(addDeviceNode(q("K361"), address++));
        ASSERT_EQ(main->AOtype, q("02"));
        const QString aa = q("%1").arg(address, 2, 16).toUpper();
        sim::Module &module = bus.addModule(q("K361"), address);
        row.module(module);
        clickAndPoll(addDeviceNode(q("K361"), address++), 1);
        EXPECT_TRUE(main->AOtype.isEmpty());
        const qsizetype from = mark();
        main->Comchang[3]->click();
        main->Slider1->setValue(main->Slider1->maximum() / 2);
        release(main->Slider1);
        main->TextAnalogOut->selectAll();
        type(main->TextAnalogOut, q("5\r"));
        const QStringList lines = linesSince(from);
        EXPECT_EQ(startingWith(lines, u'#' + aa), QStringList()) << qPrintable(lines.join(u' '));
    }
}

// On the output card's slot page a key that edits nothing (refused by the box's rule, Enter in an
// empty box) marks nothing: the loop goes on showing the card's value, and Send sends nothing
// the user did not enter.
TEST_F(LoopPresses, AKeyThatEditsNoChannelBoxMarksNothing)
{
    const struct
    {
        const char *name;
        bool firstReadRefused; // the box is empty: the card refused its first read
        int caret;
        const char *typed;
        int beeps;
    } rows[] = {
        {"x typed after the value", false, 6, "x", 1},
        {"9 typed in front (904 lies above 20 mA)", false, 0, "9", 2},
        {"Enter in the box the first read left empty", true, 0, "\r", 0},
    };
    int address = 0xC1;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = q("%1").arg(address, 2, 16).toUpper();
        const QString slot = slotKey(addMainUnit({q("M547")}, address), 0, q("M547"));
        sim::Module &unit = *bus.module(address++);
        unit.setRead(q("$S0C06"), q("04.000"));
        if (row.firstReadRefused)
            unit.setReply(q("$S0C06"), u'?' + aa);
        clickAndPoll(slot, 1);
        QLineEdit *box = main->TextCH[0];
        ASSERT_EQ(box->text(), row.firstReadRefused ? QString() : q("04.000"));
        box->deselect();
        box->setCursorPosition(row.caret);
        beeps = 0;
        type(box, q(row.typed));
        EXPECT_EQ(beeps, row.beeps);
        // Another host sets the channel to 7 mA.
        unit.clearReplies();
        unit.setRead(q("$S0C06"), q("07.000"));
        pollShownPage(1);
        EXPECT_EQ(box->text(), q("07.000"));
        EXPECT_TRUE(controlTag(box).isEmpty());
        const qsizetype from = mark();
        main->CmdSlotSendAO->click();
        EXPECT_EQ(linesSince(from), QStringList());
    }
}

// The loop leaves the output to the user only while the user holds something of their own on
// the page: a key that edits nothing, a step that sends the edit, a key on the slider whose
// release goes elsewhere leave the loop showing the module's output; an edit not sent yet keeps
// it away from the output.
TEST_F(LoopPresses, ThePauseEndsWithWhatTheUserHolds)
{
    main->resize(1200, 850);
    main->show();
    main->activateWindow();
    const auto typedAt = [](QLineEdit *FormMain::*box, int caret, const char *typed) {
        return [box, caret, typed](FormMain &m) {
            (m.*box)->setCursorPosition(caret);
            type(m.*box, q(typed));
        };
    };
    const struct
    {
        const char *name;
        const char *model;
        int address;
        QLineEdit *FormMain::*box;
        std::function<void(FormMain &)> act;
        const char *set;           // the module's output, set elsewhere afterwards
        QStringList sentMeanwhile; // what the actions sent ("AA" the address)
        const char *held;          // the edit the loop leaves, or nothing: the box shows `set`
    } rows[] = {
        {"x typed",
         "K361",
         0xD1,
         &FormMain::TextAnalogOut,
         typedAt(&FormMain::TextAnalogOut, 6, "x"),
         "07.000",
         {},
         nullptr},
        {"a second . typed",
         "K361",
         0xD2,
         &FormMain::TextAnalogOut,
         typedAt(&FormMain::TextAnalogOut, 6, "."),
         "07.000",
         {},
         nullptr},
        {"1 typed, then a step", "K361", 0xD3, &FormMain::TextAnalogOut,
         [&](FormMain &m) {
             typedAt(&FormMain::TextAnalogOut, 6, "1")(m);
             m.Comchang[3]->click();
         },
         "07.000", wire({"#AA05.100"}), nullptr},
        {"Tab pressed on the slider",
         "K361",
         0xD4,
         &FormMain::TextAnalogOut,
         [](FormMain &m) {
             m.Slider1->setFocus();
             QKeyEvent down(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
             QApplication::sendEvent(m.Slider1, &down);
             // The release goes where the focus went.
             QKeyEvent up(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
             QApplication::sendEvent(QApplication::focusWidget(), &up);
         },
         "07.000",
         {},
         nullptr},
        {"K337: x typed",
         "K337",
         0xD5,
         &FormMain::TextAAOv,
         typedAt(&FormMain::TextAAOv, 7, "x"),
         "+07.000",
         {},
         nullptr},
        {"1 typed and not sent",
         "K361",
         0xD6,
         &FormMain::TextAnalogOut,
         typedAt(&FormMain::TextAnalogOut, 6, "1"),
         "07.000",
         {},
         "05.0001"},
        {"K337: 1 typed and not sent",
         "K337",
         0xD7,
         &FormMain::TextAAOv,
         typedAt(&FormMain::TextAAOv, 7, "1"),
         "+07.000",
         {},
         "+05.0001"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString aa = q("%1").arg(row.address, 2, 16).toUpper();
        clickAndPoll(addModule(q(row.model), row.address), 1);
        QLineEdit *box = (*main).*row.box;
        ASSERT_FALSE(box->text().isEmpty());
        box->deselect();
        qsizetype from = mark();
        row.act(*main);
        EXPECT_EQ(linesSince(from), atAddress(row.sentMeanwhile, aa));
        bus.module(row.address)->setRead(q("$6"), q(row.set));
        from = mark();
        pollShownPage(1);
        // The loop reads the output ("$" AA "6") only while the user holds nothing of it.
        EXPECT_EQ(linesSince(from).contains(u'$' + aa + u'6'), !row.held)
            << qPrintable(polled().join(u' '));
        EXPECT_EQ(box->text(), q(row.held ? row.held : row.set));
    }
}

} // namespace
