// The node click: the one place where the page of the selected node is chosen. A left click
// builds the page (toolbar, caption, reset, composition, read-back) and then runs the live-data
// loop for it inside this call; a right click shows the node's pop-up menu. The restart timer
// resumes polling after a click that interrupted a running loop, or that came while a firmware
// download or a configuration file command ran (no loop starts inside them).
//
// Handlers run inside one another whenever window messages are processed (during the
// read-back's exchanges, inside the polling loop, while a menu or a module's own window is
// open), so the node is read into plain values before anything can run, and nothing here holds
// a node across those points.

#include "app/FormMain.h"
#include "link/Module1.h"
#include "pages/PageSetup.h"
#include "pages/PopupMenus.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "widgets/FrameTitle.h"

#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QScopedValueRollback>

namespace {

using Tree = platform::TreeView;
using protocol::NodeKey;

// A port's own tools (search, terminal, data scope) are offered on its COM node unless a data
// scope listens on it; the data scope not while the port's module list is open either. A
// module's configuration files are offered on the module's node.
void setToolbar(FormMain &main, const QString &kind, const QString &key)
{
    auto set = [&main](FormMain::ToolbarPosition position, bool enabled) {
        if (QAction *button = main.toolbarButton(position))
            button->setEnabled(enabled);
    };
    // The page's own node: a click held meanwhile may have moved the selection.
    QTreeWidgetItem *selected = main.TreeView1->byKey(key);
    if (kind == pages::kComKind) {
        main.PopFormComPort = NodeKey(key).port();
        const int byText = protocol::leadingNumber(QStringView(Tree::text(selected)).mid(3));
        const int byKey = NodeKey(Tree::key(selected)).port();
        set(FormMain::TScope, !main.ScopeOpen(byText) && !main.TreeView1->isExpanded(selected));
        set(FormMain::TSearch, !main.ScopeOpen(byKey));
        set(FormMain::TTerminal, !main.ScopeOpen(byKey));
        set(FormMain::TSaveSet, false);
        set(FormMain::TLoadSet, false);
        return;
    }
    const bool device = kind != pages::kPcKind &&
                        Tree::text(Tree::parentOf(selected)).left(3) == QLatin1String("COM");
    set(FormMain::TSearch, false);
    set(FormMain::TTerminal, false);
    set(FormMain::TScope, false);
    set(FormMain::TSaveSet, device);
    set(FormMain::TLoadSet, device);
}

// The right-click path: the pop-up menu of a COM node or of a module or main unit.
void showNodeMenu(FormMain &main, QTreeWidgetItem *node)
{
    // The menu's commands act on the selected node when they are chosen, so the right-clicked
    // node is the selection while its menu is open.
    main.TreeView1->setSelectedNode(node);
    const QString text = Tree::text(node);
    const QString key = Tree::key(node);
    const QString kind = text.left(2);
    if (kind == QLatin1String("PC"))
        return;
    if (kind == QLatin1String("CO")) {
        main.PopFormComPort = NodeKey(key).port();
        const int port = protocol::leadingNumber(QStringView(text).mid(3));
        main.CData_Scope->setEnabled(!main.ScopeOpen(port) && !main.TreeView1->isExpanded(node));
        main.CTerminal->setEnabled(!main.ScopeOpen(port));
        main.CSearch->setEnabled(!main.ScopeOpen(port));
        // The slot rows' boxes would stand over the menu.
        const bool slotRowsShown = !main.FrameSlotIO->isHidden();
        if (slotRowsShown)
            main.FrameSlotIO->hide();
        pages::showPopupMenu(*main.COM);
        if (slotRowsShown)
            main.FrameSlotIO->show();
        return;
    }
    if (Tree::text(Tree::parentOf(node)).left(2) == QLatin1String("CO")) {
        // A configuration file is saved from the page's read-back: only for the shown module.
        main.AZOLTSaveSet->setEnabled(key == main.PageKey());
        pages::showPopupMenu(*main.ZOLTModule);
    }
    // Slot and channel nodes have no menu.
}

} // namespace

void FormMain::wirePages()
{
    connect(TreeView1, &platform::TreeView::nodeClick, this, &FormMain::TreeView1_NodeClick);
    connect(Timer1, &QTimer::timeout, this, &FormMain::Timer1_Timer);
    // Also when the read-back selects the module's mode: the page follows the list.
    connect(CmbRange, &QComboBox::currentIndexChanged, this, &FormMain::CmbRange_Click);
}

