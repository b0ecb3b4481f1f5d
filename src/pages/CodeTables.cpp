/*
 * Translates between the short codes in device replies and commands and the positions of entries
 * in the page lists, with the units and format byte that go with them. Constant tables hold the
 * codes; the functions search them by exact text and keep no state between calls. The decode
 * functions turn a code into a list index, the encode functions an index into a code, and both
 * give no value when there is no match. The tables behind those lookups also supply the texts that
 * setupInitPlan puts in the lists, so an entry's place in its table is the index that both
 * directions rely on.
 */
#include "pages/CodeTables.h"

#include "link/ReplyFields.h"

namespace protocol {

namespace {

// The match is exact and case-sensitive, so "0a" does not match "0A". The size goes along because
// a string_view need not end in a zero byte.
bool sameText(QStringView text, std::string_view data)
{
    return text == QLatin1String(data.data(), qsizetype(data.size()));
}

// The first matching row wins. The result points into the rows passed in, so they must outlive it,
// as the constant tables here do.
template <typename Row> const Row *findModel(std::span<const Row> rows, QStringView model)
{
    for (const Row &row : rows) {
        for (std::string_view name : row.models) {
            // A row that names fewer than eight models is padded with empty names. Without the
            // empty check, an empty model text would match that padding and pick the first row
            // that has some.
            if (!name.empty() && sameText(model, name))
                return &row;
        }
    }
    return nullptr;
}

// Drops an index that the model's own list cannot show: a negative one, one past the end, or any
// index when the list is empty. The decoders share tables between models, so an index they find
// may exceed the list on the page.
std::optional<int> withinList(std::optional<int> index, CodeTable list)
{
    if (index && *index >= 0 && *index < int(list.size()))
        return index;
    return std::nullopt;
}

// ---- Which list each model's page holds -----------------------------------------------------

// Enough room for the longest group of models that share a row.
using ModelNames = std::array<std::string_view, 8>;

struct ModelTableRow
{
    ModelNames models;
    CodeTable table;
};

// Used to fill CmbRange, to bound a decoded index and to encode the selected one. A model without
// a row gets an empty table, so it decodes to nothing; the digital modules are encoded without
// one.
constexpr std::array<ModelTableRow, 6> kModuleRangeRows{{
    {{"K302", "K302D", "K348", "K348M"}, kRangeK302Family},
    {{"K306", "K325D", "K343"}, kRangeK306Family},
    {{"K309"}, kRangeK309},
    {{"K337"}, kRangeK337},
    {{"K361"}, kRangeK361},
    {{"K394", "K394D", "K394N"}, kRangeK394},
}};

// These have no range list: encodeModuleRange sends one fixed type code for them, whatever the
// index.
constexpr ModelNames kDigitalModules{"K372", "K376", "K378", "K387"};

constexpr std::array<ModelTableRow, 6> kCardRangeRows{{
    {{"M503"}, kRangeM503},
    {{"M536"}, kRangeM536},
    {{"M536H"}, kRangeM536H},
    {{"M541"}, kRangeM541},
    {{"M547"}, kRangeM547},
    {{"M592"}, kRangeM592},
}};

// A card without a row here, such as M536 or M547, has no data format to choose: decodeCardFormat
// finds nothing for it and cardFormatField adds no data format bits.
constexpr std::array<ModelTableRow, 3> kCardFormatRows{{
    {{"M503"}, kCardFormatM503},
    {{"M536H"}, kCardFormatM536H},
    {{"M592"}, kCardFormatM592},
}};

// The data format list of a module page: integration times on the 8-channel inputs, the
// data formats elsewhere (entry 3 "Ohms" on the RTD module only).
constexpr std::array<ModelTableRow, 3> kDataFormatListRows{{
    {{"K343", "K348", "K348M"}, kIntegrationTimeTable},
    {{"K302", "K302D", "K306", "K325D", "K337", "K361"}, CodeTable(kDataFormatTable).first(3)},
    {{"K309"}, kDataFormatTable},
}};

constexpr std::array<ModelTableRow, 2> kAlarmTypeRows{{
    {{"M503", "M547", "M536", "M536H", "M541"}, kAlarmTypeList},
    {{"M592"}, kAlarmTypeListM592},
}};

// The digital modules, the counter modules and the main unit have no data format to show.
constexpr ModelNames kNoDataFormatDecoding{"K372", "K376",  "K378",  "K387",
                                           "K394", "K394D", "K394N", "M500"};

bool isOneOf(QStringView model, const ModelNames &names)
{
    for (std::string_view name : names) {
        if (!name.empty() && sameText(model, name))
            return true;
    }
    return false;
}

// An unknown model gives an empty table rather than an error. Callers need no special case:
// decodeCode finds nothing in it, withinList rejects every index and clearThenFill only clears.
CodeTable tableOf(std::span<const ModelTableRow> rows, QStringView model)
{
    const ModelTableRow *row = findModel(rows, model);
    return row ? row->table : CodeTable();
}

CodeTable dataFormatListOf(QStringView model)
{
    return tableOf(kDataFormatListRows, model);
}

// The value of a text of "0"/"1" characters, as the format codes of the card lists are written.
int bitsValue(std::string_view bits)
{
    // The first character is the most significant: "0110" runs through 0, 1, 3 and ends at 6. An
    // empty text gives 0.
    int value = 0;
    for (char c : bits)
        value = value * 2 + (c == '1' ? 1 : 0);
    return value;
}

// ---- The comparison chain of the module range read-back -------------------------------------

struct RangeFamily
{
    CodeTable entries;
    // Travels through ChainHit to moduleRangeUnit, which tells the caller which labels the unit
    // belongs to.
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

// The chain's one exception: on the strain gauge module "06" is its own current range.
struct ChainException
{
    std::string_view model;
    std::string_view code;
    // A position in the module's own list (kRangeK337), not in the family where the chain found
    // the code.
    int index;
};
// K337's own table is not in the chain, so the chain gives the position in another family's table.
// For "06" decodeModuleRange replaces it with 4.
constexpr ChainException kK337CurrentRange{"K337", "06", 4};

struct ChainHit
{
    int index;
    // Points into the constant range tables, so it stays valid after the search returns.
    const CodeEntry *entry;
    RangeUnitLabels labels;
};

// Takes the text alone, without the model. When several families hold the same code the earliest
// one wins, so the order of kModuleRangeChain decides both the index and the unit. The index
// counts within that family's entries.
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

// Looked up by code, not by position, since the codes jump from "15" to "20". Several codes share
// an index: "00", "08" and "20" all give 0 on cards other than M536H, where "08" gives 8. The
// table therefore serves decoding only; encodeCardRange takes its code from the card's own list.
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

// One table can serve both cards because their codes do not overlap: M536H uses "00" to "0B", M547
// "30" to "32". The index restarts at 0 with "30" because it counts within the card's own list.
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
    // Filled for the M547 rows only. It must agree with what outputTypeOfRange in ChannelSetup.cpp
    // builds from the index: "31" decodes to index 1, which gives "01" there as well.
    std::string_view outputType;
};

// The blank in " V" makes each unit two characters wide, the same width that rangeTextUnit cuts
// from a range text.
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

// ---- Format byte use per model ---------------------------------------------------------------

struct FormatFieldsRow
{
    ModelNames models;
    FormatFields fields;
};

// Every other model (digital modules, the main unit) writes the checksum bit alone.
constexpr std::array<FormatFieldsRow, 4> kModuleFormatFields{{
    {{"K343", "K348", "K348M"}, {.integrationTime = true}},
    {{"K361"}, {.slewRate = true, .dataFormat = true}},
    {{"K394", "K394D", "K394N"}, {.frequencyGate = true}},
    {{"K302", "K302D", "K306", "K309", "K325D", "K337"}, {.dataFormat = true}},
}};

// ---- List preparation per model ---------------------------------------------------------------

struct ListStep
{
    // By default a list is left as it is, which differs from ClearOnly: that one empties the list
    // and puts nothing in.
    ListAction action = ListAction::Leave;
    CodeTable entries = {};
};

constexpr ListStep fill(CodeTable table)
{
    return {ListAction::Fill, table};
}
constexpr ListStep kLeave{};
constexpr ListStep kClearOnly{ListAction::ClearOnly, {}};

// The four steps are given by position, so their order here must match the columns of
// kRangeListsRows.
struct RangeListsRow
{
    ModelNames models;
    ListStep cmbRange;
    ListStep cmbSRange;
    ListStep cmbSFormat;
    ListStep cmbSTimeSlewRate;
};

constexpr std::array<RangeListsRow, 12> kRangeListsRows{{
    {{"K302", "K302D", "K348", "K348M"}, fill(kRangeK302Family), kLeave, kLeave, kLeave},
    {{"K306", "K325D", "K343"}, fill(kRangeK306Family), kLeave, kLeave, kLeave},
    {{"K309"}, fill(kRangeK309), kLeave, kLeave, kLeave},
    {{"K337"}, fill(kRangeK337), kLeave, kLeave, kLeave},
    {{"K361"}, fill(kRangeK361), kLeave, kLeave, kLeave},
    {{"K394", "K394D", "K394N"}, fill(kRangeK394), kLeave, kLeave, kLeave},
    {{"M503"}, kLeave, fill(kRangeM503), fill(kCardFormatM503), fill(kIntegrationTimeTable)},
    {{"M536"}, kLeave, fill(kRangeM536), kLeave, fill(kIntegrationTimeTable)},
    {{"M536H"}, kLeave, fill(kRangeM536H), fill(kCardFormatM536H), kLeave},
    {{"M541"}, kLeave, fill(kRangeM541), kLeave, fill(kIntegrationTimeTable)},
    // The M547 slew list is built by the channel read-back from the channel's output range.
    {{"M547"}, kLeave, fill(kRangeM547), kLeave, kClearOnly},
    {{"M592"}, kLeave, fill(kRangeM592), fill(kCardFormatM592), kLeave},
}};

// Copies the texts only for Fill; for the other actions the entries keep their default.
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
    // An empty table means "empty the list" here, not "leave it". Otherwise a model without such a
    // list, such as K372 for the data formats, would keep the entries of the page shown before.
    return table.empty() ? toPlan(kClearOnly) : toPlan(fill(table));
}

} // namespace

