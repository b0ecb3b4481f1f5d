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

bool saveWholeFile(const QString &path, const QByteArray &bytes, const QString &title)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    const QString reason = file.errorString();
    file.cancelWriting();
    msgBox(QStringLiteral("The file %1 could not be saved:\n%2")
               .arg(QDir::toNativeSeparators(path), reason),
           MsgIcon::Critical, title);
    return false;
}

} // namespace platform
