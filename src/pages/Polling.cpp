// The live-data loop: once a page is built it keeps the page's values current, one exchange at
// a time, until something asks it to stop. Handlers run only at the loop's message points (at
// the start of each cycle and after each exchange), since trans lets no messages run while the
// loop is active (only the window system's events, and a press that comes that way is held
// until the exchange is over); a handler that needs the link or the page sets StopPolling and
// the loop ends when control comes back to it.

#include "app/FormMain.h"
#include "datalogger/LoggerPage.h"
#include "pages/LivePolling.h"
#include "platform/Clock.h"
#include "platform/MessageLevels.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace pages {

void PollExchanges::exchange(QString &command)
{
    // A stop asked for is seen after every exchange (exchanged); the page in view can change
    // without one.
    const protocol::NodeKey page(main().pageInView());
    if (page.port() != m_port || page.commandAddress() != address())
        throw PollingStopped{};
    // The loop's own exchange lets no window messages run but at its message points, and goes
    // to its device's port or nowhere (trans refuses another).
    const QScopedValueRollback<std::optional<int>> polling(main().pollExchangePort, m_port);
    DeviceReads::exchange(command);
}

bool PollExchanges::exchanged()
{
    if (portFailed())
        throw PollingStopped{}; // the user has seen the port's box: one is enough
    const quint64 actionsBefore = main().actionsBegun();
    const quint32 exchangesBefore = main().exchangesOn(m_port);
    platform::clock().pumpMessages();
    // A port error met meanwhile by a command that ran here has been shown as well. Closing
    // the program sets StopPolling too.
    if (main().StopPolling || main().PollingHalted)
        throw PollingStopped{};
    return main().actionsBegun() == actionsBefore && main().exchangesOn(m_port) == exchangesBefore;
}

} // namespace pages

// One loop at a time: a call made while a loop runs (from a handler inside that loop's message
// processing) asks the running loop to stop and returns at once, leaving PollingActive set for
// the running loop to clear as it ends; the restart tick then starts the loop of the page shown.
// PollingActive is true exactly while a loop runs: nothing else sets or clears it. Only a loop
// that starts here clears StopPolling, so no caller clears a stop asked of a running loop.
void FormMain::Polling(QString &key)
{
    if (PollingActive) {
        StopPolling = true;
        return;
    }
    // Closing the program sets StopPolling, which ends a running loop; the restart tick may
    // still come before the event loop returns.
    if (platform::programEnding())
        return;
    // After a port error no loop starts until the next node click; after the data logger's
    // Operation tab none until its module tab is chosen again (the restart timer's included).
    if (PollingHalted || datalogger::pollingStoppedByTab(*this))
        return;
    // Nor inside an action of the window (a press, a click, a firmware download or a
    // configuration file command), an exchange or a box, nor before the presses held
    // meanwhile: a loop started there would run inside their waits, its exchanges returning at
    // once or crossing theirs, and they would wait until something stopped it. The restart
    // timer starts it once the window is free.
    if (actionsBusy() || m_heldPresses.holding()) {
        Timer1->start();
        return;
    }
    StopPolling = false;
    PollingActive = true;
    const auto ended = qScopeGuard([this] { PollingActive = false; });
    const bool checksum = protocol::NodeKey(key).usesChecksum();

    // A cycle that put nothing on the line (a page without a list, such as the node of a module
    // whose own window has closed, or an exchange that could not be made) is followed by a
    // wait this long in the event loop, so that the loop does not spin a core and what comes
    // meanwhile (a click, a key, a request of the accessibility bus) is handled as it comes.
    constexpr int kIdleCycleMs = 5;
    platform::Clock &clock = platform::clock();
    const QString pollKey = key;
    bool lastCycleIdle = false;
    for (;;) {
        const protocol::NodeKey node(pollKey);
        // A device found in its INIT state answers at 00, as its key says.
        const QString address = node.commandAddress();
        NowStatus(QStringLiteral("COM %1  %2    Polling current data....")
                      .arg(node.port())
                      .arg(CmbPBaudrate->currentText()));
        // The cycle's message point: after an idle cycle it is the wait.
        clock.waitForMessages(lastCycleIdle ? kIdleCycleMs : 0);
        if (StopPolling || PollingHalted || datalogger::pollingStoppedByTab(*this))
            break;

        const quint32 exchangesBefore = exchangesMade();
        pages::PollExchanges poll(*this, address, checksum, node.port());
        try {
            if (const protocol::ModelInfo *model = protocol::modelInfo(node.model())) {
                if (model->isCard())
                    pages::pollCard(poll, *model, node.slot(),
                                    node.hasChannel() ? node.channel() : QString());
                else
                    pages::pollModule(poll, *model);
            }
        } catch (const pages::PollingStopped &) {
            break;
        }
        lastCycleIdle = exchangesMade() == exchangesBefore;
    }
}
