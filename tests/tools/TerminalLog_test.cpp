// The terminal's log lines, command files and the box files of the terminal and the scope,
// byte for byte, without a window.

#include "platform/Clock.h"
#include "support/QtPrinters.h"
#include "tools/BoxFile.h"
#include "tools/terminal/TerminalLog.h"

#include <gtest/gtest.h>

namespace {

using namespace terminal;

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Its eight characters are built into the sums below: 54 is 45 blanks, the tab and the time, and
// the nine characters from index 51 are the tab and the time.
const QString kTime = QStringLiteral("14:03:27");

TEST(TerminalLog, SendLineOfAPassPutsTheTabAtColumn58)
{
    // A counter of 1 puts the six characters "   1> " in front, so the tab moves from index 51,
    // its place without a counter, to 57.
    const QString line = sendLine(QStringLiteral("$012"), kTime, 1);
    // "   1> $012", blanks to column 57, the tab at 58, the time from 59, blanks to 80, CR LF.
    const QString body = QStringLiteral("   1> $012") + blanks(57 - 10) + QLatin1Char('\t') + kTime;
    EXPECT_EQ(line, body + blanks(80 - body.size()) + QStringLiteral("\r\n"));
    EXPECT_EQ(line.indexOf(QLatin1Char('\t')), 57);
}

// Column 52 is index 51: four characters and 47 blanks for the command, nine and 42 for the reply.
// The elapsed time comes after the 80 columns, so its number of digits shifts nothing before it.
TEST(TerminalLog, LinesWithoutCounterPutTheTabAtColumn52)
{
    const QString body = QStringLiteral("$012") + blanks(47) + QLatin1Char('\t') + kTime;
    const QString padded = body + blanks(80 - body.size());
    EXPECT_EQ(sendLine(QStringLiteral("$012"), kTime), padded + QStringLiteral("\r\n"));
    const QString reply = QStringLiteral("!01400600") + blanks(42) + QLatin1Char('\t') + kTime;
    EXPECT_EQ(replyLine(QStringLiteral("!01400600"), kTime, 17),
              reply + blanks(80 - reply.size()) + QStringLiteral("17(ms)\r\n"));
}

// A control character in a reply or a command shows as its picture, one column like any other
// character: the line stays one line of 80 characters with the tab and the time in place.
TEST(TerminalLog, ControlCharactersShowAsTheirPicturesAndTheLineStaysOne)
{
    const struct
    {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("!01\n0600"), QStringLiteral("!01\u240A0600")},
        {QStringLiteral("!01\t06"), QStringLiteral("!01\u240906")},
        {QString::fromLatin1("!01\x00\x1b\x7f", 6), QStringLiteral("!01\u2400\u241B\x7f")},
        {QStringLiteral("\f"), QStringLiteral("\u240C")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The three kinds of line have their tab at different indexes (57, 51 and 45), so the loop
        // checks the time against the tab found and not against a fixed column.
        for (const QString &line : {replyLine(c.text, kTime, 5, 12), sendLine(c.text, kTime),
                                    typedReplyLine(c.text, kTime)}) {
            const QString body = line.left(80);
            EXPECT_TRUE(body.contains(c.shown)) << body.toStdString();
            // For the case with a tab in its text this shows that the picture replaced it; a raw
            // one would make the count two.
            EXPECT_EQ(body.count(QLatin1Char('\t')), 1);
            EXPECT_EQ(body.indexOf(kTime), body.indexOf(QLatin1Char('\t')) + 1);
            EXPECT_TRUE(line.endsWith(QStringLiteral("\r\n")));
            // The first line feed found is the last character, so none stands earlier in the line.
            EXPECT_EQ(line.indexOf(QLatin1Char('\n')), line.size() - 1);
            EXPECT_EQ(line.indexOf(QLatin1Char('\r')), line.size() - 2);
        }
        EXPECT_EQ(replyLine(c.text, kTime, 5).indexOf(QLatin1Char('\t')), 51);
    }
}

// The time of day is written anew when the clock's second changes, and only then.
TEST(TerminalLog, TheTimeTextFollowsTheClockSecondBySecond)
{
    platform::TestClock clock;
    platform::setClock(&clock);
    // The clock starts at 14:03:27.500: 400 ms later it is still second 27 (.900), and 200 ms more
    // carry it to 28.100.
    clock.setTimeOfDayMs(((14 * 60 + 3) * 60 + 27) * 1000 + 500);
    const QString first = systemTimeText();
    EXPECT_TRUE(first.contains(QStringLiteral("03:27"))) << qPrintable(first);
    clock.advance(400);
    EXPECT_EQ(systemTimeText(), first);
    clock.advance(200);
    EXPECT_TRUE(systemTimeText().contains(QStringLiteral("03:28"))) << qPrintable(systemTimeText());
    // The clock is a local object, so it is taken out before it goes out of scope. The checks
    // above are EXPECTs, which let a failing test still get here.
    platform::setClock(nullptr);
}

TEST(TerminalLog, NoReplyReadsTimeOut)
{
    // An empty reply stands for no reply; the ten characters of the text and 41 blanks keep the
    // tab at index 51.
    const QString body = QStringLiteral("Time out !") + blanks(41) + QLatin1Char('\t') + kTime;
    EXPECT_EQ(replyLine(QString(), kTime, 81),
              body + blanks(80 - body.size()) + QStringLiteral("81(ms)\r\n"));
    EXPECT_EQ(typedReplyLine(QString(), kTime).left(10), QStringLiteral("Time out !"));
}

// Of the 70 characters, those at 51 to 59 give way to the tab and the time, those at 60 to 69 stay
// where they were, and blanks fill 70 to 79.
TEST(TerminalLog, TheTimeOverwritesALongReplyAndTheRestStays)
{
    QString reply;
    for (int i = 0; i < 70; ++i)
        reply += QChar(QLatin1Char('A' + i % 26));
    const QString line = replyLine(reply, kTime, 5);
    EXPECT_EQ(line.left(51), reply.left(51));
    EXPECT_EQ(line.mid(51, 9), QLatin1Char('\t') + kTime);
    EXPECT_EQ(line.mid(60, 10), reply.mid(60, 10));
    EXPECT_EQ(line.mid(70, 10), blanks(10));
    EXPECT_EQ(line.mid(80), QStringLiteral("5(ms)\r\n"));
}

// The prefix " 12345< " is eight characters, so the tab lands at 59 and the 80 characters of the
// reply would reach 88; the cut at 80 keeps the elapsed time in its column.
TEST(TerminalLog, ACounterPushesTheLineRightAndCutsItAt80)
{
    QString reply(80, QLatin1Char('x'));
    const QString line = replyLine(reply, kTime, 3, 12345);
    EXPECT_EQ(line.left(8), QStringLiteral(" 12345< "));
    EXPECT_EQ(line.indexOf(QLatin1Char('\t')), 51 + 8);
    EXPECT_EQ(line.indexOf(QStringLiteral("3(ms)")), 80);
}

TEST(TerminalLog, TypedLinesPutTheTabAtColumn46)
{
    // The function gets no command, only the time: the line follows what was typed in the box, so
    // in the log the tab stands further right by the length of the command.
    EXPECT_EQ(typedCommandLine(kTime),
              blanks(45) + QLatin1Char('\t') + kTime + blanks(80 - 54) + QStringLiteral("\r\n"));
    const QString line = typedReplyLine(QStringLiteral("!01400600"), kTime);
    EXPECT_EQ(line, QStringLiteral("!01400600") + blanks(36) + QLatin1Char('\t') + kTime +
                        blanks(80 - 54) + QStringLiteral("\r\n"));
}

// The blank counts toward the width of four: 123 gives " 123", while 1234 gives five characters.
// Longer counters widen the field and lose no digit; the last case is beyond 32 bits.
TEST(TerminalLog, CounterFieldIsABlankAndTheDigitsPaddedTo4)
{
    const struct
    {
        qint64 counter;
        const char *field;
    } cases[] = {{0, "   0"},     {1, "   1"},           {123, " 123"},
                 {1234, " 1234"}, {9999999, " 9999999"}, {12345678901LL, " 12345678901"}};
    for (const auto &c : cases)
        EXPECT_EQ(counterField(c.counter), QString::fromLatin1(c.field)) << c.counter;
}

// CR LF counts as one end, so "\r\n\r" is two ends with an empty command between them. An end
// closes its line without opening another: "\r\n" holds one empty command, an empty file none.
TEST(TerminalLog, CommandFileLinesEndAtCrLfCrOrLf)
{
    const struct
    {
        QByteArray file;
        QStringList commands;
    } cases[] = {
        {"$012\r\n$022\r\n#01\r\n", {"$012", "$022", "#01"}},
        {"$012\r$022\r#01\r", {"$012", "$022", "#01"}},
        {"$012\n$022\n#01\n", {"$012", "$022", "#01"}},
        {"$012\n$022\n#01", {"$012", "$022", "#01"}}, // no end after the last line
        {"$012\r\n\r\n#01\r\n", {"$012", "", "#01"}}, // a blank line is an empty command
        {"$012\r\n\r#01", {"$012", "", "#01"}},
        {"\r\n", {""}},
        {"", {}},
        {"~\xb5\x01\r\n", {QString::fromLatin1("~\xb5\x01")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(commandFileLines(c.file), c.commands) << c.file.toStdString();
}

// Characters up to 0xff pass, the tab and the empty command included. Refused are CR and LF inside
// the text, and the euro sign, which has no single Latin-1 byte.
TEST(TerminalLog, OnlyTextTheLineCanCarryIsSent)
{
    EXPECT_TRUE(lineCanCarry(QString()));
    EXPECT_TRUE(lineCanCarry(QString::fromLatin1("$01M\xff\t")));
    EXPECT_FALSE(lineCanCarry(QStringLiteral("$012\n$022")));
    EXPECT_FALSE(lineCanCarry(QStringLiteral("$01\r2")));
    EXPECT_FALSE(lineCanCarry(QStringLiteral("$01€")));
}

TEST(BoxFile, LineBreaksBecomeCrLfAndControlPicturesTheirBytes)
{
    const QString text = tools::withControlPictures(QByteArray("$012\r")) +
                         QChar(QChar::ParagraphSeparator) +
                         tools::withControlPictures(QByteArray("!01\x00\x7f\xe9\r", 7)) +
                         QChar(QChar::ParagraphSeparator);
    EXPECT_EQ(text.left(5), QStringLiteral("$012") + QChar(tools::kShownCarriageReturn));
    // The 18 bytes are 5 and 7 of text and three line ends of 2: one for each paragraph separator
    // and one closing the text. The carriage return shown as a picture comes back as a byte of its
    // own before the line end.
    EXPECT_EQ(tools::boxFileBytes(text), QByteArray("$012\r\r\n!01\x00\x7f\xe9\r\r\n\r\n", 18));
    // The closing line end is written for an empty text too, so a caller that wants the bare log
    // has two bytes to drop.
    EXPECT_EQ(tools::boxFileBytes(QString()), QByteArray("\r\n"));
    EXPECT_EQ(tools::boxFileBytes(QStringLiteral("a\tb")), QByteArray("a\tb\r\n"));
    // The terminal's log keeps each line one line: a picture is no byte of 8-bit text.
    EXPECT_EQ(tools::boxFileBytes(tools::withControlPictures(QStringLiteral("!01\n\t6\r")) +
                                      QStringLiteral("\t") + QChar(QChar::ParagraphSeparator),
                                  tools::ControlPictures::AsQuestionMarks),
              QByteArray("!01??6?\t\r\n\r\n"));
}

} // namespace
