/*
 * Pins down how a module's settings travel between its commands and replies and a fixed-column
 * text file. configLines lays out the lines for a model, for the M500 also from its card codes,
 * and the other calls work from that layout. A save needs readCommand, valueFromReply and
 * configFileLine in turn; a load goes from readConfigFile to writeCommands. Many expectations
 * address a line by its index, so a line inserted or moved in a layout shifts them in several
 * tests at once.
 */
#include "protocol/ConfigFile.h"

#include "support/Latin1Text.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace protocol;

namespace {

// Reduces a layout to its labels, so that one list comparison checks their order and their number
// together.
QStringList labels(const QList<ConfigLine> &lines)
{
    QStringList out;
    for (const ConfigLine &line : lines)
        out << line.label;
    return out;
}

// The file a save of these lines writes, each value taken as it stands.
QByteArray fileOf(const QList<ConfigLine> &lines, const QStringList &values)
{
    QByteArray bytes;
    // values.value(k) gives an empty string past the end of the list, so a short value list still
    // yields one line per entry, the rest with blank value columns.
    for (qsizetype k = 0; k < lines.size(); ++k)
        bytes += configFileLine(lines[k].label, values.value(k));
    return bytes;
}

TEST(ConfigFile, LineCountsPerModel)
{
    // The M500 rows add up three lines for the unit and the lines of each coded card. FF adds
    // nothing and neither does 62, so 36FF4762 comes to 3 + 50 + 0 + 4 + 0 = 57.
    const struct
    {
        const char *model;
        const char *codes;
        qsizetype lines;
    } cases[] = {
        {"K331", "", 1},
        {"K343P", "", 1},
        {"M536", "", 1},
        {"K999", "", 1},
        {"K343", "", 3},
        {"K348", "", 3},
        {"K309", "", 2},
        {"K361", "", 2},
        {"K372", "", 2},
        {"K302", "", 5},
        {"K337", "", 5},
        {"K325D", "", 8},
        {"K348M", "", 12},
        {"K394", "", 18},
        {"K394D", "", 17},
        {"K394N", "", 17},
        {"M500", "", 3},
        {"M500", "FFFFFFFF", 3},
        // A card takes 50 (36), 20 (03), 44 (41) or 58 (6H) lines, the output card four.
        {"M500", "36FF4762", 3 + 50 + 4},
        {"M500", "03414736", 3 + 20 + 44 + 4 + 50},
        {"M500", "6H6H6H6H", 3 + 4 * 58},
        {"M500", "FFFFFF36", 3 + 50},
        {"M500", "36", 3 + 50}, // a listing cut short: the slots it names
    };
    for (const auto &c : cases)
        EXPECT_EQ(configLines(q(c.model), q(c.codes)).size(), c.lines) << c.model << " " << c.codes;
}

TEST(ConfigFile, LabelsInTheirOrder)
{
    EXPECT_EQ(labels(configLines(q("K394"))),
              QStringList({"Module Name", "Configuration Status", "Input Mode", "Gate Mode",
                           "C0 Maximun Value", "C1 Maximun Value", "C0 Start/Stop", "C1 Start/Stop",
                           "Filter Status", "High Width", "Low Width", "High Trigger",
                           "Low Trigger", "Alarm Status", "Low/C0 Limit", "High/C1 Limit",
                           "C0 Initial Value", "C1 Initial Value"}));
    EXPECT_EQ(labels(configLines(q("K394D"))).last(), q("LED Origin"));
    EXPECT_EQ(labels(configLines(q("K325D"))),
              QStringList({"Module Name", "Configuration Status", "Alarm Status", "High Alarm",
                           "Low Alarm", "Linear Mapping", "Linear Source", "Linear Target"}));
    const QStringList logger = labels(configLines(q("K348M")));
    EXPECT_EQ(logger.mid(0, 5),
              QStringList({"Module Name", "Configuration Status", "Channel Status", "Memory Status",
                           "Ch 0 Alarm Limit"}));
    EXPECT_EQ(logger.last(), q("Ch 7 Alarm Limit"));

    // A card's three passes: every alarm mode, then every connection, then every limit, low
    // before high; the high-speed card's channel ranges before them.
    const QList<ConfigLine> unit = configLines(q("M500"), q("FF6HFF03"));
    // FF leaves slots 0 and 2 without lines, so the 6H card in slot 1 starts at index 3, right
    // after the unit's own lines. It takes 2 lines for the card, 8 channel ranges and 3 passes of
    // 16, together 58, which puts the 03 card of slot 3 at index 61.
    const QStringList l = labels(unit);
    EXPECT_EQ(l.mid(0, 5), QStringList({"Module Name", "I/O type", "Configuration Status",
                                        "S1 6H Configuration", "S1 6H Channel Status"}));
    EXPECT_EQ(l.mid(5, 2), QStringList({"S1C0 6H Configuration", "S1C1 6H Configuration"}));
    EXPECT_EQ(l.mid(13, 3), QStringList({"S1C0 6H L Alarm Mode", "S1C0 6H H Alarm Mode",
                                         "S1C1 6H L Alarm Mode"}));
    // Eight channels with a low and a high alarm mode fill indexes 13 to 28. The connections
    // therefore start at 29, and the limits at 29 + 16 = 45, ending at 60.
    EXPECT_EQ(l.at(29), q("S1C0 6H L Connection"));
    EXPECT_EQ(l.at(45), q("S1C0 6H L Limit"));
    EXPECT_EQ(l.at(60), q("S1C7 6H H Limit"));
    EXPECT_EQ(l.at(61), q("S3 03 Configuration"));
    // The 03 card has three channels: 2 + 3 x 6 = 20 lines, the last one being the high limit of
    // channel 2.
    EXPECT_EQ(l.last(), q("S3C2 03 H Limit"));
    // The label column is 24 wide, so a label of 21 characters, such as "S1C0 6H Configuration",
    // still leaves three spaces before its value.
    for (const ConfigLine &line : unit)
        EXPECT_LE(line.label.size(), 21) << line.label.toStdString();

    // Fetching the commands by the same indexes ties each label to its command: the module address
    // 0A, then slot and channel where the line has them, then a suffix for the kind of line.
    EXPECT_EQ(readCommand(unit.at(1), q("0A")), q("$0AT"));
    EXPECT_EQ(readCommand(unit.at(5), q("0A")), q("$0AS1C0B"));
    EXPECT_EQ(readCommand(unit.at(29), q("0A")), q("$0AS1C0RLC"));
    EXPECT_EQ(readCommand(unit.at(60), q("0A")), q("$0AS1C7RHU"));
}

TEST(ConfigFile, LinesAreFiftyColumnsAndCrLf)
{
    // The label is padded to 24 columns and the value to 26, which makes 50; CR and LF bring the
    // line to 52 bytes.
    EXPECT_EQ(configFileLine(q("Module Name"), q("K302")),
              QByteArray("Module Name             K302                      \r\n"));
    EXPECT_EQ(configFileLine(q("High Alarm"), q("")),
              QByteArray("High Alarm                                        \r\n"));
    // A value never reaches past column 50.
    EXPECT_EQ(configFileLine(q("Linear Source"), QString(30, u'7')),
              QByteArray("Linear Source           ") + QByteArray(26, '7') + "\r\n");
    EXPECT_EQ(configFileLine(q("S0C0 6H Configuration"), q("0B02")).size(), 52);
}

TEST(ConfigFile, ValueFromReply)
{
    // The cases below keep pointers into this list, so it has to outlive the table and stay
    // unmodified.
    const QList<ConfigLine> k302 = configLines(q("K302"));
    const ConfigLine &config = k302.at(1);
    const ConfigLine &alarm = k302.at(2);
    const ConfigLine &high = k302.at(3);
    // With checksum set, the last two characters go before the field is read: !010E0640C7 leaves
    // 0E0640, but !010E0640 leaves 0E06, two short of the six needed. An alarm reply is judged by
    // its first digit, which becomes a word, and a limit needs its sign and a single point.
    const struct
    {
        const ConfigLine *line;
        const char *reply;
        bool checksum;
        std::optional<QString> value;
    } cases[] = {
        {&config, "!010E0600", false, q("0E0600")},
        {&config, "!010E0640C7", true, q("0E0640")},
        {&config, "!010E0600XYZ", false, q("0E0600")}, // text beyond the field is not stored
        {&config, "!010E06", false, std::nullopt},     // too short for its field
        {&config, "!010E0640", true, std::nullopt},    // short once its checksum is stripped
        {&config, "!010e0600", false, std::nullopt},   // not what a load takes
        {&config, "?01", false, std::nullopt},
        {&config, "", false, std::nullopt},
        {&alarm, "!0100000", false, q("Disable")},
        {&alarm, "!011", false, q("MOMENTARY")},
        {&alarm, "!0120000A5", true, q("LATCH")},
        {&alarm, "!013", false, std::nullopt}, // no word for it
        {&alarm, "!01", false, std::nullopt},
        {&high, "!01+10.000", false, q("+10.000")},
        {&high, "!01-0.5000", false, q("-0.5000")},
        {&high, "!0110.0000", false, std::nullopt},
        {&high, "!01+1.0.00", false, std::nullopt},
        {&high, "!01+ 1.000", false, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(valueFromReply(*c.line, q(c.reply), c.checksum), c.value) << c.reply;

    // The K394 stores the alarm digit itself: bits per counter.
    EXPECT_EQ(valueFromReply(configLines(q("K394")).at(13), q("!011"), false), q("1"));
    EXPECT_EQ(valueFromReply(configLines(q("K394")).at(13), q("!01B"), false), q("B"));
    // The K394D holds one alarm mode, 0, 1 or 2, instead of a bit per counter, so the digit 3
    // stands for nothing here.
    EXPECT_EQ(valueFromReply(configLines(q("K394D")).at(13), q("!013"), false), std::nullopt);
    // Card alarm outputs and limits.
    const QList<ConfigLine> unit = configLines(q("M500"), q("36FFFFFF"));
    // A 36 card has no channel range lines: its alarm modes start at 3 + 2 = 5, the connections at
    // 21 and the limits at 37.
    EXPECT_EQ(valueFromReply(unit.at(5), q("!0AM"), false), q("M"));
    EXPECT_EQ(valueFromReply(unit.at(21), q("!0AS*C*"), false), q("S*C*"));
    // The channel of a connection is a hexadecimal digit, so F is accepted, while slot 9 is
    // refused.
    EXPECT_EQ(valueFromReply(unit.at(21), q("!0AS2CF"), false), q("S2CF"));
    EXPECT_EQ(valueFromReply(unit.at(21), q("!0AS9C0"), false), std::nullopt);
}

TEST(ConfigFile, WriteCommands)
{
    // The table holds references to elements of these lists, so they must be named locals. A
    // temporary configLines result inside a row would be gone before the loop runs.
    const QList<ConfigLine> k302 = configLines(q("K302"));
    const QList<ConfigLine> k394 = configLines(q("K394"));
    const QList<ConfigLine> k394d = configLines(q("K394D"));
    const QList<ConfigLine> unit = configLines(q("M500"), q("36FFFFFF"));
    const QList<ConfigLine> logger = configLines(q("K348M"));
    // The commands are compared in sending order, and an empty list means that the line is stored
    // but not sent. In the K394 alarm digit, bit 0 belongs to counter 0 and bit 1 to counter 1: 6
    // is binary 0110, so counter 0 gets DA0, counter 1 gets EA1 and the higher bits have no
    // effect. On a card, L takes two commands, the mode and then EE, while D needs one.
    const struct
    {
        const ConfigLine &line;
        const char *value;
        QStringList commands;
    } cases[] = {
        {k302.at(0), "K302", {}},
        {k302.at(1),
         "0E0600",
         {"%0707"
          "0E0600"}},
        {k302.at(2), "D", {"@07DA"}},
        {k302.at(2), "M", {"@07EAM"}},
        {k302.at(2), "L", {"@07EAL"}},
        {k302.at(3), "+10.000", {"@07HI+10.000"}},
        {k302.at(4), "-10.000", {"@07LO-10.000"}},
        {k394.at(4), "0000FFFF", {"$07300000FFFF"}},
        {k394.at(13), "3", {"@07EA0", "@07EA1"}},
        {k394.at(13), "0", {"@07DA0", "@07DA1"}},
        {k394.at(13), "6", {"@07DA0", "@07EA1"}},
        {k394.at(14), "00000100", {"@07PA00000100"}},
        {k394.at(15), "00000200", {"@07SA00000200"}},
        {k394.at(17), "00000001", {"@07P100000001"}},
        {k394d.at(13), "0", {"@07DA"}},
        {k394d.at(13), "1", {"@07EAM"}},
        {k394d.at(13), "2", {"@07EAL"}},
        {k394d.at(16), "2", {"$0782"}},
        {logger.at(3), "FF000000A", {"@07CFF000000A"}},
        {logger.at(4), "+103E8-103E8", {"@07A0+103E8-103E8"}},
        // The main unit's configuration takes "00" in its address field.
        {unit.at(1), "36FFFFFF", {}},
        {unit.at(2),
         "0600",
         {"%0700"
          "0600"}},
        {unit.at(3), "0800", {"$07S0A0800"}},
        {unit.at(4), "FF", {"$07S05FF"}},
        {unit.at(5), "D", {"$07S0C0ALED"}},
        {unit.at(6), "L", {"$07S0C0AHL", "$07S0C0AHEE"}},
        {unit.at(21), "S*C*", {"$07S0C0ALCS*C*"}},
        {unit.at(37), "+100.00", {"$07S0C0ALU+100.00"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(writeCommands(c.line, q("07"), q(c.value)), c.commands)
            << c.line.label.toStdString();
}

// A file as a save writes it loads back with the same values; every defect refuses it.
TEST(ConfigFile, ReadBackWhatWasWritten)
{
    const QList<ConfigLine> lines = configLines(q("K302"));
    // The file carries the word MOMENTARY, but loading gives back M, the letter that writeCommands
    // expects.
    const QByteArray file = fileOf(lines, {"K302", "0E0600", "MOMENTARY", "+10.000", "-05.000"});
    const auto loaded = readConfigFile(file, u"K302");
    // ASSERT stops the test here on a refused file, because the loop below dereferences the
    // optional.
    ASSERT_TRUE(loaded);
    QStringList values;
    for (const LoadLine &line : *loaded)
        values << line.value;
    EXPECT_EQ(values, QStringList({"K302", "0E0600", "M", "+10.000", "-05.000"}));

    QByteArray lf = file;
    // Bare LF line ends load as well, so a file whose line ends were converted is still accepted.
    lf.replace("\r\n", "\n");
    EXPECT_TRUE(readConfigFile(lf, u"K302"));
    EXPECT_FALSE(readConfigFile(file, u"K302D")); // the model whole, not a part of it
    EXPECT_FALSE(readConfigFile(QByteArray(), u"K302"));
    // Appending as many spaces as the limit itself puts the file over it, however long its lines
    // are.
    EXPECT_FALSE(readConfigFile(file + QByteArray(kConfigFileLimit, ' '), u"K302"));

    // The main unit's card lines follow the codes its I/O type line holds.
    const QList<ConfigLine> unit = configLines(q("M500"), q("47FFFFFF"));
    // Seven values match the seven lines: three for the unit and four for the 47 card in slot 0.
    const QByteArray unitFile =
        fileOf(unit, {"M500", "47FFFFFF", "0600", "3000", "3100", "3200", "3004"});
    EXPECT_TRUE(readConfigFile(unitFile, u"M500"));
    QByteArray otherCards = unitFile;
    // The swap keeps the length but moves the card to slot 1, so the layout built from the codes
    // no longer matches the slot 0 lines that follow.
    otherCards.replace("47FFFFFF", "FF47FFFF");
    EXPECT_FALSE(readConfigFile(otherCards, u"M500"));
}

} // namespace
