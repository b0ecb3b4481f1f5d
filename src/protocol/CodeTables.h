#pragma once

#include "protocol/Text.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <optional>
#include <span>
#include <string_view>

// The code tables of the module and card pages. A device keeps its settings as short codes
// (a two-digit range code, a baud code, a format byte, one-character mode letters); the pages
// show them as entries of choice lists. Each table row is one list entry: its row number is
// its list index, so the lists must be filled in table order. Texts are exactly what the
// lists show, blanks included.
//
// Decoders take a code as the reply carries it and give the list index to select, or nullopt
// when the code selects nothing (then the list is left as it is). A decoded index always lies
// inside the list that the model's page holds. Encoders take a list index and give the code
// text, or nullopt for an index without a code (no selection, an entry without a code).

namespace protocol {

// One list entry: the text shown, the device's code for it ("" when it has none) and the unit
// caption that the page shows beside values in this setting ("" when none).
struct CodeEntry
{
    std::string_view text;
    std::string_view code;
    std::string_view unit;
};

using CodeTable = std::span<const CodeEntry>;

// ---------------------------------------------------------------------------------------------
// Range (type) codes of the K300 modules: the range list CmbRange, one list per model family.

// K302, K302D, K348, K348M: millivolt, volt, current and thermocouple inputs.
inline constexpr std::array<CodeEntry, 14> kRangeK302Family{{
    {"+/-       15  mV", "00", "mV"},
    {"+/-       50  mV", "01", "mV"},
    {"+/-     100  mV", "02", "mV"},
    {"+/-     500  mV", "03", "mV"},
    {"+/-          1 V", "04", " V"},
    {"+/-       2.5 V", "05", " V"},
    {"+/-       20  mA", "06", "mA"},
    {"Type J Thermocouple 0'C to 760'C", "0E", "'C"},
    {"Type K Thermocouple 0'C to 1000'C", "0F", "'C"},
    {"Type T Thermocouple -100'C to 400'C", "10", "'C"},
    {"Type E Thermocouple 0'C to 1000'C", "11", "'C"},
    {"Type R Thermocouple 500'C to 1750'C", "12", "'C"},
    {"Type S Thermocouple 500'C to 1750'C", "13", "'C"},
    {"Type B Thermocouple 500'C to 1860'C", "14", "'C"},
}};

// K306, K325D, K343: volt, millivolt and current inputs.
inline constexpr std::array<CodeEntry, 6> kRangeK306Family{{
    {"+/-     10   V", "08", " V"},
    {"+/-      5   V", "09", " V"},
    {"+/-      1   V", "0A", " V"},
    {"+/-    500  mV", "0B", "mV"},
    {"+/-    150  mV", "0C", "mV"},
    {"+/-     20  mA", "0D", "mA"},
}};

// K309: RTD input. The last entry has no code: no reply selects it and no command carries it.
inline constexpr std::array<CodeEntry, 13> kRangeK309{{
    {"Pt.00385 -200 to 100'C", "20", "'C"},
    {"Pt.00385 0 to 100'C", "21", "'C"},
    {"Pt.00385 0 to 200'C", "22", "'C"},
    {"Pt.00385 0 to 600'C", "23", "'C"},
    {"Pt.00391 +/-100'C", "24", "'C"},
    {"Pt.00391 0 to 100'C", "25", "'C"},
    {"Pt.00391 0 to 200'C", "26", "'C"},
    {"Pt.00391 0 to 600'C", "27", "'C"},
    {"Ni -80 to 100'C", "28", "'C"},
    {"Ni 0 to 100'C", "29", "'C"},
    {"Cu 25'C 0 to 120'C", "2A", "'C"},
    {"Cu 0'C 0 to 120'C", "2B", "'C"},
    {"T1 -50 to 150'C", "", "'C"},
}};

// K337: strain gauge input.
inline constexpr std::array<CodeEntry, 5> kRangeK337{{
    {"+/-     15  mV", "00", "mV"},
    {"+/-     50  mV", "01", "mV"},
    {"+/-    100  mV", "02", "mV"},
    {"+/-    500  mV", "03", "mV"},
    {"+/-     20  mA", "06", "mA"},
}};

// K361: analog output range.
inline constexpr std::array<CodeEntry, 3> kRangeK361{{
    {"0 to 20 mA", "30", "mA"},
    {"4 to 20 mA", "31", "mA"},
    {"0 to 10  V", "32", " V"},
}};

// K394, K394D, K394N: input mode ("Freguency" is the text the page has always shown).
inline constexpr std::array<CodeEntry, 2> kRangeK394{{
    {"Counter", "50", ""},
    {"Freguency", "51", "Hz"},
}};

// The type code that the digital modules K372, K376, K378, K387 get in every configuration
// command; they have no range list.
inline constexpr std::string_view kDigitalModuleTypeCode = "40";

// ---------------------------------------------------------------------------------------------
// Range codes of the backplane cards: the card range list CmbSRange. The unit of a card range
// is the last two characters of its text (see rangeTextUnit).

inline constexpr std::array<CodeEntry, 10> kRangeM503{{
    {"Pt.00385 +/-100'C", "20", ""},
    {"Pt.00385 0 to 100'C", "21", ""},
    {"Pt.00385 0 to 200'C", "22", ""},
    {"Pt.00385 0 to 600'C", "23", ""},
    {"Pt.00391 +/-100'C", "24", ""},
    {"Pt.00391 0 to 100'C", "25", ""},
    {"Pt.00391 0 to 200'C", "26", ""},
    {"Pt.00391 0 to 600'C", "27", ""},
    {"Ni -80 to 100'C", "28", ""},
    {"Ni 0 to 100'C", "29", ""},
}};

inline constexpr std::array<CodeEntry, 6> kRangeM536{{
    {"+/-  10  V", "08", ""},
    {"+/-   5  V", "09", ""},
    {"+/-   1  V", "0A", ""},
    {"+/- 500 mV", "0B", ""},
    {"+/- 150 mV", "0C", ""},
    {"+/-  20 mA", "0D", ""},
}};

// M536H: the code is the list index as two hexadecimal digits.
inline constexpr std::array<CodeEntry, 12> kRangeM536H{{
    {"+/-  10  V", "00", ""},
    {"0 to 10  V", "01", ""},
    {"+/-  5  V", "02", ""},
    {"0 to 5  V", "03", ""},
    {"+/-  2.5  V", "04", ""},
    {"0 to 2.5  V", "05", ""},
    {"+/-  1 V", "06", ""},
    {"0 to 1 V", "07", ""},
    {"+/-  500 mV", "08", ""},
    {"0 to 500 mV", "09", ""},
    {"4 to 20 mA", "0A", ""},
    {"0 to 20 mA", "0B", ""},
}};

inline constexpr std::array<CodeEntry, 15> kRangeM541{{
    {"+/-  15 mV", "00", ""},
    {"+/-  50 mV", "01", ""},
    {"+/- 100 mV", "02", ""},
    {"+/- 500 mV", "03", ""},
    {"+/-   1  V", "04", ""},
    {"+/- 2.5  V", "05", ""},
    {"+/-  20 mA", "06", ""},
    {"T/C Type J 0~760'C", "0E", ""},
    {"T/C Type K 0~1370'C", "0F", ""},
    {"T/C Type T -100~400'C", "10", ""},
    {"T/C Type E 0~1000'C", "11", ""},
    {"T/C Type R 500~1750'C", "12", ""},
    {"T/C Type S 500~1750'C", "13", ""},
    {"T/C Type B 500~1800'C", "14", ""},
    {"T/C Type N 0~1300'C", "15", ""},
}};

inline constexpr std::array<CodeEntry, 3> kRangeM547{{
    {"0 to 20 mA", "30", ""},
    {"4 to 20 mA", "31", ""},
    {"0 to 10  V", "32", ""},
}};

inline constexpr std::array<CodeEntry, 3> kRangeM592{{
    {"Bi-direction counter", "00", ""},
    {"Up/Down counter", "01", ""},
    {"Frequency", "02", ""},
}};

// ---------------------------------------------------------------------------------------------
// Baud codes: CmbBaudrate's eight fixed entries. The code is the list index plus 3 as two
// hexadecimal digits.

struct BaudEntry
{
    std::string_view text;
    std::string_view code;
    int bitsPerSecond;
};

inline constexpr std::array<BaudEntry, 8> kBaudCodeTable{{
    {"1200  bps", "03", 1200},
    {"2400  bps", "04", 2400},
    {"4800  bps", "05", 4800},
    {"9600  bps", "06", 9600},
    {" 19.2  kbps", "07", 19200},
    {" 38.4  kbps", "08", 38400},
    {" 57.6  kbps", "09", 57600},
    {"115.2 kbps", "0A", 115200},
}};

QStringList baudTexts();

// Only the second character of the baud code counts: "3" to "9" give entries 0 to 6, "A"
// entry 7 (so "1A" reads as 115.2 kbps). Anything else selects nothing.
std::optional<int> decodeBaudCode(QStringView cc);
// "03" to "0A" for indexes 0 to 7.
std::optional<QString> encodeBaudCode(int index);

// ---------------------------------------------------------------------------------------------
// Format byte FF of the configuration: one byte, two hexadecimal digits. As a bit text (most
// significant bit first) position p holds bit 8 - p:
//   bit 7     integration time (K343, K348, K348M; cards M503, M536, M541)
//   bit 6     checksum: the device expects and sends checksums
//   bits 5-2  slew-rate code (K361; card M547)
//   bit 2     frequency gate time (K394 family in frequency mode), inside the slew field
//   bits 1-0  data format
class FormatByte
{
public:
    constexpr FormatByte() = default;
    constexpr explicit FormatByte(quint8 value) : m_value(value) {}

