#include "platform/UserFiles.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

QString userFilesFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A desktop without a documents folder has the home folder for it.
    return documents.isEmpty() || !QDir(documents).exists() ? QDir::homePath() : documents;
}

QString fileFaultText(const QString &what, const QString &path, const QString &reason)
{
    return QStringLiteral("The file %1 could not be %2:\n%3")
        .arg(QDir::toNativeSeparators(path), what, reason);
}

bool saveWholeFile(const QString &path, const QByteArray &bytes, const QString &title)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    const QString reason = file.errorString();
    file.cancelWriting();
    msgBox(fileFaultText(QStringLiteral("saved"), path, reason), MsgIcon::Critical, title);
    return false;
}

} // namespace platform
