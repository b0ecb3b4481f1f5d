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
// device's exclusive mode (set by Qt SerialPort programs; it refuses every open but the
// superuser's). The line's own hold is the advisory lock alone: it writes no lock file.
//
// Nor does it ever set or clear exclusive mode. That flag belongs to the device, not to a
// descriptor, so one the line set could not be told from one another program set in the
// same moment, and clearing it would take that program's hold. A device found in exclusive
// mode after the open is held, and the line gives it up untouched. A program that takes the
// device while an exchange runs is found at the next open: that exchange is the only one
// that can overlap its use.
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

    QString m_path;
    int m_fd = -1;
    termios m_original{}; // the device's settings before we opened it, restored on close
    QByteArray m_buffer;  // read from the device, not yet taken
    bool m_failed = false;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
