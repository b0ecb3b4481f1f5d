// The terminal window: its controls, its opening and closing, the modes and the toggles. The
// sends are in TerminalSend.cpp, the files in TerminalFiles.cpp.

#include "tools/terminal/FormFull_Screen.h"

#include "app/FormMain.h"
#include "pages/PageSetup.h"
#include "platform/Twips.h"
#include "protocol/NodeKey.h"
#include "tools/BoxFile.h"
#include "tools/ToolWindow.h"
#include "tools/terminal/PacedPainting.h"
#include "tools/terminal/TerminalLog.h"
#include "widgets/FrameTitle.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// The smallest window the controls fit in.
constexpr int kMinWidthTwips = 7530;
constexpr int kMinHeightTwips = 4500;
// The window's size when it opens.
constexpr int kWidthTwips = 10200;
constexpr int kHeightTwips = 7200;

template <typename W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QLabel *caption(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = named(new QLabel(text, parent), name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// An option button that each click turns over: it stands alone in its frame and serves as an
// on/off switch.
QRadioButton *toggle(const QString &text, const QString &name, QWidget *parent)
{
    auto *option = named(new QRadioButton(text, parent), name);
    option->setAutoExclusive(false);
    return option;
}

// The place of the reply label in its frame. The reply changes twice in every exchange of a
// run; a label in the frame's layout would have the whole window laid out anew each time, and
// a long reply would widen the window. Here the layout sizes the place, one line high, and the
// label fills it.
class ReplyPlace : public QWidget
{
public:
    ReplyPlace(QLabel *label, QWidget *parent) : QWidget(parent), m_label(label)
    {
        label->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {0, m_label->fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *) override { m_label->setGeometry(rect()); }

private:
    QLabel *m_label;
};

QGroupBox *frame(const QString &title, const QString &name, QWidget *parent)
{
    auto *box = named(new QGroupBox(parent), name);
    widgets::setFrameTitle(box, title);
    return box;
}

} // namespace

FormFull_Screen::FormFull_Screen(QWidget *owner) : SingleForm(owner)
{
    setObjectName(QStringLiteral("FormFull_Screen"));
    timeText = terminal::systemTimeText;
}

void FormFull_Screen::createControls(QWidget *surface)
{
    FrameSelStyle = frame(QString(), QStringLiteral("FrameSelStyle"), surface);
    for (int i = 0; i < 2; ++i)
        OptionSel[size_t(i)] =
            named(new QRadioButton(FrameSelStyle), QStringLiteral("OptionSel_%1").arg(i));

    Frame1 = frame(QStringLiteral("Single Command"), QStringLiteral("Frame1"), FrameSelStyle);
    Label5 = caption(QStringLiteral("Command :"), QStringLiteral("Label5"), Frame1);
    TextCommand = named(new QLineEdit(Frame1), QStringLiteral("TextCommand"));
    Label5->setBuddy(TextCommand);
    OptionSChecksum = toggle(QStringLiteral("CheckSum"), QStringLiteral("OptionSChecksum"), Frame1);
    Label6 = caption(QStringLiteral("Response:"), QStringLiteral("Label6"), Frame1);
    // A plain label, as the reply label has always been: a selectable one builds a text document
    // at every change, twice in each exchange of a run (the reply stands in the log to copy).
    LabResponse = caption(QString(), QStringLiteral("LabResponse"), Frame1);
    // Assistive tools read the reply that the label shows (its text is its name); its caption
    // labels it.
    Label6->setBuddy(LabResponse);
    auto *single = new QGridLayout(Frame1);
    single->addWidget(Label5, 0, 0);
    single->addWidget(TextCommand, 0, 1);
    single->addWidget(OptionSChecksum, 0, 2);
    single->addWidget(Label6, 1, 0);
    single->addWidget(new ReplyPlace(LabResponse, Frame1), 1, 1, 1, 2);
    single->setColumnStretch(1, 1);

    Frame3 = frame(QStringLiteral("Command File"), QStringLiteral("Frame3"), FrameSelStyle);
    Label2 = caption(QStringLiteral("File  :"), QStringLiteral("Label2"), Frame3);
    TextFileName = named(new QLineEdit(Frame3), QStringLiteral("TextFileName"));
    Label2->setBuddy(TextFileName);
    Comincludtxt =
        tools::toolButton(QStringLiteral("Browse ..."), QStringLiteral("Comincludtxt"), Frame3);
    OptionCChecksum = toggle(QStringLiteral("CheckSum"), QStringLiteral("OptionCChecksum"), Frame3);
    auto *file = new QGridLayout(Frame3);
    file->addWidget(Label2, 0, 0);
    file->addWidget(TextFileName, 0, 1);
    file->addWidget(Comincludtxt, 0, 2);
    file->addWidget(OptionCChecksum, 0, 3);
    file->setColumnStretch(1, 1);

    // The mode options stand beside the frames they choose and are read by their names.
    OptionSel[0]->setAccessibleName(Frame1->title());
    OptionSel[1]->setAccessibleName(Frame3->title());
    auto *modes = new QGridLayout(FrameSelStyle);
    modes->addWidget(OptionSel[0], 0, 0);
    modes->addWidget(Frame1, 0, 1);
    modes->addWidget(OptionSel[1], 1, 0);
    modes->addWidget(Frame3, 1, 1);
    modes->setColumnStretch(1, 1);

    FrameButton = frame(QString(), QStringLiteral("FrameButton"), surface);
    OptRingBuffer =
        toggle(QStringLiteral("Ring Buffer"), QStringLiteral("OptRingBuffer"), FrameButton);
    CmdSend = tools::toolButton(QStringLiteral("&Send"), QStringLiteral("CmdSend"), FrameButton);
    CmdContinueSend = tools::toolButton(QStringLiteral("&Continue Send"),
                                        QStringLiteral("CmdContinueSend"), FrameButton);
    CmdStop = tools::toolButton(QStringLiteral("S&top"), QStringLiteral("CmdStop"), FrameButton);
    CmdSave =
        tools::toolButton(QStringLiteral("Save to &File"), QStringLiteral("CmdSave"), FrameButton);
    cmdExit = tools::toolButton(QStringLiteral("E&xit"), QStringLiteral("cmdExit"), FrameButton);
    auto *buttons = new QHBoxLayout(FrameButton);
    buttons->addWidget(OptRingBuffer);
    buttons->addStretch(1);
    for (QPushButton *b : {CmdSend, CmdContinueSend, CmdStop, CmdSave, cmdExit})
        buttons->addWidget(b);

    Text1 = named(new QPlainTextEdit(surface), QStringLiteral("Text1"));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The log's columns line up only in a font of fixed width.
    Text1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Text1->setTabStopDistance(Text1->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 8);
    Text1->installEventFilter(this);
    // A run changes the log, the reply and the command box at every exchange, faster than the
    // screen needs them.
    m_painting = new tools::PacedPainting({Text1, LabResponse, TextCommand}, surface,
                                          [this] { flushLog(); });

    auto *layout = new QVBoxLayout(surface);
    layout->setSpacing(platform::twipsToPixels(40));
    layout->addWidget(FrameSelStyle);
    layout->addWidget(FrameButton);
    layout->addWidget(Text1, 1);

    for (int i = 0; i < 2; ++i)
        connect(OptionSel[size_t(i)], &QRadioButton::clicked, this,
                [this, i] { OptionSel_MouseUp(i); });
    connect(TextCommand, &QLineEdit::returnPressed, this, [this] { TextCommand_KeyUp(13); });
    connect(TextFileName, &QLineEdit::returnPressed, this, [this] { TextFileName_KeyPress(13); });
    connect(Comincludtxt, &QPushButton::clicked, this, &FormFull_Screen::Comincludtxt_Click);
    connect(CmdSend, &QPushButton::clicked, this, &FormFull_Screen::CmdSend_Click);
    connect(CmdContinueSend, &QPushButton::clicked, this, &FormFull_Screen::CmdContinueSend_Click);
    connect(CmdStop, &QPushButton::clicked, this, &FormFull_Screen::CmdStop_Click);
    connect(CmdSave, &QPushButton::clicked, this, &FormFull_Screen::CmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FormFull_Screen::cmdExit_Click);
}

void FormFull_Screen::Form_Load()
{
    tools::sizeWindow(this, {kMinWidthTwips, kMinHeightTwips}, {kWidthTwips, kHeightTwips});
    setTopmost(true);
    const int port = FormMain::instance() ? FormMain::instance()->PopFormComPort : 0;
    setWindowTitle(QStringLiteral("COM%1 Terminal").arg(port));

    OptionSel[0]->setChecked(true);
    OptionSel_MouseUp(0);
    TypedStart = 0;
    m_heldPresses.drop();
}

int FormFull_Screen::captionPort() const
{
    return protocol::leadingNumber(QStringView(windowTitle()).mid(3, 3));
}

void FormFull_Screen::Form_Unload()
{
    stopterminal = true;
    m_heldPresses.drop();
    // The controls outlive the unload for a moment (they go later), and the window may go
    // before them: nothing of this load is put into a box or painted after it.
    delete m_painting;
    m_painting = nullptr;
    m_pendingLog.clear();
    m_pendingLength = 0;
}

void FormFull_Screen::setTopmost(bool topmost)
{
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topmost)
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (shown)
        show(); // a change of the window's flags hides it
}

void FormFull_Screen::OptionSel_MouseUp(int Index)
{
    const bool single = Index == 0;
    if (!single) {
        TextCommand->clear();
        LabResponse->clear();
    } else {
        TextFileName->clear();
    }
    TextCommand->setEnabled(single);
    pages::setBoxBackground(TextCommand, single ? QPalette::Base : QPalette::Button);
    OptionSChecksum->setEnabled(single);
    TextFileName->setEnabled(!single);
    pages::setBoxBackground(TextFileName, single ? QPalette::Button : QPalette::Base);
    Comincludtxt->setEnabled(!single);
    OptionCChecksum->setEnabled(!single);
}

bool FormFull_Screen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter sends what was typed; it puts no line break of its own into the log.
            Text1_KeyDown(13);
            return true;
        }
    }
    return SingleForm::eventFilter(watched, event);
}

