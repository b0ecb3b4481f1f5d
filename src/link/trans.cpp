// The main window's one command/reply exchange with a module.

#include "app/FormMain.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "protocol/Checksum.h"
#include "protocol/NodeKey.h"
#include "protocol/Rounding.h"
#include "search/FormScan.h"
#include "tools/FormFull_Screen.h"

#include <QScopeGuard>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// While the first phase lets window messages run, the line is waited on in slices this long
// so that the window stays responsive; the second phase waits out its whole remainder.
constexpr int kPumpSliceMs = 10;

// A failure inside the exchange that is not a serial port error: the exchange just ends.
struct ExchangeFailed
{
};

// The reply time-out: the box's text as a number, rounded half to even.
int timeoutFromText(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw ExchangeFailed{};
    const double rounded = roundHalfEven(value);
    if (rounded < double(std::numeric_limits<qint32>::min()) ||
        rounded > double(std::numeric_limits<qint32>::max()))
        throw ExchangeFailed{};
    return int(rounded);
}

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

} // namespace

void FormMain::trans(QString &str, bool CHKsum)
{
    if (transing) {
        // Another exchange is in progress further down the call stack; nothing is sent, and
        // no earlier reply may pass for the answer to this command.
        Instring.clear();
        return;
    }
    transing = true;
    m_portFailed = false;
    platform::Clock &clock = platform::clock();

    try {
        auto closePort = qScopeGuard([this] {
            if (MSComm1->portOpen())
                MSComm1->setPortOpen(false);
        });

        if (TextTimeOut->text().isEmpty())
            TextTimeOut->setText(QStringLiteral("10"));
        const qint64 timeoutMs = timeoutFromText(TextTimeOut->text());

        if (CHKsum) {
            const std::optional<QString> sum = protocol::commandChecksum(str);
            if (!sum)
                throw ExchangeFailed{};
            str += *sum;
        }

        // The port: the terminal's while it exchanges, else that of the selected node.
        FormFull_Screen *terminal =
            FormFull_Screen::isLoaded() ? FormFull_Screen::instance() : nullptr;
        if (terminal && terminal->Terminalstr) {
            comport = protocol::leadingNumber(QStringView(terminal->windowTitle()).mid(3, 3));
        } else {
            platform::TreeView::Node *selected = TreeView1->selectedNode();
            platform::TreeView::Node *parent = platform::TreeView::parentOf(selected);
            if (!selected || !parent)
                throw ExchangeFailed{};
            const QString key = platform::TreeView::key(selected);
            comport = protocol::NodeKey(key).port(); // a COM node's, or its module's
        }

        MSComm1->setCommPort(comport);
        MSComm1->setSettings(
            QStringLiteral("%1,N,8,1").arg(hostBaudRate(CmbPBaudrate->currentIndex())));
        MSComm1->setInputLen(0);
        MSComm1->setPortOpen(true);
        MSComm1->discardInput();
        MSComm1->output(protocol::toLineBytes(TextPretix->text() + str + QLatin1Char('\r')));

        // First phase: wait for the reply to begin (two characters).
        quint32 start = clock.tick();
        for (;;) {
            const bool timedOut = elapsedOver(start, timeoutMs, clock);
            if (MSComm1->inBufferCount() >= 2 || timedOut)
                break;
            if (!PollingActive)
                clock.pumpMessages();
            MSComm1->waitForInput(
                waitSlice(start, timeoutMs, clock, PollingActive ? INT_MAX : kPumpSliceMs));
        }

        if (MSComm1->inBufferCount() < 2) {
            Instring.clear();
        } else {
            // Second phase: collect the reply up to its carriage return, without messages.
            QString collected;
            start = clock.tick();
            for (;;) {
                if (elapsedOver(start, timeoutMs, clock)) {
                    Instring.clear();
                    break;
                }
                QString chunk;
                if (MSComm1->inBufferCount() >= 1)
                    chunk = protocol::fromLineBytes(MSComm1->input());
                const qsizetype cr = chunk.indexOf(QLatin1Char('\r'));
                if (cr >= 0) {
                    // Whatever follows the first carriage return is not part of the reply.
                    Instring = collected + chunk.left(cr);
                    break;
                }
                collected += chunk;
                MSComm1->waitForInput(waitSlice(start, timeoutMs, clock, INT_MAX));
            }
        }
    } catch (const platform::CommError &error) {
        if (MSComm1->portOpen())
            MSComm1->setPortOpen(false);
        Instring.clear();
        if (error.code() == platform::kCommInvalidPort ||
            error.code() == platform::kCommPortAlreadyOpen) {
            m_portFailed = true;
            FormFull_Screen::instance()->stopterminal = true;
            FormScan::unloadIfLoaded();
            StopScan = true;
            transing = false;
            if (error.code() == platform::kCommPortAlreadyOpen)
                platform::msgBox(QStringLiteral("Port already open !"), platform::MsgIcon::Critical,
                                 QStringLiteral("Port already open"));
            else
                platform::msgBox(QStringLiteral("Invalid Port Number !"),
                                 platform::MsgIcon::Critical,
                                 QStringLiteral("Invalid Port Number"));
            return;
        }
    } catch (const ExchangeFailed &) {
        Instring.clear();
    } catch (const std::exception &) {
        Instring.clear();
    }
    transing = false;
}
