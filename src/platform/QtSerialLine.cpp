#include "platform/QtSerialLine.h"

namespace platform {

QtSerialLine::QtSerialLine(const QString &devicePath, QObject *parent) : SerialLine(parent)
{
    m_port.setPortName(devicePath);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLine::readyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // The device went away (an adapter pulled, the far end of a pseudo terminal closed):
        // reads then fail with an I/O error or the resource is gone.
        if (e != QSerialPort::ResourceError && e != QSerialPort::DeviceNotFoundError &&
            e != QSerialPort::ReadError)
            return;
        // A listener learns of it by its next read.
        const bool news = !m_failed;
        m_failed = true;
        if (news)
            emit readyRead();
    });
}

QtSerialLine::~QtSerialLine()
{
    close();
}

int QtSerialLine::open(const LineSettings &settings)
{
    m_failed = false;
    if (!m_port.open(QIODevice::ReadWrite)) {
        switch (m_port.error()) {
        case QSerialPort::DeviceNotFoundError:
            return kCommInvalidPort;
        case QSerialPort::PermissionError: // held by another program (lock or exclusive use)
        case QSerialPort::OpenError:
            return kCommPortAlreadyOpen;
        default:
            return kCommDeviceFailure;
        }
    }
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (settings.parity) {
    case 'E':
        parity = QSerialPort::EvenParity;
        break;
    case 'O':
        parity = QSerialPort::OddParity;
        break;
    case 'M':
        parity = QSerialPort::MarkParity;
        break;
    case 'S':
        parity = QSerialPort::SpaceParity;
        break;
    default:
        break;
    }
    const bool ok =
        m_port.setBaudRate(settings.baudRate) &&
        m_port.setDataBits(QSerialPort::DataBits(settings.dataBits)) && m_port.setParity(parity) &&
        m_port.setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
        m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        m_port.close();
        return kCommInvalidPropertyValue;
    }
    return 0;
}

void QtSerialLine::close()
{
    drain();
    if (m_port.isOpen())
        m_port.close();
}

qint64 QtSerialLine::bytesAvailable()
{
    if (!m_port.isOpen())
        return 0;
    return m_port.bytesAvailable();
}

QByteArray QtSerialLine::readAll()
{
    if (!m_port.isOpen())
        return {};
    return m_port.readAll();
}

bool QtSerialLine::write(const QByteArray &bytes)
{
    if (!m_port.isOpen() || m_failed)
        return false;
    if (m_port.write(bytes) != bytes.size())
        return false;
    // Push the command out now: the reply time-out starts when the command has gone.
    return m_port.waitForBytesWritten(1000) || m_port.bytesToWrite() == 0;
}

void QtSerialLine::drain()
{
    // Qt hands the bytes to the system driver; flush() asks the driver to send them out.
    while (m_port.isOpen() && !m_failed && m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(1000))
            break;
    }
    if (m_port.isOpen())
        m_port.flush();
}

void QtSerialLine::clearInput()
{
    if (m_port.isOpen()) {
        m_port.clear(QSerialPort::Input);
        m_port.readAll();
    }
}

bool QtSerialLine::waitForInput(int ms)
{
    if (!m_port.isOpen() || m_failed)
        return false;
    return m_port.waitForReadyRead(ms < 0 ? 0 : ms);
}

} // namespace platform
