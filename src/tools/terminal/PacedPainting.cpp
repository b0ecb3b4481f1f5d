/*
 * Turns the widgets' updates off at the first hold() and on again when a one-shot timer fires; the
 * running timer alone marks a hold.
 */
#include "tools/terminal/PacedPainting.h"

#include <QWidget>

namespace tools {

PacedPainting::PacedPainting(QList<QWidget *> boxes, QObject *parent,
                             std::function<void()> beforePainting, int intervalMs)
    : QObject(parent), m_boxes(std::move(boxes)), m_beforePainting(std::move(beforePainting))
{
    m_resume.setSingleShot(true);
    m_resume.setInterval(intervalMs);
    connect(&m_resume, &QTimer::timeout, this, [this] {
        // Runs with updates still off, so its changes appear in the same repaint.
        if (m_beforePainting)
            m_beforePainting();
        paint(true);
    });
}

void PacedPainting::hold()
{
    // Restarting the timer here would let steady changes postpone the repaint indefinitely.
    if (m_resume.isActive())
        return;
    paint(false);
    m_resume.start();
}

void PacedPainting::paint(bool enabled)
{
    for (QWidget *box : std::as_const(m_boxes))
        box->setUpdatesEnabled(enabled);
}

} // namespace tools
