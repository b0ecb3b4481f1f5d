// The tree and the two lists beside it show the same nodes. These handlers keep them in step:
// expanding a COM node lists its devices in place of the page, collapsing brings the page back,
// and a click on a row selects the row's node. Every change ends in the node click, which
// builds the page that stays.
//
// Expanding or collapsing a node from code raises the tree's events like the user's clicks,
// so these handlers run nested inside one another; nodes are therefore held by key across any
// step that can run another handler.

#include "app/FormMain.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "search/ModuleList.h"
#include "tools/scope/FormScope.h"

#include <QMouseEvent>

#include <functional>

namespace {

using Tree = platform::TreeView;

// Reports every mouse button release over a widget, without taking the event from it.
class MouseReleaseFilter : public QObject
{
public:
    MouseReleaseFilter(QObject *parent, std::function<void(QMouseEvent *)> onRelease)
        : QObject(parent), m_onRelease(std::move(onRelease))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_onRelease(static_cast<QMouseEvent *>(event));
        return false;
    }

private:
    std::function<void(QMouseEvent *)> m_onRelease;
};

// The row of a list that stands for the node of `key` now (the list may have been filled anew
// since a press on it was held).
QTreeWidgetItem *rowOfKey(const QTreeWidget *list, const QString &key)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (search::rowKey(list->topLevelItem(i)) == key)
            return list->topLevelItem(i);
    }
    return nullptr;
}

} // namespace

void FormMain::wireSearch()
{
    connect(TreeView1, &platform::TreeView::mouseDown, this, &FormMain::TreeView1_MouseDown);
    connect(TreeView1, &platform::TreeView::nodeExpand, this, &FormMain::TreeView1_Expand);
    connect(TreeView1, &platform::TreeView::nodeCollapse, this, &FormMain::TreeView1_Collapse);
    connect(ListView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { ListView1_ItemClick(item); });
    // A row of the slot list is chosen when the button goes down and its page is built when
    // the button comes up again.
    connect(ListViewM500, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem *item) { ListViewM500_ItemClick(item); });
    auto *release = new MouseReleaseFilter(ListViewM500->viewport(), [this](QMouseEvent *event) {
        const QPoint p = event->position().toPoint();
        ListViewM500_MouseUp(platform::mouseButtonNumber(event->button()),
                             platform::mouseShiftState(event->modifiers()), p.x(), p.y());
    });
    ListViewM500->viewport()->installEventFilter(release);
}

void FormMain::TreeView1_Expand(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    const QString key = Tree::key(Node);
    // The expand box (or a double click, or a key) while the window is busy: the node shows
    // collapsed again and the press waits, with its node, until the window is free.
    const commlink::Action action =
        beginNodeCommand(key, [this, key] { expandAsAsked(key, true); });
    if (!action) {
        TreeView1->showNodeExpanded(Node, false);
        return;
    }
    ListView1Tag = key;
    if (TreeView1->indexOf(Node) == 1)
        return;
    TreeView1->setSelectedNode(Node);
    PageNodeIndex = TreeView1->indexOf(Node);

    if (Tree::key(Tree::parentOf(Node)) != protocol::kPcNodeKey) {
        // A main unit or a slot: its own page.
        LeftButton = true;
        TreeView1_NodeClick(Node);
        return;
    }

    // A COM node: the list of its devices takes the place of the page.
    showModuleList();
    NowStatus(QStringLiteral("Display information about the connected modules."));

    // The list's port is talked to by the program now; a data scope listening on it closes.
    const int port = protocol::comNodePort(key).value_or(0);
    if (port > 0 && ScopeOpen(port)) {
        FormScope *scope = ScopeWindows[size_t(port)];
        scope->unload();
        scope->deleteLater();
        ScopeWindows[size_t(port)] = nullptr;
    }

    setCursor(Qt::WaitCursor);
    setEnabled(false);
    ListView1->clear();

    // Only one port's devices are listed: every other COM node closes (its own collapse
    // handler runs for each one that was open).
    QStringList otherPorts;
    QTreeWidgetItem *root = Tree::parentOf(Node);
    for (int i = 0; i < Tree::childCount(root); ++i) {
        if (Tree::key(root->child(i)) != key)
            otherPorts.append(Tree::key(root->child(i)));
    }
    for (const QString &other : std::as_const(otherPorts))
        TreeView1->setNodeExpanded(TreeView1->byKey(other), false);
    // A collapse handler that ran selects its own port and brings the page area back; the
    // port expanded here must stay the selected one, for the commands that take their node
    // from the selection, and its list must stay in view.
    QTreeWidgetItem *com = TreeView1->byKey(key);
    if (TreeView1->selectedNode() != com) {
        TreeView1->setSelectedNode(com);
        PageNodeIndex = TreeView1->indexOf(com);
        showModuleList();
    }

    TreeView1->setExpandedImage(com, QStringLiteral("open"));
    for (int i = 0; i < Tree::childCount(com); ++i) {
        QTreeWidgetItem *device = com->child(i);
        const QString deviceKey = Tree::key(device);
        search::addModuleRow(ListView1, deviceKey);
        if (protocol::isMainUnit(protocol::NodeKey(deviceKey).model())) {
            for (int s = 0; s < Tree::childCount(device); ++s)
                search::addSlotRow(ListView1, Tree::key(device->child(s)));
        }
    }
    search::widenColumnsToContents(ListView1);

    unsetCursor();
    setEnabled(true);
    LeftButton = true;
    TreeView1_NodeClick(com);
}

