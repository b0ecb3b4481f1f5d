/*
 * Shows a tree of keyed nodes and keeps its own records beside the view's items: an ordered list
 * for 1-based indexes, a hash from key to node, and a trail of replaced keys. newNode makes a
 * node, the caller places it in the tree, and registerNode then enters it in the records; forget
 * takes it out again before its item is deleted. refreshIcon picks the picture from the node's
 * expansion and from m_selected, so both must be up to date before it runs. The mouse and key
 * handlers end in setSelectedNode followed by nodeClick.
 */
#include "platform/TreeView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace platform {

namespace {

// Data slots on each item: its key, and the image keys that refreshIcon chooses from.
enum Role {
    KeyRole = Qt::UserRole + 1,
    ImageRole,
    SelectedImageRole,
    ExpandedImageRole,
};

} // namespace

TreeView::TreeView(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    // Long node texts scroll sideways instead of being cut short.
    setTextElideMode(Qt::ElideNone);
    // A stretched last section would tie the only column to the view's width, and there would be
    // nothing to scroll to.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(true);
    // Code that blocks the view's signals also bypasses these handlers, so it has to call
    // refreshIcon itself.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *n) {
        refreshIcon(n);
        emit nodeExpand(n);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *n) {
        refreshIcon(n);
        emit nodeCollapse(n);
    });
}

TreeView::Node *TreeView::newNode(const QString &key, const QString &text, const QString &image,
                                  const QString &selectedImage)
{
    // Checked before the item is allocated, so a refused key leaves nothing to free and the tree
    // unchanged.
    if (m_byKey.contains(key))
        throw TreeError("Key is not unique in collection");
    auto *n = new QTreeWidgetItem;
    n->setText(0, text);
    n->setData(0, KeyRole, key);
    n->setData(0, ImageRole, image);
    n->setData(0, SelectedImageRole, selectedImage);
    return n;
}

void TreeView::registerNode(Node *n)
{
    m_nodes.append(n);
    m_byKey.insert(key(n), n);
    // The key belongs to this node from now on; a leftover entry would make keyNow lead from it to
    // another node's key.
    m_laterKeys.remove(key(n));
    refreshIcon(n);
}

TreeView::Node *TreeView::add(const QString &relativeKey, const QString &key, const QString &text,
                              const QString &image, const QString &selectedImage)
{
    Node *parentNode = nullptr;
    if (!relativeKey.isEmpty()) {
        parentNode = byKey(relativeKey);
        if (!parentNode)
            throw TreeError("Element not found");
    }
    Node *n = newNode(key, text, image, selectedImage);
    if (parentNode)
        parentNode->addChild(n);
    else
        addTopLevelItem(n);
    registerNode(n);
    return n;
}

TreeView::Node *TreeView::addSibling(Node *sibling, Relation relation, const QString &key,
                                     const QString &text, const QString &image,
                                     const QString &selectedImage)
{
    // The search compares addresses only, so the sibling is not read until it is known to be in
    // the tree.
    if (!sibling || !m_nodes.contains(sibling))
        throw TreeError("Element not found");
    Node *n = newNode(key, text, image, selectedImage);
    insertBeside(n, sibling, relation);
    registerNode(n);
    return n;
}

void TreeView::insertBeside(Node *n, Node *sibling, Relation relation)
{
    Node *parentNode = sibling->parent();
    // With siblings A, B, C and B as the sibling, B is at 1: Previous inserts at 1, Next at 2.
    int at = parentNode ? parentNode->indexOfChild(sibling) : indexOfTopLevelItem(sibling);
    if (relation == Relation::Next)
        ++at;
    if (parentNode)
        parentNode->insertChild(at, n);
    else
        insertTopLevelItem(at, n);
}

