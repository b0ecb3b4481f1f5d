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

// The map of the session: the directory as $ZOLT_PORTS named it at the choice, or the system's
// list, taken at the first lookup that needs it.
struct ChosenMap
{
    QString directory;
    bool directoryIsMap = false;
    std::optional<QStringList> systemPorts;
};
std::optional<ChosenMap> g_map;

bool directoryHoldsEntries(const QString &path)
{
    const QDir dir(path);
    if (!dir.exists())
        return false;
    // QDir::System also lists dangling links: an unplugged device still counts as an entry.
    return !dir.entryList({QStringLiteral("COM*")},
                          QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty();
}

ChosenMap &chosenMap()
{
    if (!g_map)
        PortDirectory::chooseMap();
    return *g_map;
}

} // namespace

void setSystemPorts(SystemPorts *ports)
{
    g_systemPorts = ports;
    g_map.reset();
}

void PortDirectory::chooseMap()
{
    ChosenMap map;
    map.directory = path();
    map.directoryIsMap = directoryHoldsEntries(map.directory);
    g_map = std::move(map);
}

QString PortDirectory::path()
{
    const QByteArray env = qgetenv("ZOLT_PORTS");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir::homePath() + QStringLiteral("/.config/zolt/ports");
}

std::optional<QString> PortDirectory::deviceFor(int portNumber)
{
    if (portNumber < 1 || portNumber > 255)
        return std::nullopt;
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    ChosenMap &map = chosenMap();
    if (map.directoryIsMap) {
        const QFileInfo entry(map.directory + QStringLiteral("/COM%1").arg(portNumber));
        // A dangling link (the device is unplugged) is a port that does not exist.
        if (!entry.exists())
            return std::nullopt;
        return entry.isSymLink() ? entry.symLinkTarget() : entry.absoluteFilePath();
    }
    if (!map.systemPorts) {
        static SerialPortInfoList qtList;
        map.systemPorts = (g_systemPorts ? g_systemPorts : &qtList)->list();
    }
    const QStringList &ports = *map.systemPorts;
    if (portNumber > ports.size())
        return std::nullopt;
    return ports.at(portNumber - 1);
#endif
}

} // namespace platform
