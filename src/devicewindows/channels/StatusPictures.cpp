/*
 * Paints the lamp and wiring pictures in code, each call drawing with an antialiased painter on a
 * fresh transparent canvas and returning the pixmap uncached.
 */
#include "devicewindows/channels/StatusPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace devicewindows::pictures {

namespace {

constexpr int kLampSize = 16;
constexpr int kWiringWidth = 32;
constexpr int kWiringHeight = 16;

QPixmap canvas(int width, int height)
{
    QPixmap pixmap(width, height);
    // A new pixmap's pixels are uninitialised; without the fill, whatever the drawing leaves
    // uncovered would be undefined.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap lamp(Lamp which)
{
    QColor colour(160, 160, 160);
    if (which == Lamp::Green)
        colour = QColor(0, 190, 0);
    else if (which == Lamp::Red)
        colour = QColor(230, 0, 0);
    QPixmap pixmap = canvas(kLampSize, kLampSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The highlight sits up and left of the lamp's centre (8, 8). The radius, 11.2, passes the
    // farthest rim point, about 10 away, so the shading runs across the whole disc.
    QRadialGradient shine(QPointF(5.5, 5.5), kLampSize * 0.7);
    shine.setColorAt(0, colour.lighter(170));
    shine.setColorAt(1, colour);
    painter.setPen(QPen(colour.darker(180), 1));
    painter.setBrush(shine);
    // Spans 1.5 to 14.5; the 1-pixel pen reaches 1 and 15, so the outline isn't clipped.
    painter.drawEllipse(QRectF(1.5, 1.5, kLampSize - 3, kLampSize - 3));
    return pixmap;
}

// Two terminals joined by the thermocouple's wire: whole (normal), broken with a red gap
// (open), or whole and grey (disabled).
QPixmap wiring(Wiring which)
{
    const QColor ink = which == Wiring::Disabled ? QColor(160, 160, 160) : QColor(0, 0, 0);
    QPixmap pixmap = canvas(kWiringWidth, kWiringHeight);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(which == Wiring::Normal ? QColor(0, 170, 0) : QColor(255, 255, 255));
    painter.drawEllipse(QRectF(1.5, 5.5, 5, 5));
    // Mirrors the left terminal: 25.5 to 30.5 against 1.5 to 6.5.
    painter.drawEllipse(QRectF(kWiringWidth - 6.5, 5.5, 5, 5));
    painter.setPen(QPen(ink, 2));
    const qreal mid = kWiringHeight / 2.0;
    if (which == Wiring::Open) {
        painter.drawLine(QPointF(7, mid), QPointF(13, mid));
        painter.drawLine(QPointF(19, mid), QPointF(kWiringWidth - 7, mid));
        painter.setPen(QPen(QColor(230, 0, 0), 2));
        painter.drawLine(QPointF(14, 3), QPointF(18, kWiringHeight - 3));
    } else {
        QPainterPath wire(QPointF(7, mid));
        wire.cubicTo(QPointF(12, 2), QPointF(20, kWiringHeight - 2),
                     QPointF(kWiringWidth - 7, mid));
        // The terminals' brush is still set and would fill the area between the curve and its
        // chord.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(wire);
    }
    return pixmap;
}

} // namespace devicewindows::pictures
