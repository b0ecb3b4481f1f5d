#pragma once

#include <QtGlobal>

namespace platform {

// Time as the program measures it: a wrapping millisecond tick for exchanges, seconds since
// midnight for the longer waits, a sleep, and the message pump that lets handlers run.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual quint32 tick() = 0;
    virtual float secondsSinceMidnight() = 0;
    virtual void sleep(int ms) = 0;
    virtual void pumpMessages() = 0;
    // Lets what the window system sends run (a close request, repaints, clicks and keys) and
    // the calls queued for the event loop, but no timer tick.
    virtual void pumpWindowEvents();
};

Clock &clock();
// Installs a clock (not owned); nullptr restores the system clock.
void setClock(Clock *clock);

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

    void advance(qint64 ms) { m_nowMs += ms > 0 ? ms : 0; }
    qint64 nowMs() const { return m_nowMs; }
    // Where the tick counter and the time of day stand at time 0 of this clock.
    void setTickBase(quint32 base) { m_tickBase = base; }
    void setTimeOfDayMs(qint64 msSinceMidnight) { m_dayBaseMs = msSinceMidnight; }

private:
    qint64 m_nowMs = 0;
    quint32 m_tickBase = 0;
    qint64 m_dayBaseMs = 12 * 3600 * 1000;
};

} // namespace platform
