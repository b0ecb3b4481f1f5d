// The K366 window: its controls, its load, its poll and the slew rate of its General Setting
// frame. The channel settings and the direct output are in K366Channels.cpp, the output trim in
// K366Trim.cpp.

#include "devicewindows/k366/FormK366.h"

#include "protocol/K366Codes.h"

#include "widgets/FrameTitle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kPollReadPauseMs = 50;    // before each output read of the poll
constexpr int kReadOutputPauseMs = 100; // after each read of ReadOutput
// HScroll1 counts in thousandths of a unit: a step of 100 is 100 / 1000 = 0.1, a page of 1000 is
// 1.
constexpr int kScrollSingleStep = 100;  // 0.1 mA or V
constexpr int kScrollPageStep = 1000;   // 1 mA or V
constexpr int kInputImageSize = 16;
constexpr int kValueBoxPadding = 16; // frame and cursor room around a value
constexpr int kChannelSpacing = 12;  // between the channels of the output frame

// Commands count the channels from 0 while the window shows them from 1: index 0 gives "0" for the
// channel labelled 1.
QString channelDigit(int i)
{
    return QString::number(i);
}

// The picture of an emergency input: a dot in the state's colour.
QPixmap inputDot(const QColor &colour)
{
    // The pixmap cache is shared by the whole application, hence the prefix; the colour's name
    // keeps the dots apart, so Qt::red is stored under "zolt-k366-input-#ff0000".
    const QString key = QStringLiteral("zolt-k366-input-%1").arg(colour.name());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(kInputImageSize, kInputImageSize);
    // A new pixmap starts with undefined content; without this fill the corners around the dot
    // would show it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colour);
    // The ellipse is 16 - 3 = 13 wide and runs from 1.5 to 14.5. Half the one-pixel pen falls on
    // each side, so the outline covers 1 to 15 and is not cut off at the edge.
    p.drawEllipse(QRectF(1.5, 1.5, kInputImageSize - 3, kInputImageSize - 3));
    // Painting has to end before the pixmap is shared with the cache and the caller.
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, QWidget *buddy = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // By default QLabel guesses whether its text is rich text; with the format fixed, markup in a
    // text would be shown and not interpreted.
    l->setTextFormat(Qt::PlainText);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

QLineEdit *box(QWidget *parent, const QString &name, bool readOnly = false)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(name);
    if (readOnly) {
        // What the module reports: selectable, but the Tab key passes it by.
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::ClickFocus);
    }
    return b;
}

// A box for a seven-character value, as wide as such a value needs.
QLineEdit *valueBox(QWidget *parent, const QString &name, bool readOnly = false)
{
    QLineEdit *b = box(parent, name, readOnly);
    const QMargins margins = b->textMargins();
    // The sample has eight characters, one more than the value itself. It is measured once, in the
    // font the box has when it is created.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("-00.0000")) +
                     margins.left() + margins.right() + kValueBoxPadding);
    return b;
}

QComboBox *list(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Buttons inside a QDialog are auto-default unless told otherwise, and Enter in a value box
    // could then press one.
    b->setAutoDefault(false);
    return b;
}

QGroupBox *frame(QWidget *parent, const QString &name, const QString &title)
{
    auto *f = new QGroupBox(parent);
    f->setObjectName(name);
    widgets::setFrameTitle(f, title);
    return f;
}

// The channel lists "1" to "4", nothing chosen until the channel settings are read.
void fillChannelList(QComboBox *channels)
{
    for (int i = 1; i <= FormK366::kChannels; ++i)
        channels->addItem(QString::number(i));
    // This has to follow the loop, because a combo box selects its first item by itself when it is
    // added to an empty list.
    channels->setCurrentIndex(-1);
}

} // namespace

FormK366::FormK366(QWidget *owner) : DedicatedWindow(*devicewindows::windowRow(u"K366"), owner) {}

// ---------------------------------------------------------------------------------------------
// Controls

