#include "platform/Clock.h"

#include "platform/MessageLevels.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTime>
#include <QTimer>

#include <algorithm>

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
    void waitForMessages(int ms) override
    {
        if (ms <= 0) {
            pumpMessages();
            return;
        }
        waitForWindowEvents(ms, [] { return false; });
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

void Clock::waitForMessages(int ms)
{
    sleep(ms);
    pumpMessages();
}

void Clock::pumpWindowEvents()
{
    const NestedMessages nested(NestedMessages::Pump);
    // The user's input is not left out: Qt counts the window manager's close request as user
    // input, and so would hold it back with the clicks and keys. Despite its name, Qt's Unix
    // and glib event dispatchers honour X11ExcludeTimers on every window system.
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
}

bool waitForWindowEvents(int ms, const std::function<bool()> &done)
{
    if (done() || ms <= 0)
        return done();
    const NestedMessages nested(NestedMessages::Pump);
    // The event loop sleeps until a message comes and handles it at once; a timer of the
    // wait's own wakes it when the time is up. Each pass is a processEvents, as in a pump, and
    // not an event loop of its own, so that what a deleteLater in a handler here deletes, and
    // when, is what it would be in a pump.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(ms);
    while (wake.isActive() && !done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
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

void TestClock::waitForMessages(int ms)
{
    const NestedMessages nested(NestedMessages::Pump);
    const qint64 end = m_nowMs + std::max(ms, 0);
    // A handler that runs here may move the time itself (an exchange); the wait is over once
    // its time has passed, as the system clock's is.
    do {
        const qint64 next =
            m_arrivals.empty() ? end : std::min(end, std::max(m_nowMs, m_arrivals.begin()->first));
        advance(next - m_nowMs);
        QCoreApplication::processEvents();
    } while (m_nowMs < end);
}

void TestClock::advance(qint64 ms)
{
    m_nowMs += ms > 0 ? ms : 0;
    postArrived();
}

void TestClock::postAt(qint64 ms, QObject *receiver, std::function<void()> message)
{
    m_arrivals.emplace(ms, Arrival{receiver, std::move(message)});
    postArrived();
}

void TestClock::postArrived()
{
    while (!m_arrivals.empty() && m_arrivals.begin()->first <= m_nowMs) {
        Arrival arrival = std::move(m_arrivals.begin()->second);
        m_arrivals.erase(m_arrivals.begin());
        if (arrival.receiver)
            QMetaObject::invokeMethod(arrival.receiver, std::move(arrival.message),
                                      Qt::QueuedConnection);
    }
}

} // namespace platform
