#pragma once

#include <QEvent>
#include <QObject>
#include <QString>

// Holds back the ticks of the timers of one name, installed on the application: a window's
// timer then ticks only when a test calls its handler, never at an unforeseeable moment in the
// middle of a test (or in a later one).
class TimerTicksHeld : public QObject
{
public:
    explicit TimerTicksHeld(QString timerName) : m_timerName(std::move(timerName)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::Timer && watched->objectName() == m_timerName;
    }

private:
    QString m_timerName;
};
