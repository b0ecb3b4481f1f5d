// Port faults end to end, one row per fault and per place: the program as it starts (its map
// of COM numbers chosen then), the real serial line, zolt-modsim on a pseudo terminal as COM1,
// and a fault put on COM1 before the place's work (or while it runs, where a place keeps
// working on its own). Every row checks the one box, that nothing reached the device that
// was not the user's to reach (the simulator's command log, a file behind the link, the
// system's serial port, which is never in the map), that the work stopped (and the work on
// another port did not), and that the next exchange works once the fault is gone.

#include "app/FormMain.h"
#include "devicewindows/DeviceWindow.h"
#include "devicewindows/template/DedicatedWindow.h"
#include "pages/PopupMenus.h"
#include "platform/Clock.h"
#include "platform/PortDirectory.h"
#include "platform/SerialLine.h"
#include "platform/TermiosLine.h"
#include "protocol/NodeKey.h"
#include "search/FormScan.h"
#include "support/CountingSystemPorts.h"
#include "support/EventWaits.h"
#include "support/Latin1Text.h"
#include "support/ModsimProcess.h"
#include "support/PortHolders.h"
#include "support/PortMap.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"
#include "support/TimerTicksHeld.h"
#include "tools/BoxFile.h"
#include "tools/scope/FormScope.h"
#include "tools/terminal/FormFull_Screen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kInvalidPort = q("Invalid Port Number !");
const QString kAlreadyOpen = q("Port already open !");
const QString kPolledKey = q("_0001!!01K343");
const QString kOtherPortKey = q("_0002!!01K343"); // a module on COM2, which the faults spare
const QString kWindowKey = q("_0001!!05K374");
const QByteArray kFence = "*fence"; // a line on the wire that no module answers

class PortFaultsPty;

struct Fault
{
    const char *name;
    QString prompt;
    void (*apply)(PortFaultsPty &);
    void (*remove)(PortFaultsPty &);
    // Strikes a port that is open (the far end hangs up): only where a window holds its port.
    bool whileOpen = false;
};

enum class Place { Search, PolledPage, Terminal, Scope, DeviceWindow, PageOfAnotherPort };

struct Row
{
    Fault fault;
    Place place;
};

