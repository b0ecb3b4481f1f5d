// One exchange end to end: the main window, the real serial port control and zolt-modsim on a
// pseudo terminal.

#include "app/FormMain.h"
#include "platform/Clock.h"
#include "platform/SerialLine.h"
#include "platform/TermiosLine.h"
#include "support/ModsimProcess.h"
#include "support/PortMap.h"
#include "support/ScriptedDialogs.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs commands through the main window's exchange against a simulated module on COM1 and checks
// the reply, the message boxes and the port state. SetUp prepares the port map and starts the
// simulator before the window exists, then selects the module's node, whose key gives the exchange
// its port. The tests start from that state and share the exchange helper, which returns whatever
// reply text the window holds afterwards. The failure tests script the box's answer first, because
// the box comes up inside the blocking exchange.
class TransPtyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(portDir.isValid());
        useRealPorts(portDir.path());
        ASSERT_TRUE(startSimulator()) << qPrintable(modsim.error());
        main = std::make_unique<FormMain>();
        main->TreeView1->add(QString(), QStringLiteral("KeyPC"), QStringLiteral("PC"),
                             QStringLiteral("pc"));
        main->TreeView1->add(QStringLiteral("KeyPC"), QStringLiteral("KeyCOM001"),
                             QStringLiteral("COM1"), QStringLiteral("close"));
        main->TreeView1->add(QStringLiteral("KeyCOM001"), QStringLiteral("_0001!!01K343"),
                             QStringLiteral("(01) K343"), QStringLiteral("zoltKico"));
        main->TreeView1->setSelectedNode(main->TreeView1->byKey(QStringLiteral("_0001!!01K343")));
        main->setPageKey(QStringLiteral("_0001!!01K343"));
        // Entry 3 is 9600 baud.
        main->CmbPBaudrate->setCurrentIndex(3);
        // Five times the simulator's 200 ms latency, so a slow machine does not turn a good reply
        // into a time-out.
        main->TextTimeOut->setText(QStringLiteral("1000"));
    }

    bool startSimulator()
    {
        return modsim.start(portDir.path(), 1,
                            {QStringLiteral("--module"), QStringLiteral("K343@01"),
                             QStringLiteral("--latency"), QStringLiteral("200")});
    }

    // Taken by value because trans works on the caller's string and can append a checksum to it;
    // with false it adds none.
    QString exchange(QString command)
    {
        main->trans(command, false);
        return main->Instring;
    }

    QTemporaryDir portDir;
    ModsimProcess modsim;
    ScriptedDialogs dialogs;
    // Declared last, so destroyed first: the window goes while the simulator, its directory and
    // the scripted dialogs still exist.
    std::unique_ptr<FormMain> main;
};

TEST_F(TransPtyTest, ExchangeOverThePseudoTerminal)
{
    const QString reply = exchange(QStringLiteral("$012"));
    EXPECT_TRUE(reply.startsWith(QStringLiteral("!01"))) << qPrintable(reply);
    EXPECT_EQ(reply.size(), 9);
    EXPECT_FALSE(main->MSComm1->portOpen());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// The stop at 50 ms falls inside the 200 ms latency, so the command is out but no reply has come.
// The timer can fire only because the exchange lets events run while it waits.
TEST_F(TransPtyTest, SimulatorGoneMidExchangeIsAPortFailureAndRecovers)
{
    // The simulator ends while the exchange waits for the reply.
    QTimer::singleShot(50, [&] { modsim.stop(); });
    dialogs.answerMsgBox();
    EXPECT_EQ(exchange(QStringLiteral("$012")), QString());
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Invalid Port Number !")});
    EXPECT_TRUE(main->StopScan);

    ASSERT_TRUE(startSimulator()) << qPrintable(modsim.error());
    EXPECT_TRUE(exchange(QStringLiteral("$012")).startsWith(QStringLiteral("!01")));
}

TEST_F(TransPtyTest, PortHeldByAnotherProgramIsAlreadyOpen)
{
    struct Case
    {
        const char *holder;
        // The void pointer still destroys the real object, so dropping it closes the port; null
        // means the port could not be taken.
        std::function<std::shared_ptr<void>()> hold;
    } cases[] = {
        {"another instance of the program",
         [&]() -> std::shared_ptr<void> {
             auto line = std::make_shared<platform::TermiosLine>(modsim.devicePath());
             return line->open(platform::LineSettings()) == 0 ? line : nullptr;
         }},
        {"a terminal program of Qt SerialPort",
         [&]() -> std::shared_ptr<void> {
             auto port = std::make_shared<QSerialPort>(modsim.devicePath());
             return port->open(QIODevice::ReadWrite) ? port : nullptr;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.holder);
        std::shared_ptr<void> holder = c.hold();
        ASSERT_NE(holder, nullptr);
        dialogs.answerMsgBox();
        EXPECT_EQ(exchange(QStringLiteral("$012")), QString());
        EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Port already open !")});
        dialogs.clear();
        // Frees the port before the next exchange, which shows that the refusal left nothing
        // behind.
        holder.reset();
        EXPECT_TRUE(exchange(QStringLiteral("$012")).startsWith(QStringLiteral("!01")));
    }
}

} // namespace
