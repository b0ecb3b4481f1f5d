#include "support/EventWaits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

bool waitInEventLoop(const std::function<bool()> &test, int ms)
{
    const QDeadlineTimer deadline(ms);
    // Wakes the wait below often enough to look at the test. (Not a nested event loop: once
    // a test has ended the program, QCoreApplication::exit, every new one returns at once.)
    QTimer wake;
    wake.start(10);
    while (!test()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
