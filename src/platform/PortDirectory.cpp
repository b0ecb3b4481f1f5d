#include "platform/PortDirectory.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace platform {

namespace {

class SerialPortInfoList : public SystemPorts
{
public:
    QStringList list() override
    {
        QStringList devices;
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            devices << info.systemLocation();
        QCollator collator;
        collator.setNumericMode(true); // ttyS2 before ttyS10
        std::sort(devices.begin(), devices.end(),
                  [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        return devices;
    }
};

SystemPorts *g_systemPorts = nullptr;
std::optional<QStringList> g_taken; // the list of the last listing, until refreshed

const QStringList &systemPorts()
{
    if (!g_taken) {
        static SerialPortInfoList qtList;
        g_taken = (g_systemPorts ? g_systemPorts : &qtList)->list();
    }
    return *g_taken;
}

} // namespace

void setSystemPorts(SystemPorts *ports)
{
    g_systemPorts = ports;
    g_taken.reset();
}

void PortDirectory::refreshSystemPorts()
{
    g_taken.reset();
}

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
    const QFileInfo entry(path() + QStringLiteral("/COM%1").arg(portNumber));
    if (entry.isSymLink() || entry.exists()) {
        // A dangling link (the device is unplugged) is a port that does not exist.
        if (!entry.exists())
            return std::nullopt;
        return entry.isSymLink() ? entry.symLinkTarget() : entry.absoluteFilePath();
    }
    if (inUse())
        return std::nullopt;
    const QStringList &ports = systemPorts();
    if (portNumber > ports.size())
        return std::nullopt;
    return ports.at(portNumber - 1);
#endif
}

} // namespace platform
