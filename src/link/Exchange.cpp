#include "link/Exchange.h"

#include "platform/Clock.h"
#include "protocol/Checksum.h"

#include <algorithm>

namespace commlink {

namespace {

// While window messages run in the first wait, the line is waited on in slices this long so
// that the windows stay responsive.
constexpr int kPumpSliceMs = 10;
// A wait that lets no window messages run still lets the window system's events run this
// often (a close request among them, but no timer tick), so that closing the program ends it
// at once whatever the time-out.
constexpr int kWindowEventSliceMs = 50;

bool elapsedOver(quint32 start, qint64 timeoutMs, platform::Clock &clock)
{
    return qint64(platform::ticksSince(start, clock.tick())) > timeoutMs;
}

// How long to wait on the line before the time-out test can next come out differently.
int waitSlice(quint32 start, qint64 timeoutMs, platform::Clock &clock, int cap)
{
    const qint64 remaining = timeoutMs - qint64(platform::ticksSince(start, clock.tick())) + 1;
    return int(std::clamp<qint64>(remaining, 0, cap));
}

bool asked(const std::function<bool()> &test)
{
    return test && test();
}

// The window system's events, let run once a slice has passed since they last ran.
class WindowEvents
{
public:
    explicit WindowEvents(platform::Clock &clock) : m_clock(clock), m_last(clock.tick()) {}
    // True when they ran now.
    bool runIfDue()
    {
        if (platform::ticksSince(m_last, m_clock.tick()) < quint32(kWindowEventSliceMs))
            return false;
        m_clock.pumpWindowEvents();
        m_last = m_clock.tick();
        return true;
    }

private:
    platform::Clock &m_clock;
    quint32 m_last;
};

} // namespace

std::optional<QByteArray> commandLine(QString &command, bool checksum, const QString &prefix)
{
    if (checksum) {
        const std::optional<QString> sum = protocol::commandChecksum(command);
        if (!sum)
            return std::nullopt;
        command += *sum;
    }
    return protocol::toLineBytes(prefix + command + QLatin1Char('\r'));
}

ExchangeResult exchange(platform::CommPort &port, const QByteArray &line,
                        const ExchangeOptions &options)
{
    platform::Clock &clock = platform::clock();
    const qint64 timeoutMs = options.timeoutMs;
    try {
        if (!mayWrite(options.aborted))
            return {ExchangeEnd::Withheld, {}, 0};
        port.setInputLen(0);
        port.discardInput();
        port.output(line);

        // First wait: for the reply to begin (two characters). The tick is read before the
        // count, and the test is strictly greater, so a pass exactly T after the start still
        // looks once more.
        quint32 start = clock.tick();
        WindowEvents windowEvents(clock);
        for (;;) {
            if (asked(options.aborted))
                return {ExchangeEnd::Aborted, {}, 0};
            const bool timedOut = elapsedOver(start, timeoutMs, clock);
            if (port.inBufferCount() >= 2 || timedOut)
                break;
            const bool pump = asked(options.pumpMessages);
            bool ran = false;
            if (pump) {
                clock.pumpMessages();
                ran = true;
            } else {
                ran = windowEvents.runIfDue();
            }
            // What ran may have given the exchange up (a window closed, the program told to
            // end).
            if (ran && asked(options.aborted))
                continue;
            port.waitForInput(
                waitSlice(start, timeoutMs, clock, pump ? kPumpSliceMs : kWindowEventSliceMs));
        }
        if (port.inBufferCount() < 2)
            return {ExchangeEnd::NotBegun, {}, 0};

        // Second wait: collect the reply up to its carriage return. No window messages run in
        // it (the reply is on its way), only the window system's events between its slices.
        QString collected;
        start = clock.tick();
        for (;;) {
            if (asked(options.aborted))
                return {ExchangeEnd::Aborted, {}, 0};
            if (elapsedOver(start, timeoutMs, clock))
                return {ExchangeEnd::NotEnded, {}, 0};
            QString chunk;
            if (port.inBufferCount() >= 1)
                chunk = protocol::fromLineBytes(port.input());
            const qsizetype cr = chunk.indexOf(QLatin1Char('\r'));
            if (cr >= 0)
                return {ExchangeEnd::Replied, collected + chunk.left(cr), 0};
            collected += chunk;
            if (windowEvents.runIfDue())
                continue;
            port.waitForInput(waitSlice(start, timeoutMs, clock, kWindowEventSliceMs));
        }
    } catch (const platform::CommError &error) {
        return {ExchangeEnd::PortFailed, {}, error.code()};
    }
}

bool mayWrite(const std::function<bool()> &stop)
{
    platform::clock().pumpWindowEvents();
    return !asked(stop);
}

} // namespace commlink
