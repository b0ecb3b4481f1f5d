#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace platform {

// The folder where the technician's own files are saved and opened: their documents folder
// (the program's folder is not theirs to write to).
QString userFilesFolder();

// How a box names a file that could not be read or written (what: "read", "saved"): the file
// and the system's reason.
QString fileFaultText(const QString &what, const QString &path, const QString &reason);

// Writes bytes as the whole of the file at path. The old file stays as it was unless every
// byte was written; a failure shows a critical box (with title) that names the file and the
// system's reason, and gives false.
bool saveWholeFile(const QString &path, const QByteArray &bytes, const QString &title);

// Opens the file named by file.fileName() for reading, when it is a regular file. A FIFO, a
// device, a socket or a folder is refused without waiting: opening a FIFO for reading would
// wait for a writer, and whatever the writer then sent would be taken for the file. False, with
// the reason in *reason, when the file is refused or cannot be opened.
bool openRegularFile(QFile &file, QString *reason);

} // namespace platform
