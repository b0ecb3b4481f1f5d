#include "devicewindows/template/OwnPort.h"

#include "link/Exchange.h"
#include "link/PortErrorBox.h"
#include "platform/Clock.h"
#include "platform/CommPort.h"
#include "platform/Form.h"
#include "protocol/NodeKey.h"

#include <algorithm>

namespace devicewindows {

namespace {

// The message pause waits in the event loop in slices this long, messages handled as they
// come, and asks after each whether its window still stands, until its time is over.
constexpr int kPauseSliceMs = 5;

// A command whose wait ended without a whole reply may still be answered: the module was slow,
// or its reply began and stopped short. Before the port's next command the window listens and
// drops what comes, until that reply has ended (its carriage return came) or the line has been
// quiet this long, counted from the end of the wait or from the last byte heard...
constexpr quint32 kLateReplyQuietMs = 300;
// ...but no longer than this after the wait ended, whatever keeps coming (a module that
// trickles garbage), so that such a module slows the window down and never stops it.
constexpr quint32 kLateReplyLimitMs = 1000;
// While it listens, window messages run between slices this long.
constexpr quint32 kListenSliceMs = 10;

// Lets the reply that the port's last command may still get go by, as described above, with
// window messages running (aborted() is the exchange's own test). Nothing when the command may
// go now; else why it may not: the window closed meanwhile, or the port failed.
std::optional<commlink::ExchangeResult> letLateReplyPass(platform::CommPort &port,
                                                         OwnPortState &state,
                                                         const std::function<bool()> &aborted)
{
    const std::optional<quint32> since = state.unansweredSince;
    if (!since)
        return std::nullopt;
    platform::Clock &clock = platform::clock();
    quint32 lastHeard = *since;
    try {
        port.setInputLen(0);
        for (;;) {
            if (port.inBufferCount() > 0) {
                const QByteArray heard = port.input();
                lastHeard = clock.tick();
                // What follows the carriage return goes with the reply (the exchange discards
                // whatever waits before it writes).
                if (heard.contains('\r'))
                    break;
            }
            const quint32 now = clock.tick();
            const quint32 quiet = platform::ticksSince(lastHeard, now);
            const quint32 listened = platform::ticksSince(*since, now);
            if (quiet >= kLateReplyQuietMs || listened >= kLateReplyLimitMs)
                break;
            clock.pumpMessages();
            if (aborted())
                return commlink::ExchangeResult{commlink::ExchangeEnd::Withheld, {}, 0};
            port.waitForInput(int(std::min(
                {kListenSliceMs, kLateReplyQuietMs - quiet, kLateReplyLimitMs - listened})));
        }
    } catch (const platform::CommError &error) {
        return commlink::ExchangeResult{commlink::ExchangeEnd::PortFailed, {}, error.code()};
    }
    state.unansweredSince.reset();
    return std::nullopt;
}

} // namespace

OwnPortReply ownPortExchange(platform::CommPort &port, OwnPortState &state, const QString &command,
                             const QString &address, bool checksum, int timeoutMs,
                             const std::function<bool()> &stillActive)
{
    if (state.exchanging || !stillActive() || !port.portOpen())
        return {};
    if (!protocol::isAddressText(address) || QStringView(command).mid(1, 2) != address)
        return {};
    commlink::ExchangeOptions options;
    options.timeoutMs = timeoutMs;
    options.pumpMessages = [] {
        return true;
    };
    options.aborted = [&stillActive] {
        return !stillActive();
    };
    QString text = command;
    const std::optional<QByteArray> line = commlink::commandLine(text, checksum);
    if (!line)
        return {};
    // The window counts as exchanging while it lets a late reply go by too: a tick does
    // nothing, a press is held.
    state.exchanging = true;
    const std::optional<commlink::ExchangeResult> stopped =
        letLateReplyPass(port, state, options.aborted);
    const commlink::ExchangeResult result =
        stopped ? *stopped : commlink::exchange(port, *line, options);
    state.exchanging = false;
    if (result.end == commlink::ExchangeEnd::PortFailed)
        return {QString(), result.portError, true};
    if (result.replied())
        state.unansweredSince.reset();
    else if (result.written())
        state.unansweredSince = platform::clock().tick();
    return {stillActive() ? result.reply : QString(), 0, result.written()};
}

int openOwnPort(platform::CommPort &port, int number, const QString &settings)
{
    try {
        port.setCommPort(number);
        port.setSettings(settings);
        port.setPortOpen(true);
        return 0;
    } catch (const platform::CommError &error) {
        return error.code() != 0 ? error.code() : platform::kCommInvalidPort;
    }
}

void ownPortFailed(platform::CommPort &port, int error, const platform::Form &window)
{
    if (port.portOpen())
        port.setPortOpen(false);
    showPortErrorBox(error != 0 ? error : platform::kCommInvalidPort, window.closedSinceNow());
}

std::function<void()> unlessClosedFirst(const platform::Form &window, std::function<bool()> open,
                                        std::function<void()> again)
{
    const int loads = window.loadCount();
    return [&window, loads, open = std::move(open), again = std::move(again)] {
        platform::clock().pumpMessages();
        if (open() && window.loadCount() == loads)
            again();
    };
}

void messagePause(int ms, const std::function<bool()> &stillActive)
{
    platform::Clock &clock = platform::clock();
    const quint32 start = clock.tick();
    clock.pumpMessages();
    for (;;) {
        if (!stillActive() || platform::ticksSince(start, clock.tick()) >= quint32(ms))
            return;
        clock.waitForMessages(kPauseSliceMs);
    }
}

} // namespace devicewindows
