#pragma once

#include <QHash>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>

class QObject;
class QWidget;

namespace commlink {

// The user's changes of a window's controls, counted in the order they came, and the moment of
// the press whose action runs. A press notes the count when it is made (a held press keeps its
// own until it is carried out): what its action then writes into a control (the module's value
// read back, or put back after a refusal) goes in only where the user has not changed the
// control since. A change made after the press is the user's, kept with its mark for a later
// press.
class UserChanges
{
public:
    using Count = quint64;

    // A press that begins its action through the window's HeldPresses, or a call of the running
    // action's own code (`actionCode`), which is part of that action and keeps its moment.
    // `carryOut` is what the press's guard holds: carried out, it hands the press's moment on to
    // the press() that carrying it out calls. begun() once the guard has begun the action.
    struct Press
    {
        std::function<void()> carryOut;
        std::optional<Count> moment; // none for the action's own code
    };
    Press press(bool actionCode, std::function<void()> carryOut)
    {
        const std::optional<Count> carried = std::exchange(m_carried, std::nullopt);
        const Count at = carried.value_or(m_count);
        return {[this, at, carryOut = std::move(carryOut)] {
                    m_carried = at;
                    carryOut();
                    m_carried.reset();
                },
                carried || !actionCode ? std::optional<Count>(at) : std::nullopt};
    }
    void begun(const Press &press)
    {
        if (press.moment)
            m_pressedAt = *press.moment;
    }
    // The action under way takes effect only now: what the user changed before is no change of
    // what it shows (a load at a window's opening, a choice held while the window went on
    // showing the frame it replaces).
    void pressedNow() { m_pressedAt = m_count; }
    Count pressedAt() const { return m_pressedAt; }
    // The user has changed the control since the press of the action under way.
    bool changedSincePress(const QObject *control) const
    {
        return changedSince(control, m_pressedAt);
    }

    Count count() const { return m_count; }
    // The user changed the control (typing, a choice, a click, a wheel notch).
    void changed(const QObject *control) { m_last.insert(control, ++m_count); }
    // The moment of a change of the user's that a change mark records.
    Count next() { return ++m_count; }
    bool changedSince(const QObject *control, Count count) const
    {
        return lastChange(control) > count;
    }
    // The moment of the user's last change of the control (0: none).
    Count lastChange(const QObject *control) const { return m_last.value(control, 0); }
    // The controls have gone (a new load builds them anew); the count goes on, so that nothing
    // noted of the old ones can pass for a change of a new one.
    void forgetControls() { m_last.clear(); }

private:
    Count m_count = 0;
    QHash<const QObject *, Count> m_last;
    Count m_pressedAt = 0;
    std::optional<Count> m_carried; // of a held press being carried out, until its press()
};

// Calls `changed` with the control each time a control on `surface` changes what it shows: a
// list's choice, a check box or option, the text of a box the user can type into, a slider's
// position. Whose change it was, the user's or the window's own code's, is the caller's to tell.
void watchControlChanges(QObject *context, QWidget *surface,
                         const std::function<void(QObject *)> &changed);

} // namespace commlink
