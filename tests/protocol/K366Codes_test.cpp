/*
 * Covers the number handling around the K366 analog output: parsing typed values, building and
 * checking the seven-character output field, reading that field from a reply, and converting trim
 * bytes. Scroll positions and range checks count in thousandths, so 20000 stands for 20. Parsers
 * report a bad text through an empty optional or a null pointer, but shownValueThousandths falls
 * back to 0.
 */
#include "protocol/K366Codes.h"

#include "protocol/ReplyFields.h"
#include "support/Latin1Text.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(K366Codes, TypedNumbersAreWholeNumberTextsWrittenBackPlainly)
{
    // The written form drops a plus sign, surrounding spaces and needless zeros, and minus zero
    // becomes 0. Exponents are refused although they would parse as a number elsewhere.
    struct Case
    {
        const char *typed;
        bool number;
        double value;
        const char *written;
    } cases[] = {
        {"7.10", true, 7.1, "7.1"},
        {"+07.10", true, 7.1, "7.1"},
        {" 20 ", true, 20, "20"},
        {"-0.50", true, -0.5, "-0.5"},
        {".5", true, 0.5, "0.5"},
        {"5.", true, 5, "5"},
        {"-0", true, 0, "0"},
        {"-0.000", true, 0, "0"},
        {"1.2345", true, 1.2345, "1.2345"},
        {"-10", true, -10, "-10"},
        {"", false, 0, ""},
        {"abc", false, 0, ""},
        {"12abc", false, 0, ""},
        {"1e3", false, 0, ""},
        {"+", false, 0, ""},
        {".", false, 0, ""},
        {"1.2.3", false, 0, ""},
        {"--1", false, 0, ""},
        {"1 2", false, 0, ""},
        {"\xb9", false, 0, ""}, // a superscript one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<protocol::TypedNumber> n = protocol::parseTypedNumber(q(c.typed));
        // A wrong verdict ends the test here, so the dereferences below are reached only with a
        // value present.
        ASSERT_EQ(n.has_value(), c.number);
        if (!n)
            continue;
        EXPECT_DOUBLE_EQ(n->value, c.value);
        EXPECT_EQ(n->text, q(c.written));
    }
    // More digits than any number: not a number, never an infinite value.
    EXPECT_FALSE(protocol::parseTypedNumber(QString(400, u'9')));
}

TEST(K366Codes, OutputValueTextIsSevenCharactersForValuesOfTheRanges)
{
    // The form has a sign, at least two integer digits and at least three decimals. Longer input
    // is not cut: 1.2345 becomes +01.2345, eight characters, which isOutputValueField must then
    // refuse.
    const std::pair<const char *, const char *> cases[] = {
        {"5", "+05.000"},       {"12.5", "+12.500"},   {"0.25", "+00.250"}, {"-1.5", "-01.500"},
        {"-10", "-10.000"},     {"0", "+00.000"},      {"20", "+20.000"},   {"-0.5", "-00.500"},
        {"1.2345", "+01.2345"}, {"123.5", "+123.500"},
    };
    for (const auto &[decimal, form] : cases) {
        QString s = q(decimal);
        EXPECT_EQ(protocol::outputValueText(s), q(form)) << decimal;
        EXPECT_EQ(protocol::isOutputValueField(q(form)), q(form).size() == 7) << form;
    }
    // Seven characters are not enough by themselves: +1.2500 has the right length but its point in
    // the wrong place.
    for (const char *garbled : {"12.500", "+1.2500", "+12,500", "+1a.500", " 12.500", "+12.5000"})
        EXPECT_FALSE(protocol::isOutputValueField(q(garbled))) << garbled;
}

TEST(K366Codes, ReplyValueIsSevenCharactersThatFormANumber)
{
    // The field is the seven characters after the !01 head. Text behind it, such as A7, is
    // ignored, but a field that is one character short is refused.
    const std::pair<const char *, std::optional<const char *>> cases[] = {
        {"!01+12.345", "+12.345"},   {"!01+12.345A7", "+12.345"}, {"!01-00.500", "-00.500"},
        {"!01+12.34", std::nullopt}, {"!01", std::nullopt},       {"!01+12.3x5", std::nullopt},
    };
    for (const auto &[reply, field] : cases) {
        const std::optional<QString> value = protocol::outputValueField(protocol::Reply(q(reply)));
        EXPECT_EQ(value, field ? std::optional(q(*field)) : std::nullopt) << reply;
    }
}

