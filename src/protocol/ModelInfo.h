#pragma once

#include "protocol/CodeTables.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <span>
#include <string_view>

// The one table of the models the program serves: a row per K300 module, the M500 main unit and
// each backplane card. Every fact that differs between models is a column of it; code asks the
// row (modelInfo(name)->family) instead of comparing names. Names are compared whole and
// case-sensitively, as the devices report them.
//
// A new model is a new row: its page follows from its family and the columns; the tests of
// ModelInfo say which columns every model must fill.

namespace protocol {

// Which page (or window) serves a model. The order matters: the K300 modules' families come
// first, then the main unit, then the backplane cards' (ModelInfo::isModule and isCard).
enum class ModelFamily {
    SingleInput,   // one analog reading with its lamps and alarm (K302, K302D, K306, K309, ...)
    EightInputs,   // eight analog inputs (K343, K348, K348M)
    AnalogOutput,  // K361
    DigitalIo,     // two rows of lamps (K372, K376, K378, K387)
    Counter,       // counter/frequency inputs (K394, K394D, K394N)
    OwnWindow,     // a window of its own in place of a page (K331, K343P, ...)
    MainUnit,      // M500
    InputCard,     // analog input card (M503, M536, M541)
    HighSpeedCard, // analog input card with a range per channel (M536H)
    OutputCard,    // analog output card (M547)
    CounterCard,   // counter card (M592)
    DigitalCard,   // two rows of lamps (M562, M564, ...)
};

// What the inputs of an analog model measure, where the page depends on it.
enum class Sensor {
    None,
    Voltage,      // volt, millivolt and current ranges
    Thermocouple, // thermocouple ranges besides the voltage ones: a cold junction to calibrate
    Rtd,          // resistance thermometers: an offset instead of a zero, no lamps
    StrainGauge,  // a bridge with an excitation output of its own
};

// What a card's CmbSTimeSlewRate offers.
enum class TimeSlewList {
    None,             // the list is not the card's: it keeps what it holds
    IntegrationTimes, // kIntegrationTimeTable
    SlewRates,        // the slew rates of the channel's output range (built by its read-back)
};

// The lamp rows of a digital model: lamps first..last of a row, captioned prefix + (element
// number + offset); a null prefix shows the lamps with the captions they have (the M562's
// channels are inputs or outputs as the card is set up, so its read-back captions them).
struct LampRun
{
    int first;
    int last;
    const char *prefix;
    int offset;
};

// Where one byte of a digital model's live reply goes: the lamp row it lights (with the row's
// value label), from lamp `first` on, one lamp for each of its `count` lowest bits.
enum class LampRow { None, Lower, Upper };
struct ByteRoute
{
    LampRow row = LampRow::None;
    int first = 0;
    int count = 8;
};
using ByteRoutes = std::array<ByteRoute, 2>; // the reply's bytes in the order they come
// How a click on an output lamp of a row switches its channel: one single-channel data command,
// "#" AA "1" c dd on a module, "#" AA "S" s "1" c dd on a card, with the channel c the lamp's
// index plus `channelOffset` as one hexadecimal digit. Some cards answer it with data (">"),
// and anything else is a refused output.
enum class OutputForm { None, Module, Card };
struct OutputRoute
{
    OutputForm form = OutputForm::None;
    int channelOffset = 0;
    bool answersData = false;
};

struct LampRows
{
    std::array<std::optional<LampRun>, 2> lower; // DIOL
    std::array<std::optional<LampRun>, 2> upper; // DIOH
    // LabDL's caption (nullptr hides LabDL), LabDH's caption (LabDH shown; nullptr leaves it
    // hidden), and whether LabDHv, the upper row's value, shows.
    const char *lowerTitle;
    const char *upperTitle;
    bool upperValue;
    // The bytes of the state read, and of the cards' read of the channels taken out of use
    // (none for the models without that read).
    ByteRoutes state;
    ByteRoutes outOfUse = {};
    // The card reports which channels are inputs and which outputs: its read-back captions
    // the lamps.
    bool directionsFromDevice = false;
    // The output commands of the lower row (DIOL) and the upper row (DIOH).
    OutputRoute lowerOutputs = {};
    OutputRoute upperOutputs = {};
    bool hasOutOfUseRead() const
    {
        return outOfUse[0].row != LampRow::None || outOfUse[1].row != LampRow::None;
    }
};

struct ModelInfo
{
    std::string_view name = {}; // as the device reports it
    ModelFamily family = ModelFamily::SingleInput;
    std::string_view displayName = {}; // what the tree shows, where it differs from the name
    // The module list's Description column (K300 modules), the slot list's (cards).
    std::string_view description = {};
    // What follows the model where it is sold under a longer name ("/D", "S").
    std::string_view soldSuffix = {};
    std::string_view slotCode = {}; // cards: the code of the main unit's slot listing
    int channels = 0;               // cards: channel nodes below the slot node, rows of its page
    Sensor sensor = Sensor::None;
    // The range list (CmbRange of a module page, CmbSRange of a card page) and the format list
    // (CmbDataFormat of a module page, CmbSFormat of a card page), in table order.
    CodeTable ranges = {};
    CodeTable formats = {};
    TimeSlewList timeSlew = TimeSlewList::None;
    CodeTable alarmTypes = {};       // the alarm type lists of a card channel
    FormatFields format = {};        // what a configuration command writes into the format byte
    bool rangePerChannel = false;    // cards whose range is set on the channel page
    bool alarm = false;              // the module alarm (mode, limits, latch, event counter)
    bool linearScaling = false;      // the linear mapping of a reading
    bool led = false;                // an LED display that the LED display window can drive
    bool dataLogger = false;         // a data logger with its memory and its tabs
    const LampRows *lamps = nullptr; // the lamp rows of a digital model

