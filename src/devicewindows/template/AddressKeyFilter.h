#pragma once

#include <QChar>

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

// Hands the box's typed characters to keyPress (a window's KeyPress handler), which refuses a
// key by setting KeyAscii to 0.
void installKeyPress(QLineEdit &box, std::function<void(int &)> keyPress);

// The most characters a user can type or paste into the box, each one that `allowed` takes
// (any, when it is empty). Text that the program writes is never cut, and can always be
// shortened.
void limitTyping(QLineEdit &box, int maxLength, std::function<bool(QChar)> allowed = {});

// A key rule that begins by deleting the box's selection, whatever the key, then lets
// backspace and the characters that `allowed` takes through; any other key is refused with a
// beep.
void filterTypedKey(QLineEdit &box, int &KeyAscii, const std::function<bool(QChar)> &allowed);

} // namespace devicewindows