class PortFaultsPty : public ::testing::TestWithParam<Row>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(ports()));
        useRealPorts(ports());
        qApp->installEventFilter(&ticksHeld);
        // The system's one serial port, which the port directory's map leaves out.
        ASSERT_TRUE(QDir().mkpath(dir.filePath(q("elsewhere"))));
        ASSERT_TRUE(
            systemPort.start(dir.filePath(q("elsewhere")), 1, {q("--module"), q("K343@01")}))
            << qPrintable(systemPort.error());
        system.devices = {systemPort.devicePath()};
        platform::setSystemPorts(&system);
        startSimulator();

        main = std::make_unique<FormMain>();
        ASSERT_TRUE(main->Form_Load());
        main->TextTimeOut->setText(q("50"));
        for (const QString &key : {kPolledKey, kWindowKey})
            main->TreeView1->add(q("KeyCOM001"), key, key.mid(7), q("zoltKico"));
        systemPortWatch = std::make_unique<OpenWatch>(systemPort.devicePath());
        ASSERT_TRUE(systemPortWatch->valid());
    }

    void TearDown() override
    {
        platform::TermiosLine::setOpenedHook({});
        if (FormFull_Screen::isLoaded())
            FormFull_Screen::instance()->unload();
        main.reset();
        platform::setSystemPorts(nullptr);
        qApp->removeEventFilter(&ticksHeld);
        ::chmod(QFile::encodeName(device).constData(), 0620);
        if (lockFd >= 0)
            ::close(lockFd);
    }

    void startSimulator()
    {
        ASSERT_TRUE(modsim.start(ports(), 1,
                                 {q("--module"), q("K343@01"), q("--module"), q("K374@05"),
                                  q("--module"), q("K302@FF"), q("--log"), wireLog()}))
            << qPrintable(modsim.error());
        device = modsim.devicePath();
    }

    QString ports() const { return dir.filePath(q("ports")); }
    QString com1() const { return dir.filePath(q("ports/COM1")); }
    QString wireLog() const { return dir.filePath(q("wire.log")); }
    QString otherPortWireLog() const { return dir.filePath(q("wire-com2.log")); }
    QString plainFile() const { return dir.filePath(q("plain")); }
    void linkCom1(const QString &target)
    {
        QFile::remove(com1());
        ASSERT_TRUE(QFile::link(target, com1()));
    }
    // The commands the simulator received so far (the test's own fences left out).
    int wireLines() const { return logLines(wireLog()); }
    static int logLines(const QString &path)
    {
        QFile log(path);
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray text = log.readAll();
        return int(text.count('\n') - text.count(kFence + '\n'));
    }
    // Returns once the simulator has logged every command put on the wire so far. The
    // simulator logs a line as it reads it, but on a loaded machine it may read the program's
    // last commands (those of exchanges that timed out waiting for it) only later, and they
    // would then count as sent after the fault. A line of the test's own, which no module
    // answers, goes in behind them and comes out of the log after them.
    void fenceWire()
    {
        const auto fences = [this] {
            QFile log(wireLog());
            return log.open(QIODevice::ReadOnly) ? log.readAll().count(kFence + '\n') : 0;
        };
        const qsizetype before = fences();
        const int fd = ::open(QFile::encodeName(device).constData(), O_WRONLY | O_NOCTTY);
        ASSERT_GE(fd, 0) << "the simulator's device opens";
        const QByteArray line = kFence + '\r';
        const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size();
        ::close(fd);
        ASSERT_TRUE(written);
        // Without the event loop: the place's work is not to go on meanwhile.
        QDeadlineTimer deadline(10000);
        while (fences() == before && !deadline.hasExpired())
            QThread::msleep(1);
        EXPECT_GT(fences(), before) << "the simulator logged the fence";
    }

    // Builds the polled page (of `key`) by a left click and runs its live-data loop;
    // whilePolled runs once, between two of the loop's exchanges. True when the loop stopped by
    // itself (not asked to, in whilePolled or after 10 s).
    bool pollPageUntilItStops(const std::function<void()> &whilePolled,
                              const QString &key = kPolledKey)
    {
        bool ran = false;
        QTimer poller;
        QObject::connect(&poller, &QTimer::timeout, main.get(), [&] {
            if (!main->PollingActive || ran)
                return;
            ran = true;
            whilePolled();
        });
        poller.start(10);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, main.get(),
                         [this] { main->StopPolling = true; });
        watchdog.start(10000);
        main->TreeView1->setSelectedNode(main->TreeView1->byKey(key));
        main->LeftButton = true;
        main->StopPolling = false;
        main->TreeView1_NodeClick(main->TreeView1->byKey(key));
        main->Timer1->stop();
        EXPECT_TRUE(ran) << "the page was polled";
        EXPECT_FALSE(main->PollingActive);
        return !main->StopPolling;
    }

    // With the fault gone, the terminal's next send gets the module's answer, with no box.
    void expectTerminalAnswered(FormFull_Screen *terminal)
    {
        dialogs.clear();
        terminal->CmdSend_Click();
        EXPECT_TRUE(dialogs.prompts().isEmpty());
        EXPECT_TRUE(terminal->LabResponse->text().startsWith(q("!01")))
            << qPrintable(terminal->LabResponse->text());
    }

    DedicatedWindow *openWindow()
    {
        main->DeviceStatus = kWindowKey;
        auto *window = qobject_cast<DedicatedWindow *>(
            DeviceWindow::instance(protocol::NodeKey(kWindowKey).model()));
        if (window) {
            window->BBBB = q("9600");
            window->load();
        }
        return window;
    }

    QTemporaryDir dir;
    ModsimProcess modsim;
    ModsimProcess systemPort;
    CountingSystemPorts system;
    std::unique_ptr<OpenWatch> systemPortWatch;
    QString device; // the simulator's pseudo terminal
    ExclusiveHolder holder;
    LockedPseudoTerminal locked;
    int lockFd = -1;
    ScriptedDialogs dialogs;
    TimerTicksHeld ticksHeld{q("tmrTimer")};
    std::unique_ptr<FormMain> main;
};

