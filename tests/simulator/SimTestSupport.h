#pragma once

#include "simulator/engine/Bus.h"

#include <QByteArray>

namespace simtest {

// Sends one line (a carriage return is added) at time 0 and returns every byte the bus
// sends back, in order of arrival.
inline QByteArray exchange(sim::Bus &bus, const QByteArray &line, int baud = 9600)
{
    QByteArray reply;
    for (const sim::Output &output : bus.receive(line + '\r', 0, baud))
        reply += output.bytes;
    return reply;
}

// The line with its checksum characters appended.
QByteArray withChecksum(const QByteArray &line);

} // namespace simtest
