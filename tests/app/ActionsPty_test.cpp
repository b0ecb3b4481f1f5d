// One action at a time in the main window, end to end: the real serial line, zolt-modsim on
// pseudo terminals (COM1 and COM2, each logging the commands it receives), the real clock and
// presses that come wherever window messages run: in an exchange's wait, under a box, a tenth
// of a second after an accessible press went down. And closing the program, which ends every
// loop at once.

#include "app/FormMain.h"
#include "platform/SerialLine.h"
#include "protocol/NodeKey.h"
#include "support/EventWaits.h"
#include "support/Latin1Text.h"
#include "support/ModsimProcess.h"
#include "support/PortMap.h"
#include "support/ScriptedDialogs.h"
#include "tools/terminal/FormFull_Screen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using ::testing::ElementsAre;

const QString kSuccess = q("Configuration is successful !");

class ActionsPty : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (main)
            main->Timer1->stop();
        if (FormFull_Screen::isLoaded())
            FormFull_Screen::instance()->unload();
        main.reset();
        for (ModsimProcess &sim : sims)
            sim.stop();
    }

    // The buses of COM1 and COM2 (an empty list: no simulator there), the tree's nodes for
    // `modules` ("COM:address:model"), and a main window on them.
    void start(const QStringList &com1, const QStringList &com2, const QStringList &modules)
    {
        ASSERT_TRUE(dir.isValid());
        for (int com : {1, 2})
            QFile::remove(log(com));
        QDir(dir.filePath(q("ports"))).removeRecursively();
        ASSERT_TRUE(QDir(dir.path()).mkpath(q("ports")));
        useRealPorts(dir.filePath(q("ports")));
        const QStringList buses[] = {com1, com2};
        for (int com : {1, 2}) {
            if (buses[com - 1].isEmpty())
                continue;
            ASSERT_TRUE(sims[com - 1].start(dir.filePath(q("ports")), com,
                                            buses[com - 1] + QStringList{q("--log"), log(com)}))
                << qPrintable(sims[com - 1].error());
        }
        main = std::make_unique<FormMain>();
        main->TreeView1->add(QString(), q("KeyPC"), q("PC"), q("pc"));
        for (int com : {1, 2})
            main->TreeView1->add(q("KeyPC"), protocol::comNodeKey(com), q("COM%1").arg(com),
                                 q("close"));
        for (const QString &m : modules) {
            const QStringList f = m.split(u':');
            main->TreeView1->add(protocol::comNodeKey(f[0].toInt()), key(f[0].toInt(), f[1], f[2]),
                                 q("(%1) %2").arg(f[1], f[2]), q("zoltKico"));
        }
        main->CmbPBaudrate->setCurrentIndex(3);
        main->TextTimeOut->setText(q("100"));
        // Every live-data loop stops once it has polled a little, unless a test wants it on.
        loopStopper.setInterval(5);
        QObject::connect(&loopStopper, &QTimer::timeout, main.get(), [this] {
            if (main->PollingActive && stopLoops)
                main->StopPolling = true;
        });
        loopStopper.start();
    }

    static QString key(int com, const QString &address, const QString &model)
    {
        return q("_000%1!!%2%3").arg(com).arg(address, model);
    }
    QString log(int com) const { return dir.filePath(q("wire%1.log").arg(com)); }
    // The commands COM received so far.
    QStringList wire(int com) const
    {
        QFile file(log(com));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    void click(const QString &nodeKey)
    {
        main->TreeView1->setSelectedNode(main->TreeView1->byKey(nodeKey));
        main->LeftButton = true;
        main->TreeView1_NodeClick(main->TreeView1->byKey(nodeKey));
    }

    // Runs `step` once, at the first pass of window messages where `when` holds.
    void once(std::function<bool()> when, std::function<void()> step)
    {
        auto *timer = new QTimer(main.get());
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, main.get(), [timer, when, step] {
            if (!when())
                return;
            timer->stop();
            timer->deleteLater();
            step();
        });
        timer->start();
    }

    // Lets the window finish what it holds and stops its loops: true once it is idle.
    bool settle(int ms = 5000)
    {
        stopLoops = true;
        return waitInEventLoop(
            [this] {
                return !main->actionsBusy() && !main->pressesHeld() && !main->PollingActive &&
                       !main->transing;
            },
            ms);
    }

    QTemporaryDir dir;
    ModsimProcess sims[2];
    ScriptedDialogs dialogs;
    std::unique_ptr<FormMain> main;
    QTimer loopStopper;
    bool stopLoops = true;
};

