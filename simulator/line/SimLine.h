#pragma once

#include "platform/Clock.h"
#include "platform/SerialLine.h"
#include "simulator/engine/Bus.h"

#include <QHash>

#include <memory>
#include <vector>

class QTimer;

namespace sim {

// The simulated bus behind the program's serial line interface, on the test clock.
//
// write() hands the bytes to the bus at the clock's present moment with the bit rate given
// to open(); the replies arrive at the times the bus gives them. Nothing moves the clock
// but waiting: waitForInput(ms) advances it to the moment the next reply arrives (true) or
// by ms (false). readyRead is raised from the event loop once input is due, when there is a
// QCoreApplication.
class SimLine : public platform::SerialLine
{
    Q_OBJECT
public:
    SimLine(Bus &bus, platform::TestClock &clock, QObject *parent = nullptr);
    ~SimLine() override;

    int open(const platform::LineSettings &settings) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    qint64 bytesAvailable() override;
    QByteArray readAll() override;
    bool write(const QByteArray &bytes) override;
    void clearInput() override;
    bool waitForInput(int ms) override;
    bool hasFailed() const override;

    // The settings of the last open().
    const platform::LineSettings &settings() const { return m_settings; }
    // Replies written by the bus that have not arrived yet (for example a late reply).
    int pendingOutputs() const { return int(m_pending.size()); }

private:
    friend class SimLineProvider;
    struct PortState;
    SimLine(std::shared_ptr<PortState> port, platform::TestClock &clock);

    void dropDue();
    // Adds what arrives later, in order of arrival.
    void queue(std::vector<Output> outputs);
    void scheduleNotify();
    void notifyDue();
    bool portGone() const;

    struct Pending
    {
        Output output;
        bool announced = false;
    };

    std::shared_ptr<PortState> m_port;
    platform::TestClock &m_clock;
    platform::LineSettings m_settings;
    bool m_open = false;
    mutable bool m_failed = false;
    std::vector<Pending> m_pending; // in order of arrival
    QTimer *m_notifyTimer = nullptr;
};

// COM numbers for tests: each attached port leads to a bus. A port another program holds
// opens with 8005, an unplugged or never attached one gives 8002, and only one line of a
// port can be open at a time (the second open gives 8005, as on Windows).
class SimLineProvider : public platform::LineProvider
{
public:
    explicit SimLineProvider(platform::TestClock &clock);
    ~SimLineProvider() override;

    void attach(int port, Bus *bus);
    void detach(int port);
    // Another program holds (or releases) the port.
    void hold(int port, bool held = true);
    // Bytes that nobody at this end asked for (another host on the bus, a device talking on
    // its own) reach the port at atMs, in the reads the times make. They are lost when no
    // line of the port is open, as on a real port.
    void transmit(int port, const QByteArray &bytes, qint64 atMs);
    // The device disappears (or comes back): open fails with 8002, an open line fails (and
    // its listener hears of it).
    void unplug(int port, bool unplugged = true);
    // The line of the port that is open now, or nullptr.
    SimLine *openLine(int port) const;

    std::unique_ptr<platform::SerialLine> lineFor(int portNumber, int *errorCode) override;

private:
    platform::TestClock &m_clock;
    QHash<int, std::shared_ptr<SimLine::PortState>> m_ports;
};

} // namespace sim