void FormMain::TreeView1_Collapse(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    const QString key = Tree::key(Node);
    const commlink::Action action =
        beginNodeCommand(key, [this, key] { expandAsAsked(key, false); });
    if (!action) {
        TreeView1->showNodeExpanded(Node, true);
        return;
    }
    if (TreeView1->indexOf(Node) != 1) {
        LeftButton = true;
        TreeView1->setSelectedNode(Node);
        TreeView1_NodeClick(Node);
    } else {
        // Closing the root closes every port; no page is built for the root itself.
        ListView1->clear();
        QStringList ports;
        for (int i = 0; i < Tree::childCount(Node); ++i)
            ports.append(Tree::key(Node->child(i)));
        for (const QString &port : std::as_const(ports))
            TreeView1->setNodeExpanded(TreeView1->byKey(port), false);
    }
    Form_Resize();
    showPageArea();
    TreeView1->setSelectedNode(TreeView1->byKey(key));
}

void FormMain::expandAsAsked(const QString &key, bool expanded)
{
    // Expanding or collapsing raises the node's own handler, as the user's click did.
    TreeView1->setNodeExpanded(TreeView1->byKey(key), expanded);
}

void FormMain::TreeView1_MouseDown(int Button, int, int, int)
{
    // The node click that follows builds a page for the left button only.
    if (Button == 1)
        LeftButton = true;
    else if (Button == 2)
        LeftButton = false;
}

void FormMain::ListView1_ItemClick(QTreeWidgetItem *Item)
{
    const QString key = search::rowKey(Item);
    // The list stands in the place of the page: a row clicked while the window is busy is
    // chosen once it is free, unless the list has given way to another page meanwhile.
    const commlink::Action action = beginPress([this, key] {
        if (QTreeWidgetItem *row = rowOfKey(ListView1, key))
            ListView1_ItemClick(row);
    });
    if (!action)
        return;
    // The rows follow their port's node in the tree, so the search starts after the selection.
    const int last = TreeView1->count();
    for (int i = TreeView1->indexOf(TreeView1->selectedNode()) + 1; i <= last; ++i) {
        QTreeWidgetItem *node = TreeView1->node(i);
        if (!node || Tree::key(node) != key)
            continue;
        // A slot row's main unit opens first; its expand handler shows the main unit's page.
        QTreeWidgetItem *parent = Tree::parentOf(node);
        if (parent && !TreeView1->isExpanded(parent))
            TreeView1->setNodeExpanded(parent, true);
        TreeView1->setSelectedNode(TreeView1->byKey(key));
        break;
    }
    QTreeWidgetItem *selected = TreeView1->selectedNode();
    if (selected && PageKey() != Tree::key(selected)) {
        LeftButton = true;
        TreeView1_NodeClick(selected);
    }
}

void FormMain::ListViewM500_ItemClick(QTreeWidgetItem *Item)
{
    const QString key = search::rowKey(Item);
    // A row of the main unit's page: held while the window is busy, as the page's buttons.
    const commlink::Action action = beginPress([this, key] {
        if (QTreeWidgetItem *row = rowOfKey(ListViewM500, key))
            ListViewM500_ItemClick(row);
    });
    if (!action)
        return;
    if (PageKey() == key)
        return;
    QTreeWidgetItem *selected = TreeView1->selectedNode();
    if (protocol::isMainUnit(protocol::NodeKey(Tree::key(selected)).model()) &&
        !TreeView1->isExpanded(selected))
        TreeView1->setNodeExpanded(selected, true);
    const int last = TreeView1->count();
    for (int i = TreeView1->indexOf(TreeView1->selectedNode()) + 1; i <= last; ++i) {
        QTreeWidgetItem *node = TreeView1->node(i);
        if (node && Tree::key(node) == key) {
            TreeView1->setSelectedNode(node);
            break;
        }
    }
    // The page is built when the button is released (ListViewM500_MouseUp).
}

void FormMain::ListViewM500_MouseUp(int Button, int Shift, int x, int y)
{
    const commlink::Action action =
        beginPress([this, Button, Shift, x, y] { ListViewM500_MouseUp(Button, Shift, x, y); });
    if (!action)
        return;
    QTreeWidgetItem *selected = TreeView1->selectedNode();
    if (selected && PageKey() != Tree::key(selected)) {
        LeftButton = true;
        TreeView1_NodeClick(selected);
    }
}
