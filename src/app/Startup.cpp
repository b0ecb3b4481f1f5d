// Start-up, port probing and shut-down of the main window.

#include "app/FormMain.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/MessageLevels.h"
#include "platform/PortDirectory.h"
#include "platform/Twips.h"
#include "protocol/NodeKey.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

using platform::twipsToPixels;

namespace {

// Used for the window title only. Form_Initialize spells the same name out in its own message, so
// a change here does not reach that text.
const char *const kCaption = "ZOLT K300/M500 Series Setup / Utility Program";

// The welcome text of the PC page: program version and the supported models.
const char *const kLabPCLines[] = {
    "",
    "Version 1.50",
    "   for Windows 95/98/NT4.0/2000/XP",
    "",
    "   Support ZOLT Module",
    "",
    "   ZOLT-K300 Series",
    "       ZOLT-K302    ZOLT-K302D     ZOLT-K306     ZOLT-K309",
    "       ZOLT-K325D   ZOLT-K331      ZOLT-K337     ZOLT-K343",
    "       ZOLT-K343+   ZOLT-K348M     ZOLT-K348+    ZOLT-K357",
    "       ZOLT-K361    ZOLT-K366      ZOLT-K372     ZOLT-K374",
    "       ZOLT-K376    ZOLT-K378      ZOLT-K383     ZOLT-K387",
    "       ZOLT-K389    ZOLT-K394    ZOLT-K394D/N",
    "",
    "   ZOLT-M500/485 Series",
    "       ZOLT-M503     ZOLT-M536     ZOLT-M536H  ZOLT-M541",
    "       ZOLT-M547     ZOLT-M562     ZOLT-M564   ZOLT-M567",
    "       ZOLT-M571     ZOLT-M573     ZOLT-M582   ZOLT-M585",
    "       ZOLT-M592",
};

struct MenuCaption
{
    QAction *FormMain::*action;
    const char *caption;
};

// Sets a list's headings and column widths from pairs of caption and width in twips. The headings
// go first because they give the list its column count; the sections must exist before they can be
// resized.
void addColumns(QTreeWidget *list, std::initializer_list<std::pair<const char *, int>> columns)
{
    QStringList headers;
    for (const auto &c : columns)
        headers << QString::fromLatin1(c.first);
    list->setHeaderLabels(headers);
    int i = 0;
    for (const auto &c : columns)
        list->header()->resizeSection(i++, twipsToPixels(c.second));
}

} // namespace

// Joins the lines with CR LF and adds two more line ends, so the text closes with an empty line.
QString labPCText()
{
    QStringList lines;
    for (const char *line : kLabPCLines)
        lines << QString::fromLatin1(line);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
}

// Returns false when another instance is running. The message has then been shown and endProgram
// has run, so the caller must not go on to load the window.
bool FormMain::Form_Initialize()
{
    if (platform::anotherInstanceRunning()) {
        platform::msgBox(
            QStringLiteral("ZOLT K300/M500 Series Setup / Utility Program is already running !!"),
            platform::MsgIcon::None, QStringLiteral("ZOLT ERROR MESSAGE"));
        endProgram();
        return false;
    }
    return true;
}

