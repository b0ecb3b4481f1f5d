#include "search/FormScan.h"
#include "support/AppFixture.h"
#include "support/TimerCalls.h"
#include "tools/terminal/FormFull_Screen.h"

#include <QTimer>

namespace {

using sim::Fault;

class TransTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        addPortNodes({1, 3, 7, 12});
        main->CmbPBaudrate->setCurrentIndex(3);
        main->TextTimeOut->setText(QStringLiteral("80"));
        module = &bus.addModule(QStringLiteral("K343"), 1);
        addNode(QStringLiteral("KeyCOM001"), QStringLiteral("_0001!!01K343"),
                QStringLiteral("(01) K343"));
        selectPage(QStringLiteral("_0001!!01K343"));
    }

    sim::Module *module = nullptr;
};

TEST_F(TransTest, ChecksumIsAppendedToTheLineAndToTheCallersCommand)
{
    QString command = QStringLiteral("$01M");
    main->trans(command, true);
    EXPECT_EQ(command, QStringLiteral("$01MD2"));

    main->TextPretix->setText(QStringLiteral("#"));
    QString plain = QStringLiteral("$01M");
    main->trans(plain, false);
    EXPECT_EQ(plain, QStringLiteral("$01M"));

    // The prefix goes on the line but is not part of the checksum.
    EXPECT_EQ(bus.log(), (QStringList{QStringLiteral("$01MD2"), QStringLiteral("#$01M")}));
    EXPECT_FALSE(main->transing);
    EXPECT_EQ(main->MSComm1->settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_FALSE(main->MSComm1->portOpen());
}

TEST_F(TransTest, TimeOutText)
{
    // Empty: the box is given 10 ms and a silent exchange lasts just over that.
    module->injectFault(Fault::silent());
    main->TextTimeOut->clear();
    qint64 start = clock.nowMs();
    exchange(QStringLiteral("$012"));
    EXPECT_EQ(main->TextTimeOut->text(), QStringLiteral("10"));
    EXPECT_GT(clock.nowMs() - start, 10);
    EXPECT_LE(clock.nowMs() - start, 12);

    // Not a number: nothing is sent, nothing is shown, and no old reply survives.
    main->Instring = QStringLiteral("!01stale");
    bus.clearLog();
    main->TextTimeOut->setText(QStringLiteral("abc"));
    EXPECT_EQ(exchange(QStringLiteral("$012")), QString());
    EXPECT_TRUE(bus.log().isEmpty());
    EXPECT_FALSE(main->transing);

    // Negative: sent, but every phase ends at its first look.
    main->TextTimeOut->setText(QStringLiteral("-5"));
    EXPECT_EQ(exchange(QStringLiteral("$012")), QString());
    EXPECT_EQ(bus.log(), QStringList{QStringLiteral("$012")});

    // Halves round to the even neighbour; the exchange works again once corrected.
    main->TextTimeOut->setText(QStringLiteral("20.5"));
    module->injectFault(Fault::silent());
    start = clock.nowMs();
    exchange(QStringLiteral("$012"));
    EXPECT_EQ(clock.nowMs() - start, 21);
    EXPECT_TRUE(exchange(QStringLiteral("$012")).startsWith(QLatin1Char('!')));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(TransTest, PortComesFromTheTerminalOrTheSelectedNode)
{
    sim::Bus bus3, bus7, bus12;
    lines.attach(3, &bus3);
    lines.attach(7, &bus7);
    lines.attach(12, &bus12);
    addNode(QStringLiteral("KeyCOM003"), QStringLiteral("_0003!!01K343"),
            QStringLiteral("(01) K343"));

    selectPage(QStringLiteral("KeyCOM007"));
    exchange(QStringLiteral("$012"));
    EXPECT_EQ(main->comport, 7);
    EXPECT_EQ(bus7.log().size(), 1);

    selectPage(QStringLiteral("_0003!!01K343"));
    exchange(QStringLiteral("$012"));
    EXPECT_EQ(main->comport, 3);
    EXPECT_EQ(bus3.log().size(), 1);

    main->PopFormComPort = 12;
    FormFull_Screen *terminal = FormFull_Screen::instance();
    terminal->show();
    terminal->Terminalstr = true;
    exchange(QStringLiteral("$012"));
    EXPECT_EQ(main->comport, 12);
    EXPECT_EQ(bus12.log().size(), 1);
    terminal->Terminalstr = false;
    terminal->unload();

    // No node that names a port: the exchange just ends.
    selectPage(QStringLiteral("KeyPC"));
    main->Instring = QStringLiteral("!01stale");
    EXPECT_EQ(exchange(QStringLiteral("$012")), QString());
    EXPECT_FALSE(main->transing);
}

TEST_F(TransTest, HostBaudRateOfTheSelectedEntry)
{
    const int rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    for (int index = 0; index < 8; ++index) {
        main->CmbPBaudrate->setCurrentIndex(index);
        exchange(QStringLiteral("$012"));
        EXPECT_EQ(main->MSComm1->settings(), QStringLiteral("%1,N,8,1").arg(rates[index]));
    }
    // Only the module's own rate reaches it.
    main->CmbPBaudrate->setCurrentIndex(3);
    EXPECT_TRUE(exchange(QStringLiteral("$012")).startsWith(QLatin1Char('!')));
}

TEST_F(TransTest, SerialPortErrorsStopEverythingAndTellTheUser)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        const char *prompt;
        const char *title;
    } cases[] = {
        {"held by another program", [&] { lines.hold(1); }, "Port already open !",
         "Port already open"},
        {"no such port", [&] { lines.unplug(1); }, "Invalid Port Number !", "Invalid Port Number"},
    };
    for (const Case &c : cases) {
        c.arrange();
        main->StopScan = false;
        FormFull_Screen::instance()->stopterminal = false;
        FormScan::instance()->show();
        main->Instring = QStringLiteral("!01stale");
        dialogs.answerMsgBox();

        EXPECT_EQ(exchange(QStringLiteral("$012")), QString()) << c.name;

        ASSERT_EQ(dialogs.shown().size(), 1) << c.name;
        const ScriptedDialogs::Shown &box = dialogs.shown().first();
        EXPECT_EQ(box.prompt, QString::fromLatin1(c.prompt));
        EXPECT_EQ(box.title, QString::fromLatin1(c.title));
        EXPECT_EQ(box.icon, platform::MsgIcon::Critical);
        EXPECT_TRUE(main->StopScan);
        EXPECT_TRUE(FormFull_Screen::instance()->stopterminal);
        EXPECT_FALSE(FormScan::isLoaded());
        EXPECT_FALSE(main->transing);
        EXPECT_TRUE(main->lastExchangePortFailed());

        lines.hold(1, false);
        lines.unplug(1, false);
        dialogs.clear();
        EXPECT_TRUE(exchange(QStringLiteral("$012")).startsWith(QLatin1Char('!'))) << c.name;
    }
}

