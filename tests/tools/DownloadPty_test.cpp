// The firmware download over the real serial line: once end to end against zolt-modsim on a
// pseudo terminal, and the share of the processor that a long wait for the unit takes.

#include "app/FormMain.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/SerialLine.h"
#include "platform/TermiosLine.h"
#include "search/FormScan.h"
#include "support/EventWaits.h"
#include "support/Latin1Text.h"
#include "support/ModsimProcess.h"
#include "support/PortMap.h"
#include "support/ScriptedDialogs.h"
#include "tools/download/DownloadF.h"
#include "tools/download/FirmwareSequence.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * seed + i / 128) & 0xFF);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class DownloadPty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        useRealPorts(dir.path());
        platform::setProgramFolderForTest(dir.path());
    }
    void TearDown() override
    {
        download::setLimitsForTest(nullptr);
        FormScan::unloadIfLoaded();
        platform::setProgramFolderForTest(QString());
    }
    // The main window with COM1's unit at 00 in its tree and the unit's page open, where the
    // download button is.
    static std::unique_ptr<FormMain> unitsPage()
    {
        auto main = std::make_unique<FormMain>();
        EXPECT_TRUE(main->Form_Load());
        main->TreeView1->add(q("KeyCOM001"), q("_0001!!00M500"), q("(00 ) M500"), q("zoltMico"));
        main->TreeView1->setSelectedNode(main->TreeView1->byKey(q("_0001!!00M500")));
        main->LeftButton = true;
        main->TreeView1_NodeClick(main->TreeView1->selectedNode());
        EXPECT_TRUE(main->CmdDownLoadF->isEnabled());
        return main;
    }
    // The unit answers at once: a ready poll it does not know, or a block it never takes, ends
    // the download within half a minute, not after the hours the real counts allow a slow unit.
    void boundTheWaits()
    {
        limits.readyPolls = 20;
        limits.sends = 4;
        limits.recoveryS = 5.0f;
        download::setLimitsForTest(&limits);
    }
    // Yes to the preparations, OK to the rate dialog as it opens, the firmware file.
    void answerStart(const QString &firmwarePath)
    {
        dialogs.answerMsgBox(platform::MsgResult::Yes);
        dialogs.answerModal([](QDialog &d) { static_cast<DownloadF &>(d).Command1->click(); });
        dialogs.answerFile(firmwarePath);
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    download::Limits limits;
};

TEST_F(DownloadPty, DownloadsLoaderAndFirmwareToTheSimulatedUnit)
{
    const QByteArray loader = pattern(166 * 128, 5);
    const QByteArray firmware = pattern(1024 * 128, 9);
    writeFile(dir.filePath(q("Download.img")), loader);
    const QString firmwarePath = dir.filePath(q("FWBIN.img"));
    writeFile(firmwarePath, firmware);
    ASSERT_TRUE(QDir(dir.path()).mkdir(q("received")));

    ModsimProcess modsim;
    ASSERT_TRUE(
        modsim.start(dir.path(), 1,
                     {q("--m500"), q("00:36,FF,47"), q("--download"), dir.filePath(q("received"))}))
        << qPrintable(modsim.error());

    boundTheWaits();
    auto main = unitsPage();
    answerStart(firmwarePath);
    dialogs.answerMsgBox();
    main->CmdDownLoadF->click();

    EXPECT_EQ(dialogs.prompts().back(), q("Firmware Download is completed "));
    modsim.stop();
    QFile received(dir.filePath(q("received/loader.img")));
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    EXPECT_TRUE(received.readAll() == loader);
    QFile flashed(dir.filePath(q("received/firmware.img")));
    ASSERT_TRUE(flashed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(flashed.readAll() == firmware);
    QTreeWidgetItem *unit = main->TreeView1->byKey(q("_0001!!00M500"));
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->childCount(), 2);
}

