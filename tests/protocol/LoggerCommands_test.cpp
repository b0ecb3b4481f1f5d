/*
 * Checks the texts exchanged with a data logger: limits in both directions, the memory
 * configuration, stored records, the record count and record addresses. Numbers travel as
 * hexadecimal digits with a separate count of decimal places, and the tables pair such fields with
 * the plain decimals they stand for. A field that does not fit its form must give an empty result
 * and not a partly read value.
 */
#include "protocol/LoggerCommands.h"

#include "support/Latin1Text.h"

#include <gtest/gtest.h>

using namespace protocol;

// A value pasted from a spreadsheet cell carries a line end: it is no plain number (its line
// feed would count as a decimal place, and 1.5 would be sent as 0.15).
TEST(LoggerCommands, LimitBoxTextIsEncodedOrRefused)
{
    // The fields are a sign, one digit for the decimal places and four hexadecimal digits for the
    // number without its point: -12.25 has 2 places and 1225 = 04C9, giving -204C9. The number
    // without its point must not pass 65535, so 6553.6 is refused although its value is small.
    // Nine places are the most that are taken.
    const struct
    {
        const char *text;
        const char *fields; // nullptr: not encoded
    } cases[] = {
        {"-12.25", "-204C9"},      {"3.5", "+10023"},   {"100", "+00064"},
        {"-0.05", "-20005"},       {"+7", "+00007"},    {"65535", "+0FFFF"},
        {"0.000000001", "+90001"}, {"", nullptr},       {"1.2.3", nullptr},
        {"abc", nullptr},          {"65536", nullptr},  {"6553.6", nullptr},
        {"1.0000000000", nullptr}, {"-", nullptr},      {"1e5", nullptr},
        {" 5", nullptr},           {"1.5\n", nullptr},  {"1.5\r\n", nullptr},
        {" 1.5", nullptr},         {"-.5\n", nullptr},  {"655.35\n", nullptr},
        {"\n1.5", nullptr},        {"1.5\n2", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> fields = encodeLoggerLimit(q(c.text));
        if (c.fields)
            EXPECT_EQ(fields, std::optional<QString>(q(c.fields)));
        else
            EXPECT_FALSE(fields);
    }
}

TEST(LoggerCommands, LimitsAreShownAsPlainDecimals)
{
    const struct
    {
        const char *reply;
        const char *high; // nullptr: not read
        const char *low;
    } cases[] = {
        {"!05+104D2-20064", "123.4", "-1"},
        {"!05+08000-20000", "32768", "0"},
        {"!05+50001+9FFFF", "0.00001", "0.000065535"},
        {"!05x104D2-20064", nullptr, "-1"},
        {"!05+x04D2-2006", nullptr, nullptr},
        {"!05+104G2", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        const Reply reply{q(c.reply)};
        const auto expect = [](std::optional<QString> got, const char *want) {
            if (want)
                EXPECT_EQ(got, std::optional<QString>(q(want)));
            else
                EXPECT_FALSE(got);
        };
        // The second argument counts characters from 1: the high limit starts with its sign at 4,
        // the low one at 10. Each is read on its own, so a bad sign in the high limit leaves the
        // low one readable.
        expect(decodeLoggerLimit(reply, 4), c.high);
        expect(decodeLoggerLimit(reply, 10), c.low);
    }
}

TEST(LoggerCommands, MemoryConfigurationIsReadWholeOrNotAtAll)
{
    // After the address come mask 83, then one digit each for standalone, storage and record (1,
    // 0, 1), then the interval 003C = 60. Writing the fields back must give the same text.
    const std::optional<LoggerConfig> config = decodeLoggerConfig(Reply{q("!0583101003C")});
    ASSERT_TRUE(config);
    EXPECT_EQ(config->mask, 0x83);
    EXPECT_TRUE(config->standalone);
    EXPECT_EQ(config->storage, 0);
    EXPECT_EQ(config->record, 1);
    EXPECT_EQ(config->interval, 60);
    EXPECT_EQ(loggerConfigFields(*config), q("83101003C"));
    EXPECT_EQ(decodeLoggerConfig(Reply{q("!05FF021FFFF")})->interval, 65535);

    // In turn: too short, storage 3, standalone 2, record 2, a letter that is no hexadecimal digit
    // in the mask and in the interval, and an error reply.
    for (const char *bad : {"!0583101003", "!0583131003C", "!0583201003C", "!0583102003C",
                            "!05G3101003C", "!0583101003X", "?05"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(decodeLoggerConfig(Reply{q(bad)}));
    }
}

TEST(LoggerCommands, RecordsDecodeToChannelValueAndEventNumber)
{
    // The first digit is the channel. The second holds twice the decimal places, plus 1 for a
    // minus: 4 is two places and positive, 5 two places and negative, E seven places and positive.
    // With 04C9 = 1225, 3504C9 is channel 3 at -12.25. An event record needs eight more digits for
    // its number.
    const struct
    {
        const char *reply;
        bool event;
        int channel; // -1: not decoded
        const char *value;
        const char *number;
    } cases[] = {
        {"!053404C9", false, 3, "+12.25", ""},
        {"!053504C9", false, 3, "-12.25", ""},
        {"!05000064", false, 0, "+100", ""},
        {"!05000000", false, 0, "+0", ""},
        {"!057E0001", false, 7, "+0.0000001", ""},
        {"!053504C9FFFFFFFF", true, 3, "-12.25", "4294967295"},
        {"!053504C9FFFFFFFF", false, 3, "-12.25", ""}, // a standard record ignores the rest
        {"!053504C", false, -1, "", ""},
        {"!0535X4C9", false, -1, "", ""},
        {"!053504C9FFFF", true, -1, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        const std::optional<LoggerRecord> record = decodeLoggerRecord(Reply{q(c.reply)}, c.event);
        if (c.channel < 0) {
            EXPECT_FALSE(record);
            // An undecoded record is empty, so the checks below must not reach into it.
            continue;
        }
        ASSERT_TRUE(record);
        EXPECT_EQ(record->channel, c.channel);
        EXPECT_EQ(record->value, q(c.value));
        EXPECT_EQ(record->eventNumber, q(c.number));
    }
    // The count is unsigned: 8000 is 32768, not a negative number.
    EXPECT_EQ(decodeLoggerCount(Reply{q("!058000")}), std::optional<int>(32768));
    EXPECT_FALSE(decodeLoggerCount(Reply{q("!05800")}));
    EXPECT_EQ(loggerRecordAddress(kMixedEventBase + 1), q("3FFD"));
}