// ---- Generic lookups --------------------------------------------------------------------------

QString toQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Keeps the table's order and includes entries that have no code, so a text's position in the list
// equals the index used by decodeCode and encodeCode. Reordering a table changes both the list and
// the decoding.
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
        // An entry without a code can be listed but never decoded; the check also stops an empty
        // reply field from selecting it.
        if (!table[i].code.empty() && sameText(code, table[i].code))
            return int(i);
    }
    return std::nullopt;
}

// Gives nothing for an index outside the table, including the -1 that a combo box reports when
// nothing is selected, and for an entry without a code.
std::optional<QString> encodeCode(CodeTable table, int index)
{
    if (index < 0 || index >= int(table.size()) || table[std::size_t(index)].code.empty())
        return std::nullopt;
    return toQString(table[std::size_t(index)].code);
}

// Relies on the range texts ending in their unit: one that ends in "10 V" gives " V" with the
// blank, one that ends in "mV" gives "mV".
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
    // The second character is read below, so a shorter text has to be turned away first.
    if (cc.size() < 2)
        return std::nullopt;
    // The first digit is not looked at: the device's baud codes differ in the second alone.
    const QChar second = cc.at(1);
    for (std::size_t i = 0; i < kBaudCodeTable.size(); ++i) {
        // Only the second characters are compared, so "06" and "16" give the same result. Two baud
        // entries must not share a second digit, or the later one could never be found.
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
    // Exactly two digits, so the value cannot exceed FF and fits the byte.
    if (ff.size() != 2)
        return std::nullopt;
    const auto value = parseHexText(ff);
    if (!value)
        return std::nullopt;
    return FormatByte(quint8(*value));
}

