#pragma once

#include "protocol/NodeKey.h"
#include "protocol/SearchCommands.h"

#include <QList>
#include <QString>

namespace platform {
class TreeView;
}

namespace search {

// Adds a node of the given kind below parentKey. Two devices that give the same key (a name
// reply with another module's address) cannot both be told apart later: the first one keeps
// the node, and what was meant to go below the second goes below it.
void addTreeNode(platform::TreeView &tree, const QString &parentKey, const QString &key,
                 const QString &text, protocol::NodeKind kind);

// Below a main unit's node: one node per listed card, and below each card with channels one
// node per channel. dSuffixRule: the cards that show "/D" under a unit at address 00 do.
void addSlotNodes(platform::TreeView &tree, const protocol::ModuleKey &mainKey,
                  const QList<protocol::ListedSlot> &listed, bool dSuffixRule);

} // namespace search
