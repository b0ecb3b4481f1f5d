/*
 * Draws two looping pictures in a widget. open() chooses the clip from the file name, the timer
 * that play() starts advances a frame counter and asks for a repaint, and paintEvent() turns that
 * counter into a phase from which the clip's paint method places its moving part. Since play()
 * does nothing without a clip, a successful open() has to come first.
 */
#include "search/SearchAnimation.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace {

// With 16 frames, one loop takes 16 * 90 = 1440 ms.
constexpr int kFrameIntervalMs = 90;

// The drawings are made for the control's design size and scaled to whatever it is given.
constexpr double kDesignWidth = 61;
constexpr double kDesignHeight = 40;

void drawModule(QPainter &p, const QRectF &r, bool lit)
{
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(QColor(0xd8, 0xd8, 0xd0));
    p.drawRect(r);
    // Terminal strip along the top and a status lamp.
    p.setBrush(QColor(0x30, 0x50, 0x90));
    p.drawRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, 3));
    p.setBrush(lit ? QColor(0x20, 0xd0, 0x30) : QColor(0x50, 0x60, 0x50));
    p.drawEllipse(QPointF(r.center().x(), r.bottom() - 4), 2, 2);
}

} // namespace

SearchAnimation::SearchAnimation(QWidget *parent) : QWidget(parent)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(kFrameIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Wraps from 15 to 0, so the phase derived from it stays below 1.
        m_frame = (m_frame + 1) % kFrameCount;
        update();
    });
}

bool SearchAnimation::open(const QString &path)
{
    // Closing first means an unknown name leaves the control stopped and empty, and a new clip
    // starts at frame 0 but needs its own play().
    close();
    // Just the last path component counts, in any letter case; whether the file exists is not
    // checked.
    const QString name = QFileInfo(path).fileName().toLower();
    if (name == QLatin1String("findcomp.avi"))
        m_clip = Clip::FindComponents;
    else if (name == QLatin1String("filedisk.avi"))
        m_clip = Clip::FileToDisk;
    update();
    return m_clip != Clip::None;
}

void SearchAnimation::play()
{
    if (m_clip != Clip::None)
        m_timer->start();
}

void SearchAnimation::stop()
{
    // The frame is kept, so a later play() goes on from the same picture.
    m_timer->stop();
}

void SearchAnimation::close()
{
    stop();
    m_clip = Clip::None;
    m_frame = 0;
    update();
}

bool SearchAnimation::isPlaying() const
{
    return m_timer->isActive();
}

void SearchAnimation::paintEvent(QPaintEvent *)
{
    if (m_clip == Clip::None)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio keeps the proportions: a 122 x 120 widget gives min(2, 3) = 2, and the
    // translation centres the picture with 20 pixels above and below.
    const double scale = std::min(width() / kDesignWidth, height() / kDesignHeight);
    p.translate((width() - kDesignWidth * scale) / 2, (height() - kDesignHeight * scale) / 2);
    p.scale(scale, scale);
    const double phase = double(m_frame) / kFrameCount;
    if (m_clip == Clip::FindComponents)
        paintFind(p, phase);
    else
        paintFileToDisk(p, phase);
}

void SearchAnimation::paintFind(QPainter &p, double phase) const
{
    // Three modules on a bus line; the magnifier sweeps across and back, and the module under
    // its lens lights up.
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.5));
    p.drawLine(QPointF(3, 36), QPointF(58, 36));
    const double sweep = 0.5 - 0.5 * std::cos(phase * 2 * M_PI); // 0 -> 1 -> 0
    // The lens runs from x = 10 at frame 0 to 51 at frame 8, then back.
    const double lensX = 10 + sweep * 41;
    for (int i = 0; i < 3; ++i) {
        const QRectF r(4 + i * 19, 16, 14, 19);
        // Module centres lie at 11, 30 and 49, so a reach of 7 lights at most one; at 20.5 none is
        // lit.
        drawModule(p, r, std::abs(r.center().x() - lensX) < 7);
    }
    const QPointF lens(lensX, 13);
    p.setPen(QPen(QColor(0x70, 0x48, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(lens + QPointF(6, -6), lens + QPointF(11, -11));
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    p.setBrush(QColor(0xb0, 0xd8, 0xff, 0x90));
    p.drawEllipse(lens, 8, 8);
}

void SearchAnimation::paintFileToDisk(QPainter &p, double phase) const
{
    // A page leaves the module on the left and drops into the disk on the right.
    drawModule(p, QRectF(3, 14, 14, 20), true);
    const QRectF disk(42, 16, 16, 18);
    p.setPen(QPen(QColor(0x20, 0x20, 0x40), 1));
    p.setBrush(QColor(0x30, 0x40, 0x80));
    p.drawRect(disk);
    p.setBrush(QColor(0xe0, 0xe0, 0xe0));
    p.drawRect(QRectF(disk.left() + 3, disk.top(), disk.width() - 6, 6));
    p.setBrush(QColor(0xf0, 0xf0, 0xf0));
    p.drawRect(QRectF(disk.left() + 2, disk.top() + 9, disk.width() - 4, 8));

    // The last frame has phase 15/16, which puts the page at about x = 43.9, over the disk; drawn
    // last, it covers what it passes. Its height arcs from 20 up to 6 at half way.
    const double x = 12 + phase * 34;
    const double y = 20 - 14 * std::sin(phase * M_PI);
    const QRectF page(x - 4, y - 5, 8, 10);
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(Qt::white);
    p.drawRect(page);
    for (int line = 0; line < 3; ++line)
        p.drawLine(QPointF(page.left() + 1.5, page.top() + 3 + 2 * line),
                   QPointF(page.right() - 1.5, page.top() + 3 + 2 * line));
}
