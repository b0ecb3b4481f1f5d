#pragma once

#include "platform/Clock.h"
#include "platform/PortDirectory.h"
#include "platform/SerialLine.h"

#include <QString>

// Points the program that a test starts at a port directory: $ZOLT_PORTS names it, and the map
// of COM numbers is chosen anew, as the program chooses it when it starts (at its start-up's
// probe, or at its first lookup), so that the links a simulator makes there meanwhile count.
// `systemPorts` stands for the system's serial ports; nullptr: the machine's own.
inline void usePortDirectory(const QString &path, platform::SystemPorts *systemPorts = nullptr)
{
    qputenv("ZOLT_PORTS", path.toLocal8Bit());
    platform::setSystemPorts(systemPorts);
}

// The program a test starts on the real clock and the real serial lines, its COM numbers mapped
// by the port directory at `path` (where a simulator makes its links).
inline void useRealPorts(const QString &path)
{
    usePortDirectory(path);
    platform::setClock(nullptr);
    platform::setLineProvider(nullptr);
}