TEST(K366Codes, ScrollTextsAndShownValues)
{
    // -500 checks a sign that whole-number division would lose, since -500 / 1000 is 0; 10 checks
    // that the zero after the point is kept.
    const std::pair<int, const char *> texts[] = {
        {12345, "12.345"}, {4000, "4"},   {-500, "-0.5"}, {0, "0"},
        {-10000, "-10"},   {20000, "20"}, {10, "0.01"},
    };
    for (const auto &[thousandths, text] : texts)
        EXPECT_EQ(protocol::thousandthsText(thousandths), q(text)) << thousandths;

    const std::pair<const char *, double> shown[] = {
        {"+12.345", 12345}, {"+25.000", 25000},     {"", 0}, {"abc", 0},
        {"-0.5", -500},     {"+12.3456789", 12345}, // only the first seven characters count
    };
    // A tolerance is used because decimal fractions such as 12.345 have no exact binary form, so
    // scaling by 1000 may be off by a tiny amount.
    for (const auto &[text, thousandths] : shown)
        EXPECT_NEAR(protocol::shownValueThousandths(q(text)), thousandths, 1e-6) << text;
}

TEST(K366Codes, OutputTypesAndTheirRanges)
{
    EXPECT_EQ(protocol::decodeK366OutputType(u"30"), 0);
    EXPECT_EQ(protocol::decodeK366OutputType(u"31"), 1);
    EXPECT_EQ(protocol::decodeK366OutputType(u"32"), 2);
    // The code must match whole: a single 3, the swapped 03 and the longer 300 all find no entry.
    for (const char16_t *other : {u"", u"3", u"33", u"03", u"300"})
        EXPECT_EQ(protocol::k366OutputType(other), nullptr);
    const protocol::OutputTypeEntry &current = *protocol::k366OutputType(u"31");
    // The upper end of the range belongs to it, and a fraction below 4000 is already outside.
    EXPECT_TRUE(current.contains(20000));
    EXPECT_FALSE(current.contains(20001));
    EXPECT_FALSE(current.contains(3999.9));
    EXPECT_TRUE(protocol::k366OutputType(u"32")->contains(-10000));
    // The two entries guard the table's order: they lie eight places apart, and 0.25 doubled eight
    // times is 64.
    EXPECT_EQ(protocol::kK366SlewRateTable[11].text, "64.00   V/sec");
    EXPECT_EQ(protocol::kK366SlewRateTable[3].text, "0.250   V/sec");
}

TEST(K366Codes, TrimCoefficientsInSignAndMagnitude)
{
    // The top bit is the sign and the other seven are the magnitude: 0x85 is 0x80 plus 5, hence
    // -5. The range is thus -127 to 127.
    const std::pair<quint8, int> bytes[] = {{0x85, -5},   {0x05, 5},   {0x80, 0},
                                            {0xFF, -127}, {0x7F, 127}, {0x00, 0}};
    for (const auto &[byte, coefficient] : bytes) {
        EXPECT_EQ(protocol::trimCoefficient(byte), coefficient) << int(byte);
        // 0x80 is a negative zero. It decodes to 0, which encodes as 0x00, so this byte cannot
        // make the round trip.
        if (byte != 0x80) {
            EXPECT_EQ(protocol::trimByte(coefficient), byte) << coefficient;
        }
    }
    EXPECT_EQ(protocol::trimByte(10), 0x0A);
    EXPECT_EQ(protocol::trimByte(-10), 0x8A);
    // The magnitude is padded to three digits and a minus goes in front, so negative texts are one
    // character longer.
    const std::pair<int, const char *> texts[] = {{7, "007"},   {-7, "-007"},   {0, "000"},
                                                  {127, "127"}, {-127, "-127"}, {15, "015"}};
    for (const auto &[coefficient, text] : texts)
        EXPECT_EQ(protocol::trimCoefficientText(coefficient), q(text)) << coefficient;
}

} // namespace
