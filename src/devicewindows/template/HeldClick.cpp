/*
 * Runs button handlers one at a time and keeps a click that arrives during a handler or the
 * owner's busy spell. The owner must call release() when that spell ends, since nothing here
 * watches busy() for it.
 */
#include "devicewindows/template/HeldClick.h"

#include <QAbstractButton>
#include <QTimer>

#include <utility>

namespace devicewindows {

HeldClick::HeldClick(QObject *owner, std::function<bool()> busy)
    : m_owner(owner), m_busy(std::move(busy))
{
}

void HeldClick::connect(QAbstractButton *button, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, m_owner,
                     [this, handler = std::move(handler)] { press(handler); });
}

void HeldClick::press(const std::function<void()> &handler)
{
    if (m_running || m_busy()) {
        if (!m_click)
            m_click = [this, handler] {
                press(handler);
            };
        return;
    }
    m_running = true;
    handler();
    m_running = false;
    release();
}

void HeldClick::release()
{
    if (!m_click)
        return;
    QTimer::singleShot(0, m_owner, [this] {
        // m_click is emptied before the call, so press() can hold the click again if the window is
        // busy once more.
        if (std::function<void()> click = std::exchange(m_click, {}))
            click();
    });
}

} // namespace devicewindows
