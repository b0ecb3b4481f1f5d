// The main window's one command/reply exchange with a module: the port of the terminal or of
// the page's node, opened and closed around the exchange engine.

#include "app/FormMain.h"
#include "link/Exchange.h"
#include "link/PortErrorBox.h"
#include "platform/MessageLevels.h"
#include "protocol/Checksum.h"
#include "protocol/NodeKey.h"
#include "protocol/Rounding.h"
#include "search/FormScan.h"
#include "tools/terminal/FormFull_Screen.h"

#include <cmath>
#include <limits>

namespace {

// A failure inside the exchange that is not a serial port error: the exchange just ends.
struct ExchangeFailed
{
};

} // namespace

std::optional<int> FormMain::replyTimeout()
{
    if (TextTimeOut->text().isEmpty())
        TextTimeOut->setText(QStringLiteral("10"));
    bool ok = false;
    const double value = TextTimeOut->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = roundHalfEven(value);
    if (rounded < double(std::numeric_limits<qint32>::min()) ||
        rounded > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return int(rounded);
}

bool FormMain::terminalExchanging()
{
    return FormFull_Screen::isLoaded() && FormFull_Screen::instance()->Terminalstr;
}

// The port: the terminal's while it exchanges (what the user typed goes to the port the
// terminal names), else the pinned one, else that of the page's node (the page being built
// while a click builds one). Never the tree's selection: a click held while an action runs
// has moved it already.
int FormMain::portOfExchange()
{
    if (terminalExchanging())
        return FormFull_Screen::instance()->captionPort();
    if (pinnedPort > 0)
        return pinnedPort;
    const int port = protocol::NodeKey(pageInView()).port();
    if (port <= 0)
        throw ExchangeFailed{};
    return port;
}

bool FormMain::exchangeGivenUp() const
{
    return platform::programEnding() || (exchangeWindowClosed && exchangeWindowClosed());
}

void FormMain::trans(QString &str, bool CHKsum)
{
    if (transing || exchangeGivenUp()) {
        // Another exchange is in progress further down the call stack, or the program is
        // ending, or the window the exchange is for has closed; nothing is sent, and no earlier
        // reply may pass for the answer to this command.
        Instring.clear();
        return;
    }
    transing = true;
    m_portError = 0;

    commlink::ExchangeResult result;
    try {
        const std::optional<int> timeout = replyTimeout();
        if (!timeout)
            throw ExchangeFailed{};
        commlink::ExchangeOptions options;
        options.timeoutMs = *timeout;
        // The live-data loop's handlers run only at its message points, so its exchanges let
        // no window messages run; their waits still let the window system's events in (a
        // close request among them), and a press that comes that way is held until the
        // exchange is over.
        const bool pollExchange = pollExchangePort.has_value();
        options.pumpMessages = [pollExchange] {
            return !pollExchange;
        };
        // The program told to end gives up the exchange under way: it exits at once, whatever
        // the time-out. So does a window whose exchange this is once it has closed: it goes at
        // once, whatever its module does.
        options.aborted = [this] {
            return exchangeGivenUp();
        };
        // Every command the program builds goes to a module's address: two hexadecimal digits
        // after its first character. Only the terminal sends what the user typed, as typed.
        if (!terminalExchanging() && !protocol::isAddressText(QStringView(str).mid(1, 2)))
            throw ExchangeFailed{};

        const std::optional<QByteArray> line =
            commlink::commandLine(str, CHKsum, TextPretix->text());
        if (!line)
            throw ExchangeFailed{};
        comport = portOfExchange();
        // The loop's exchange goes to the port of the device it polls, or is not made.
        if (pollExchangePort && *pollExchangePort != comport)
            throw ExchangeFailed{};

        MSComm1->setCommPort(comport);
        MSComm1->setSettings(
            QStringLiteral("%1,N,8,1").arg(hostBaudRate(CmbPBaudrate->currentIndex())));
        MSComm1->setPortOpen(true);
        ++m_exchangesMade;
        if (comport > 0 && comport < int(m_portExchanges.size()))
            ++m_portExchanges[size_t(comport)];
        // What the page knew of its module without showing it (its outputs, a card's own
        // format byte) may not hold after this exchange, unless it is one of the page's own
        // reads: a press reads it again before it builds on it.
        if (!deviceReadUnderWay && comport == protocol::NodeKey(PageKey()).port()) {
            pageOutputs.forget();
        }
        result = commlink::exchange(*MSComm1, *line, options);
    } catch (const platform::CommError &error) {
        result = {commlink::ExchangeEnd::PortFailed, {}, error.code()};
    } catch (const ExchangeFailed &) {
    } catch (const std::exception &) {
    }
    if (MSComm1->portOpen())
        MSComm1->setPortOpen(false);
    // Every way without a reply leaves no reply: no earlier one may pass for this command's.
    Instring = result.reply;

    // Every failure of the port control to open, set up, read or write the port is a port
    // error: one that passes in silence would leave the user guessing (or blaming the wiring).
    int error = 0;
    if (result.end == commlink::ExchangeEnd::PortFailed)
        error = result.portError != 0 ? result.portError : platform::kCommInvalidPort;
    transing = false;
    m_portError = error;
    if (error != 0)
        ++m_portErrorsMet;
    reportPortError(error, comport);
    commlink::HeldPresses::releaseAll();
}

void FormMain::reportPortError(int error, int port)
{
    if (error == 0)
        return;
    // Only the work on the failed port ends; what runs on another port carries on, since its
    // next exchange does not meet this fault. A closed window has no work left to end: its
    // stop request is set as before.
    FormFull_Screen *terminal = FormFull_Screen::instance();
    if (!FormFull_Screen::isLoaded() || terminal->captionPort() == port)
        terminal->portFailed();
    FormScan *progress = FormScan::instance();
    if (!FormScan::isLoaded() || progress->operationPort == port) {
        FormScan::unloadIfLoaded();
        StopScan = true;
    }
    // The page's loop would meet the same error at its next exchange: it ends here, also when
    // the error came from a command that ran inside it (a search from the port's pop-up menu).
    // The page is polled on its node's port, wherever the tree's selection stands; while a
    // click builds a page, the page shown until then may still be another port's.
    if (port == protocol::NodeKey(pageInView()).port() ||
        port == protocol::NodeKey(PageKey()).port())
        PollingHalted = true;
    // The presses held on the port go with its fault: they would only meet it again, each
    // with a box of its own. So do those made while its box is up.
    commlink::HeldPresses::dropPort(port);
    // The calibration and LED windows talk through this exchange: one closed as the fault came
    // (its close request read as the box comes up) gets no box.
    if (!portErrorBoxHeld)
        showPortErrorBox(error, exchangeWindowClosed);
    commlink::HeldPresses::dropPort(port);
}
