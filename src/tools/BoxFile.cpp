/*
 * Carries text between the plain-text boxes and files. Bytes become visible characters, one for
 * one, on their way into a box, and boxFileBytes turns the box's text back into bytes for
 * saveBoxFile to write. The two directions share the arrow and picture codes, and line ends rely
 * on the paragraph separators that boxText leaves in the text.
 */
#include "tools/BoxFile.h"

#include "platform/Dialogs.h"
#include "platform/UserFiles.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace tools {

namespace {

constexpr char16_t kFirstPicture = 0x2400; // SYMBOL FOR NULL; 0x2400 + c for c below 0x20

} // namespace

QString boxText(const QPlainTextEdit *box)
{
    return box->document()->toRawText();
}

void appendToBox(QPlainTextEdit *box, const QString &text)
{
    // The positions are taken before the insertion, because text added at the end also pushes
    // along a caret or selection edge that stands there.
    const QTextCursor user = box->textCursor();
    const int anchor = user.anchor();
    const int position = user.position();
    const bool caretAtEnd = user.atEnd() && !user.hasSelection();
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    if (caretAtEnd) {
        box->ensureCursorVisible();
    } else if (box->textCursor().anchor() != anchor || box->textCursor().position() != position) {
        // A selection that reached the end would have grown over the new text.
        QTextCursor kept(box->document());
        kept.setPosition(anchor);
        // Setting the anchor first and then moving with KeepAnchor restores the selection's
        // direction too, so a selection made backwards stays backwards.
        kept.setPosition(position, QTextCursor::KeepAnchor);
        box->setTextCursor(kept);
    }
}

QString withControlPictures(const QByteArray &bytes)
{
    return withControlPictures(QString::fromLatin1(bytes));
}

QString withControlPictures(QString text)
{
    for (QChar &c : text) {
        // Tested first, since a carriage return is also below 0x20 and would otherwise become
        // 0x240D. Other controls are offset: 0x02 becomes 0x2402.
        if (c == QLatin1Char('\r'))
            c = QChar(kShownCarriageReturn);
        else if (c.unicode() < 0x20)
            c = QChar(char16_t(kFirstPicture + c.unicode()));
    }
    return text;
}

QByteArray boxFileBytes(const QString &text, ControlPictures pictures)
{
    const bool asBytes = pictures == ControlPictures::AsTheirBytes;
    QByteArray bytes;
    bytes.reserve(text.size() + text.size() / 40 + 2);
    // With AsTheirBytes, 0x2402 becomes the byte 0x02; with AsQuestionMarks it falls through to
    // the last branch and, being above 0xFF, becomes "?".
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator)
            bytes += "\r\n";
        else if (asBytes && u == kShownCarriageReturn)
            bytes += '\r';
        else if (asBytes && u >= kFirstPicture && u < kFirstPicture + 0x20)
            bytes += char(u - kFirstPicture);
        else
            bytes += u <= 0xFF ? char(u) : '?';
    }
    bytes += "\r\n";
    return bytes;
}

void saveBoxFile(const QString &filter, const QString &proposedName, const QString &text,
                 ControlPictures pictures)
{
    const QString title = QStringLiteral("Save As ---");
    const QString path = platform::saveUserFile(title, filter, proposedName, QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    platform::saveWholeFile(path, boxFileBytes(text, pictures), title);
}

} // namespace tools
