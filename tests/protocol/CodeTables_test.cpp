/*
 * Checks the tables that pair the device's codes with list texts, and the functions that translate
 * between a code, a list index and a text. An index only has meaning together with a model's list,
 * so most cases name a model and expect either an index inside that list or nothing. Further tests
 * cover the format byte, whose bit fields are packed and read back, and the plan that says which
 * setup lists are filled, cleared or left alone. The tables are constant and the functions take
 * their whole input as arguments, so the tests can run in any order.
 */
#include "protocol/CodeTables.h"

#include "protocol/ModelInfo.h"

#include "support/Latin1Text.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <set>

using namespace protocol;

namespace {

// Table texts and codes are string views, while the functions under test take and return Qt
// strings, so both sides of a comparison go through this conversion.
QString q(std::string_view text)
{
    return toQString(text);
}

// Gives a table a name for the failure messages, since the table itself carries none.
struct NamedTable
{
    const char *name;
    CodeTable table;
};

// The uniqueness and round-trip tests walk this list, so a new table is covered by them only once
// it is entered here. The baud codes are not in it; the round-trip test has a loop of its own for
// them.
const NamedTable kAllTables[] = {
    {"K302 family", kRangeK302Family},
    {"K306 family", kRangeK306Family},
    {"K309", kRangeK309},
    {"K337", kRangeK337},
    {"K361", kRangeK361},
    {"K394", kRangeK394},
    {"M503", kRangeM503},
    {"M536", kRangeM536},
    {"M536H", kRangeM536H},
    {"M541", kRangeM541},
    {"M547", kRangeM547},
    {"M592", kRangeM592},
    {"data format", kDataFormatTable},
    {"integration time", kIntegrationTimeTable},
    {"slew voltage", kSlewRateVoltage},
    {"slew current", kSlewRateCurrent},
    {"gate counter", kCounterGateCounter},
    {"gate frequency", kCounterGateFrequency},
    {"module alarm mode", kModuleAlarmModeTable},
    {"card format M503", kCardFormatM503},
    {"card format M536H", kCardFormatM536H},
    {"card format M592", kCardFormatM592},
    {"alarm types", kAlarmTypeList},
    {"alarm types M592", kAlarmTypeListM592},
};

// The texts whose blanks matter, with their lengths as the lists show them.
TEST(CodeTables, TextsHaveTheirExactLengths)
{
    // An entry is checked by its position in the table, so inserting or reordering entries breaks
    // this test even when no text has changed.
    struct Case
    {
        std::string_view text;
        int length;
    };
    const Case cases[] = {
        {kRangeK302Family[0].text, 16},  {kRangeK302Family[1].text, 16},
        {kRangeK302Family[2].text, 15},  {kRangeK302Family[3].text, 15},
        {kRangeK302Family[4].text, 16},  {kRangeK302Family[5].text, 15},
        {kRangeK302Family[6].text, 16},  {kRangeK302Family[7].text, 32},
        {kRangeK302Family[8].text, 33},  {kRangeK302Family[9].text, 35},
        {kRangeK302Family[10].text, 33}, {kRangeK302Family[11].text, 35},
        {kRangeK302Family[12].text, 35}, {kRangeK302Family[13].text, 35},
        {kRangeM536H[0].text, 10},       {kRangeM536H[1].text, 10},
        {kRangeM536H[2].text, 9},        {kRangeM536H[3].text, 9},
        {kRangeM536H[4].text, 11},       {kRangeM536H[5].text, 11},
        {kRangeM536H[6].text, 8},        {kRangeM536H[7].text, 8},
        {kRangeM536H[8].text, 11},       {kRangeM536H[9].text, 11},
        {kRangeM536H[10].text, 10},      {kRangeM536H[11].text, 10},
        {kBaudCodeTable[0].text, 9},     {kBaudCodeTable[1].text, 9},
        {kBaudCodeTable[2].text, 9},     {kBaudCodeTable[3].text, 9},
        {kBaudCodeTable[4].text, 11},    {kBaudCodeTable[5].text, 11},
        {kBaudCodeTable[6].text, 11},    {kBaudCodeTable[7].text, 10},
    };
    for (const Case &c : cases)
        EXPECT_EQ(int(c.text.size()), c.length) << '"' << c.text << '"';

    // In these tables the texts share one length. Of M541 only the first seven entries do: the
    // next one, "T/C Type J 0~760'C", has 18 characters instead of 10.
    const std::pair<CodeTable, int> sameLength[] = {
        {kRangeK306Family, 14},
        {kRangeK337, 14},
        {kRangeM536, 10},
        {CodeTable(kRangeM541).first(7), 10},
        {kIntegrationTimeTable, 12},
    };
    for (const auto &[table, length] : sameLength) {
        for (const CodeEntry &entry : table)
            EXPECT_EQ(int(entry.text.size()), length) << '"' << entry.text << '"';
    }
}

// The sizes matter because a decoded index is accepted or refused by the length of the model's
// list: an extra entry would let codes through that give nothing today. Unique codes are what lets
// a code lead back to a single entry.
TEST(CodeTables, TablesHaveTheirSizesAndUniqueCodes)
{
    const std::pair<CodeTable, std::size_t> sizes[] = {
        {kRangeK302Family, 14}, {kRangeK306Family, 6},  {kRangeK309, 13}, {kRangeK337, 5},
        {kRangeK361, 3},        {kRangeK394, 2},        {kRangeM503, 10}, {kRangeM536, 6},
        {kRangeM536H, 12},      {kRangeM541, 15},       {kRangeM547, 3},  {kRangeM592, 3},
        {kSlewRateVoltage, 12}, {kSlewRateCurrent, 12},
    };
    for (const auto &[table, size] : sizes)
        EXPECT_EQ(table.size(), size);

    for (const NamedTable &t : kAllTables) {
        std::set<std::string_view> codes;
        for (const CodeEntry &entry : t.table) {
            // Entries without a code are left out, since several of them in one table would
            // otherwise count as duplicates.
            if (!entry.code.empty()) {
                EXPECT_TRUE(codes.insert(entry.code).second) << t.name << " " << entry.code;
            }
        }
    }
}

// The live values show the unit as the last two characters of the range text.
TEST(CodeTables, AnalogRangeTextsEndInTheirUnit)
{
    // Here each entry states its unit, and the end of its text must agree with it. Volts are
    // written " V" with the blank, so that every unit is two characters long: "0 to 10  V" yields
    // " V".
    for (CodeTable table : {CodeTable(kRangeK302Family), CodeTable(kRangeK306Family),
                            CodeTable(kRangeK309), CodeTable(kRangeK337), CodeTable(kRangeK361)}) {
        for (const CodeEntry &entry : table)
            EXPECT_EQ(rangeTextUnit(q(entry.text)), q(entry.unit)) << entry.text;
    }
    // For the card tables only membership in the four known units is checked, so a text ending in
    // the wrong one of them would still pass.
    const QStringList units{q(" V"), q("mV"), q("mA"), q("'C")};
    for (CodeTable table : {CodeTable(kRangeM503), CodeTable(kRangeM536), CodeTable(kRangeM536H),
                            CodeTable(kRangeM541), CodeTable(kRangeM547)}) {
        for (const CodeEntry &entry : table)
            EXPECT_TRUE(units.contains(rangeTextUnit(q(entry.text)))) << entry.text;
    }
}

// Every code a command can carry reads back as the entry it came from.
TEST(CodeTables, EveryCodeRoundTrips)
{
    // The trip starts from the index: encode it, decode the code, and expect the same index. An
    // entry without a code must encode to nothing. The ASSERT matters because the next line
    // dereferences the optional.
    for (const NamedTable &t : kAllTables) {
        for (int i = 0; i < int(t.table.size()); ++i) {
            const auto code = encodeCode(t.table, i);
            if (t.table[std::size_t(i)].code.empty()) {
                EXPECT_FALSE(code) << t.name << " " << i;
                continue;
            }
            ASSERT_TRUE(code) << t.name << " " << i;
            EXPECT_EQ(decodeCode(t.table, *code), i) << t.name << " " << i;
        }
    }

    // Every model's range list, as the model table gives it.
    for (const ModelInfo &row : models()) {
        const QString model = q(row.name);
        if (row.isModule()) {
            const CodeTable list = moduleRangeTable(model);
            // Comparing the data pointers shows that the lookup by model name hands out the very
            // table the model's row refers to, not another one with equal contents.
            EXPECT_EQ(list.data(), row.ranges.data()) << row.name;
            for (int i = 0; i < int(list.size()); ++i) {
                const auto tt = encodeModuleRange(model, i);
                if (!tt)
                    continue; // K309's last entry has no code
                EXPECT_EQ(decodeModuleRange(*tt, model), i) << row.name << " " << i;
            }
        } else if (row.isCard()) {
            // A card's range is read back with its slot, or with its channel where it is set
            // per channel.
            const CodeTable list = cardRangeTable(model);
            EXPECT_EQ(list.data(), row.ranges.data()) << row.name;
            for (int i = 0; i < int(list.size()); ++i) {
                const QString rr = *encodeCardRange(model, i);
                const auto bySlot = decodeSlotRange(rr, model);
                if (row.rangePerChannel) {
                    // Where the range is set per channel, the channel decoder must return the
                    // index. The slot decoder may know nothing of the code, but if it answers, it
                    // must not give a different index.
                    EXPECT_EQ(decodeChannelRange(rr, model), i) << row.name << " " << i;
                    EXPECT_TRUE(!bySlot || *bySlot == i) << row.name << " " << i;
                } else {
                    EXPECT_EQ(bySlot, i) << row.name << " " << i;
                }
            }
        }
    }

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(decodeBaudCode(*encodeBaudCode(i)), i);
    for (int bits = 0; bits < 4; ++bits) {
        // bitText puts bit 7 first, so positions 6 and 7 of the text are bits 1 and 0, where the
        // data format sits.
        const FormatByte ff = FormatByte().withDataFormat(bits);
        EXPECT_EQ(decodeDataFormatBits(ff.bitText().mid(6, 2)), bits);
    }
    for (int code = 0; code < 12; ++code) {
        // 0xC3 has all bits set except 5 to 2, the slew field, so the test also shows that the
        // neighbouring bits do not leak into the code. Code 11 is 1011, which makes the byte
        // 11101111, and mid(2, 4) reads 1011 back.
        const FormatByte ff = FormatByte(0xC3).withSlewRateCode(code);
        EXPECT_EQ(decodeSlewRate(ff.bitText().mid(2, 4)), code);
        EXPECT_EQ(FormatByte::fromHex(ff.toHex()), ff);
    }
}

// A code is looked up across the families, and the index found there is then applied to the
// model's own list if it fits. So 06 is entry 4 for K337 but entry 6 for K302, and 50 selects
// entry 0 on K302 although it belongs to K394. 0E has index 7, which K302 can show and K306, with
// six entries, cannot.
TEST(CodeTables, ModuleRangeChainFollowsTheReadBack)
{
    struct Case
    {
        const char *tt;
        const char *model;
        std::optional<int> index;
        const char *text; // expected list text, "" when nothing is selected
    };
    const Case cases[] = {
        {"2B", "K309", 11, "Cu 0'C 0 to 120'C"},
        {"06", "K337", 4, "+/-     20  mA"},
        {"06", "K302", 6, "+/-       20  mA"},
        {"00", "K343", 0, "+/-     10   V"}, // another family's code, this list's index
        {"50", "K302", 0, "+/-       15  mV"},
        {"0E", "K348M", 7, "Type J Thermocouple 0'C to 760'C"},
        {"0D", "K325D", 5, "+/-     20  mA"},
        {"32", "K361", 2, "0 to 10  V"},
        {"51", "K394N", 1, "Freguency"},
        {"0E", "K306", std::nullopt, ""}, // index 7 is beyond the six entries
        {"03", "K337", 3, "+/-    500  mV"},
        {"05", "K337", std::nullopt, ""},
        {"07", "K302", std::nullopt, ""}, // not in the chain
        {"15", "K302", std::nullopt, ""}, // a card's code
        {"40", "K372", std::nullopt, ""},
        {"0e", "K302", std::nullopt, ""}, // codes are compared as upper-case text
        {"0", "K302", std::nullopt, ""},
        {"", "K302", std::nullopt, ""},
        {"00", "K372", std::nullopt, ""}, // no list of its own
        {"00", "k302", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tt << " on " << c.model);
        const auto index = decodeModuleRange(q(c.tt), q(c.model));
        EXPECT_EQ(index, c.index);
        // The text is taken from the model's own list, which is what a user would see, even when
        // the code came from another family. The guard is needed because the index is
        // dereferenced.
        if (index) {
            EXPECT_EQ(q(moduleRangeTable(q(c.model))[std::size_t(*index)].text), q(c.text));
        }
    }
    // K309's last entry has no code of its own; only the thermocouple code that sits at the
    // same index of the first family reaches it, as with every code of another family.
    for (int code = 0; code < 256; ++code) {
        // Builds each possible two-digit code as upper-case hex, for example 10 as "0A", so the
        // claim is checked for the whole byte and not for samples.
        const QString tt = QString::number(code, 16).toUpper().rightJustified(2, u'0');
        if (tt != u"13") {
            EXPECT_NE(decodeModuleRange(tt, u"K309"), 12) << tt.toStdString();
        }
    }
    EXPECT_EQ(decodeModuleRange(u"13", u"K309"), 12);
}

// No model is passed in, so one code gives one unit everywhere. The labels value says where the
// unit applies: 2B gives 'C for the reading alone, 0E gives the same unit for the reading and the
// alarms. 50 has no unit, while its neighbour 51 has Hz.
TEST(CodeTables, ModuleRangeUnitGoesByTheCodeAlone)
{
    struct Case
    {
        const char *tt;
        std::optional<RangeUnit> unit;
    };
    const Case cases[] = {
        {"00", RangeUnit{q("mV"), RangeUnitLabels::ReadingAndAlarms}},
        {"06", RangeUnit{q("mA"), RangeUnitLabels::ReadingAndAlarms}},
        {"0E", RangeUnit{q("'C"), RangeUnitLabels::ReadingAndAlarms}},
        {"0A", RangeUnit{q(" V"), RangeUnitLabels::ReadingAndAlarms}},
        {"2B", RangeUnit{q("'C"), RangeUnitLabels::Reading}},
        {"31", RangeUnit{q("mA"), RangeUnitLabels::AnalogOutput}},
        {"32", RangeUnit{q(" V"), RangeUnitLabels::AnalogOutput}},
        {"51", RangeUnit{q("Hz"), RangeUnitLabels::Counters}},
        {"50", std::nullopt},
        {"07", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tt);
        const auto unit = moduleRangeUnit(q(c.tt));
        // Stops the test if only one side holds a unit, because the lines below read both.
        ASSERT_EQ(unit.has_value(), c.unit.has_value());
        if (unit) {
            EXPECT_EQ(unit->unit, c.unit->unit);
            EXPECT_EQ(unit->labels, c.unit->labels);
        }
    }
}

// The reverse of the decoding, with stricter results: an index outside the list gives nothing.
// K372 and K387 yield 40 for the indexes tried, even -1, while M500 yields nothing at all;
// moduleHasRangeField tells these two situations apart.
TEST(CodeTables, ModuleRangeEncoding)
{
    struct Case
    {
        const char *model;
        int index;
        std::optional<QString> tt;
    };
    const Case cases[] = {
        {"K302", 6, q("06")},       {"K302D", 7, q("0E")},      {"K348M", 13, q("14")},
        {"K343", 0, q("08")},       {"K309", 11, q("2B")},      {"K309", 12, std::nullopt},
        {"K337", 4, q("06")},       {"K361", 2, q("32")},       {"K394D", 1, q("51")},
        {"K372", -1, q("40")},      {"K387", 5, q("40")},       {"M500", 0, std::nullopt},
        {"K302", -1, std::nullopt}, {"K302", 14, std::nullopt}, {"K999", 0, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(encodeModuleRange(q(c.model), c.index), c.tt) << c.model << " " << c.index;
    EXPECT_FALSE(moduleHasRangeField(u"M500"));
    EXPECT_TRUE(moduleHasRangeField(u"K372"));
}

// The first character is ignored, so "X9" reads like "09". The second runs from 3 to 9 for indexes
// 0 to 6, and A is index 7. Encoding always writes a leading 0 here, so "1A" decodes to 7 but 7
// encodes to "0A".
TEST(CodeTables, BaudCodeIsReadFromItsSecondCharacter)
{
    struct Case
    {
        const char *cc;
        std::optional<int> index;
    };
    const Case cases[] = {
        {"0A", 7},
        {"06", 3},
        {"1A", 7},
        {"03", 0},
        {"X9", 6},
        {"0B", std::nullopt},
        {"02", std::nullopt},
        {"0a", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeBaudCode(q(c.cc)), c.index) << c.cc;
    EXPECT_EQ(q(kBaudCodeTable[*decodeBaudCode(u"0A")].text), q("115.2 kbps"));
    EXPECT_EQ(q(kBaudCodeTable[*decodeBaudCode(u"06")].text), q("9600  bps"));
    EXPECT_EQ(encodeBaudCode(0), q("03"));
    EXPECT_EQ(encodeBaudCode(7), q("0A"));
    EXPECT_EQ(encodeBaudCode(8), std::nullopt);
    EXPECT_EQ(encodeBaudCode(-1), std::nullopt);
    EXPECT_EQ(baudTexts().size(), 8);
}

// Bit 7 is the integration time, bit 6 the checksum, bits 5 to 2 the slew code and bits 1 to 0 the
// data format. 40 is 01000000, so only the checksum is on. The gate time shares bits with the slew
// code: 0x04 reads as gate time 1.
TEST(CodeTables, FormatByteFields)
{
    const auto ff40 = FormatByte::fromHex(u"40");
    ASSERT_TRUE(ff40);
    EXPECT_TRUE(ff40->checksum());
    EXPECT_EQ(ff40->integrationTime(), 0);
    EXPECT_EQ(ff40->slewRateCode(), 0);
    EXPECT_EQ(ff40->dataFormat(), 0);
    EXPECT_EQ(ff40->bitText(), q("01000000"));
    // The decoders that work on pieces of the bit text must agree with the accessors on the byte
    // itself.
    EXPECT_EQ(decodeIntegrationTime(ff40->bitText().left(1)), 0);
    EXPECT_EQ(decodeSlewRate(ff40->bitText().mid(2, 4)), 0);
    EXPECT_EQ(decodeDataFormatBits(ff40->bitText().mid(6, 2)), 0);

    const FormatByte ff1E(0x1E); // bits 5-2 "0111", bits 1-0 not part of the slew code
    EXPECT_EQ(ff1E.slewRateCode(), 7);
    EXPECT_EQ(ff1E.bitText().mid(2, 4), q("0111"));
    EXPECT_EQ(FormatByte(0x04).gateTime(), 1);
    EXPECT_EQ(FormatByte(0x80).integrationTime(), 1);
    EXPECT_EQ(FormatByte(0x0C).toHex(), q("0C"));

    // Exactly two hex digits are required; blanks and signs are refused too. Lower-case digits are
    // fine, unlike in the range codes, where "0e" finds nothing.
    for (const char *bad : {"", "4", "040", "4G", " 4", "+4", "-1"})
        EXPECT_EQ(FormatByte::fromHex(q(bad)), std::nullopt) << bad;
    EXPECT_EQ(FormatByte::fromHex(u"c0"), FormatByte(0xC0));

    // A value that does not fit its field contributes nothing.
    EXPECT_EQ(FormatByte().withSlewRateCode(16), FormatByte());
    EXPECT_EQ(FormatByte().withIntegrationTime(-1), FormatByte());
    EXPECT_EQ(FormatByte().withDataFormat(4), FormatByte());
    // Setting a field first clears its old bits: 0xFF with slew code 0 leaves 0xC3. Without the
    // clearing, an old code would be mixed into the new one.
    EXPECT_EQ(FormatByte(0xFF).withSlewRateCode(0), FormatByte(0xC3));
}

// The two bits are read as a number and then held against the length of the model's list. So 11,
// which is 3, is refused for K306 with three entries but accepted for K309 with four. Models whose
// list holds no formats give nothing even for 00.
TEST(CodeTables, FormatByteDecoders)
{
    // Data format, bounded by each model's list.
    EXPECT_EQ(decodeModuleDataFormat(u"10", u"K306"), 2);
    EXPECT_EQ(dataFormatUnitCaption(u"10"), q("Hex"));
    EXPECT_EQ(dataFormatUnitCaption(u"01"), q(" %"));
    EXPECT_EQ(dataFormatUnitCaption(u"00"), std::nullopt);
    EXPECT_EQ(dataFormatUnitCaption(u"11"), std::nullopt);
    EXPECT_EQ(decodeModuleDataFormat(u"11", u"K306"), std::nullopt);
    EXPECT_EQ(decodeModuleDataFormat(u"11", u"K309"), 3);
    EXPECT_EQ(decodeModuleDataFormat(u"01", u"K343"), 1); // replaced by the integration time
    EXPECT_EQ(decodeModuleDataFormat(u"00", u"K372"), std::nullopt);
    EXPECT_EQ(decodeModuleDataFormat(u"00", u"M500"), std::nullopt);
    EXPECT_EQ(decodeModuleDataFormat(u"00", u"K394N"), std::nullopt);
    // These models must be told apart from those below before the bits are read, since 00 would
    // otherwise pass as the first entry.
    for (const char *model : {"K372", "K376", "K378", "K387", "K394", "K394D", "K394N", "M500"})
        EXPECT_FALSE(decodesDataFormat(q(model))) << model;
    for (const char *model : {"K302", "K309", "K343", "K348M", "K361"})
        EXPECT_TRUE(decodesDataFormat(q(model))) << model;

    EXPECT_EQ(decodeIntegrationTime(u"0"), 0);
    EXPECT_EQ(decodeIntegrationTime(u"1"), 1);
    EXPECT_EQ(decodeIntegrationTime(u"x"), 1); // anything but "0" is the 50 Hz time
    EXPECT_EQ(decodeIntegrationTime(u""), std::nullopt);

    // Four bits could hold 16 values but the slew tables have 12 entries, so 1011 (11) is the last
    // one accepted. A text that is not four characters long, such as "011", is refused.
    EXPECT_EQ(decodeSlewRate(u"1011"), 11);
    EXPECT_EQ(decodeSlewRate(u"1100"), std::nullopt);
    EXPECT_EQ(decodeSlewRate(u"1111"), std::nullopt);
    EXPECT_EQ(decodeSlewRate(u"011"), std::nullopt);
    EXPECT_EQ(decodeFrequencyGate(u"1"), 1);
    EXPECT_EQ(decodeFrequencyGate(u"2"), std::nullopt);
}

// The index belongs to the list of the given card, so the same letter can have different indexes:
// L is 2 for M547, whose list has Disable, Momentary and Latch, but 1 for M592, whose list lacks
// Momentary. That also makes M meaningless for M592.
TEST(CodeTables, ModeLettersAndCardFormats)
{
    struct Case
    {
        // A function pointer lets decoders with the same signature share one table of cases.
        std::optional<int> (*decode)(QStringView);
        const char *code;
        std::optional<int> index;
    };
    const Case cases[] = {
        {decodeModuleAlarmMode, "0", 0},
        {decodeModuleAlarmMode, "2", 2},
        {decodeModuleAlarmMode, "3", std::nullopt},
        {decodeModuleAlarmMode, "", std::nullopt},
        {decodeCounterGate, "2", 2},
        {decodeCounterGate, "3", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.decode(q(c.code)), c.index) << c.code;
    EXPECT_EQ(moduleAlarmModeCommand(1), q("EAM"));
    EXPECT_EQ(moduleAlarmModeCommand(3), std::nullopt);

    struct CardCase
    {
        // Same idea for the decoders that also need the card, because its list decides which index
        // a code has.
        std::optional<int> (*decode)(QStringView, QStringView);
        const char *code;
        const char *card;
        std::optional<int> index;
    };
    const CardCase cardCases[] = {
        {decodeCardFormat, "11", "M503", 1},
        {decodeCardFormat, "01", "M503", std::nullopt},
        {decodeCardFormat, "10", "M536H", 1},
        {decodeCardFormat, "11", "M536H", std::nullopt},
        {decodeCardFormat, "02", "M592", 1},
        {decodeCardFormat, "00", "M536", std::nullopt},
        {decodeAlarmType, "M", "M503", 1},
        {decodeAlarmType, "L", "M547", 2},
        {decodeAlarmType, "M", "M592", std::nullopt},
        {decodeAlarmType, "L", "M592", 1},
        {decodeAlarmType, "D", "M562", std::nullopt},
        {decodeAlarmType, "d", "M503", std::nullopt},
    };
    for (const CardCase &c : cardCases)
        EXPECT_EQ(c.decode(q(c.code), q(c.card)), c.index) << c.code << " " << c.card;

    // Index 0 is Disable, which has no mode letter of its own; switching an alarm off goes through
    // alarmEnableLetter, which gives D for 0 and E for 1.
    EXPECT_EQ(alarmModeLetter(0), std::nullopt);
    EXPECT_EQ(alarmModeLetter(1), q("M"));
    EXPECT_EQ(alarmModeLetter(2), q("L"));
    EXPECT_EQ(alarmModeLetter(3), std::nullopt);
    EXPECT_EQ(alarmEnableLetter(0), q("D"));
    EXPECT_EQ(alarmEnableLetter(1), q("E"));
    // The argument is an index into the output ranges: 2 is the voltage range of K361 ("0 to 10
    // V"). Other values, including -1 for no selection, fall to the current table.
    EXPECT_EQ(slewRateTable(2).data(), kSlewRateVoltage.data());
    EXPECT_EQ(slewRateTable(0).data(), kSlewRateCurrent.data());
    EXPECT_EQ(slewRateTable(-1).data(), kSlewRateCurrent.data());
    EXPECT_EQ(counterGateTable(0).data(), kCounterGateCounter.data());
    EXPECT_EQ(counterGateTable(1).data(), kCounterGateFrequency.data());
}

// A slot and a channel are decoded by different rules, so the same code can give different
// results: 0C on M536H is index 4 by slot but nothing by channel. The card matters as well, since
// 0A is entry 10 for M536H and entry 2 for M536. An index past the end of the card's list gives
// nothing, as with 0E on M536.
TEST(CodeTables, CardRangeDecoding)
{
    struct Case
    {
        const char *rr;
        const char *card;
        std::optional<int> index;
    };
    const Case slot[] = {
        {"0E", "M541", 7},
        {"03", "M541", 3},
        {"15", "M541", 14},
        {"25", "M503", 5},
        {"02", "M592", 2},
        {"00", "M592", 0},
        {"0A", "M536H", 10},
        {"0A", "M536", 2},
        {"0C", "M536H", 4},
        {"07", "M536H", 7},
        {"07", "M541", std::nullopt},
        {"30", "M547", std::nullopt},
        {"0E", "M536", std::nullopt}, // beyond 6 entries
        {"05", "M592", std::nullopt},
        {"2A", "M503", std::nullopt},
        {"", "M503", std::nullopt},
        {"20", "M562", std::nullopt},
    };
    for (const Case &c : slot)
        EXPECT_EQ(decodeSlotRange(q(c.rr), q(c.card)), c.index) << c.rr << " " << c.card;
    EXPECT_EQ(q(kRangeM541[*decodeSlotRange(u"0E", u"M541")].text), q("T/C Type J 0~760'C"));

    // Output codes such as 30 to 32 are decoded here and not by slot: M547 gets nothing for 30
    // from the slot decoder, yet 32 is its entry 2 by channel.
    const Case channel[] = {
        {"0B", "M536H", 11},
        {"30", "M536H", 0},
        {"32", "M547", 2},
        {"05", "M547", std::nullopt},
        {"0C", "M536H", std::nullopt},
        {"30", "M562", std::nullopt},
    };
    for (const Case &c : channel)
        EXPECT_EQ(decodeChannelRange(q(c.rr), q(c.card)), c.index) << c.rr << " " << c.card;
    // Only the output ranges have a unit in this function; 0B, an input range of M536H, gives
    // nothing although m536hChannelUnit covers that card's codes.
    EXPECT_EQ(channelRangeOutputUnit(u"32"), q(" V"));
    EXPECT_EQ(channelRangeOutputUnit(u"30"), q("mA"));
    EXPECT_EQ(channelRangeOutputUnit(u"0B"), std::nullopt);

    EXPECT_EQ(m536hChannelUnit(u"07"), q(" V"));
    EXPECT_EQ(m536hChannelUnit(u"09"), q("mV"));
    EXPECT_EQ(m536hChannelUnit(u"0A"), q("mA"));
    EXPECT_EQ(m536hChannelUnit(u"0C"), std::nullopt);
    // The output type keeps the last digit of the range code behind a 0, so 31 becomes 01 and 32
    // becomes 02.
    const auto m547 = m547ChannelOutput(u"31");
    ASSERT_TRUE(m547);
    EXPECT_EQ(m547->unit, q("mA"));
    EXPECT_EQ(m547->outputType, q("01"));
    EXPECT_EQ(m547ChannelOutput(u"32")->outputType, q("02"));
    EXPECT_EQ(m547ChannelOutput(u"33"), std::nullopt);
}

// The model decides which bits a choice goes into. For K343 index 1 is an integration time, so it
// sets bit 7, and with the checksum the byte is 80 + 40 = C0. For K361 slew index 11 gives 2C, and
// format 1 makes it 2D. Choices that the model has no use for, or that lie outside the list, add
// nothing.
TEST(CodeTables, ModuleFormatByteBuilding)
{
    struct Case
    {
        const char *model;
        // Fields not named in a case keep their defaults, so a case shows only the choices that
        // matter for it.
        ModuleFormatChoice choice;
        const char *ff;
    };
    const Case cases[] = {
        {"K343", {.checksum = true, .dataFormatIndex = 1}, "C0"},
        {"K361", {.dataFormatIndex = 1, .slewRateIndex = 11}, "2D"},
        {"K394", {.rangeIndex = 1, .dataFormatIndex = 1}, "04"},
        {"K394N", {.rangeIndex = 0, .dataFormatIndex = 1}, "00"}, // counter mode: gate command
        {"K302", {.checksum = true, .dataFormatIndex = 2}, "42"},
        {"K309", {.dataFormatIndex = 3}, "03"},
        {"K348", {.dataFormatIndex = 3}, "00"}, // its list holds integration times only
        {"K372", {.checksum = true, .rangeIndex = 3, .dataFormatIndex = 2}, "40"},
        {"M500", {.checksum = true, .dataFormatIndex = 1}, "40"},
        {"K361", {.dataFormatIndex = -1, .slewRateIndex = 12}, "00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(moduleFormatByte(q(c.model), c.choice).toHex(), q(c.ff)) << c.model;
}

// timeSlew is an integration time for some cards and a slew index for others: 1 on M503 sets bit
// 7, while 3 on M547 becomes 0C, that is 3 shifted left by two. The format index is translated by
// card too: 1 is 11 in bits for M503, making 83 with the time, but 02 for M536H. On the channel
// page M536H takes the time and drops the format.
TEST(CodeTables, CardFormatFieldBuilding)
{
    struct Case
    {
        const char *card;
        bool channelPage;
        int timeSlew;
        int format;
        const char *ff;
    };
    const Case cases[] = {
        {"M503", false, 1, 1, "83"}, {"M503", true, 0, 0, "00"},   {"M536H", false, 0, 1, "02"},
        {"M536H", true, 1, 1, "80"}, {"M536", false, 1, 1, "80"},  {"M541", false, 0, 5, "00"},
        {"M547", true, 3, 0, "0C"},  {"M547", true, 12, 0, "00"},  {"M592", false, 1, 1, "02"},
        {"M592", false, 1, 0, "00"}, {"M592", false, 0, -1, "00"}, {"M503", false, -1, -1, "00"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cardFormatField(q(c.card), c.channelPage, c.timeSlew, c.format), q(c.ff))
            << c.card << " " << c.timeSlew << " " << c.format;
    }
}

// -1 leave, 0 clear only, n > 0 filled with n entries.
struct PlanCase
{
    const char *model;
    // The names follow the members of SetupInitPlan. alarmTypes stands for both the high and the
    // low alarm list.
    int cmbRange, cmbSRange, cmbSFormat, cmbSTimeSlewRate, cmbDataFormat, alarmTypes;
};

// Reduces a plan to one number that the table can hold. -100 marks a plan that contradicts itself,
// such as a fill without entries or a clear that carries some; since no case expects -100, such a
// plan always fails.
int shape(const ListPlan &plan)
{
    switch (plan.action) {
    case ListAction::Leave:
        return -1;
    case ListAction::ClearOnly:
        return plan.entries.isEmpty() ? 0 : -100;
    case ListAction::Fill:
        return plan.entries.isEmpty() ? -100 : int(plan.entries.size());
    }
    // Reached only by an action that is none of the three, and it fails the comparison in the same
    // way.
    return -100;
}

// Leave and ClearOnly have to be kept apart: a list that is left alone keeps its old entries, a
// cleared one ends up empty. In these cases the data format and alarm lists are at least cleared
// for any model, even an unknown one, so nothing from the previous model stays in them. Names must
// match exactly: "k343" and "K343 " count as unknown.
TEST(CodeTables, SetupInitPlanPerModel)
{
    const PlanCase cases[] = {
        {"K302", 14, -1, -1, -1, 3, 0},  {"K302D", 14, -1, -1, -1, 3, 0},
        {"K348", 14, -1, -1, -1, 2, 0},  {"K348M", 14, -1, -1, -1, 2, 0},
        {"K306", 6, -1, -1, -1, 3, 0},   {"K325D", 6, -1, -1, -1, 3, 0},
        {"K343", 6, -1, -1, -1, 2, 0},   {"K309", 13, -1, -1, -1, 4, 0},
        {"K337", 5, -1, -1, -1, 3, 0},   {"K361", 3, -1, -1, -1, 3, 0},
        {"K394", 2, -1, -1, -1, 0, 0},   {"K394D", 2, -1, -1, -1, 0, 0},
        {"K394N", 2, -1, -1, -1, 0, 0},  {"M503", -1, 10, 2, 2, 0, 3},
        {"M536", -1, 6, -1, 2, 0, 3},    {"M536H", -1, 12, 2, -1, 0, 3},
        {"M541", -1, 15, -1, 2, 0, 3},   {"M547", -1, 3, -1, 0, 0, 3},
        {"M592", -1, 3, 2, -1, 0, 2},    {"K372", -1, -1, -1, -1, 0, 0},
        {"M500", -1, -1, -1, -1, 0, 0},  {"M562", -1, -1, -1, -1, 0, 0},
        {"k343", -1, -1, -1, -1, 0, 0},  {"", -1, -1, -1, -1, 0, 0},
        {"K343 ", -1, -1, -1, -1, 0, 0},
    };
    for (const PlanCase &c : cases) {
        SCOPED_TRACE(c.model);
        const SetupInitPlan plan = setupInitPlan(q(c.model));
        EXPECT_EQ(shape(plan.cmbRange), c.cmbRange);
        EXPECT_EQ(shape(plan.cmbSRange), c.cmbSRange);
        EXPECT_EQ(shape(plan.cmbSFormat), c.cmbSFormat);
        EXPECT_EQ(shape(plan.cmbSTimeSlewRate), c.cmbSTimeSlewRate);
        EXPECT_EQ(shape(plan.cmbDataFormat), c.cmbDataFormat);
        EXPECT_EQ(shape(plan.hAlarmType), c.alarmTypes);
        // The table checks the size of the high alarm list only; these two lines extend the result
        // to the low one.
        EXPECT_EQ(plan.lAlarmType.action, plan.hAlarmType.action);
        EXPECT_EQ(plan.lAlarmType.entries, plan.hAlarmType.entries);
    }
}

// Complements the sizes checked above with the entries themselves, in their order, since an index
// chosen in a list is later encoded by position. Whole lists are compared where order matters, for
// instance Disable, Momentary, Latch, where swapping two entries would keep the size but change
// the meaning.
TEST(CodeTables, SetupInitPlanTexts)
{
    const SetupInitPlan k309 = setupInitPlan(q("K309"));
    EXPECT_EQ(k309.cmbRange.entries.last(), q("T1 -50 to 150'C"));
    EXPECT_EQ(k309.cmbDataFormat.entries, (QStringList{q("Engineering units"), q("% of FSR"),
                                                       q("2's complement of Hex"), q("Ohms")}));

    // For K343 the data format list holds integration times instead, which is why its index ends
    // up in bit 7 of the format byte.
    EXPECT_EQ(setupInitPlan(q("K343")).cmbDataFormat.entries,
              (QStringList{q("50 ms (60Hz)"), q("60 ms (50Hz)")}));
    EXPECT_EQ(setupInitPlan(q("K394")).cmbRange.entries,
              (QStringList{q("Counter"), q("Freguency")}));
    EXPECT_EQ(setupInitPlan(q("K337")).cmbRange.entries, listTexts(kRangeK337));

    const SetupInitPlan m503 = setupInitPlan(q("M503"));
    EXPECT_EQ(m503.cmbSFormat.entries, (QStringList{q("Engineering unit"), q("Ohms")}));
    // Comparing with listTexts ties the plan to the shared table, so a changed table text needs no
    // second edit here.
    EXPECT_EQ(m503.cmbSTimeSlewRate.entries, listTexts(kIntegrationTimeTable));
    EXPECT_EQ(m503.hAlarmType.entries, (QStringList{q("Disable"), q("Momentary"), q("Latch")}));
    EXPECT_EQ(m503.cmbSRange.entries.first(), q("Pt.00385 +/-100'C"));

    EXPECT_EQ(setupInitPlan(q("M536H")).cmbSFormat.entries,
              (QStringList{q("Engineering unit"), q("two's complement")}));
    const SetupInitPlan m592 = setupInitPlan(q("M592"));
    EXPECT_EQ(m592.cmbSFormat.entries, (QStringList{q("Dec"), q("Hex")}));
    EXPECT_EQ(m592.lAlarmType.entries, (QStringList{q("Disable"), q("Latch")}));
    EXPECT_EQ(m592.cmbSRange.entries,
              (QStringList{q("Bi-direction counter"), q("Up/Down counter"), q("Frequency")}));
}

} // namespace
