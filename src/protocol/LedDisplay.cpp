#include "protocol/LedDisplay.h"

#include "protocol/Calibration.h"
#include "protocol/ModelInfo.h"

#include <cmath>

namespace protocol {

namespace {

constexpr int kBackspace = 8;
constexpr int kValueWidthHalfDigit = 7;
constexpr int kValueWidthFiveDigits = 6;
// Characters before the point when an entry has none: the sign, the half digit and four digits;
// five digits.
constexpr int kIntegerWidthHalfDigit = 6;
constexpr int kIntegerWidthFiveDigits = 5;
// The largest number the entry takes, and the number of characters it holds.
constexpr double kLargestHalfDigit = 19999;
constexpr double kLargestFiveDigits = 99999;
constexpr int kLongestEntry = 9;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isSign(QChar c)
{
    return c == u'+' || c == u'-';
}

// A point after the digits of a value that has none, then the value cut or filled with "0" to
// its width.
QString pointed(QString value, int integerWidth, int width)
{
    if (!value.contains(u'.'))
        value = value.size() > integerWidth ? value.left(integerWidth) + u'.' : value + u'.';
    return value.left(width).leftJustified(width, u'0');
}

// The number typed, without the zeros in front of its whole part (one stays before a point
// or alone), so that they take no place of the display: "000001234" is 1234, "00.5" is 0.5.
QString withoutLeadingZeros(const QString &entry)
{
    const qsizetype start = !entry.isEmpty() && isSign(entry.front()) ? 1 : 0;
    qsizetype end = start;
    while (end + 1 < entry.size() && entry.at(end) == u'0' && isDigit(entry.at(end + 1)))
        ++end;
    return entry.left(start) + entry.mid(end);
}

} // namespace

LedDisplay ledDisplayOf(QStringView model)
{
    const ModelInfo *info = modelInfo(model);
    if (!info || !info->led)
        return LedDisplay::None;
    return info->family == ModelFamily::Counter ? LedDisplay::FiveDigits : LedDisplay::HalfDigit;
}

std::optional<int> selimage(QChar c)
{
    if (c == u'0')
        return ledpicture::kZero;
    if (c >= u'1' && c <= u'9')
        return c.unicode() - u'0';
    if (c == u'.')
        return ledpicture::kPoint;
    return std::nullopt;
}

QString ledValue(LedDisplay display, const QString &entry)
{
    if (display == LedDisplay::FiveDigits) {
        QString s = withoutLeadingZeros(entry);
        if (s.startsWith(u'.'))
            s.prepend(u'0');
        return pointed(s, kIntegerWidthFiveDigits, kValueWidthFiveDigits);
    }
    // The half digit shows 1 or nothing: a first digit of 2 to 9 goes to the next position.
    QString value;
    const QString t = withoutLeadingZeros(entry);
    if (!t.isEmpty() && isSign(t.front())) {
        if (t.size() > 1 && (t.at(1) > u'1' || t.at(1) == u'.'))
            value = t.front() + QStringLiteral("0") + t.mid(1);
        else
            value = t;
    } else if (!t.isEmpty() && isDigit(t.front())) {
        value = QStringLiteral("+") + (t.front() >= u'2' ? QStringLiteral("0") : QString()) + t;
    } else {
        value = QStringLiteral("+0") + t;
    }
    return pointed(value, kIntegerWidthHalfDigit, kValueWidthHalfDigit);
}

LedPositions unlitPositions(LedDisplay display)
{
    LedPositions positions{};
    if (display == LedDisplay::HalfDigit)
        positions[0].base = ledpicture::kUnlitSignHalf;
    return positions;
}

LedPositions ledPositions(LedDisplay display, const QString &value)
{
    const bool halfDigit = display == LedDisplay::HalfDigit;
    const QString v = value.left(halfDigit ? kValueWidthHalfDigit : kValueWidthFiveDigits);
    // The digit picture and the overlay of each position, 0 where the value gives none.
    std::array<int, 7> D{};
    std::array<int, 7> P{};

    size_t digits = 0;
    for (qsizetype i = halfDigit ? 1 : 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (isDigit(c) && digits < D.size()) {
            D[digits++] = *selimage(c);
        } else if (c == u'.') {
            // The point goes onto the digit right before it; the half digit 1 has a picture
            // with its point.
            if (halfDigit && i == 2 && D[0] == 1)
                D[0] = ledpicture::kOneWithPoint;
            else if (digits > 0 && isDigit(v.at(i - 1)))
                P[digits - 1] = ledpicture::kPoint;
        }
    }
    if (halfDigit) {
        // A half digit 0 is shown blank; the sign takes the overlay of the first position.
        if (D[0] == ledpicture::kZero)
            D[0] = ledpicture::kEmpty;
        if (v.startsWith(u'+'))
            P[0] = ledpicture::kPlus;
        else if (v.startsWith(u'-'))
            P[0] = ledpicture::kMinus;
    }

    LedPositions positions = unlitPositions(display);
    for (size_t k = 0; k < positions.size(); ++k) {
        if (D[k] != 0)
            positions[k].base = D[k];
        if (P[k] != 0)
            positions[k].overlay = P[k];
    }
    return positions;
}

int ledKeyBeeps(LedDisplay display, const QString &text, int caret, int key)
{
    const QChar c(key);
    const bool printable = key >= 32;
    QString result = text;
    if (printable)
        result.insert(qBound(0, caret, int(text.size())), c);
    const double number = std::abs(numberAtStart(result));
    const bool fiveDigits = display == LedDisplay::FiveDigits;

    const bool refused = (isSign(c) && fiveDigits) || (isSign(c) && !text.isEmpty()) ||
                         (fiveDigits && number > kLargestFiveDigits) ||
                         (c == u'.' && text.contains(u'.')) ||
                         (text.size() > kLongestEntry - 1 && key != kBackspace) ||
                         (!fiveDigits && number > kLargestHalfDigit);
    if (refused)
        return 2;
    if (isDigit(c) || isSign(c) || c == u'.' || key == kBackspace)
        return 0;
    return 1;
}

bool ledEntryAcceptable(LedDisplay display, const QString &text)
{
    // Typed one key at a time from the empty entry, the text would have passed the key rule.
    for (int i = 0; i < text.size(); ++i) {
        if (ledKeyBeeps(display, text.left(i), i, text.at(i).unicode()) != 0)
            return false;
    }
    return true;
}

} // namespace protocol
