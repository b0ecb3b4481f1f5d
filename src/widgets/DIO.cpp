#include "widgets/DIO.h"

#include "platform/Clock.h"
#include "platform/Twips.h"
#include "widgets/LampPictures.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Design-time state of a new instance, in twips.
const QString kInitialCaption = QStringLiteral("LO - Alarm");
constexpr int kInitialLabelLeft = 135;
constexpr int kInitialLabelTop = 270;
constexpr int kInitialImageLeft = 945;
constexpr int kInitialImageTop = 45;
constexpr int kDesignWidth = 1500;
constexpr int kDesignHeight = 600;
constexpr qreal kCaptionPointSize = 8;

// Defaults of the stored properties.
const QString kDefaultCaption = QStringLiteral("TEXT");
constexpr bool kDefaultValue = false;
constexpr bool kDefaultEnabled = true;
constexpr bool kDefaultAc = false;

QRect pixelRect(const QRect &twips)
{
    return platform::twipsRect(twips.left(), twips.top(), twips.width(), twips.height());
}

QRect aroundLabel(const QRect &label)
{
    return label.adjusted(-30, -30, 30, 30);
}

// An unfilled rectangle covering exactly the pixels of r, as the old runtime's shape drew it.
void drawOutline(QPainter &p, const QRect &r)
{
    if (r.width() > 0 && r.height() > 0)
        p.drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace

DIO::DIO(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The twip geometry was made for captions in an 8-point font ("HI - Alarm" left of the
    // lamp of a 1365-twip lamp): keep that size, a little narrowed, whatever the host's font
    // size; the family still follows the host. A host may set a font of its own.
    QFont captionFont;
    captionFont.setPointSizeF(kCaptionPointSize);
    captionFont.setStretch(QFont::SemiCondensed);
    setFont(captionFont);
    m_caption = kInitialCaption;
    m_parts.Label1 = QRect(QPoint(kInitialLabelLeft, kInitialLabelTop), labelSize());
    m_parts.Image1 = QRect(kInitialImageLeft, kInitialImageTop, kImageSize, kImageSize);
    const QSize frame(kDesignWidth - kFrameInset, kDesignHeight - kFrameInset);
    m_parts.Shape1 = {QRect(QPoint(0, 0), frame), QRect(QPoint(kFrameInset, kFrameInset), frame)};
    m_parts.Shape2 = aroundLabel(m_parts.Label1);
    setAccessibleName(displayedCaption(m_caption));
    resize(sizeHint());
}

QSize DIO::sizeHint() const
{
    return QSize(platform::twipsToPixels(kDesignWidth), platform::twipsToPixels(kDesignHeight));
}

void DIO::setValue(bool New_value)
{
    m_value = New_value;
    loadPicture(m_value);
}

void DIO::setCaption(const QString &New_Caption)
{
    setLabelText(New_Caption);
    UserControl_Resize();
}

void DIO::initProperties()
{
    m_value = kDefaultValue;
    m_ac = kDefaultAc;
}

void DIO::readProperties(const QVariantMap &bag)
{
    m_value = bag.value(QStringLiteral("value"), kDefaultValue).toBool();
    setLabelText(bag.value(QStringLiteral("Caption"), kDefaultCaption).toString());
    // After the caption, so that a stored "Enabled" overrides the caption rule.
    setEnabled(bag.value(QStringLiteral("Enabled"), kDefaultEnabled).toBool());
    m_ac = bag.value(QStringLiteral("ac"), kDefaultAc).toBool();
}

QVariantMap DIO::writeProperties() const
{
    QVariantMap bag;
    if (m_value != kDefaultValue)
        bag.insert(QStringLiteral("value"), m_value);
    if (m_caption != kDefaultCaption)
        bag.insert(QStringLiteral("Caption"), m_caption);
    if (isEnabled() != kDefaultEnabled)
        bag.insert(QStringLiteral("Enabled"), isEnabled());
    if (m_ac != kDefaultAc)
        bag.insert(QStringLiteral("ac"), m_ac);
    return bag;
}

QPixmap DIO::Image1Picture() const
{
    if (m_picture == Picture::None)
        return QPixmap();
    return LampPictures::picture(m_picture == Picture::Lit, devicePixelRatioF());
}

int DIO::halve(double difference)
{
    // Round half to even, independent of the floating-point rounding mode.
    double whole = std::floor(difference);
    const double fraction = difference - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return int(whole) / 2; // C++ integer division drops the remainder towards zero
}

DIOParts DIO::layoutParts(double W, double H, bool ac, QSize label)
{
    const int w = std::max(0, int(std::lround(W)) - kFrameInset);
    const int h = std::max(0, int(std::lround(H)) - kFrameInset);
    DIOParts parts;
    parts.Shape1 = {QRect(0, 0, w, h), QRect(kFrameInset, kFrameInset, w, h)};
    if (ac) {
        parts.Label1 = QRect(QPoint(100, halve(H - label.height())), label);
        parts.Image1 = QRect(850, parts.Label1.top(), kImageSize, kImageSize);
    } else {
        parts.Label1 = QRect(QPoint(halve(W - label.width()), 80), label);
        parts.Image1 = QRect(halve(W - kImageSize), label.height() + 120, kImageSize, kImageSize);
    }
    parts.Shape2 = aroundLabel(parts.Label1);
    return parts;
}

QString DIO::displayedCaption(const QString &caption)
{
    // As Qt draws a mnemonic: "&&" shows one "&", "&x" shows x, a trailing "&" shows nothing.
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (++i == caption.size())
                break;
        }
        shown.append(caption.at(i));
    }
    return shown;
}

