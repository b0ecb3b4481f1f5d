/*
 * Turns a left-button drag on the label into one dropped signal. Pressing shows an outline in the
 * parent, moving shifts only that outline, and releasing hides it and reports the widget under the
 * pointer. The label itself stays put: moving it is up to the receiver.
 */
#include "app/SplitterLabel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRubberBand>

SplitterLabel::SplitterLabel(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::SizeHorCursor);
    setAccessibleName(QStringLiteral("Splitter"));
}

void SplitterLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_grabOffset = event->position().toPoint();
    if (!m_outline)
        m_outline = new QRubberBand(QRubberBand::Rectangle, parentWidget());
    m_outline->setGeometry(geometry().intersected(parentWidget()->rect()));
    m_outline->show();
}

void SplitterLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !m_outline)
        return;
    QRect r = geometry().intersected(parentWidget()->rect());
    // The grab offset keeps the outline from jumping to the pointer: a label at x 200 grabbed at
    // 3, with the pointer now at 53, gives 253 - 3 = 250.
    r.moveLeft(mapToParent(event->position().toPoint()).x() - m_grabOffset.x());
    m_outline->setGeometry(r);
}

void SplitterLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    if (m_outline)
        m_outline->hide();
    const QPoint global = event->globalPosition().toPoint();
    emit dropped(QApplication::widgetAt(global), global);
}
