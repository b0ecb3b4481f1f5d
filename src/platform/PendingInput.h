#pragma once

#include <functional>
#include <memory>

// A box, a file dialog or a modal window blocks the windows under it: the window system's
// input that reaches one of them while the box is up is thrown away. A click the user made
// just before the box came up, but that the program had not yet read, would be lost that
// way. So before a box comes up, the input made so far is taken from the window system and
// delivered to its windows, whose own rules then say what becomes of it (a press made while
// an action runs is held and carried out after the action, box included).
//
// Under X, a click or a key whose press a window has taken but whose release has not come yet
// (the mouse button or the key still down) is let finish first: the box would take what it
// pressed from under it, and the release would end nothing. The windows take their input
// meanwhile, until that release has come in, for half a second at most, or until `stop` says
// that the box is no longer wanted. Only a press the program itself saw go down counts.
namespace platform {

void deliverInputMadeSoFar(const std::function<bool()> &stop = {});

// The input that the window system takes while a box is being built and put on the screen (a
// key, until the box has the keyboard) was made before the box too, but it reaches the program
// only once the box blocks its windows.
// For the life of this object (one box's), such input is kept from the windows it would be
// thrown away by; once the box has closed, deliverAfterTheBox hands it to them, in the order it
// was made and as the window system would have handed it with no box (a click taking the focus
// before the keys after it), to be held like any input made before the box. Under X only;
// elsewhere it does nothing.
class InputWhileBoxComesUp
{
public:
    InputWhileBoxComesUp();
    ~InputWhileBoxComesUp();
    InputWhileBoxComesUp(const InputWhileBoxComesUp &) = delete;
    InputWhileBoxComesUp &operator=(const InputWhileBoxComesUp &) = delete;

    // The box has closed: the kept input reaches its windows now (unless the program is ending).
    void deliverAfterTheBox();

    class Watch;

private:
    std::unique_ptr<Watch> m_watch;
};

} // namespace platform