void FormK366::addGeneralControls(QGridLayout *grid)
{
    QWidget *general = grid->parentWidget();
    CmbSlewRate = list(general, QStringLiteral("CmbSlewRate"));
    CmbSlewRate->addItems(protocol::listTexts(protocol::kK366SlewRateTable));
    CmbSlewRate->setCurrentIndex(-1);
    lblSlewRate =
        label(general, QStringLiteral("lblSlewRate"), QStringLiteral("Slew Rate :"), CmbSlewRate);
    // The row below those already in the grid. It is read once, before the label goes in, because
    // adding the label raises rowCount() and the list would land one row lower.
    const int row = grid->rowCount();
    grid->addWidget(lblSlewRate, row, 0);
    grid->addWidget(CmbSlewRate, row, 1, 1, 2);
    // Connected last, so that filling the list and resetting its index above do not mark the slew
    // rate as changed.
    connect(CmbSlewRate, &QComboBox::currentIndexChanged, this, &FormK366::CmbSlewRate_Click);
}

void FormK366::createDataArea(QVBoxLayout *windowLayout)
{
    // General must exist by now: its parent becomes the parent of the four new frames too. The
    // frames are also created before the layout code below, which places them by their member
    // pointers.
    QWidget *surface = General->parentWidget();
    createInputFrame(surface);
    createTrimFrame(surface);
    createFunctionFrame(surface);
    createOutputFrame(surface);

    // The General Setting frame shares the top row with the inputs and the trim.
    windowLayout->removeWidget(General);
    // General has left the window's layout but is still a child of the same surface, so it can be
    // placed again in this row.
    auto *top = new QHBoxLayout;
    top->addWidget(General, 1);
    top->addWidget(AoSetting);
    top->addWidget(Frame1);
    windowLayout->addLayout(top);
    windowLayout->addWidget(Frame6);
    windowLayout->addWidget(Frame4);
}

