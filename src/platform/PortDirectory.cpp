#include "platform/PortDirectory.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace platform {

QString PortDirectory::path()
{
    const QByteArray env = qgetenv("ZOLT_PORTS");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir::homePath() + QStringLiteral("/.config/zolt/ports");
}

bool PortDirectory::inUse()
{
    const QDir dir(path());
    if (!dir.exists())
        return false;
    // QDir::System also lists dangling links: an unplugged device still counts as an entry.
    return !dir.entryList({QStringLiteral("COM*")},
                          QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty();
}

std::optional<QString> PortDirectory::deviceFor(int portNumber)
{
    if (portNumber < 1 || portNumber > 255)
        return std::nullopt;
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    if (inUse()) {
        const QString entry = path() + QStringLiteral("/COM%1").arg(portNumber);
        const QFileInfo info(entry);
        // A dangling link (the device is unplugged) is a port that does not exist.
        if (!info.exists())
            return std::nullopt;
        return info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    }
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    QCollator collator;
    collator.setNumericMode(true); // ttyS2 before ttyS10
    std::sort(ports.begin(), ports.end(), [&](const QSerialPortInfo &a, const QSerialPortInfo &b) {
        return collator.compare(a.systemLocation(), b.systemLocation()) < 0;
    });
    if (portNumber > ports.size())
        return std::nullopt;
    return ports.at(portNumber - 1).systemLocation();
#endif
}

} // namespace platform
