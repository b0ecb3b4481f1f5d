/*
 * Builds the controls of the page area inside the group box passed in, and gives three widget
 * classes their behaviour: a button that paints its own wrapped caption, a spin box whose number
 * lives in a line edit, and a tab bar that draws a pane below its tabs. createPageControls runs
 * the section builders in stacking order and then hides the direct children, a pass that must stay
 * last because it reaches just what exists by then. The static builders name and place each
 * control; ownership goes to the Qt parent, and the member pointers merely refer to the controls.
 */
#include "pages/PageControls.h"

#include "platform/Twips.h"
#include "protocol/CodeTables.h"
#include "widgets/DIO.h"
#include "widgets/FrameTitle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// WrappingButton

namespace {
// Room between the bevel and the caption: enough for the bevel's own lines, small enough that
// "Calibration" still fits a third of a page frame.
constexpr int kCaptionMarginX = 1, kCaptionMarginY = 2;
} // namespace

namespace {
// Both tag functions must use this one name. It must not match a property that a widget class
// declares itself, or setting a tag would change that property instead.
constexpr const char *kTagProperty = "Tag";
} // namespace

QString controlTag(const QObject *control)
{
    // A control that was never tagged yields an invalid QVariant, which converts to an empty
    // string, so it reads the same as one tagged with an empty text.
    return control->property(kTagProperty).toString();
}

void setControlTag(QObject *control, const QString &tag)
{
    // For a dynamic property setProperty returns false even though the value is stored, so the
    // result is no sign of failure.
    control->setProperty(kTagProperty, tag);
}

QRect WrappingButton::captionArea() const
{
    // A button of 60 by 40 pixels leaves 58 by 36 for the caption, starting at (1, 2).
    return rect().adjusted(kCaptionMarginX, kCaptionMarginY, -kCaptionMarginX, -kCaptionMarginY);
}

void WrappingButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The caption has to be copied before the option's text is cleared, since it is drawn
    // separately below.
    const QString caption = option.text;
    option.text.clear(); // the bevel and focus frame come from the style, the caption from us
    painter.drawControl(QStyle::CE_PushButton, option);

    int flags = kCaptionFlags;
    // While the style hides access keys, the show flag is swapped for the hide flag, not just
    // removed: "&Zero" must still be drawn as "Zero", and with neither flag the "&" itself would
    // appear.
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        flags = (flags & ~Qt::TextShowMnemonic) | Qt::TextHideMnemonic;
    QRect area = captionArea();
    // The style moves its own caption when a button is pressed; as this caption is drawn by hand,
    // the same shift has to be applied here.
    if (isDown() || isChecked())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.drawItemText(area, flags, option.palette, isEnabled(), caption, QPalette::ButtonText);
}

// ---------------------------------------------------------------------------------------------
// UpDown

UpDown::UpDown(QLineEdit *buddy, int maximum, QWidget *parent) : QSpinBox(parent), m_buddy(buddy)
{
    // QSpinBox stops at 99 by default, so the range must be set for larger maxima to be reachable.
    setRange(0, maximum);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Only the arrows show: the number lives in the buddy box.
    lineEdit()->hide();
}

int UpDown::buddyNumber() const
{
    // Empty or non-decimal text falls back to the value of the last step, which is 0 before the
    // first one. A number outside the range is clamped: with a maximum of 255, "300" counts as
    // 255.
    bool ok = false;
    const int number = m_buddy->text().trimmed().toInt(&ok);
    return ok ? std::clamp(number, minimum(), maximum()) : value();
}

void UpDown::stepBy(int steps)
{
    // Typing in the buddy box does not update the spin box, so value() may be stale until this
    // line. With "254" typed and a maximum of 255, two steps up end at 255, and that is written
    // back.
    setValue(buddyNumber());
    QSpinBox::stepBy(steps);
    m_buddy->setText(QString::number(value()));
}

QAbstractSpinBox::StepEnabled UpDown::stepEnabled() const
{
    // The base class would judge by its own value: with 0 stored and "5" typed it would disable
    // the down arrow. Reading the box keeps the arrows in line with what stepBy will do.
    const int number = buddyNumber();
    StepEnabled enabled = StepNone;
    if (number > minimum())
        enabled |= StepDownEnabled;
    if (number < maximum())
        enabled |= StepUpEnabled;
    return enabled;
}

// ---------------------------------------------------------------------------------------------
// The data logger's tab strip: tabs along the top of a framed client area, on which the frames
// of the chosen tab lie.