// Lays the frame out as a grid: headings in row 0, the channels in rows 1 to 4 and the buttons in
// row 5. Column 0 holds the channel labels, so the headings start at column 1.
void FormK366::createFunctionFrame(QWidget *surface)
{
    Frame6 = frame(surface, QStringLiteral("Frame6"), QStringLiteral("AO Function Setting"));
    auto *grid = new QGridLayout(Frame6);
    const QStringList columns{QStringLiteral("Output Type"), QStringLiteral("Start Up Value"),
                              QStringLiteral("Emergency Value"), QStringLiteral("Emergency Input")};
    for (int c = 0; c < columns.size(); ++c)
        grid->addWidget(label(Frame6, QStringLiteral("lblColumn_%1").arg(c), columns.at(c)), 0,
                        c + 1);
    for (int i = 0; i < kChannels; ++i) {
        // Texts for the user count from 1 and object names from 0: for i = 0 the label reads
        // "Channel 1" and the list is named "cboRange_0".
        const QString n = QString::number(i + 1);
        const QString index = QString::number(i);
        cboRange[i] = list(Frame6, QStringLiteral("cboRange_") + index);
        // One item per table entry, in table order, so an index in this list is also an index in
        // kK366OutputTypeTable.
        for (const protocol::OutputTypeEntry &type : protocol::kK366OutputTypeTable)
            cboRange[i]->addItem(protocol::toQString(type.text));
        cboRange[i]->setCurrentIndex(-1);
        StartupValue[i] = valueBox(Frame6, QStringLiteral("StartupValue_") + index);
        StartupValue[i]->setAccessibleName(QStringLiteral("Channel %1 Start Up Value").arg(n));
        StopValue[i] = valueBox(Frame6, QStringLiteral("StopValue_") + index);
        StopValue[i]->setAccessibleName(QStringLiteral("Channel %1 Emergency Value").arg(n));
        Check1[i] = new QCheckBox(QStringLiteral("Enable"), Frame6);
        Check1[i]->setObjectName(QStringLiteral("Check1_") + index);
        Check1[i]->setAccessibleName(QStringLiteral("Channel %1 Emergency Input Enable").arg(n));
        lblChannel[i] = label(Frame6, QStringLiteral("lblChannel_") + index,
                              QStringLiteral("Channel ") + n, cboRange[i]);
        grid->addWidget(lblChannel[i], i + 1, 0);
        grid->addWidget(cboRange[i], i + 1, 1);
        grid->addWidget(StartupValue[i], i + 1, 2);
        grid->addWidget(StopValue[i], i + 1, 3);
        grid->addWidget(Check1[i], i + 1, 4);
    }
    Command7 = button(Frame6, QStringLiteral("Command7"), QStringLiteral("Set"));
    Command6 = button(Frame6, QStringLiteral("Command6"), QStringLiteral("Read"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command7);
    buttons->addWidget(Command6);
    // Four headings give a span of 4 + 2 = 6 columns, 0 to 5. Column 5 holds no field and takes
    // the spare width, which keeps the fields together on the left and lets the buttons sit at the
    // right edge.
    grid->addLayout(buttons, kChannels + 1, 0, 1, columns.size() + 2);
    grid->setColumnStretch(columns.size() + 1, 1);
    connect(Command7, &QPushButton::clicked, this, &FormK366::Command7_Click);
    connect(Command6, &QPushButton::clicked, this, &FormK366::Command6_Click);
}

void FormK366::createOutputFrame(QWidget *surface)
{
    Frame4 = frame(surface, QStringLiteral("Frame4"),
                   QStringLiteral("AO Output Setting And Current Output Value"));
    auto *values = new QHBoxLayout;
    for (int i = 0; i < kChannels; ++i) {
        const QString index = QString::number(i);
        // Read-only: readOutputs fills these boxes with what the module reports, while the value
        // to send is entered in Directdata below.
        ValueText[i] = valueBox(Frame4, QStringLiteral("ValueText_") + index, true);
        lblValue[i] = label(Frame4, QStringLiteral("lblValue_") + index,
                            QStringLiteral("CH%1 :").arg(i + 1), ValueText[i]);
        values->addWidget(lblValue[i]);
        values->addWidget(ValueText[i]);
        values->addSpacing(kChannelSpacing);
    }
    values->addStretch();
    ChannelOut = list(Frame4, QStringLiteral("ChannelOut"));
    fillChannelList(ChannelOut);
    lblChannelOut =
        label(Frame4, QStringLiteral("lblChannelOut"), QStringLiteral("Channel :"), ChannelOut);
    Directdata = valueBox(Frame4, QStringLiteral("Directdata"));
    lblDirectdata =
        label(Frame4, QStringLiteral("lblDirectdata"), QStringLiteral("Output :"), Directdata);
    HScroll1 = new QScrollBar(Qt::Horizontal, Frame4);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setAccessibleName(QStringLiteral("Output"));
    // No channel is chosen yet, so the first output type's upper limit serves as the starting
    // range.
    HScroll1->setRange(0, protocol::kK366OutputTypeTable[0].highest);
    HScroll1->setSingleStep(kScrollSingleStep);
    HScroll1->setPageStep(kScrollPageStep);
    Command2 = button(Frame4, QStringLiteral("Command2"), QStringLiteral("Set"));
    auto *output = new QHBoxLayout;
    output->addWidget(lblChannelOut);
    output->addWidget(ChannelOut);
    output->addSpacing(kChannelSpacing);
    output->addWidget(lblDirectdata);
    output->addWidget(Directdata);
    output->addWidget(HScroll1, 1);
    output->addWidget(Command2);
    auto *layout = new QVBoxLayout(Frame4);
    layout->addLayout(values);
    layout->addLayout(output);
    // Connected after fillChannelList, whose index changes would otherwise run the handler while
    // the frame is still being built.
    connect(ChannelOut, &QComboBox::currentIndexChanged, this, &FormK366::ChannelOut_Click);
    // Moving the thumb and a change from code show the same text.
    connect(HScroll1, &QScrollBar::valueChanged, this, &FormK366::HScroll1_Change);
    connect(Command2, &QPushButton::clicked, this, &FormK366::Command2_Click);
}

void FormK366::createInputFrame(QWidget *surface)
{
    AoSetting = frame(surface, QStringLiteral("AoSetting"), QStringLiteral("DI(Emergency) Status"));
    auto *grid = new QGridLayout(AoSetting);
    struct Image
    {
        // A reference, so that storing a picture through the table below writes straight into the
        // member array red, blue or gray.
        PerChannel<QLabel *> &array;
        const char *name;
        QColor colour;
        const char *state;
    };
    const Image images[] = {{red, "red", Qt::red, "1"},
                            {blue, "blue", Qt::blue, "0"},
                            {gray, "gray", Qt::gray, "not enabled"}};
    for (int i = 0; i < kChannels; ++i) {
        const QString caption = QStringLiteral("DI %1:").arg(i + 1);
        lblDI[i] = label(AoSetting, QStringLiteral("lblDI_%1").arg(i), caption);
        grid->addWidget(lblDI[i], i, 0);
        // The three pictures of an input share one place; one of them is shown.
        for (const Image &image : images) {
            auto *picture = new QLabel(AoSetting);
            picture->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(image.name)).arg(i));
            picture->setPixmap(inputDot(image.colour));
            // The colour alone tells a screen reader nothing, so the name carries input and state:
            // the red picture of the first input is called "DI 1: 1".
            picture->setAccessibleName(caption + u' ' + QLatin1String(image.state));
            grid->addWidget(picture, i, 1);
            image.array[i] = picture;
        }
        // Only possible once the inner loop has stored all three pictures of this input, since
        // showInput uses each pointer. Gray stands until a state is shown.
        showInput(i, InputImage::Gray);
    }
}

