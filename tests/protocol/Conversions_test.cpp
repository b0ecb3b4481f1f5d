/*
 * Checks conversions between hexadecimal, binary, decimal and fixed-width text, each through a
 * table whose failing row is printed. The hexadecimal and 32-bit conversions answer bad input with
 * an empty string, while BinToHex returns the text INPUT ERROR. BinToHex and FormatAOValue also
 * rewrite the string they are given, so their tests pass a named variable and inspect it after the
 * call.
 */
#include "protocol/Conversions.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    const char *in;
    const char *out;
};

TEST(Module1Conversions, HexToBin)
{
    // Digits are converted in whole pairs: B7C gives the bits of B7 and drops the C, and a lone 7
    // gives nothing. Lower case is accepted.
    const TextCase cases[] = {
        {"", ""},           {"0F", "00001111"}, {"FF", "11111111"}, {"B7C", "10110111"},
        {"b7", "10110111"}, {"G1", ""},         {"7", ""},          {"1\xff", ""},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(HexToBin(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(Module1Conversions, BinToHexRewritesItsArgument)
{
    // The argument is brought to eight digits before it is judged: short text is padded with zeros
    // on the left, even when it then fails, and of ten digits the last eight remain. Empty text
    // stays empty.
    struct Case
    {
        const char *in;
        const char *result;
        const char *after;
    } cases[] = {
        {"11111111", "FF", "11111111"},
        {"1", "01", "00000001"},
        {"0000002", "INPUT ERROR", "00000002"},
        {"1111000011", "C3", "11000011"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        QString b = QString::fromLatin1(c.in);
        EXPECT_EQ(BinToHex(b), QString::fromLatin1(c.result)) << c.in;
        EXPECT_EQ(b, QString::fromLatin1(c.after)) << c.in;
    }
}

TEST(Module1Conversions, ThirtyTwoBitFields)
{
    const TextCase toHex[] = {
        {"", ""},
        {"0", "00000000"},
        {"2147483647", "7FFFFFFF"},
        {"2147483648", "80000000"},
        {"4294967295", "FFFFFFFF"},
        {"4294967296", ""}, // beyond 32 bits: no value rather than a wrapped one
        {"-1", ""},
        {"12a", ""},
        {"99999999999999999999", ""},
    };
    for (const TextCase &c : toHex)
        EXPECT_EQ(DecToHex32(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;

    // The way back demands exactly eight hexadecimal digits, so 1234 is refused although it is a
    // valid number.
    const TextCase toDec[] = {
        {"", ""},           {"80000000", "2147483648"},
        {"00000000", "0"},  {"FFFFFFFF", "4294967295"},
        {"0000000a", "10"}, {"1234", ""},
        {"0000000G", ""},   {"123456789", ""},
    };
    for (const TextCase &c : toDec)
        EXPECT_EQ(Hex32ToDec(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(Module1Conversions, FormatSignedValue)
{
    // The field has seven characters, and decimals fill what the sign and integer digits leave:
    // 1.5 with two digits gives +01.500, -100 with three gives -100.00.
    struct Case
    {
        int digits;
        float value;
        const char *field;
    } cases[] = {
        {2, 1.5f, "+01.500"},
        {2, -0.5f, "-00.500"},
        {3, -100.0f, "-100.00"},
        {2, 100.0f, "+100.00"},
        {1, 12.25f, "012.250"},
        {2, 0.0f, "+00.000"},
        {3, 999.9f, "+999.90"},
        {1, -1.25f, "-1.2500"},
        // The point of a negative value lies after its sign; a value written with an exponent
        // is written out in full first; beyond the field the sign place holds "0".
        {3, -123.5f, "-123.50"},
        {2, 0.00001f, "+00.000"},
        {4, 1234567890.0f, "0123456"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatSignedValue(c.digits, c.value), QString::fromLatin1(c.field))
            << c.digits << " " << c.value;
}

TEST(Module1Conversions, DecimalTextToCode)
{
    // The point is dropped and an odd number of digits gets a trailing zero: 2.25 becomes 225,
    // then 2250. A missing integer part counts as 0.
    const TextCase cases[] = {
        {"1.5", "15"}, {"7", "70"},   {".5", "05"},     {"10", "10"},
        {"", "0"},     {"0.5", "05"}, {"2.25", "2250"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(DecimalTextToCode(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(Module1Conversions, FormatAOValueFollowsTheDataFormat)
{
    // The first digit of the type decides the form: 0 gives six characters unsigned, 1 seven with
    // a sign, 2 three hexadecimal digits. Type 30 and an empty type leave the text alone.
    struct Case
    {
        const char *type;
        const char *in;
        const char *out;
    } cases[] = {
        {"00", "5", "05.000"},
        {"00", ".5", "00.500"},
        {"00", "12.5", "12.500"},
        {"00", "123", "123.00"},
        {"02", "4.5", "04.500"},
        {"15", "5", "+005.00"},
        {"10", "60.25", "+060.25"},
        {"10", "100", "+100.00"},
        {"10", ".5", "+000.50"},
        {"20", "A", "00A"},
        {"20", "3FF", "3FF"},
        {"30", "5", "5"},
        {"", "5", "5"},
    };
    for (const Case &c : cases) {
        QString s = QString::fromLatin1(c.in);
        EXPECT_EQ(FormatAOValue(s, QString::fromLatin1(c.type)), QString::fromLatin1(c.out))
            << c.type << " " << c.in;
        EXPECT_EQ(s, QString::fromLatin1(c.out));
    }
}

} // namespace