// ---------------------------------------------------------------------------------------------
// The faults

void stopSimulator(PortFaultsPty &t)
{
    t.modsim.stop();
}
void restartSimulator(PortFaultsPty &t)
{
    t.startSimulator();
}
void relinkToSimulator(PortFaultsPty &t)
{
    t.linkCom1(t.device);
}

const Fault kFaults[] = {
    {"DeviceGone", kInvalidPort, stopSimulator, restartSimulator},
    {"NotATerminal", kInvalidPort,
     [](PortFaultsPty &t) {
         QFile file(t.plainFile());
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         t.linkCom1(t.plainFile());
     },
     [](PortFaultsPty &t) {
         EXPECT_EQ(QFileInfo(t.plainFile()).size(), 0) << "nothing was written to the file";
         relinkToSimulator(t);
     }},
    {"InputOutputErrorAtOpen", kInvalidPort,
     [](PortFaultsPty &t) {
         ASSERT_FALSE(t.locked.devicePath().isEmpty());
         t.linkCom1(t.locked.devicePath());
     },
     relinkToSimulator},
    {"HeldInExclusiveMode", kAlreadyOpen,
     [](PortFaultsPty &t) { ASSERT_TRUE(t.holder.start(t.device)); },
     [](PortFaultsPty &t) {
         EXPECT_TRUE(t.holder.stillExclusive()) << "the other program keeps its hold";
         t.holder.release();
     }},
    {"ExclusiveModeTakenInTheGap", kAlreadyOpen,
     [](PortFaultsPty &t) {
         // Another program opens the device right after this one and sets exclusive mode.
         platform::TermiosLine::setOpenedHook([&t](const QString &path) {
             if (!t.holder.running()) {
                 EXPECT_TRUE(t.holder.start(path));
             }
         });
     },
     [](PortFaultsPty &t) {
         platform::TermiosLine::setOpenedHook({});
         EXPECT_TRUE(t.holder.stillExclusive()) << "the other program keeps its hold";
         t.holder.release();
     }},
    {"LockedByAnotherProgram", kAlreadyOpen,
     [](PortFaultsPty &t) {
         t.lockFd = ::open(QFile::encodeName(t.device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
         ASSERT_EQ(::flock(t.lockFd, LOCK_EX | LOCK_NB), 0);
     },
     [](PortFaultsPty &t) {
         ::close(t.lockFd);
         t.lockFd = -1;
     }},
    {"WithoutPermission", kAlreadyOpen,
     [](PortFaultsPty &t) { ::chmod(QFile::encodeName(t.device).constData(), 0); },
     [](PortFaultsPty &t) {
         ::chmod(QFile::encodeName(t.device).constData(), 0620);
     }},
    {"PortDirectoryEmptied", kInvalidPort,
     [](PortFaultsPty &t) { ASSERT_TRUE(QFile::remove(t.com1())); }, relinkToSimulator},
    {"FarEndHungUp", kInvalidPort, stopSimulator, restartSimulator, true},
};

std::vector<Row> rows()
{
    std::vector<Row> out;
    for (const Fault &fault : kFaults) {
        for (Place place : {Place::Search, Place::PolledPage, Place::Terminal, Place::Scope,
                            Place::DeviceWindow, Place::PageOfAnotherPort}) {
            const bool holdsItsPort = place == Place::Scope || place == Place::DeviceWindow;
            if (!fault.whileOpen || holdsItsPort)
                out.push_back({fault, place});
        }
    }
    return out;
}

const char *placeName(Place place)
{
    static const char *const kPlaces[] = {"Search", "PolledPage",   "Terminal",
                                          "Scope",  "DeviceWindow", "PageOfAnotherPort"};
    return kPlaces[int(place)];
}

std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    return std::string(info.param.fault.name) + "_" + placeName(info.param.place);
}

void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.fault.name << " at " << placeName(row.place);
}

// ---------------------------------------------------------------------------------------------
// The rows

