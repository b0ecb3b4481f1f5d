#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace platform {

// The previous-instance test: the first program to claim the lock keeps it until it ends.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &lockPath);
    ~InstanceLock();
    // True when this process holds the lock (now or from an earlier call).
    bool claim();

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

// The lock of this program, in the user's runtime folder.
QString defaultInstanceLockPath();
// Tests point the program at a lock of their own.
void setInstanceLockPath(const QString &path);
// True when another instance of the program runs (the lock is held elsewhere).
bool anotherInstanceRunning();

// The operating system's platform identifier: 2 for the NT family, which this program takes
// every modern desktop to be. Tests may pretend otherwise.
int platformId();
void setPlatformIdForTest(int id); // 0 restores the real answer

// The folder of the program (where the help file, the animations and the M500 loader images
// lie). Tests may point it at a folder of their own; an empty path restores the real one.
QString programFolder();
void setProgramFolderForTest(const QString &path);

// Opens a help file with the desktop's viewer when it exists; nothing happens otherwise.
class HelpViewer
{
public:
    virtual ~HelpViewer() = default;
    virtual void display(const QString &path) = 0;
};
HelpViewer &helpViewer();
void setHelpViewer(HelpViewer *viewer); // not owned; nullptr restores the desktop's

} // namespace platform
