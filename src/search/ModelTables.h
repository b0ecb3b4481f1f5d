#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

// The model tables of the search and the module lists: which model names the program
// supports, how the backplane's card codes name their cards, and the description texts of the
// module list and of a main unit's slot list. Names are compared whole and case-sensitively.

namespace search {

// ---------------------------------------------------------------------------------------------
// Supported models.

inline constexpr std::array<std::string_view, 25> kK300Models{
    "K302", "K302D", "K306",  "K309", "K325D", "K331",  "K337", "K343", "K343P",
    "K348", "K348M", "K348P", "K357", "K361",  "K366",  "K372", "K374", "K376",
    "K378", "K383",  "K387",  "K389", "K394",  "K394D", "K394N"};

inline constexpr std::string_view kMainUnitModel = "M500";

inline constexpr std::array<std::string_view, 13> kCardModels{
    "M503", "M536", "M536H", "M541", "M547", "M562", "M564",
    "M567", "M571", "M573",  "M582", "M585", "M592"};

inline constexpr int kSupportedModelCount =
    int(kK300Models.size()) + 1 + int(kCardModels.size()); // 39

bool isSupportedModel(QStringView model);

// The name shown in the tree for a model: K343P as "K343+", K348P as "K348+", every other
// name unchanged. The node's key keeps the reported name.
QString displayModelName(const QString &model);

// The model check of the search in one call: the display name of a supported model, nullopt
// for any other name.
std::optional<QString> supportedDisplayName(const QString &model);

// ---------------------------------------------------------------------------------------------
// Card codes of the backplane's slot listing.

// The code of an empty slot.
inline constexpr std::string_view kEmptySlotCode = "FF";

struct SlotCodeEntry
{
    std::string_view code;
    int channelCount;           // channel nodes below the slot node
    bool dSuffixUnderAddress00; // "/D" after the model in the slot node's text, when the
                                // main unit was found at address 00 without checksum
};

// The card codes the program knows. The card model is not looked up here but formed from the
// code (slotCardModel), so that an unknown code still names a card.
inline constexpr std::array<SlotCodeEntry, 13> kSlotCodeTable{{
    {"03", 3, false},
    {"36", 8, false},
    {"6H", 8, false},
    {"41", 7, false},
    {"47", 4, false},
    {"62", 0, false},
    {"64", 0, true},
    {"67", 0, false},
    {"71", 0, false},
    {"73", 0, true},
    {"82", 0, false},
    {"85", 0, false},
    {"92", 4, false},
}};

// "M53" followed by the code for "6H" (M536H), "M5" followed by the code for every other code
// (an unknown "99" gives M599; a one-character code from a cut reply gives "M5" and it).
QString slotCardModel(QStringView code);

struct SlotCard
{
    QString model;
    int channelCount = 0;
    bool dSuffixUnderAddress00 = false;
};

// The card in a slot by its code; nullopt for an empty slot ("FF"). Unknown codes give a card
// without channels and without "/D".
std::optional<SlotCard> slotCard(QStringView code);

// The last slot number that a listing reply of replyLength characters holds: (L - 3) / 2 - 1
// without checksum, (L - 5) / 2 - 1 with it, rounded to the nearest integer with halves going
// to the even one. Below 0 when the reply holds no code.
int lastSlotNumber(int replyLength, bool checksum);

// ---------------------------------------------------------------------------------------------
// Description texts.

// The Description column of the module list for a model; empty for the main unit and for any
// model that the table does not list.
QString modelDescription(QStringView model);

// The Module and Description columns of a main unit's slot list for a card model; both empty
// for a model that the table does not list.
struct CardDescription
{
    QString moduleText;
    QString description;
};
CardDescription cardDescription(QStringView cardModel);

struct ModelDescriptionEntry
{
    std::string_view model;
    std::string_view description;
};

inline constexpr std::array<ModelDescriptionEntry, 25> kModelDescriptionTable{{
    {"K302", "Thermocuple Input Module"},
    {"K302D", "Thermocuple Input Module with LED Display"},
    {"K306", "Analog Input Module"},
    {"K309", "RTD Input Module"},
    {"K325D", "Analog Input Module with LED Display"},
    {"K331", "6-channel RTD Input Module"},
    {"K337", "Strain Gauge Input Module"},
    {"K343", "8-channel Analog Input Module"},
    {"K348", "8-channel Analog Input Module"},
    {"K343P", "8-channel Analog Input Module"},
    {"K348M", "8-channel Analog Input Data Logger"},
    {"K348P", "8-channel Analog Input Module"},
    {"K357", "8-channel Universal Analog Input Module"},
    {"K361", "Analog Output Module"},
    {"K366", "4-CH Analog Output Module"},
    {"K372", "Digital I/O Module"},
    {"K376", "Isolated Digital Input Module"},
    {"K374", "16-channel Digital Input Module"},
    {"K383", "8-channel Digital Input Module & 8-channel Digital Output Module"},
    {"K378", "16-channel Digital Input Module"},
    {"K387", "Relay Output Module"},
    {"K389", "8-channel Relay Output Module"},
    {"K394", "Counter/Frequency Input Module"},
    {"K394D", "Counter/Frequency Input Module with LED Display"},
    {"K394N", "Counter/Frequency Input Module with LED Display"},
}};

struct CardDescriptionEntry
{
    std::string_view model;
    std::string_view moduleText;
    std::string_view description;
};

inline constexpr std::array<CardDescriptionEntry, 13> kCardDescriptionTable{{
    {"M503", "ZOLT-M503", "3-channel RTD input module"},
    {"M536", "ZOLT-M536", "8-channel Analog input module"},
    {"M536H", "ZOLT-M536H", "8-channel High Speed Analog input module"},
    {"M541", "ZOLT-M541", "7-channel Thermocouple input module"},
    {"M547", "ZOLT-M547", "4-channel Analog output module"},
    {"M562", "ZOLT-M562", "16-channel universal digital I/O module"},
    {"M564", "ZOLT-M564/D", "16-channel digital input module"},
    {"M567", "ZOLT-M567", "8-channel isolated digital input module"},
    {"M571", "ZOLT-M571S", "8-channel isolated digital input&8-channel isolated output  module"},
    {"M573", "ZOLT-M573/D", "16-channel digital output module"},
    {"M582", "ZOLT-M582", "Relay output module"},
    {"M585", "ZOLT-M585", "Relay output module"},
    {"M592", "ZOLT-M592", "Counter/Frequency input module"},
}};

} // namespace search
