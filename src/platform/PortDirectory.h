#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// COMn on this machine: the port directory ($ZOLT_PORTS, default ~/.config/zolt/ports) holds
// links COM1..COM255 to devices. When it exists and holds any entry it is the whole map;
// otherwise COM1, COM2, ... are the serial ports the system lists, in order of location.
//
// Listing the system's ports is slow on a machine with many terminals, so the list is taken
// once and kept: at the first lookup that needs it and again after refreshSystemPorts(), which
// the start-up probe calls before it probes. An exchange therefore never lists the ports; a
// device that has gone since fails when it is opened.
class PortDirectory
{
public:
    static QString path();
    // True when the directory exists and holds at least one COMn entry.
    static bool inUse();
    // The device behind COMn, or nothing when the number names no port. Reads the directory's
    // entry for COMn, and the directory itself only when that entry is missing.
    static std::optional<QString> deviceFor(int portNumber);
    // The next lookup without a port directory lists the system's ports anew.
    static void refreshSystemPorts();
};

// The system's serial ports, in order of their device path (ttyS2 before ttyS10).
class SystemPorts
{
public:
    virtual ~SystemPorts() = default;
    virtual QStringList list() = 0;
};

// Installs a list of the system's ports (not owned); nullptr restores the system's own.
// Either way the next lookup takes the list anew.
void setSystemPorts(SystemPorts *ports);

} // namespace platform
