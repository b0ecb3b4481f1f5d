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
