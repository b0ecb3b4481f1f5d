// The firmware download of an M500 main unit, driven from the main window against the
// simulated unit on the test clock.

#include "DownloadFixture.h"

#include "platform/MessageLevels.h"
#include "platform/SerialLine.h"
#include "protocol/FirmwareImage.h"
#include "protocol/NodeKey.h"
#include "support/EventWaits.h"
#include "support/Latin1Text.h"
#include "support/ReturnDeadline.h"
#include "support/UserFileFixtures.h"
#include "support/WindowSystemInput.h"
#include "tools/scope/FormScope.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QWindow>

#include <optional>

namespace {

using platform::MsgIcon;
using platform::MsgResult;

const QString kSuccess = q("Firmware Download is completed ");
const QString kHandshakeFailure =
    q("Download process setting error \rPlease reset device and retry");
const QString kTransferFailure = q("Download process error \rPlease reset device ans retry");
const QString kMissingFile = q("File Not Found \rPlease chick file name");
const QString kRateError = q("  Baudrate setting error \rDo you want to entry download process?");

QStringList childTexts(QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; node && i < node->childCount(); ++i)
        out << node->child(i)->text(0) + QStringLiteral(" +%1").arg(node->child(i)->childCount());
    return out;
}

// What the unit hears of one image at the given rate: a ready poll before every block.
QStringList imageOnTheWire(int blocks, int baud)
{
    QStringList out;
    for (int n = 0; n < blocks; ++n)
        out << QStringLiteral("&00D@%1").arg(baud)
            << QStringLiteral("block %1@%2").arg(n).arg(baud);
    out << QStringLiteral("&00E@%1").arg(baud);
    return out;
}

class Download : public DownloadFixture
{
};

// The lines of the simulated ports, each write shown to `written` after it went out, and the
// lines open at the moment counted.
class WatchedLines : public platform::LineProvider
{
public:
    explicit WatchedLines(platform::LineProvider &lines) : m_lines(lines) {}

    std::unique_ptr<platform::SerialLine> lineFor(int port, int *errorCode) override
    {
        std::unique_ptr<platform::SerialLine> line = m_lines.lineFor(port, errorCode);
        return line ? std::make_unique<Line>(std::move(line), *this) : nullptr;
    }

    std::function<void(const QByteArray &)> written;
    std::function<void()> closed; // after a line that was open has closed
    int open = 0;

private:
    class Line : public platform::SerialLine
    {
    public:
        Line(std::unique_ptr<platform::SerialLine> line, WatchedLines &watch)
            : m_line(std::move(line)), m_watch(watch)
        {
            connect(m_line.get(), &SerialLine::readyRead, this, &SerialLine::readyRead);
        }
        ~Line() override { close(); }
        int open(const platform::LineSettings &settings) override
        {
            const int error = m_line->open(settings);
            if (error == 0 && !m_counted) {
                m_counted = true;
                ++m_watch.open;
            }
            return error;
        }
        void close() override
        {
            m_line->close();
            if (m_counted) {
                m_counted = false;
                --m_watch.open;
                if (m_watch.closed)
                    m_watch.closed();
            }
        }
        bool isOpen() const override { return m_line->isOpen(); }
        qint64 bytesAvailable() override { return m_line->bytesAvailable(); }
        QByteArray readAll() override { return m_line->readAll(); }
        bool write(const QByteArray &bytes) override
        {
            const bool ok = m_line->write(bytes);
            if (m_watch.written)
                m_watch.written(bytes);
            return ok;
        }
        void clearInput() override { m_line->clearInput(); }
        bool waitForInput(int ms) override { return m_line->waitForInput(ms); }
        void drain() override { m_line->drain(); }
        bool hasFailed() const override { return m_line->hasFailed(); }

    private:
        std::unique_ptr<platform::SerialLine> m_line;
        WatchedLines &m_watch;
        bool m_counted = false;
    };

    platform::LineProvider &m_lines;
};

