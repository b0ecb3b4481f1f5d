/*
 * Draws the program's small toolbar and tree pictures in code and hands them out as icons looked
 * up by name. A table ties each key to a paint function and a selected flag; ImageList1 looks a
 * key up there, renders it at three sizes and keeps the result in a cache, while aboutPicture
 * skips both table and cache. The paint functions use 16-unit coordinates and rely on render to
 * have set the scale. Since QPixmap is used, a QGuiApplication must exist before either public
 * function is called.
 */
#include "app/ImageList1.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

using Painter = void (*)(QPainter &, bool selected);

// Everything is drawn on a 16 by 16 grid and scaled to the size asked for.
void pc(QPainter &p, bool)
{
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    p.drawRect(QRectF(2, 2, 12, 8.5));
    p.setBrush(QColor(0x1e, 0x5a, 0xa8));
    p.drawRect(QRectF(3.5, 3.5, 9, 5.5));
    p.setBrush(QColor(0xb0, 0xb0, 0xb0));
    // The neck fills the gap between the case, which ends at 2 + 8.5 = 10.5, and the base, which
    // starts at 12.
    p.drawRect(QRectF(6.5, 10.5, 3, 1.5));
    p.drawRect(QRectF(3, 12, 10, 2));
}

void connector(QPainter &p, bool open)
{
    // A nine-pin serial connector; the open port shows its pins lit.
    QPainterPath shell;
    shell.moveTo(1.5, 4.5);
    shell.lineTo(14.5, 4.5);
    shell.lineTo(12.5, 11.5);
    shell.lineTo(3.5, 11.5);
    shell.closeSubpath();
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(open ? QColor(0xf0, 0xd0, 0x60) : QColor(0xa8, 0xa8, 0xa8));
    p.drawPath(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(open ? QColor(0x20, 0x80, 0x20) : QColor(0x50, 0x50, 0x50));
    // Pins are 2.2 apart: the upper row runs from x = 3.6 to 12.4, and the lower row starts 1.1
    // further right so its four pins sit midway between the upper five.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(3.6 + i * 2.2, 7.0), 0.8, 0.8);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(4.7 + i * 2.2, 9.4), 0.8, 0.8);
}

void closedPort(QPainter &p, bool)
{
    connector(p, false);
}
void openPort(QPainter &p, bool)
{
    connector(p, true);
}

void terminal(QPainter &p, bool)
{
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(QColor(0x10, 0x10, 0x10));
    p.drawRect(QRectF(1.5, 2.5, 13, 10));
    p.setPen(QPen(QColor(0x40, 0xe0, 0x40), 1.2));
    // The two strokes meet at (6, 7.2) to form a prompt sign; the third is the cursor beside it.
    p.drawLine(QPointF(3.5, 5), QPointF(6, 7.2));
    p.drawLine(QPointF(6, 7.2), QPointF(3.5, 9.4));
    p.drawLine(QPointF(7.5, 10), QPointF(11.5, 10));
}

// A module housing: K300 modules are tall DIN-rail boxes, the M500 a rack, its cards thin
// boards, its channels single terminals. The selected picture adds a highlight frame.
void housing(QPainter &p, const QColor &body, bool selected)
{
    // The highlight fills the whole cell, so housing must run before the caller draws anything. It
    // leaves the black pen and the body brush set, and the caller's next shape depends on them.
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xe0, 0x80));
        p.drawRoundedRect(QRectF(0, 0, 16, 16), 2, 2);
    }
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(body);
}

void kModule(QPainter &p, bool selected)
{
    housing(p, QColor(0x3c, 0x78, 0xc8), selected);
    p.drawRect(QRectF(4.5, 1.5, 7, 13));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 3, 4, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0xd0, 0x30));
    p.drawEllipse(QPointF(8, 8.5), 0.9, 0.9);
    p.setBrush(QColor(0x90, 0x90, 0x90));
    // The last slot spans 9.1 to 10.2, inside the body, whose right edge is at 11.5.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(5.5 + i * 1.8, 11.5, 1.1, 2));
}

void mUnit(QPainter &p, bool selected)
{
    housing(p, QColor(0x60, 0x60, 0x68), selected);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.setBrush(QColor(0x3c, 0x78, 0xc8));
    // The slots start at 3, 5.8, 8.6 and 11.4; the last ends at 13.4, short of the rack's edge at
    // 14.5.
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(3 + i * 2.8, 5, 2, 6));
}

void mCard(QPainter &p, bool selected)
{
    housing(p, QColor(0x2e, 0x8b, 0x57), selected);
    p.drawRect(QRectF(5.5, 1.5, 5, 13));
    p.setPen(QPen(QColor(0xe0, 0xc0, 0x40), 0.9));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(6.5, 4 + i * 2.5), QPointF(9.5, 4 + i * 2.5));
}

void mChannel(QPainter &p, bool selected)
{
    housing(p, QColor(0xe0, 0xc0, 0x40), selected);
    p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
    p.setPen(QPen(Qt::black, 1.2));
    p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
}

void document(QPainter &p)
{
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(Qt::white);
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(10, 1.5);
    page.lineTo(12.5, 4);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.drawPath(page);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.7));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(5, 6 + i * 2), QPointF(11, 6 + i * 2));
}