// COM1 and COM2 each have a K302 at 01. During the first exchange of COM1's read-back the
// technician presses Update, then clicks the K302 of COM2: the Update is built from COM1's page
// and goes to COM1, after the read-back; COM2 gets its own read-back and nothing else.
TEST_F(ActionsPty, APressAndAClickDuringAReadBackKeepToThePageTheyWereMadeOn)
{
    start({q("--module"), q("K302@01")}, {q("--module"), q("K302@01")},
          {q("1:01:K302"), q("2:01:K302")});
    once([&] { return main->transing && wire(1).contains(q("$01F")); },
         [&] {
             main->CmdMUpdate->click();
             click(key(2, q("01"), q("K302")));
         });
    dialogs.answerMsgBox();
    click(key(1, q("01"), q("K302")));
    ASSERT_TRUE(settle());

    const QStringList com1 = wire(1);
    const QStringList com2 = wire(2);
    EXPECT_EQ(com1.count(q("%0101000600")), 1) << qPrintable(com1.join(u' '));
    EXPECT_GT(com1.indexOf(q("%0101000600")), com1.indexOf(q("$012"))) << "after the read-back";
    EXPECT_TRUE(com2.filter(QRegularExpression(q("^%"))).isEmpty()) << qPrintable(com2.join(u' '));
    EXPECT_TRUE(com2.contains(q("$01F"))) << "COM2's page was read once the Update was over";
    EXPECT_EQ(dialogs.prompts(), QStringList{kSuccess});
    EXPECT_EQ(main->PageKey(), key(2, q("01"), q("K302")));
}

// F0's page polls. The technician presses its Update through the accessibility bus (it clicks
// a tenth of a second later) and at once clicks F1 with the mouse: the press went down on F0's
// page, which F1's has replaced by the time it clicks; it acts on nothing. The modules answer
// at once, and 60 ms late; either way the window is idle afterwards: a click polls again and
// Tools > Search asks for its start address.
TEST_F(ActionsPty, AnAccessiblePressWhosePageWasReplacedActsOnNothingAndTheWindowComesBack)
{
    for (const char *latency : {"1", "60"}) {
        SCOPED_TRACE(latency);
        TearDown();
        dialogs.clear();
        start(
            {q("--module"), q("K343@F0"), q("--module"), q("K343@F1"), q("--latency"), q(latency)},
            {}, {q("1:F0:K343"), q("1:F1:K343")});
        stopLoops = false;
        once([&] { return main->PollingActive && wire(1).contains(q("#F00")); },
             [&] {
                 main->CmdMUpdate->animateClick();
                 click(key(1, q("F1"), q("K343")));
             });
        QTimer::singleShot(1500, main.get(), [&] { stopLoops = true; });
        click(key(1, q("F0"), q("K343")));
        ASSERT_TRUE(waitInEventLoop([&] { return !main->CmdMUpdate->isDown(); }, 1000));
        ASSERT_TRUE(settle());

        EXPECT_TRUE(wire(1).filter(QRegularExpression(q("^%"))).isEmpty())
            << qPrintable(wire(1).join(u' '));
        EXPECT_TRUE(dialogs.prompts().isEmpty());
        EXPECT_EQ(main->PageKey(), key(1, q("F1"), q("K343")));

        const qsizetype before = wire(1).size();
        QTimer::singleShot(600, main.get(), [&] { stopLoops = true; });
        stopLoops = false;
        click(key(1, q("F0"), q("K343")));
        EXPECT_GE(wire(1).mid(before).filter(QRegularExpression(q("^#F0."))).size(), 3)
            << "the page is polled again: " << qPrintable(wire(1).mid(before).join(u' '));

        click(q("KeyCOM001"));
        dialogs.answerInputBox(QString()); // cancelled
        main->Search_Click();
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Shown::InputBox);
    }
}

