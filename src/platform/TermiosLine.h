#pragma once

#include "platform/SerialLine.h"

#include <termios.h>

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
