/*
 * Puts a simulated bus behind the serial line interface, with a test clock deciding when replies
 * arrive. Bytes written go to the bus at once, and the outputs it returns wait in a list sorted by
 * arrival time until the clock reaches them. A line and its provider share one state per port, so
 * a detach, unplug or hold made at the provider is seen by a line handed out earlier. A line has
 * to be opened before it can write, and its closing frees the port for another line.
 */
#include "simulator/line/SimLine.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace sim {

// Shared by the provider and the lines of one port, so it lives as long as the last of them. A
// null bus means the port is gone for good or not yet attached; openLine is not owned.
struct SimLine::PortState
{
    Bus *bus = nullptr;
    bool held = false;
    bool unplugged = false;
    SimLine *openLine = nullptr;
};

SimLine::SimLine(Bus &bus, platform::TestClock &clock, QObject *parent)
    : platform::SerialLine(parent), m_port(std::make_shared<PortState>()), m_clock(clock)
{
    m_port->bus = &bus;
}

SimLine::SimLine(std::shared_ptr<PortState> port, platform::TestClock &clock)
    : m_port(std::move(port)), m_clock(clock)
{
}

// Closing clears openLine in the shared state, which would otherwise point to a deleted line.
SimLine::~SimLine()
{
    close();
}

bool SimLine::portGone() const
{
    return m_port->unplugged || m_port->bus == nullptr;
}

int SimLine::open(const platform::LineSettings &settings)
{
    // A missing port is reported before a busy one, so a port that is both held and unplugged
    // gives the invalid port code.
    if (portGone())
        return platform::kCommInvalidPort;
    if (m_open || m_port->held || (m_port->openLine && m_port->openLine != this))
        return platform::kCommPortAlreadyOpen;
    m_settings = settings;
    m_open = true;
    m_failed = false;
    m_pending.clear();
    m_port->openLine = this;
    return 0;
}

void SimLine::close()
{
    // What the device sends while no one listens is lost, as on a real port.
    m_open = false;
    m_pending.clear();
    if (m_port->openLine == this)
        m_port->openLine = nullptr;
    if (m_notifyTimer)
        m_notifyTimer->stop();
}

bool SimLine::hasFailed() const
{
    // The loss is noted when someone asks, and then stays until the next open(), even if the port
    // is plugged in again.
    if (m_open && portGone())
        m_failed = true;
    return m_failed;
}

qint64 SimLine::bytesAvailable()
{
    const qint64 now = m_clock.nowMs();
    qint64 count = 0;
    for (const Pending &pending : m_pending) {
        if (pending.output.atMs <= now)
            count += pending.output.bytes.size();
    }
    return count;
}

QByteArray SimLine::readAll()
{
    const qint64 now = m_clock.nowMs();
    QByteArray bytes;
    for (const Pending &pending : m_pending) {
        if (pending.output.atMs <= now)
            bytes += pending.output.bytes;
    }
    // Reads the clock again, but the clock has not moved since the copy, so exactly the bytes
    // copied are dropped.
    dropDue();
    return bytes;
}

void SimLine::dropDue()
{
    const qint64 now = m_clock.nowMs();
    std::erase_if(m_pending, [now](const Pending &pending) { return pending.output.atMs <= now; });
}

bool SimLine::write(const QByteArray &bytes)
{
    // On an open line hasFailed() also covers a null bus, which the call below dereferences.
    if (!m_open || hasFailed())
        return false;
    queue(m_port->bus->receive(bytes, m_clock.nowMs(), m_settings.baudRate));
    return true;
}

void SimLine::queue(std::vector<Output> outputs)
{
    for (Output &output : outputs)
        m_pending.push_back({std::move(output), false});
    // The sort is stable, so outputs due at the same moment keep the order in which they were
    // queued. waitForInput() relies on the earliest being in front.
    std::stable_sort(m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) {
        return a.output.atMs < b.output.atMs;
    });
    scheduleNotify();
}

void SimLine::clearInput()
{
    // Replies still on their way are kept and arrive later.
    dropDue();
}

