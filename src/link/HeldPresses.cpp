#include "link/HeldPresses.h"

#include "platform/MessageLevels.h"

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

Action::Action(Action &&other) noexcept : m_owner(other.m_owner), m_atEnd(std::move(other.m_atEnd))
{
    other.m_owner = nullptr;
    other.m_atEnd = nullptr;
}

Action &Action::operator=(Action &&other) noexcept
{
    if (this != &other) {
        end();
        m_owner = other.m_owner;
        m_atEnd = std::move(other.m_atEnd);
        other.m_owner = nullptr;
        other.m_atEnd = nullptr;
    }
    return *this;
}

void Action::end()
{
    if (!m_owner)
        return;
    HeldPresses *owner = m_owner;
    m_owner = nullptr;
    if (const std::function<void()> steps = std::move(m_atEnd))
        steps();
    owner->endAction();
}

HeldPresses::HeldPresses(QObject *window, std::function<bool()> talking,
                         std::function<int()> modalBase)
    : m_window(window), m_talking(std::move(talking)), m_modalBase(std::move(modalBase))
{
    // A box that closes may leave a window free.
    static const bool hooked = [] {
        platform::setModalClosedHook([] { HeldPresses::releaseAll(); });
        return true;
    }();
    Q_UNUSED(hooked);
    everyHolder().append(this);
}

HeldPresses::~HeldPresses()
{
    everyHolder().removeOne(this);
}

Action HeldPresses::begin(HeldPress press)
{
    if (platform::programEnding())
        return {};
    // A call from the running action's own code, not a press that came through a wait or a
    // box of it: part of that action.
    if (!actionCodeRuns()) {
        if (busy()) {
            m_presses.append(std::move(press));
            return {};
        }
        return startAction();
    }
    ++m_depth;
    return Action(this);
}

Action HeldPresses::startAction()
{
    m_actionLevel = platform::messageLevel();
    ++m_actions;
    ++m_depth;
    return Action(this);
}

void HeldPresses::endAction()
{
    // The window is free again, and so may be the windows whose presses wait while it is busy
    // (the terminal and the data scope wait out the main window's actions).
    if (m_depth > 0 && --m_depth == 0)
        releaseAll();
}

void HeldPresses::setPressComing(bool coming)
{
    m_pressComing = coming;
    if (!coming)
        release();
}

bool HeldPresses::actionCodeRuns() const
{
    return m_depth > 0 && platform::messageLevel() == m_actionLevel;
}

bool HeldPresses::busy() const
{
    if (m_depth > 0 || m_pressComing || (m_talking && m_talking()))
        return true;
    const int base = m_modalBase ? m_modalBase() : 0;
    return platform::modalLevel() > base;
}

void HeldPresses::releaseAll()
{
    for (HeldPresses *holder : everyHolder())
        holder->release();
}

void HeldPresses::dropPort(int port)
{
    for (HeldPresses *holder : everyHolder())
        holder->dropOwnPort(port);
}

void HeldPresses::dropOwnPort(int port)
{
    if (port == 0)
        return;
    m_presses.removeIf([port](const HeldPress &press) { return press.port == port; });
}

void HeldPresses::release()
{
    if (m_presses.isEmpty() || m_releaseQueued || !m_window)
        return;
    // From the event loop, not from here: the code that calls this is still on its way out of
    // the action or the exchange that made the window busy.
    m_releaseQueued = true;
    QMetaObject::invokeMethod(
        m_window,
        [this] {
            m_releaseQueued = false;
            run();
        },
        Qt::QueuedConnection);
}

void HeldPresses::run()
{
    while (!m_presses.isEmpty() && !busy() && !platform::programEnding()) {
        const HeldPress press = m_presses.takeFirst();
        // The press carried out is an action from its start, whatever its handler calls.
        const Action action = startAction();
        press.carryOut();
    }
    if (platform::programEnding())
        m_presses.clear();
}

} // namespace commlink
