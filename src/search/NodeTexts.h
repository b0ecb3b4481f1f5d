#pragma once

#include "protocol/NodeKey.h"

#include <QString>

// The texts and pictures of the nodes the search adds to the tree.

namespace search {

// How a device at one bus address was found; the text of its node depends on it.
struct FoundAt
{
    int address = 0;           // the address that was queried, 0..255
    bool init = false;         // at 00, in its INIT state
    bool withChecksum = false; // the name query that was answered carried a checksum
};

// "(AA) " + display name; at address 00 "(* ) " for the INIT state, "(00) " otherwise, except
// for a main unit found there without checksum: "(00 ) ".
QString deviceNodeText(const FoundAt &found, bool mainUnit, const QString &displayName);
// "(S" + slot + ") " + card model, "/D" after it where the slot listing asks for it.
QString slotNodeText(int slot, const QString &cardModel, bool dSuffix);
// "CH " + channel.
QString channelNodeText(int channel);

struct NodeImages
{
    QString image;
    QString selectedImage;
};
NodeImages nodeImages(protocol::NodeKind kind);

} // namespace search
