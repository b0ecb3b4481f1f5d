#pragma once

#include <QByteArray>
#include <QString>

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

} // namespace platform
