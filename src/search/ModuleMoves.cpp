// A module that took a new address by a command it accepted (the page's Update, its own
// window's Update, a configuration file) is followed there at once: its node and everything
// that reaches the module through the node's key go by the module's new key.

#include "app/FormMain.h"
#include "platform/TreeView.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "protocol/ReplyFields.h"
#include "search/ModuleList.h"
#include "search/NodeTexts.h"

namespace {

using Tree = platform::TreeView;

// The key that a node of the module (its own, or a card's or channel's below it) goes by once
// the module is at `address` with checksums as `checksum` says.
QString movedKey(const QString &key, const QString &address, bool checksum)
{
    std::optional<protocol::ModuleKey> moved = protocol::ModuleKey::parse(key);
    if (!moved)
        return key;
    moved->address = address;
    moved->checksumDigit = checksum;
    return moved->toString();
}

// The sibling before which a node keyed `key` stands in address order, an INIT node first;
// none when it goes after them all.
QTreeWidgetItem *placeBefore(QTreeWidgetItem *node, const QString &key)
{
    QTreeWidgetItem *parent = node->parent();
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        QTreeWidgetItem *sibling = parent->child(i);
        if (sibling == node)
            continue;
        const QString siblingKey = Tree::key(sibling);
        if (!protocol::NodeKey(siblingKey).isInit() && key.mid(7) <= siblingKey.mid(7))
            return sibling;
    }
    return nullptr;
}

// The last sibling of a node other than itself.
QTreeWidgetItem *lastOtherSibling(QTreeWidgetItem *node)
{
    QTreeWidgetItem *parent = node->parent();
    for (int i = parent ? parent->childCount() - 1 : -1; i >= 0; --i) {
        if (parent->child(i) != node)
            return parent->child(i);
    }
    return nullptr;
}

} // namespace

bool FormMain::addressHeldByAnotherNode(const QString &key, const QString &address) const
{
    // The module's siblings: the nodes of its COM port.
    QTreeWidgetItem *node = TreeView1->byKey(key);
    QTreeWidgetItem *port = node ? node->parent() : nullptr;
    for (int i = 0; port && i < port->childCount(); ++i) {
        const QString sibling = Tree::key(port->child(i));
        if (sibling == key)
            continue;
        // A module in its INIT state answers at 00 whatever address it has stored: it holds
        // both.
        const protocol::NodeKey other(sibling);
        if (other.address() == address || other.commandAddress() == address)
            return true;
    }
    return false;
}

QString FormMain::moduleMoved(const QString &key, const QString &address, bool checksum)
{
    const QString newKey = movedKey(key, address, checksum);
    Tree &tree = *TreeView1;
    if (newKey == key)
        return key;
    QTreeWidgetItem *node = tree.byKey(key);
    // A key that another node goes by is that node's: the module keeps its own.
    if (!node)
        return tree.byKey(newKey) ? key : newKey;

    // The node and everything below it; a node whose new key another node holds keeps its own.
    QList<QTreeWidgetItem *> walk{node};
    while (!walk.isEmpty()) {
        QTreeWidgetItem *n = walk.takeLast();
        const QString old = Tree::key(n);
        const QString now = movedKey(old, address, checksum);
        if (!tree.setKey(n, now)) {
            if (n == node)
                return key;
            continue;
        }
        if (PageKey() == old)
            setPageKey(now);
        if (DeviceStatus == old)
            DeviceStatus = now;
        search::rekeyRows(ListView1, old, now);
        search::rekeyRows(ListViewM500, old, now);
        for (int i = 0; i < n->childCount(); ++i)
            walk.append(n->child(i));
    }

    // A module in its INIT state answers at 00 whatever its address: its node keeps its text
    // and place.
    if (protocol::NodeKey(newKey).isInit())
        return newKey;
    const QString model = protocol::NodeKey(newKey).model();
    const search::FoundAt at{int(protocol::parseHexText(address).value_or(0)), false, checksum};
    Tree::setText(node, search::deviceNodeText(at, protocol::isMainUnit(model),
                                               protocol::displayModelName(model)));
    if (QTreeWidgetItem *before = placeBefore(node, newKey))
        tree.moveNode(node, before, Tree::Relation::Previous);
    else if (QTreeWidgetItem *last = lastOtherSibling(node))
        tree.moveNode(node, last, Tree::Relation::Next);
    return newKey;
}