QString FormatByte::toHex() const
{
    // Padded to two digits and in capitals, so the value 10 becomes "0A". The field keeps its
    // width in a command, and a capital matches the code tables.
    return QStringLiteral("%1").arg(uint(m_value), 2, 16, QLatin1Char('0')).toUpper();
}

// Eight characters, highest bit first, with leading zeros. Callers cut fields out by position:
// setUpOutputFrame takes mid(2, 4), which for 14 hex, "00010100", is "0101". Without the padding
// the cut would land on other bits.
QString FormatByte::bitText() const
{
    return QStringLiteral("%1").arg(uint(m_value), 8, 2, QLatin1Char('0'));
}

CodeTable slewRateTable(int outputRangeIndex)
{
    // Any index other than the voltage range gets the current rates, including -1 for no
    // selection.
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
    return tableOf(kCardFormatRows, card);
}

CodeTable alarmTypeTable(QStringView card)
{
    return tableOf(kAlarmTypeRows, card);
}

std::optional<QString> alarmModeLetter(int index)
{
    // "Disable" has no mode command: the enable command alone switches the alarm off.
    if (index <= 0)
        return std::nullopt;
    // The table is the general alarm list, whose index 0 was ruled out above; encodeCode turns
    // away an index past its end.
    return encodeCode(kAlarmTypeList, index);
}

