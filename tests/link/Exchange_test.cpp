// The exchange engine on the simulated bus, without any window: framing, the two timed waits,
// the caller's message-pump and abort tests, and port failures.

#include "link/Exchange.h"
#include "platform/Clock.h"
#include "simulator/engine/Bus.h"
#include "simulator/line/SimLine.h"
#include "support/QtPrinters.h"
#include "support/TimerCalls.h"
#include "support/WindowSystemInput.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace commlink {
void PrintTo(ExchangeEnd end, std::ostream *os)
{
    static const char *const kNames[] = {"Replied",  "NotBegun", "NotEnded",
                                         "Withheld", "Aborted",  "PortFailed"};
    *os << kNames[int(end)];
}
} // namespace commlink

namespace {

using commlink::ExchangeEnd;
using sim::Fault;

class ExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setClock(&clock);
        platform::setLineProvider(&lines);
        lines.attach(1, &bus);
        module = &bus.addModule(QStringLiteral("K343"), 1);
        port.setCommPort(1);
        port.setPortOpen(true);
        options.timeoutMs = 80;
    }
    void TearDown() override
    {
        port.setPortOpen(false);
        platform::setLineProvider(nullptr);
        platform::setClock(nullptr);
    }

    // Frames the command and exchanges it; nothing when it could not be framed.
    std::optional<commlink::ExchangeResult> run(QString command, bool checksum = false)
    {
        const std::optional<QByteArray> line = commlink::commandLine(command, checksum);
        if (!line)
            return std::nullopt;
        return commlink::exchange(port, *line, options);
    }

    platform::TestClock clock;
    sim::SimLineProvider lines{clock};
    sim::Bus bus;
    sim::Module *module = nullptr;
    platform::CommPort port;
    commlink::ExchangeOptions options;
};

TEST_F(ExchangeTest, RepliesEndAtTheirFirstCarriageReturn)
{
    module->setReply(QStringLiteral("$2"), QStringLiteral("!0140"));
    // 'z' 269 times: the character sum passes the checksum's 16-bit accumulator.
    const QString overflowing = QStringLiteral("$01") + QString(269, QLatin1Char('z'));
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString command;
        bool checksum;
        std::optional<ExchangeEnd> end; // nothing: not framed, not sent
        QByteArray reply;
    } cases[] = {
        {"in one piece", [] {}, "$012", false, ExchangeEnd::Replied, "!0140"},
        {"in chunks", [&] { module->injectFault(Fault::chunked(3, 5)); }, "$012", false,
         ExchangeEnd::Replied, "!0140"},
        {"with bytes after the carriage return",
         [&] { module->injectFault(Fault::withTrailing("JUNK\r!99")); }, "$012", false,
         ExchangeEnd::Replied, "!0140"},
        {"late but within the time-out", [&] { module->injectFault(Fault::late(60)); }, "$012",
         false, ExchangeEnd::Replied, "!0140"},
        {"later than the time-out", [&] { module->injectFault(Fault::late(90)); }, "$012", false,
         ExchangeEnd::NotBegun, ""},
        {"without carriage return", [&] { module->injectFault(Fault::withoutCarriageReturn()); },
         "$012", false, ExchangeEnd::NotEnded, ""},
        {"silence", [&] { module->injectFault(Fault::silent()); }, "$012", false,
         ExchangeEnd::NotBegun, ""},
        {"refused", [&] { module->injectFault(Fault::refused()); }, "$012", false,
         ExchangeEnd::Replied, "?01"},
        {"64 KiB without carriage return", [&] { module->injectFault(Fault::flood()); }, "$012",
         false, ExchangeEnd::NotEnded, ""},
        {"NUL and high bytes as they came",
         [&] { bus.setLineReply(QStringLiteral("$01M"), QByteArray("!\0\xff\xe4\r", 5)); }, "$01M",
         false, ExchangeEnd::Replied, QByteArray("!\0\xff\xe4", 4)},
        {"a command whose character sum overflows the checksum", [] {}, overflowing, true,
         std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh port each time, as the main window has: a late reply of one case does not
        // run into the next.
        port.setPortOpen(false);
        port.setPortOpen(true);
        bus.clearLog();
        c.arrange();
        const std::optional<commlink::ExchangeResult> result = run(c.command, c.checksum);
        ASSERT_EQ(result.has_value(), c.end.has_value());
        if (!result) {
            EXPECT_TRUE(bus.log().isEmpty()); // nothing reached the line
            continue;
        }
        EXPECT_EQ(result->end, *c.end);
        EXPECT_EQ(result->reply, QString::fromLatin1(c.reply));
    }
}

