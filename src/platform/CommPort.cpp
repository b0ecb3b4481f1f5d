/*
 * Puts a serial line behind a port whose failures are thrown as CommError codes. Opening takes a
 * line from the provider and listens for its readyRead; arriving bytes gather in m_pending, from
 * which input() hands out portions. Holding m_line is the open state: reading, writing and waiting
 * throw without it.
 */
#include "platform/CommPort.h"

namespace platform {

namespace {

const char *messageFor(int code)
{
    switch (code) {
    case kCommInvalidPort:
        return "Invalid port number";
    case kCommPortAlreadyOpen:
        return "Port already open";
    case kCommPortNotOpen:
        return "Port not open";
    case kCommInvalidPropertyValue:
        return "Invalid property value";
    default:
        return "Serial port failure";
    }
}

} // namespace

CommError::CommError(int code) : std::runtime_error(messageFor(code)), m_code(code) {}

CommPort::CommPort(QObject *parent) : QObject(parent) {}

CommPort::~CommPort()
{
    if (m_line)
        m_line->close();
}

void CommPort::setCommPort(int portNumber)
{
    if (m_line)
        throw CommError(kCommPortAlreadyOpen);
    if (portNumber < 1 || portNumber > 255)
        throw CommError(kCommInvalidPort);
    m_portNumber = portNumber;
}

void CommPort::setSettings(const QString &text)
{
    // Parsing into a local leaves the previous settings and their text in place when the new text
    // is rejected. Accepted settings reach a line only when it is opened.
    LineSettings parsed;
    if (!LineSettings::parse(text, &parsed))
        throw CommError(kCommInvalidPropertyValue);
    m_settings = parsed;
    m_settingsText = text;
}

void CommPort::setInputLen(int length)
{
    if (length < 0)
        throw CommError(kCommInvalidPropertyValue);
    m_inputLen = length;
}

void CommPort::setRThreshold(int threshold)
{
    if (threshold < 0)
        throw CommError(kCommInvalidPropertyValue);
    m_rThreshold = threshold;
}

bool CommPort::portOpen() const
{
    return m_line != nullptr;
}

void CommPort::setPortOpen(bool open)
{
    if (!open) {
        if (m_line) {
            m_line->close();
            m_line.reset();
        }
        m_pending.clear();
        return;
    }
    if (m_line)
        throw CommError(kCommPortAlreadyOpen);
    int code = 0;
    std::unique_ptr<SerialLine> line = lineProvider().lineFor(m_portNumber, &code);
    if (!line)
        throw CommError(code ? code : kCommInvalidPort);
    // Until open() succeeds the line belongs to this local alone, so a throw here destroys it and
    // the port stays closed.
    code = line->open(m_settings);
    if (code != 0)
        throw CommError(code == kCommPortAlreadyOpen ? code : kCommInvalidPort);
    m_pending.clear();
    connect(line.get(), &SerialLine::readyRead, this, [this] {
        // With a threshold of 5, 3 waiting bytes raise nothing but stay in m_pending; 2 more make
        // 5 and raise onComm. A threshold of 0 turns the event off.
        if (m_rThreshold <= 0 || !m_line)
            return;
        // A line that failed raises the event as well: the listener learns of it by its read.
        try {
            if (inBufferCount() < m_rThreshold)
                return;
        } catch (const CommError &) {
        }
        emit onComm();
    });
    m_line = std::move(line);
}

void CommPort::requireOpen() const
{
    if (!m_line)
        throw CommError(kCommPortNotOpen);
}

// A device that vanished or hung up while the port was open (a pulled adapter, a closed pseudo
// terminal) is reported as the invalid port it has become.
void CommPort::checkLine()
{
    if (m_line->hasFailed())
        throw CommError(kCommInvalidPort);
}

int CommPort::inBufferCount()
{
    requireOpen();
    if (m_line->bytesAvailable() > 0)
        m_pending += m_line->readAll();
    checkLine();
    return int(m_pending.size());
}

void CommPort::discardInput()
{
    requireOpen();
    m_line->clearInput();
    m_pending.clear();
}

QByteArray CommPort::input()
{
    // Called for its effects: it throws on a closed or failed line and collects new arrivals. With
    // m_inputLen 4 and 10 bytes pending, successive calls give 4, 4 and 2; length 0 takes
    // everything.
    inBufferCount();
    if (m_inputLen == 0 || m_inputLen >= m_pending.size())
        return std::exchange(m_pending, QByteArray());
    QByteArray head = m_pending.left(m_inputLen);
    m_pending.remove(0, m_inputLen);
    return head;
}

void CommPort::output(const QByteArray &bytes)
{
    requireOpen();
    if (!m_line->write(bytes))
        throw CommError(kCommInvalidPort);
}

void CommPort::drain()
{
    requireOpen();
    m_line->drain();
    checkLine();
}

bool CommPort::waitForInput(int ms)
{
    requireOpen();
    // The failure check follows the wait, so a line lost meanwhile throws instead of passing for a
    // wait without input.
    const bool arrived = m_line->waitForInput(ms);
    checkLine();
    return arrived;
}

} // namespace platform
