#pragma once

#include <QByteArray>
#include <QString>

class QPlainTextEdit;

// The text boxes of the terminal and the data scope as files: what they show, written with the
// line ends and the bytes of the line.
namespace tools {

// The box's text as the document holds it (line breaks as paragraph separators).
QString boxText(const QPlainTextEdit *box);
// Adds text at the end of the box. The technician's caret and selection stay where they are;
// a caret at the end moves on with the text, and the box then shows it.
void appendToBox(QPlainTextEdit *box, const QString &text);

// Frame bytes as the capture box shows them: a carriage return as a return arrow (U+21B5), any
// other control character as its picture (U+2400 and on), so that each frame keeps to its own
// line and its bytes can be saved back.
QString withControlPictures(const QByteArray &bytes);
// The same for text of one byte per character (a reply, a command).
QString withControlPictures(QString text);
inline constexpr char16_t kShownCarriageReturn = 0x21B5;

// How the box's file holds a control picture: as the byte it stands for (a captured frame
// keeps its bytes), or as "?" like any character that 8-bit text cannot hold (a terminal log
// line stays one line in the file as on screen).
enum class ControlPictures { AsTheirBytes, AsQuestionMarks };

// The box's file: every line break as CR LF, every control picture as said, then CR LF; one
// byte per character.
QByteArray boxFileBytes(const QString &text,
                        ControlPictures pictures = ControlPictures::AsTheirBytes);

// Save to file: the save dialog titled "Save As ---" with filter and the proposed name in the
// technician's folder; unless cancelled, the file (".txt" added to a name without an
// extension) is replaced by the box's file. Write failures show their box.
void saveBoxFile(const QString &filter, const QString &proposedName, const QString &text,
                 ControlPictures pictures = ControlPictures::AsTheirBytes);

} // namespace tools