QString alarmEnableLetter(int index)
{
    // Entry 0 is "Disable". The other entries also need their mode letter, which alarmModeLetter
    // supplies.
    return index == 0 ? QStringLiteral("D") : QStringLiteral("E");
}

// ---- Module range codes
// ----------------------------------------------------------------------------

CodeTable moduleRangeTable(QStringView model)
{
    return tableOf(kModuleRangeRows, model);
}

// Works in three steps: the chain finds the code without regard to the model, the K337 exception
// may replace the index, and the result must then fit the model's own list. A code that the chain
// does not know gives nothing, even on K337.
std::optional<int> decodeModuleRange(QStringView tt, QStringView model)
{
    const auto hit = findInChain(tt);
    if (!hit)
        return std::nullopt;
    int index = hit->index;
    if (sameText(model, kK337CurrentRange.model) && sameText(tt, kK337CurrentRange.code))
        index = kK337CurrentRange.index;
    return withinList(index, moduleRangeTable(model));
}

// Needs no model, as the unit belongs to the first chain entry with this code. The K337 exception
// replaces the index only, so the unit for "06" still comes from the chain.
std::optional<RangeUnit> moduleRangeUnit(QStringView tt)
{
    const auto hit = findInChain(tt);
    if (!hit || hit->entry->unit.empty())
        return std::nullopt;
    return RangeUnit{toQString(hit->entry->unit), hit->labels};
}

bool moduleHasRangeField(QStringView model)
{
    return !sameText(model, "M500");
}

std::optional<QString> encodeModuleRange(QStringView model, int index)
{
    // Tested before the table lookup, because the digital modules have no range table and would
    // otherwise get no code at all.
    if (isOneOf(model, kDigitalModules))
        return toQString(kDigitalModuleTypeCode);
    return encodeCode(moduleRangeTable(model), index);
}

// ---- Card range codes ---------------------------------------------------------------------------

CodeTable cardRangeTable(QStringView card)
{
    return tableOf(kCardRangeRows, card);
}

