/*
 * Fills the tree below a main unit's node with its cards and their channels. Nodes are linked by
 * key text alone: each card's key is derived from the unit's key, and each channel's key from the
 * card's.
 */
#include "search/SlotNodes.h"

#include "platform/TreeView.h"
#include "search/NodeTexts.h"

namespace search {

void addTreeNode(platform::TreeView &tree, const QString &parentKey, const QString &key,
                 const QString &text, protocol::NodeKind kind)
{
    const NodeImages images = nodeImages(kind);
    // A TreeError drops just this node, so the caller's loop goes on with the rest.
    try {
        tree.add(parentKey, key, text, images.image, images.selectedImage);
    } catch (const platform::TreeError &) {
    }
}

void addSlotNodes(platform::TreeView &tree, const protocol::ModuleKey &mainKey,
                  const QList<protocol::ListedSlot> &listed, bool dSuffixRule)
{
    const QString mainKeyText = mainKey.toString();
    for (const protocol::ListedSlot &slot : listed) {
        const protocol::ModuleKey slotKey = mainKey.slotKey(slot.slot, slot.card.model);
        const QString slotKeyText = slotKey.toString();
        // The card's node goes in before its channels, which name its key as their parent.
        addTreeNode(tree, mainKeyText, slotKeyText,
                    slotNodeText(slot.slot, slot.card.model,
                                 dSuffixRule && slot.card.dSuffixUnderAddress00),
                    protocol::NodeKind::Slot);
        // Channels count from 0; a card with none gets no children.
        for (int channel = 0; channel < slot.card.channelCount; ++channel)
            addTreeNode(tree, slotKeyText, slotKey.channelKey(channel).toString(),
                        channelNodeText(channel), protocol::NodeKind::Channel);
    }
}

} // namespace search