void TreeView::moveNode(Node *n, Node *sibling, Relation relation)
{
    if (!n || !sibling || n == sibling || !m_nodes.contains(n) || !m_nodes.contains(sibling) ||
        n->parent() != sibling->parent())
        return;
    // The view forgets what it showed of an item taken out of it: which nodes were open.
    QList<Node *> expanded;
    QList<Node *> walk{n};
    while (!walk.isEmpty()) {
        Node *m = walk.takeLast();
        if (m->isExpanded())
            expanded.append(m);
        for (int i = 0; i < m->childCount(); ++i)
            walk.append(m->child(i));
    }
    {
        // Keeps setExpanded below from raising nodeExpand. The node is taken out before
        // insertBeside looks up the sibling's place: moving A after C in A, B, C finds C at 1,
        // inserts at 2 and gives B, C, A.
        const QSignalBlocker quiet(this);
        Node *parentNode = n->parent();
        if (parentNode)
            parentNode->takeChild(parentNode->indexOfChild(n));
        else
            takeTopLevelItem(indexOfTopLevelItem(n));
        insertBeside(n, sibling, relation);
        for (Node *m : std::as_const(expanded))
            m->setExpanded(true);
    }
    // The itemExpanded handler was blocked during the move, so the expanded pictures are set here.
    for (Node *m : std::as_const(expanded))
        refreshIcon(m);
    // The view's current item may have left with the node.
    if (m_selected)
        setSelectedNode(m_selected);
}

TreeView::Node *TreeView::node(int index) const
{
    if (index < 1 || index > m_nodes.size())
        return nullptr;
    return m_nodes.at(index - 1);
}

int TreeView::indexOf(const Node *n) const
{
    const qsizetype i = m_nodes.indexOf(const_cast<Node *>(n));
    return i < 0 ? 0 : int(i + 1);
}

QString TreeView::key(const Node *n)
{
    return n ? n->data(0, KeyRole).toString() : QString();
}

QString TreeView::text(const Node *n)
{
    return n ? n->text(0) : QString();
}

bool TreeView::setKey(Node *n, const QString &newKey)
{
    if (!n || !m_nodes.contains(n))
        return false;
    const QString oldKey = key(n);
    // Without this early return, the check below would find the node itself and refuse its own
    // key.
    if (newKey == oldKey)
        return true;
    if (m_byKey.contains(newKey))
        return false;
    m_byKey.remove(oldKey);
    n->setData(0, KeyRole, newKey);
    m_byKey.insert(newKey, n);
    // Dropping the new key's entry before noting the old one keeps the trail free of loops. After
    // a to b and b to c, keyNow("a") gives c; if c then becomes a again, the entry for a goes and
    // keyNow("a") gives a.
    m_laterKeys.remove(newKey);
    m_laterKeys.insert(oldKey, newKey);
    return true;
}

QString TreeView::keyNow(const QString &key) const
{
    // A key given to a node leaves the map as a key gone by, so the walk cannot go round; it is
    // bounded all the same.
    QString now = key;
    for (qsizetype steps = m_laterKeys.size(); steps > 0; --steps) {
        const auto later = m_laterKeys.constFind(now);
        if (later == m_laterKeys.cend())
            break;
        now = *later;
    }
    return now;
}

void TreeView::setText(Node *n, const QString &text)
{
    if (n)
        n->setText(0, text);
}

void TreeView::setSelectedNode(Node *n)
{
    Node *old = m_selected;
    // Set before either refreshIcon call, which compares against m_selected: the old node loses
    // its selected image and the new one gains it.
    m_selected = n;
    if (old && old != n)
        refreshIcon(old);
    if (n) {
        const QSignalBlocker block(this);
        setCurrentItem(n);
        n->setSelected(true);
        refreshIcon(n);
    } else {
        clearSelection();
    }
}

void TreeView::setNodeExpanded(Node *n, bool expanded)
{
    if (n && n->isExpanded() != expanded)
        n->setExpanded(expanded); // itemExpanded / itemCollapsed raise the events
}

void TreeView::showNodeExpanded(Node *n, bool expanded)
{
    if (!n || n->isExpanded() == expanded)
        return;
    {
        const QSignalBlocker quiet(this);
        n->setExpanded(expanded);
    }
    refreshIcon(n);
}

void TreeView::setExpandedImage(Node *n, const QString &image)
{
    if (!n)
        return;
    n->setData(0, ExpandedImageRole, image);
    refreshIcon(n);
}