TEST_F(ExchangeTest, LineCarriesPrefixCommandChecksumAndCarriageReturn)
{
    QString command = QStringLiteral("$01M");
    EXPECT_EQ(commlink::commandLine(command, true, QStringLiteral("#")), "#$01MD2\r");
    EXPECT_EQ(command, QStringLiteral("$01MD2")); // the checksum does not cover the prefix
    QString plain = QStringLiteral("$01M");
    EXPECT_EQ(commlink::commandLine(plain, false), "$01M\r");
    EXPECT_EQ(plain, QStringLiteral("$01M"));
    QString overflowing = QString(129, QChar(0xff));
    EXPECT_EQ(commlink::commandLine(overflowing, true), std::nullopt);
    EXPECT_EQ(overflowing, QString(129, QChar(0xff)));
}

TEST_F(ExchangeTest, ShortRepliesAreNoReplies)
{
    // One character in time: the reply never began.
    bus.setLineReply(QStringLiteral("$01M"), "!");
    const qint64 start = clock.nowMs();
    EXPECT_EQ(run(QStringLiteral("$01M"))->end, ExchangeEnd::NotBegun);
    EXPECT_LE(clock.nowMs() - start, 82);

    // Two characters and then silence: the reply began but never ended; the second wait
    // lasts its own time-out from the moment the reply began.
    bus.setLineReply(QStringLiteral("$01M"), "!0");
    const qint64 second = clock.nowMs();
    EXPECT_EQ(run(QStringLiteral("$01M"))->end, ExchangeEnd::NotEnded);
    EXPECT_GT(clock.nowMs() - second, 80);
    EXPECT_LE(clock.nowMs() - second, 84);
}

TEST_F(ExchangeTest, TimeOutTestsAreStrictlyGreater)
{
    // The reply that lands in the last millisecond the wait still looks at is taken.
    options.timeoutMs = 20;
    module->setReply(QStringLiteral("$2"), QStringLiteral("!0140"));
    module->injectFault(Fault::late(bus.latencyMs() > 0 ? 20 - bus.latencyMs() + 1 : 21));
    EXPECT_EQ(run(QStringLiteral("$012"))->reply, QStringLiteral("!0140"));
    module->injectFault(Fault::late(20 - bus.latencyMs() + 2));
    EXPECT_EQ(run(QStringLiteral("$012"))->end, ExchangeEnd::NotBegun);

    // A negative time-out: sent, and each wait ends at its first look.
    options.timeoutMs = -5;
    bus.clearLog();
    EXPECT_EQ(run(QStringLiteral("$012"))->end, ExchangeEnd::NotBegun);
    EXPECT_EQ(bus.log(), QStringList{QStringLiteral("$012")});
}

TEST_F(ExchangeTest, MessagesRunWhileTheReplyIsAwaitedWhenTheCallerSays)
{
    module->injectFault(Fault::late(20), sim::FaultScope::Persistent);
    int ran = 0;
    // The timers go with this scope: one that never ran must not run in a later test.
    QObject scope;
    atNextTick(&scope, [&] { ++ran; });
    EXPECT_TRUE(run(QStringLiteral("$012"))->replied()); // no pump test: never
    EXPECT_EQ(ran, 0);

    int asked = 0;
    options.pumpMessages = [&] {
        return ++asked > 0;
    };
    EXPECT_TRUE(run(QStringLiteral("$012"))->replied());
    EXPECT_EQ(ran, 1);
    EXPECT_GT(asked, 1); // asked on every pass

    // The second wait lets no timer tick run, however long the reply takes to end.
    ran = 0;
    module->clearFaults();
    module->injectFault(Fault::chunked(5, 70));
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, &scope, [&] { ++ran; });
    tick.start();
    options.pumpMessages = [&] {
        return false;
    };
    EXPECT_TRUE(run(QStringLiteral("$012"))->replied());
    EXPECT_EQ(ran, 0);
}

