#pragma once

#include <QHash>
#include <QtGlobal>

#include <functional>

class QObject;
class QWidget;

namespace commlink {

// The user's changes of a window's controls, counted in the order they came. A press notes the
// count when it is made: what its action then writes into a control (the module's value read
// back, or put back after a refusal) goes in only where the user has not changed the control
// since. A change made after the press is the user's, kept with its mark for a later press.
class UserChanges
{
public:
    using Count = quint64;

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
};

// Calls `changed` with the control each time a control on `surface` changes what it shows: a
// list's choice, a check box or option, the text of a box the user can type into, a slider's
// position. Whose change it was, the user's or the window's own code's, is the caller's to tell.
void watchControlChanges(QObject *context, QWidget *surface,
                         const std::function<void(QObject *)> &changed);

} // namespace commlink