// A port fault ends the work on its own port only: the terminal's run on COM3, the progress
// dialog's operation on COM7, the page's live-data loop on COM1 (the page's port, though the
// tree's selection stands on COM3, where a click waits).
TEST_F(TransTest, APortFaultEndsOnlyTheWorkOnItsPort)
{
    sim::Bus bus3, bus7;
    lines.attach(3, &bus3);
    lines.attach(7, &bus7);
    select(QStringLiteral("KeyCOM003"));
    main->PopFormComPort = 3;
    FormFull_Screen *terminal = FormFull_Screen::instance();
    terminal->show();
    struct Case
    {
        int port;
        bool terminalStops, progressEnds, pageHalts;
    } cases[] = {{3, true, false, false}, {7, false, true, false}, {1, false, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port);
        terminal->stopterminal = false;
        main->PollingHalted = false;
        FormScan *progress = FormScan::instance();
        progress->load();
        progress->operationPort = 7;
        main->StopScan = false;
        lines.unplug(c.port);
        dialogs.answerMsgBox();

        main->pinnedPort = c.port;
        exchange(QStringLiteral("$012"));
        main->pinnedPort = 0;

        EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Invalid Port Number !")});
        EXPECT_EQ(terminal->stopterminal, c.terminalStops);
        EXPECT_EQ(!FormScan::isLoaded(), c.progressEnds);
        EXPECT_EQ(main->StopScan, c.progressEnds);
        EXPECT_EQ(main->PollingHalted, c.pageHalts);
        lines.unplug(c.port, false);
        dialogs.clear();
    }
    FormScan::unloadIfLoaded();
    terminal->unload();
}

