#pragma once

#include <QString>

#include <optional>

namespace platform {

// COMn on this machine: the port directory ($ZOLT_PORTS, default ~/.config/zolt/ports) holds
// links COM1..COM255 to devices. When it exists and holds any entry it is the whole map;
// otherwise COM1, COM2, ... are the serial ports the system lists, in order of location.
class PortDirectory
{
public:
    static QString path();
    // True when the directory exists and holds at least one COMn entry.
    static bool inUse();
    // The device behind COMn, or nothing when the number names no port.
    static std::optional<QString> deviceFor(int portNumber);
};

} // namespace platform