    // Two hexadecimal digits, nothing else; nullopt for a garbled field.
    static std::optional<FormatByte> fromHex(QStringView ff);
    // Two upper-case hexadecimal digits.
    QString toHex() const;
    // Eight "0"/"1" characters, most significant bit first.
    QString bitText() const;

    constexpr quint8 value() const { return m_value; }
    constexpr int integrationTime() const { return (m_value >> 7) & 1; }
    constexpr bool checksum() const { return (m_value >> 6) & 1; }
    constexpr int slewRateCode() const { return (m_value >> 2) & 0xF; }
    constexpr int gateTime() const { return (m_value >> 2) & 1; }
    constexpr int dataFormat() const { return m_value & 3; }

    // Writers for building a byte from "00000000": a value outside a field leaves it 0, as a
    // list without a usable selection contributes nothing.
    constexpr FormatByte withIntegrationTime(int index) const { return with(7, 1, index); }
    constexpr FormatByte withChecksum(bool on) const { return with(6, 1, on ? 1 : 0); }
    constexpr FormatByte withSlewRateCode(int code) const { return with(2, 0xF, code); }
    constexpr FormatByte withGateTime(int index) const { return with(2, 1, index); }
    constexpr FormatByte withDataFormat(int bits) const { return with(0, 3, bits); }