// Notes the moment a window reads its close request.
class CloseWatch : public QObject
{
public:
    std::function<void()> read;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && read)
            read();
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(Download, SendsLoaderAndFirmwareInOrderAtTheirRatesAndTheUnitHoldsBothImages)
{
    main->CmbPBaudrate->setCurrentIndex(3);
    // The dialog is loaded first so that its bar can be watched; the download keeps that load.
    FormScan *scan = FormScan::instance();
    scan->load();
    QList<int> progress;
    QObject::connect(scan->ProgressBar1, &QProgressBar::valueChanged,
                     [&progress](int v) { progress << v; });
    answerStart(3);
    dialogs.answerMsgBox(); // success
    main->CmdDownLoadF->click();

    EXPECT_EQ(dialogs.shown().back().prompt, kSuccess);
    EXPECT_EQ(dialogs.shown().back().icon, MsgIcon::Information);
    EXPECT_EQ(dialogs.shown().back().title, q("ZOLT-M500 Download Firmware"));
    EXPECT_EQ(downloads->loaderImage(), loader);
    EXPECT_EQ(downloads->firmwareImage(), firmware);
    EXPECT_EQ(downloads->completedImages(), 2);

    // The handshake at 9600, the rate code once at the old rate and then at the new one, the
    // loader at 57600, the restart at 9600, the rate code again, the firmware at 57600.
    QStringList expected{q("$00D@9600"), q("&00S4@9600"), q("&00S4@57600"), q("&00A@57600")};
    expected << imageOnTheWire(166, 57600);
    expected << q("&00A@9600") << q("&00S4@9600") << q("&00S4@57600");
    expected << imageOnTheWire(1024, 57600);
    EXPECT_EQ(downloads->heard(), expected);
    // Every block goes out whole, in one write at the transfer rate.
    int blockWrites = 0;
    for (const sim::Bus::Write &w : bus.writes()) {
        if (w.bytes.size() == protocol::kBlockSize) {
            ++blockWrites;
            EXPECT_EQ(w.baud, 57600);
        }
    }
    EXPECT_EQ(blockWrites, 166 + 1024);

    QList<int> expectedProgress{10};
    for (int v = 20; v <= 185; ++v)
        expectedProgress << v;
    expectedProgress << 186 << 221;
    for (int v = 241; v <= 1264; ++v)
        expectedProgress << v;
    expectedProgress << 1265 << 1300;
    while (!progress.isEmpty() && progress.front() < 10)
        progress.removeFirst();
    EXPECT_EQ(progress, expectedProgress);

    // The end: 9600 again, the slots listed anew, the page rebuilt, the dialog gone.
    EXPECT_EQ(main->CmbPBaudrate->currentIndex(), 3);
    EXPECT_FALSE(main->SaveLoadtoSet);
    EXPECT_TRUE(main->StopScan);
    EXPECT_FALSE(FormScan::isLoaded());
    EXPECT_EQ(childTexts(main->TreeView1->byKey(q(kUnitKey))),
              (QStringList{q("(S0) M536 +8"), q("(S2) M564/D +0")}));
    EXPECT_EQ(main->PageKey(), q(kUnitKey));
    EXPECT_EQ(main->StatusPanel1->text(),
              q("Now Download Firmware Program is processing , Please wait moment...."));
}