// Fills the window in a fixed order: captions and columns, all page frames hidden, the ports
// probed into PortTable and the tree, then the layout and a click on the first port. Returns
// false, with endProgram already run, when the probe finds no port.
bool FormMain::Form_Load()
{
    const int platformId = platform::platformId();

    // The 9000 by 7000 twips are the outer size, while resize() takes the size without the frame,
    // so the frame's share is subtracted.
    resize(twipsToPixels(9000) - (frameGeometry().width() - width()),
           twipsToPixels(7000) - (frameGeometry().height() - height()));
    setWindowTitle(QString::fromLatin1(kCaption));

    // An ampersand marks the letter that works as the keyboard shortcut of the entry; the COM and
    // ZOLTModule menus and their entries carry none.
    File->setTitle(QStringLiteral("&File"));
    Save->setText(QStringLiteral("&Save"));
    exit->setText(QStringLiteral("&Exit"));
    Tools->setTitle(QStringLiteral("&Tools"));
    Search->setText(QStringLiteral("&Search"));
    Terminal->setText(QStringLiteral("&Terminal"));
    Data_Scope->setText(QStringLiteral("&Data Scope"));
    ZOLTSaveSet->setText(QStringLiteral("&Save configuration file"));
    ZOLTLoadSet->setText(QStringLiteral("&Download configuration file to set environment"));
    COM->setTitle(QStringLiteral("COM"));
    CSearch->setText(QStringLiteral("Search"));
    CTerminal->setText(QStringLiteral("Terminal"));
    CData_Scope->setText(QStringLiteral("Data Scope"));
    ZOLTModule->setTitle(QStringLiteral("ZOLTModule"));
    AZOLTSaveSet->setText(QStringLiteral("Save configuration file"));
    AZOLTLoadSet->setText(QStringLiteral("Download configuration file to set environment"));
    Help->setTitle(QStringLiteral("&Help"));
    ZOLTHelp->setText(QStringLiteral("&On Line Help"));
    ZOLTabout->setText(QStringLiteral("&About ZOLT Utility.."));

    TreeView1->add(QString(), protocol::kPcNodeKey, QStringLiteral("PC"), QStringLiteral("pc"));

    addColumns(
        ListView1,
        {{"Init State", 560}, {"Address (Hex)", 900}, {"Model", 600}, {"Description", 4600}});
    addColumns(ListViewM500, {{"Slot", 450}, {"Module", 1500}, {"Description", 4600}});

    LabPC->setText(labPCText());
    Timer1->stop();
    LabPC->hide();
    ListViewM500->hide();
    FramePort->hide();
    CmbPBaudrate->setCurrentIndex(3);
    for (QWidget *frame : std::initializer_list<QWidget *>{
             FrameMSet, FrameASet, FrameAOut, FrameAIn, FrameGen, FrameLSet, FrameDIO, FrameFC,
             FrameFCf, FrameChannel, FrameSlot, FrameSlotIO, FrameFCdata, FrameMemory,
             FrameMAlarmset, FrameMemOperation, DBGridReadMemory, MemoryData})
        frame->hide();

    // Every COM number the machine could have; a port held by another program counts. The
    // map of COM numbers is chosen here for the session: the port directory, or the system's
    // ports, listed once for the whole probe, and exchanges go by that list.
    platform::PortDirectory::chooseMap();
    // Entry 0 is an empty placeholder, so the ports found start at index 1, in the same order as
    // their nodes under PC. With COM1 and COM4 present the table holds "", "31" and "34".
    PortTable = QStringList{QString()};
    for (int p = 1; p <= 255; ++p) {
        if (!checkcomm(p))
            continue;
        PortTable << QStringLiteral("3%1").arg(p);
        TreeView1->add(protocol::kPcNodeKey, protocol::comNodeKey(p),
                       QStringLiteral("COM%1").arg(p), QStringLiteral("close"),
                       QStringLiteral("Terminal"));
    }
    // A size of 1 means that only the placeholder is there: no number passed the probe.
    if (PortTable.size() == 1) {
        platform::msgBox(QStringLiteral("Host PC COMport is Disable!"), platform::MsgIcon::Critical,
                         QStringLiteral("ZOLT Utility"));
        endProgram();
        return false;
    }

    TextTimeOut->setText(platformId == 2 ? QStringLiteral("80") : QStringLiteral("100"));
    Form_Resize();
    showPageArea();

    // Node 1 is the PC node, added first, and node 2 is the first port found. LeftButton is set
    // before the click handler is called directly, as the configuration commands also do.
    platform::TreeView::Node *root = TreeView1->node(1);
    if (root && root->childCount() > 0) {
        TreeView1->setNodeExpanded(root, true);
        TreeView1->setSelectedNode(TreeView1->node(2));
        LeftButton = true;
        TreeView1_NodeClick(TreeView1->node(2));
    }
    return true;
}

// Tells whether a COM number exists by opening and closing it on MSComm1. A port that is already
// open counts as present, an invalid one does not. Any other error leaves the result as it stood:
// false if opening failed, true if only the closing did. MSComm1's former port number is not put
// back, so this belongs before the control is in use for exchanges.
bool FormMain::checkcomm(int i)
{
    bool result = false;
    try {
        MSComm1->setCommPort(i);
        MSComm1->setPortOpen(true);
        // Set before the port is closed again, so that an error while closing does not by itself
        // turn a port that opened into a missing one.
        result = true;
        MSComm1->setPortOpen(false);
    } catch (const platform::CommError &error) {
        if (error.code() == platform::kCommInvalidPort)
            result = false;
        else if (error.code() == platform::kCommPortAlreadyOpen)
            result = true;
        // An error may come after the port was opened; it is closed here so that the probe does
        // not keep it.
        if (MSComm1->portOpen())
            MSComm1->setPortOpen(false);
    }
    return result;
}

void FormMain::Form_Unload()
{
    endProgram();
}

void FormMain::exit_Click()
{
    endProgram();
}

// The one way out for the exit command, the window's unloading and both start-up failures. The
// check at the top lets a repeated call return once the program has ended. The flags are set
// before any window is closed, so that waiting handlers already see them.
void FormMain::endProgram()
{
    if (programEnded())
        return;
    // Every loop of every window ends at its next check and nothing more is sent: the handlers
    // that wait further down the call stack unwind, and the event loop returns.
    platform::setProgramEnding(true);
    StopPolling = true;
    StopScan = true;
    // Every window of the program closes with it, by its closing steps (its timers stopped,
    // its port closed, its presses dropped); nothing is asked or saved.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The main window is left out of the loop and hidden after the others; its own Form_Unload
        // leads back into this method.
        if (w == this)
            continue;
        // Only the program's own forms have closing steps to run; other top-level windows are just
        // hidden.
        if (auto *form = qobject_cast<platform::Form *>(w))
            form->unload();
        w->hide();
    }
    hide();
    // This makes a running event loop return and has no effect before one has started. For an end
    // during start-up, the false returned by Form_Initialize or Form_Load has to stop the caller.
    QCoreApplication::exit(0);
}
