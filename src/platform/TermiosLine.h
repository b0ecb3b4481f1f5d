#pragma once

#include "platform/SerialLine.h"

#include <termios.h>

#include <functional>

class QSocketNotifier;

namespace platform {

// A serial device on a POSIX system, driven directly through its terminal settings.
//
// The modules' protocol opens and closes the port for every exchange, so opening costs only
// what tells a free port from one that another program holds: a UUCP lock file of a live
// process (the convention of Qt SerialPort, minicom and cu), an advisory lock on the device
// (held by every other instance of this program, and by picocom and pyserial), and the
// device's exclusive mode (refused to others but the superuser while any of them has it
// open). The line takes the last two itself; it writes no lock file of its own.
//
// Exclusive mode belongs to the device, not to a descriptor: whoever clears it takes it from
// every program that has the device open. So the line sets it only on a device found without
// it, right after opening, and clears it at close only when it set it itself and found no
// other holder. A device found in exclusive mode (which only the superuser can open at all),
// or taken by another program between the line's open and its exclusive mode (its lock file
// appears meanwhile), is held: the line gives it up untouched.
//
// A device that hangs up (the far end of a pseudo terminal or of a bridge closes, an adapter
// is pulled) fails the line: its reads return nothing while it reads as ready.
class TermiosLine : public SerialLine
{
    Q_OBJECT
public:
    explicit TermiosLine(const QString &devicePath, QObject *parent = nullptr);
    ~TermiosLine() override;

    int open(const LineSettings &settings) override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    qint64 bytesAvailable() override;
    QByteArray readAll() override;
    bool write(const QByteArray &bytes) override;
    void clearInput() override;
    bool waitForInput(int ms) override;
    void drain() override;
    bool hasFailed() const override { return m_failed; }

    // True when a UUCP lock file names a process that still runs as the holder of the device.
    static bool lockedByAnotherProgram(const QString &devicePath);

    // Runs right after a device is opened, before its exclusive mode is looked at: tests put
    // another program into that gap. Empty: nothing runs.
    static void setOpenedHook(std::function<void(const QString &devicePath)> hook);

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    void readWaiting();
    void watchInput();
    // Closes fd as open() leaves a device it does not keep: its own exclusive mode cleared.
    void giveUp(int fd, bool exclusiveSet);

    QString m_path;
    int m_fd = -1;
    termios m_original{}; // the device's settings before we opened it, restored on close
    QByteArray m_buffer;  // read from the device, not yet taken
    bool m_failed = false;
    bool m_exclusiveSet = false; // this line put the device into exclusive mode
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
