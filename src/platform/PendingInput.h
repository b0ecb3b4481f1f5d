#pragma once

// A box, a file dialog or a modal window blocks the windows under it: the window system's
// input that reaches one of them while the box is up is thrown away. A click the user made
// just before the box came up, but that the program had not yet read, would be lost that
// way. So before a box comes up, the input made so far is taken from the window system and
// delivered to its windows, whose own rules then say what becomes of it (a press made while
// an action runs is held and carried out after the action, box included).
namespace platform {

void deliverInputMadeSoFar();

} // namespace platform