namespace {

// A plain QTabBar paints just its tabs. This one is stretched over the whole client area, so it
// also draws the frame that a QTabWidget would supply.
class TabStrip : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (count() > 0) {
            QStylePainter painter(this);
            QStyleOptionTabWidgetFrame pane;
            pane.initFrom(this);
            pane.shape = shape();
            pane.tabBarRect = QRect(0, 0, width(), tabRect(0).height());
            pane.selectedTabRect = tabRect(currentIndex());
            // The pane begins this many pixels above the tabs' lower edge: with tabs 24 high and
            // an overlap of 2, its top is at 22.
            const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
            pane.rect = rect().adjusted(0, pane.tabBarRect.height() - overlap, 0, 0);
            painter.drawPrimitive(QStyle::PE_FrameTabWidget, pane);
        }
        // The tabs are painted after the pane so that the selected one covers the pane's top edge
        // and looks joined to it.
        QTabBar::paintEvent(event);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Builders

QRect PageControls::tw(int left, int top, int width, int height)
{
    // The builders hand their rectangle to setGeometry unchanged, so it must already have passed
    // through this conversion, although their parameter is called twips.
    return platform::twipsRect(left, top, width, height);
}

QString PageControls::element(const char *array, int index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(index);
}

QGroupBox *PageControls::frame(QWidget *parent, const QString &name, const QString &title,
                               const QRect &twips)
{
    // The parent owns the box, as with the other builders here, so callers must not delete what
    // they get back.
    auto *box = new QGroupBox(parent);
    box->setObjectName(name);
    widgets::setFrameTitle(box, title);
    box->setGeometry(twips);
    return box;
}

QLabel *PageControls::label(QWidget *parent, const QString &name, const QString &text,
                            const QRect &twips, QWidget *buddy)
{
    auto *lab = new QLabel(parent);
    lab->setObjectName(name);
    lab->setTextFormat(Qt::PlainText); // captions and device texts are never markup
    lab->setText(text);
    lab->setGeometry(twips);
    // The buddy gives the "&" in the caption its effect: the access key moves the focus to that
    // control.
    if (buddy)
        lab->setBuddy(buddy);
    return lab;
}

QLineEdit *PageControls::textBox(QWidget *parent, const QString &name, const QRect &twips)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(twips);
    return box;
}

QComboBox *PageControls::comboBox(QWidget *parent, const QString &name, const QRect &twips,
                                  const QStringList &items)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    // Adding the first item to an empty list selects it, so the index has to be cleared after the
    // items are added, not before.
    list->addItems(items);
    list->setCurrentIndex(-1); // no entry is chosen until the page's read-back picks one
    list->setGeometry(twips);
    return list;
}

QPushButton *PageControls::button(QWidget *parent, const QString &name, const QString &caption,
                                  const QRect &twips)
{
    auto *cmd = new QPushButton(caption, parent);
    cmd->setObjectName(name);
    // In a dialog, push buttons are auto-default, and Enter pressed in a text box could trigger
    // one.
    cmd->setAutoDefault(false);
    cmd->setGeometry(twips);
    return cmd;
}

WrappingButton *PageControls::wrappingButton(QWidget *parent, const QString &name,
                                             const QString &caption, const QRect &twips)
{
    auto *cmd = new WrappingButton(caption, parent);
    cmd->setObjectName(name);
    cmd->setAutoDefault(false);
    cmd->setGeometry(twips);
    return cmd;
}

QCheckBox *PageControls::checkBox(QWidget *parent, const QString &name, const QString &caption,
                                  const QRect &twips)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(twips);
    return box;
}

QRadioButton *PageControls::option(QWidget *parent, const QString &name, const QString &caption,
                                   const QRect &twips)
{
    // Radio buttons with the same parent exclude one another by default, so independent choices
    // within one frame need separate button groups or parents.
    auto *opt = new QRadioButton(caption, parent);
    opt->setObjectName(name);
    opt->setGeometry(twips);
    return opt;
}

DIO *PageControls::lamp(QWidget *parent, const QString &name, const QString &caption,
                        const QRect &twips, bool captionBeside)
{
    auto *dio = new DIO(parent);
    dio->setObjectName(name);
    // The arrangement and the size are set before the caption because setting the caption triggers
    // the layout.
    dio->setAc(captionBeside);
    dio->setGeometry(twips);
    dio->setCaption(caption); // lays the lamp out for its arrangement and caption
    return dio;
}

// ---------------------------------------------------------------------------------------------
// The page area

