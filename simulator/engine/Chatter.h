#pragma once

#include "simulator/engine/Fault.h"

#include <QByteArray>

#include <vector>

namespace sim {

class Bus;

// Traffic that nobody at this end asked for: another host on the bus reading its devices in
// turn, as a data scope on the line hears it. Every period one device is read (its
// configuration read, then its reply), in one of four shapes in turn, as serial reads deliver
// traffic: each frame in a read of its own; a command split over two reads; a command and its
// reply in one read; a burst of noise without a carriage return that runs into the next frame.
// An empty bus gets the commands alone.
class Chatter
{
public:
    Chatter(Bus &bus, int periodMs);

    // The bytes due by nowMs, in order of arrival. The first call starts the traffic then.
    std::vector<Output> due(qint64 nowMs);
    // When the next bytes are due; -1 before the first call.
    qint64 nextDueMs() const;

    // The noise of the fourth shape.
    static QByteArray noise() { return QByteArrayLiteral("\xff\x00\x7f\x80"); }

private:
    void plan(qint64 atMs);

    Bus &m_bus;
    int m_periodMs;
    int m_cycle = 0;
    qint64 m_nextCycleMs = -1;
    std::vector<Output> m_planned; // in order of arrival
};

} // namespace sim
