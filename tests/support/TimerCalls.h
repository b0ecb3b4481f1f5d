#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <functional>

// Runs `call` at the next tick of a timer of its own: where window messages run (the wait of an
// exchange that lets them, a box, a pause, the event loop), not where only the window system's
// events are let in (just before an exchange writes its command, between the slices of a wait
// that lets no messages run). A queued call (QTimer::singleShot with 0 ms) runs in both, so it
// would come before the command of the exchange it is meant to come into.
inline void atNextTick(QObject *context, std::function<void()> call)
{
    auto *timer = new QTimer(context ? context : QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, call = std::move(call)] {
        timer->deleteLater();
        call();
    });
    timer->start();
}

// Runs `step` once, at the first tick of a zero timer at which `when` holds: as a user's press
// arrives while a handler lets window messages run (an exchange's wait, a pause). Only while
// the object lives and until stop().
class OnceWhen
{
public:
    OnceWhen(std::function<bool()> when, std::function<void()> step)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this, when = std::move(when), step = std::move(step)] {
                             if (m_ran || !when())
                                 return;
                             m_ran = true;
                             step();
                         });
        m_timer.start();
    }
    OnceWhen(const OnceWhen &) = delete;
    OnceWhen &operator=(const OnceWhen &) = delete;

    bool ran() const { return m_ran; }
    void stop() { m_timer.stop(); }

private:
    QTimer m_timer;
    bool m_ran = false;
};
