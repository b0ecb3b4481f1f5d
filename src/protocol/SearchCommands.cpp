/*
 * Builds the command texts of the bus search and turns the replies into values, or into nullopt
 * when a reply does not have the expected form. A name reply goes through modelPart and then the
 * lookup of supported models. A configuration reply becomes a StoredConfig, whose text yields both
 * the probe command and the restore command. No state is kept between calls, so the caller must
 * hold on to the StoredConfig until the restore is sent.
 */
#include "protocol/SearchCommands.h"

#include "protocol/NodeKey.h"
#include "protocol/ReplyFields.h"

namespace protocol {

namespace {

const QString kBrandWord = QStringLiteral("ZOLT");
constexpr int kChecksumBit = 0x40;

bool isCodeCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

} // namespace

QString modelPart(const QString &reply, bool withChecksum)
{
    // The word is looked for anywhere in the reply: "!01ZOLTK343" starts the name at 7, "!01K343"
    // at 3.
    const int from = reply.contains(kBrandWord) ? 7 : 3; // 0-based: character 8 or 4
    const int length = int(reply.size()) - from - (withChecksum ? 2 : 0);
    // A negative length would make mid return the rest of the reply, so "!01" with a checksum (3 -
    // 3 - 2 = -2) has to stop here.
    if (length <= 0)
        return QString();
    return reply.mid(from, length);
}

QString nameQuery(const QString &address)
{
    return QLatin1Char('$') + address + QLatin1Char('M');
}

bool Identified::isMainUnit() const
{
    return protocol::isMainUnit(model);
}

std::optional<Identified> identifyNameReply(const QString &reply, bool withChecksum)
{
    const Reply r(reply);
    if (!r.isAccepted())
        return std::nullopt;
    const auto address = r.mid(2, 2);
    if (!address || !isAddressText(*address))
        return std::nullopt;

    QString model = modelPart(reply, withChecksum);
    // Only the K300 modules and the M500 family answer to this program.
    if (model.isEmpty() || (model.front() != QLatin1Char('K') && model.front() != QLatin1Char('M')))
        return std::nullopt;
    // The main unit's extended firmware names itself M500E; it is served as an M500.
    if (sameText(model, kMainUnitExtendedName))
        model = toQString(kMainUnitModel);
    const auto displayName = supportedDisplayName(model);
    if (!displayName)
        return std::nullopt;
    return Identified{*address, model, *displayName};
}

bool StoredConfig::checksumOn() const
{
    const Reply r(text);
    // Positions are 1-based, so length - 1 is the first of the last two characters: 5 in "000640",
    // which gives 0x40.
    const auto format = r.hexByte(r.length() - 1);
    return format && (*format & kChecksumBit);
}

QString StoredConfig::probeCommand() const
{
    const Reply r(text);
    const int format = r.hexByte(r.length() - 1).value_or(0) | kChecksumBit;
    // Drops the stored address in front and the format byte behind: 8 characters leave 4, 6 leave
    // 2. This relies on the lengths parseConfigReply lets through.
    const QString codes = text.mid(2, text.size() - 4);
    return QStringLiteral("%0000") + codes + addressText(format);
}

QString StoredConfig::restoreCommand() const
{
    return QStringLiteral("%00") + text;
}

std::optional<StoredConfig> parseConfigReply(const QString &reply)
{
    const Reply r(reply);
    if (!r.isAccepted() || (reply.size() != 7 && reply.size() != 9))
        return std::nullopt;
    for (qsizetype i = 1; i < reply.size(); ++i) {
        if (!isHexDigit(reply[i]))
            return std::nullopt;
    }
    return StoredConfig{reply.mid(1)};
}

QString slotListingCommand(const QString &address)
{
    return QLatin1Char('$') + address + QLatin1Char('T');
}

std::optional<QList<ListedSlot>> parseSlotListing(const QString &reply, bool withChecksum)
{
    const Reply r(reply);
    if (!r.isAccepted())
        return std::nullopt;
    const int codeCharacters = r.length() - 3 - (withChecksum ? 2 : 0);
    if (codeCharacters < 0 || codeCharacters % 2 != 0)
        return std::nullopt;
    const QString codes = reply.mid(3, codeCharacters);
    for (QChar c : codes) {
        if (!isCodeCharacter(c))
            return std::nullopt;
    }

    QList<ListedSlot> occupied;
    const int last = std::min(lastSlotNumber(r.length(), withChecksum), kMaxSlotNumber);
    for (int s = 0; s <= last; ++s) {
        const QString code = codes.mid(2 * s, 2);
        // A code without a card is skipped while s keeps counting, so the slots after a gap keep
        // their own numbers.
        if (const auto card = slotCard(code))
            occupied.append(ListedSlot{s, code, *card});
    }
    return occupied;
}

} // namespace protocol