TEST_F(TransTest, PortVanishingMidExchangeIsAnInvalidPort)
{
    module->injectFault(Fault::late(40));
    // The first phase lets window messages run: the adapter is pulled while it waits.
    QTimer::singleShot(0, [&] { lines.unplug(1); });
    dialogs.answerMsgBox();
    EXPECT_EQ(exchange(QStringLiteral("$012")), QString());
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Invalid Port Number !")});
    EXPECT_FALSE(main->MSComm1->portOpen());

    lines.unplug(1, false);
    EXPECT_TRUE(exchange(QStringLiteral("$012")).startsWith(QLatin1Char('!')));
}

// The live-data loop's own exchange lets no messages run, and goes to the port of the device it
// polls or nowhere; every other exchange lets them run, also while a loop is under way further
// down (a press carried out at its message point).
TEST_F(TransTest, MessagesRunOnlyInTheFirstPhaseAndNotInTheLoopsOwnExchanges)
{
    module->injectFault(Fault::late(20), sim::FaultScope::Persistent);
    int ran = 0;
    atNextTick(nullptr, [&] { ++ran; });
    main->pollExchangePort = 1;
    exchange(QStringLiteral("$012"));
    EXPECT_EQ(ran, 0);

    main->pollExchangePort.reset();
    main->PollingActive = true;
    exchange(QStringLiteral("$012"));
    EXPECT_EQ(ran, 1);
    main->PollingActive = false;

    bus.clearLog();
    main->pollExchangePort = 2;
    EXPECT_EQ(exchange(QStringLiteral("$012")), QString());
    main->pollExchangePort.reset();
    EXPECT_TRUE(bus.log().isEmpty()) << "not sent to the page's port, COM1";
}

TEST_F(TransTest, NestedExchangeIsRefusedAndLeavesNoStaleReply)
{
    module->injectFault(Fault::late(20));
    QString nestedReply = QStringLiteral("unset");
    QTimer::singleShot(0, [&] {
        main->Instring = QStringLiteral("!01stale");
        QString inner = QStringLiteral("$01F");
        main->trans(inner, true);
        nestedReply = main->Instring;
        EXPECT_EQ(inner, QStringLiteral("$01F")); // not even the checksum was added
    });
    EXPECT_TRUE(exchange(QStringLiteral("$012")).startsWith(QLatin1Char('!')));
    EXPECT_EQ(nestedReply, QString());
    EXPECT_EQ(bus.log(), QStringList{QStringLiteral("$012")});
}

// A command the program built goes only to an address of two hexadecimal digits; the terminal
// sends what the user typed as it stands.
TEST_F(TransTest, OnlyTheTerminalSendsACommandWithoutAnAddress)
{
    selectPage(QStringLiteral("_0001!!01K343"));
    for (const char *command : {"$", "$1", "$ 12", "$0g2", "$6c0"}) {
        SCOPED_TRACE(command);
        main->Instring = QStringLiteral("!01stale");
        EXPECT_EQ(exchange(QString::fromLatin1(command)), QString());
    }
    EXPECT_TRUE(bus.log().isEmpty()) << qPrintable(bus.log().join(u' '));

    main->PopFormComPort = 1;
    FormFull_Screen *terminal = FormFull_Screen::instance();
    terminal->show();
    terminal->Terminalstr = true;
    exchange(QStringLiteral("$6"));
    terminal->Terminalstr = false;
    terminal->unload();
    EXPECT_EQ(bus.log(), QStringList{QStringLiteral("$6")});
}

} // namespace
