#pragma once

#include <QObject>

#include <functional>

class QAbstractButton;

namespace devicewindows {

// The clicks of a window's buttons that talk to the module. A window whose poll keeps it busy
// most of the time would drop nearly every click that arrives inside the poll; here such a
// click is held and runs as soon as the poll (or the button that runs) is over, never inside
// it. One click is held: later ones while it waits are dropped, as a button that is already
// pressed takes no second press.
class HeldClick
{
public:
    // busy: the window's own spell that a click must not run inside (its poll, its read-back).
    HeldClick(QObject *owner, std::function<bool()> busy);

    // The button's click runs handler at once when neither busy() nor a button runs, else
    // later.
    void connect(QAbstractButton *button, std::function<void()> handler);
    // The busy spell is over: a held click runs once the caller has returned.
    void release();
    // Forget a held click (a new opening of the window starts with none).
    void drop() { m_click = {}; }
    bool isHeld() const { return bool(m_click); }

private:
    void press(const std::function<void()> &handler);

    QObject *m_owner;
    std::function<bool()> m_busy;
    std::function<void()> m_click;
    bool m_running = false;
};

} // namespace devicewindows
