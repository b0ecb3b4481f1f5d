#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// The user's presses that arrive while a window talks to a module. Window messages run inside
// an exchange's wait, so a click, a key or a press through the accessibility bus can reach a
// handler while the port is in use; such a press starts no second exchange on the port and is
// not lost either: it is held here and carried out, in the order the presses came, as soon as
// the window is free again.
namespace commlink {

class HeldPresses
{
public:
    // busy tells whether presses must wait now (an exchange, a poll, a handler under way).
    // context is the window: the held presses go with it.
    HeldPresses(QObject *context, std::function<bool()> busy);
    // The window's own test of being busy.
    template <typename Window>
    HeldPresses(Window *window, bool (Window::*busy)() const)
        : HeldPresses(window, [window, busy] { return (window->*busy)(); })
    {
    }
    ~HeldPresses();
    HeldPresses(const HeldPresses &) = delete;
    HeldPresses &operator=(const HeldPresses &) = delete;

    // Holds press when the window is busy and tells so; false when it is free and the caller
    // may go on at once.
    bool holdWhileBusy(std::function<void()> press);
    // Where the window may have become free: the held presses run from the event loop, once
    // nothing of the window runs. A press that finds the window busy again waits for the next
    // release.
    void release();
    // An exchange of the main window is over: every window that held presses because of it
    // (its own exchanges all go through the main window's) may be free now.
    static void releaseAll();
    // The window closes: what it held is dropped with it.
    void drop() { m_presses.clear(); }

private:
    void run();

    QPointer<QObject> m_context;
    std::function<bool()> m_busy;
    QList<std::function<void()>> m_presses;
    bool m_releaseQueued = false;
};

} // namespace commlink
