#pragma once

#include <QString>

#include <sys/types.h>

// Other programs at a serial device, as the port tests need them.

// A program that holds a device in exclusive mode: a child process that opens the device and
// sets its exclusive mode, then keeps both until it is released (when it clears the mode and
// ends, as a well-behaved program does).
class ExclusiveHolder
{
public:
    ~ExclusiveHolder();
    // Forks the holder and returns once it has the device open, in exclusive mode unless
    // `exclusive` is false; false when it could not.
    bool start(const QString &devicePath, bool exclusive = true);
    // Sets the device's exclusive mode from the holder, as a program may do some time after
    // its open; false when it could not.
    bool takeExclusive();
    bool running() const { return m_pid > 0; }
    // Asks the holder whether its device is still in exclusive mode.
    bool stillExclusive();
    void release();

private:
    // Sends the holder a command; true when its device is in exclusive mode after it.
    bool ask(char command);

    pid_t m_pid = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
};

// A pseudo terminal whose terminal side cannot be opened yet (it was never unlocked): opening
// it fails with an input/output error, as a device failing at open does.
class LockedPseudoTerminal
{
public:
    LockedPseudoTerminal();
    ~LockedPseudoTerminal();
    QString devicePath() const { return m_path; }

private:
    int m_master = -1;
    QString m_path;
};

// Tells whether anything opened a device since the watch began (by any path that leads to it).
class OpenWatch
{
public:
    explicit OpenWatch(const QString &path);
    ~OpenWatch();
    bool valid() const { return m_fd >= 0 && m_watch >= 0; }
    bool opened();

private:
    int m_fd = -1;
    int m_watch = -1;
    bool m_opened = false;
};
