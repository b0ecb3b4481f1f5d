// Closing the program while an exchange waits for a module that does not answer, end to end:
// zolt-modsim on a pseudo terminal, the real serial line and clock, a reply time-out of 3 s.
// Whatever waits ends at once, and the program's event loop returns within a second: during a
// search (the close box), and while a page is polled, whose exchanges let no window messages
// run (the close box, and File > Exit chosen in the open File menu). The close request and the
// clicks come as the window system hands them over, from another thread while the exchange
// waits: the program sees them only where it lets the window system's events in.

#include "app/FormMain.h"
#include "protocol/NodeKey.h"
#include "support/Latin1Text.h"
#include "support/PortMap.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowSystemInput.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointF>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 3000;

class ProgramEndPty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString ports = dir.filePath(q("ports"));
        ASSERT_TRUE(QDir(dir.path()).mkpath(q("ports")));
        useRealPorts(ports);
        sim.setProgram(q(ZOLT_MODSIM_PATH));
        sim.setArguments({q("--module"), q("K343@F0"), q("--port-dir"), ports, q("--com"), q("1")});
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(5000)) << qPrintable(sim.errorString());
        // The first line is the device path, written once the link exists.
        QDeadlineTimer deadline(10000);
        while (!sim.canReadLine())
            ASSERT_TRUE(sim.waitForReadyRead(int(deadline.remainingTime())));

        main = std::make_unique<FormMain>();
        main->TreeView1->add(QString(), q("KeyPC"), q("PC"), q("pc"));
        main->TreeView1->add(q("KeyPC"), protocol::comNodeKey(1), q("COM1"), q("close"));
        main->TreeView1->add(protocol::comNodeKey(1), kModule, q("(F0) K343"), q("zoltKico"));
        main->CmbPBaudrate->setCurrentIndex(3);
        main->TextTimeOut->setText(q("100"));
        main->show();
    }

    void TearDown() override
    {
        if (signaller.joinable())
            signaller.join();
        if (main)
            main->Timer1->stop();
        main.reset();
        ::kill(pid_t(sim.processId()), SIGCONT);
        sim.terminate();
        if (!sim.waitForFinished(5000))
            sim.kill();
    }

    void click(const QString &key)
    {
        main->TreeView1->setSelectedNode(main->TreeView1->byKey(key));
        main->LeftButton = true;
        main->TreeView1_NodeClick(main->TreeView1->byKey(key));
    }

    // From now on the module answers nothing: every exchange waits its whole time-out.
    void silenceTheModule()
    {
        main->TextTimeOut->setText(QString::number(kTimeoutMs));
        ASSERT_EQ(::kill(pid_t(sim.processId()), SIGSTOP), 0);
    }

    // Half a second from now, while the program waits for the silent module, `request` is
    // queued from another thread; the time it was queued is noted.
    void requestWhileTheExchangeWaits(std::function<bool()> request)
    {
        signaller = std::thread([this, request = std::move(request)] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            requestedAt = Clock::now();
            queued = request();
            requested = true;
        });
    }

    // Runs the program's event loop from `begin` on; a loop that does not end is stopped after
    // a while (and the test fails on the time). The milliseconds from the request to the
    // event loop's return.
    qint64 runUntilTheEventLoopReturns(std::function<void()> begin)
    {
        QTimer::singleShot(0, main.get(), begin);
        QTimer::singleShot(4 * kTimeoutMs, main.get(), [this] {
            main->StopPolling = main->StopScan = true;
            QCoreApplication::exit(0);
        });
        QApplication::exec();
        const Clock::time_point returned = Clock::now();
        if (signaller.joinable())
            signaller.join();
        EXPECT_TRUE(requested) << "the request was made";
        EXPECT_TRUE(queued) << "the window system took the request";
        return std::chrono::duration_cast<std::chrono::milliseconds>(returned - requestedAt)
            .count();
    }

    const QString kModule = q("_0001!!F0K343");
    QTemporaryDir dir;
    QProcess sim;
    ScriptedDialogs dialogs;
    std::unique_ptr<FormMain> main;
    std::thread signaller;
    Clock::time_point requestedAt;
    std::atomic<bool> requested = false;
    std::atomic<bool> queued = false;
};

// Address 00 answers nothing: the search's first exchange waits for it.
TEST_F(ProgramEndPty, TheCloseBoxDuringASearchEndsItAtOnce)
{
    const qint64 took = runUntilTheEventLoopReturns([this] {
        main->TextTimeOut->setText(QString::number(kTimeoutMs));
        click(protocol::comNodeKey(1));
        dialogs.answerInputBox(q("0"));
        QWindow *window = main->windowHandle();
        requestWhileTheExchangeWaits([window] { return windowsystem::queueCloseRequest(window); });
        main->Search_Click();
    });
    EXPECT_TRUE(platform::programEnding());
    EXPECT_LT(took, 1000);
}

TEST_F(ProgramEndPty, TheCloseBoxWhileAPolledModuleIsSilentEndsTheLoopAtOnce)
{
    const qint64 took = runUntilTheEventLoopReturns([this] {
        QTimer::singleShot(400, main.get(), [this] {
            ASSERT_TRUE(main->PollingActive);
            silenceTheModule();
            QWindow *window = main->windowHandle();
            requestWhileTheExchangeWaits(
                [window] { return windowsystem::queueCloseRequest(window); });
        });
        click(kModule);
    });
    EXPECT_TRUE(platform::programEnding());
    EXPECT_FALSE(main->PollingActive);
    EXPECT_LT(took, 1000);
}

// The File menu was opened at one of the loop's message points; Exit is clicked in it while
// the loop's next exchange waits.
TEST_F(ProgramEndPty, FileExitWhileAPolledModuleIsSilentEndsTheLoopAtOnce)
{
    const qint64 took = runUntilTheEventLoopReturns([this] {
        QTimer::singleShot(400, main.get(), [this] {
            ASSERT_TRUE(main->PollingActive);
            QMenu *file = main->File;
            const QRect title = main->menuBar()->actionGeometry(file->menuAction());
            file->popup(main->menuBar()->mapToGlobal(title.bottomLeft()));
            ASSERT_TRUE(file->isVisible());
            const QPointF local = file->actionGeometry(main->exit).center();
            const QPointF global = file->mapToGlobal(local);
            silenceTheModule();
            QWindow *window = file->windowHandle();
            requestWhileTheExchangeWaits([window, local, global] {
                return windowsystem::queueClick(window, local, global);
            });
        });
        click(kModule);
    });
    EXPECT_TRUE(platform::programEnding());
    EXPECT_FALSE(main->PollingActive);
    EXPECT_LT(took, 1000);
}

} // namespace