TEST_F(Download, ChoosesTheLoaderFromTheNameAndFirmwareReplies)
{
    struct Case
    {
        const char *name;
        const char *reportedName; // nullptr: the unit does not answer the name query
        const char *firmware;     // nullptr: the firmware query is refused
        const char *loader;
        const char *fileName;
    };
    const Case cases[] = {
        {"extended unit, brand word in its name", "M500E", "A9.99", "DnP700e.img", "FWBINE.img"},
        {"later firmware", "M500", "A2.10", "DnP700h.img", "FWBIN.img"},
        {"firmware A2.00", "M500", "A2.00", "Download.img", "FWBIN.img"},
        {"older firmware", "M500", "A1.20", "Download.img", "FWBIN.img"},
        {"refused firmware query", "M500", nullptr, "DnP700h.img", "FWBIN.img"},
        {"no name reply", nullptr, "A1.20", "Download.img", "FWBIN.img"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        unit->clearReplies();
        if (c.reportedName)
            unit->setReportedName(q(c.reportedName));
        else
            unit->setSilent(q("$M"));
        if (c.firmware)
            unit->setFirmwareVersion(q(c.firmware));
        else
            unit->setReply(q("$F"), q("?00"));
        dialogs.clear();
        // Yes, the rate dialog, then a file dialog that is given up.
        dialogs.answerMsgBox(MsgResult::Yes);
        answerRate(0);
        dialogs.answerFile(QString());
        dialogs.answerMsgBox(MsgResult::Yes);
        dialogs.answerMsgBox();
        dialogs.answerMsgBox();
        main->CmdDownLoadF_Click();

        const auto &shown = dialogs.shown();
        ASSERT_GE(shown.size(), 6);
        EXPECT_TRUE(shown[0].prompt.contains(q("image file :   ") + q(c.loader) + q("\r")))
            << qPrintable(shown[0].prompt);
        EXPECT_TRUE(shown[2].prompt.endsWith(q(c.fileName))) << qPrintable(shown[2].prompt);
        EXPECT_EQ(shown[5].prompt, kMissingFile);
    }
}

TEST_F(Download, TheBoxesAndEveryWayOutBeforeTheTransfer)
{
    const QString preconditions = q("(1). Connect the COM port of the host computer with the\r"
                                    "       RS-232 port on the ZOLT-M500.\r\r"
                                    "(2). Make sure the image file :   Download.img\r"
                                    "       has copied to current directory.\r\r"
                                    "(3). Set address 0 in ZOLT-M500 and reset it.\r\r"
                                    "     Do you want to entry download process?");

    // No at the preparations: 9600, a fresh slot listing and the page.
    main->CmbPBaudrate->setCurrentIndex(6);
    dialogs.answerMsgBox(MsgResult::No);
    main->CmdDownLoadF_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].prompt, preconditions);
    EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Question);
    EXPECT_EQ(dialogs.shown()[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(main->CmbPBaudrate->currentIndex(), 3);
    EXPECT_TRUE(bus.log().contains(q("$00T")));
    EXPECT_EQ(childTexts(main->TreeView1->byKey(q(kUnitKey))),
              (QStringList{q("(S0) M536 +8"), q("(S2) M564/D +0")}));
    EXPECT_EQ(main->PageKey(), q(kUnitKey));
    EXPECT_FALSE(main->SaveLoadtoSet);

    // Cancel, and a rate dialog closed by its frame, both end in the rate error box; its No
    // leaves everything as it was. The dialog opens at 57600 every time.
    main->CmbPBaudrate->setCurrentIndex(6);
    bus.clearLog();
    dialogs.clear();
    QStringList preselected;
    dialogs.answerMsgBox(MsgResult::Yes);
    dialogs.answerModal([&preselected](QDialog &d) {
        auto &rate = static_cast<DownloadF &>(d);
        preselected << rate.Combo1->currentText();
        rate.Command2->click();
    });
    dialogs.answerMsgBox(MsgResult::Yes);
    dialogs.answerModal([&preselected](QDialog &d) {
        auto &rate = static_cast<DownloadF &>(d);
        preselected << rate.Combo1->currentText();
        rate.Combo1->setCurrentIndex(0);
        rate.close();
    });
    dialogs.answerMsgBox(MsgResult::No);
    main->CmdDownLoadF_Click();
    EXPECT_EQ(preselected, (QStringList{q(" 57600  bps"), q(" 57600  bps")}));
    EXPECT_EQ(dialogs.prompts(), (QStringList{preconditions, kRateError, kRateError}));
    EXPECT_EQ(main->CmbPBaudrate->currentIndex(), 6);
    EXPECT_EQ(bus.log(), (QStringList{q("$00M"), q("$00F")}));
    EXPECT_FALSE(main->SaveLoadtoSet);
    EXPECT_EQ(main->TreeView1->byKey(q(kUnitKey))->childCount(), 2);

    // The file dialog: a wrong name asks again, Cancel asks whether to quit, No asks again,
    // Yes ends in three boxes. Nothing goes to the unit.
    dialogs.clear();
    dialogs.answerMsgBox(MsgResult::Yes);
    answerRate(2);
    dialogs.answerFile(files.filePath(q("firmware.img")));
    dialogs.answerMsgBox();
    dialogs.answerFile(QString());
    dialogs.answerMsgBox(MsgResult::No);
    dialogs.answerFile(QString());
    dialogs.answerMsgBox(MsgResult::Yes);
    dialogs.answerMsgBox();
    dialogs.answerMsgBox();
    main->CmdDownLoadF_Click();
    EXPECT_EQ(
        dialogs.prompts(),
        (QStringList{preconditions, q("Selected Download filename incorrect"),
                     q("Do you want to quit download process?"),
                     q("Do you want to quit download process?"),
                     q("Exit Download process\rPlease reset device and retry"), kMissingFile}));
    const auto &shown = dialogs.shown();
    EXPECT_EQ(shown[2].extra, q("Download File (Fwbin.img)|*.img"));
    EXPECT_TRUE(shown[2].prompt.endsWith(q("/FWBIN.img")));
    EXPECT_TRUE(downloads->heard().isEmpty());
    EXPECT_FALSE(main->SaveLoadtoSet);
}

TEST_F(Download, FileNamesAndFilesThatAreRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        const char *name;
        const char *file;
        int size;           // -1: not created
        bool loaderMissing; // "Download.img" removed
        const char *box;    // the box that ends it (its start)
    };
    const Case cases[] = {
        {"missing firmware file", "FWBIN.img", -1, false, "File Not Found "},
        {"missing loader", "FWBIN.img", 131072, true, "File Not Found "},
        {"short image", "FWBIN.img", 131071, false, "The image file "},
        {"image longer than the unit takes", "FWBIN.img", 131073, false, "The image file "},
        {"empty image", "fwbin.img", 0, false, "The image file "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir folder(files.path());
        folder.remove(q(c.file));
        if (c.size >= 0)
            writeFile(q(c.file), QByteArray(c.size, 'x'));
        if (c.loaderMissing)
            folder.rename(q("Download.img"), q("Download.bak"));
        dialogs.clear();
        answerStart(3, files.filePath(q(c.file)));
        dialogs.answerMsgBox();
        main->CmdDownLoadF_Click();
        EXPECT_TRUE(lastPrompt().startsWith(q(c.box))) << qPrintable(lastPrompt());
        EXPECT_EQ(dialogs.shown().back().icon, MsgIcon::Critical);
        EXPECT_TRUE(downloads->heard().isEmpty());
        EXPECT_FALSE(FormScan::isLoaded());
        EXPECT_FALSE(main->SaveLoadtoSet);
        if (c.loaderMissing)
            folder.rename(q("Download.bak"), q("Download.img"));
    }

    // A FIFO for the firmware image, and for the loader: refused without waiting for a writer
    // (after a while one writes an image into it, which would then be downloaded).
    for (const char *name : {"FWBIN.img", "Download.img"}) {
        SCOPED_TRACE(name);
        QDir folder(files.path());
        folder.rename(q(name), q("image.bak"));
        {
            TestFifo fifo(files.filePath(q(name)), firmware);
            ASSERT_TRUE(fifo.made());
            dialogs.clear();
            answerStart(3, firmwarePath);
            dialogs.answerMsgBox();
            main->CmdDownLoadF_Click();
            EXPECT_TRUE(lastPrompt().startsWith(q("File Not Found "))) << qPrintable(lastPrompt());
            EXPECT_TRUE(downloads->heard().isEmpty());
            EXPECT_FALSE(fifo.rescued()) << "the download waited for a writer";
        }
        folder.rename(q("image.bak"), q(name));
    }

    // Either separator before FWBIN, any letter case: the name as the dialog gave it.
    dialogs.clear();
    dialogs.answerFile(q("C:\\Images\\fwbin.IMG"));
    EXPECT_EQ(main->OpenAfile(), q("C:\\Images\\fwbin.IMG"));
    dialogs.answerFile(q("/home/tech/x.img/FWBIN.bin"));
    EXPECT_EQ(main->OpenAfile(), q("/home/tech/x.img/FWBIN.bin"));
}

// How each fault ends: a failure class with one box, or a download that still completes.
TEST_F(Download, FaultsEndInTheirFailureClassWithOneBoxAndNeverInSuccess)
{
    struct Case
    {
        const char *name;
        std::function<void(sim::DownloadUnit::Faults &)> fault;
        QString box;
        bool unitNodeRemains;
    };
    const Case cases[] = {
        {"lost echo: recovery, resend", [](auto &f) { f.lostEcho = {5}; }, kSuccess, true},
        {"wrong echo: resend", [](auto &f) { f.wrongEcho = {7}; }, kSuccess, true},
        {"echo in pieces", [](auto &f) { f.echoChunk = 1, f.echoGapMs = 30; }, kSuccess, true},
        {"unanswered ready polls", [](auto &f) { f.unansweredPolls = 3; }, kSuccess, true},
        {"silence from a block, then answers",
         [](auto &f) { f.silentFromBlock = 40, f.silenceMs = 20000; }, kSuccess, true},
        {"restart reply with more after !00", [](auto &f) { f.extra[q("&00A/restart")] = "X"; },
         kSuccess, true},
        {"ready reply with more after !00", [](auto &f) { f.extra[q("&00D")] = "Z"; }, kSuccess,
         true},
        {"133 refusals of one block", [](auto &f) { f.refuse[3] = 133; }, kTransferFailure, true},
        {"late restart", [](auto &f) { f.restartDelayMs = 60000; }, kTransferFailure, true},
        {"handshake reply with more after !00", [](auto &f) { f.extra[q("$00D")] = "X"; },
         kHandshakeFailure, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        dialogs.clear();
        c.fault(downloads->faults());
        answerStart(3);
        dialogs.answerMsgBox();
        main->CmdDownLoadF_Click();

        const QStringList boxes = dialogs.prompts();
        ASSERT_EQ(boxes.size(), 2) << qPrintable(boxes.join(q(" | ")));
        EXPECT_EQ(boxes.back(), c.box);
        EXPECT_EQ(main->CmbPBaudrate->currentIndex(), 3);
        EXPECT_FALSE(main->SaveLoadtoSet);
        EXPECT_FALSE(FormScan::isLoaded());
        EXPECT_EQ(main->TreeView1->byKey(q(kUnitKey)) != nullptr, c.unitNodeRemains);
        if (c.box == kSuccess) {
            EXPECT_EQ(downloads->loaderImage(), loader);
            EXPECT_EQ(downloads->firmwareImage(), firmware);
        }
    }
}

TEST_F(Download, RefusedBlocksAreResentAtOnceAndExactRepliesAreTried11Times)
{
    downloads->faults().refuse[3] = 133;
    answerStart(3);
    dialogs.answerMsgBox();
    main->CmdDownLoadF_Click();
    // One ready poll, then 133 sends of the same block without a poll between them.
    QStringList expected{q("&00D@57600")};
    for (int i = 0; i < 133; ++i)
        expected << q("block 3@57600");
    const QStringList heard = downloads->heard();
    const qsizetype from = heard.indexOf(q("block 2@57600")) + 1;
    EXPECT_EQ(heard.mid(from), expected);

    TearDown();
    SetUp();
    dialogs.clear();
    downloads->faults().extra[q("$00D")] = "X";
    answerStart(3);
    dialogs.answerMsgBox();
    main->CmdDownLoadF_Click();
    EXPECT_EQ(heardOf(q("$00D@9600")).size(), 11);
    EXPECT_EQ(lastPrompt(), kHandshakeFailure);
    // The unit's node is gone, and the page of the node selected in its place is shown.
    EXPECT_EQ(main->PageKey(), q("KeyCOM001"));
}

// The bar shows 10 once the unit has had its second to take the new rate, before the rate is
// asked for at it: also when the unit then never confirms it.
TEST_F(Download, ProgressTenComesAfterTheRateSwitchWaitBeforeItsExchanges)
{
    downloads->faults().extra[q("&00S4")] = "X";
    FormScan *scan = FormScan::instance();
    scan->load();
    QList<int> progress;
    QStringList heardAtTen;
    QObject::connect(scan->ProgressBar1, &QProgressBar::valueChanged, scan, [&](int v) {
        progress << v;
        if (v == 10)
            heardAtTen = downloads->heard();
    });
    // The wait lets messages run as they come: one that comes 20 ms into it is handled then.
    WatchedLines watched(lines);
    platform::setLineProvider(&watched);
    std::optional<qint64> comesAt;
    std::optional<qint64> handledAt;
    watched.written = [&](const QByteArray &bytes) {
        if (!comesAt && bytes == "&00S4\r") {
            comesAt = clock.nowMs() + 20;
            clock.postAt(*comesAt, main.get(), [&] { handledAt = clock.nowMs(); });
        }
    };
    answerStart(3);
    dialogs.answerMsgBox();
    main->CmdDownLoadF_Click();
    platform::setLineProvider(&lines);
    EXPECT_EQ(lastPrompt(), kHandshakeFailure);
    ASSERT_TRUE(comesAt);
    EXPECT_EQ(handledAt, comesAt);
    while (!progress.isEmpty() && progress.front() < 10)
        progress.removeFirst();
    EXPECT_EQ(progress, QList<int>{10});
    EXPECT_EQ(heardAtTen, (QStringList{q("$00D@9600"), q("&00S4@9600")}));
    EXPECT_EQ(heardOf(q("&00S4@57600")).size(), 11);
}

// The unit restarting into its loader does not answer; after each unanswered try the download
// pauses 5 ms before the next, and the pause lets messages run as they come: one that comes
// 2 ms into it is handled then, and the next try goes out once the pause is over.
TEST_F(Download, TheRestartsUnansweredTriesPauseAndHandleMessagesAsTheyCome)
{
    // Past the image end's hold of 3 s: the first tries go unanswered.
    downloads->faults().restartDelayMs = 3200;
    WatchedLines watched(lines);
    platform::setLineProvider(&watched);
    bool loaderEnded = false;
    bool restartTried = false;
    std::optional<qint64> pauseFrom;
    std::optional<qint64> comesAt;
    std::optional<qint64> handledAt;
    std::optional<qint64> nextTryAt;
    watched.written = [&](const QByteArray &bytes) {
        if (bytes == "&00E\r")
            loaderEnded = true;
        else if (loaderEnded && bytes == "&00A\r" && !nextTryAt) {
            if (pauseFrom)
                nextTryAt = clock.nowMs();
            restartTried = true;
        }
    };
    // The first try's exchange closes the port as it ends unanswered; the pause follows.
    watched.closed = [&] {
        if (restartTried && !pauseFrom) {
            pauseFrom = clock.nowMs();
            comesAt = *pauseFrom + 2;
            clock.postAt(*comesAt, main.get(), [&] { handledAt = clock.nowMs(); });
        }
    };
    answerStart(3);
    dialogs.answerMsgBox();
    main->CmdDownLoadF_Click();
    platform::setLineProvider(&lines);
    EXPECT_EQ(lastPrompt(), kSuccess);
    ASSERT_TRUE(pauseFrom);
    EXPECT_EQ(handledAt, comesAt);
    ASSERT_TRUE(nextTryAt);
    EXPECT_EQ(*nextTryAt - *pauseFrom, 5);
}

TEST_F(Download, AnUnansweredRecoveryGivesUpAfterAnHourOfTestClockInLittleRealTime)
{
    downloads->faults().silentFromBlock = 10;
    answerStart(3);
    dialogs.answerMsgBox();
    const qint64 startedMs = clock.nowMs();
    QElapsedTimer real;
    real.start();
    main->CmdDownLoadF_Click();
    EXPECT_EQ(lastPrompt(), kTransferFailure);
    EXPECT_GE(clock.nowMs() - startedMs, 3600 * 1000);
    EXPECT_LT(clock.nowMs() - startedMs, 3700 * 1000);
    EXPECT_LT(real.elapsed(), 60000);
    // The recovery asked through the exchange (at the transfer rate) until it gave up.
    EXPECT_GT(heardOf(q("&00D@57600")).size(), 10000);
}

// The system's clock is set while the recovery asks the unit, forward or back: the recovery still
// asks for its hour.
TEST_F(Download, TheRecoveryKeepsItsHourWhenTheSystemsClockIsSet)
{
    for (const qint64 stepMs : {2LL * 3600 * 1000, -1000LL}) {
        SCOPED_TRACE(stepMs);
        TearDown();
        SetUp();
        downloads->faults().silentFromBlock = 10;
        constexpr qint64 kNoon = 12LL * 3600 * 1000;
        clock.setTimeOfDayMs(kNoon);
        bool set = false;
        QTimer setting;
        setting.setInterval(0);
        QObject::connect(&setting, &QTimer::timeout, [&] {
            // Past the ready polls of the first blocks: the recovery asks.
            if (!set && heardOf(q("&00D@57600")).size() > 100) {
                set = true;
                clock.setTimeOfDayMs(kNoon + stepMs);
            }
        });
        setting.start();
        answerStart(3);
        dialogs.answerMsgBox();
        const qint64 startedMs = clock.nowMs();
        main->CmdDownLoadF_Click();
        EXPECT_TRUE(set);
        EXPECT_EQ(lastPrompt(), kTransferFailure);
        EXPECT_GE(clock.nowMs() - startedMs, 3600 * 1000);
        EXPECT_LT(clock.nowMs() - startedMs, 3700 * 1000);
    }
}

// A port fault in the download: the user reads one box, the failure box of the step with its
// advice to reset the unit, and the port's fault as its detail. Nothing more is sent, the
// unit's node and page stay for the retry, and the host is back at 9600 bit/s.
TEST_F(Download, APortFaultIsToldInTheFailureBoxOfItsStepAndEndsTheDownload)
{
    struct Case
    {
        const char *name;
        int atProgress; // the fault comes when the bar reaches this value
        std::function<void(sim::SimLineProvider &)> fault;
        QString box;
        const char *detail;
    };
    const Case cases[] = {
        {"held when the rate switch's exchange opens the port (S2)", 10, [](auto &l) { l.hold(1); },
         kHandshakeFailure, "Port already open !"},
        {"held when the loader's end opens the port (S5)", 186, [](auto &l) { l.hold(1); },
         kTransferFailure, "Port already open !"},
        {"unplugged during the firmware's blocks (S8)", 500, [](auto &l) { l.unplug(1); },
         kTransferFailure, "Invalid Port Number !"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        dialogs.clear();
        lines.hold(1, false);
        lines.unplug(1, false);
        FormScan *scan = FormScan::instance();
        scan->load();
        qsizetype heardAtFault = -1;
        QObject::connect(scan->ProgressBar1, &QProgressBar::valueChanged, scan, [&](int v) {
            if (v == c.atProgress && heardAtFault < 0) {
                c.fault(lines);
                heardAtFault = downloads->heard().size();
            }
        });
        answerStart(3);
        dialogs.answerMsgBox();
        main->CmdDownLoadF_Click();

        ASSERT_EQ(dialogs.prompts().size(), 2)
            << qPrintable(dialogs.prompts().join(q(" | "))) << " heard " << heardAtFault;
        const ScriptedDialogs::Shown &box = dialogs.shown().back();
        EXPECT_EQ(box.prompt, c.box);
        EXPECT_EQ(box.detail, q(c.detail));
        EXPECT_EQ(box.icon, MsgIcon::Critical);
        EXPECT_EQ(box.title, q("ZOLT-M500 Download Firmware"));
        EXPECT_EQ(downloads->heard().size(), heardAtFault);
        EXPECT_NE(main->TreeView1->byKey(q(kUnitKey)), nullptr);
        EXPECT_EQ(main->CmbPBaudrate->currentIndex(), 3);
        EXPECT_FALSE(main->SaveLoadtoSet);
        EXPECT_FALSE(FormScan::isLoaded());
    }
}

// A port that fails the download's first question: its own box, and nothing else happens.
TEST_F(Download, APortFaultBeforeTheDownloadShowsThePortsBoxOnly)
{
    lines.unplug(1);
    dialogs.answerMsgBox();
    main->CmdDownLoadF_Click();
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});
    EXPECT_TRUE(bus.log().isEmpty());
    EXPECT_FALSE(main->SaveLoadtoSet);
    EXPECT_NE(main->TreeView1->byKey(q(kUnitKey)), nullptr);
}

// The technician clicks a node of another port while the download runs: every exchange and
// every direct write still goes to the unit, and the end acts on the unit's node.
TEST_F(Download, KeepsItsUnitWhateverIsClickedMeanwhile)
{
    sim::Bus other;
    other.addModule("K343", 1);
    lines.attach(2, &other);
    main->TreeView1->add(protocol::kPcNodeKey, protocol::comNodeKey(2), q("COM2"), q("close"));
    addNode(protocol::comNodeKey(2), q("_0002!!01K343"), q("(01) K343"));
    FormScan *scan = FormScan::instance();
    scan->load();
    // In the loader's blocks the technician clicks the other port's node, which becomes the
    // selected node and the page.
    QObject::connect(scan->ProgressBar1, &QProgressBar::valueChanged, scan, [this](int v) {
        if (v != 100)
            return;
        select(q("KeyCOM002"));
        main->LeftButton = true;
        main->TreeView1_NodeClick(node(q("KeyCOM002")));
    });
    answerStart(3);
    dialogs.answerMsgBox();
    main->CmdDownLoadF_Click();

    EXPECT_EQ(lastPrompt(), kSuccess);
    EXPECT_EQ(downloads->firmwareImage(), firmware);
    EXPECT_EQ(childTexts(main->TreeView1->byKey(q(kUnitKey))),
              (QStringList{q("(S0) M536 +8"), q("(S2) M564/D +0")}));
    EXPECT_NE(main->TreeView1->byKey(q("_0002!!01K343")), nullptr);
    EXPECT_EQ(main->PageKey(), q(kUnitKey));
    EXPECT_TRUE(other.log().isEmpty()) << qPrintable(other.log().join(q(" ")));
}

// The technician closes the main window while the download runs; the close request comes as
// the window system delivers it, after the write that a case names. It is read before anything
// more is written, and then nothing more is: the port is closed, no box shows, the unit's node
// stays as after a failed transfer, and the handler is back within a second.
TEST_F(Download, ClosingTheProgramEndsTheDownloadWhereItStands)
{
    struct Case
    {
        const char *name;
        // The close box is pressed after the write of this line (nullptr: of a block) once so
        // many blocks went out before it (-1: whatever number).
        const char *after;
        int blocksBefore;
        // The unit's replies are in before the program looks for them: the exchange that the
        // write began ends without a wait, and the close is read just before the next write.
        bool repliesAtOnce = false;
        // Once the rate is chosen the unit leaves the name query unanswered, and the reply
        // time-out is 3 s: the close comes while the query for the file box's name waits.
        bool nameQueryUnansweredAfterTheRate = false;
    };
    const Case cases[] = {
        {"while the file box's name query waits for a silent unit", "$00M\r", -1, false, true},
        {"in the handshake's first exchange", "$00D\r", -1},
        {"as the handshake's first reply comes in, before the rate switch", "$00D\r", -1, true},
        {"in the wait for the unit to take the transfer rate", "&00S4\r", -1},
        {"after loader block 8, its echo awaited", nullptr, 8},
        {"in the wait for the unit to take the loader's end", "&00E\r", -1},
        {"after firmware block 200, its echo awaited", nullptr, 166 + 200},
        {"with firmware block 600 about to go, the unit ready for it", "&00D\r", 166 + 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        dialogs.clear();
        bus.setLatencyMs(c.repliesAtOnce ? 0 : 1);
        if (c.nameQueryUnansweredAfterTheRate)
            main->TextTimeOut->setText(q("3000"));
        main->show();
        QWindow *window = main->windowHandle();
        ASSERT_NE(window, nullptr);

        WatchedLines watched(lines);
        platform::setLineProvider(&watched);
        int blocks = 0;
        bool rateChosen = false;
        std::optional<size_t> writesAtRequest;
        qint64 requestAtMs = 0;
        watched.written = [&](const QByteArray &bytes) {
            const bool block = bytes.size() == protocol::kBlockSize;
            const bool named = c.after ? bytes == c.after : block;
            const bool inTime = !c.nameQueryUnansweredAfterTheRate || rateChosen;
            if (!writesAtRequest && named && inTime &&
                (c.blocksBefore < 0 || blocks == c.blocksBefore)) {
                writesAtRequest = bus.writes().size();
                requestAtMs = clock.nowMs();
                EXPECT_TRUE(windowsystem::queueCloseRequest(window));
            }
            if (block)
                ++blocks;
        };
        CloseWatch closeWatch;
        std::optional<size_t> writesAtRead;
        closeWatch.read = [&] {
            writesAtRead = bus.writes().size();
        };
        main->installEventFilter(&closeWatch);

        dialogs.answerMsgBox(MsgResult::Yes);
        answerRate(3, [&] {
            rateChosen = true;
            if (c.nameQueryUnansweredAfterTheRate)
                unit->setSilent(q("$M"));
        });
        // Closed while its name is asked, the file box is never asked for.
        if (!c.nameQueryUnansweredAfterTheRate)
            dialogs.answerFile(firmwarePath);
        {
            // A handler that went on asking after the close would never return.
            const ReturnDeadline deadline("the download's handler", 30000);
            main->CmdDownLoadF->click();
        }
        const qint64 returnedAtMs = clock.nowMs();
        main->removeEventFilter(&closeWatch);
        platform::setLineProvider(&lines);

        ASSERT_TRUE(writesAtRequest);
        ASSERT_TRUE(writesAtRead) << "the close request was never read";
        EXPECT_TRUE(platform::programEnding());
        EXPECT_EQ(*writesAtRead, *writesAtRequest) << "written before the close was read";
        EXPECT_EQ(bus.writes().size(), *writesAtRead) << "written after the close was read";
        EXPECT_EQ(watched.open, 0);
        EXPECT_FALSE(main->MSComm1->portOpen());
        EXPECT_EQ(dialogs.prompts().size(), 1) << qPrintable(dialogs.prompts().join(q(" | ")));
        EXPECT_LT(returnedAtMs - requestAtMs, 1000);
        EXPECT_LT(downloads->completedImages(), 2);
        EXPECT_NE(main->TreeView1->byKey(q(kUnitKey)), nullptr);
        EXPECT_FALSE(FormScan::isLoaded());
        EXPECT_FALSE(main->SaveLoadtoSet);
    }
}

// The progress dialog's close box and Escape, which come in during the loader's blocks as the
// window system delivers them, do nothing: the dialog stays up, showing the firmware's blocks
// as they go out, and the download ends as it would have.
TEST_F(Download, TheProgressDialogStaysUpUntilTheDownloadEnds)
{
    struct Case
    {
        const char *name;
        bool escape; // else the close box
    };
    const Case cases[] = {{"its close box", false}, {"Escape", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        dialogs.clear();
        main->show();
        FormScan *scan = FormScan::instance();
        scan->load();
        const int load = scan->loadCount();
        bool queued = false;
        int shownUpTo = 0;
        QObject::connect(scan->ProgressBar1, &QProgressBar::valueChanged, scan, [&](int v) {
            if (v == 100)
                queued = c.escape ? windowsystem::queueKey(scan->windowHandle(), Qt::Key_Escape)
                                  : windowsystem::queueCloseRequest(scan->windowHandle());
            if (scan->isVisible() && scan->loadCount() == load)
                shownUpTo = v;
        });
        answerStart(3);
        dialogs.answerMsgBox(); // success
        main->CmdDownLoadF->click();

        EXPECT_TRUE(queued);
        EXPECT_EQ(shownUpTo, 1300);
        EXPECT_EQ(dialogs.prompts().back(), kSuccess);
        EXPECT_EQ(downloads->firmwareImage(), firmware);
        EXPECT_EQ(downloads->completedImages(), 2);
        EXPECT_FALSE(FormScan::isLoaded());
        EXPECT_TRUE(main->StopScan);
    }
}

// The download's waits let the window system's input in: a press made during the blocks
// reaches its button there, and is held, since the download is an action of the main window.
// It is carried out once the download has ended: a second download's first box comes after the
// first one's success box, not inside it.
TEST_F(Download, APressDuringTheBlocksIsCarriedOutAfterTheDownload)
{
    main->show();
    QWindow *window = main->windowHandle();
    ASSERT_NE(window, nullptr);
    stopPollingAtItsFirstPause();
    main->LeftButton = true;
    main->TreeView1_NodeClick(node(q(kUnitKey)));
    main->activateWindow();
    main->CmdDownLoadF->setFocus();
    FormScan *scan = FormScan::instance();
    scan->load();
    QObject::connect(scan->ProgressBar1, &QProgressBar::valueChanged, scan, [window](int v) {
        if (v == 100) {
            EXPECT_TRUE(windowsystem::queueKey(window, Qt::Key_Space));
        }
    });
    qsizetype heardAtPress = -1;
    QObject::connect(main->CmdDownLoadF, &QPushButton::pressed, main.get(),
                     [&] { heardAtPress = downloads->heard().size(); });
    answerStart(3);
    dialogs.answerMsgBox(); // success
    dialogs.answerMsgBox(MsgResult::No);
    main->CmdDownLoadF->click();

    EXPECT_GT(heardAtPress, 0);
    EXPECT_LT(heardAtPress, 2 * 166) << "the press reached its button in the loader's blocks";
    EXPECT_EQ(downloads->completedImages(), 2);
    ASSERT_EQ(dialogs.prompts().size(), 2);
    EXPECT_EQ(dialogs.prompts().back(), kSuccess);
    EXPECT_TRUE(waitInEventLoop([this] { return dialogs.prompts().size() == 3; }, 5000));
    EXPECT_TRUE(dialogs.prompts().back().endsWith(q("Do you want to entry download process?")));
}

// The data scope stays open beside the main window. Its buttons, clicked as the window system
// delivers the clicks in the download's waits, are held: none of them takes the unit's port,
// opens a dialog or shows a box inside the download, which completes; they are carried out once
// it is over, in the order they were clicked.
TEST_F(Download, TheDataScopesPressesInItsWaitsAreCarriedOutAfterIt)
{
    enum class When { LoaderSent, LoaderEndAwaited };
    struct Case
    {
        const char *name;
        int port; // the scope's
        When when;
        std::vector<const char *> buttons;
        // What follows the success box, in order, and once it has come.
        std::function<void(FormScope &, const QString &saved)> after;
        std::function<bool(FormScope &)> done;
    };
    const Case cases[] = {
        {"Start on the unit's port, closed between the loader's blocks and its end",
         1,
         When::LoaderSent,
         {"CmdStart"},
         {},
         [](FormScope &s) {
             return s.MSComm1->portOpen();
         }},
        {"Start on the unit's port, held by the download while the unit takes the loader's end",
         1,
         When::LoaderEndAwaited,
         {"CmdStart"},
         {},
         [](FormScope &s) {
             return s.MSComm1->portOpen();
         }},
        {"Start twice on another port: the second finds the scope listening",
         2,
         When::LoaderSent,
         {"CmdStart", "CmdStart"},
         {},
         [](FormScope &s) {
             return s.MSComm1->portOpen();
         }},
        {"Save and Clear Text of a scope on another port",
         2,
         When::LoaderEndAwaited,
         {"CmdSave", "CmdClear"},
         [this](FormScope &, const QString &saved) { dialogs.answerFile(saved); },
         [this](FormScope &s) {
             return dialogs.shown().back().kind == ScriptedDialogs::Shown::SaveFile &&
                    s.Text1->document()->isEmpty();
         }},
    };
    sim::Bus other;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        dialogs.clear();
        lines.attach(2, &other);
        main->show();
        main->PopFormComPort = c.port;
        main->Data_Scope_Click();
        const QPointer<FormScope> scope = main->ScopeWindows[size_t(c.port)];
        ASSERT_TRUE(scope);
        scope->Text1->setPlainText(q("$012"));
        const auto click = [&] {
            for (const char *name : c.buttons) {
                EXPECT_TRUE(windowsystem::queueClick(
                    scope->findChild<QPushButton *>(QString::fromLatin1(name))));
            }
        };

        WatchedLines watched(lines);
        platform::setLineProvider(&watched);
        bool clicked = false;
        watched.written = [&](const QByteArray &bytes) {
            if (c.when == When::LoaderEndAwaited && !clicked && bytes == "&00E\r") {
                clicked = true;
                click();
            }
        };
        FormScan *scan = FormScan::instance();
        scan->load();
        QObject::connect(scan->ProgressBar1, &QProgressBar::valueChanged, scan, [&](int v) {
            if (c.when == When::LoaderSent && !clicked && v == 186) {
                clicked = true;
                click();
            }
        });
        answerStart(3);
        dialogs.answerMsgBox([&] {
            EXPECT_FALSE(scope->MSComm1->portOpen()) << "Start carried out in the download";
        });
        const QString saved = files.filePath(q("scope.txt"));
        if (c.after)
            c.after(*scope, saved);
        main->CmdDownLoadF->click();
        platform::setLineProvider(&lines);

        EXPECT_TRUE(clicked);
        EXPECT_EQ(downloads->completedImages(), 2);
        EXPECT_EQ(dialogs.prompts().value(1), kSuccess);
        EXPECT_TRUE(waitInEventLoop([&] { return scope && c.done(*scope); }, 5000));
        EXPECT_EQ(dialogs.prompts().size(), 2) << qPrintable(dialogs.prompts().join(q(" | ")));
        if (c.after) {
            QFile file(saved);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("$012\r\n"));
        }
    }
}

TEST_F(Download, AClickWhileAnExchangeWaitsDoesNothing)
{
    main->transing = true;
    main->CmdDownLoadF_Click();
    main->transing = false;
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(bus.log().isEmpty());
}

} // namespace
