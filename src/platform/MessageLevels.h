#pragma once

#include <functional>

// Window messages run nested inside handlers: in a wait that lets them run, in a box, in a
// modal window, in a pop-up menu. The program counts how deep it is in such nested runs, so
// that a window can tell a press that came through one of them (a press of the user's, made
// while its handler waited) from a call that its own code makes, and so that a window knows
// when a box stands over it.
namespace platform {

// Nested runs of window messages under way: waits, boxes, modal windows and menus.
int messageLevel();
// Of those, the boxes, file dialogs, modal windows and menus that are open.
int modalLevel();

// One nested run of window messages, for as long as it lives.
class NestedMessages
{
public:
    enum Kind {
        Pump,  // a wait that lets messages run
        Modal, // a box, a file dialog, a modal window or a menu
    };
    explicit NestedMessages(Kind kind);
    ~NestedMessages();
    NestedMessages(const NestedMessages &) = delete;
    NestedMessages &operator=(const NestedMessages &) = delete;

private:
    Kind m_kind;
};

// Called each time a box, a modal window or a menu has closed: what waited for it may go on.
void setModalClosedHook(std::function<void()> hook);

// The program has been told to end: no loop goes on, nothing more is sent.
bool programEnding();
void setProgramEnding(bool ending);

} // namespace platform