// A K302 at 01 gets the new address 05. A Clear pressed while the Update waits for its
// configuration command's reply runs once the Update is over, never between the command and
// the wait: the address the module has just left gets nothing.
TEST_F(ActionsPty, AClearPressedDuringAnUpdateNeverReachesTheAddressTheModuleLeft)
{
    start({q("--module"), q("K302@01"), q("--latency"), q("30")}, {}, {q("1:01:K302")});
    click(key(1, q("01"), q("K302")));
    main->TextAddress->setText(q("5"));
    once([&] { return main->transing && wire(1).contains(q("%0105000600")); },
         [&] { main->CmdClearLatch->click(); });
    dialogs.answerMsgBox();
    main->CmdMUpdate->click();
    ASSERT_TRUE(settle());

    const QStringList com1 = wire(1);
    const qsizetype update = com1.indexOf(q("%0105000600"));
    ASSERT_GE(update, 0);
    EXPECT_EQ(com1.value(update + 1), q("$052")) << qPrintable(com1.join(u' '));
    EXPECT_FALSE(com1.contains(q("@01CA"))) << qPrintable(com1.join(u' '));
    EXPECT_EQ(dialogs.prompts(), QStringList{kSuccess});
    EXPECT_EQ(main->PageKey(), key(1, q("05"), q("K302")));
}

// The technician clicks F1 while the success box of F0's Update is up: the click is carried
// out once the box is closed and the Update has built F0's page again; it is not swallowed.
TEST_F(ActionsPty, ANodeClickUnderTheSuccessBoxIsCarriedOutAfterIt)
{
    start({q("--module"), q("K343@F0"), q("--module"), q("K343@F1")}, {},
          {q("1:F0:K343"), q("1:F1:K343")});
    click(key(1, q("F0"), q("K343")));
    dialogs.answerMsgBox([&] { click(key(1, q("F1"), q("K343"))); });
    const qsizetype from = wire(1).size();
    main->CmdMUpdate->click();
    EXPECT_EQ(main->PageKey(), key(1, q("F0"), q("K343"))) << "not inside the Update";
    ASSERT_TRUE(settle());

    EXPECT_EQ(dialogs.prompts(), QStringList{kSuccess});
    EXPECT_EQ(main->PageKey(), key(1, q("F1"), q("K343")));
    const QStringList sent = wire(1).mid(from);
    EXPECT_GT(sent.lastIndexOf(q("$F1F")), sent.lastIndexOf(q("$F0F")))
        << "F0's page was built again first: " << qPrintable(sent.join(u' '));
}

// The restart tick that comes while the terminal's exchange waits starts no loop inside it;
// the loop starts at a tick once the exchange is over, and File > Exit ends it at once.
TEST_F(ActionsPty, ARestartTickDuringATerminalExchangeStartsNoLoopInIt)
{
    start({q("--module"), q("K343@F0"), q("--latency"), q("40")}, {}, {q("1:F0:K343")});
    click(key(1, q("F0"), q("K343")));
    main->PopFormComPort = 1;
    main->Terminal_Click();
    FormFull_Screen *terminal = FormFull_Screen::instance();
    terminal->TextCommand->setText(q("$F02"));
    bool loopInsideTheExchange = false;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, main.get(), [&] {
        if (main->PollingActive && terminal->Terminalstr) {
            loopInsideTheExchange = true;
            stopLoops = true; // it would never end
        }
    });
    sampler.start(5);
    once([&] { return main->transing; }, [&] { main->Timer1_Timer(); });
    stopLoops = false;
    terminal->CmdSend_Click();
    sampler.stop();
    EXPECT_FALSE(loopInsideTheExchange);
    EXPECT_TRUE(terminal->LabResponse->text().startsWith(q("!F0")))
        << qPrintable(terminal->LabResponse->text());
    EXPECT_TRUE(main->Timer1->isActive()) << "armed again";

    // The loop starts at the next tick; File > Exit from inside it ends it and sends nothing
    // more.
    qsizetype atExit = -1;
    once([&] { return main->PollingActive; },
         [&] {
             main->exit_Click();
             atExit = wire(1).size();
         });
    main->Timer1_Timer();
    EXPECT_FALSE(main->PollingActive);
    ASSERT_GE(atExit, 0) << "the loop ran";
    waitInEventLoop([] { return false; }, 200);
    EXPECT_LE(wire(1).size(), atExit + 1) << "at most the exchange under way";
}

