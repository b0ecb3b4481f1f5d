/*
 * Wraps one QSerialPort as a SerialLine, passing its input and lost-device signals on as
 * readyRead.
 */
#pragma once

#include "platform/SerialLine.h"

#include <QSerialPort>

namespace platform {

// A real serial device through Qt SerialPort, where there is no termios (Windows).
class QtSerialLine : public SerialLine
{
    Q_OBJECT
public:
    explicit QtSerialLine(const QString &devicePath, QObject *parent = nullptr);
    ~QtSerialLine() override;

    int open(const LineSettings &settings) override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    qint64 bytesAvailable() override;
    QByteArray readAll() override;
    bool write(const QByteArray &bytes) override;
    void clearInput() override;
    bool waitForInput(int ms) override;
    void drain() override;
    bool hasFailed() const override { return m_failed; }

private:
    QSerialPort m_port;
    // Set when the device is lost and cleared only by the next open; until then write and
    // waitForInput return false at once.
    bool m_failed = false;
};

} // namespace platform
