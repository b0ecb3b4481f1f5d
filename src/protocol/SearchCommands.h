#pragma once

#include "protocol/ModelInfo.h"

#include <QList>
#include <QString>

#include <optional>

// The commands of the bus search and the decoding of their replies. Nothing here talks to a
// port: the search sends the commands through the main window's exchange and hands the replies
// it got to these functions. A reply that is short, refused or garbled decodes to nothing, so
// that it can never become a tree node with a broken key or a configuration written back to a
// device.

namespace protocol {

// ---------------------------------------------------------------------------------------------
// Name query "$AAM": "!", the two address characters, the brand word "ZOLT" or nothing, the
// model name, and two checksum characters when the query carried a checksum.

QString nameQuery(const QString &address);

// The model part of a name reply: after "!AA" and the brand word when the reply holds it,
// without the two checksum characters when the query carried a checksum. The name exactly as
// the device gave it (M500E stays M500E); the caller has checked the reply's "!".
QString modelPart(const QString &reply, bool withChecksum);

struct Identified
{
    QString address;     // the reply's own address characters: they go into the key
    QString model;       // as the module reported it (K343P stays K343P); M500E becomes M500
    QString displayName; // what the tree shows (K343P as "K343+")
    bool isMainUnit() const;
};

// The device a name reply names, when it is a supported model. Without a "!" first, with an
// address that is not two upper-case hexadecimal digits, too short to hold a name, or naming
// anything but one of the supported models: nullopt.
std::optional<Identified> identifyNameReply(const QString &reply, bool withChecksum);

// ---------------------------------------------------------------------------------------------
// Configuration read "$002" at address 00, sent without checksum: "!", the stored address, the
// type code (K300 modules only), the baud code and the format byte, all hexadecimal.

inline constexpr char kReadConfigAt00[] = "$002";

struct StoredConfig
{
    // The reply from its second character: "00" + TT + CC + FF, or "00" + CC + FF.
    QString text;

    QString storedAddress() const { return text.left(2); }
    // Bit 6 of the format byte: the stored configuration has checksums on.
    bool checksumOn() const;
    // Sets address 00 with the same codes and the checksum on: a module in its INIT state
    // takes it, any other refuses to change its checksum setting.
    QString probeCommand() const;
    // Writes back exactly what was read.
    QString restoreCommand() const;
};

// nullopt unless the reply is "!" followed by exactly 6 (main unit) or 8 (K300 module)
// hexadecimal digits: only such a reply may be written back into the device.
std::optional<StoredConfig> parseConfigReply(const QString &reply);

// ---------------------------------------------------------------------------------------------
// Slot listing "$AAT" of a main unit: "!", the address, two characters per slot (slot 0
// first, "FF" empty), and two checksum characters when the command carried a checksum.

QString slotListingCommand(const QString &address);

struct ListedSlot
{
    int slot = 0;
    QString code;
    SlotCard card;
};

// The slots the key can address (0 to 9) that hold a card, in slot order. nullopt when the
// reply is not a listing: no "!" first, an odd number of code characters (a character was
// lost, so every code after it would be misread), or a code character other than a digit or
// an upper-case letter.
std::optional<QList<ListedSlot>> parseSlotListing(const QString &reply, bool withChecksum);

// The slots a key can hold: one digit.
inline constexpr int kMaxSlotNumber = 9;

} // namespace protocol
