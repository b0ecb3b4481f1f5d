#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// A click of the mouse on the middle of a widget, as the user gives it: the button goes down
// and comes up again over it.
inline void clickWidget(QWidget *widget, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}
