/*
 * Checks how Reply cuts fields out of an answer text, with positions counted from 1. Reads of an
 * exact field, such as mid and the number fields, give an empty optional when part of the field is
 * missing or a character does not fit, while midClipped and data give a shorter or empty text
 * instead. Tables cover the boundaries of each read, and a last test compares the reads with plain
 * string cutting on random text.
 */
#include "protocol/ReplyFields.h"

#include "support/Latin1Text.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

using protocol::Reply;

namespace {

TEST(ReplyFields, FirstCharacterDecidesAcceptance)
{
    EXPECT_TRUE(Reply(q("!01")).isAccepted());
    EXPECT_TRUE(Reply(q(">+1.0")).isData());
    EXPECT_FALSE(Reply(q("?01")).isAccepted());
    EXPECT_FALSE(Reply(q(">01")).isAccepted());
    EXPECT_FALSE(Reply().isAccepted());
    EXPECT_FALSE(Reply().isData());
    EXPECT_FALSE(Reply(q("")).startsWith(QLatin1Char('!')));
}

TEST(ReplyFields, MidIsAFailedReadUnlessTheWholeFieldIsThere)
{
    const Reply reply(q("!0108064000"));
    struct Case
    {
        int pos;
        int len;
        std::optional<QString> expected;
    };
    // The reply has 11 characters, so position 12 is just past the end: an empty field is still
    // allowed there, but not at 13. The INT_MAX and INT_MIN rows make a plain pos + len overflow
    // or come out misleadingly small, so the bounds check must not rely on that sum.
    const Case cases[] = {
        {4, 2, q("08")},
        {10, 2, q("00")},
        {11, 1, q("0")},
        {12, 0, q("")},
        {11, 2, {}},
        {12, 1, {}},
        {13, 0, {}},
        {0, 1, {}},
        {-5, 2, {}},
        {4, -1, {}},
        {INT_MAX, 2, {}},
        {4, INT_MAX, {}},
        {INT_MAX, INT_MAX, {}},
        {INT_MIN, INT_MAX, {}},
        {1, 11, q("!0108064000")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "pos " << c.pos << " len " << c.len);
        EXPECT_EQ(reply.mid(c.pos, c.len), c.expected);
    }
    EXPECT_EQ(Reply().mid(1, 0), q(""));
    EXPECT_EQ(Reply().mid(1, 1), std::nullopt);
}

TEST(ReplyFields, AtAndMidClippedNeverReachPastTheEnd)
{
    const Reply reply(q("!01ABC"));
    EXPECT_EQ(reply.at(1), QLatin1Char('!'));
    EXPECT_EQ(reply.at(6), QLatin1Char('C'));
    EXPECT_EQ(reply.at(7), std::nullopt);
    EXPECT_EQ(reply.at(0), std::nullopt);

    EXPECT_EQ(reply.midClipped(4, 10), q("ABC"));
    EXPECT_EQ(reply.midClipped(4), q("ABC"));
    EXPECT_EQ(reply.midClipped(5, 1), q("B"));
    EXPECT_EQ(reply.midClipped(7, 2), q(""));
    EXPECT_EQ(reply.midClipped(0, 2), q(""));
    EXPECT_EQ(reply.midClipped(INT_MAX, INT_MAX), q(""));
}

TEST(ReplyFields, DataLeavesOutAddressAndChecksum)
{
    struct Case
    {
        const char *reply;
        bool checksum;
        int from;
        const char *data;
    };
    // With a checksum the last two characters are dropped, and so is everything before the start
    // position. "!01A2.10C3" read from 4 loses "!01" and "C3" and leaves "A2.10". A reply too
    // short for both cuts gives empty text, as does a start position of 0.
    const Case cases[] = {
        {"!01A2.10", false, 4, "A2.10"},
        {"!01A2.10C3", true, 4, "A2.10"},
        {"!01AC3", true, 4, "A"},
        {"!01C3", true, 4, ""}, // five characters with checksum: nothing left
        {"!0", true, 4, ""},
        {"", true, 4, ""},
        {"", false, 4, ""},
        {"!01", false, 4, ""},
        {">+05.000", false, 2, "+05.000"},
        {">+05.0003F", true, 2, "+05.000"},
        {">", true, 2, ""},
        {"!01AB", false, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(Reply(q(c.reply)).data(c.checksum, c.from), q(c.data));
    }
}

TEST(ReplyFields, HexFieldsParseOnlyHexDigits)
{
    const Reply reply(q("!01c0G7 F"));
    EXPECT_EQ(reply.hexByte(2), 0x01);
    EXPECT_EQ(reply.hexByte(4), 0xC0);         // lower-case digits are still hexadecimal
    EXPECT_EQ(reply.hexByte(5), std::nullopt); // "0G"
    // QString's own number conversions ignore surrounding blanks, so this field would pass as 7 if
    // it were handed to them unchecked.
    EXPECT_EQ(reply.hexByte(7), std::nullopt); // "7 "
    EXPECT_EQ(reply.hexByte(9), std::nullopt); // one character left
    EXPECT_EQ(reply.hexByte(1), std::nullopt); // "!0"
    EXPECT_EQ(reply.hexDigit(7), 7);
    EXPECT_EQ(reply.hexDigit(6), std::nullopt);
    EXPECT_EQ(reply.hexDigit(10), std::nullopt);

    const Reply counter(q(">0001E240"));
    EXPECT_EQ(counter.hexField(2, 8), 0x0001E240u);
    EXPECT_EQ(counter.hexField(2, 9), std::nullopt); // more than 32 bits, and past the end
    EXPECT_EQ(counter.hexField(2, 0), std::nullopt);
    EXPECT_EQ(Reply(q(">FFFFFFFF")).hexField(2, 8), 0xFFFFFFFFu);

    // Characters outside Latin-1's digits and letters: full-width and Arabic-Indic digits.
    const QString exotic = QStringLiteral("!01") + QChar(0xFF10) + QChar(0x0660);
    // QChar::isDigit accepts both of these characters, so a digit test has to compare with '0' to
    // '9' itself.
    EXPECT_EQ(Reply(exotic).hexByte(4), std::nullopt);
    EXPECT_EQ(Reply(exotic).decimalField(4, 2), std::nullopt);
}

TEST(ReplyFields, DecimalFieldsParseOnlyDigits)
{
    const Reply reply(q("!0100025+12-7 3"));
    EXPECT_EQ(reply.decimalField(4, 5), 25);
    EXPECT_EQ(reply.decimalField(4, 6), std::nullopt); // "00025+"
    EXPECT_EQ(reply.signedDecimalField(9, 3), 12);
    EXPECT_EQ(reply.signedDecimalField(12, 2), -7);
    EXPECT_EQ(reply.signedDecimalField(12, 3), std::nullopt); // "-7 "
    EXPECT_EQ(reply.decimalField(14, 5), std::nullopt);
    EXPECT_EQ(Reply(q(">9999999999")).decimalField(2, 10), 9999999999LL);
    // Nineteen digits are refused by length, although this number would still fit in 64 bits; the
    // ten digits above pass although they exceed 32 bits.
    EXPECT_EQ(Reply(q(">1234567890123456789")).decimalField(2, 19), std::nullopt);
    EXPECT_EQ(protocol::parseSignedDecimalText(u"-"), std::nullopt);
    EXPECT_EQ(protocol::parseSignedDecimalText(u"+-1"), std::nullopt);
    EXPECT_EQ(protocol::parseDecimalText(u""), std::nullopt);
    EXPECT_EQ(protocol::parseHexText(u"123456789"), std::nullopt);
}

// Any text at any position: a read either fails or gives exactly the field asked for.
TEST(ReplyFields, ArbitraryRepliesNeverGiveMoreThanTheField)
{
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> position(-3, 30);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int n = length(random);
        for (int i = 0; i < n; ++i)
            text.append(QChar(byte(random)));
        const Reply reply(text);
        const int pos = position(random);
        const int len = position(random);
        const auto field = reply.mid(pos, len);
        if (field) {
            ASSERT_EQ(field->size(), len);
            ASSERT_EQ(*field, text.mid(pos - 1, len));
        } else {
            // A failed read must have a reason: a position before 1, a negative length, or an end
            // past the text.
            ASSERT_TRUE(pos < 1 || len < 0 || pos - 1 + len > n);
        }
        const QString clipped = reply.midClipped(pos, len);
        ASSERT_LE(clipped.size(), n);
        if (len >= 0) {
            ASSERT_LE(clipped.size(), len);
        }
        // Five characters never count as data here: the leading mark, two for the address and two
        // for the checksum.
        ASSERT_LE(reply.data(true).size(), qMax(n - 5, 0));
        // The value is written back as hexadecimal and padded with zeros to the field's length,
        // then compared with the source in upper case. A field "0a" gives 10, then "A", then "0A".
        // The two decimal reads after it have no expected value and only have to return.
        if (const auto value = reply.hexField(pos, len)) {
            ASSERT_EQ(QString::number(*value, 16).toUpper().rightJustified(len, u'0'),
                      text.mid(pos - 1, len).toUpper());
        }
        (void)reply.decimalField(pos, len);
        (void)reply.signedDecimalField(pos, len);
    }
}

} // namespace
