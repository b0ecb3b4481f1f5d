#pragma once

#include "platform/SerialLine.h"

#include <QObject>
#include <QString>

#include <memory>
#include <stdexcept>

namespace platform {

// A failure of the serial port control, with the control's error number.
class CommError : public std::runtime_error
{
public:
    explicit CommError(int code);
    int code() const { return m_code; }

private:
    int m_code;
};

// The serial port control: a port number and a settings text chosen while the port is closed,
// opened and closed on request, read and written as bytes. Every failure throws CommError;
// a port that another program holds (8005) is told apart from every failure of the device to
// open, take its settings, read or write, which is an invalid port (8002) to the user.
class CommPort : public QObject
{
    Q_OBJECT
public:
    explicit CommPort(QObject *parent = nullptr);
    ~CommPort() override;

    int commPort() const { return m_portNumber; }
    void setCommPort(int portNumber);
    QString settings() const { return m_settingsText; }
    void setSettings(const QString &text);
    int inputLen() const { return m_inputLen; }
    void setInputLen(int length);
    int rThreshold() const { return m_rThreshold; }
    void setRThreshold(int threshold);

    bool portOpen() const;
    void setPortOpen(bool open);

    // Bytes waiting in the receive buffer.
    int inBufferCount();
    // Drops every byte waiting (the control's "InBufferCount = 0").
    void discardInput();
    // Reads what waits: all of it with an input length of 0, else at most that many bytes.
    QByteArray input();
    void output(const QByteArray &bytes);
    // Blocks until input arrives or ms milliseconds have passed; true when input arrived.
    bool waitForInput(int ms);
    // Blocks until everything written has left the port.
    void drain();

    // The line while the port is open (tests look at it).
    SerialLine *line() const { return m_line.get(); }

signals:
    // The receive event: raised when at least rThreshold bytes wait (threshold above 0).
    void onComm();

private:
    void requireOpen() const;
    void checkLine();

    int m_portNumber = 1;
    QString m_settingsText = QStringLiteral("9600,N,8,1");
    LineSettings m_settings;
    int m_inputLen = 0;
    int m_rThreshold = 0;
    QByteArray m_pending; // bytes read from the line but not yet taken by input()
    std::unique_ptr<SerialLine> m_line;
};

} // namespace platform
