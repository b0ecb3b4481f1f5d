#include "protocol/CodeTables.h"

#include "protocol/ModelInfo.h"
#include "protocol/ReplyFields.h"

namespace protocol {

namespace {

std::optional<int> withinList(std::optional<int> index, CodeTable list)
{
    if (index && *index >= 0 && *index < int(list.size()))
        return index;
    return std::nullopt;
}

// ---- Which lists each model's page holds ------------------------------------------------------

// The row of a K300 module, and of a card; nullptr for anything else.
const ModelInfo *moduleRow(QStringView model)
{
    const ModelInfo *row = modelInfo(model);
    return row && row->isModule() ? row : nullptr;
}

const ModelInfo *cardRow(QStringView card)
{
    const ModelInfo *row = modelInfo(card);
    return row && row->isCard() ? row : nullptr;
}

// The data format list of a module page: integration times on the 8-channel inputs, the
// data formats elsewhere (entry 3 "Ohms" on the RTD module only).
CodeTable dataFormatListOf(QStringView model)
{
    const ModelInfo *row = moduleRow(model);
    return row ? row->formats : CodeTable();
}

// The value of a text of "0"/"1" characters, as the format codes of the card lists are written.
int bitsValue(std::string_view bits)
{
    int value = 0;
    for (char c : bits)
        value = value * 2 + (c == '1' ? 1 : 0);
    return value;
}

// ---- The comparison chain of the module range read-back -------------------------------------

struct RangeFamily
{
    CodeTable entries;
    RangeUnitLabels labels;
};

// In the order the read-back compares them.
constexpr std::array<RangeFamily, 5> kModuleRangeChain{{
    {kRangeK302Family, RangeUnitLabels::ReadingAndAlarms},
    {kRangeK306Family, RangeUnitLabels::ReadingAndAlarms},
    {kRangeK309, RangeUnitLabels::Reading},
    {kRangeK361, RangeUnitLabels::AnalogOutput},
    {kRangeK394, RangeUnitLabels::Counters},
}};

struct ChainHit
{
    int index;
    const CodeEntry *entry;
    RangeUnitLabels labels;
};

std::optional<ChainHit> findInChain(QStringView tt)
{
    for (const RangeFamily &family : kModuleRangeChain) {
        const auto index = decodeCode(family.entries, tt);
        if (index)
            return ChainHit{*index, &family.entries[std::size_t(*index)], family.labels};
    }
    return std::nullopt;
}

// ---- Card range codes -----------------------------------------------------------------------

struct SlotRangeRow
{
    std::string_view code;
    int index;      // every card but M536H; -1 selects nothing
    int indexM536H; // M536H
};

constexpr std::array<SlotRangeRow, 32> kSlotRangeTable{{
    {"00", 0, 0},   {"01", 1, 1},   {"02", 2, 2},   {"03", 3, 3},   {"04", 4, 4},  {"05", 5, 5},
    {"06", 6, 6},   {"07", -1, 7},  {"08", 0, 8},   {"09", 1, 9},   {"0A", 2, 10}, {"0B", 3, 11},
    {"0C", 4, 4},   {"0D", 5, 5},   {"0E", 7, 7},   {"0F", 8, 8},   {"10", 9, 9},  {"11", 10, 10},
    {"12", 11, 11}, {"13", 12, 12}, {"14", 13, 13}, {"15", 14, 14}, {"20", 0, 0},  {"21", 1, 1},
    {"22", 2, 2},   {"23", 3, 3},   {"24", 4, 4},   {"25", 5, 5},   {"26", 6, 6},  {"27", 7, 7},
    {"28", 8, 8},   {"29", 9, 9},
}};

// Channel range codes of M536H and M547 channels, one table for both cards.
struct ChannelRangeRow
{
    std::string_view code;
    int index;
    std::string_view outputUnit; // LabAOS; "" leaves it
};

constexpr std::array<ChannelRangeRow, 15> kChannelRangeTable{{
    {"00", 0, ""},
    {"01", 1, ""},
    {"02", 2, ""},
    {"03", 3, ""},
    {"04", 4, ""},
    {"05", 5, ""},
    {"06", 6, ""},
    {"07", 7, ""},
    {"08", 8, ""},
    {"09", 9, ""},
    {"0A", 10, ""},
    {"0B", 11, ""},
    {"30", 0, "mA"},
    {"31", 1, "mA"},
    {"32", 2, " V"},
}};

const ChannelRangeRow *findChannelRange(QStringView rr)
{
    for (const ChannelRangeRow &row : kChannelRangeTable) {
        if (sameText(rr, row.code))
            return &row;
    }
    return nullptr;
}

struct UnitRow
{
    std::string_view code;
    std::string_view unit;
    std::string_view outputType;
};

constexpr std::array<UnitRow, 12> kM536HChannelUnits{{
    {"00", " V", ""},
    {"01", " V", ""},
    {"02", " V", ""},
    {"03", " V", ""},
    {"04", " V", ""},
    {"05", " V", ""},
    {"06", " V", ""},
    {"07", " V", ""},
    {"08", "mV", ""},
    {"09", "mV", ""},
    {"0A", "mA", ""},
    {"0B", "mA", ""},
}};

constexpr std::array<UnitRow, 3> kM547ChannelOutputs{{
    {"30", "mA", "00"},
    {"31", "mA", "01"},
    {"32", " V", "02"},
}};

template <std::size_t N> const UnitRow *findUnit(const std::array<UnitRow, N> &rows, QStringView rr)
{
    for (const UnitRow &row : rows) {
        if (sameText(rr, row.code))
            return &row;
    }
    return nullptr;
}

// ---- List preparation per model ---------------------------------------------------------------

struct ListStep
{
    ListAction action = ListAction::Leave;
    CodeTable entries = {};
};

constexpr ListStep fill(CodeTable table)
{
    return {ListAction::Fill, table};
}
constexpr ListStep kLeave{};
constexpr ListStep kClearOnly{ListAction::ClearOnly, {}};

ListPlan toPlan(const ListStep &step)
{
    ListPlan plan;
    plan.action = step.action;
    if (step.action == ListAction::Fill)
        plan.entries = listTexts(step.entries);
    return plan;
}

// Lists that are emptied for every model and filled for some.
ListPlan clearThenFill(CodeTable table)
{
    return table.empty() ? toPlan(kClearOnly) : toPlan(fill(table));
}

} // namespace

// ---- Generic lookups --------------------------------------------------------------------------

QStringList listTexts(CodeTable table)
{
    QStringList texts;
    texts.reserve(qsizetype(table.size()));
    for (const CodeEntry &entry : table)
        texts.append(toQString(entry.text));
    return texts;
}

std::optional<int> decodeCode(CodeTable table, QStringView code)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!table[i].code.empty() && sameText(code, table[i].code))
            return int(i);
    }
    return std::nullopt;
}

