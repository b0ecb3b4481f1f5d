/*
 * Translates between the text keys of the tree's nodes and their parts, and builds the texts and
 * image names that the nodes show. ModuleKey::parse checks a key position by position and toString
 * writes the same layout back, so a key that parses comes out of toString unchanged. Slot and
 * channel keys are derived from the key above them, which hands down port, address and checksum
 * marks. COM nodes have a key form of their own, handled by comNodePort and comNodeKey. A change
 * to the layout has to be made on both the reading and the writing side.
 */
#include "search/ModuleKey.h"

#include "search/ModelTables.h"

namespace search {

namespace {

constexpr QChar kInitMark = QLatin1Char('*');
constexpr QChar kPlainMark = QLatin1Char('_');
constexpr QChar kNone = QLatin1Char('!');
constexpr int kFixedLength = 9; // positions 1 to 9; the model follows

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isUpperHexDigit(QChar c)
{
    return isDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A slot or channel position: a digit, or "!" for none (-1). nullopt for anything else.
std::optional<int> digitOrNone(QChar c)
{
    if (c == kNone)
        return -1;
    if (isDigit(c))
        return c.unicode() - '0';
    return std::nullopt;
}

QChar digitOrNoneChar(int value)
{
    // The value must not exceed 9: 10 would give ":", which digitOrNone refuses on reading.
    return value < 0 ? kNone : QChar(QLatin1Char(char('0' + value)));
}

} // namespace

std::optional<ModuleKey> ModuleKey::parse(QStringView key)
{
    // This guards the fixed indexes below and also requires a model of at least one character.
    if (key.size() <= kFixedLength)
        return std::nullopt;
    ModuleKey k;
    if (key[0] == kInitMark)
        k.init = true;
    else if (key[0] != kPlainMark)
        return std::nullopt;
    if (key[1] == QLatin1Char('1'))
        k.checksumDigit = true;
    else if (key[1] != QLatin1Char('0'))
        return std::nullopt;
    // Three digits are read from the left, so "012" goes 0, 1, 12; signs and blanks are refused.
    for (int i = 2; i < 5; ++i) {
        if (!isDigit(key[i]))
            return std::nullopt;
        k.port = k.port * 10 + (key[i].unicode() - '0');
    }
    const auto slot = digitOrNone(key[5]);
    const auto channel = digitOrNone(key[6]);
    // A channel belongs to a slot.
    if (!slot || !channel || (*slot < 0 && *channel >= 0))
        return std::nullopt;
    k.slot = *slot;
    k.channel = *channel;
    if (!isAddressText(key.mid(7, 2)))
        return std::nullopt;
    k.address = key.mid(7, 2).toString();
    k.model = key.mid(kFixedLength).toString();
    return k;
}

QString ModuleKey::toString() const
{
    QString key;
    key.reserve(kFixedLength + model.size());
    key += init ? kInitMark : kPlainMark;
    key += checksumDigit ? QLatin1Char('1') : QLatin1Char('0');
    // The 3 is a minimum width: port 7 gives "007", but a port above 999 would push every later
    // position along by one.
    key += QStringLiteral("%1").arg(port, 3, 10, QLatin1Char('0'));
    key += digitOrNoneChar(slot);
    key += digitOrNoneChar(channel);
    key += address;
    key += model;
    return key;
}

NodeKind ModuleKey::kind() const
{
    // The slot is tested first because the model of a slot or channel key is the card's, not the
    // main unit's.
    if (slot < 0)
        return model == QLatin1String(kMainUnitModel.data(), qsizetype(kMainUnitModel.size()))
                   ? NodeKind::MainUnit
                   : NodeKind::Module;
    return channel < 0 ? NodeKind::Slot : NodeKind::Channel;
}

ModuleKey ModuleKey::slotKey(int slotNumber, const QString &cardModel) const
{
    // Copying the whole key keeps the way the main unit is reached; the channel is cleared so that
    // the result is a slot key whatever this key was.
    ModuleKey k = *this;
    k.slot = slotNumber;
    k.channel = -1;
    k.model = cardModel;
    return k;
}

ModuleKey ModuleKey::channelKey(int channelNumber) const
{
    // Call this on a slot key: with no slot set, toString would write a channel after "!", a
    // combination that parse refuses.
    ModuleKey k = *this;
    k.channel = channelNumber;
    return k;
}

std::optional<int> comNodePort(QStringView key)
{
    static constexpr QLatin1String kPrefix("KeyCOM");
    // The exact length makes the port three digits, so "KeyCOM7" and "KeyCOM0007" are both
    // refused.
    if (!key.startsWith(kPrefix) || key.size() != kPrefix.size() + 3)
        return std::nullopt;
    int port = 0;
    for (QChar c : key.mid(kPrefix.size())) {
        if (!isDigit(c))
            return std::nullopt;
        port = port * 10 + (c.unicode() - '0');
    }
    return port;
}

QString comNodeKey(int port)
{
    return QStringLiteral("KeyCOM%1").arg(port, 3, 10, QLatin1Char('0'));
}

QString deviceNodeText(const FoundAt &found, bool mainUnit, const QString &displayName)
{
    // The order of the tests matters: an address other than 0 overrides both flags, and the INIT
    // state overrides the main unit's form. Address 31 gives "(1F) " before the name.
    QString mark;
    if (found.address != 0)
        mark = addressText(found.address);
    else if (found.init)
        mark = QStringLiteral("* ");
    else if (mainUnit && !found.withChecksum)
        mark = QStringLiteral("00 ");
    else
        mark = QStringLiteral("00");
    return QLatin1Char('(') + mark + QStringLiteral(") ") + displayName;
}

QString slotNodeText(int slot, const QString &cardModel, bool dSuffix)
{
    return QStringLiteral("(S%1) ").arg(slot) + cardModel +
           (dSuffix ? QStringLiteral("/D") : QString());
}

QString channelNodeText(int channel)
{
    return QStringLiteral("CH %1").arg(channel);
}

NodeImages nodeImages(NodeKind kind)
{
    switch (kind) {
    case NodeKind::Module:
        return {QStringLiteral("zoltKico"), QStringLiteral("zoltKicoS")};
    case NodeKind::MainUnit:
        return {QStringLiteral("zoltMico"), QStringLiteral("zoltMicoS")};
    case NodeKind::Slot:
        return {QStringLiteral("zoltMcico"), QStringLiteral("zoltMcicoS")};
    case NodeKind::Channel:
        return {QStringLiteral("zoltMsico"), QStringLiteral("zoltMsicoS")};
    }
    // Reached for a value outside the enumerators; both image names are then empty.
    return {};
}

QString addressText(int address)
{
    // The mask keeps the text at two digits, so 256 gives "00". Qt writes base 16 in lower case,
    // hence toUpper: 10 becomes "0a", then "0A", the form isAddressText accepts.
    return QStringLiteral("%1").arg(address & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

bool isAddressText(QStringView text)
{
    return text.size() == 2 && isUpperHexDigit(text[0]) && isUpperHexDigit(text[1]);
}

} // namespace search