// Both shapes are mirror images about y = 11, where the head meets the shaft: the down tip is at
// 15 and the up tip at 7. The arrow overlaps the page's lower right corner, so it has to be drawn
// after document.
void arrow(QPainter &p, bool down, const QColor &color)
{
    p.setPen(QPen(Qt::black, 0.6));
    p.setBrush(color);
    QPainterPath a;
    if (down) {
        a.moveTo(10, 7);
        a.lineTo(13.5, 7);
        a.lineTo(13.5, 11);
        a.lineTo(15.5, 11);
        a.lineTo(11.75, 15);
        a.lineTo(8, 11);
        a.lineTo(10, 11);
    } else {
        a.moveTo(10, 15);
        a.lineTo(13.5, 15);
        a.lineTo(13.5, 11);
        a.lineTo(15.5, 11);
        a.lineTo(11.75, 7);
        a.lineTo(8, 11);
        a.lineTo(10, 11);
    }
    a.closeSubpath();
    p.drawPath(a);
}

void saveFile(QPainter &p, bool)
{
    // A diskette.
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(QColor(0x2a, 0x4a, 0x8a));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 1.5, 8, 5));
    p.setBrush(QColor(0xc0, 0xc0, 0xc0));
    p.drawRect(QRectF(4, 9, 8, 5.5));
}

void search(QPainter &p, bool)
{
    p.setPen(QPen(Qt::black, 1.6));
    p.setBrush(QColor(0xc8, 0xe8, 0xff));
    p.drawEllipse(QPointF(6.5, 6.5), 4.2, 4.2);
    p.setPen(QPen(QColor(0x60, 0x40, 0x20), 2.4, Qt::SolidLine, Qt::RoundCap));
    // The handle starts just outside the lens, whose rim crosses the diagonal at about 6.5 + 4.2 *
    // 0.71 = 9.5.
    p.drawLine(QPointF(9.7, 9.7), QPointF(14, 14));
}

void scope(QPainter &p, bool)
{
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(QColor(0x10, 0x30, 0x10));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(QPen(QColor(0x50, 0xff, 0x50), 1.0));
    QPainterPath wave;
    wave.moveTo(2.5, 10);
    wave.lineTo(4.5, 10);
    wave.lineTo(4.5, 5);
    wave.lineTo(7.5, 5);
    wave.lineTo(7.5, 10);
    wave.lineTo(10.5, 10);
    wave.lineTo(10.5, 5);
    wave.lineTo(13.5, 5);
    // drawPath also fills open paths with the current brush, so the brush is switched off to leave
    // only the trace.
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

void saveSet(QPainter &p, bool)
{
    document(p);
    arrow(p, true, QColor(0x30, 0xa0, 0x30));
}

void loadSet(QPainter &p, bool)
{
    document(p);
    arrow(p, false, QColor(0xd0, 0x60, 0x20));
}

void help(QPainter &p, bool)
{
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(QColor(0xff, 0xe0, 0x40));
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    QFont f;
    f.setBold(true);
    // A pixel size is in the painter's own units here, so the glyph grows with the scale: 11
    // becomes 22 pixels in a 32-pixel picture. A point size would depend on the screen's
    // resolution instead.
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(QColor(0x20, 0x30, 0x80));
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
}

struct Entry
{
    // Receives the entry's selected flag; only the paint functions that go through housing act on
    // it.
    Painter paint;
    bool selected;
};

// The table is built on the first call and never changes, so references and iterators into it stay
// valid. Keys are case-sensitive, and a key ending in S after "ico" shares its paint function with
// the plain key but sets selected.
const QHash<QString, Entry> &entries()
{
    static const QHash<QString, Entry> table{
        {QStringLiteral("pc"), {pc, false}},
        {QStringLiteral("close"), {closedPort, false}},
        {QStringLiteral("open"), {openPort, false}},
        {QStringLiteral("Terminal"), {terminal, false}},
        {QStringLiteral("zoltKico"), {kModule, false}},
        {QStringLiteral("zoltKicoS"), {kModule, true}},
        {QStringLiteral("zoltMico"), {mUnit, false}},
        {QStringLiteral("zoltMicoS"), {mUnit, true}},
        {QStringLiteral("zoltMcico"), {mCard, false}},
        {QStringLiteral("zoltMcicoS"), {mCard, true}},
        {QStringLiteral("zoltMsico"), {mChannel, false}},
        {QStringLiteral("zoltMsicoS"), {mChannel, true}},
        {QStringLiteral("SaveFile"), {saveFile, false}},
        {QStringLiteral("Search"), {search, false}},
        {QStringLiteral("Scope"), {scope, false}},
        {QStringLiteral("SaveSet"), {saveSet, false}},
        {QStringLiteral("LoadSet"), {loadSet, false}},
        {QStringLiteral("Help"), {help, false}},
    };
    return table;
}

QPixmap render(const Entry &e, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it must be cleared before painting or the uncovered
    // parts would show garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 16-unit grid to the pixmap, pen widths included: at size 24 the factor is 1.5, so a
    // 0.8 pen is drawn 1.2 pixels wide.
    p.scale(size / 16.0, size / 16.0);
    e.paint(p, e.selected);
    return pixmap;
}

} // namespace

// Returns the icon for a key, painting it only on first use. An unknown key gives a null icon and
// is not cached, so it is looked up again each time.
QIcon ImageList1(const QString &key)
{
    static QHash<QString, QIcon> cache;
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const auto found = entries().constFind(key);
    if (found == entries().constEnd())
        return QIcon();
    QIcon icon;
    // Each size is painted afresh rather than stretched from one bitmap, and QIcon picks the best
    // match for the size requested.
    for (int size : {16, 24, 32})
        icon.addPixmap(render(*found, size));
    cache.insert(key, icon);
    return icon;
}

QPixmap aboutPicture(int which)
{
    // Only 1 selects the module picture; every other value gives the rack. The pixmap is painted
    // anew on each call.
    const Entry e = which == 1 ? Entry{kModule, false} : Entry{mUnit, false};
    return render(e, 32);
}