// Two tabs of the data logger chosen while one exchange waits: each is carried out with the
// tab it chose, one after the other.
TEST_F(ActionsPty, TabChoicesMadeDuringAnExchangeKeepTheirTabs)
{
    // The module answers late enough that the exchange lets messages run before its reply.
    start({q("--module"), q("K348M@0F"), q("--latency"), q("50")}, {}, {q("1:0F:K348M")});
    click(key(1, q("0F"), q("K348M")));
    once([&] { return main->transing; },
         [&] {
             main->TabStrip1->setCurrentIndex(1);
             main->TabStrip1->setCurrentIndex(2);
         });
    const qsizetype from = wire(1).size();
    QString reply = q("$0F2");
    main->trans(reply, false);
    ASSERT_TRUE(settle());

    const QStringList sent = wire(1).mid(from);
    EXPECT_EQ(sent.count(q("@0FD")), 2) << qPrintable(sent.join(u' '));
    EXPECT_EQ(sent.count(q("@0FB0")), 1) << "the limits once, for the second tab only";
    EXPECT_EQ(main->TabStrip1->currentIndex(), 2);
    EXPECT_TRUE(main->FrameMAlarmset->isVisibleTo(main.get()));
}

// File > Exit, or the main window's close box, in the middle of a loop of the main window: the
// loop ends at its next check, nothing more is sent, and the program's event loop returns well
// within a second.
TEST_F(ActionsPty, ClosingTheProgramEndsEveryLoopAtOnce)
{
    struct Row
    {
        const char *name;
        std::function<void()> begin;
    };
    const Row rows[] = {
        {"a polled page",
         [this] {
             click(key(1, q("F0"), q("K343")));
         }},
        {"a search",
         [this] {
             click(q("KeyCOM001"));
             dialogs.answerInputBox(q("0"));
             main->Search_Click();
         }},
        {"the terminal's continuous run",
         [this] {
             main->PopFormComPort = 1;
             main->Terminal_Click();
             FormFull_Screen::instance()->TextCommand->setText(q("$F02"));
             FormFull_Screen::instance()->CmdContinueSend_Click();
         }},
    };
    for (const Row &row : rows) {
        for (const bool closeBox : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (closeBox ? ", close box" : ", File > Exit"));
            TearDown();
            dialogs.clear();
            start({q("--module"), q("K343@F0")}, {}, {q("1:F0:K343")});
            stopLoops = false;
            main->show();
            qsizetype atExit = -1;
            QElapsedTimer sinceExit;
            QTimer::singleShot(0, main.get(), [&] { row.begin(); });
            QTimer::singleShot(400, main.get(), [&] {
                atExit = wire(1).size();
                sinceExit.start();
                if (closeBox)
                    main->close();
                else
                    main->exit_Click();
            });
            // Should the loop go on, the test ends it after a while (and fails on the time).
            QTimer::singleShot(3000, main.get(), [&] {
                main->StopPolling = main->StopScan = true;
                if (FormFull_Screen::isLoaded())
                    FormFull_Screen::instance()->stopterminal = true;
                QCoreApplication::exit(0);
            });
            QApplication::exec();
            const qint64 took = sinceExit.elapsed();
            ASSERT_GE(atExit, 1) << "the loop ran";
            EXPECT_LT(took, 1000);
            EXPECT_FALSE(main->PollingActive);
            waitInEventLoop([] { return false; }, 200);
            EXPECT_LE(wire(1).size(), atExit + 1) << "at most the exchange under way";
        }
    }
}

} // namespace
