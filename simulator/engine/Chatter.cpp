/*
 * Plays another host's polling of the bus as timed pieces of bytes. A call to due first has plan
 * queue the cycles up to the given time, then takes the pieces that have fallen due off the front
 * of the queue, which therefore has to stay sorted. One cycle counter picks both the device to
 * read and the shape of the traffic.
 */
#include "simulator/engine/Chatter.h"

#include "simulator/engine/Bus.h"
#include "simulator/engine/Protocol.h"

#include <algorithm>

namespace sim {

namespace {

// The gap between two reads of one cycle.
constexpr int kGapMs = 2;

// The configuration read of a device, as a host that knows it sends it.
QByteArray configurationRead(const Module &device)
{
    const bool init = device.inInitState();
    // A device in its init state is read at address 00 and without a checksum, whatever its own
    // settings.
    QByteArray line = '$' + (init ? QByteArrayLiteral("00") : device.address().toLatin1()) + '2';
    if (device.checksumEnabled() && !init)
        line += checksum(line);
    return line;
}

} // namespace

// A period below 1 is raised to 1, because the loop in due would not end if the cycle time stood
// still.
Chatter::Chatter(Bus &bus, int periodMs) : m_bus(bus), m_periodMs(std::max(periodMs, 1)) {}

qint64 Chatter::nextDueMs() const
{
    return m_planned.empty() ? m_nextCycleMs : m_planned.front().atMs;
}

std::vector<Output> Chatter::due(qint64 nowMs)
{
    if (m_nextCycleMs < 0)
        m_nextCycleMs = nowMs;
    // Late calls catch up: with a period of 100 and the next cycle at 100, a call at 350 plans
    // 100, 200 and 300 and leaves 400.
    while (m_nextCycleMs <= nowMs) {
        plan(m_nextCycleMs);
        m_nextCycleMs += m_periodMs;
    }
    const auto firstLater = std::find_if(m_planned.begin(), m_planned.end(),
                                         [nowMs](const Output &o) { return o.atMs > nowMs; });
    std::vector<Output> out(m_planned.begin(), firstLater);
    m_planned.erase(m_planned.begin(), firstLater);
    return out;
}

void Chatter::plan(qint64 atMs)
{
    const std::vector<Module *> devices = m_bus.modules();
    QByteArray command = QByteArrayLiteral("$012");
    QByteArray reply;
    if (!devices.empty()) {
        Module &device = *devices[size_t(m_cycle) % devices.size()];
        command = configurationRead(device);
        if (const std::optional<Module::Answer> answer = device.answer(command, 0))
            reply = answer->framed;
    }
    command += '\r';

    std::vector<Output> cycle;
    switch (m_cycle++ % 4) {
    case 0:
        cycle = {{atMs, command}, {atMs + kGapMs, reply}};
        break;
    case 1:
        cycle = {
            {atMs, command.left(2)}, {atMs + kGapMs, command.mid(2)}, {atMs + 2 * kGapMs, reply}};
        break;
    case 2:
        cycle = {{atMs, command + reply}};
        break;
    default:
        cycle = {{atMs, noise()}, {atMs + kGapMs, command}, {atMs + 2 * kGapMs, reply}};
        break;
    }
    for (Output &output : cycle) {
        if (!output.bytes.isEmpty())
            m_planned.push_back(std::move(output));
    }
    // With a period under 4 ms a cycle's last piece can fall after the next cycle has begun, so
    // the queue is sorted again. The stable sort keeps pieces of equal time in the order they were
    // planned.
    std::stable_sort(m_planned.begin(), m_planned.end(),
                     [](const Output &a, const Output &b) { return a.atMs < b.atMs; });
}

} // namespace sim
