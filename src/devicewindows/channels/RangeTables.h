#pragma once

#include <QString>
#include <QStringView>

#include <span>
#include <string_view>

// The input ranges of the analog modules with a window of their own, as the windows list them:
// the code the module reports and takes, the text the window shows, the references that the
// calibration asks the user to apply, and the unit that follows a live value.
namespace devicewindows {

struct RangeEntry
{
    std::string_view code; // two upper-case hexadecimal digits
    std::string_view text;
    std::string_view span;   // the span calibration's reference
    std::string_view second; // the zero reference, or (K357) the negative span's
    std::string_view unit = {};

    QString codeText() const;
    QString textText() const;
    QString unitText() const;
};

using RangeTable = std::span<const RangeEntry>;

// The fourteen RTD types of the K331, code 20 to 2D in list order; span and zero in ohms.
RangeTable k331Ranges();
// The fourteen ranges of the K357 in list order (not code order); span and negative span.
RangeTable k357Ranges();
// The seven ranges of the K343+ in list order, with their units.
RangeTable k343pRanges();
// The nine channel ranges of the K348+ in list order (its channel range list). The list of
// the range of all channels has "Not use" (code FF) before them: k348pAllChannelRanges().
RangeTable k348pRanges();
RangeTable k348pAllChannelRanges();

// The index of the entry whose code is exactly `code` (upper case); -1 when none is.
int indexOfCode(RangeTable table, QStringView code);
// The index of the entry whose code has this value; -1 when none has.
int indexOfValue(RangeTable table, int value);
// The entry whose text is exactly `text`; nullptr when none is.
const RangeEntry *entryOfText(RangeTable table, QStringView text);

} // namespace devicewindows
