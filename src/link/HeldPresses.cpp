#include "link/HeldPresses.h"

#include <QList>
#include <QMetaObject>

namespace commlink {

namespace {

QList<HeldPresses *> &everyHolder()
{
    static QList<HeldPresses *> holders;
    return holders;
}

} // namespace

HeldPresses::HeldPresses(QObject *context, std::function<bool()> busy)
    : m_context(context), m_busy(std::move(busy))
{
    everyHolder().append(this);
}

HeldPresses::~HeldPresses()
{
    everyHolder().removeOne(this);
}

void HeldPresses::releaseAll()
{
    for (HeldPresses *holder : everyHolder())
        holder->release();
}

bool HeldPresses::holdWhileBusy(std::function<void()> press)
{
    if (!m_busy())
        return false;
    m_presses.append(std::move(press));
    return true;
}

void HeldPresses::release()
{
    if (m_presses.isEmpty() || m_releaseQueued || !m_context)
        return;
    // From the event loop, not from here: the code that calls this is still on its way out of
    // the handler or the exchange that made the window busy.
    m_releaseQueued = true;
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_releaseQueued = false;
            run();
        },
        Qt::QueuedConnection);
}

void HeldPresses::run()
{
    while (!m_presses.isEmpty() && !m_busy()) {
        const std::function<void()> press = m_presses.takeFirst();
        press();
    }
}

} // namespace commlink