void FormK366::createTrimFrame(QWidget *surface)
{
    Frame1 = frame(surface, QStringLiteral("Frame1"), QStringLiteral("AO Calibration"));
    auto *grid = new QGridLayout(Frame1);
    ChannelCal = list(Frame1, QStringLiteral("ChannelCal"));
    fillChannelList(ChannelCal);
    lblChannelCal =
        label(Frame1, QStringLiteral("lblChannelCal"), QStringLiteral("Channel :"), ChannelCal);
    Command1 = button(Frame1, QStringLiteral("Command1"), QStringLiteral("Set"));
    Command4 = button(Frame1, QStringLiteral("Command4"), QStringLiteral("Clear"));
    Command3 = button(Frame1, QStringLiteral("Command3"), QStringLiteral("Set"));
    Command5 = button(Frame1, QStringLiteral("Command5"), QStringLiteral("Clear"));
    // Both rows carry the same captions, "Set" and "Clear"; the accessible names tell them apart.
    // The button numbers do not follow the rows: 1 and 4 belong to 4 mA, 3 and 5 to 20 mA.
    Command1->setAccessibleName(QStringLiteral("Set 4 mA"));
    Command4->setAccessibleName(QStringLiteral("Clear 4 mA"));
    Command3->setAccessibleName(QStringLiteral("Set 20 mA"));
    Command5->setAccessibleName(QStringLiteral("Clear 20 mA"));
    lbl4mA = label(Frame1, QStringLiteral("lbl4mA"), QStringLiteral("4 mA"));
    lbl20mA = label(Frame1, QStringLiteral("lbl20mA"), QStringLiteral("20 mA"));
    grid->addWidget(lblChannelCal, 0, 0);
    grid->addWidget(ChannelCal, 0, 1, 1, 2);
    grid->addWidget(lbl4mA, 1, 0);
    grid->addWidget(Command1, 1, 1);
    grid->addWidget(Command4, 1, 2);
    grid->addWidget(lbl20mA, 2, 0);
    grid->addWidget(Command3, 2, 1);
    grid->addWidget(Command5, 2, 2);
    connect(Command1, &QPushButton::clicked, this, &FormK366::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &FormK366::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FormK366::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &FormK366::Command5_Click);
}

// Sets all three pictures on every call, so exactly one is shown whichever was shown before. The
// pictures must already have been created.
void FormK366::showInput(int i, InputImage image)
{
    red[i]->setVisible(image == InputImage::Red);
    blue[i]->setVisible(image == InputImage::Blue);
    gray[i]->setVisible(image == InputImage::Gray);
}

// ---------------------------------------------------------------------------------------------
// Load and the General Setting frame's slew rate

void FormK366::Form_Load()
{
    // Nothing of an earlier opening is known about the module.
    SlewRate_flag.clear();
    ChannelType.fill(QString());
    EmsFlag.fill(false);
    m_readSlewCode.reset();
    // Comes last, so that nothing read in through the overridden hooks during the load is wiped by
    // the resets above.
    DedicatedWindow::Form_Load();
}

void FormK366::readConfig(const protocol::Reply &config)
{
    if (const std::optional<quint8> ff = config.hexByte(8)) {
        const int code = protocol::FormatByte(*ff).slewRateCode();
        // Stored before the checks on the list, because formatByte falls back on it when the list
        // shows no entry. A reply without this byte leaves both the stored code and the list
        // alone.
        m_readSlewCode = code;
        // A code without an entry leaves the list as it is; the Update keeps the module's code.
        // A rate chosen while the load read stays, marked.
        if (code < CmbSlewRate->count() && mayFill(CmbSlewRate))
            CmbSlewRate->setCurrentIndex(code);
    }
    clearLoadMark(SlewRate_flag);
}