void FormMain::TreeView1_NodeClick(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    // A click that comes while an action of the window runs, an exchange waits or a box is up
    // is carried out once they are over: built now, its page would be read inside them (and
    // a press of theirs would act on it). It keeps its node, found again by its key (the key
    // it goes by now: an Update may have given the module a new address meanwhile).
    const QString clickedKey = Tree::key(Node);
    const bool leftButton = LeftButton;
    commlink::Action click = beginNodeCommand(clickedKey, [this, clickedKey, leftButton] {
        QTreeWidgetItem *node = TreeView1->byKey(TreeView1->keyNow(clickedKey));
        if (!node)
            return; // the node went meanwhile: there is nothing to show
        TreeView1->setSelectedNode(node);
        LeftButton = leftButton;
        TreeView1_NodeClick(node);
    });
    if (!click)
        return;
    if (PollingActive && LeftButton)
        PageNodeIndex = TreeView1->indexOf(TreeView1->selectedNode());

    const QString key = Tree::key(Node);
    const int index = TreeView1->indexOf(Node);
    QTreeWidgetItem *parent = Tree::parentOf(Node);
    const int parentIndex = TreeView1->indexOf(parent);
    const QString kind = pages::nodeKind(index, Tree::key(parent), key);

    if (!LeftButton) {
        if (PageNodeIndex == 0)
            PageNodeIndex = 1;
        // A loop that was running carries on with its page, unless the menu's command asked
        // it to stop (a search, a page built anew).
        showNodeMenu(*this, Node);
        // The page's node is the selection again; the tree may have lost nodes meanwhile.
        if (QTreeWidgetItem *pageNode = TreeView1->node(PageNodeIndex))
            TreeView1->setSelectedNode(pageNode);
        return;
    }
    // The page shown built again (the page's Update reads it back): what the user has changed
    // on it since the press stays.
    const bool builtAgain = key == PageKey();
    StopPolling = true;    // a running loop ends at its next check
    PollingPaused = false; // the page shown next shows its outputs as the device has them
    pageOutputs = {};      // and knows them once it has read them
    // The page being built is the one whose controls the user's presses meanwhile act on, and
    // whose port its reads go to.
    {
        const QScopedValueRollback building(m_pageInBuild, key);
        PollingHalted = false; // the user acts again after a port error: the page may be polled
        setToolbar(*this, kind, key);
        widgets::setFrameTitle(Frame1, pages::frameCaption(kind, key));
        PageNodeIndex = index;
        ArrangePages();
        pages::resetPageControls(*this);
        if (!builtAgain)
            pages::resetOutputs(*this);
        pages::composePage(*this, Node, kind); // Node is not used after this: it may be gone
        repaint(); // the page is drawn before its values are read, which takes a while

        const protocol::ModelInfo *model = protocol::modelInfo(kind);
        const bool ownWindow = model && model->hasOwnWindow();
        if (index > 1 && parentIndex != 1 && !ownWindow) {
            QString readKey = key;
            MODULESETUP(readKey);
        }
        if (builtAgain && !m_userChangesHeldBack)
            putBackUserChanges();
        // The node's key now: a module's own window, opened above, may have moved the module.
        setPageKey(TreeView1->keyNow(key));
    }
    // The click ends with its page: the live-data loop that keeps the page current is no part
    // of it. It starts here when nothing else of the window runs (this click was not made by
    // another action's own code), else at the restart timer's tick once the window is free.
    click.end();
    // A loop that runs still is the one this click was carried out in, at its message point:
    // Polling leaves it asked to stop (it polls the page before), and the restart tick polls
    // this page.
    if (LeftButton && kind != pages::kPcKind && !kind.startsWith(QLatin1String("CO")) &&
        !protocol::isMainUnit(kind)) {
        QString pollKey = PageKey();
        Polling(pollKey);
    }
    Timer1->start();
}

// One tick after a left click: put the selection back on the page's node if it strayed (a click
// that was dropped leaves it elsewhere), and start the loop for the page when none runs.
void FormMain::Timer1_Timer()
{
    // Not inside an action, an exchange or a box, nor before the presses held meanwhile: the
    // tick comes again once they are over.
    if (actionsBusy() || m_heldPresses.holding()) {
        Timer1->start();
        return;
    }
    if (Tree::key(TreeView1->selectedNode()) != PageKey()) {
        if (QTreeWidgetItem *pageNode = TreeView1->node(PageNodeIndex))
            TreeView1->setSelectedNode(pageNode);
    }
    Timer1->stop();

    QTreeWidgetItem *selected = TreeView1->selectedNode();
    if (!selected)
        return;
    const QString key = Tree::key(selected);
    const QString text = Tree::text(selected);
    if (key == PageKey() && !PollingActive && !text.startsWith(QLatin1String("PC")) &&
        !text.startsWith(QLatin1String("COM")) && !protocol::isMainUnit(NodeKey(key).model())) {
        QString pollKey = key;
        Polling(pollKey);
    }
}
