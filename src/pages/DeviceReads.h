#pragma once

#include "protocol/ReplyFields.h"

#include <QChar>
#include <QString>

#include <optional>

class FormMain;
namespace protocol {
class NodeKey;
}

namespace pages {

// The body of a command to one channel of the card in slot `slot`: "S", the slot, "C", the
// channel, then `rest`.
QString channelCommand(const QString &slot, const QString &channel,
                       const QString &rest = QString());

// The exchanges of one read-back (or one polling cycle) with one device, through the main
// window's trans. Every command goes to one address with or without checksum; a reply that
// begins with the expected character is handed back without its checksum characters, so that
// no field of it can take them in, and anything else is no reply at all.
//
// A serial port error ends the reads: trans has shown its box, and every later read of the
// same run returns nothing without being sent. trans has also halted the page's live-data
// loop, which then does not start until the next node click: one box per failure.
class DeviceReads
{
public:
    // The key's address ("00" for a device found in its INIT state) and checksum use.
    DeviceReads(FormMain &main, const protocol::NodeKey &key);
    DeviceReads(FormMain &main, QString address, bool checksum);
    virtual ~DeviceReads() = default;
    DeviceReads(const DeviceReads &) = delete;
    DeviceReads &operator=(const DeviceReads &) = delete;

    FormMain &main() const { return m_main; }
    const QString &address() const { return m_address; }
    bool checksum() const { return m_checksum; }
    bool portFailed() const { return m_portFailed; }

    // Sends lead + address + body; the reply, less its checksum characters, when it begins
    // with `accepted`.
    std::optional<protocol::Reply> read(QChar lead, const QString &body,
                                        QChar accepted = QLatin1Char('!'));
    // The data of an accepted reply (from character 4); empty when the device accepted the
    // read and sent no data.
    std::optional<QString> readData(QChar lead, const QString &body);
    // The first character of that data, when there is one.
    std::optional<QChar> readFirstData(QChar lead, const QString &body);

protected:
    // Makes the exchange of one command through the main window's trans.
    virtual void exchange(QString &command);
    // Runs after every exchange that was asked for (sent or not), once its reply is taken.
    // False when the reply no longer tells how the device stands (a press has acted on the
    // device since it was read): it is then handed back as no reply.
    virtual bool exchanged() { return true; }

private:
    FormMain &m_main;
    QString m_address;
    bool m_checksum;
    bool m_portFailed = false;
};

} // namespace pages
