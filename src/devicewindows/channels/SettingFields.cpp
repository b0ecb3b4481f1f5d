#include "devicewindows/channels/SettingFields.h"

#include <algorithm>

namespace devicewindows {

namespace {

constexpr int kWatchdogDigits = 4;
constexpr quint32 kLargestCjcCode = 0xFFFF;
// More digits than this could not be worked out exactly; no offset the modules take needs them.
constexpr int kMostCjcDigits = 12;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<QString> watchdogField(const QString &typed)
{
    if (typed.isEmpty() || typed.size() > kWatchdogDigits)
        return std::nullopt;
    for (QChar c : typed) {
        if (!isDigit(c))
            return std::nullopt;
    }
    return typed.rightJustified(kWatchdogDigits, u'0');
}

std::optional<QString> cjcOffsetField(const QString &typed)
{
    const bool negative = typed.startsWith(u'-');
    const QString magnitude = negative || typed.startsWith(u'+') ? typed.mid(1) : typed;

    // The magnitude as a whole number of digits and the count of them after the point, so that
    // magnitude / 0.009 = digits * 1000 / (9 * 10^decimals) is worked out exactly: a half step
    // (0.0045) is exactly half, whatever binary fractions would make of it.
    qint64 digits = 0;
    int count = 0;
    int decimals = -1;
    for (QChar c : magnitude) {
        if (c == u'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (!isDigit(c) || ++count > kMostCjcDigits)
            return std::nullopt;
        digits = digits * 10 + (c.unicode() - u'0');
        if (decimals >= 0)
            ++decimals;
    }
    if (count == 0)
        return std::nullopt;
    qint64 denominator = 9;
    for (int i = 0; i < std::max(decimals, 0); ++i)
        denominator *= 10;
    const qint64 numerator = digits * 1000;
    qint64 steps = numerator / denominator;
    const qint64 twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && steps % 2 != 0))
        ++steps;
    if (steps > qint64(kLargestCjcCode))
        return std::nullopt;
    return QString(negative ? u'-' : u'+') +
           QString::number(steps, 16).toUpper().rightJustified(4, u'0');
}

} // namespace devicewindows