// Faults of the port during downloads on the real line, one after another on the same unit:
// each shows one box, sends nothing more, and the download after it, once the fault is gone,
// gets past the point where the fault struck; the last one completes.
TEST_F(DownloadPty, EachPortFaultShowsOneBoxAndTheNextDownloadWorksOnceItIsGone)
{
    const QByteArray firmware = pattern(1024 * 128, 9);
    writeFile(dir.filePath(q("Download.img")), pattern(166 * 128, 5));
    const QString firmwarePath = dir.filePath(q("FWBIN.img"));
    writeFile(firmwarePath, firmware);
    ASSERT_TRUE(QDir(dir.path()).mkdir(q("received")));
    const QString link = dir.filePath(q("COM1"));
    const QString log = dir.filePath(q("heard.txt"));
    const QStringList unit{q("--m500"),     q("00:36,FF,47"),
                           q("--download"), dir.filePath(q("received")),
                           q("--log"),      log};
    auto modsim = std::make_unique<ModsimProcess>();
    ASSERT_TRUE(modsim->start(dir.path(), 1, unit)) << qPrintable(modsim->error());

    auto main = unitsPage();

    // The faults, and what takes each away.
    int held = -1;
    auto holdPort = [&] {
        held = ::open(qPrintable(modsim->devicePath()), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    };
    auto releasePort = [&] {
        ::close(held);
    };
    const QString notATerminal = dir.filePath(q("not-a-terminal"));
    auto linkToAFile = [&] {
        writeFile(notATerminal, {});
        QFile::remove(link);
        QFile::link(notATerminal, link);
    };
    auto stopUnit = [&] {
        modsim->stop();
    };
    // The unit reset, as the failure box asks (a new simulator, linked as COM1 again).
    auto resetUnit = [&] {
        modsim = std::make_unique<ModsimProcess>();
        ASSERT_TRUE(modsim->start(dir.path(), 1, unit)) << qPrintable(modsim->error());
    };
    const QString failure = q("Download process error \rPlease reset device ans retry");
    const QString invalid = q("Invalid Port Number !");
    struct Row
    {
        const char *name;
        std::function<void()> before; // the fault before the download...
        int atProgress;               // ...or when the bar reaches this value
        std::function<void()> fault;
        QString box;
        QString detail;
        std::function<void()> mend;
    };
    const Row rows[] = {
        {"held by another program", holdPort, -1, {}, q("Port already open !"), {}, releasePort},
        {"COM1 a file, no terminal", {}, 186, linkToAFile, failure, invalid, resetUnit},
        {"the device gone during the firmware", {}, 600, stopUnit, failure, invalid, resetUnit},
        {"no fault", {}, -1, {}, q("Firmware Download is completed "), {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.clear();
        QFile::remove(log);
        FormScan *scan = FormScan::instance();
        scan->load();
        QObject::connect(scan->ProgressBar1, &QProgressBar::valueChanged, scan, [&row](int v) {
            if (v == row.atProgress)
                row.fault();
        });
        if (row.before) {
            row.before();
            dialogs.answerMsgBox();
        } else {
            answerStart(firmwarePath);
            dialogs.answerMsgBox();
        }
        main->CmdDownLoadF->click();
        FormScan::unloadIfLoaded();

        // One box after the download's own questions.
        ASSERT_FALSE(dialogs.shown().isEmpty());
        EXPECT_EQ(dialogs.prompts().size(), row.before ? 1 : 2)
            << qPrintable(dialogs.prompts().join(q(" | ")));
        EXPECT_EQ(dialogs.shown().back().prompt, row.box);
        EXPECT_EQ(dialogs.shown().back().detail, row.detail);
        if (row.before) {
            EXPECT_FALSE(QFileInfo::exists(log)) << "the held port heard something";
        }
        EXPECT_FALSE(main->SaveLoadtoSet);
        if (row.mend)
            row.mend();
    }
    EXPECT_EQ(QFileInfo(notATerminal).size(), 0); // nothing went to the file COM1 led to
    QFile flashed(dir.filePath(q("received/firmware.img")));
    ASSERT_TRUE(flashed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(flashed.readAll() == firmware);
}

// The technician clicks a module's node while the download waits for the unit's first answer
// (the unit is not at address 00 yet), reads the rate dialog a while and gives up there. The
// click waits for the download's end: the download ends without waiting on a loop, nothing
// reads or polls the module while it runs, and the module's page is built and polled once it
// has ended.
TEST_F(DownloadPty, ANodeClickedDuringTheDownloadIsPolledOnceItHasEnded)
{
    const QString wireLog = dir.filePath(q("wire.log"));
    ModsimProcess modsim;
    ASSERT_TRUE(modsim.start(dir.path(), 1, {q("--module"), q("K343@01"), q("--log"), wireLog}))
        << qPrintable(modsim.error());
    const auto wire = [&wireLog] {
        QFile log(wireLog);
        return log.open(QIODevice::ReadOnly)
                   ? QString::fromLatin1(log.readAll()).split(u'\n', Qt::SkipEmptyParts)
                   : QStringList();
    };
    auto main = unitsPage();
    const QString moduleKey = q("_0001!!01K343");
    main->TreeView1->add(q("KeyCOM001"), moduleKey, q("(01) K343"), q("zoltKico"));

    // The click arrives in the first wait of the download's first exchange.
    bool clicked = false;
    bool clickedInAnExchange = false;
    platform::TermiosLine::setOpenedHook([&](const QString &) {
        if (clicked || !main->SaveLoadtoSet)
            return;
        clicked = true;
        QTimer::singleShot(0, main.get(), [&] {
            clickedInAnExchange = main->transing;
            main->TreeView1->setSelectedNode(main->TreeView1->byKey(moduleKey));
            main->LeftButton = true;
            main->TreeView1_NodeClick(main->TreeView1->selectedNode());
        });
    });
    // A loop that runs inside the download holds it until something stops it: this does.
    bool loopInsideTheDownload = false;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, main.get(), [&] {
        if (main->SaveLoadtoSet && main->PollingActive) {
            loopInsideTheDownload = true;
            main->StopPolling = true;
        }
    });
    watchdog.start(2000);

    dialogs.answerMsgBox(platform::MsgResult::Yes);
    dialogs.answerModal([](QDialog &d) {
        waitInEventLoop([] { return false; }, 400);
        static_cast<DownloadF &>(d).Command2->click();
    });
    dialogs.answerMsgBox(platform::MsgResult::No);
    main->CmdDownLoadF_Click();
    platform::TermiosLine::setOpenedHook({});

    EXPECT_TRUE(clickedInAnExchange);
    EXPECT_FALSE(loopInsideTheDownload);
    EXPECT_NE(main->PageKey(), moduleKey) << "no page was built inside the download";
    const auto toTheModule = [](const QString &line) {
        return line.mid(1, 2) == q("01");
    };
    const QStringList duringTheDownload = wire();
    EXPECT_TRUE(std::none_of(duringTheDownload.begin(), duringTheDownload.end(), toTheModule))
        << qPrintable(duringTheDownload.join(q(" ")));

    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, main.get(), [&] {
        if (wire().size() > duringTheDownload.size() + 2)
            main->StopPolling = true;
    });
    stopper.start(10);
    waitInEventLoop([&] { return wire().size() > duringTheDownload.size() + 2; }, 5000);
    EXPECT_EQ(main->PageKey(), moduleKey);
    const QStringList afterItsEnd = wire().mid(duringTheDownload.size());
    EXPECT_GT(afterItsEnd.size(), 2);
    EXPECT_TRUE(std::all_of(afterItsEnd.begin(), afterItsEnd.end(), toTheModule))
        << qPrintable(afterItsEnd.join(q(" ")));
}

// A unit that never says it is ready: the polls wait in the line, not on the processor.
TEST_F(DownloadPty, WaitingForAnAbsentUnitLeavesTheProcessorIdle)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    ASSERT_EQ(symlink(ptsname(master), qPrintable(dir.filePath(q("COM5")))), 0);

    auto main = std::make_unique<FormMain>();
    main->MSComm1->setCommPort(5);
    main->MSComm1->setSettings(q("57600,N,8,1"));
    download::Limits limits;
    limits.readyPolls = 6;
    download::setLimitsForTest(&limits);
    const download::Plan plan{{q("Download.img"), 166}, pattern(166 * 128, 1), {}, {}};
    download::Sequence sequence(*main, plan, {});

    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = processorSeconds();
    const bool sent = sequence.downlowfile(plan.loaderImage, 166);
    const double cpu = processorSeconds() - cpuBefore;
    const double seconds = double(wall.elapsed()) / 1000.0;
    download::setLimitsForTest(nullptr);
    ::close(master);

    EXPECT_FALSE(sent);
    EXPECT_FALSE(main->MSComm1->portOpen());
    EXPECT_GE(seconds, 2.9);
    EXPECT_LT(cpu / seconds, 0.1) << cpu << " s of processor in " << seconds << " s";
}

} // namespace