void TreeView::forget(Node *n)
{
    // Children go first, while the tree is still whole; forget changes only the records, so the
    // child indexes hold during the loop.
    for (int i = 0; i < n->childCount(); ++i)
        forget(n->child(i));
    m_nodes.removeOne(n);
    m_byKey.remove(key(n));
    if (m_selected == n)
        m_selected = nullptr;
    if (m_pressed == n)
        m_pressed = nullptr;
}

void TreeView::removeNode(Node *n)
{
    if (!n)
        return;
    forget(n);
    // Deleting the item also deletes its children and detaches it from its parent, so forget must
    // have read their keys by then.
    delete n;
}

void TreeView::removeChildren(Node *n)
{
    if (!n)
        return;
    // Each removeNode shortens the child list by one, which is what ends the loop.
    while (n->childCount() > 0)
        removeNode(n->child(n->childCount() - 1));
}

void TreeView::clearNodes()
{
    m_nodes.clear();
    m_byKey.clear();
    m_laterKeys.clear();
    m_selected = nullptr;
    m_pressed = nullptr;
    clear();
}

void TreeView::setImageSource(std::function<QIcon(const QString &)> source)
{
    m_images = std::move(source);
    for (Node *n : std::as_const(m_nodes))
        refreshIcon(n);
}

void TreeView::refreshIcon(Node *n)
{
    if (!m_images || !n)
        return;
    QString image = n->data(0, ImageRole).toString();
    const QString expandedImage = n->data(0, ExpandedImageRole).toString();
    const QString selectedImage = n->data(0, SelectedImageRole).toString();
    if (n->isExpanded() && !expandedImage.isEmpty())
        image = expandedImage;
    // Tested last, so for a node both expanded and selected the selected image wins over the
    // expanded one; an empty image key leaves the earlier choice standing.
    if (n == m_selected && !selectedImage.isEmpty())
        image = selectedImage;
    n->setIcon(0, image.isEmpty() ? QIcon() : m_images(image));
}

int mouseButtonNumber(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int mouseShiftState(Qt::KeyboardModifiers m)
{
    // The bits add up: Shift with Alt gives 1 | 4 = 5.
    return (m.testFlag(Qt::ShiftModifier) ? 1 : 0) | (m.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (m.testFlag(Qt::AltModifier) ? 4 : 0);
}

void TreeView::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit mouseDown(mouseButtonNumber(event->button()), mouseShiftState(event->modifiers()), p.x(),
                   p.y());
    // Looked up after mouseDown has been emitted, so a handler that removes nodes cannot leave a
    // deleted one here. If a later handler removes the node, forget clears it.
    m_pressed = itemAt(p);
    // The expand box is a click of its own, not a click of the node.
    const QModelIndex index = indexAt(p);
    // An item's rectangle starts to the right of its indentation, so a point left of it lies in
    // the branch area.
    const bool onBranch = index.isValid() && p.x() < visualRect(index).left();
    if (onBranch)
        m_pressed = nullptr;
    // Other buttons do not reach the base class, so their press leaves the selection alone; it
    // changes on release.
    if (event->button() == Qt::LeftButton) {
        QTreeWidget::mousePressEvent(event);
    } else {
        event->accept();
    }
}

void TreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        QTreeWidget::mouseReleaseEvent(event);
    Node *n = itemAt(event->position().toPoint());
    // Cleared before the click is raised, so one press gives at most one click. After a press on
    // the expand box it is null, and no click follows.
    Node *pressed = std::exchange(m_pressed, nullptr);
    // A click of either button selects the node before its click event: the right button's
    // pop-up menu acts on the selected node.
    if (n && n == pressed) {
        setSelectedNode(n);
        emit nodeClick(n);
    }
}

void TreeView::keyPressEvent(QKeyEvent *event)
{
    // The current item is compared before and after the base class handles the key, so a key that
    // leaves it in place raises no click.
    Node *before = currentItem();
    QTreeWidget::keyPressEvent(event);
    Node *after = currentItem();
    // Moving the selection with the keys is a click on the newly selected node.
    if (after && after != before) {
        setSelectedNode(after);
        emit nodeClick(after);
    }
}

} // namespace platform
