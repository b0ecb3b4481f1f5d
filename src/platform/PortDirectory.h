#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// COMn on this machine: the port directory ($ZOLT_PORTS, default ~/.config/zolt/ports) holds
// links COM1..COM255 to devices. When it exists and holds any entry it is the whole map;
// otherwise COM1, COM2, ... are the serial ports the system lists, in order of location.
//
// Which of the two maps is in use, and which directory, is decided once, when the program
// starts (chooseMap), so a COM number means the same device for the whole session: a directory
// that loses its last entry leaves numbers without a port, never the system's ports. Within
// the directory map each lookup reads the number's entry, so a link changed there counts from
// the next opening of the port.
//
// Listing the system's ports is slow on a machine with many terminals, so the list is taken
// once with the choice and kept. An exchange therefore never lists the ports; a device that
// has gone since fails when it is opened.
class PortDirectory
{
public:
    // The directory that $ZOLT_PORTS names now (the map keeps the one it was chosen with).
    static QString path();
    // Decides the map from $ZOLT_PORTS and its directory as they are now, and drops any list
    // of the system's ports taken before; the start-up probe calls it before it probes, and a
    // lookup made before any choice chooses first. Nothing else chooses again: tests that
    // point the program at another directory choose here, or through setSystemPorts.
    static void chooseMap();
    // The device behind COMn, or nothing when the number names no port.
    static std::optional<QString> deviceFor(int portNumber);
};

// The system's serial ports, in order of their device path (ttyS2 before ttyS10).
class SystemPorts
{
public:
    virtual ~SystemPorts() = default;
    virtual QStringList list() = 0;
};

// Installs a list of the system's ports (not owned); nullptr restores the system's own.
// Either way the map is chosen anew at the next lookup, which takes the list anew.
void setSystemPorts(SystemPorts *ports);

} // namespace platform
