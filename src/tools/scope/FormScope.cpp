#include "tools/scope/FormScope.h"

#include "app/FormMain.h"
#include "link/PortErrorBox.h"
#include "platform/CommPort.h"
#include "tools/BoxFile.h"
#include "tools/ToolWindow.h"
#include "tools/terminal/FormFull_Screen.h"
#include "widgets/FrameTitle.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// The smallest window the controls fit in, and its size when it opens.
constexpr int kMinWidthTwips = 5520;
constexpr int kMinHeightTwips = 3825;
constexpr int kWidthTwips = 7800;
constexpr int kHeightTwips = 6000;

} // namespace

FormScope::FormScope(QWidget *owner) : Form(owner)
{
    setObjectName(QStringLiteral("FormScope"));
}

void FormScope::createControls(QWidget *surface)
{
    MSComm1 = new platform::CommPort(surface);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));

    Text1 = new QPlainTextEdit(surface);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setMaximumBlockCount(kMaxLines);
    Text1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Text1->setAccessibleName(QStringLiteral("Data Scope"));

    Frame1 = new QGroupBox(surface);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    widgets::setFrameTitle(Frame1, QString());
    ListFilter = new QListWidget(Frame1);
    ListFilter->setObjectName(QStringLiteral("ListFilter"));
    ListFilter->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int address = 0; address < 256; ++address)
        ListFilter->addItem(QStringLiteral("%1").arg(address, 2, 16, QLatin1Char('0')).toUpper());
    ListFilter->setAccessibleName(QStringLiteral("Filter addresses"));
    // Five addresses high, wide enough for one beside its scroll bar.
    const int frameWidth = 2 * ListFilter->frameWidth();
    ListFilter->setFixedSize(ListFilter->fontMetrics().horizontalAdvance(QStringLiteral("FFFF")) +
                                 ListFilter->verticalScrollBar()->sizeHint().width() + frameWidth,
                             ListFilter->sizeHintForRow(0) * 5 + frameWidth);
    CheckFilter = new QCheckBox(QStringLiteral("&Filter"), Frame1);
    CheckFilter->setObjectName(QStringLiteral("CheckFilter"));
    CmdUpdate = tools::toolButton(QStringLiteral("&UpDate"), QStringLiteral("CmdUpdate"), Frame1);
    auto *filterSide = new QVBoxLayout;
    filterSide->addWidget(CheckFilter);
    filterSide->addStretch(1);
    filterSide->addWidget(CmdUpdate);
    auto *filter = new QHBoxLayout(Frame1);
    filter->addWidget(ListFilter);
    filter->addLayout(filterSide);

    CmdClear =
        tools::toolButton(QStringLiteral("&Clear Text"), QStringLiteral("CmdClear"), surface);
    CmdStart = tools::toolButton(QStringLiteral("S&tart"), QStringLiteral("CmdStart"), surface);
    CmdStop = tools::toolButton(QStringLiteral("Sto&p"), QStringLiteral("CmdStop"), surface);
    CmdSave = tools::toolButton(QStringLiteral("  Sa&ve        filer"), QStringLiteral("CmdSave"),
                                surface);

    // The frame at the left below the box, the four buttons in a row beside it with equal
    // gaps before each.
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Frame1);
    for (QPushButton *b : {CmdClear, CmdStart, CmdStop, CmdSave}) {
        bottom->addStretch(1);
        bottom->addWidget(b, 0, Qt::AlignTop);
    }
    bottom->addStretch(1);
    auto *layout = new QVBoxLayout(surface);
    layout->addWidget(Text1, 1);
    layout->addLayout(bottom);

    connect(CmdStart, &QPushButton::clicked, this, &FormScope::CmdStart_Click);
    connect(CmdStop, &QPushButton::clicked, this, &FormScope::CmdStop_Click);
    connect(CmdClear, &QPushButton::clicked, this, &FormScope::CmdClear_Click);
    connect(CmdUpdate, &QPushButton::clicked, this, &FormScope::CmdUpdate_Click);
    connect(CmdSave, &QPushButton::clicked, this, &FormScope::CmdSave_Click);
    connect(ListFilter, &QListWidget::itemSelectionChanged, this, &FormScope::ListFilter_Click);
    connect(MSComm1, &platform::CommPort::onComm, this, &FormScope::MSComm1_OnComm);
}

void FormScope::Form_Load()
{
    tools::sizeWindow(this, {kMinWidthTwips, kMinHeightTwips}, {kWidthTwips, kHeightTwips});
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    FormMain *main = FormMain::instance();
    m_port = main ? main->PopFormComPort : 0;
    setWindowTitle(QStringLiteral("COM%1 Data Scope").arg(m_port));
    m_heldPresses.drop();
    try {
        MSComm1->setCommPort(m_port);
        MSComm1->setSettings(QStringLiteral("9600,N,8,1"));
        MSComm1->setInputLen(0);
        MSComm1->setRThreshold(1);
    } catch (const platform::CommError &) {
        // The port is only opened by Start, which reports its own errors.
    }
}