std::optional<int> decodeSlotRange(QStringView rr, QStringView card)
{
    const bool m536h = sameText(card, "M536H");
    for (const SlotRangeRow &row : kSlotRangeTable) {
        if (sameText(rr, row.code)) {
            const int index = m536h ? row.indexM536H : row.index;
            // The -1 entries become "no value" here: "07" selects nothing on M503, while on M536H
            // it gives 7, provided that card's list is long enough.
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

// No value means that the code is unknown or carries no output unit, as with "00" to "0B".
// readChannelRange then leaves the LabAOS labels alone.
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
    return !isOneOf(model, kNoDataFormatDecoding);
}

std::optional<int> decodeModuleDataFormat(QStringView bits, QStringView model)
{
    if (!decodesDataFormat(model))
        return std::nullopt;
    // The shared table has an entry 3, "Ohms", that only K309 lists. On K302, whose list stops
    // after three entries, index 3 is dropped instead of selecting a missing line.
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
    // An empty text has no first character to look at, so it must be caught before front() is
    // called.
    if (bit.isEmpty())
        return std::nullopt;
    // Only a "0" means the 60 Hz time; the read-back takes anything else for the 50 Hz one.
    return bit.front() == QLatin1Char('0') ? 0 : 1;
}

// Takes no output range: the voltage table serves as the key for current outputs too, so the same
// bits give the same index for either kind.
std::optional<int> decodeSlewRate(QStringView bits)
{
    return decodeCode(kSlewRateVoltage, bits);
}

// Reads the gate of the frequency mode; decodeCounterGate has a separate table for the gate codes
// of the counter mode.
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
    for (const FormatFieldsRow &row : kModuleFormatFields) {
        if (isOneOf(model, row.models))
            return row.fields;
    }
    return {};
}

// Builds the byte from the checksum bit up, adding only the fields that the model uses. The
// with... calls return a new byte, so each result must be assigned back. dataFormatIndex has three
// meanings, because one list on the page holds integration times, gate times or data formats
// depending on the model.
FormatByte moduleFormatByte(QStringView model, const ModuleFormatChoice &choice)
{
    const FormatFields fields = moduleFormatFields(model);
    FormatByte ff = FormatByte().withChecksum(choice.checksum);
    // For K343, K348 and K348M the data format list is filled with integration times, so its index
    // is the time to send.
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
    // The counter card's field is the code of its format entry, not a built-up byte. Without a
    // valid selection, such as -1, it falls back to "00".
    if (sameText(card, "M592"))
        return encodeCode(kCardFormatM592, formatIndex).value_or(QStringLiteral("00"));

    FormatByte ff;
    // timeSlewIndex comes from one shared list: on M547 it is a slew rate, on the cards of the
    // other branch an integration time.
    if (sameText(card, "M547")) {
        if (timeSlewIndex < int(kSlewRateVoltage.size()))
            ff = ff.withSlewRateCode(timeSlewIndex);
    } else {
        ff = ff.withIntegrationTime(timeSlewIndex);
    }
    // M536H's channel command carries no format; its slot command does.
    const bool formatBits = sameText(card, "M503") || (sameText(card, "M536H") && !channelPage);
    const CodeTable formats = cardFormatTable(card);
    // The bits come from the entry's code, not its position, as a card's list need not follow the
    // numeric order of the codes. An entry with the code "10" puts in 2, wherever it stands in the
    // list.
    if (formatBits && formatIndex >= 0 && formatIndex < int(formats.size()))
        ff = ff.withDataFormat(bitsValue(formats[std::size_t(formatIndex)].code));
    return ff.toHex();
}

// ---- List preparation
// -----------------------------------------------------------------------------------

SetupInitPlan setupInitPlan(const QString &model)
{
    SetupInitPlan plan;
    // The row type is spelled out because the compiler cannot deduce it from a std::array where
    // the parameter is a span. A model without a row keeps the plan's defaults for these four
    // lists.
    if (const RangeListsRow *row = findModel<RangeListsRow>(kRangeListsRows, model)) {
        plan.cmbRange = toPlan(row->cmbRange);
        plan.cmbSRange = toPlan(row->cmbSRange);
        plan.cmbSFormat = toPlan(row->cmbSFormat);
        plan.cmbSTimeSlewRate = toPlan(row->cmbSTimeSlewRate);
    }
    // Set for every model, with or without a row above. M503 thus empties the module data format
    // list and fills both alarm lists, while K302 does the opposite.
    plan.cmbDataFormat = clearThenFill(dataFormatListOf(model));
    plan.hAlarmType = clearThenFill(alarmTypeTable(model));
    plan.lAlarmType = plan.hAlarmType;
    return plan;
}

} // namespace protocol
