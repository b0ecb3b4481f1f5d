/*
 * Builds the text keys of the tree's nodes and takes them apart again by fixed character position.
 * The lenient form hands out whatever text stands at a position, while ModuleKey::parse reads
 * through that form and rejects a key as soon as a field breaks its pattern. toString writes the
 * same fields in the same order, so a key that parses is rebuilt character for character.
 */
#include "protocol/NodeKey.h"

#include "protocol/ModelInfo.h"

namespace protocol {

namespace {

constexpr QChar kInitMark = QLatin1Char('*');
constexpr QChar kPlainMark = QLatin1Char('_');
constexpr QChar kNone = QLatin1Char('!');
constexpr int kFixedLength = 9; // positions 1 to 9; the model follows
constexpr int kMaxPort = 999;   // three digits

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isUpperHexDigit(QChar c)
{
    return isDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

// A slot or channel position: a digit, or "!" for none (-1). nullopt for anything else.
std::optional<int> digitOrNone(QStringView position)
{
    if (position == u"!")
        return -1;
    if (position.size() == 1 && isDigit(position.front()))
        return position.front().unicode() - '0';
    return std::nullopt;
}

// Takes -1 to 9; a larger value would give a character that is no digit.
QChar digitOrNoneChar(int value)
{
    return value < 0 ? kNone : QChar(QLatin1Char(char('0' + value)));
}

NodeKind deviceKind(bool slot, bool channel, QStringView model)
{
    // The channel is tested first because a channel's key holds a slot digit too.
    if (channel)
        return NodeKind::Channel;
    if (slot)
        return NodeKind::Slot;
    return isMainUnit(model) ? NodeKind::MainUnit : NodeKind::Module;
}

} // namespace

int leadingNumber(QStringView text, int limit)
{
    int value = 0;
    for (QChar c : text) {
        if (!isDigit(c))
            break;
        value = value * 10 + (c.unicode() - '0');
        // Checked after each digit, so the value stays small however long the text is: with limit
        // 255, "300" passes 3 and 30 and gives 0 at 300.
        if (value > limit)
            return 0;
    }
    return value;
}

QString comNodeKey(int port)
{
    return kComNodeKeyPrefix + QStringLiteral("%1").arg(port, 3, 10, QLatin1Char('0'));
}

std::optional<int> comNodePort(QStringView key)
{
    if (!key.startsWith(kComNodeKeyPrefix) || key.size() != kComNodeKeyPrefix.size() + 3)
        return std::nullopt;
    const QStringView digits = key.mid(kComNodeKeyPrefix.size());
    if (!allDigits(digits))
        return std::nullopt;
    return leadingNumber(digits, kMaxPort);
}

// ---- NodeKey --------------------------------------------------------------------------------

int NodeKey::port() const
{
    if (isCom())
        return leadingNumber(QStringView(m_key).mid(kComNodeKeyPrefix.size()), kMaxPort);
    return leadingNumber(QStringView(m_key).mid(2, 3), kMaxPort);
}

NodeKind NodeKey::kind() const
{
    // The root and COM keys must go first: "KeyPC" has no sixth or seventh character, and an empty
    // position counts as filled, so deviceKind would call it a channel.
    if (isPc())
        return NodeKind::Pc;
    if (isCom())
        return NodeKind::Com;
    return deviceKind(hasSlot(), hasChannel(), model());
}

// ---- ModuleKey ------------------------------------------------------------------------------

std::optional<ModuleKey> ModuleKey::parse(QStringView text)
{
    // Past this test the text has at least ten characters, so the indexing below stays in range
    // and the model is not empty.
    if (text.size() <= kFixedLength)
        return std::nullopt;
    const NodeKey key(text.toString());
    ModuleKey k;
    k.init = key.isInit();
    if (!k.init && text.front() != kPlainMark)
        return std::nullopt;
    k.checksumDigit = text[1] == QLatin1Char('1');
    if (!k.checksumDigit && text[1] != QLatin1Char('0'))
        return std::nullopt;
    if (!allDigits(text.mid(2, 3)))
        return std::nullopt;
    k.port = key.port();
    const auto slot = digitOrNone(key.slot());
    const auto channel = digitOrNone(key.channel());
    // A channel belongs to a slot.
    if (!slot || !channel || (*slot < 0 && *channel >= 0))
        return std::nullopt;
    k.slot = *slot;
    k.channel = *channel;
    k.address = key.address();
    if (!isAddressText(k.address))
        return std::nullopt;
    k.model = key.model();
    return k;
}

QString ModuleKey::toString() const
{
    QString key;
    key.reserve(kFixedLength + model.size());
    key += init ? kInitMark : kPlainMark;
    key += checksumDigit ? QLatin1Char('1') : QLatin1Char('0');
    // Three is a minimum width: 7 gives "007", but a port above 999 would take a fourth character
    // and shift every later field.
    key += QStringLiteral("%1").arg(port, 3, 10, QLatin1Char('0'));
    key += digitOrNoneChar(slot);
    key += digitOrNoneChar(channel);
    key += address;
    key += model;
    return key;
}

NodeKind ModuleKey::kind() const
{
    return deviceKind(slot >= 0, channel >= 0, model);
}

ModuleKey ModuleKey::slotKey(int slotNumber, const QString &cardModel) const
{
    ModuleKey k = *this;
    k.slot = slotNumber;
    // Cleared so that the result is a slot's key even when this one names a channel.
    k.channel = -1;
    k.model = cardModel;
    return k;
}

// Expects the slot to be set already, since parse refuses a channel digit after a "!" slot.
ModuleKey ModuleKey::channelKey(int channelNumber) const
{
    ModuleKey k = *this;
    k.channel = channelNumber;
    return k;
}

// ---- Addresses ------------------------------------------------------------------------------

QString addressText(int address)
{
    // The mask keeps two digits: 256 gives "00" and -1 gives "FF". isAddressText accepts upper
    // case only.
    return QStringLiteral("%1").arg(address & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

bool isAddressText(QStringView text)
{
    return text.size() == 2 && isUpperHexDigit(text[0]) && isUpperHexDigit(text[1]);
}

} // namespace protocol
