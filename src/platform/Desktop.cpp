/*
 * Answers process-wide questions: whether another instance runs, which platform number applies,
 * where the program lies and who displays help. Overrides sit in file-level variables, and each
 * getter falls back to a default while its variable is empty, zero or null. They are read at every
 * call, so a setter takes effect at the next one.
 */
#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

InstanceLock::InstanceLock(const QString &lockPath) : m_lock(std::make_unique<QLockFile>(lockPath))
{
    // Zero turns off expiry by age, so a long-running instance keeps its lock.
    m_lock->setStaleLockTime(0); // a crashed instance leaves a stale lock that must not count
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::claim()
{
    // A held lock is not tried again; a failed claim is retried at each call, without waiting.
    if (!m_held)
        m_held = m_lock->tryLock(0);
    return m_held;
}

namespace {

QString g_lockPath;
int g_platformId = 0;
QString g_programFolder;
HelpViewer *g_helpViewer = nullptr;

class DesktopHelpViewer : public HelpViewer
{
public:
    void display(const QString &path) override
    {
        if (QFileInfo::exists(path))
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

} // namespace

QString defaultInstanceLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a fallback the lock file would land in the file system's root.
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/zolt-utility.lock");
}

void setInstanceLockPath(const QString &path)
{
    g_lockPath = path;
}

bool anotherInstanceRunning()
{
    // One lock per lock path for the life of the process.
    static QString claimedPath;
    static std::unique_ptr<InstanceLock> lock;
    const QString path = g_lockPath.isEmpty() ? defaultInstanceLockPath() : g_lockPath;
    // A changed path replaces the lock object, and destroying the old one releases its lock.
    if (!lock || claimedPath != path) {
        lock = std::make_unique<InstanceLock>(path);
        claimedPath = path;
    }
    return !lock->claim();
}

int platformId()
{
    return g_platformId != 0 ? g_platformId : 2;
}

void setPlatformIdForTest(int id)
{
    g_platformId = id;
}

QString programFolder()
{
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void setProgramFolderForTest(const QString &path)
{
    g_programFolder = path;
}

HelpViewer &helpViewer()
{
    static DesktopHelpViewer desktop;
    return g_helpViewer ? *g_helpViewer : desktop;
}

void setHelpViewer(HelpViewer *viewer)
{
    g_helpViewer = viewer;
}

} // namespace platform
