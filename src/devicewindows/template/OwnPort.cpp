#include "devicewindows/template/OwnPort.h"

#include "link/Exchange.h"
#include "link/PortErrorBox.h"
#include "platform/Clock.h"
#include "platform/CommPort.h"
#include "platform/Form.h"
#include "protocol/NodeKey.h"

namespace devicewindows {

namespace {

// The message pause lets window messages run, then sleeps this long, until its time is over.
constexpr int kPauseSliceMs = 5;

} // namespace

OwnPortReply ownPortExchange(platform::CommPort &port, bool &exchanging, const QString &command,
                             const QString &address, bool checksum, int timeoutMs,
                             const std::function<bool()> &stillActive)
{
    if (exchanging || !stillActive() || !port.portOpen())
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
    exchanging = true;
    const commlink::ExchangeResult result = commlink::exchange(port, *line, options);
    exchanging = false;
    if (result.end == commlink::ExchangeEnd::PortFailed)
        return {QString(), result.portError, true};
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

void ownPortFailed(platform::CommPort &port, int error)
{
    if (port.portOpen())
        port.setPortOpen(false);
    showPortErrorBox(error != 0 ? error : platform::kCommInvalidPort);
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
    for (;;) {
        clock.pumpMessages();
        if (!stillActive() || platform::ticksSince(start, clock.tick()) >= quint32(ms))
            return;
        clock.sleep(kPauseSliceMs);
    }
}

} // namespace devicewindows
