#include "platform/Clock.h"

#include "platform/MessageLevels.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTime>

namespace platform {

namespace {

class SystemClock : public Clock
{
public:
    SystemClock() { m_timer.start(); }
    quint32 tick() override { return quint32(m_timer.elapsed()); }
    float secondsSinceMidnight() override
    {
        return float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
    }
    void sleep(int ms) override
    {
        if (ms > 0)
            QThread::msleep(ulong(ms));
    }
    void pumpMessages() override
    {
        const NestedMessages nested(NestedMessages::Pump);
        QCoreApplication::processEvents();
    }

private:
    QElapsedTimer m_timer;
};

Clock *g_installed = nullptr;

} // namespace

Clock &clock()
{
    static SystemClock system;
    return g_installed ? *g_installed : system;
}

void setClock(Clock *c)
{
    g_installed = c;
}

void Clock::pumpWindowEvents()
{
    const NestedMessages nested(NestedMessages::Pump);
    // The user's input is not left out: Qt counts the window manager's close request as user
    // input, and so would hold it back with the clicks and keys. Despite its name, Qt's Unix
    // and glib event dispatchers honour X11ExcludeTimers on every window system.
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
}

float secondsSince(float start, float now)
{
    if (now < start)
        now += 86400.0f;
    return float(now - start);
}

float TestClock::secondsSinceMidnight()
{
    const qint64 ms = (m_dayBaseMs + m_nowMs) % (86400LL * 1000);
    return float(ms) / 1000.0f;
}

void TestClock::pumpMessages()
{
    const NestedMessages nested(NestedMessages::Pump);
    QCoreApplication::processEvents();
}

} // namespace platform