// Toggle: the message pump step lets a second click run inside this one, toggling again and
// raising its own Click first, as the old runtime did.
void DIO::UserControl_Click()
{
    emit clickBegins();
    m_value = !m_value;
    const QPointer<DIO> self(this);
    platform::clock().pumpMessages();
    if (!self)
        return; // the host closed the window meanwhile
    loadPicture(m_value);
    emit Click();
}

void DIO::UserControl_Resize()
{
    emit Resize();
    m_parts = layoutParts(platform::pixelsToTwips(width()), platform::pixelsToTwips(height()), m_ac,
                          m_parts.Label1.size());
    update();
}

void DIO::Label1_Change()
{
    setEnabled(m_caption.startsWith(QStringLiteral("DO")));
    emit Change();
}

void DIO::setLabelText(const QString &text)
{
    if (text == m_caption)
        return; // the label raises no Change for the text it already has
    m_caption = text;
    m_parts.Label1.setSize(labelSize()); // the label sizes itself; its position stays
    setAccessibleName(displayedCaption(m_caption));
    update();
    Label1_Change();
}

QSize DIO::labelSize() const
{
    const QFontMetrics metrics(font());
    const int width = metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, m_caption).width();
    return QSize(platform::pixelsToTwips(width), platform::pixelsToTwips(metrics.height()));
}

void DIO::loadPicture(bool on)
{
    m_picture = on ? Picture::Lit : Picture::Dark;
    setAccessibleDescription(on ? QStringLiteral("On") : QStringLiteral("Off"));
    update();
}

void DIO::paintEvent(QPaintEvent *)
{
    QPainter p(this);

    // The etched frame in the two system colours.
    p.setPen(QPen(palette().color(QPalette::Active, QPalette::Dark), 1));
    drawOutline(p, pixelRect(m_parts.Shape1[0]));
    p.setPen(QPen(palette().color(QPalette::Active, QPalette::Base), 1));
    drawOutline(p, pixelRect(m_parts.Shape1[1]));

    if (m_picture != Picture::None) {
        const QRect image = pixelRect(m_parts.Image1);
        p.drawPixmap(image.topLeft(),
                     LampPictures::picture(m_picture == Picture::Lit, devicePixelRatioF()));
    }

    // The caption label itself stays enabled inside a disabled control, so input lamps keep
    // black captions rather than greyed ones.
    QPalette captionPalette = palette();
    captionPalette.setCurrentColorGroup(QPalette::Active);
    style()->drawItemText(&p, pixelRect(m_parts.Label1),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine |
                              Qt::TextShowMnemonic,
                          captionPalette, true, m_caption, QPalette::WindowText);

    if (m_focusFrameVisible) {
        p.setPen(QPen(palette().color(QPalette::Active, QPalette::WindowText), 1, Qt::DotLine));
        drawOutline(p, pixelRect(m_parts.Shape2));
    }
}

void DIO::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

void DIO::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_parts.Label1.setSize(labelSize());
        update();
    }
    QWidget::changeEvent(event);
}

void DIO::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_focusFrameVisible = true;
    update();
}

void DIO::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_focusFrameVisible = false;
    update();
}

void DIO::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    event->accept();
}

void DIO::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = event->button() == Qt::LeftButton && m_leftPressed &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    event->accept();
    if (click)
        UserControl_Click();
}

void DIO::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The old runtime raised DblClick, not Click, for the second click of a double click, and
    // the lamp handles no DblClick: a double click toggles once.
    m_leftPressed = false;
    event->accept();
}

void DIO::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space)
        event->accept(); // the toggle waits for the release
    else
        QWidget::keyPressEvent(event);
}

void DIO::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        event->accept();
        UserControl_Click();
        return;
    }
    QWidget::keyReleaseEvent(event);
}
