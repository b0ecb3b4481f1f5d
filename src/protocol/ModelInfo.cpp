/*
 * Holds the constant table of known device models and answers questions about them by model name
 * or slot code. The lamp layouts come first because rows of the table point to them. Most name and
 * description functions find their row through modelInfo, while slotCard builds a model name from
 * the code and then searches the card rows for that code. A name without a row yields null, an
 * empty result or the name itself, depending on the function. Nothing here changes at run time, so
 * row pointers and the span from models stay valid for the whole program.
 */
#include "protocol/ModelInfo.h"

#include "protocol/Rounding.h"
#include "protocol/Text.h"

namespace protocol {

namespace {

// ---- Lamp rows of the digital models ---------------------------------------------------------

constexpr const char *kDI = "DI  ";
constexpr const char *kDO = "DO  &"; // an output the user switches by its lamp; "&" marks the key

constexpr const char *kInput = "Digital Input";
constexpr const char *kOutput = "Digital Output";
constexpr const char *kRelay = "Relay Output";

// clang-format off
constexpr ByteRoute kUpper{LampRow::Upper};
constexpr ByteRoute kLower{LampRow::Lower};
constexpr ByteRoute kNone{};
// The entries follow the order of the state bytes in the reply: the first byte lights the upper
// row and the second the lower one, the same order directionCaptions uses for its two bytes.
constexpr ByteRoutes kUpperThenLower{kUpper, kLower};
// The 16-channel cards switch channels 0 to 7 from the lower row and 8 to F from the upper one,
// and answer the upper channels with data.
constexpr OutputRoute kCardLow{OutputForm::Card};
// The 8 is added to the lamp's number within the row, so upper lamp 0 switches channel 8.
constexpr OutputRoute kCardHigh{OutputForm::Card, 8, true};

// The lower row comes first in each layout, then the upper one. A run names its first and last
// lamp, the caption prefix and the number added to the lamp to get the shown channel; here seven
// inputs 0 to 6 lie below eight outputs 0 to 7.
constexpr LampRows kLampsK372{{LampRun{0, 6, kDI, 0}}, {LampRun{0, 7, kDO, 0}}, kInput, kOutput, true,
                              kUpperThenLower, {}, false, {}, {OutputForm::Module}};
// With one row in use, the upper run list is empty and its title is null; the state is taken from
// the first byte, whereas kLampsM567 takes it from the second.
constexpr LampRows kLampsK376{{LampRun{0, 7, kDI, 0}}, {}, kInput, nullptr, false, {kLower, kNone}};
constexpr LampRows kLampsK378{{LampRun{0, 7, kDI, 0}}, {LampRun{0, 7, kDI, 8}}, kInput, kInput, true,
                              kUpperThenLower};
// The relays are the low four bits of the state byte.
// The relays are channels 0 to 3, on lamps 4 to 7.
constexpr LampRows kLampsK387{{LampRun{4, 7, kDO, -4}}, {}, kRelay, nullptr, false,
                              {ByteRoute{LampRow::Lower, 4, 4}, kNone}, {}, false,
                              {OutputForm::Module, -4}};
// The captions are null because a channel of this card may be an input or an output;
// directionCaptions makes such texts from a direction reply. Both rows still have an output route,
// since either may hold outputs.
constexpr LampRows kLampsM562{{LampRun{0, 7, nullptr, 0}}, {LampRun{0, 7, nullptr, 0}}, nullptr, nullptr,
                              true, kUpperThenLower, kUpperThenLower, true, kCardLow, kCardHigh};
constexpr LampRows kLampsM564{{LampRun{0, 7, kDI, 0}}, {LampRun{0, 7, kDI, 8}}, kInput, kInput, true,
                              kUpperThenLower};
constexpr LampRows kLampsM567{{LampRun{0, 7, kDI, 0}}, {}, kInput, nullptr, false, {kNone, kLower}};
// The prefix lacks the "&" of kDO, so these outputs get no access key. The route has the same
// final true as kCardHigh but no channel offset, as the outputs are channels 0 to 7.
constexpr LampRows kLampsM571{{LampRun{0, 7, "DO  ", 0}}, {LampRun{0, 7, kDI, 0}}, kOutput, kInput, true,
                              kUpperThenLower, {kNone, kLower}, false, {OutputForm::Card, 0, true}};
// The upper row needs two runs because the access key must mark a digit that differs between
// channels: lamps 0 and 1 show 8 and 9, while lamps 2 to 7 put a "1" before the key and subtract
// 2, so lamp 2 reads as channel 10.
constexpr LampRows kLampsM573{{LampRun{0, 7, kDO, 0}}, {LampRun{0, 1, kDO, 8}, LampRun{2, 7, "DO 1&", -2}},
                              kOutput, kOutput, true, kUpperThenLower, kUpperThenLower, false,
                              kCardLow, kCardHigh};
// Six relays on lamps 0 to 5, so the row ends before lamps 6 and 7; kLampsM585 differs only in
// using all eight.
constexpr LampRows kLampsM582{{LampRun{0, 5, kDO, 0}}, {}, kRelay, nullptr, false, {kLower, kNone},
                              {kLower, kNone}, false, kCardLow};
constexpr LampRows kLampsM585{{LampRun{0, 7, kDO, 0}}, {}, kRelay, nullptr, false, {kLower, kNone},
                              {kLower, kNone}, false, kCardLow};
// clang-format on

// ---- The table ----------------------------------------------------------------------------------

using F = ModelFamily;

// The data formats of the single-reading inputs and the analog output; "Ohms" is the RTD's own.
constexpr CodeTable kDataFormats = CodeTable(kDataFormatTable).first(3);

// One row per model, and the array size must follow when a row is added or removed: too small a
// number does not compile, and too large a one leaves blank rows that models would hand out.
// Designated initializers must keep the order in which ModelInfo declares its members; members
// left out take their defaults. Names must be unique, as modelInfo stops at the first match, and
// so must the slot codes of the cards for slotCard. The lamps pointers refer to the constants
// above, which live as long as the table.
constexpr std::array<ModelInfo, 39> kModels{{
    // ---- K300 modules
    {.name = "K302",
     .family = F::SingleInput,
     .description = "Thermocuple Input Module",
     .sensor = Sensor::Thermocouple,
     .ranges = kRangeK302Family,
     .formats = kDataFormats,
     .format = {.dataFormat = true},
     .alarm = true},
    {.name = "K302D",
     .family = F::SingleInput,
     .description = "Thermocuple Input Module with LED Display",
     .sensor = Sensor::Thermocouple,
     .ranges = kRangeK302Family,
     .formats = kDataFormats,
     .format = {.dataFormat = true},
     .alarm = true},
    {.name = "K306",
     .family = F::SingleInput,
     .description = "Analog Input Module",
     .sensor = Sensor::Voltage,
     .ranges = kRangeK306Family,
     .formats = kDataFormats,
     .format = {.dataFormat = true},
     .alarm = true},
    {.name = "K309",
     .family = F::SingleInput,
     .description = "RTD Input Module",
     .sensor = Sensor::Rtd,
     .ranges = kRangeK309,
     .formats = kDataFormatTable,
     .format = {.dataFormat = true}},
    {.name = "K325D",
     .family = F::SingleInput,
     .description = "Analog Input Module with LED Display",
     .sensor = Sensor::Voltage,
     .ranges = kRangeK306Family,
     .formats = kDataFormats,
     .format = {.dataFormat = true},
     .alarm = true,
     .linearScaling = true,
     .led = true},
    {.name = "K331", .family = F::OwnWindow, .description = "6-channel RTD Input Module"},
    {.name = "K337",
     .family = F::SingleInput,
     .description = "Strain Gauge Input Module",
     .sensor = Sensor::StrainGauge,
     .ranges = kRangeK337,
     .formats = kDataFormats,
     .format = {.dataFormat = true},
     .alarm = true},
    {.name = "K343",
     .family = F::EightInputs,
     .description = "8-channel Analog Input Module",
     .sensor = Sensor::Voltage,
     .ranges = kRangeK306Family,
     .formats = kIntegrationTimeTable,
     .format = {.integrationTime = true}},
    {.name = "K343P",
     .family = F::OwnWindow,
     .displayName = "K343+",
     .description = "8-channel Analog Input Module"},
    {.name = "K348",
     .family = F::EightInputs,
     .description = "8-channel Analog Input Module",
     .sensor = Sensor::Thermocouple,
     .ranges = kRangeK302Family,
     .formats = kIntegrationTimeTable,
     .format = {.integrationTime = true}},
    {.name = "K348M",
     .family = F::EightInputs,
     .description = "8-channel Analog Input Data Logger",
     .sensor = Sensor::Thermocouple,
     .ranges = kRangeK302Family,
     .formats = kIntegrationTimeTable,
     .format = {.integrationTime = true},
     .dataLogger = true},
    {.name = "K348P",
     .family = F::OwnWindow,
     .displayName = "K348+",
     .description = "8-channel Analog Input Module"},
    {.name = "K357",
     .family = F::OwnWindow,
     .description = "8-channel Universal Analog Input Module"},
    {.name = "K361",
     .family = F::AnalogOutput,
     .description = "Analog Output Module",
     .ranges = kRangeK361,
     .formats = kDataFormats,
     .format = {.slewRate = true, .dataFormat = true}},
    {.name = "K366", .family = F::OwnWindow, .description = "4-CH Analog Output Module"},
    {.name = "K372",
     .family = F::DigitalIo,
     .description = "Digital I/O Module",
     .lamps = &kLampsK372},
    {.name = "K374", .family = F::OwnWindow, .description = "16-channel Digital Input Module"},
    {.name = "K376",
     .family = F::DigitalIo,
     .description = "Isolated Digital Input Module",
     .lamps = &kLampsK376},
    {.name = "K378",
     .family = F::DigitalIo,
     .description = "16-channel Digital Input Module",
     .lamps = &kLampsK378},
    {.name = "K383",
     .family = F::OwnWindow,
     .description = "8-channel Digital Input Module & 8-channel Digital Output Module"},
    {.name = "K387",
     .family = F::DigitalIo,
     .description = "Relay Output Module",
     .lamps = &kLampsK387},
    {.name = "K389", .family = F::OwnWindow, .description = "8-channel Relay Output Module"},
    {.name = "K394",
     .family = F::Counter,
     .description = "Counter/Frequency Input Module",
     .ranges = kRangeK394,
     .format = {.frequencyGate = true}},
    {.name = "K394D",
     .family = F::Counter,
     .description = "Counter/Frequency Input Module with LED Display",
     .ranges = kRangeK394,
     .format = {.frequencyGate = true},
     .led = true},
    {.name = "K394N",
     .family = F::Counter,
     .description = "Counter/Frequency Input Module with LED Display",
     .ranges = kRangeK394,
     .format = {.frequencyGate = true},
     .led = true},

    // ---- The main unit
    {.name = kMainUnitModel, .family = F::MainUnit},

    // ---- Backplane cards
    {.name = "M503",
     .family = F::InputCard,
     .description = "3-channel RTD input module",
     .slotCode = "03",
     .channels = 3,
     .sensor = Sensor::Rtd,
     .ranges = kRangeM503,
     .formats = kCardFormatM503,
     .timeSlew = TimeSlewList::IntegrationTimes,
     .alarmTypes = kAlarmTypeList,
     .format = {.integrationTime = true, .dataFormat = true}},
    {.name = "M536",
     .family = F::InputCard,
     .description = "8-channel Analog input module",
     .slotCode = "36",
     .channels = 8,
     .sensor = Sensor::Voltage,
     .ranges = kRangeM536,
     .timeSlew = TimeSlewList::IntegrationTimes,
     .alarmTypes = kAlarmTypeList,
     .format = {.integrationTime = true}},
    {.name = "M536H",
     .family = F::HighSpeedCard,
     .description = "8-channel High Speed Analog input module",
     .slotCode = "6H",
     .channels = 8,
     .sensor = Sensor::Voltage,
     .ranges = kRangeM536H,
     .formats = kCardFormatM536H,
     .alarmTypes = kAlarmTypeList,
     .format = {.integrationTime = true, .dataFormat = true},
     .rangePerChannel = true},
    {.name = "M541",
     .family = F::InputCard,
     .description = "7-channel Thermocouple input module",
     .slotCode = "41",
     .channels = 7,
     .sensor = Sensor::Thermocouple,
     .ranges = kRangeM541,
     .timeSlew = TimeSlewList::IntegrationTimes,
     .alarmTypes = kAlarmTypeList,
     .format = {.integrationTime = true}},
    {.name = "M547",
     .family = F::OutputCard,
     .description = "4-channel Analog output module",
     .slotCode = "47",
     .channels = 4,
     .ranges = kRangeM547,
     .timeSlew = TimeSlewList::SlewRates,
     .alarmTypes = kAlarmTypeList,
     .format = {.slewRate = true},
     .rangePerChannel = true},
    {.name = "M562",
     .family = F::DigitalCard,
     .description = "16-channel universal digital I/O module",
     .slotCode = "62",
     .lamps = &kLampsM562},
    {.name = "M564",
     .family = F::DigitalCard,
     .description = "16-channel digital input module",
     .soldSuffix = "/D",
     .slotCode = "64",
     .lamps = &kLampsM564},
    {.name = "M567",
     .family = F::DigitalCard,
     .description = "8-channel isolated digital input module",
     .slotCode = "67",
     .lamps = &kLampsM567},
    {.name = "M571",
     .family = F::DigitalCard,
     .description = "8-channel isolated digital input&8-channel isolated output  module",
     .soldSuffix = "S",
     .slotCode = "71",
     .lamps = &kLampsM571},
    {.name = "M573",
     .family = F::DigitalCard,
     .description = "16-channel digital output module",
     .soldSuffix = "/D",
     .slotCode = "73",
     .lamps = &kLampsM573},
    {.name = "M582",
     .family = F::DigitalCard,
     .description = "Relay output module",
     .slotCode = "82",
     .lamps = &kLampsM582},
    {.name = "M585",
     .family = F::DigitalCard,
     .description = "Relay output module",
     .slotCode = "85",
     .lamps = &kLampsM585},
    {.name = "M592",
     .family = F::CounterCard,
     .description = "Counter/Frequency input module",
     .slotCode = "92",
     .channels = 4,
     .ranges = kRangeM592,
     .formats = kCardFormatM592,
     .alarmTypes = kAlarmTypeListM592,
     .format = {.dataFormat = true}},
}};

// The card whose code is not a number: its model keeps the "3" that the code leaves out.
constexpr std::string_view kM536HCode = "6H";

} // namespace

QString ModelInfo::shownName() const
{
    // Only a model whose shown name differs sets displayName: "K343P" is shown as "K343+", "K343"
    // as itself.
    return toQString(displayName.empty() ? name : displayName);
}

QString ModelInfo::soldName() const
{
    // Built from the table name, not from displayName: "M564" gives "M564/D" and "M571" gives
    // "M571S"; without a suffix the name stays as it is.
    return toQString(name) + toQString(soldSuffix);
}

std::span<const ModelInfo> models()
{
    return kModels;
}

const ModelInfo *modelInfo(QStringView name)
{
    // A linear search over a few dozen rows. The result points into the constant table, so callers
    // must not free it and must test it for null.
    for (const ModelInfo &row : kModels) {
        if (sameText(name, row.name))
            return &row;
    }
    return nullptr;
}

bool isMainUnit(QStringView model)
{
    // Compares with the constant directly; the main unit also has a row in the table, under the
    // same constant, so it counts as a supported model too.
    return sameText(model, kMainUnitModel);
}

bool isSupportedModel(QStringView model)
{
    return modelInfo(model) != nullptr;
}

QString displayModelName(const QString &model)
{
    const ModelInfo *row = modelInfo(model);
    // An unknown model comes back unchanged, so there is something to show in every case;
    // supportedDisplayName is the one to use when unknown models must be told apart.
    return row ? row->shownName() : model;
}

std::optional<QString> supportedDisplayName(const QString &model)
{
    const ModelInfo *row = modelInfo(model);
    if (!row)
        return std::nullopt;
    return row->shownName();
}

QString slotCardModel(QStringView code)
{
    // Most codes are the last two digits of the model, so "36" gives "M536". "6H" would turn into
    // "M56H" that way and needs the longer prefix to become "M536H". The code is not checked
    // against the table.
    if (sameText(code, kM536HCode))
        return QStringLiteral("M53") + code.toString();
    return QStringLiteral("M5") + code.toString();
}

std::optional<SlotCard> slotCard(QStringView code)
{
    // Nullopt means an empty slot only. A code without a row still yields a card, with its built
    // model name and the default values of the other fields, so an unknown card is not mistaken
    // for an empty slot.
    if (sameText(code, kEmptySlotCode))
        return std::nullopt;
    SlotCard card;
    card.model = slotCardModel(code);
    for (const ModelInfo &row : kModels) {
        if (row.isCard() && sameText(code, row.slotCode)) {
            card.channelCount = row.channels;
            card.dSuffixUnderAddress00 = row.dSuffix();
            break;
        }
    }
    return card;
}

int lastSlotNumber(int replyLength, bool checksum)
{
    // Three characters of the reply, or five with a checksum, are not slot codes; the rest holds
    // two per slot. Slots count from 0, hence the minus 1: 19 characters leave 16, which is 8
    // codes and last slot 7, and a reply without codes gives -1. Dividing as double keeps the half
    // of an odd length for the rounding: 18 characters give 6.5 and so 6, 20 give 7.5 and so 8.
    const double codeCharacters = double(replyLength) - (checksum ? 5 : 3);
    return int(roundHalfEven(codeCharacters / 2.0 - 1.0));
}

QString modelDescription(QStringView model)
{
    const ModelInfo *row = modelInfo(model);
    // A card gives an empty text here just as an unknown model does; its description comes from
    // cardDescription.
    if (!row || !row->isModule())
        return QString();
    return toQString(row->description);
}

CardDescription cardDescription(QStringView cardModel)
{
    const ModelInfo *row = modelInfo(cardModel);
    // The counterpart for cards: a module or unknown model gives an empty description. The name
    // part uses soldName, so the suffix appears here although shownName leaves it out.
    if (!row || !row->isCard())
        return {};
    return {QStringLiteral("ZOLT-") + row->soldName(), toQString(row->description)};
}

} // namespace protocol
