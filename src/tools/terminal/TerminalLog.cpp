#include "tools/terminal/TerminalLog.h"

#include "platform/Clock.h"
#include "tools/BoxFile.h"

#include <QLocale>
#include <QTime>

namespace terminal {

QString fitLine(const QString &text)
{
    return text.left(kLineWidth).leftJustified(kLineWidth, QLatin1Char(' '));
}

void overwriteFrom(QString &line, int column, const QString &text)
{
    const qsizetype from = column - 1;
    if (from < 0 || from >= line.size())
        return;
    const qsizetype count = std::min(text.size(), line.size() - from);
    line.replace(from, count, text.left(count));
}

QString counterField(qint64 counter)
{
    return (QLatin1Char(' ') + QString::number(counter)).rightJustified(4, QLatin1Char(' '));
}

QString composeLine(const QString &text, int timeColumn, const QString &time,
                    std::optional<qint64> counter, const QString &marker)
{
    // A control character in a command or a reply (a line feed, a tab) is shown by its picture,
    // one column wide as every other character, so that the line stays one line of its width.
    QString line = fitLine(tools::withControlPictures(text));
    overwriteFrom(line, timeColumn, QLatin1Char('\t') + time);
    if (counter)
        line = fitLine(counterField(*counter) + marker + line);
    return line;
}

QString sendLine(const QString &command, const QString &time, std::optional<qint64> counter)
{
    return composeLine(command, kTimeColumn, time, counter, QStringLiteral("> ")) +
           QLatin1String(kLineEnd);
}

QString replyLine(const QString &reply, const QString &time, quint32 elapsedMs,
                  std::optional<qint64> counter)
{
    const QString text = reply.isEmpty() ? QLatin1String(kTimeOut) : reply;
    return composeLine(text, kTimeColumn, time, counter, QStringLiteral("< ")) +
           QString::number(elapsedMs) + QStringLiteral("(ms)") + QLatin1String(kLineEnd);
}

QString typedCommandLine(const QString &time)
{
    return composeLine(QString(), kTypedTimeColumn, time) + QLatin1String(kLineEnd);
}

QString typedReplyLine(const QString &reply, const QString &time)
{
    const QString text = reply.isEmpty() ? QLatin1String(kTimeOut) : reply;
    return composeLine(text, kTypedTimeColumn, time) + QLatin1String(kLineEnd);
}

bool lineCanCarry(const QString &command)
{
    for (const QChar c : command) {
        if (c.unicode() > 0xFF || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    }
    return true;
}

QStringList commandFileLines(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines << QString::fromLatin1(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines << QString::fromLatin1(bytes.mid(start));
    return lines;
}

namespace {

// The desktop's long time format holds the seconds; its time zone is no part of a log line.
QString timeFormatWithoutZone()
{
    const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        kept += c;
    }
    kept = kept.trimmed();
    if (!kept.contains(QLatin1Char('s')))
        return QStringLiteral("HH:mm:ss");
    return kept;
}

} // namespace

QString systemTimeText()
{
    static const QString format = timeFormatWithoutZone();
    // A run writes many lines a second, all with the same time: it is written out once.
    static int shownSecond = -1;
    static QString shown;
    const int ms = int(platform::clock().secondsSinceMidnight() * 1000.0f) % 86400000;
    if (ms / 1000 != shownSecond) {
        shownSecond = ms / 1000;
        shown = QLocale::system().toString(QTime::fromMSecsSinceStartOfDay(ms), format);
    }
    return shown;
}

} // namespace terminal
