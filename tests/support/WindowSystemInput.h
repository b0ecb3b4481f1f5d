#pragma once

#include <QEvent>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <dlfcn.h>

// Input as the window system hands it to the program: queued, and delivered only by a run of
// window messages that takes user input (a wait that lets messages run, the window system's
// events let in just before a write or between the slices of a wait, a box, the event loop),
// never in the middle of a handler's own code. Qt queues such input through its platform
// interface, which has no public header; its exported entry points are looked up at run time.
// Each call is false when they cannot be found.
namespace windowsystem {

// The window's close box.
inline bool queueCloseRequest(QWindow *window)
{
    using Handler = bool (*)(QWindow *);
    static const auto handler = reinterpret_cast<Handler>(dlsym(
        RTLD_DEFAULT,
        "_ZN22QWindowSystemInterface16handleCloseEventINS_20AsynchronousDeliveryEEEbP7QWindow"));
    if (!handler || !window)
        return false;
    handler(window);
    return true;
}

// A key pressed and released, with the text it types.
inline bool queueKey(QWindow *window, int key, const QString &text = QString())
{
    using Handler = bool (*)(QWindow *, QEvent::Type, int, Qt::KeyboardModifiers, const QString &,
                             bool, ushort);
    static const auto handler = reinterpret_cast<Handler>(
        dlsym(RTLD_DEFAULT, "_ZN22QWindowSystemInterface14handleKeyEventINS_20AsynchronousDeliver"
                            "yEEEbP7QWindowN6QEvent4TypeEi6QFlagsIN2Qt16KeyboardModifierEERK7QS"
                            "tringbt"));
    if (!handler || !window)
        return false;
    handler(window, QEvent::KeyPress, key, Qt::NoModifier, text, false, 1);
    handler(window, QEvent::KeyRelease, key, Qt::NoModifier, text, false, 1);
    return true;
}

// A click of the left button at `local` in the window (`global` on the screen): the pointer
// moves there, the button goes down and comes up.
inline bool queueClick(QWindow *window, const QPointF &local, const QPointF &global)
{
    using Handler =
        bool (*)(QWindow *, const QPointF &, const QPointF &, Qt::MouseButtons, Qt::MouseButton,
                 QEvent::Type, Qt::KeyboardModifiers, Qt::MouseEventSource);
    static const auto handler = reinterpret_cast<Handler>(dlsym(
        RTLD_DEFAULT, "_ZN22QWindowSystemInterface16handleMouseEventINS_20AsynchronousDelivery"
                      "EEEbP7QWindowRK7QPointFS6_6QFlagsIN2Qt11MouseButtonEES9_N6QEvent4TypeES7_"
                      "INS8_16KeyboardModifierEENS8_16MouseEventSourceE"));
    if (!handler || !window)
        return false;
    handler(window, local, global, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, Qt::NoModifier,
            Qt::MouseEventNotSynthesized);
    handler(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
            Qt::NoModifier, Qt::MouseEventNotSynthesized);
    handler(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
            Qt::NoModifier, Qt::MouseEventNotSynthesized);
    return true;
}

// Notches of the mouse wheel over the middle of a widget of a shown window: towards the user
// (down a list) for a positive number.
inline bool queueWheel(QWidget *widget, int notches)
{
    using Handler = bool (*)(QWindow *, const QPointF &, const QPointF &, QPoint, QPoint,
                             Qt::KeyboardModifiers, Qt::ScrollPhase, Qt::MouseEventSource);
    static const auto handler = reinterpret_cast<Handler>(
        dlsym(RTLD_DEFAULT, "_ZN22QWindowSystemInterface16handleWheelEventEP7QWindowRK7QPointFS4_"
                            "6QPointS5_6QFlagsIN2Qt16KeyboardModifierEENS7_11ScrollPhaseENS7_16Mou"
                            "seEventSourceE"));
    QWidget *top = widget ? widget->window() : nullptr;
    if (!handler || !top || !top->windowHandle())
        return false;
    const QPoint centre = widget->rect().center();
    constexpr int kNotch = 120; // the angle of one notch, in eighths of a degree
    handler(top->windowHandle(), QPointF(widget->mapTo(top, centre)),
            QPointF(widget->mapToGlobal(centre)), QPoint(), QPoint(0, -kNotch * notches),
            Qt::NoModifier, Qt::NoScrollPhase, Qt::MouseEventNotSynthesized);
    return true;
}

// A click in the middle of a widget of a shown window.
inline bool queueClick(QWidget *widget)
{
    QWidget *top = widget ? widget->window() : nullptr;
    if (!top || !top->windowHandle())
        return false;
    const QPoint centre = widget->rect().center();
    return queueClick(top->windowHandle(), QPointF(widget->mapTo(top, centre)),
                      QPointF(widget->mapToGlobal(centre)));
}

} // namespace windowsystem
