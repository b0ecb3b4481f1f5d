#pragma once

#include "link/UserChanges.h"

#include <QtGlobal>

class QObject;

namespace devicewindows {

// A change mark of a window's frame: it decides whether an Update sends what a control shows.
// Every change of the control sets it, the window's own writes included, as it always has (the
// load clears the marks when it is done). An Update takes the marks with the rest of its frame
// when it is pressed, and settles what it took once the module has accepted the command that
// carries the change: the mark is cleared, unless the user has changed the control since the
// press (typing, a click, a wheel notch while the Update ran or waited to be carried out). That
// change, and one whose command failed or was never sent, stays marked for the next Update.
class ChangeMark
{
public:
    // The mark as an Update took it at its press.
    struct Taken
    {
        bool set = false;
        quint64 edits = 0;
        explicit operator bool() const { return set; }
    };

    operator bool() const { return m_set; }
    // Set or cleared outright, as a test sets a window up. The program sets a mark only through
    // a change of its control (changed, changedByUser) and clears it with clear, settle or
    // clearUnlessChangedAfter.
    ChangeMark &operator=(bool set)
    {
        m_set = set;
        return *this;
    }
    // No change is left to send: the window starts afresh at an opening, or its own code has
    // just put the module's setting into the control.
    void clear() { m_set = false; }
    // The control changed through a write of the window's own code under way.
    void changed() { m_set = true; }
    // The user changed the control (typing, a choice), at `moment` of the window's count of
    // the user's changes (UserChanges).
    void changedByUser(quint64 moment)
    {
        m_set = true;
        m_edits = moment;
    }
    Taken take() const { return {m_set, m_edits}; }
    // The user has changed the control since the press that took the mark.
    bool changedSince(const Taken &taken) const { return m_edits != taken.edits; }
    // The command that carries the change taken at the press was accepted.
    void settle(const Taken &taken)
    {
        if (!changedSince(taken))
            m_set = false;
    }
    // The window shows the module's setting again (its load has filled the controls): the mark
    // goes, unless the user has changed the control after `moment`, the press that loads.
    void clearUnlessChangedAfter(quint64 moment)
    {
        if (m_edits <= moment)
            m_set = false;
    }

private:
    bool m_set = false;
    quint64 m_edits = 0;
};

// The user's changes of a window's controls (link/UserChanges.h).
using UserChanges = commlink::UserChanges;

} // namespace devicewindows
