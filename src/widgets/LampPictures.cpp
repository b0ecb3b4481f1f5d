#include "widgets/LampPictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>
#include <QString>

namespace LampPictures {

namespace {

// The colours of the old 16-colour icons.
const QColor kRed(255, 0, 0);
const QColor kGrey(128, 128, 128);

// The lamp, pixel by pixel as a 16-colour icon draws it: '#' black outline, 'W' white ring,
// 'C' the centre (red or grey), 'R' the rays of the lit lamp.
constexpr const char *kLamp[kDrawnRows] = {
    "R..........R", //
    ".R..####..R.", //
    "...#WWWW#...", //
    "..#WCCCCW#..", //
    ".#WCCCCCCW#.", //
    ".#WCCCCCCW#.", //
    ".#WCCCCCCW#.", //
    ".#WCCCCCCW#.", //
    "..#WCCCCW#..", //
    "...#WWWW#...", //
    ".R..####..R.", //
    "R..........R", //
};
constexpr int kTextLeft = 14;
constexpr int kTextBaseline = 10;

// The largest bold font, up to 11 pixels, in which both words fit beside the lamp.
QFont wordFont()
{
    QFont font;
    font.setBold(true);
    for (int pixels = 11; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(QStringLiteral("Off")) <= kSize - kTextLeft &&
            metrics.capHeight() <= kTextBaseline)
            break;
    }
    return font;
}

void drawLamp(QPainter &p, bool on)
{
    for (int y = 0; y < kDrawnRows; ++y) {
        for (int x = 0; kLamp[y][x] != '\0'; ++x) {
            QColor colour;
            switch (kLamp[y][x]) {
            case '#':
                colour = Qt::black;
                break;
            case 'W':
                colour = Qt::white;
                break;
            case 'C':
                colour = on ? kRed : kGrey;
                break;
            case 'R':
                if (!on)
                    continue;
                colour = kRed;
                break;
            default:
                continue;
            }
            p.fillRect(QRect(x, y, 1, 1), colour);
        }
    }
}

QPixmap render(bool on, qreal dpr)
{
    QPixmap pixmap(QSize(kSize, kSize) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);

    QPainter p(&pixmap);
    p.setClipRect(QRect(0, 0, kSize, kDrawnRows));
    drawLamp(p, on);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(wordFont());
    p.setPen(on ? kRed : kGrey);
    p.drawText(QPointF(kTextLeft, kTextBaseline),
               on ? QStringLiteral("On") : QStringLiteral("Off"));
    return pixmap;
}

QPixmap cached(bool on, qreal dpr)
{
    const QString key =
        QStringLiteral("zolt-dio-lamp-%1-%2").arg(on ? "on" : "off").arg(dpr, 0, 'f', 2);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = render(on, dpr);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

} // namespace

QPixmap lit(qreal devicePixelRatio)
{
    return cached(true, devicePixelRatio);
}
QPixmap dark(qreal devicePixelRatio)
{
    return cached(false, devicePixelRatio);
}

} // namespace LampPictures
