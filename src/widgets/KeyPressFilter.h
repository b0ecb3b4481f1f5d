#pragma once

#include <functional>

class QKeyEvent;
class QLineEdit;
class QString;

namespace widgets {

// The character of the Enter key, as a KeyPress handler gets it.
constexpr int kEnterKey = 13;

// The character a key press types, as a box's KeyPress handler gets it: 8 for Backspace, 13
// for Enter, else the printable character typed; 0 for a key that types none there (caret
// movement, Tab, Delete, Escape, a key held with Ctrl).
int typedCharacter(const QKeyEvent &key);

// A text box whose typed characters pass through a handler of the window, as the box's
// KeyPress handler: KeyAscii is the character (8 for Backspace, 13 for Enter), and the handler
// sets it to 0 to drop the key. Keys that type no character (caret movement, Delete, shortcuts)
// go to the box unseen. Every edit that is no typed character (a paste, a drop, Delete) is
// refused when it would leave a text that `acceptable` refuses, so the box never holds a text
// that typing could not have given it. Text set from code is not judged. Without `acceptable`
// other edits are left to the box (and to any validator of its own).
void installKeyPressFilter(QLineEdit &box, std::function<void(int &KeyAscii)> keyPress,
                           std::function<bool(const QString &)> acceptable);

} // namespace widgets
