/*
 * Keeps the range lists of four analog modules as compile-time arrays and hands them out as spans,
 * which view the arrays without copying them. Callers take a table from one of the getters, find
 * an entry by code text, code value or shown text, and turn its fields into QStrings through the
 * entry's own methods. Entry order is list order, so an index found here also serves as a row of a
 * list filled from the same table. The arrays are constant and live as long as the program, so
 * spans and entry pointers into them stay valid.
 */
#include "devicewindows/channels/RangeTables.h"

#include "protocol/ReplyFields.h"

#include <array>

namespace devicewindows {

namespace {

constexpr std::array kK331{
    RangeEntry{"20", "Pt-100(.385) -50 to 150'C", "140ohm", "80ohm"},
    RangeEntry{"21", "Pt-100(.385) 0 to 100'C", "140ohm", "100ohm"},
    RangeEntry{"22", "Pt-100(.385) 0 to 200'C", "180ohm", "100ohm"},
    RangeEntry{"23", "Pt-100(.385) 0 to 400'C", "250ohm", "100ohm"},
    RangeEntry{"24", "Pt-100(.385) +/-200'C", "180ohm", "20ohm"},
    RangeEntry{"25", "Pt-100(.392) -50 to 150'C", "140ohm", "80ohm"},
    RangeEntry{"26", "Pt-100(.392) 0 to 100'C", "140ohm", "100ohm"},
    RangeEntry{"27", "Pt-100(.392) 0 to 200'C", "180ohm", "100ohm"},
    RangeEntry{"28", "Pt-100(.392) 0 to 400'C", "250ohm", "100ohm"},
    RangeEntry{"29", "Pt-100(.392) +/-200'C", "180ohm", "20ohm"},
    RangeEntry{"2A", "Pt-1000  -40 to 160'C", "1600ohm", "850ohm"},
    RangeEntry{"2B", "Balc0-500 -30 to 120'C", "750ohm", "400ohm"},
    RangeEntry{"2C", "Ni-604 -80 to 100'C", "1000ohm", "400ohm"},
    RangeEntry{"2D", "Ni-604 0 to 100'C", "1000ohm", "600ohm"},
};

// "09" (+/- 5V) comes before "08" (+/- 10V): the list's order, not the codes'.
constexpr std::array kK357{
    RangeEntry{"02", "+/- 100mV", "+156.25mV", "-156.25mV"},
    RangeEntry{"03", "+/- 500mV", "+625mV", "-625mV"},
    RangeEntry{"04", "+/- 1V", "+1.25V", "-1.25V"},
    RangeEntry{"05", "+/- 2.5V", "+2.5V", "-2.5V"},
    RangeEntry{"09", "+/- 5V", "+5V", "-5V"},
    RangeEntry{"08", "+/- 10V", "+10V", "-10V"},
    RangeEntry{"0D", "+/- 20mA", "+20mA", "-20mA"},
    RangeEntry{"0E", "J : 0~760'C", "+78.125mV", "-78.125mV"},
    RangeEntry{"0F", "K : 0~1000'C", "+78.125mV", "-78.125mV"},
    RangeEntry{"10", "T : -100~400'C", "+39.0625mV", "-39.0625mV"},
    RangeEntry{"11", "E : 0~1000'C", "+78.125mV", "-78.125mV"},
    RangeEntry{"12", "R : 500~1750'C", "+39.0625mV", "-39.0625mV"},
    RangeEntry{"13", "S : 500~1750'C", "+19.53mV", "-19.53mV"},
    RangeEntry{"14", "B : 500~1800'C", "+19.53mV", "-19.53mV"},
};

// "07" comes last, after "0D".
constexpr std::array kK343P{
    RangeEntry{"08", "+/- 10V", "10V", "0.00V", " V"},
    RangeEntry{"09", "+/- 5V", "5V", "0.00V", " V"},
    RangeEntry{"0A", "+/- 1V", "1V", "0.00V", " V"},
    RangeEntry{"0B", "+/- 500mV", "500mV", "0.00mV", " mV"},
    RangeEntry{"0C", "+/- 150mV", "150mV", "0.00mV", " mV"},
    RangeEntry{"0D", "+/- 0 - 20mA", "20mA", "0.00mA", " mA"},
    RangeEntry{"07", "4 - 20mA", "20mA", "0.00mA", " mA"},
};

// The range of all channels may also be "Not use"; a channel's own range may not. The two
// current ranges carry their unit into the live values.
constexpr std::array kK348PAll{
    RangeEntry{"FF", "Not use", "", "0.00mV"},
    RangeEntry{"06", "+/- 0 - 20mA", "20mA", "0.00mA", " mA"},
    RangeEntry{"07", "+/- 4 - 20mA", "20mA", "0.00mA", " mA"},
    RangeEntry{"0E", "J type", "50mV", "0.00mV"},
    RangeEntry{"0F", "K type", "50mV", "0.00mV"},
    RangeEntry{"10", "T type", "22mV", "0.00mV"},
    RangeEntry{"11", "E type", "78mV", "0.00mV"},
    RangeEntry{"12", "R type", "22mV", "0.00mV"},
    RangeEntry{"13", "S type", "19mV", "0.00mV"},
    RangeEntry{"14", "B type", "15mV", "0.00mV"},
};

// The length is passed along because a string_view need not end in a zero byte.
QString latin1(std::string_view view)
{
    return QString::fromLatin1(view.data(), qsizetype(view.size()));
}

} // namespace

QString RangeEntry::codeText() const
{
    return latin1(code);
}

QString RangeEntry::textText() const
{
    return latin1(text);
}

// Entries that name no unit give an empty string. Those that do keep its leading blank, so " mA"
// can directly follow a number.
QString RangeEntry::unitText() const
{
    return latin1(unit);
}

RangeTable k331Ranges()
{
    return kK331;
}

RangeTable k357Ranges()
{
    return kK357;
}

RangeTable k343pRanges()
{
    return kK343P;
}

RangeTable k348pRanges()
{
    // Skips the "FF" entry by starting one further into the same array. Indexes therefore differ
    // by one between the two lists: "0E" is at 2 here but at 3 in the all-channel table, so an
    // index must stay with its own table.
    return RangeTable(kK348PAll).subspan(1);
}

RangeTable k348pAllChannelRanges()
{
    return kK348PAll;
}

// The comparison is case-sensitive text, so "0a" does not find "0A".
int indexOfCode(RangeTable table, QStringView code)
{
    for (size_t i = 0; i < table.size(); ++i) {
        if (code == QLatin1String(table[i].code.data(), qsizetype(table[i].code.size())))
            return int(i);
    }
    return -1;
}

int indexOfValue(RangeTable table, int value)
{
    for (size_t i = 0; i < table.size(); ++i) {
        // Comparing numbers makes letter case and leading zeros irrelevant: in the K357 table the
        // value 8 finds "08" at index 5, after "09" at 4.
        const std::optional<quint32> code = protocol::parseHexText(table[i].codeText());
        if (code && int(*code) == value)
            return int(i);
    }
    return -1;
}

const RangeEntry *entryOfText(RangeTable table, QStringView text)
{
    // Iterating by reference matters: the returned address must be that of the table's entry, not
    // of a loop copy.
    for (const RangeEntry &entry : table) {
        if (text == QLatin1String(entry.text.data(), qsizetype(entry.text.size())))
            return &entry;
    }
    return nullptr;
}

} // namespace devicewindows
