/*
 * Carries one save or load through as a run of command-and-reply exchanges with a single device.
 * begin quiets the polling, a Session then holds the main window and the port for the exchanges,
 * and resultBox reports the ending. A port failure stays recorded in the Session, so callers must
 * check portFailed to tell it from an empty or refusing reply.
 */
#include "configfile/ConfigSession.h"

#include "app/FormMain.h"
#include "link/Module1.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/UserFiles.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "protocol/SettingsCommands.h"

#include <QFile>

namespace configfile {

Device Device::ofKey(const QString &key)
{
    const protocol::NodeKey k(key);
    return {k.commandAddress(), k.model(), k.usesChecksum(), k.port(), key};
}

// The earlier pin is copied before the body overwrites it, so the destructor can restore it on
// every return path.
Session::Session(FormMain &main, const Device &device, const QString &status)
    : m_main(main), m_device(device), m_pinnedBefore(main.pinnedPort)
{
    m_main.setCursor(Qt::WaitCursor);
    m_main.NowStatus(status);
    m_main.SaveLoadtoSet = true;
    m_main.pinnedPort = device.port;
}

Session::~Session()
{
    m_main.pinnedPort = m_pinnedBefore;
    m_main.SaveLoadtoSet = false;
    // The pin and the flag are reset first, so a press released here does not run against this
    // run's port.
    commlink::HeldPresses::releaseAll();
    m_main.unsetCursor();
}

QString Session::send(const QString &command)
{
    if (m_portFailed)
        return QString();
    QString text = command;
    m_main.trans(text, m_device.checksum);
    if (m_main.lastExchangePortFailed()) {
        m_portFailed = true;
        return QString();
    }
    return m_main.Instring;
}

bool Session::set(const QString &command)
{
    // Set before the reply is known, because a command whose reply is lost may still have changed
    // the device.
    m_setSent = true;
    if (!send(command).startsWith(QLatin1Char('!')))
        return false;
    if (const std::optional<protocol::ConfiguredDevice> at = protocol::configuredDevice(command)) {
        const protocol::NodeKey node(m_device.key);
        // A main unit's address is set on the unit: the new-address field of its command
        // (always 00) moves nothing, and the unit answers where it was found.
        const QString address = protocol::isMainUnit(m_device.model) ? node.address() : at->address;
        // Only a new address or checksum use gives the device another key: its node goes by it.
        m_device.key = m_main.moduleMoved(m_device.key, address, at->checksum);
        // A device in its INIT state answers at 00 without checksum wherever it is.
        m_device.address = node.isInit() ? QStringLiteral("00") : address;
        // Configured to address 05 with checksums on, an ordinary module is next addressed at 05
        // with checksum, an INIT one at 00 without, though the key has moved for both.
        m_device.checksum = !node.isInit() && at->checksum;
    }
    ReadConfigUntilReply(m_device.address, m_device.checksum);
    // The wait does not go through send, so its port failure has to be recorded here to block
    // later commands.
    if (m_main.lastExchangePortFailed())
        m_portFailed = true;
    return !m_portFailed;
}

commlink::Action begin(FormMain &main, commlink::Action action)
{
    if (!action)
        return {};
    main.StopPolling = true;
    platform::clock().pumpMessages();
    return action;
}

bool resultBox(const Result &result, const QString &faultPrompt, const QString &successPrompt)
{
    if (result.outcome == Outcome::PortFailed)
        return false;
    const bool fault = result.outcome == Outcome::Fault;
    const QString &prompt = fault ? faultPrompt : successPrompt;
    platform::msgBox(prompt, fault ? platform::MsgIcon::Critical : platform::MsgIcon::Information,
                     prompt.chopped(2), result.detail);
    return true;
}

std::optional<QByteArray> readBoundedFile(const QString &path, qint64 limit, QString *fault)
{
    QFile file(path);
    QString reason;
    if (platform::openRegularFile(file, &reason)) {
        QByteArray bytes = file.read(limit + 1);
        // A failed read and an empty file can both give no bytes; only the error state separates
        // them.
        if (file.error() == QFileDevice::NoError)
            return bytes;
        reason = file.errorString();
    }
    *fault = platform::fileFaultText(QStringLiteral("read"), path, reason);
    return std::nullopt;
}

} // namespace configfile