std::optional<QString> FormK366::formatByte() const
{
    // The slew rate as the list shows it, so that an Update of the address alone keeps it.
    int slewCode = CmbSlewRate->currentIndex();
    // An index of -1 means no entry is selected. The code last read then goes back to the module,
    // or 0 if none has been read since the window was loaded; a selected entry takes precedence
    // over both.
    if (slewCode < 0)
        slewCode = m_readSlewCode.value_or(0);
    // Starts from a default FormatByte and not from the byte read, so the checksum box and the
    // slew code are the only settings carried into it.
    return protocol::FormatByte()
        .withChecksum(chkChecksum->isChecked())
        .withSlewRateCode(slewCode)
        .toHex();
}

void FormK366::takeGeneralPress(GeneralPress &press) const
{
    // Taken at the press and handed back to afterConfiguration, which settles this very mark and
    // not whatever the list has become in the meantime.
    press.own = SlewRate_flag.take();
}

DedicatedWindow::Outcome FormK366::afterConfiguration(Outcome outcome, const GeneralPress &press)
{
    // Only an accepted configuration command leads to a success here: the module has the
    // slew rate the list showed at the press.
    if (outcome == Outcome::Success)
        SlewRate_flag.settle(press.own);
    // The outcome is passed on unchanged; any result but Success leaves the mark taken at the
    // press unsettled.
    return outcome;
}

void FormK366::CmbSlewRate_Click()
{
    // currentIndexChanged also fires when readConfig sets the index, so a fill from the module
    // comes through here before readConfig reaches clearLoadMark. Choosing the entry already shown
    // does not fire it.
    markChanged(SlewRate_flag);
}

// ---------------------------------------------------------------------------------------------
// The poll and the read-back of the outputs

std::optional<int> FormK366::inputBits() const
{
    // A refused reply and one without a hexadecimal digit at position 4 both give nullopt, and the
    // poll then leaves the pictures as they are.
    const protocol::Reply r = reply();
    return r.isAccepted() ? r.hexDigit(4) : std::nullopt;
}

// Every pause and every send can end with the window halted, so halted() is tested after each one
// before a reply or a control is used.
void FormK366::realtime()
{
    eventPause();
    if (halted())
        return;
    send(u'$', QStringLiteral("I"));
    if (halted())
        return;
    // Every input shows its state, enabled as an emergency input or not.
    if (const std::optional<int> bits = inputBits()) {
        // Bit i belongs to input i, lowest bit first. The digit 5 is binary 0101, so DI 1 and DI 3
        // turn red and DI 2 and DI 4 blue.
        for (int i = 0; i < kChannels; ++i)
            showInput(i, (*bits >> i) & 1 ? InputImage::Red : InputImage::Blue);
    }
    // Runs even if the inputs could not be read. Nothing follows it, so its result is not needed.
    // The pauses before the four reads add up to 4 x 50 = 200 ms.
    readOutputs(kPollReadPauseMs, 0);
}

void FormK366::ReadOutput()
{
    // Here the pause follows each read, 4 x 100 = 400 ms in all, and the first read goes out at
    // once.
    readOutputs(0, kReadOutputPauseMs);
}

bool FormK366::readOutputs(int pauseBeforeMs, int pauseAfterMs)
{
    for (int i = 0; i < kChannels; ++i) {
        if (pauseBeforeMs > 0) {
            eventPause(pauseBeforeMs);
            if (halted())
                return false;
        }
        // The last digit is the channel counted from 0: i = 2 sends "6C2" and fills the box
        // labelled "CH3 :".
        send(u'$', QStringLiteral("6C") + channelDigit(i));
        if (halted())
            return false;
        if (pauseAfterMs > 0) {
            eventPause(pauseAfterMs);
            if (halted())
                return false;
        }
        // The reply is looked at only after the trailing pause, so it must still be the one to
        // this channel's read. If it holds no value, the box keeps its old text and the loop goes
        // on to the next channel.
        if (const std::optional<QString> value = protocol::outputValueField(reply()))
            ValueText[i]->setText(*value);
    }
    // True means that the window stayed open through all four reads, not that each of them brought
    // a value.
    return true;
}

QString FormK366::AOString(QString &s)
{
    // The caller's string is overwritten as well as returned, so a caller that still needs the
    // original text has to keep a copy.
    s = protocol::outputValueText(s);
    return s;
}