// A wait that lets no window messages run still lets the window system's events run between
// its slices: a close request reaches its window and, through the caller's abort test, ends
// the wait at once whatever the time-out; a key reaches its window too, but no timer ticks. A
// close request that has reached the program before the command is written withholds it.
TEST_F(ExchangeTest, TheWindowSystemsEventsComeInBeforeTheWriteAndInEveryWait)
{
    class Window : public QWidget
    {
    public:
        int closes = 0;
        int keys = 0;

    protected:
        void closeEvent(QCloseEvent *event) override
        {
            ++closes;
            event->accept();
        }
        void keyPressEvent(QKeyEvent *) override { ++keys; }
    };
    const struct
    {
        const char *when;
        Fault fault;
        bool beforeTheWrite; // the input is queued before the exchange, else as the command arrives
        ExchangeEnd end;
    } cases[] = {
        {"before the command is written", Fault::late(10), true, ExchangeEnd::Withheld},
        {"in the wait for the reply to begin", Fault::silent(), false, ExchangeEnd::Aborted},
        {"in the wait for the reply to end", Fault::withoutCarriageReturn(), false,
         ExchangeEnd::Aborted},
    };
    std::function<void()> onArrival;
    module->addHandler([&](sim::Module &, const sim::Module::Command &, bool execute) {
        if (execute && onArrival)
            std::exchange(onArrival, nullptr)();
        return std::optional<sim::Module::Response>();
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when);
        Window window;
        window.show();
        QCoreApplication::processEvents();
        int ticks = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, &window, [&] { ++ticks; });
        tick.start();
        options.timeoutMs = 3000;
        options.pumpMessages = [] {
            return false;
        };
        options.aborted = [&] {
            return window.closes > 0;
        };
        module->clearFaults();
        module->injectFault(c.fault);
        bus.clearLog();
        const auto queueInput = [&] {
            EXPECT_TRUE(windowsystem::queueKey(window.windowHandle(), Qt::Key_A));
            EXPECT_TRUE(windowsystem::queueCloseRequest(window.windowHandle()));
        };
        if (c.beforeTheWrite)
            queueInput();
        else
            onArrival = queueInput;

        const qint64 start = clock.nowMs();
        const commlink::ExchangeResult result = *run(QStringLiteral("$012"));
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(result.written(), !c.beforeTheWrite);
        EXPECT_EQ(bus.log(),
                  c.beforeTheWrite ? QStringList() : QStringList{QStringLiteral("$012")});
        EXPECT_LE(clock.nowMs() - start, 100);
        EXPECT_EQ(ticks, 0);
        EXPECT_EQ(window.closes, 1);
        EXPECT_EQ(window.keys, 1);
        tick.stop();
        options = {};
        options.timeoutMs = 80;
    }
}

TEST_F(ExchangeTest, AbortTestEndsTheWaitAtOnce)
{
    // A window closed while its exchange waits: the handler that closes it runs in the wait.
    module->injectFault(Fault::late(60));
    bool open = true;
    options.pumpMessages = [] {
        return true;
    };
    options.aborted = [&] {
        return !open;
    };
    // A timer, which runs in the wait and not before the write.
    QTimer closing;
    closing.setSingleShot(true);
    closing.setInterval(0);
    QObject::connect(&closing, &QTimer::timeout, [&] { open = false; });
    closing.start();
    const qint64 start = clock.nowMs();
    EXPECT_EQ(run(QStringLiteral("$012"))->end, ExchangeEnd::Aborted);
    EXPECT_LT(clock.nowMs() - start, 5);

    // A window already closing sends nothing.
    bus.clearLog();
    EXPECT_EQ(run(QStringLiteral("$012"))->end, ExchangeEnd::Withheld);
    EXPECT_EQ(bus.log(), QStringList());
}

TEST_F(ExchangeTest, PortFailuresAreReportedWithTheirNumber)
{
    module->injectFault(Fault::late(40));
    options.pumpMessages = [] {
        return true;
    };
    QTimer::singleShot(0, [&] { lines.unplug(1); });
    const commlink::ExchangeResult gone = *run(QStringLiteral("$012"));
    EXPECT_EQ(gone.end, ExchangeEnd::PortFailed);
    EXPECT_EQ(gone.portError, platform::kCommInvalidPort);
    EXPECT_EQ(gone.reply, QString());

    port.setPortOpen(false);
    const commlink::ExchangeResult closed = *run(QStringLiteral("$012"));
    EXPECT_EQ(closed.end, ExchangeEnd::PortFailed);
    EXPECT_EQ(closed.portError, platform::kCommPortNotOpen);
}

} // namespace
