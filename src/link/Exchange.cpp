#include "link/Exchange.h"

#include "platform/Clock.h"
#include "protocol/Checksum.h"

#include <algorithm>
#include <climits>

namespace commlink {

namespace {

// While window messages run in the first wait, the line is waited on in slices this long so
// that the windows stay responsive; otherwise a wait lasts its whole remainder.
constexpr int kPumpSliceMs = 10;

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
        port.setInputLen(0);
        port.discardInput();
        port.output(line);

        // First wait: for the reply to begin (two characters). The tick is read before the
        // count, and the test is strictly greater, so a pass exactly T after the start still
        // looks once more.
        quint32 start = clock.tick();
        for (;;) {
            if (asked(options.aborted))
                return {ExchangeEnd::Aborted, {}, 0};
            const bool timedOut = elapsedOver(start, timeoutMs, clock);
            if (port.inBufferCount() >= 2 || timedOut)
                break;
            const bool pump = asked(options.pumpMessages);
            if (pump) {
                if (options.holdUserInput)
                    clock.pumpRepaints();
                else
                    clock.pumpMessages();
                if (asked(options.aborted))
                    continue;
            }
            port.waitForInput(waitSlice(start, timeoutMs, clock, pump ? kPumpSliceMs : INT_MAX));
        }
        if (port.inBufferCount() < 2)
            return {ExchangeEnd::NotBegun, {}, 0};

        // Second wait: collect the reply up to its carriage return, without messages.
        QString collected;
        start = clock.tick();
        for (;;) {
            if (elapsedOver(start, timeoutMs, clock))
                return {ExchangeEnd::NotEnded, {}, 0};
            QString chunk;
            if (port.inBufferCount() >= 1)
                chunk = protocol::fromLineBytes(port.input());
            const qsizetype cr = chunk.indexOf(QLatin1Char('\r'));
            if (cr >= 0)
                return {ExchangeEnd::Replied, collected + chunk.left(cr), 0};
            collected += chunk;
            port.waitForInput(waitSlice(start, timeoutMs, clock, INT_MAX));
        }
    } catch (const platform::CommError &error) {
        return {ExchangeEnd::PortFailed, {}, error.code()};
    }
}

} // namespace commlink
