#pragma once

#include <functional>

class QLineEdit;

namespace devicewindows {

// The rule of a new address typed in decimal (0 to 255). The box's selection is deleted first,
// whatever the key; then the key is judged by the text it would leave at the caret: backspace
// in an empty box and a digit that would make the number larger than 255 are refused with two
// beeps, any other character but a digit or backspace with one. KeyAscii is the character
// (8 for backspace, 13 for Enter), set to 0 when the key is refused.
void filterAddressKey(QLineEdit &box, int &KeyAscii);

// Hands the box's key presses to keyPress (which applies the rule above, the window's
// txtNewAddress_KeyPress), and refuses any other edit (a paste, a drop) whose text the rule
// would not let through.
void installAddressKeyFilter(QLineEdit &box, std::function<void(int &)> keyPress);

} // namespace devicewindows