    friend constexpr bool operator==(FormatByte, FormatByte) = default;

private:
    constexpr FormatByte with(int shift, int mask, int field) const
    {
        const int bits = (field >= 0 && field <= mask) ? field : 0;
        return FormatByte(quint8((m_value & ~(mask << shift)) | (bits << shift)));
    }

    quint8 m_value = 0;
};

// ---------------------------------------------------------------------------------------------
// Data format (bits 1-0): CmbDataFormat of K302, K302D, K306, K309, K325D, K337, K361. Only the
// K309 list has entry 3. The unit caption replaces the range unit of the reading and output
// value labels; "" means the labels keep what they show.
inline constexpr std::array<CodeEntry, 4> kDataFormatTable{{
    {"Engineering units", "00", ""},
    {"% of FSR", "01", " %"},
    {"2's complement of Hex", "10", "Hex"},
    {"Ohms", "11", ""},
}};

// Integration time (bit 7): CmbDataFormat of K343, K348, K348M; CmbSTimeSlewRate of the
// cards M503, M536, M541.
inline constexpr std::array<CodeEntry, 2> kIntegrationTimeTable{{
    {"50 ms (60Hz)", "0", ""},
    {"60 ms (50Hz)", "1", ""},
}};

// Slew rate (bits 5-2, the code is the list index): CmbSlowRate of K361 and CmbSTimeSlewRate
// of an M547 channel. The voltage variant serves the 0 to 10 V output range, the current
// variant every other range. Codes 1100 to 1111 have no entry.
inline constexpr std::array<CodeEntry, 12> kSlewRateVoltage{{
    {"Immediate change", "0000", ""},
    {"0.0625 V/sec", "0001", ""},
    {"0.125 V/sec", "0010", ""},
    {"0.250 V/sec", "0011", ""},
    {"0.500 V/sec", "0100", ""},
    {"1.000 V/sec", "0101", ""},
    {"2.000 V/sec", "0110", ""},
    {"4.000 V/sec", "0111", ""},
    {"8.000 V/sec", "1000", ""},
    {"16.00 V/sec", "1001", ""},
    {"32.00 V/sec", "1010", ""},
    {"64.00 V/sec", "1011", ""},
}};

inline constexpr std::array<CodeEntry, 12> kSlewRateCurrent{{
    {"Immediate change", "0000", ""},
    {"0.125 mA/sec", "0001", ""},
    {"0.250 mA/sec", "0010", ""},
    {"0.500 mA/sec", "0011", ""},
    {"1.000 mA/sec", "0100", ""},
    {"2.000 mA/sec", "0101", ""},
    {"4.000 mA/sec", "0110", ""},
    {"8.000 mA/sec", "0111", ""},
    {"16.00 mA/sec", "1000", ""},
    {"32.00 mA/sec", "1001", ""},
    {"64.00 mA/sec", "1010", ""},
    {"128.0 mA/sec", "1011", ""},
}};

// The output range entry that selects the voltage variant (K361 "0 to 10  V", M547 likewise).
inline constexpr int kVoltageOutputRangeIndex = 2;
CodeTable slewRateTable(int outputRangeIndex);

// Counter gate: CmbDataFormat of K394, K394D, K394N, filled by the input mode. In counter mode
// the code is the first data character of the "$" AA "A" reply (and the gate command sends
// the list index as that digit); in frequency mode it is format byte bit 2.
inline constexpr std::array<CodeEntry, 3> kCounterGateCounter{{
    {"Low", "0", ""},
    {"High", "1", ""},
    {"None", "2", ""},
}};
inline constexpr std::array<CodeEntry, 2> kCounterGateFrequency{{
    {"0.1 sec", "0", ""},
    {"1 sec", "1", ""},
}};
// CmbRange index 0 ("Counter") gives the counter gates, any other index the frequency gates.
CodeTable counterGateTable(int inputModeIndex);

// Module alarm mode: the fixed entries of CmdAlarmsetting (K302, K302D, K306, K325D, K337).
// The code is the first data character of the "@" AA "DI" reply.
inline constexpr std::array<CodeEntry, 3> kModuleAlarmModeTable{{
    {"Disable", "0", ""},
    {"MOMENTARY", "1", ""},
    {"LATCH", "2", ""},
}};
// What follows "@" AA in the command that sets the mode of each entry.
inline constexpr std::array<std::string_view, 3> kModuleAlarmModeCommands{"DA", "EAM", "EAL"};
std::optional<QString> moduleAlarmModeCommand(int index);

// Card data format: CmbSFormat. M503 and M536H codes are format byte bits 1-0; the M592 code
// is the whole format field of its configuration.
inline constexpr std::array<CodeEntry, 2> kCardFormatM503{{
    {"Engineering unit", "00", ""},
    {"Ohms", "11", ""},
}};
inline constexpr std::array<CodeEntry, 2> kCardFormatM536H{{
    {"Engineering unit", "00", ""},
    {"two's complement", "10", ""},
}};
inline constexpr std::array<CodeEntry, 2> kCardFormatM592{{
    {"Dec", "00", ""},
    {"Hex", "02", ""},
}};
// Empty for cards without a format list (M536 and M541 among them).
CodeTable cardFormatTable(QStringView card);

// Alarm types of a card channel: HAlarmType and LAlarmType. The code is the type letter of
// the "AH"/"AL" read.
inline constexpr std::array<CodeEntry, 3> kAlarmTypeList{{
    {"Disable", "D", ""},
    {"Momentary", "M", ""},
    {"Latch", "L", ""},
}};
inline constexpr std::array<CodeEntry, 2> kAlarmTypeListM592{{
    {"Disable", "D", ""},
    {"Latch", "L", ""},
}};
// The three-entry list for M503, M536, M536H, M541, M547; the two-entry list for M592;
// empty for every other name.
CodeTable alarmTypeTable(QStringView card);
// Letter of the mode command: index 1 "M", index 2 "L"; index 0 (and anything else) sends no
// mode command.
std::optional<QString> alarmModeLetter(int index);
// Letter of the enable command: "D" for index 0, "E" for any other index.
QString alarmEnableLetter(int index);

// ---------------------------------------------------------------------------------------------
// Generic lookups on one table.

QStringList listTexts(CodeTable table);
// The index of the row whose code equals the text exactly (case-sensitive); rows without a
// code never match.
std::optional<int> decodeCode(CodeTable table, QStringView code);
// The code of row index; nullopt outside the table or for a row without a code.
std::optional<QString> encodeCode(CodeTable table, int index);
// The unit of an analog range text: its last two characters (" V", "mV", "mA", "'C").
QString rangeTextUnit(QStringView rangeText);

// ---------------------------------------------------------------------------------------------
// Module range codes (TT of the configuration reply and command).

// The model's own range list; empty for models without one (the digital modules, M500, cards,
// unknown names). Model names are compared whole and case-sensitively.
CodeTable moduleRangeTable(QStringView model);

// The read-back's decoding of TT: a code of the model's own list selects its entry. Any other
// code goes through one comparison chain for every model, in the order 00-06, 0E-14, 08-0D,
// 20-2B, 30-32, 50, 51: the first equal code gives the index that its own family's list has
// for it. So a code of another family picks that family's index in this model's list ("00" on
// a K343 selects its "+/-     10   V"). nullopt for a code outside the chain, and for an index
// beyond the end of the model's list (which would show an empty text).
std::optional<int> decodeModuleRange(QStringView tt, QStringView model);

// Which unit labels of the page receive the unit of a decoded range code.
enum class RangeUnitLabels {
    ReadingAndAlarms, // LabRdu and LabAunit 0 and 1: codes 00-06, 08-0D, 0E-14
    Reading,          // LabRdu: codes 20-2B
    AnalogOutput,     // LabAOS 0 and 1: codes 30-32
    Counters,         // LabFCs 0 and 1: code 51
};
struct RangeUnit
{
    QString unit;
    RangeUnitLabels labels;
};
// The unit that a range code writes, by the code alone (also when the code's index is beyond
// the model's list). nullopt when the code writes no unit: a code outside the chain, or "50".
std::optional<RangeUnit> moduleRangeUnit(QStringView tt);

// Configuration commands carry a TT field for every model but the main unit M500.
bool moduleHasRangeField(QStringView model);
// TT of the configuration command for the selected CmbRange index: the row's code for the
// models with a list; "40" for the digital modules whatever the list shows; nullopt for M500,
// unknown models, an index outside the list and K309's entry without a code.
std::optional<QString> encodeModuleRange(QStringView model, int index);

// ---------------------------------------------------------------------------------------------
// Card range codes (rr of the card configuration reply and command).

// The card's range list; empty for cards without one.
CodeTable cardRangeTable(QStringView card);

// The slot read-back's decoding of rr: one table for every card but M536H, which has a column
// of its own:
//   rr           every other card   M536H
//   00 to 06     0 to 6             0 to 6
//   07           none               7
//   08 to 0B     0 to 3             8 to 11
//   0C, 0D       4, 5               4, 5
//   0E to 15     7 to 14            7 to 14
//   20 to 29     0 to 9             0 to 9
// nullopt for other codes and for an index beyond the end of the card's list.
std::optional<int> decodeSlotRange(QStringView rr, QStringView card);

// The channel read-back's decoding of rr (M536H and M547 channels): "00" to "0B" give 0 to 11,
// "30", "31", "32" give 0, 1, 2, for either card. nullopt for other codes and for an index
// beyond the end of the card's list.
std::optional<int> decodeChannelRange(QStringView rr, QStringView card);
// The unit of the output value labels (LabAOS) that a channel range code writes: "mA" for 30
// and 31, " V" for 32; nullopt for every other code.
std::optional<QString> channelRangeOutputUnit(QStringView rr);

// Unit of an M536H channel by its range code: "00"-"07" " V", "08"-"09" "mV", "0A"-"0B" "mA".
std::optional<QString> m536hChannelUnit(QStringView rr);

// Unit caption and output type (the two-digit form of AOtype) of an M547 channel by its range
// code: "30" mA/"00", "31" mA/"01", "32" " V"/"02".
struct OutputChannelType
{
    QString unit;
    QString outputType;
};
std::optional<OutputChannelType> m547ChannelOutput(QStringView rr);

// rr of the card configuration command for the selected CmbSRange index.
std::optional<QString> encodeCardRange(QStringView card, int index);

// A thermocouple range's code ("0E" and up, of a module's or a card's range): its input has a
// cold junction to calibrate, where the model has one; millivolt, volt and current ranges none.
bool coldJunctionRange(QStringView code);

// ---------------------------------------------------------------------------------------------
// Format byte decoding, on the bit text of the byte (FormatByte::bitText).

// Bits 1-0 as text: "00", "01", "10", "11" give entries 0 to 3.
std::optional<int> decodeDataFormatBits(QStringView bits);
// The same, bounded by the model's data format list (entry 3 exists only on K309), so "11"
// selects nothing elsewhere. nullopt for models whose read-back does not decode the bits.
std::optional<int> decodeModuleDataFormat(QStringView bits, QStringView model);
// The read-back decodes the data format bits for every model except the digital modules,
// the counter modules and the main unit.
bool decodesDataFormat(QStringView model);
// " %" for "01", "Hex" for "10"; nullopt when the unit labels keep their text.
std::optional<QString> dataFormatUnitCaption(QStringView bits);
// Bit 7 as text: "0" gives entry 0, any other character entry 1.
std::optional<int> decodeIntegrationTime(QStringView bit);
// Bits 5-2 as text: "0000" to "1011" give entries 0 to 11.
std::optional<int> decodeSlewRate(QStringView bits);
// Bit 2 as text, frequency mode of the counter modules: "0" entry 0, "1" entry 1.
std::optional<int> decodeFrequencyGate(QStringView bit);
// Card data format: bits 1-0 as text for M503 and M536H, the whole format field for M592.
std::optional<int> decodeCardFormat(QStringView code, QStringView card);
// First data character of the alarm mode read ("0", "1", "2").
std::optional<int> decodeModuleAlarmMode(QStringView code);
// First data character of the gate read in counter mode ("0", "1", "2").
std::optional<int> decodeCounterGate(QStringView code);
// Alarm type letter of a card channel: "D", "M", "L" ("D", "L" on M592).
std::optional<int> decodeAlarmType(QStringView letter, QStringView card);

// ---------------------------------------------------------------------------------------------
// Building the format byte of the configuration commands.

// What each model's configuration command writes into the format byte besides the checksum.
struct FormatFields
{
    bool integrationTime = false; // from CmbDataFormat (modules) or CmbSTimeSlewRate (cards)
    bool slewRate = false;        // from CmbSlowRate (K361) or CmbSTimeSlewRate (M547)
    bool frequencyGate = false;   // from CmbDataFormat, counter modules in frequency mode only
    bool dataFormat = false;      // from CmbDataFormat (modules) or CmbSFormat (cards)
};
FormatFields moduleFormatFields(QStringView model);

// The list indexes a module page holds when its configuration is written.
struct ModuleFormatChoice
{
    bool checksum = false;    // CheckChecksum's caption is not "Disable"
    int rangeIndex = -1;      // CmbRange
    int dataFormatIndex = -1; // CmbDataFormat (data format, integration time or gate)
    int slewRateIndex = -1;   // CmbSlowRate
};
FormatByte moduleFormatByte(QStringView model, const ModuleFormatChoice &choice);

// The format field ff of the card configuration command. M592 sends "00" for "Dec" and "02"
// for "Hex"; the other cards a format byte with the integration time (all but M547), the slew
// rate (M547) and the data format bits (M503; M536H on its slot page). An index without a
// value in its field contributes nothing.
QString cardFormatField(QStringView card, bool channelPage, int timeSlewIndex, int formatIndex);

// ---------------------------------------------------------------------------------------------
// The lists that are prepared for a model's page before its configuration is read back.

enum class ListAction {
    Leave,     // the list keeps the entries and text of an earlier page
    ClearOnly, // the list is emptied and stays empty
    Fill,      // the list is emptied, then receives `entries` in order at positions 0, 1, ...
};

struct ListPlan
{
    ListAction action = ListAction::Leave;
    QStringList entries;
};

// Per list, what the preparation does for a model name (compared whole and case-sensitively).
// Applied in member order: the range and card lists, then CmbDataFormat, then the alarm types.
// The baud list and CmbSlowRate are never touched here.
struct SetupInitPlan
{
    ListPlan cmbRange;
    ListPlan cmbSRange;
    ListPlan cmbSFormat;
    ListPlan cmbSTimeSlewRate;
    ListPlan cmbDataFormat;
    ListPlan hAlarmType;
    ListPlan lAlarmType;
};

SetupInitPlan setupInitPlan(const QString &model);

} // namespace protocol