TEST_P(PortFaultsPty, OneBoxNothingSentWorkStoppedNextExchangeWorks)
{
    const Fault &fault = GetParam().fault;
    if (QByteArray(fault.name) == "WithoutPermission" && ::geteuid() == 0)
        GTEST_SKIP() << "the superuser opens a device without permission";
    const QStringList box{fault.prompt};
    int wireAtFault = -1;
    const auto applyFault = [&] {
        fenceWire();
        fault.apply(*this);
        wireAtFault = wireLines();
    };

    switch (GetParam().place) {
    case Place::Search: {
        // From the port's pop-up menu while a page of the port is polled, as the search that
        // showed its box twice was started: the loop it interrupted does not meet the error
        // again.
        pages::setPopupPresenter([this](QMenu &) { return main->CSearch; });
        dialogs.answerInputBox(q("255"));
        dialogs.answerMsgBox();
        // The search asks the loop to stop; it ends without meeting the fault itself.
        pollPageUntilItStops([&] {
            applyFault();
            main->LeftButton = false;
            main->TreeView1_NodeClick(main->TreeView1->byKey(q("KeyCOM001")));
        });
        pages::setPopupPresenter({});
        EXPECT_EQ(dialogs.prompts(), box) << "the port's box only, not the wiring advice";
        EXPECT_FALSE(FormScan::isLoaded());
        EXPECT_TRUE(main->isEnabled());
        EXPECT_EQ(wireLines(), wireAtFault);

        fault.remove(*this);
        dialogs.clear();
        main->TreeView1->setSelectedNode(main->TreeView1->byKey(q("KeyCOM001")));
        dialogs.answerInputBox(q("255"));
        main->Search_Click();
        EXPECT_TRUE(dialogs.prompts().isEmpty());
        EXPECT_TRUE(main->TreeView1->byKey(q("_0001!!FFK302")));
        break;
    }
    case Place::PolledPage: {
        // The fault strikes while the page is polled, between two of its exchanges.
        dialogs.answerMsgBox();
        EXPECT_TRUE(pollPageUntilItStops(applyFault));
        EXPECT_EQ(dialogs.prompts(), box);
        EXPECT_TRUE(main->PollingHalted);
        main->Timer1_Timer(); // the restart timer starts nothing
        EXPECT_EQ(wireLines(), wireAtFault);
        EXPECT_EQ(dialogs.prompts(), box);

        fault.remove(*this);
        dialogs.clear();
        int atPolling = -1; // the commands received when the loop began
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout, main.get(), [&] {
            if (atPolling >= 0 && wireLines() > atPolling + 2)
                main->StopPolling = true;
        });
        stopper.start(10);
        EXPECT_FALSE(pollPageUntilItStops([&] { atPolling = wireLines(); }));
        EXPECT_TRUE(dialogs.prompts().isEmpty());
        EXPECT_GT(wireLines(), atPolling + 2);
        break;
    }
    case Place::Terminal: {
        main->PopFormComPort = 1;
        main->Terminal_Click();
        FormFull_Screen *terminal = FormFull_Screen::instance();
        terminal->TextCommand->setText(q("$012"));
        applyFault();
        QTimer::singleShot(10000, terminal, [terminal] { terminal->CmdStop_Click(); });
        dialogs.answerMsgBox();
        terminal->CmdContinueSend_Click();
        EXPECT_EQ(dialogs.prompts(), box);
        EXPECT_FALSE(terminal->ContinuousMode);
        EXPECT_TRUE(terminal->CmdSend->isEnabled());
        EXPECT_TRUE(terminal->CmdContinueSend->isEnabled());
        EXPECT_TRUE(terminal->CmdStop->isEnabled()); // idle as after Stop
        EXPECT_FALSE(tools::boxText(terminal->Text1).contains(q("(ms)")))
            << "no reply line for a command that did not go out";
        EXPECT_EQ(wireLines(), wireAtFault);

        fault.remove(*this);
        expectTerminalAnswered(terminal);
        break;
    }
    case Place::Scope: {
        main->PopFormComPort = 1;
        main->Data_Scope_Click();
        FormScope *scope = main->ScopeWindows[1];
        ASSERT_TRUE(scope);
        dialogs.answerMsgBox();
        if (fault.whileOpen) {
            scope->CmdStart_Click();
            ASSERT_TRUE(scope->MSComm1->portOpen());
            applyFault();
            waitInEventLoop([&] { return !dialogs.prompts().isEmpty(); }, 5000);
        } else {
            applyFault();
            scope->CmdStart_Click();
        }
        EXPECT_EQ(dialogs.prompts(), box);
        EXPECT_FALSE(scope->MSComm1->portOpen());
        EXPECT_TRUE(scope->CmdStart->isEnabled());

        fault.remove(*this);
        dialogs.clear();
        scope->CmdStart_Click();
        EXPECT_TRUE(dialogs.prompts().isEmpty());
        EXPECT_TRUE(scope->MSComm1->portOpen());
        EXPECT_FALSE(scope->CmdStart->isEnabled());
        scope->close();
        break;
    }
    case Place::DeviceWindow: {
        DedicatedWindow *window = nullptr;
        dialogs.answerMsgBox();
        if (fault.whileOpen) {
            window = openWindow();
            ASSERT_TRUE(window);
            ASSERT_TRUE(window->tmrTimer->isActive());
            applyFault();
            window->tmrTimer_Timer();
        } else {
            applyFault();
            window = openWindow();
            ASSERT_TRUE(window);
        }
        EXPECT_EQ(dialogs.prompts(), box);
        EXPECT_FALSE(window->tmrTimer->isActive());
        EXPECT_FALSE(window->MSComm->portOpen());
        window->tmrTimer_Timer(); // a tick already on its way
        EXPECT_EQ(dialogs.prompts(), box);
        EXPECT_EQ(wireLines(), wireAtFault);

        fault.remove(*this);
        dialogs.clear();
        window->unload();
        window = openWindow();
        EXPECT_TRUE(dialogs.prompts().isEmpty());
        EXPECT_TRUE(window->tmrTimer->isActive());
        const int before = wireLines();
        window->tmrTimer_Timer();
        EXPECT_GT(wireLines(), before);
        window->unload();
        break;
    }
    case Place::PageOfAnotherPort: {
        // A terminal left open on COM1 sends once while a page of COM2 is polled: the terminal's
        // box is the one box, and the page goes on showing live values.
        ModsimProcess otherPort;
        ASSERT_TRUE(otherPort.start(ports(), 2,
                                    {q("--module"), q("K343@01"), q("--log"), otherPortWireLog()}))
            << qPrintable(otherPort.error());
        main->TreeView1->add(protocol::kPcNodeKey, protocol::comNodeKey(2), q("COM2"), q("close"));
        main->TreeView1->add(protocol::comNodeKey(2), kOtherPortKey, kOtherPortKey.mid(7),
                             q("zoltKico"));
        main->PopFormComPort = 1;
        main->Terminal_Click();
        FormFull_Screen *terminal = FormFull_Screen::instance();
        terminal->TextCommand->setText(q("$012"));
        dialogs.answerMsgBox();
        int polledAtFault = -1;
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout, main.get(), [&] {
            if (polledAtFault >= 0 && logLines(otherPortWireLog()) > polledAtFault + 2)
                main->StopPolling = true;
        });
        stopper.start(10);
        EXPECT_FALSE(pollPageUntilItStops(
            [&] {
                applyFault();
                terminal->CmdSend_Click();
                polledAtFault = logLines(otherPortWireLog());
            },
            kOtherPortKey))
            << "the page's loop ended with the terminal's fault";
        EXPECT_GT(logLines(otherPortWireLog()), polledAtFault + 2);
        EXPECT_FALSE(main->PollingHalted);
        EXPECT_EQ(dialogs.prompts(), box);
        EXPECT_TRUE(terminal->CmdSend->isEnabled());
        EXPECT_EQ(wireLines(), wireAtFault);

        fault.remove(*this);
        expectTerminalAnswered(terminal);
        break;
    }
    }
    EXPECT_FALSE(systemPortWatch->opened()) << "a port outside the map was opened";
}

INSTANTIATE_TEST_SUITE_P(Rows, PortFaultsPty, ::testing::ValuesIn(rows()), rowName);

} // namespace
