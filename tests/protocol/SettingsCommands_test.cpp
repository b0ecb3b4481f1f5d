/*
 * Checks how list selections and typed text become the fields of commands for modules, cards,
 * alarms, mappings and outputs. A builder gives either the complete text or nothing, and nothing
 * means that no command may be sent. The tests are tables that set inputs beside the exact text
 * expected, with a null pointer in the table standing for nothing. No state passes from one row or
 * test to the next.
 */
#include "protocol/SettingsCommands.h"

#include "support/Latin1Text.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace protocol;

// Turns a table entry into what the builders return. A null pointer becomes an empty optional,
// while "" stays a present but empty text, so the two are not mixed up in a comparison.
std::optional<QString> opt(const char *text)
{
    return text ? std::optional<QString>(q(text)) : std::nullopt;
}

TEST(SettingsCommands, ModuleConfigurationFields)
{
    struct Case
    {
        const char *model;
        const char *newAddress;
        // The values are range, baud rate, data format, slew rate and checksum, with -1 for a list
        // without a selection. They come out as address, range code, baud code and format byte.
        // For the K361 row, range 0 gives 30, baud 3 gives 06, and the format byte is 11 shifted
        // left by two bits plus 1: 2C + 1 = 2D. The checksum flag adds 40 to that byte.
        ModuleSettings settings;
        const char *fields; // nullptr: nothing may be sent
        const char *gate;
    } cases[] = {
        // Integration time "60 ms (50Hz)" with checksums: FF C0.
        {"K343",
         "05",
         {.rangeIndex = 0, .baudIndex = 3, .dataFormatIndex = 1, .checksum = true},
         "050806C0",
         nullptr},
        // Data format 1, slew rate 11, no checksum: FF 2D.
        {"K361", "01", {0, 3, 1, 11, false}, "0130062D", nullptr},
        // Frequency mode with "1 sec": TT 51, FF 04, no gate command.
        {"K394", "01", {1, 3, 1, -1, false}, "01510604", nullptr},
        // Counter mode: the gate goes in a command of its own.
        {"K394D", "02", {0, 3, 2, -1, true}, "02500640", "2"},
        // The main unit: no range field, the checksum bit alone.
        {"M500", "00", {-1, 7, -1, -1, true}, "000A40", nullptr},
        // The digital modules send "40" whatever the range list shows.
        {"K372", "11", {-1, 0, -1, -1, false}, "11400300", nullptr},
        {"K302", "0A", {13, 4, 2, -1, false}, "0A140702", nullptr},
        // Malformed: no code for the K309's last entry, unselected lists, a bad address, a
        // model without general settings.
        {"K309", "01", {12, 3, 0, -1, false}, nullptr, nullptr},
        {"K302", "01", {0, -1, 0, -1, false}, nullptr, nullptr},
        {"K302", "01", {0, 3, -1, -1, false}, nullptr, nullptr},
        {"K302", "01", {-1, 3, 0, -1, false}, nullptr, nullptr},
        {"K343", "01", {0, 3, 2, -1, false}, nullptr, nullptr},
        {"K361", "01", {0, 3, 0, -1, false}, nullptr, nullptr},
        {"K394", "01", {0, 3, -1, -1, false}, nullptr, nullptr},
        {"K394", "01", {1, 3, 2, -1, false}, nullptr, nullptr},
        {"K302", "1", {0, 3, 0, -1, false}, nullptr, nullptr},
        {"K302", "1G", {0, 3, 0, -1, false}, nullptr, nullptr},
        {"K331", "01", {0, 3, 0, -1, false}, nullptr, nullptr},
        {"M536", "01", {0, 3, 0, -1, false}, nullptr, nullptr},
        {"K999", "01", {0, 3, 0, -1, false}, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const auto config = moduleConfig(q(c.model), q(c.newAddress), c.settings);
        SCOPED_TRACE(std::string(c.model) + " " + c.newAddress);
        ASSERT_EQ(config.has_value(), c.fields != nullptr);
        // Rows that expect nothing are finished here, because there are no fields to read.
        if (!config)
            continue;
        EXPECT_EQ(config->fields, q(c.fields));
        EXPECT_EQ(config->gate, opt(c.gate));
    }
}

TEST(SettingsCommands, CardConfigurationBody)
{
    const auto reported = FormatByte::fromHex(u"80");
    struct Case
    {
        const char *card;
        const char *channel;
        // The values are range, data format, a third list such as the integration time, and the
        // format byte the card reported. In the last place {} means no report, while FormatByte()
        // is a report with the integration bit clear. With 80 reported, the M536H slot page gives
        // "AFF80" although the third value is 0, so the report decides and not the selection.
        CardSettings settings;
        // On a channel page the body starts with C and the channel digit; then come A, the range
        // code and the format byte. For M547 on channel 1 that is C1, A, 31 and 0C, the last being
        // 3 shifted left by two bits.
        const char *body;
    } cases[] = {
        {"M503", "", {5, 1, 1, {}}, "A2583"},
        {"M536", "", {1, -1, 0, {}}, "A0900"},
        {"M541", "", {7, -1, 1, {}}, "A0E80"},
        // M536H: the format on the slot page (range "FF"), keeping the reported integration
        // time; the range on a channel page (format "FF").
        {"M536H", "", {-1, 1, -1, FormatByte()}, "AFF02"},
        {"M536H", "", {-1, 0, 0, reported}, "AFF80"},
        {"M536H", "3", {10, -1, -1, {}}, "C3A0AFF"},
        {"M547", "1", {1, -1, 3, {}}, "C1A310C"},
        {"M592", "", {2, 1, 0, {}}, "A0202"},
        {"M592", "", {0, 0, -1, {}}, "A0000"},
        // Malformed: unselected lists, an unknown or digital card, the M536H slot page without
        // the card's own format byte, a channel the card lacks, the M547 slot page.
        {"M503", "", {5, 1, -1, {}}, nullptr},
        {"M503", "", {5, -1, 1, {}}, nullptr},
        {"M536", "", {-1, -1, 0, {}}, nullptr},
        {"M536H", "", {-1, 1, 0, {}}, nullptr},
        {"M536H", "", {-1, -1, 0, reported}, nullptr},
        {"M536H", "8", {1, -1, -1, {}}, nullptr},
        {"M536H", "3", {-1, -1, -1, {}}, nullptr},
        {"M547", "1", {1, -1, 12, {}}, nullptr},
        {"M547", "", {1, -1, 3, {}}, nullptr},
        {"M592", "", {2, -1, 0, {}}, nullptr},
        {"M562", "", {0, 0, 0, {}}, nullptr},
        {"M599", "", {0, 0, 0, {}}, nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(slotConfigBody(q(c.card), q(c.channel), c.settings), opt(c.body))
            << c.card << " channel " << c.channel;
}

TEST(SettingsCommands, ChannelAlarmFields)
{
    struct LimitCase
    {
        const char *text;
        bool counterCard;
        // A counter card's limit is padded to ten digits, and an empty entry counts as 0. The
        // largest value is 4294967295, what 32 bits can hold, and more than ten characters are
        // refused even when the value is small. Other cards get the text as typed, which needs a
        // digit, at most one point, and a sign only in front.
        const char *field;
    } limits[] = {
        {"1500", true, "0000001500"},
        {"", true, "0000000000"},
        {"4294967295", true, "4294967295"},
        {"4294967296", true, nullptr},
        {"00000000001", true, nullptr},
        {"12a", true, nullptr},
        {"-12.5", false, "-12.5"},
        {"+3", false, "+3"},
        {".5", false, ".5"},
        {"", false, nullptr},
        {"1-2.3", false, nullptr},
        {"-", false, nullptr},
        {"1.2.3", false, nullptr},
    };
    for (const LimitCase &c : limits)
        EXPECT_EQ(cardAlarmLimitField(q(c.text), c.counterCard), opt(c.field)) << c.text;

    struct OutputCase
    {
        bool mapped;
        const char *slot;
        const char *channel;
        // The channel is written as one hexadecimal digit, so 12 becomes C and 16 is too large;
        // slots end at 7. An empty entry becomes a star, and with the mapping off both are stars
        // whatever was entered.
        const char *fields; // slot + channel, nullptr when malformed
    } outputs[] = {
        {true, "3", "12", "3C"},    {true, "", "5", "*5"},      {false, "3", "12", "**"},
        {true, "", "", "**"},       {true, "7", "15", "7F"},    {true, "8", "1", nullptr},
        {true, "1", "16", nullptr}, {true, "44", "1", nullptr}, {true, "1", "x", nullptr},
    };
    for (const OutputCase &c : outputs) {
        const auto fields = alarmOutputFields(c.mapped, q(c.slot), q(c.channel));
        EXPECT_EQ(fields ? std::optional<QString>(fields->slot + fields->channel) : std::nullopt,
                  opt(c.fields))
            << c.slot << "/" << c.channel;
    }

    EXPECT_EQ(filterScaleField(u"8"), opt("00008"));
    EXPECT_EQ(filterScaleField(u""), opt("00000"));
    // Six characters exceed the five-digit field, so the text is refused even though its value is
    // only 8.
    EXPECT_EQ(filterScaleField(u"000008"), std::nullopt);
    EXPECT_EQ(initialValueField(u"0"), opt("0000000000"));
    EXPECT_EQ(initialValueField(u"4294967296"), std::nullopt);
}

TEST(SettingsCommands, ModuleAlarmRangeTest)
{
    struct Case
    {
        const char *model;
        int range;
        // High comes before low here, the other way round from the mapping table. The limits of a
        // range belong to it: for K302 range 13 the pair 600 and 1800 passes, while 1801 gives
        // nothing.
        double high, low;
        std::optional<int> digits;
    } cases[] = {
        {"K302", 0, 15, -15, 2},
        {"K302", 0, 20, -5, std::nullopt},
        {"K302", 3, -123.5, -200, 3},
        {"K302", 4, 1, -1, 1},
        {"K302", 7, 1200, 100, 3},
        {"K302", 7, 900, 800, std::nullopt},
        {"K302", 9, -100, -200, 3},
        {"K302", 9, -101, -200, std::nullopt},
        {"K302", 13, 600, 1800, 4},
        {"K302", 13, 600, 1801, std::nullopt},
        {"K306", 1, 2, -2, 1},
        {"K325D", 4, 150, -150, 3},
        {"K337", 4, 20, -20, 2},
        {"K337", 5, 1, 0, std::nullopt},
        {"K302", -1, 1, 0, std::nullopt},
        {"K309", 0, 1, 0, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(moduleAlarmDigits(q(c.model), c.range, c.high, c.low), c.digits)
            << c.model << " range " << c.range << " " << c.high << "/" << c.low;

    EXPECT_TRUE(isSevenCharacterLimit(u"+20.000"));
    EXPECT_TRUE(isSevenCharacterLimit(u"01200.0"));
    EXPECT_FALSE(isSevenCharacterLimit(u"20"));
    // This text has seven characters too, but a sign is only allowed in front.
    EXPECT_FALSE(isSevenCharacterLimit(u"1-2.300"));
}

TEST(SettingsCommands, MappingLimits)
{
    struct Case
    {
        int range;
        double low, high;
        const char *fields;
    } inputs[] = {
        {3, -150, 150, "-150.00+150.00"},
        {0, 5, 10, "+05.000+10.000"},
        {2, -0.75, 1, "-0.7500+1.0000"},
        {4, -20, 0, "-020.00+000.00"},
        {0, -5, 12, nullptr},
        {-1, 1, 2, nullptr},
        {6, 1, 2, nullptr},
    };
    for (const Case &c : inputs) {
        const auto fields = inputLimitFields(c.range, c.low, c.high);
        EXPECT_EQ(fields ? std::optional<QString>(fields->low + fields->high) : std::nullopt,
                  opt(c.fields))
            << c.range << " " << c.low << "/" << c.high;
    }

    // The range in these rows is not used. Both values share one format, set by the larger
    // magnitude, with one integer digit more than it needs: 10 gives three, so -2.5 is written as
    // "-002.50". Each value fills seven characters with its sign, which leaves 99999 no room for
    // decimals and refuses -100000. Low may be above high, and the order is kept.
    const Case outputs[] = {
        {0, 0, 100, "+0000.0+0100.0"},   {0, 100, 0, "+0100.0+0000.0"},
        {0, -2.5, 10, "-002.50+010.00"}, {0, 0.5, 0, "+00.500+00.000"},
        {0, 0, 99999, "+000000+099999"}, {0, -100000, 0, nullptr},
    };
    for (const Case &c : outputs) {
        const auto fields = outputLimitFields(c.low, c.high);
        EXPECT_EQ(fields ? std::optional<QString>(fields->low + fields->high) : std::nullopt,
                  opt(c.fields))
            << c.low << "/" << c.high;
    }
}

TEST(SettingsCommands, OutputFields)
{
    using Lamps = std::array<bool, 4>;
    EXPECT_EQ(moduleOutputByte(false, 0, Lamps{true, true, false, false}), opt("03"));
    EXPECT_EQ(moduleOutputByte(false, 1, Lamps{true, false, true, true}), opt("01"));
    EXPECT_EQ(moduleOutputByte(true, 2, Lamps{false, false, true, false}), opt("11"));
    // Only two of the four lamps count. With the flag set they are the last two, worth 1 and 2,
    // and the first digit is 1, giving 13 here; the lit first lamp is ignored. Without the flag
    // the first two lamps count and the first digit is 0.
    EXPECT_EQ(moduleOutputByte(true, 3, Lamps{true, false, true, true}), opt("13"));
    EXPECT_EQ(moduleOutputByte(false, 2, Lamps{}), std::nullopt);

    struct Case
    {
        const char *text;
        const char *type;
        // The text always has two integer digits and three decimals. Type 00 keeps two decimals
        // and ends in 0, so 12.345 becomes "12.340".
        const char *value;
    } values[] = {
        {"12.5", "01", "12.500"}, {"12.345", "00", "12.340"}, {"5", "02", "05.000"},
        {".5", "00", "00.500"},   {"123.4", "00", nullptr},   {"abc", "00", nullptr},
        {"5", "", nullptr},       {"-5", "00", nullptr},      {"5", "10", nullptr},
    };
    for (const Case &c : values)
        EXPECT_EQ(cardOutputValue(q(c.text), q(c.type)), opt(c.value)) << c.text << " " << c.type;
}

TEST(SettingsCommands, TypedAddress)
{
    EXPECT_EQ(parseAddressEntry(u"255"), 255);
    EXPECT_EQ(parseAddressEntry(u"0"), 0);
    EXPECT_EQ(parseAddressEntry(u"256"), std::nullopt);
    EXPECT_EQ(parseAddressEntry(u""), std::nullopt);
    EXPECT_EQ(parseAddressEntry(u"1a"), std::nullopt);
    // Leading zeros are allowed, but not without limit: the eleven characters below are refused
    // although they also mean 255.
    EXPECT_EQ(parseAddressEntry(u"0255"), 255);
    EXPECT_EQ(parseAddressEntry(u"00000000255"), std::nullopt);
    EXPECT_EQ(parseAddressEntry(u"-1"), std::nullopt);
}

} // namespace