std::optional<QString> encodeCode(CodeTable table, int index)
{
    if (index < 0 || index >= int(table.size()) || table[std::size_t(index)].code.empty())
        return std::nullopt;
    return toQString(table[std::size_t(index)].code);
}

QString rangeTextUnit(QStringView rangeText)
{
    return rangeText.right(2).toString();
}

// ---- Baud codes ---------------------------------------------------------------------------------

QStringList baudTexts()
{
    QStringList texts;
    for (const BaudEntry &entry : kBaudCodeTable)
        texts.append(toQString(entry.text));
    return texts;
}

std::optional<int> decodeBaudCode(QStringView cc)
{
    if (cc.size() < 2)
        return std::nullopt;
    // The first digit is not looked at: the device's baud codes differ in the second alone.
    const QChar second = cc.at(1);
    for (std::size_t i = 0; i < kBaudCodeTable.size(); ++i) {
        if (second == QLatin1Char(kBaudCodeTable[i].code[1]))
            return int(i);
    }
    return std::nullopt;
}

std::optional<QString> encodeBaudCode(int index)
{
    if (index < 0 || index >= int(kBaudCodeTable.size()))
        return std::nullopt;
    return toQString(kBaudCodeTable[std::size_t(index)].code);
}

// ---- Format byte --------------------------------------------------------------------------------

std::optional<FormatByte> FormatByte::fromHex(QStringView ff)
{
    if (ff.size() != 2)
        return std::nullopt;
    const auto value = parseHexText(ff);
    if (!value)
        return std::nullopt;
    return FormatByte(quint8(*value));
}

QString FormatByte::toHex() const
{
    return QStringLiteral("%1").arg(uint(m_value), 2, 16, QLatin1Char('0')).toUpper();
}

QString FormatByte::bitText() const
{
    return QStringLiteral("%1").arg(uint(m_value), 8, 2, QLatin1Char('0'));
}

CodeTable slewRateTable(int outputRangeIndex)
{
    if (outputRangeIndex == kVoltageOutputRangeIndex)
        return kSlewRateVoltage;
    return kSlewRateCurrent;
}

CodeTable counterGateTable(int inputModeIndex)
{
    if (inputModeIndex == 0)
        return kCounterGateCounter;
    return kCounterGateFrequency;
}

std::optional<QString> moduleAlarmModeCommand(int index)
{
    if (index < 0 || index >= int(kModuleAlarmModeCommands.size()))
        return std::nullopt;
    return toQString(kModuleAlarmModeCommands[std::size_t(index)]);
}

CodeTable cardFormatTable(QStringView card)
{
    const ModelInfo *row = cardRow(card);
    return row ? row->formats : CodeTable();
}

