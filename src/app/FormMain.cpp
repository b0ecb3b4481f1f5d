/*
 * Builds the main window and keeps the small pieces of state that its other handlers ask for. The
 * constructor registers the window, creates the controls, menus and toolbar, and only then
 * connects the handlers to them. Menu entries go through runCommand directly, while toolbar
 * buttons carry a key that Toolbar1_ButtonClick looks up first. One constant table fixes the
 * toolbar's order, and the positions used by toolbarButton are checked against it at compile time.
 * Resizing and closing are passed on to Form_Resize and Form_Unload.
 */
#include "app/FormMain.h"

#include "app/ImageList1.h"
#include "app/SplitterLabel.h"
#include "platform/Form.h"
#include "platform/MessageLevels.h"
#include "protocol/CodeTables.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenuBar>
#include <QToolButton>

FormMain *FormMain::s_instance = nullptr;

namespace {

// The toolbar: key, tooltip and image key by position; an empty key is a separator.
struct ToolbarEntry
{
    // Serves as the button's object name and as its action data, so a changed key must also be
    // changed in the command table of Toolbar1_ButtonClick.
    std::string_view key;
    const char *tooltip;
    const char *image;
};
// The rows stand in the order of the buttons on screen. Adding or removing one, even a separator,
// shifts the position of every button after it.
constexpr std::array<ToolbarEntry, 10> kToolbar{{
    {"TSaveFile", "Save", "SaveFile"},
    {"", "", ""},
    {"TSearch", "Search", "Search"},
    {"TTerminal", "Terminal", "Terminal"},
    {"TScope", "Data scope", "Scope"},
    {"", "", ""},
    {"TSaveSet", "Save Configuration", "SaveSet"},
    {"TLoadSet", "Load Configuration", "LoadSet"},
    {"", "", ""},
    {"THelp", "Help", "Help"},
}};

// Each named position holds the button of its name.
constexpr bool holds(FormMain::ToolbarPosition position, std::string_view key)
{
    // Positions count from 1 and the array from 0: TScope is 5 and reads kToolbar[4], the row
    // after the first separator, Search and Terminal.
    return kToolbar[size_t(position) - 1].key == key;
}
// A row moved without its enum value stops the build here, instead of letting toolbarButton return
// the wrong button.
static_assert(holds(FormMain::TSaveFile, "TSaveFile") && holds(FormMain::TSearch, "TSearch") &&
              holds(FormMain::TTerminal, "TTerminal") && holds(FormMain::TScope, "TScope") &&
              holds(FormMain::TSaveSet, "TSaveSet") && holds(FormMain::TLoadSet, "TLoadSet") &&
              holds(FormMain::THelp, "THelp"));

} // namespace

// The order matters: the connections need the controls, menus and toolbar to exist, and Qt calls
// the slots of one signal in the order in which they were connected.
FormMain::FormMain(QWidget *parent) : QMainWindow(parent)
{
    // Set before anything else, so that code run by the later steps can already reach the window
    // through instance().
    s_instance = this;
    platform::Form::setOwnerWindow(this);
    MSComm1 = new platform::CommPort(this);
    createControls();
    createMenus();
    createToolbar();
    // A press notes its page first, before its handler's own connections see it.
    notePressPages();
    // So does a change of a control: whose it was is noted before any handler of it runs.
    watchPageChanges();
    wireSearch();
    wirePages();
    wireSettings();
    wirePageActions();
    wireDownload();
    wireLogger();
    noteCommandPresses();
    platform::setProgramEnding(false);
}

// Each registration is cleared only if it still names this window, so one that has since passed to
// another window is left alone.
FormMain::~FormMain()
{
    if (s_instance == this)
        s_instance = nullptr;
    if (platform::Form::ownerWindow() == this)
        platform::Form::setOwnerWindow(nullptr);
}

// Gives 0 for an index outside the table, which covers the -1 that a combo box reports when
// nothing is chosen.
int FormMain::hostBaudRate(int listIndex)
{
    // The host list holds the entries of the modules' baud table, in its order.
    if (listIndex < 0 || listIndex >= int(protocol::kBaudCodeTable.size()))
        return 0;
    return protocol::kBaudCodeTable[size_t(listIndex)].bitsPerSecond;
}

