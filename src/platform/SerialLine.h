#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace platform {

// Error numbers of the serial port control. The program tells a port that another program
// holds (8005) from one that cannot serve (8002): missing, gone, hung up, not a terminal,
// refusing the line's settings, failing to read or write. A line reports the last kinds as a
// device failure; the port control reports them to its users as the invalid port they are.
enum CommErrorCode : int {
    kCommInvalidPropertyValue = 380, // settings text the control cannot take
    kCommInvalidPort = 8002,
    kCommPortAlreadyOpen = 8005,
    kCommPortNotOpen = 8012,
    kCommDeviceFailure = 8020,
};

// Line parameters as the settings text "9600,N,8,1" gives them.
struct LineSettings
{
    int baudRate = 9600;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;

    // Parses "rate,parity,data,stop"; false when the text is not of that form.
    static bool parse(const QString &text, LineSettings *out);
    QString toText() const;
};

// One physical (or simulated) serial line behind a COM number. The port control owns one
// while its port is open. Waiting for input blocks inside the line, so no caller spins.
class SerialLine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialLine() override = default;

    // 0 on success, otherwise one of CommErrorCode.
    virtual int open(const LineSettings &settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual qint64 bytesAvailable() = 0;
    virtual QByteArray readAll() = 0;
    // false when the line refused the bytes (device gone).
    virtual bool write(const QByteArray &bytes) = 0;
    virtual void clearInput() = 0;
    // Blocks until new input arrives or ms milliseconds pass; true when input arrived.
    virtual bool waitForInput(int ms) = 0;
    // Blocks until every byte written has left the line, so that a change of its rate that
    // follows cannot catch bytes still on their way.
    virtual void drain() {}
    // True when the line failed since it was opened (the device disappeared or hung up).
    virtual bool hasFailed() const { return false; }

signals:
    // Raised by the event loop when input arrived (the receive event of the port control).
    void readyRead();
};

// Resolves a COM number to a line. The program's provider maps numbers through the port
// directory to real serial devices; tests install one that serves the simulator.
class LineProvider
{
public:
    virtual ~LineProvider() = default;
    // nullptr with *errorCode = kCommInvalidPort when the number names no port.
    virtual std::unique_ptr<SerialLine> lineFor(int portNumber, int *errorCode) = 0;
};

LineProvider &lineProvider();
// Installs a provider (not owned); nullptr restores the program's own.
void setLineProvider(LineProvider *provider);

} // namespace platform
