#pragma once

#include "platform/PortDirectory.h"

// The system's list of serial ports as a test sets it, counting how often it is taken.
class CountingSystemPorts : public platform::SystemPorts
{
public:
    QStringList list() override
    {
        ++listings;
        return devices;
    }
    QStringList devices;
    int listings = 0;
};