void FormFull_Screen::keyPressEvent(QKeyEvent *event)
{
    // The terminal closes by its Exit button or its close box, not by Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    SingleForm::keyPressEvent(event);
}

int FormFull_Screen::logLength() const
{
    return Text1 ? Text1->document()->characterCount() - 1 + int(m_pendingLength) : 0;
}

void FormFull_Screen::clearLog()
{
    if (m_painting)
        m_painting->hold();
    m_pendingLog.clear();
    m_pendingLength = 0;
    Text1->clear();
    TypedStart = 0;
}

void FormFull_Screen::flushLog()
{
    if (m_pendingLog.isEmpty() || !Text1)
        return;
    tools::appendToBox(Text1, m_pendingLog);
    m_pendingLog.clear();
    m_pendingLength = 0;
}

bool FormFull_Screen::addLine(const QString &line)
{
    // The document holds a line end as one character.
    const qsizetype length = line.size() - line.count(QLatin1String(terminal::kLineEnd));
    if (logLength() + length > logCapacity) {
        logFull();
        return false;
    }
    if (m_painting)
        m_painting->hold();
    // The lines of a continuous run go into the box together, as its picture shows them: one
    // insertion lays out the box once, where a line at a time would lay it out at every line.
    m_pendingLog += line;
    m_pendingLength += length;
    if (!ContinuousMode)
        flushLog();
    return true;
}

void FormFull_Screen::logFull()
{
    if (OptRingBuffer->isChecked()) {
        clearLog();
        return;
    }
    ClearLogPending = true;
    stopterminal = true;
    CmdSend->setEnabled(true);
    CmdSave_Click();
}

QString FormFull_Screen::timeNow() const
{
    return timeText ? timeText() : terminal::systemTimeText();
}
