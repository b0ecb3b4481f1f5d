#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <optional>

// The keys of the tree's nodes. The root is "KeyPC", a COM node "KeyCOM" and its port in three
// digits; every node below a COM node has a module key, the program's only record of how to
// reach a device found by the search, so every operation that talks to a module, a slot card or
// a channel takes its parameters from it:
//
//   position  1     "*" found at address 00 in its INIT state, "_" otherwise
//             2     checksum digit "1" / "0" (never used for commands on a "*" key)
//             3-5   COM port, three digits
//             6     slot digit, "!" for a module or main unit
//             7     channel digit, "!" for anything but a channel
//             8-9   bus address, two upper-case hexadecimal digits (of a module found in
//                   its INIT state the address it has stored; it answers at 00)
//             10-   model (the card's model on slot and channel nodes)
//
// Example: _0001!!01K343 is a K343 at address 01 on COM1, reached without checksum.
//
// NodeKey reads any key's fields the same way every time, whatever text it holds: a position
// beyond the end reads as the empty text. ModuleKey is the strict form that the search builds
// and that parses only well-formed module keys.

namespace protocol {

// The tree root's key.
inline constexpr QLatin1String kPcNodeKey("KeyPC");
// The start of every COM node's key.
inline constexpr QLatin1String kComNodeKeyPrefix("KeyCOM");

// "KeyCOM" followed by the port in three digits.
QString comNodeKey(int port);
// The port of a COM node's own key ("KeyCOM007" gives 7); nullopt for any other key.
std::optional<int> comNodePort(QStringView key);

// The number that a text begins with, as far as it is digits: "003" and "3 kbps" give 3, a
// text without a leading digit gives 0. Numbers above `limit` give 0 as well, so that a garbled
// key or caption can never index beyond a per-port table.
int leadingNumber(QStringView text, int limit = 255);

enum class NodeKind { Pc, Com, Module, MainUnit, Slot, Channel };

// The lenient view of a node key.
class NodeKey
{
public:
    NodeKey() = default;
    explicit NodeKey(QString key) : m_key(std::move(key)) {}

    const QString &text() const { return m_key; }

    bool isPc() const { return m_key == kPcNodeKey; }
    bool isCom() const { return m_key.startsWith(kComNodeKeyPrefix); }
    // Position 1 is "*": the module was found in its INIT state.
    bool isInit() const { return m_key.startsWith(QLatin1Char('*')); }
    // Commands carry a checksum exactly when the key begins with "_1".
    bool usesChecksum() const { return m_key.startsWith(QLatin1String("_1")); }
    // Position 2 is "1": the checksum flag the search read, "*1" keys of the INIT state
    // included.
    bool hasChecksumDigit() const { return m_key.mid(1, 1) == QLatin1String("1"); }
    // The address of every command: "00" for a module found in its INIT state.
    QString commandAddress() const { return isInit() ? QStringLiteral("00") : address(); }

    QString address() const { return m_key.mid(7, 2); }
    QString slot() const { return m_key.mid(5, 1); }
    QString channel() const { return m_key.mid(6, 1); }
    QString model() const { return m_key.mid(9); }
    // Any text but "!" in the slot or channel position counts, the empty text of a short key
    // included.
    bool hasSlot() const { return slot() != QLatin1String("!"); }
    bool hasChannel() const { return channel() != QLatin1String("!"); }

    // The COM port: the number after "KeyCOM" of a COM node's key, positions 3 to 5 of any
    // other key; 0 where no digits stand.
    int port() const;

    // PC and COM by their own keys; otherwise a channel or a slot wherever its position holds
    // anything but "!", a main unit or a module by the model.
    NodeKind kind() const;

private:
    QString m_key;
};

// A module key as the search builds it.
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

    bool usesChecksum() const { return !init && checksumDigit; }
    QString commandAddress() const { return init ? QStringLiteral("00") : address; }
    NodeKind kind() const;

    // The key of a card in one slot of this main unit, and of one channel of this slot.
    ModuleKey slotKey(int slotNumber, const QString &cardModel) const;
    ModuleKey channelKey(int channelNumber) const;

    bool operator==(const ModuleKey &) const = default;
};

// A bus address as the protocol writes it: two upper-case hexadecimal digits.
QString addressText(int address);
// True for two characters 0-9 / A-F.
bool isAddressText(QStringView text);

} // namespace protocol
