#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The front-panel LED display of the modules that have one: the value the host sends it, the
// picture of its five positions, and the rule of the entry the value is typed into.

namespace protocol {

enum class LedDisplay {
    None,       // the model has no display the host can drive
    HalfDigit,  // a sign, a half digit (1 or nothing) and four digits; 7-character values
    FiveDigits, // five digits; 6-character values
};
LedDisplay ledDisplayOf(QStringView model);

// The pictures of a display position, by their number in the window's picture list.
namespace ledpicture {
// 1 to 9 the digits 1 to 9, 10 the digit 0: lit segments only.
inline constexpr int kZero = 10;
inline constexpr int kPoint = 11;         // the decimal point alone
inline constexpr int kOneWithPoint = 12;  // a lit half digit 1 with its point
inline constexpr int kPlus = 13;          // the lit plus sign in the sign place
inline constexpr int kMinus = 14;         // the lit minus sign
inline constexpr int kEmpty = 15;         // nothing drawn
inline constexpr int kUnlitDigit = 16;    // seven segments and the point, unlit
inline constexpr int kUnlitSignHalf = 17; // the sign and the half digit, unlit
inline constexpr int kCount = 17;
} // namespace ledpicture

// The picture of a digit: "1" to "9" give 1 to 9, "0" gives 10, "." gives 11; nothing for
// any other character.
std::optional<int> selimage(QChar c);

// The value sent for an entry: 7 characters (sign, then digits with a point) for the half
// digit display, 6 (digits with a point) for the five-digit display. An entry without a
// point gets one after its digits, so that "3" shows as 3 and not 30000, and zeros in front
// of its whole part are dropped, so that "000001234" shows as 1234 and not 0.
QString ledValue(LedDisplay display, const QString &entry);

// One position: the base picture and the picture drawn over it.
struct LedPosition
{
    int base = ledpicture::kUnlitDigit;
    int overlay = ledpicture::kEmpty;
    bool operator==(const LedPosition &) const = default;
};
using LedPositions = std::array<LedPosition, 5>;

// The display before any value: every position unlit.
LedPositions unlitPositions(LedDisplay display);
// The display of an accepted value, position 1 leftmost. A position without a digit stays
// unlit, and a point is shown only on the digit before it.
LedPositions ledPositions(LedDisplay display, const QString &value);

// How a typed key fares in the entry: text is the entry once its selection is deleted, caret
// where the key goes, key the character (8 Backspace, 13 Enter). The number of beeps of a
// refused key: 2 when the first rule refuses it (a sign on the five-digit display or into an
// entry that is not empty, a second point, a tenth character, a number beyond the display),
// 1 when it is no digit, sign, point or Backspace; 0 when the key passes.
int ledKeyBeeps(LedDisplay display, const QString &text, int caret, int key);
// Whether text may stand in the entry as a whole (what a paste or a deletion would leave).
bool ledEntryAcceptable(LedDisplay display, const QString &text);

} // namespace protocol
