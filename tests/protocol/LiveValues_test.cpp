/*
 * Checks the functions that turn replies and value texts of a device into what a live page shows:
 * divided decimals, frequencies, slider positions, channel captions and single flags. Each
 * function is called directly with a text or a Reply, and no state passes from one test to
 * another. Input that cannot be read gives an empty optional, which the tests keep apart from a
 * valid zero, false or empty text.
 */
#include "protocol/LiveValues.h"

#include "support/Latin1Text.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using protocol::Reply;

namespace {

TEST(LiveValues, DecimalTextsDividedByPowersOfTenInTheirShortestForm)
{
    // The division moves the decimal point in the text, then drops zeros at the end and a plus
    // sign: 12300 with power 2 gives 123, +105 with power 1 gives 10.5. The last row consists of
    // digits only and is still refused, with sixteen of them.
    const struct
    {
        const char *text;
        int power;
        std::optional<QString> shown;
    } cases[] = {
        {"12345", 2, q("123.45")},
        {"12300", 2, q("123")},
        {"0000012345", 2, q("123.45")},
        {"25", 1, q("2.5")},
        {"100", 1, q("10")},
        {"5", 1, q("0.5")},
        {"-5", 1, q("-0.5")},
        {"+105", 1, q("10.5")},
        {"2.5", 1, q("0.25")},
        {"0", 1, q("0")},
        {"000", 2, q("0")},
        // Nothing that is not a number is divided.
        {"", 1, std::nullopt},
        {"2,5", 1, std::nullopt},
        {"1E3", 1, std::nullopt},
        {"+", 1, std::nullopt},
        {"1.2.3", 1, std::nullopt},
        {"1234567890123456", 1, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(protocol::dividedDecimalText(q(c.text), c.power), c.shown) << c.text;
}

TEST(LiveValues, CounterCardFrequencyInHertzInItsFormat)
{
    // The flag selects hexadecimal. Both forms count hundredths, but the decimal one keeps its two
    // places, while the hexadecimal one is rounded to whole hertz.
    EXPECT_EQ(protocol::frequencyDisplayText(q("12345"), false), q("123.45"));
    EXPECT_EQ(protocol::frequencyDisplayText(q("12300"), false), q("123"));
    // 123456 hundredths: 1234.56 Hz, rounded to 1235 = 4D3.
    EXPECT_EQ(protocol::frequencyDisplayText(q("0001E240"), true), q("4D3"));
    // Halves go to the even neighbour: 250 and 350 hundredths.
    EXPECT_EQ(protocol::frequencyDisplayText(q("FA"), true), q("2"));
    EXPECT_EQ(protocol::frequencyDisplayText(q("15E"), true), q("4"));
    EXPECT_EQ(protocol::frequencyDisplayText(q("0"), true), q("0"));
    // FFFFFFFF is 4294967295 hundredths, or 42949672.95 Hz, rounded to 42949673 = 28F5C29. It is
    // the largest value read: a ninth digit is refused below.
    EXPECT_EQ(protocol::frequencyDisplayText(q("FFFFFFFF"), true), q("28F5C29"));
    EXPECT_EQ(protocol::frequencyDisplayText(q("12G4"), true), std::nullopt);
    EXPECT_EQ(protocol::frequencyDisplayText(q("100000000"), true), std::nullopt);
    EXPECT_EQ(protocol::frequencyDisplayText(q("12A"), false), std::nullopt);
}

TEST(LiveValues, OutputSliderPositionByOutputType)
{
    // The position counts steps from the low end of the type. Type 00 has 200 steps per unit, so 5
    // gives 1000; type 01 starts at 4, so 12 gives (12 - 4) * 200 = 1600; type 02 has 500 per
    // unit, so 10 gives 5000. Types 20 and 22 carry 16-bit two's complement in hexadecimal: FFFF
    // is -1, 8000 is -32768, and 10000 no longer fits.
    const struct
    {
        const char *aoType;
        const char *value;
        std::optional<int> position;
    } cases[] = {
        {"00", "05.000", 1000},
        {"00", "20.000", 4000},
        {"01", "12", 1600},
        {"01", "04.000", 0},
        {"02", "10.000", 5000},
        {"02", "0.001", 0},  // 0.5 goes to the even neighbour
        {"02", "0.003", 2},  // 1.5 too
        {"00", "0.0025", 0}, // 0.5
        {"00", "0.0075", 2}, // 1.5
        {"11", "+050.00", 5000},
        {"12", "-0.005", 0}, // -0.5
        {"20", "7FF", 2047},
        {"22", "FFFF", -1},
        {"20", "8000", -32768},
        // Anything else leaves the slider.
        {"03", "1", std::nullopt},
        {"30", "1", std::nullopt},
        {"", "1", std::nullopt},
        {"0", "1", std::nullopt},
        {"00", "", std::nullopt},
        {"00", "12 mA", std::nullopt},
        {"20", "10000", std::nullopt},
        {"20", "G", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(protocol::outputSliderPosition(q(c.aoType), q(c.value)), c.position)
            << c.aoType << " " << c.value;
}

TEST(LiveValues, UniversalCardCaptionsFromItsDirectionMask)
{
    // High byte 03: channels 8 and 9 inputs; low byte F0: channels 4 to 7 inputs.
    const auto captions = protocol::directionCaptions(Reply(q("!0103F0")));
    ASSERT_TRUE(captions);
    // An ampersand marks the shortcut key in a Qt caption. Only outputs get one, before the last
    // digit, so channel 10 reads 1&0.
    EXPECT_EQ(captions->lower[0], q("DO  &0"));
    EXPECT_EQ(captions->lower[3], q("DO  &3"));
    EXPECT_EQ(captions->lower[4], q("DI  4"));
    EXPECT_EQ(captions->lower[7], q("DI  7"));
    EXPECT_EQ(captions->upper[0], q("DI  8"));
    EXPECT_EQ(captions->upper[1], q("DI  9"));
    EXPECT_EQ(captions->upper[2], q("DO  1&0"));
    EXPECT_EQ(captions->upper[7], q("DO  1&5"));
    const auto inputs = protocol::directionCaptions(Reply(q("!01FFFF")));
    ASSERT_TRUE(inputs);
    EXPECT_EQ(inputs->upper[3], q("DI  11"));
    // All sixteen or none.
    EXPECT_FALSE(protocol::directionCaptions(Reply(q("!0103F"))));
    EXPECT_FALSE(protocol::directionCaptions(Reply(q("!0103FX"))));
}

TEST(LiveValues, FixedFieldsOfTheCardReads)
{
    using protocol::AlarmOutputLink;
    // The reply is read as S, slot, C, channel. In S3CC the first C is the marker and the second
    // is the hexadecimal channel 12. A star for the slot means that no output is driven.
    auto link = [](const char *reply) {
        return protocol::alarmOutputLink(Reply(q(reply)));
    };
    ASSERT_TRUE(link("!01S*C*"));
    EXPECT_FALSE(link("!01S*C*")->drives);
    EXPECT_EQ(link("!01S*")->slot, q("")) << "no output needs no channel";
    EXPECT_EQ(link("!01S3CC")->slot, q("3"));
    EXPECT_EQ(link("!01S3CC")->channel, q("12"));
    EXPECT_TRUE(link("!01S3CC")->drives);
    EXPECT_FALSE(link("!01S3C")) << "short";
    EXPECT_FALSE(link("!01S3CZ")) << "no hexadecimal channel";
    EXPECT_FALSE(link("!01SXC1")) << "no slot";
    EXPECT_FALSE(link("!01S"));

    // The channel is a bit number in the byte after the address: F7 is 11110111, with bit 3 clear.
    // Comparing with false also proves that the reply was read, as an empty optional is not equal
    // to false.
    EXPECT_EQ(protocol::channelEnabled(Reply(q("!01F7")), 3), false);
    EXPECT_EQ(protocol::channelEnabled(Reply(q("!0108")), 3), true);
    EXPECT_EQ(protocol::channelEnabled(Reply(q("!0180")), 7), true);
    EXPECT_EQ(protocol::channelEnabled(Reply(q("!01FF")), 8), std::nullopt);
    EXPECT_EQ(protocol::channelEnabled(Reply(q("!01G8")), 3), std::nullopt);
    EXPECT_EQ(protocol::channelEnabled(Reply(q("!010")), 0), std::nullopt);

    // Each counter has two digits of its own: 00, 00, FF, 00. Only counter 2 has overflowed, and a
    // counter 4 would lie past the end.
    const Reply flags(q("!010000FF00"));
    EXPECT_EQ(protocol::counterOverflow(flags, 0), false);
    EXPECT_EQ(protocol::counterOverflow(flags, 2), true);
    EXPECT_EQ(protocol::counterOverflow(flags, 3), false);
    EXPECT_EQ(protocol::counterOverflow(flags, 4), std::nullopt);
    EXPECT_EQ(protocol::counterOverflow(Reply(q("!010")), 0), std::nullopt);

    // Hexadecimal 10 has bit 4 alone set, so lamp 4 is lit and lamp 5 is dark.
    EXPECT_EQ(protocol::lampState(Reply(q("!0110")), 4), true);
    EXPECT_EQ(protocol::lampState(Reply(q("!0110")), 5), false);
    EXPECT_EQ(protocol::lampState(Reply(q("!01X")), 4), std::nullopt);
    EXPECT_EQ(protocol::lampState(Reply(q("!01")), 4), std::nullopt);
}

} // namespace
