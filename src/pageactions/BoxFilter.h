#pragma once

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

// The key rules of the pages' text boxes. A rule says which characters a box takes and which
// texts it may hold; every user edit (a typed character, Backspace, a paste, a drop) is judged
// by the text it would leave, the caret and any selection taken into account. Text written by
// the program and the steps of a spin button are not judged.
namespace pageactions {

struct BoxRule
{
    // What may be typed besides Backspace (and Enter, below).
    QString characters = {};
    // Enter is taken without a beep (it inserts nothing).
    bool enter = false;
    // A refused key leaves the selection (else it removes it, as typing would have).
    bool keepsSelection = false;
    // "+" and "-" only as the first character; at most one "."; at most maxLength characters
    // (0: any length).
    bool signFirstOnly = false;
    bool onePoint = false;
    int maxLength = 0;
    // The leading number of the text may not exceed the ceiling (its magnitude, with
    // `magnitude`).
    std::optional<double> ceiling = std::nullopt;
    bool magnitude = false;
    // The beeps of a key refused for the text it would leave (one where the box tests its
    // characters first and its value last).
    int valueBeeps = 2;
};

inline const QString kDigits = QStringLiteral("0123456789");

// Why a typed key is refused: a character the box does not take (one beep), or a text the box
// may not hold (two beeps).
enum class Verdict { Admitted, Character, Value };

// The verdict on the text `result` that an edit would leave.
bool admitsText(const BoxRule &rule, const QString &result);
// The verdict on character c typed into `text` at `caret`, replacing [selStart, selStart +
// selLength); c is '\b' for Backspace.
Verdict judgeKey(const BoxRule &rule, const QString &text, int caret, int selStart, int selLength,
                 QChar c);

// What a box's own key handler makes of a key before the rule judges it: it may take the key
// (returns true; nothing is inserted) or leave it to the rule. KeyAscii is 8 for Backspace and
// 13 for Enter.
using KeyHook = std::function<bool(int KeyAscii)>;

// Puts the rule on the box: typed keys through judgeKey (a refused key beeps and inserts
// nothing), pastes and drops through admitsText. `rule` is asked at each edit, so it may
// depend on the page shown. Also makes the box select its whole text when it gets the focus.
void installBoxFilter(QLineEdit *box, std::function<BoxRule()> rule, KeyHook hook = {});

// The box selects its whole text when it gets the focus, so that typing replaces it.
void selectAllOnFocus(QLineEdit *box);

} // namespace pageactions
