#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The key of every tree node below a COM node. It is the program's only record of how to
// reach a device found by the search, so every operation that talks to a module, a slot card
// or a channel takes its parameters from it:
//
//   position  1     "*" found at address 00 in its INIT state, "_" otherwise
//             2     checksum digit "1" / "0" (never used for commands on a "*" key)
//             3-5   COM port, three digits
//             6     slot digit, "!" for a module or main unit
//             7     channel digit, "!" for anything but a channel
//             8-9   bus address, two upper-case hexadecimal digits
//             10-   model (the card's model on slot and channel nodes)
//
// Example: _0001!!01K343 is a K343 at address 01 on COM1, reached without checksum.

namespace search {

enum class NodeKind { Module, MainUnit, Slot, Channel };

struct ModuleKey
{
    bool init = false;          // position 1 is "*"
    bool checksumDigit = false; // position 2 is "1"
    int port = 0;               // 0..999
    int slot = -1;              // 0..9, or -1 for "!"
    int channel = -1;           // 0..9, or -1 for "!"
    QString address;            // two upper-case hexadecimal digits
    QString model;

    // A key of the form above; nullopt for anything else (the "KeyPC" and "KeyCOMnnn" keys of
    // the root and the COM nodes included).
    static std::optional<ModuleKey> parse(QStringView key);
    QString toString() const;

    // Commands carry a checksum exactly when the key begins with "_1".
    bool usesChecksum() const { return !init && checksumDigit; }
    // A module in its INIT state answers at address 00 only.
    QString commandAddress() const { return init ? QStringLiteral("00") : address; }
    NodeKind kind() const;

    // The key of a card in one slot of this main unit, and of one channel of this slot.
    ModuleKey slotKey(int slotNumber, const QString &cardModel) const;
    ModuleKey channelKey(int channelNumber) const;

    bool operator==(const ModuleKey &) const = default;
};

// The port of a COM node's own key ("KeyCOM007" gives 7); nullopt for any other key.
std::optional<int> comNodePort(QStringView key);
// "KeyCOM" followed by the port in three digits.
QString comNodeKey(int port);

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
NodeImages nodeImages(NodeKind kind);

// A bus address as the protocol writes it: two upper-case hexadecimal digits.
QString addressText(int address);
// True for two characters 0-9 / A-F.
bool isAddressText(QStringView text);

} // namespace search