void FormScope::Form_Unload()
{
    m_heldPresses.drop();
    if (MSComm1->portOpen())
        MSComm1->setPortOpen(false);
    if (FormMain *main = FormMain::instance()) {
        main->toolbarButton(FormMain::TSearch)->setEnabled(true);
        main->toolbarButton(FormMain::TTerminal)->setEnabled(true);
    }
}

void FormScope::keyPressEvent(QKeyEvent *event)
{
    // The scope closes by its close box, not by Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    Form::keyPressEvent(event);
}

void FormScope::CmdStart_Click()
{
    const commlink::Action action = m_heldPresses.begin([this] { CmdStart_Click(); }, m_port);
    if (!action)
        return;
    // Start pressed again while the first was held: the scope listens already.
    if (MSComm1->portOpen())
        return;
    // A terminal on this port would try to talk through the port the scope now holds.
    if (FormFull_Screen::isLoaded() && FormFull_Screen::instance()->captionPort() == m_port)
        FormFull_Screen::instance()->unload();
    try {
        // A number the port control refused at the load (no port in the caption) is no port:
        // the control's own number is not the caption's.
        if (MSComm1->commPort() != m_port)
            throw platform::CommError(platform::kCommInvalidPort);
        MSComm1->setPortOpen(true);
    } catch (const platform::CommError &error) {
        // Every failure to open or set up the port has its box (not only a missing or held
        // port): Start that does nothing would leave the user guessing. A scope closed as the
        // box comes up gets none.
        showPortErrorBox(error.code(), closedSinceNow());
        return;
    }
    CmdStart->setEnabled(false);
}

void FormScope::CmdStop_Click()
{
    const commlink::Action action = m_heldPresses.begin([this] { CmdStop_Click(); });
    if (!action)
        return;
    if (MSComm1->portOpen())
        MSComm1->setPortOpen(false);
    CmdStart->setEnabled(true);
}

void FormScope::CmdClear_Click()
{
    const commlink::Action action = m_heldPresses.begin([this] { CmdClear_Click(); });
    if (!action)
        return;
    Text1->clear();
}

void FormScope::ListFilter_Click()
{
    const commlink::Action action = m_heldPresses.begin([this] { ListFilter_Click(); });
    if (!action)
        return;
    CmdUpdate->setEnabled(true);
}

void FormScope::CmdUpdate_Click()
{
    QStringList selected;
    for (int i = 0; i < ListFilter->count(); ++i) {
        if (ListFilter->item(i)->isSelected())
            selected << ListFilter->item(i)->text();
    }
    applyFilter(selected);
}

void FormScope::applyFilter(const QStringList &selected)
{
    // The addresses are those selected when UpDate was pressed; a choice made while it waits is
    // for the next UpDate.
    const commlink::Action action =
        m_heldPresses.begin([this, selected] { applyFilter(selected); });
    if (!action)
        return;
    m_filter.update(selected);
    CmdUpdate->setEnabled(false);
}

void FormScope::CmdSave_Click()
{
    const commlink::Action action = m_heldPresses.begin([this] { CmdSave_Click(); });
    if (!action)
        return;
    if (Text1->document()->isEmpty())
        return;
    tools::saveBoxFile(QStringLiteral("Data scope File(*.txt)|*.txt"),
                       QStringLiteral("DataScope.txt"), tools::boxText(Text1));
}

void FormScope::MSComm1_OnComm()
{
    if (!loaded() || !MSComm1->portOpen())
        return;
    QByteArray bytes;
    try {
        bytes = MSComm1->input();
    } catch (const platform::CommError &) {
        // The port closes once this event is over: the line that raised it is still in it.
        QMetaObject::invokeMethod(this, &FormScope::captureFailed, Qt::QueuedConnection);
        return;
    }
    const bool filtered = CheckFilter->isChecked();
    const int selected = filtered ? int(ListFilter->selectedItems().size()) : 0;
    for (const QByteArray &frame : m_frames.add(bytes)) {
        if (filtered && !m_filter.passes(frame, selected))
            continue;
        tools::appendToBox(Text1, tools::withControlPictures(frame) + QStringLiteral("\r\n"));
    }
}

void FormScope::captureFailed()
{
    if (!loaded() || !MSComm1->portOpen())
        return; // closed or stopped meanwhile
    MSComm1->setPortOpen(false);
    CmdStart->setEnabled(true);
    reportCaptureFault();
}

void FormScope::reportCaptureFault()
{
    // The box is the window's own: it waits, like a press, until the main window is free, and
    // goes with the window if it closes first.
    const commlink::Action action = m_heldPresses.begin([this] { reportCaptureFault(); }, m_port);
    if (!action)
        return;
    // The port control reports a device that went away or hung up while open as an invalid
    // port. A scope closed as the box comes up (its close request among the input made before
    // it) gets none.
    showPortErrorBox(platform::kCommInvalidPort, closedSinceNow());
}

bool FormMain::ScopeOpen(int port) const
{
    if (port < 0 || port >= int(ScopeWindows.size()))
        return false;
    const FormScope *scope = ScopeWindows[size_t(port)];
    return scope && scope->loaded();
}
