#include "link/Module1.h"

#include "app/FormMain.h"
#include "platform/Clock.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"

namespace {

// Sends a read until any reply arrives or 30 s have passed. An exchange that cannot happen at
// all (another exchange is in progress further down the call stack, or the port failed and
// the user has been told) ends the wait at once instead of repeating it for 30 s, and so do the
// program's end and the closing of the window that waits.
//
// The 30 s are counted on the millisecond tick, which only moves forward: the time of day jumps
// when the system's clock is set, and a jump back would end the wait after one unanswered read
// as if a day had passed.
template <typename ShouldPump, typename BuildCommand>
void repeatUntilReply(ShouldPump pump, bool chk, BuildCommand build)
{
    FormMain *main = FormMain::instance();
    if (!main)
        return;
    platform::Clock &c = platform::clock();
    const quint32 start = c.tick();
    // An exchange that failed without waiting (a time-out text that is not a number) would
    // otherwise repeat as fast as the processor allows: the next read waits this long first,
    // in the event loop where messages run here, so that they are handled as they come.
    constexpr int kRetryPauseMs = 5;
    bool failedAtOnce = false;
    for (;;) {
        if (pump())
            c.waitForMessages(failedAtOnce ? kRetryPauseMs : 0);
        else if (failedAtOnce)
            c.sleep(kRetryPauseMs); // a configuration file is transferred: no messages run
        if (platform::ticksSince(start, c.tick()) > 30000) {
            // No reply came: whatever a handler that ran just now left in Instring is not one.
            main->Instring.clear();
            return;
        }
        if (main->transing || main->exchangeGivenUp()) {
            main->Instring.clear();
            return;
        }
        QString command = build();
        const quint32 sent = c.tick();
        main->trans(command, chk);
        if (!main->Instring.isEmpty() || main->lastExchangePortFailed())
            return;
        failedAtOnce = platform::ticksSince(sent, c.tick()) < 1;
    }
}

} // namespace

void ReadConfigUntilReply(const QString &address, bool chk)
{
    repeatUntilReply([] { return !FormMain::instance()->SaveLoadtoSet; }, chk,
                     [&] { return QStringLiteral("$") + address + QLatin1Char('2'); });
}

void ReadCJCUntilReply(const QString &address, bool chk)
{
    repeatUntilReply([] { return true; }, chk,
                     [&] {
                         // A card's cold junction is read through its slot.
                         const protocol::NodeKey key(FormMain::instance()->PageKey());
                         const protocol::ModelInfo *model = protocol::modelInfo(key.model());
                         if (model && model->isCard() && model->hasCjc())
                             return QStringLiteral("$") + address + QLatin1Char('S') + key.slot() +
                                    QLatin1Char('3');
                         return QStringLiteral("$") + address + QLatin1Char('3');
                     });
}
