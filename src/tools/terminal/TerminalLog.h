#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The terminal's log lines and command files, without the window: every line it writes is
// composed here, so that the log's columns can be checked byte for byte.
//
// A log line is a body of exactly 80 characters and its ending. The body holds the text at the
// left, a tab and the time of day from a fixed column (52, or 46 for the lines of a command
// typed into the log), and, on the lines of a run, the counter field and "> " or "< " in front,
// which push the rest to the right and cut it at 80.
namespace terminal {

constexpr int kLineWidth = 80;
constexpr int kTimeColumn = 52;      // send and reply lines
constexpr int kTypedTimeColumn = 46; // lines of a command typed into the log
inline constexpr char kTimeOut[] = "Time out !";
inline constexpr char kLineEnd[] = "\r\n";

// The text at the left of 80 characters: blanks fill the rest, a longer text is cut.
QString fitLine(const QString &text);
// Overwrites the line from column (counted from 1) with text, as far as both reach; the line
// keeps its length.
void overwriteFrom(QString &line, int column, const QString &text);
// A blank and the counter's digits, padded on the left with blanks to at least 4 characters.
QString counterField(qint64 counter);

// The body: text (its control characters as their pictures), then a tab and the time from
// timeColumn, then with a counter the counter field and marker in front.
QString composeLine(const QString &text, int timeColumn, const QString &time,
                    std::optional<qint64> counter = std::nullopt, const QString &marker = {});

// The command as it goes out (checksum characters included), sent at time.
QString sendLine(const QString &command, const QString &time,
                 std::optional<qint64> counter = std::nullopt);
// The reply ("Time out !" when there was none), its time and the exchange's milliseconds.
QString replyLine(const QString &reply, const QString &time, quint32 elapsedMs,
                  std::optional<qint64> counter = std::nullopt);
// Behind the text typed into the log: blanks and the time before the exchange.
QString typedCommandLine(const QString &time);
// The reply to a typed command ("Time out !" when there was none) and its time.
QString typedReplyLine(const QString &reply, const QString &time);

// True when the line can carry the command as it stands: every character one byte, and no
// line break inside it that would cut it in two.
bool lineCanCarry(const QString &command);

// The commands of a command file, one per line. A line ends at CR LF, CR or LF, and the end of
// the last line gives no command of its own; every other line is a command, the empty ones
// included. One character per byte.
QStringList commandFileLines(const QByteArray &bytes);
// A command file larger than this is not read.
constexpr qint64 kMaxCommandFileBytes = 4 * 1024 * 1024;

// The time of day on the program's clock, as the desktop writes times: hours, minutes and
// seconds in the user's format (without a time zone).
QString systemTimeText();

} // namespace terminal