CodeTable alarmTypeTable(QStringView card)
{
    const ModelInfo *row = modelInfo(card);
    return row ? row->alarmTypes : CodeTable();
}

std::optional<QString> alarmModeLetter(int index)
{
    // "Disable" has no mode command: the enable command alone switches the alarm off.
    if (index <= 0)
        return std::nullopt;
    return encodeCode(kAlarmTypeList, index);
}

QString alarmEnableLetter(int index)
{
    return index == 0 ? QStringLiteral("D") : QStringLiteral("E");
}

// ---- Module range codes
// ----------------------------------------------------------------------------

CodeTable moduleRangeTable(QStringView model)
{
    const ModelInfo *row = moduleRow(model);
    return row ? row->ranges : CodeTable();
}

std::optional<int> decodeModuleRange(QStringView tt, QStringView model)
{
    const CodeTable list = moduleRangeTable(model);
    // The strain gauge module's current range "06" is its entry 4, not the chain's 6.
    if (const auto own = decodeCode(list, tt))
        return own;
    const auto hit = findInChain(tt);
    if (!hit)
        return std::nullopt;
    return withinList(hit->index, list);
}

std::optional<RangeUnit> moduleRangeUnit(QStringView tt)
{
    const auto hit = findInChain(tt);
    if (!hit || hit->entry->unit.empty())
        return std::nullopt;
    return RangeUnit{toQString(hit->entry->unit), hit->labels};
}

bool moduleHasRangeField(QStringView model)
{
    return !isMainUnit(model);
}

std::optional<QString> encodeModuleRange(QStringView model, int index)
{
    const ModelInfo *row = moduleRow(model);
    if (row && row->family == ModelFamily::DigitalIo)
        return toQString(kDigitalModuleTypeCode);
    return encodeCode(moduleRangeTable(model), index);
}

// ---- Card range codes ---------------------------------------------------------------------------

CodeTable cardRangeTable(QStringView card)
{
    const ModelInfo *row = cardRow(card);
    return row ? row->ranges : CodeTable();
}

std::optional<int> decodeSlotRange(QStringView rr, QStringView card)
{
    const ModelInfo *cardInfo = cardRow(card);
    const bool m536h = cardInfo && cardInfo->family == ModelFamily::HighSpeedCard;
    for (const SlotRangeRow &row : kSlotRangeTable) {
        if (sameText(rr, row.code)) {
            const int index = m536h ? row.indexM536H : row.index;
            return withinList(index, cardRangeTable(card));
        }
    }
    return std::nullopt;
}

std::optional<int> decodeChannelRange(QStringView rr, QStringView card)
{
    const ChannelRangeRow *row = findChannelRange(rr);
    if (!row)
        return std::nullopt;
    return withinList(row->index, cardRangeTable(card));
}

std::optional<QString> channelRangeOutputUnit(QStringView rr)
{
    const ChannelRangeRow *row = findChannelRange(rr);
    if (!row || row->outputUnit.empty())
        return std::nullopt;
    return toQString(row->outputUnit);
}

std::optional<QString> m536hChannelUnit(QStringView rr)
{
    const UnitRow *row = findUnit(kM536HChannelUnits, rr);
    if (!row)
        return std::nullopt;
    return toQString(row->unit);
}

std::optional<OutputChannelType> m547ChannelOutput(QStringView rr)
{
    const UnitRow *row = findUnit(kM547ChannelOutputs, rr);
    if (!row)
        return std::nullopt;
    return OutputChannelType{toQString(row->unit), toQString(row->outputType)};
}

bool coldJunctionRange(QStringView code)
{
    return code >= QLatin1String("0E");
}

std::optional<QString> encodeCardRange(QStringView card, int index)
{
    return encodeCode(cardRangeTable(card), index);
}

// ---- Format byte decoding
// -------------------------------------------------------------------------

std::optional<int> decodeDataFormatBits(QStringView bits)
{
    return decodeCode(kDataFormatTable, bits);
}

bool decodesDataFormat(QStringView model)
{
    const ModelInfo *row = modelInfo(model);
    if (!row)
        return true;
    // The digital modules, the counter modules and the main unit have no data format to show.
    return row->family != ModelFamily::DigitalIo && row->family != ModelFamily::Counter &&
           row->family != ModelFamily::MainUnit;
}

std::optional<int> decodeModuleDataFormat(QStringView bits, QStringView model)
{
    if (!decodesDataFormat(model))
        return std::nullopt;
    return withinList(decodeDataFormatBits(bits), dataFormatListOf(model));
}

std::optional<QString> dataFormatUnitCaption(QStringView bits)
{
    const auto index = decodeDataFormatBits(bits);
    if (!index || kDataFormatTable[std::size_t(*index)].unit.empty())
        return std::nullopt;
    return toQString(kDataFormatTable[std::size_t(*index)].unit);
}

