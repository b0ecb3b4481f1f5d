/*
 * Answers questions about model names and card codes by walking the constexpr tables of the header
 * from front to back. The first matching entry decides, and a name or code without an entry falls
 * through to a default instead of an error. slotCard takes its model name from slotCardModel and
 * the rest from the table. No function keeps state, so calls may come in any order.
 */
#include "search/ModelTables.h"

#include "link/Rounding.h"

#include <cmath>

namespace search {

namespace {

bool sameText(QStringView text, std::string_view data)
{
    return text == QLatin1String(data.data(), qsizetype(data.size()));
}

QString toQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

struct Renaming
{
    std::string_view reported;
    std::string_view shown;
};

constexpr std::array<Renaming, 2> kDisplayRenamings{{
    {"K343P", "K343+"},
    {"K348P", "K348+"},
}};

// The card whose code is not a number: its model keeps the "3" that the code leaves out.
constexpr std::string_view kM536HCode = "6H";

} // namespace

bool isSupportedModel(QStringView model)
{
    for (std::string_view name : kK300Models) {
        if (sameText(model, name))
            return true;
    }
    if (sameText(model, kMainUnitModel))
        return true;
    for (std::string_view name : kCardModels) {
        if (sameText(model, name))
            return true;
    }
    return false;
}

QString displayModelName(const QString &model)
{
    for (const Renaming &renaming : kDisplayRenamings) {
        if (sameText(model, renaming.reported))
            return toQString(renaming.shown);
    }
    return model;
}

std::optional<QString> supportedDisplayName(const QString &model)
{
    // The check takes the reported name, before any renaming: the supported list holds "K343P" but
    // not "K343+".
    if (!isSupportedModel(model))
        return std::nullopt;
    return displayModelName(model);
}

QString slotCardModel(QStringView code)
{
    // Under the general rule below, "6H" would become "M56H", a model that no table lists.
    if (sameText(code, kM536HCode))
        return QStringLiteral("M53") + code.toString();
    return QStringLiteral("M5") + code.toString();
}

std::optional<SlotCard> slotCard(QStringView code)
{
    if (sameText(code, kEmptySlotCode))
        return std::nullopt;
    SlotCard card;
    card.model = slotCardModel(code);
    // Codes are unique in the table, so the first match ends the search; without one the defaults
    // of SlotCard stay.
    for (const SlotCodeEntry &entry : kSlotCodeTable) {
        if (sameText(code, entry.code)) {
            card.channelCount = entry.channelCount;
            card.dSuffixUnderAddress00 = entry.dSuffixUnderAddress00;
            break;
        }
    }
    return card;
}

int lastSlotNumber(int replyLength, bool checksum)
{
    // Each code takes two characters. 19 characters without checksum leave 16, so 8 codes and last
    // slot 7; 18 leave 15, and 6.5 rounds to 6.
    const double codeCharacters = double(replyLength) - (checksum ? 5 : 3);
    return int(roundHalfEven(codeCharacters / 2.0 - 1.0));
}

QString modelDescription(QStringView model)
{
    for (const ModelDescriptionEntry &entry : kModelDescriptionTable) {
        if (sameText(model, entry.model))
            return toQString(entry.description);
    }
    return QString();
}

CardDescription cardDescription(QStringView cardModel)
{
    for (const CardDescriptionEntry &entry : kCardDescriptionTable) {
        if (sameText(cardModel, entry.model))
            return {toQString(entry.moduleText), toQString(entry.description)};
    }
    return {};
}

} // namespace search