// With the clock at 100 and ms at 50, a reply due at 130 moves the clock to 130 and gives true;
// one due at 200 moves it to 150 and gives false. A closed or failed line uses up the full wait as
// well.
bool SimLine::waitForInput(int ms)
{
    const qint64 now = m_clock.nowMs();
    if (m_open && !hasFailed() && !m_pending.empty()) {
        const qint64 next = m_pending.front().output.atMs;
        if (next <= now)
            return true;
        if (next <= now + ms) {
            m_clock.advance(next - now);
            return true;
        }
    }
    if (ms > 0)
        m_clock.advance(ms);
    return false;
}

// The timer runs in real time while arrival times are on the test clock, so it polls every
// millisecond instead of being set to the next arrival.
void SimLine::scheduleNotify()
{
    if (m_pending.empty() || !QCoreApplication::instance())
        return;
    if (!m_notifyTimer) {
        m_notifyTimer = new QTimer(this);
        m_notifyTimer->setInterval(1);
        connect(m_notifyTimer, &QTimer::timeout, this, &SimLine::notifyDue);
    }
    if (!m_notifyTimer->isActive())
        m_notifyTimer->start();
}

void SimLine::notifyDue()
{
    const qint64 now = m_clock.nowMs();
    bool fresh = false;
    for (Pending &pending : m_pending) {
        if (pending.output.atMs <= now && !pending.announced) {
            pending.announced = true;
            fresh = true;
        }
    }
    // Input already announced but not yet read does not keep the timer running, and it raises no
    // second signal.
    const bool waiting = std::any_of(m_pending.begin(), m_pending.end(),
                                     [](const Pending &pending) { return !pending.announced; });
    if (!waiting)
        m_notifyTimer->stop();
    // Raised last, because a listener may write from its slot, and the new replies then have to
    // find the timer state settled so that they can start it again.
    if (fresh)
        emit readyRead();
}

SimLineProvider::SimLineProvider(platform::TestClock &clock) : m_clock(clock) {}

SimLineProvider::~SimLineProvider()
{
    // Lines that outlive the provider find their port gone.
    for (const auto &port : std::as_const(m_ports))
        port->bus = nullptr;
}

void SimLineProvider::attach(int port, Bus *bus)
{
    // An existing state is reused: its held and unplugged flags stay, and a line that is open goes
    // on with the new bus.
    auto &state = m_ports[port];
    if (!state)
        state = std::make_shared<SimLine::PortState>();
    state->bus = bus;
}

void SimLineProvider::detach(int port)
{
    auto it = m_ports.find(port);
    if (it == m_ports.end())
        return;
    (*it)->bus = nullptr;
    // An open line still shares the state whose bus was just cleared, so it fails. A later
    // attach() of the same number makes a new state and does not revive that line.
    m_ports.erase(it);
}

void SimLineProvider::hold(int port, bool held)
{
    auto it = m_ports.find(port);
    if (it != m_ports.end())
        (*it)->held = held;
}

void SimLineProvider::transmit(int port, const QByteArray &bytes, qint64 atMs)
{
    if (SimLine *line = openLine(port))
        line->queue({Output{atMs, bytes}});
}

void SimLineProvider::unplug(int port, bool unplugged)
{
    auto it = m_ports.find(port);
    if (it == m_ports.end())
        return;
    (*it)->unplugged = unplugged;
    SimLine *line = (*it)->openLine;
    // Queued, so the listener is called from the event loop and not inside unplug(). With the line
    // as context, Qt drops the call if the line is deleted first.
    if (unplugged && line && QCoreApplication::instance())
        QMetaObject::invokeMethod(
            line, [line] { emit line->readyRead(); }, Qt::QueuedConnection);
}

SimLine *SimLineProvider::openLine(int port) const
{
    auto it = m_ports.constFind(port);
    return it == m_ports.constEnd() ? nullptr : (*it)->openLine;
}

// The line comes back closed. A port that is held still yields a line here; its open() then
// reports the port as taken.
std::unique_ptr<platform::SerialLine> SimLineProvider::lineFor(int portNumber, int *errorCode)
{
    auto it = m_ports.constFind(portNumber);
    if (it == m_ports.constEnd() || (*it)->unplugged || !(*it)->bus) {
        if (errorCode)
            *errorCode = platform::kCommInvalidPort;
        return nullptr;
    }
    if (errorCode)
        *errorCode = 0;
    return std::unique_ptr<platform::SerialLine>(new SimLine(*it, m_clock));
}

} // namespace sim
