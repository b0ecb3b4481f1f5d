/*
 * Draws the display's pictures from a few polygons and an ellipse, at the pixel ratio asked for.
 * picture and composite start from a transparent pixmap and call paint once for each picture
 * number; paint sets up the painter, and draw turns the number into segments, sign bars and the
 * point. Coordinates lie in a 32 by 32 square whatever the pixmap's real size.
 */
#include "tools/led/LedPictures.h"

#include "protocol/LedDisplay.h"

#include <QPainter>
#include <QPolygonF>

#include <array>

namespace LedPictures {

namespace {

namespace pic = protocol::ledpicture;

const QColor kLit(0xff, 0x00, 0x00);
const QColor kUnlit(0xc0, 0xc0, 0xc0);

// The seven segments of a digit position: a top, b upper right, c lower right, d bottom,
// e lower left, f upper left, g middle.
enum Segment { A, B, C, D, E, F, G, SegmentCount };
// The index is the digit and each letter names a Segment; draw subtracts 'A', so just A to G may
// appear. Their order has no effect.
constexpr std::array<const char *, 10> kDigitSegments{
    "ABCDEF", "BC", "ABGED", "ABGCD", "FGBC", "AFGCD", "AFGEDC", "ABC", "ABCDEFG", "ABCDFG",
};

// The positions below are centre lines: with thickness 3 the top bar covers y from 1.5 to 4.5.
constexpr qreal kThickness = 3.0;
constexpr qreal kLeft = 9.0;
constexpr qreal kRight = 23.0;
constexpr qreal kTop = 3.0;
constexpr qreal kMiddle = 15.5;
constexpr qreal kBottom = 28.0;

// A segment from one end to the other, pointed at both ends.
QPolygonF bar(QPointF from, QPointF to)
{
    const qreal h = kThickness / 2;
    // The exact comparison holds because callers pass one constant for both ends. Ends must run
    // left to right or top to bottom. From (3, 15.5) to (15, 15.5) the upper edge runs from x 4.5
    // to 13.5 at y 14.
    if (from.y() == to.y()) {
        const qreal y = from.y();
        return QPolygonF({{from.x(), y},
                          {from.x() + h, y - h},
                          {to.x() - h, y - h},
                          {to.x(), y},
                          {to.x() - h, y + h},
                          {from.x() + h, y + h}});
    }
    const qreal x = from.x();
    return QPolygonF({{x, from.y()},
                      {x + h, from.y() + h},
                      {x + h, to.y() - h},
                      {x, to.y()},
                      {x - h, to.y() - h},
                      {x - h, from.y() + h}});
}

QPolygonF segment(int s)
{
    // Shortens each end so that neighbours do not touch: B stops at y 14.9 and C starts at 16.1.
    const qreal gap = 0.6;
    switch (s) {
    case A:
        return bar({kLeft + gap, kTop}, {kRight - gap, kTop});
    case B:
        return bar({kRight, kTop + gap}, {kRight, kMiddle - gap});
    case C:
        return bar({kRight, kMiddle + gap}, {kRight, kBottom - gap});
    case D:
        return bar({kLeft + gap, kBottom}, {kRight - gap, kBottom});
    case E:
        return bar({kLeft, kMiddle + gap}, {kLeft, kBottom - gap});
    case F:
        return bar({kLeft, kTop + gap}, {kLeft, kMiddle - gap});
    default:
        return bar({kLeft + gap, kMiddle}, {kRight - gap, kMiddle});
    }
}

const QRectF kPoint(kRight + 3, kBottom - 1.5, 3, 3);

// The sign place, left of the half digit (which uses the segments b and c).
QPolygonF minusBar()
{
    return bar({3.0, kMiddle}, {15.0, kMiddle});
}
QPolygonF plusBar()
{
    return bar({9.0, kMiddle - 6}, {9.0, kMiddle + 6});
}

void fill(QPainter &p, const QPolygonF &shape, const QColor &colour)
{
    p.setBrush(colour);
    p.drawPolygon(shape);
}

void fillPoint(QPainter &p, const QColor &colour)
{
    p.setBrush(colour);
    p.drawEllipse(kPoint);
}

void draw(QPainter &p, int index)
{
    if (index >= 1 && index <= pic::kZero) {
        // The remainder maps 1 to 9 to themselves and 10 to entry 0.
        for (const char *s = kDigitSegments[size_t(index % 10)]; *s; ++s)
            fill(p, segment(*s - 'A'), kLit);
        return;
    }
    switch (index) {
    case pic::kPoint:
        fillPoint(p, kLit);
        break;
    case pic::kOneWithPoint:
        fill(p, segment(B), kLit);
        fill(p, segment(C), kLit);
        fillPoint(p, kLit);
        break;
    case pic::kPlus:
        fill(p, minusBar(), kLit);
        fill(p, plusBar(), kLit);
        break;
    case pic::kMinus:
        fill(p, minusBar(), kLit);
        break;
    case pic::kUnlitDigit:
        for (int s = 0; s < SegmentCount; ++s)
            fill(p, segment(s), kUnlit);
        fillPoint(p, kUnlit);
        break;
    case pic::kUnlitSignHalf:
        // With kMinus drawn over this in a composite, the upright of the plus and the half digit
        // stay silver.
        fill(p, minusBar(), kUnlit);
        fill(p, plusBar(), kUnlit);
        fill(p, segment(B), kUnlit);
        fill(p, segment(C), kUnlit);
        break;
    default: // the empty picture
        break;
    }
}

QPixmap blank(qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(kSize, kSize) * devicePixelRatio);
    // Set before painting, so the painter's units stay 32 across even when the pixmap has 48
    // pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void paint(QPixmap &pixmap, int index)
{
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Without this the default pen would outline each shape and widen it.
    p.setPen(Qt::NoPen);
    draw(p, index);
}

} // namespace

QPixmap picture(int index, qreal devicePixelRatio)
{
    QPixmap pixmap = blank(devicePixelRatio);
    paint(pixmap, index);
    return pixmap;
}

QPixmap composite(int base, int overlay, qreal devicePixelRatio)
{
    QPixmap pixmap = blank(devicePixelRatio);
    // The base must come first, since later shapes cover earlier ones; an overlay number without a
    // picture leaves the base as it is.
    paint(pixmap, base);
    paint(pixmap, overlay);
    return pixmap;
}

} // namespace LedPictures
