#include "platform/UserFiles.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QFileInfo>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

bool openRegularFile(QFile &file, QString *reason)
{
    const QString notRegular = QStringLiteral("Not a regular file");
#ifdef Q_OS_WIN
    if (!QFileInfo(file.fileName()).isFile()) {
        *reason = QFileInfo::exists(file.fileName()) ? notRegular : QStringLiteral("No such file");
        return false;
    }
    if (file.open(QIODevice::ReadOnly))
        return true;
    *reason = file.errorString();
    return false;
#else
    const QByteArray name = QFile::encodeName(file.fileName());
    // A look before opening, so that no device is ever opened (opening some has effects of its
    // own); the open itself cannot wait, and the descriptor is judged again in case the name
    // was given another file in between.
    struct stat info = {};
    if (::stat(name.constData(), &info) != 0) {
        *reason = qt_error_string(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *reason = notRegular;
        return false;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *reason = qt_error_string(errno);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        *reason = notRegular;
        ::close(fd);
        return false;
    }
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    *reason = file.errorString();
    ::close(fd);
    return false;
#endif
}

} // namespace platform