std::optional<int> decodeIntegrationTime(QStringView bit)
{
    if (bit.isEmpty())
        return std::nullopt;
    // Only a "0" means the 60 Hz time; the read-back takes anything else for the 50 Hz one.
    return bit.front() == QLatin1Char('0') ? 0 : 1;
}

std::optional<int> decodeSlewRate(QStringView bits)
{
    return decodeCode(kSlewRateVoltage, bits);
}

std::optional<int> decodeFrequencyGate(QStringView bit)
{
    return decodeCode(kCounterGateFrequency, bit);
}

std::optional<int> decodeCardFormat(QStringView code, QStringView card)
{
    return decodeCode(cardFormatTable(card), code);
}

std::optional<int> decodeModuleAlarmMode(QStringView code)
{
    return decodeCode(kModuleAlarmModeTable, code);
}

std::optional<int> decodeCounterGate(QStringView code)
{
    return decodeCode(kCounterGateCounter, code);
}

std::optional<int> decodeAlarmType(QStringView letter, QStringView card)
{
    return decodeCode(alarmTypeTable(card), letter);
}

// ---- Format byte building
// ----------------------------------------------------------------------------

FormatFields moduleFormatFields(QStringView model)
{
    // Every other model (digital modules, the main unit) writes the checksum bit alone.
    const ModelInfo *row = moduleRow(model);
    return row ? row->format : FormatFields();
}

FormatByte moduleFormatByte(QStringView model, const ModuleFormatChoice &choice)
{
    const FormatFields fields = moduleFormatFields(model);
    FormatByte ff = FormatByte().withChecksum(choice.checksum);
    if (fields.integrationTime)
        ff = ff.withIntegrationTime(choice.dataFormatIndex);
    if (fields.slewRate && choice.slewRateIndex < int(kSlewRateVoltage.size()))
        ff = ff.withSlewRateCode(choice.slewRateIndex);
    // The gate time exists in frequency mode only (input mode entry 1).
    if (fields.frequencyGate && choice.rangeIndex == 1)
        ff = ff.withGateTime(choice.dataFormatIndex);
    if (fields.dataFormat)
        ff = ff.withDataFormat(choice.dataFormatIndex);
    return ff;
}

QString cardFormatField(QStringView card, bool channelPage, int timeSlewIndex, int formatIndex)
{
    const ModelInfo *row = cardRow(card);
    // The counter card's format field is its data format code.
    if (row && row->family == ModelFamily::CounterCard)
        return encodeCode(row->formats, formatIndex).value_or(QStringLiteral("00"));

    FormatByte ff;
    if (row && row->format.slewRate) {
        if (timeSlewIndex < int(kSlewRateVoltage.size()))
            ff = ff.withSlewRateCode(timeSlewIndex);
    } else {
        ff = ff.withIntegrationTime(timeSlewIndex);
    }
    // A card with a range per channel sets its format on the slot page: its channel command
    // carries none.
    const bool formatBits = row && row->format.dataFormat && !(channelPage && row->rangePerChannel);
    const CodeTable formats = cardFormatTable(card);
    if (formatBits && formatIndex >= 0 && formatIndex < int(formats.size()))
        ff = ff.withDataFormat(bitsValue(formats[std::size_t(formatIndex)].code));
    return ff.toHex();
}

// ---- List preparation
// -----------------------------------------------------------------------------------

SetupInitPlan setupInitPlan(const QString &model)
{
    SetupInitPlan plan;
    // A list the model has is filled; a list it has not keeps what an earlier page left.
    auto fillIfAny = [](CodeTable table) {
        return toPlan(table.empty() ? kLeave : fill(table));
    };
    if (const ModelInfo *row = moduleRow(model)) {
        plan.cmbRange = fillIfAny(row->ranges);
    } else if ((row = cardRow(model))) {
        plan.cmbSRange = fillIfAny(row->ranges);
        plan.cmbSFormat = fillIfAny(row->formats);
        switch (row->timeSlew) {
        case TimeSlewList::None:
            break;
        case TimeSlewList::IntegrationTimes:
            plan.cmbSTimeSlewRate = toPlan(fill(kIntegrationTimeTable));
            break;
        case TimeSlewList::SlewRates:
            // Built by the channel read-back from the channel's output range.
            plan.cmbSTimeSlewRate = toPlan(kClearOnly);
            break;
        }
    }
    plan.cmbDataFormat = clearThenFill(dataFormatListOf(model));
    plan.hAlarmType = clearThenFill(alarmTypeTable(model));
    plan.lAlarmType = plan.hAlarmType;
    return plan;
}

} // namespace protocol