    bool isModule() const { return family <= ModelFamily::OwnWindow; } // a K300 module
    bool isMainUnit() const { return family == ModelFamily::MainUnit; }
    bool isCard() const { return family > ModelFamily::MainUnit; }
    bool hasOwnWindow() const { return family == ModelFamily::OwnWindow; }
    bool hasCjc() const { return sensor == Sensor::Thermocouple; }
    // A card whose data format is always engineering units: the page shows it as text.
    bool fixedEngineeringFormat() const
    {
        return (family == ModelFamily::InputCard || family == ModelFamily::OutputCard) &&
               formats.empty();
    }
    // The name the tree shows, and the name the model is sold under.
    QString shownName() const;
    QString soldName() const;
    // The "/D" of the slot node's text under a main unit found at 00 without checksum.
    bool dSuffix() const { return soldSuffix == "/D"; }
};

// Every row, K300 modules first, then the main unit and the cards.
std::span<const ModelInfo> models();
// The row of a model; nullptr for a name the program does not serve.
const ModelInfo *modelInfo(QStringView name);

// The main unit's name, and the name its extended firmware reports instead.
inline constexpr std::string_view kMainUnitModel = "M500";
inline constexpr std::string_view kMainUnitExtendedName = "M500E";
bool isMainUnit(QStringView model);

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

// "M53" followed by the code for "6H" (M536H), "M5" followed by the code for every other code
// (an unknown "99" gives M599; a one-character code from a cut reply gives "M5" and it).
QString slotCardModel(QStringView code);

struct SlotCard
{
    QString model;
    int channelCount = 0;
    bool dSuffixUnderAddress00 = false;
};

// The card in a slot by its code; nullopt for an empty slot ("FF"). The card model is formed
// from the code (slotCardModel), so that an unknown code still names a card, without channels
// and without "/D".
std::optional<SlotCard> slotCard(QStringView code);

// The last slot number that a listing reply of replyLength characters holds: (L - 3) / 2 - 1
// without checksum, (L - 5) / 2 - 1 with it, rounded to the nearest integer with halves going
// to the even one. Below 0 when the reply holds no code.
int lastSlotNumber(int replyLength, bool checksum);

// ---------------------------------------------------------------------------------------------
// Description texts.

// The Description column of the module list for a K300 model; empty for the main unit, the
// cards and any name the table does not hold.
QString modelDescription(QStringView model);

// The Module and Description columns of a main unit's slot list for a card model; both empty
// for anything but a card of the table.
struct CardDescription
{
    QString moduleText;
    QString description;
};
CardDescription cardDescription(QStringView cardModel);

} // namespace protocol
