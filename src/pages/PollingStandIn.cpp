// The live-data loop and the card read-backs, as far as the node click relies on them now.
// The loop keeps the start and stop protocol that every page change depends on (see Polling);
// its per-model command lists, and the slot and channel read-backs, are still to come, so the
// loop only keeps the window responsive until it is stopped and the card pages show the card's
// lists without values.

#include "app/FormMain.h"
#include "platform/Clock.h"
#include "protocol/NodeKey.h"

#include <QComboBox>

void FormMain::SLOTSETUP(QString &) {}

void FormMain::CHANNELSETUP(QString &) {}

// One loop at a time: a call made while a loop runs (from a handler inside that loop's message
// processing) asks the running loop to stop and returns at once, leaving PollingActive set for
// the running loop to clear as it ends. Every caller clears StopPolling just before the call,
// so a loop starts only when nothing asked for a stop since.
void FormMain::Polling(QString &key)
{
    if (PollingActive)
        StopPolling = true;
    PollingActive = true;
    if (StopPolling)
        return;

    constexpr int kPassMs = 5; // a pass sleeps this long so that an idle loop does not spin
    platform::Clock &clock = platform::clock();
    const int port = protocol::NodeKey(key).port();
    NowStatus(QStringLiteral("COM %1  %2    Polling current data....")
                  .arg(port)
                  .arg(CmbPBaudrate->currentText()));
    for (;;) {
        clock.pumpMessages();
        if (StopPolling)
            break;
        clock.sleep(kPassMs);
    }
    PollingActive = false;
}