// Every widget gets a parent here, so Qt deletes it with the window and the plain pointers need no
// cleanup. Positions are not set here; that is left to the layout code.
void FormMain::createControls()
{
    setObjectName(QStringLiteral("FormMain"));
    // The client area holds the toolbar and the status bar as the top and bottom rows of one
    // surface, so that the layout can place everything else by their heights.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    Toolbar1 = new QToolBar(client);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(24, 24));

    for (size_t i = 0; i < Line1.size(); ++i) {
        Line1[i] = new QFrame(client);
        Line1[i]->setObjectName(QStringLiteral("Line1_%1").arg(i));
        Line1[i]->setFrameShape(QFrame::NoFrame);
        Line1[i]->setAutoFillBackground(true);
        QPalette pal = Line1[i]->palette();
        // With no frame and a filled background, each line is a plain bar in its Window colour:
        // the dark shade for index 0, the highlighted text colour for index 1.
        pal.setColor(QPalette::Window,
                     i == 0 ? pal.color(QPalette::Dark) : pal.color(QPalette::HighlightedText));
        Line1[i]->setPalette(pal);
    }

    TreeView1 = new platform::TreeView(client);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(QStringLiteral("Modules"));
    TreeView1->setImageSource(&ImageList1);

    LabMove = new SplitterLabel(client);
    LabMove->setObjectName(QStringLiteral("LabMove"));
    connect(LabMove, &SplitterLabel::dropped, this, &FormMain::splitterDropped);

    ListView1 = new QTreeWidget(client);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setHeaderLabels({});
    ListView1->setAccessibleName(QStringLiteral("Connected modules"));

    Frame1 = new QGroupBox(client);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    createPageControls(Frame1);

    StatusBar1 = new QStatusBar(client);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusBar1_Panel1"));
    // A label guesses the format by default; plain text keeps a message with angle brackets from
    // being shown as markup.
    StatusPanel1->setTextFormat(Qt::PlainText);
    StatusBar1->addWidget(StatusPanel1, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The interval is 100 ms, but the timer is not started here.
    Timer1->setInterval(100);
}

void FormMain::createMenus()
{
    // Makes an entry without a caption and routes its trigger through runCommand, which gets the
    // action as well as the handler. Connecting a handler directly would bypass what runCommand
    // notes about the press.
    auto entry = [this](QMenu *menu, const char *name, void (FormMain::*handler)()) {
        QAction *a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, a, handler] { runCommand(a, handler); });
        return a;
    };
    auto separator = [](QMenu *menu, const char *name) {
        QAction *a = menu->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    File = menuBar()->addMenu(QString());
    File->setObjectName(QStringLiteral("File"));
    Save = entry(File, "Save", &FormMain::Save_Click);
    exit = entry(File, "exit", &FormMain::exit_Click);

    Tools = menuBar()->addMenu(QString());
    Tools->setObjectName(QStringLiteral("Tools"));
    // aboutToShow is emitted before the menu appears, so Tools_Click has set the enabled states by
    // the time the user sees the entries.
    connect(Tools, &QMenu::aboutToShow, this, &FormMain::Tools_Click);
    Search = entry(Tools, "Search", &FormMain::Search_Click);
    Terminal = entry(Tools, "Terminal", &FormMain::Terminal_Click);
    Data_Scope = entry(Tools, "Data_Scope", &FormMain::Data_Scope_Click);
    TTTTTTT = separator(Tools, "TTTTTTT");
    ZOLTSaveSet = entry(Tools, "ZOLTSaveSet", &FormMain::ZOLTSaveSet_Click);
    ZOLTLoadSet = entry(Tools, "ZOLTLoadSet", &FormMain::ZOLTLoadSet_Click);

    // The two pop-up menus never appear in the menu bar.
    COM = new QMenu(this);
    COM->setObjectName(QStringLiteral("COM"));
    // The pop-up entries are actions of their own, so enabling or disabling Search in the Tools
    // menu does not change CSearch. Their handlers only forward to those of the menu bar.
    CSearch = entry(COM, "CSearch", &FormMain::CSearch_Click);
    CTerminal = entry(COM, "CTerminal", &FormMain::CTerminal_Click);
    CData_Scope = entry(COM, "CData_Scope", &FormMain::CData_Scope_Click);
    ZOLTModule = new QMenu(this);
    ZOLTModule->setObjectName(QStringLiteral("ZOLTModule"));
    AZOLTSaveSet = entry(ZOLTModule, "AZOLTSaveSet", &FormMain::AZOLTSaveSet_Click);
    AZOLTLoadSet = entry(ZOLTModule, "AZOLTLoadSet", &FormMain::AZOLTLoadSet_Click);

    Help = menuBar()->addMenu(QString());
    Help->setObjectName(QStringLiteral("Help"));
    connect(Help, &QMenu::aboutToShow, this, &FormMain::Help_Click);
    ZOLTHelp = entry(Help, "ZOLTHelp", &FormMain::ZOLTHelp_Click);
    T = separator(Help, "T");
    ZOLTabout = entry(Help, "ZOLTabout", &FormMain::ZOLTabout_Click);
}

void FormMain::createToolbar()
{
    for (const ToolbarEntry &e : kToolbar) {
        QAction *a = nullptr;
        if (e.key.empty()) {
            // A separator is an action too, so it takes up a position in the list that
            // toolbarButton indexes.
            a = Toolbar1->addSeparator();
        } else {
            a = Toolbar1->addAction(ImageList1(QString::fromLatin1(e.image)),
                                    QString::fromLatin1(e.tooltip));
            a->setObjectName(protocol::toQString(e.key));
            a->setToolTip(QString::fromLatin1(e.tooltip));
            a->setData(protocol::toQString(e.key));
        }
    }
    // One connection serves the whole toolbar; the action passed with the signal tells the buttons
    // apart.
    connect(Toolbar1, &QToolBar::actionTriggered, this, &FormMain::Toolbar1_ButtonClick);
}

// Takes a position from 1 to the number of actions and gives null outside that range. For example,
// TSearch is 3 and returns the action at list index 2; positions 2, 6 and 9 return separators.
QAction *FormMain::toolbarButton(int index) const
{
    const QList<QAction *> buttons = Toolbar1->actions();
    if (index < 1 || index > buttons.size())
        return nullptr;
    return buttons.at(index - 1);
}

void FormMain::NowStatus(const QString &Msg)
{
    StatusPanel1->setText(Msg);
}

QString FormMain::PageKey() const
{
    return m_frame1Tag;
}

// Only stores the key and builds no page. pageInView and pageHoldsItsValues compare or return it,
// so it must name the node whose values the controls hold.
void FormMain::setPageKey(const QString &key)
{
    m_frame1Tag = key;
}

// The base class handles the event first, so Form_Resize works after QMainWindow has taken the new
// size.
void FormMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

// The close is accepted in every case; Form_Unload runs first, while the window and its controls
// still exist.
void FormMain::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}
