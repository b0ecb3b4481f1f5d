#include "pages/DeviceReads.h"

#include "app/FormMain.h"
#include "protocol/NodeKey.h"

#include <QScopedValueRollback>

namespace pages {

QString channelCommand(const QString &slot, const QString &channel, const QString &rest)
{
    return QLatin1Char('S') + slot + QLatin1Char('C') + channel + rest;
}

DeviceReads::DeviceReads(FormMain &main, const protocol::NodeKey &key)
    : DeviceReads(main, key.commandAddress(), key.usesChecksum())
{
}

DeviceReads::DeviceReads(FormMain &main, QString address, bool checksum)
    : m_main(main), m_address(std::move(address)), m_checksum(checksum)
{
}

std::optional<protocol::Reply> DeviceReads::read(QChar lead, const QString &body, QChar accepted)
{
    if (m_portFailed)
        return std::nullopt;
    QString command = lead + m_address + body;
    exchange(command);
    if (m_main.lastExchangePortFailed())
        m_portFailed = true;
    // The reply is this exchange's own: a handler that runs at the message point below (a
    // window opened from the page, a tab of the page, another read-back) makes exchanges of
    // its own and leaves its last reply in Instring.
    const protocol::Reply reply(m_main.Instring);
    const bool current = exchanged();
    if (m_portFailed || !current)
        return std::nullopt;
    if (!reply.startsWith(accepted))
        return std::nullopt;
    if (!m_checksum)
        return reply;
    return protocol::Reply(reply.text().left(qMax(0, reply.length() - 2)));
}

void DeviceReads::exchange(QString &command)
{
    // A read changes nothing of the device: what the page knows of its outputs holds.
    const QScopedValueRollback reading(m_main.deviceReadUnderWay, true);
    m_main.trans(command, m_checksum);
}

std::optional<QString> DeviceReads::readData(QChar lead, const QString &body)
{
    const std::optional<protocol::Reply> reply = read(lead, body);
    if (!reply)
        return std::nullopt;
    return reply->data(false);
}

std::optional<QChar> DeviceReads::readFirstData(QChar lead, const QString &body)
{
    const std::optional<QString> data = readData(lead, body);
    if (!data || data->isEmpty())
        return std::nullopt;
    return data->front();
}

} // namespace pages
