#pragma once

#include <QObject>
#include <QPointer>
#include <QtGlobal>

#include <functional>
#include <map>

namespace platform {

// Time as the program measures it: a wrapping millisecond tick for exchanges, seconds since
// midnight for the longer waits, a sleep, the message pump that lets handlers run, and the
// wait that lets them run as their messages come.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual quint32 tick() = 0;
    virtual float secondsSinceMidnight() = 0;
    // A wait in which nothing runs: for the waits that by design let no message in.
    virtual void sleep(int ms) = 0;
    virtual void pumpMessages() = 0;
    // Lets window messages run for ms milliseconds, each handled as it comes (a click, a key, a
    // request of the accessibility bus), not at the end of the wait; it neither spins nor
    // oversleeps. It counts as a pump of messages, and a handler may do in it what it may do
    // in one. The system clock and the test clock wait so; a clock that only hands on
    // another's time, and keeps none of its own to wait in, gets the plain form here: the
    // time passes, then what came meanwhile runs. A wait of 0 ms is one pump of messages.
    virtual void waitForMessages(int ms);
    // Lets what the window system sends run (a close request, repaints, clicks and keys) and
    // the calls queued for the event loop, but no timer tick.
    virtual void pumpWindowEvents();
};

Clock &clock();
// Installs a clock (not owned); nullptr restores the system clock.
void setClock(Clock *clock);

// Lets window messages run in the window system's own time, whatever clock is installed, each
// handled as it comes, until `done` holds or ms milliseconds have passed: a wait on the window
// system itself (a key coming up, a window taking the focus). What `done` says at the end.
bool waitForWindowEvents(int ms, const std::function<bool()> &done);

// Elapsed milliseconds between two ticks in wrapping 32-bit arithmetic.
inline quint32 ticksSince(quint32 start, quint32 now)
{
    return now - start;
}

// Seconds between two readings of the midnight clock: a reading below the start has passed
// midnight and continues the count instead of restarting it.
float secondsSince(float start, float now);

// A clock whose time moves only when something waits on it, so that long waits of the
// program take no time in tests. Serial lines of the simulator advance it too.
class TestClock : public Clock
{
public:
    quint32 tick() override { return quint32(m_nowMs + m_tickBase); }
    float secondsSinceMidnight() override;
    void sleep(int ms) override { advance(ms); }
    void pumpMessages() override;
    // The time moves on from one message that comes to the next, each handled at its moment,
    // and what is waiting at the end of the wait is handled then.
    void waitForMessages(int ms) override;

    void advance(qint64 ms);
    qint64 nowMs() const { return m_nowMs; }
    // A message that reaches the program at time ms of this clock (a click, a key): it is
    // posted to `receiver` as the time gets there, and handled where messages run next. It is
    // dropped if the receiver is gone by then.
    void postAt(qint64 ms, QObject *receiver, std::function<void()> message);
    // Where the tick counter and the time of day stand at time 0 of this clock.
    void setTickBase(quint32 base) { m_tickBase = base; }
    void setTimeOfDayMs(qint64 msSinceMidnight) { m_dayBaseMs = msSinceMidnight; }

private:
    struct Arrival
    {
        QPointer<QObject> receiver;
        std::function<void()> message;
    };
    void postArrived();

    qint64 m_nowMs = 0;
    std::multimap<qint64, Arrival> m_arrivals;
    quint32 m_tickBase = 0;
    qint64 m_dayBaseMs = 12 * 3600 * 1000;
};

} // namespace platform
