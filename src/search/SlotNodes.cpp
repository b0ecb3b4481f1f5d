#include "search/SlotNodes.h"

#include "platform/TreeView.h"

namespace search {

void addTreeNode(platform::TreeView &tree, const QString &parentKey, const QString &key,
                 const QString &text, NodeKind kind)
{
    const NodeImages images = nodeImages(kind);
    try {
        tree.add(parentKey, key, text, images.image, images.selectedImage);
    } catch (const platform::TreeError &) {
    }
}

void addSlotNodes(platform::TreeView &tree, const ModuleKey &mainKey,
                  const QList<ListedSlot> &listed, bool dSuffixRule)
{
    const QString mainKeyText = mainKey.toString();
    for (const ListedSlot &slot : listed) {
        const ModuleKey slotKey = mainKey.slotKey(slot.slot, slot.card.model);
        const QString slotKeyText = slotKey.toString();
        addTreeNode(tree, mainKeyText, slotKeyText,
                    slotNodeText(slot.slot, slot.card.model,
                                 dSuffixRule && slot.card.dSuffixUnderAddress00),
                    NodeKind::Slot);
        for (int channel = 0; channel < slot.card.channelCount; ++channel)
            addTreeNode(tree, slotKeyText, slotKey.channelKey(channel).toString(),
                        channelNodeText(channel), NodeKind::Channel);
    }
}

} // namespace search