void PageControls::createPageControls(QGroupBox *Frame1)
{
    // Created first so that it lies behind the logger frames drawn on it.
    TabStrip1 = new TabStrip(Frame1);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // The strip is as wide as the client area; expanding tabs could be stretched across all of it.
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(false); // the client area's frame is the base
    // The order of the captions fixes the tab indexes: the first one added is index 0 and becomes
    // current at once.
    for (const char *tab : {"M&odule setting", "M&emory setting", "Ala&rm setting", "Operatio&n"})
        TabStrip1->addTab(QString::fromLatin1(tab));
    TabStrip1->setGeometry(tw(150, 200, 7200, 5400));

    LabPC = label(Frame1, QStringLiteral("LabPC"), QString(), tw(120, 180, 6600, 5000));
    LabPC->setAlignment(Qt::AlignLeft | Qt::AlignTop); // the welcome text is laid out in lines

    // Siblings created later lie above earlier ones, so moving these calls changes which frame
    // covers which where they overlap.
    createPortPage(Frame1);
    createModuleFrames(Frame1);
    createAnalogFrames(Frame1);
    createDigitalFrame(Frame1);
    createCounterFrames(Frame1);
    createCardFrames(Frame1);
    createChannelFrame(Frame1);
    createLoggerFrames(Frame1);

    ListViewM500 = new QTreeWidget(Frame1);
    ListViewM500->setObjectName(QStringLiteral("ListViewM500"));
    ListViewM500->setRootIsDecorated(false); // a report of rows, not a tree
    ListViewM500->setUniformRowHeights(true);
    ListViewM500->setAllColumnsShowFocus(true);
    ListViewM500->setGeometry(tw(120, 1830, 6450, 3900));

    DBGridReadMemory = new QTableWidget(Frame1);
    DBGridReadMemory->setObjectName(QStringLiteral("DBGridReadMemory"));
    DBGridReadMemory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridReadMemory->setGeometry(tw(3600, 620, 3600, 4200));

    MemoryData = new QWidget(Frame1);
    MemoryData->setObjectName(QStringLiteral("MemoryData"));

    // Every page starts hidden: the node click shows what the selected node's page needs.
    for (QObject *child : Frame1->children()) {
        // children() lists direct children and may include objects that are not widgets, hence the
        // cast. Controls inside a frame are not hidden here and appear with it unless hidden
        // individually. An explicit hide also keeps a child from being shown along with Frame1.
        if (auto *widget = qobject_cast<QWidget *>(child))
            widget->hide();
    }
}

// ---------------------------------------------------------------------------------------------
// FramePort "Host COM Setting": the host's serial settings, one row each.

void PageControls::createPortPage(QWidget *area)
{
    constexpr int kTop = 300, kPitch = 345; // rows of 23 pixels below the title
    constexpr int kTitleLeft = 120, kTitleWidth = 1200;
    constexpr int kValueLeft = 1380, kValueWidth = 1650;
    auto rowTop = [](int row) {
        return kTop + row * kPitch;
    };
    // A text 240 high, set 45 below the row's top, is centred on an input box of 330: 45 + 240 +
    // 45.
    auto titleRect = [&](int row) {
        return tw(kTitleLeft, rowTop(row) + 45, kTitleWidth, 240);
    };
    auto valueRect = [&](int row) {
        return tw(kValueLeft, rowTop(row) + 45, kValueWidth, 240);
    };

    // The last row, 6, starts at 300 + 6 * 345 = 2370 and its box ends at 2700, just inside the
    // height of 2775. Another row would need a taller frame.
    FramePort = frame(area, QStringLiteral("FramePort"), QStringLiteral("Host COM Setting"),
                      tw(120, 180, 3255, 2775));

    // The input controls are created before their titles because a label needs its buddy to exist.
    // Their creation order is also the default tab order.
    CmbPBaudrate =
        comboBox(FramePort, QStringLiteral("CmbPBaudrate"), tw(kValueLeft, rowTop(1), 1650, 330),
                 protocol::baudTexts()); // the host offers the modules' own rates
    TextTimeOut =
        textBox(FramePort, QStringLiteral("TextTimeOut"), tw(kValueLeft, rowTop(5), 900, 330));
    TextPretix =
        textBox(FramePort, QStringLiteral("TextPretix"), tw(kValueLeft, rowTop(6), 900, 330));

    const std::array<const char *, 5> titles{"Serial Port", "&Baudrate", "Data Bits", "Stop Bits",
                                             "Parity"};
    for (int row = 0; row < 5; ++row)
        LabCOM[row] = label(FramePort, element("LabCOM", row), QString::fromLatin1(titles[row]),
                            titleRect(row), row == 1 ? CmbPBaudrate : nullptr);
    // Elements 5 to 8 are the values of the port, data bits, stop bits and parity rows; their
    // texts begin with a blank.
    const std::array<std::pair<int, const char *>, 4> values{
        {{0, ""}, {2, " 8"}, {3, " 1"}, {4, " None"}}};
    // Each pair holds a row and its text, so i = 2 puts " 1" into LabCOM[7] on row 3. Row 1 is
    // left out because the baud rate list stands there. The port's text stays empty until the COM
    // page fills LabCOM[5].
    for (int i = 0; i < 4; ++i)
        LabCOM[5 + i] = label(FramePort, element("LabCOM", 5 + i),
                              QString::fromLatin1(values[i].second), valueRect(values[i].first));

    label(FramePort, QStringLiteral("TextTimeOut_caption"), QStringLiteral("&Time Out"),
          titleRect(5), TextTimeOut);
    // The unit starts 960 right of the box's left edge: the box's width of 900 and a gap of 60.
    label(FramePort, QStringLiteral("TextTimeOut_unit"), QStringLiteral("ms"),
          tw(kValueLeft + 960, rowTop(5) + 45, 450, 240));
    label(FramePort, QStringLiteral("TextPretix_caption"), QStringLiteral("&Pretix Char"),
          titleRect(6), TextPretix);
}
