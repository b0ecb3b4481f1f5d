/*
 * Turns list selections and typed texts into the fixed-width fields of the settings commands, and
 * reads the resulting address and checksum state back out of a configuration command. The
 * configuration builders look up the model's row first, then check just those selections that the
 * model's command uses, and append the codes in command order. The text fields rest on two strict
 * checks, parseDigits for whole numbers and isDecimalNumber for signed or fractional ones. The
 * limit builders test the range before they format. Nothing is kept between calls, and a refused
 * input gives nullopt instead of a partial field.
 */
#include "protocol/SettingsCommands.h"

#include "protocol/Conversions.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"

#include <cmath>

namespace protocol {

namespace {

// Narrower than QChar::isDigit, which also takes the digits of other scripts; those would break
// the subtraction of '0' in parseDigits.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// An index of -1, a list without a selection, fails here like one past the end, so a table is not
// read with it.
bool inList(int index, std::size_t size)
{
    return index >= 0 && index < int(size);
}

// Needs a text no longer than width. The callers see to that by giving parseDigits the same number
// as its digit limit: "42" at width 5 becomes "00042".
QString zeroFilled(QStringView text, int width)
{
    return QString(width - int(text.size()), QLatin1Char('0')) + text.toString();
}

// ---- Range test of the module alarm limits, by the range code of the selected input range ----

struct AlarmRange
{
    std::string_view code;
    bool thermocouple; // high tested against the lower end, low against the upper end
    double lower;      // symmetric ranges: -fullScale
    double upper;      // symmetric ranges: fullScale
    // The digit count that moduleAlarmDigits hands back for formatting both limits.
    int digits;
};

// Looked up by code, not by position. A code without a row, such as "07", has no alarm limits that
// can be formatted.
constexpr std::array<AlarmRange, 20> kAlarmRanges{{
    {"00", false, -15, 15, 2},   {"01", false, -50, 50, 2},   {"02", false, -100, 100, 3},
    {"03", false, -500, 500, 3}, {"04", false, -1, 1, 1},     {"05", false, -2.5, 2.5, 1},
    {"06", false, -20, 20, 2},   {"08", false, -10, 10, 2},   {"09", false, -5, 5, 1},
    {"0A", false, -1, 1, 1},     {"0B", false, -500, 500, 3}, {"0C", false, -150, 150, 3},
    {"0D", false, -20, 20, 2},   {"0E", true, 0, 760, 3},     {"0F", true, 0, 1000, 4},
    {"10", true, -100, 400, 3},  {"11", true, 0, 1000, 4},    {"12", true, 500, 1750, 4},
    {"13", true, 500, 1750, 4},  {"14", true, 500, 1800, 4}, // the B thermocouple's end, whatever
                                                             // its list text says
}};

// ---- Linear mapping input ranges of the K325D, by list index ---------------------------------

struct MappingRange
{
    double fullScale;
    int digits;
};
// Indexed directly with the list selection, so the rows must stay in the order of the list.
constexpr std::array<MappingRange, 6> kMappingRanges{{
    {10, 2},
    {5, 1},
    {1, 1},
    {500, 3},
    {150, 3},
    {20, 2},
}};

// Digits of the integer part of a magnitude, 0 counting as one.
int integerDigits(double magnitude)
{
    // Starting at 1 makes 0 and 0.5 count as one digit; 123.9 goes 123, 12, 1 and gives 3. An
    // infinite magnitude would never leave the loop, so the caller has to bound the value first.
    int digits = 1;
    for (double v = std::trunc(magnitude); v >= 10; v = std::trunc(v / 10))
        ++digits;
    return digits;
}

} // namespace

// ---- Numbers typed into boxes -----------------------------------------------------------------

std::optional<int> parseAddressEntry(QStringView text)
{
    // Ten characters leave room for leading zeros: "0000000255" passes, "256" fails on its value.
    const std::optional<quint64> value = parseDigits(text, 10, 255);
    if (!value)
        return std::nullopt;
    return int(*value);
}

bool isDecimalNumber(QStringView text)
{
    qsizetype i = 0;
    // A sign is skipped at the first position only; one further on ends in the last branch of the
    // loop and fails the text.
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')))
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isAsciiDigit(text[i]))
            digit = true;
        else if (text[i] == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    // Without this flag a lone sign or a lone point would pass, since neither is refused in the
    // loop.
    return digit;
}

std::optional<quint64> parseDigits(QStringView text, int maxDigits, quint64 maxValue)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        // Cannot wrap as long as maxDigits stays below 20. The callers here pass at most 10, so
        // the comparison with maxValue sees the true number.
        value = value * 10 + quint64(c.unicode() - '0');
    }
    if (value > maxValue)
        return std::nullopt;
    return value;
}

// ---- Module configuration ---------------------------------------------------------------------

std::optional<ModuleConfig> moduleConfig(QStringView model, const QString &newAddress,
                                         const ModuleSettings &settings)
{
    const ModelInfo *row = modelInfo(model);
    if (!row || !(row->isModule() || row->isMainUnit()) || row->hasOwnWindow())
        return std::nullopt;
    if (!isAddressText(newAddress))
        return std::nullopt;

    ModuleConfig config;
    // The fields are appended in the order NN, TT, CC, FF; the device tells them apart by
    // position, so the steps below must keep this order.
    config.fields = newAddress;
    if (moduleHasRangeField(model)) {
        const std::optional<QString> tt = encodeModuleRange(model, settings.rangeIndex);
        if (!tt)
            return std::nullopt;
        config.fields += *tt;
    }
    const std::optional<QString> cc = encodeBaudCode(settings.baudIndex);
    if (!cc)
        return std::nullopt;
    config.fields += *cc;

    const FormatFields &fields = row->format;
    // Integration time and data format share one list index. A model that has neither is not held
    // up by an index of -1.
    if ((fields.integrationTime || fields.dataFormat) &&
        !inList(settings.dataFormatIndex, row->formats.size()))
        return std::nullopt;
    if (fields.slewRate && !inList(settings.slewRateIndex, kSlewRateVoltage.size()))
        return std::nullopt;
    // For this family dataFormatIndex selects a gate, and rangeIndex decides which gate table it
    // is looked up in.
    if (row->family == ModelFamily::Counter) {
        // The gate list holds the gates of the input mode: enable gates in counter mode (sent
        // with a command of their own), gate times in frequency mode (a bit of the format byte).
        const std::optional<QString> gate =
            encodeCode(counterGateTable(settings.rangeIndex), settings.dataFormatIndex);
        if (!gate)
            return std::nullopt;
        // Index 0 is counter mode. In the other modes the gate has been checked but is not
        // returned, because the selection reaches the format byte through moduleFormatByte below.
        if (settings.rangeIndex == 0)
            config.gate = *gate;
    }

    config.formatByte = moduleFormatByte(model, {settings.checksum, settings.rangeIndex,
                                                 settings.dataFormatIndex, settings.slewRateIndex});
    config.fields += config.formatByte.toHex();
    return config;
}

std::optional<ConfiguredDevice> configuredDevice(QStringView command)
{
    // "%", AA, NN and at least FF.
    constexpr qsizetype kShortest = 7;
    // The length test comes first because front() must not be called on an empty view.
    if (command.size() < kShortest || command.front() != u'%')
        return std::nullopt;
    // Skips "%" and the old address. In "%0102400640" this gives "02", and the last two
    // characters, "40", mean that checksums are on.
    const QStringView address = command.mid(3, 2);
    const std::optional<FormatByte> format = FormatByte::fromHex(command.right(2));
    if (!isAddressText(address) || !format)
        return std::nullopt;
    return ConfiguredDevice{address.toString(), format->checksum()};
}

// ---- Card configuration -----------------------------------------------------------------------

std::optional<QString> slotConfigBody(QStringView card, QStringView channel,
                                      const CardSettings &settings)
{
    const ModelInfo *row = modelInfo(card);
    if (!row || !row->isCard() || row->family == ModelFamily::DigitalCard)
        return std::nullopt;
    const bool channelPage = !channel.isEmpty();
    // Worked out early but tested only where it is sent: the slot page of a card with a range per
    // channel needs no range selection.
    const std::optional<QString> rr = encodeCardRange(card, settings.rangeIndex);
    const bool formatChosen = inList(settings.formatIndex, row->formats.size());

    if (row->rangePerChannel) {
        if (channelPage) {
            // The highest channel is channels - 1, so a card with 8 channels takes "0" to "7" and
            // refuses "8".
            const std::optional<quint64> cj = parseDigits(channel, 1, quint64(row->channels - 1));
            if (!cj || !rr)
                return std::nullopt;
            QString ff = QStringLiteral("FF"); // the card's format stays as it is
            if (row->format.slewRate) {
                if (!inList(settings.timeSlewIndex, kSlewRateVoltage.size()))
                    return std::nullopt;
                ff = cardFormatField(card, true, settings.timeSlewIndex, -1);
            }
            // Channel "3" with range code "08" and an unchanged format gives "C3A08FF".
            return QStringLiteral("C") + channel.toString() + QStringLiteral("A") + *rr + ff;
        }
        // The slot page of a card with a range per channel sets the card's format only, and
        // keeps the integration time the card reported.
        if (row->format.slewRate || !formatChosen || !settings.reportedFormat)
            return std::nullopt;
        return QStringLiteral("AFF") + cardFormatField(card, false,
                                                       settings.reportedFormat->integrationTime(),
                                                       settings.formatIndex);
    }

    // From here on the card has one range for all its channels, and the channel argument is not
    // looked at.
    if (!rr)
        return std::nullopt;
    if (row->format.dataFormat && !formatChosen)
        return std::nullopt;
    if (row->timeSlew == TimeSlewList::IntegrationTimes &&
        !inList(settings.timeSlewIndex, kIntegrationTimeTable.size()))
        return std::nullopt;
    return QStringLiteral("A") + *rr +
           cardFormatField(card, false, settings.timeSlewIndex, settings.formatIndex);
}

// ---- Card channel alarms ----------------------------------------------------------------------

std::optional<QString> cardAlarmLimitField(QStringView text, bool counterCard)
{
    if (!counterCard)
        return isDecimalNumber(text) ? std::optional<QString>(text.toString()) : std::nullopt;
    if (text.isEmpty())
        return QString(10, QLatin1Char('0'));
    // Ten digits can exceed 32 bits, so the length alone is not enough: "4294967295" passes,
    // "4294967296" fails.
    if (!parseDigits(text, 10, 0xFFFFFFFFull))
        return std::nullopt;
    return zeroFilled(text, 10);
}

std::optional<AlarmOutput> alarmOutputFields(bool mapped, QStringView slot, QStringView channel)
{
    const QString none = QStringLiteral("*");
    // An alarm that drives no output ignores both boxes, so an unusable text left in them does not
    // block the command.
    if (!mapped)
        return AlarmOutput{none, none};
    AlarmOutput output{none, none};
    if (!slot.isEmpty()) {
        const std::optional<quint64> s = parseDigits(slot, 1, 7);
        if (!s)
            return std::nullopt;
        output.slot = QString::number(*s);
    }
    if (!channel.isEmpty()) {
        // Two decimal digits come in and one hexadecimal digit goes out: "7" and "07" both give
        // "7", "12" gives "C", "16" fails.
        const std::optional<quint64> c = parseDigits(channel, 2, 15);
        if (!c)
            return std::nullopt;
        output.channel = QString::number(*c, 16).toUpper();
    }
    return output;
}

std::optional<QString> filterScaleField(QStringView text)
{
    if (text.isEmpty())
        return QString(5, QLatin1Char('0'));
    // 99999 is the largest five-digit number, so only the length and the characters can fail here.
    if (!parseDigits(text, 5, 99999))
        return std::nullopt;
    return zeroFilled(text, 5);
}

std::optional<QString> initialValueField(QStringView text)
{
    if (text.isEmpty())
        return QString(10, QLatin1Char('0'));
    if (!parseDigits(text, 10, 0xFFFFFFFFull))
        return std::nullopt;
    return zeroFilled(text, 10);
}

// ---- Module alarm limits ----------------------------------------------------------------------

std::optional<int> moduleAlarmDigits(QStringView model, int rangeIndex, double high, double low)
{
    const ModelInfo *row = modelInfo(model);
    if (!row || !row->alarm)
        return std::nullopt;
    const std::optional<QString> code = encodeModuleRange(model, rangeIndex);
    if (!code)
        return std::nullopt;
    const AlarmRange *range = nullptr;
    for (const AlarmRange &r : kAlarmRanges) {
        if (sameText(*code, r.code))
            range = &r;
    }
    if (!range)
        return std::nullopt;
    // Both limits must pass. Outside the thermocouple ranges only upper is compared, with the
    // magnitude: on "02", -100 passes and 100.5 fails. On a thermocouple range each limit meets
    // one end: on "0E" high must be at least 0 and low at most 760.
    const bool passes = range->thermocouple
                            ? high >= range->lower && low <= range->upper
                            : std::fabs(high) <= range->upper && std::fabs(low) <= range->upper;
    if (!passes)
        return std::nullopt;
    return range->digits;
}

bool isSevenCharacterLimit(QStringView text)
{
    // The sign and the point count towards the seven, as in "+012.50"; nothing is padded or cut.
    return text.size() == 7 && isDecimalNumber(text);
}

// ---- Linear mapping ---------------------------------------------------------------------------

std::optional<LimitPair> inputLimitFields(int rangeIndex, double low, double high)
{
    if (!inList(rangeIndex, kMappingRanges.size()))
        return std::nullopt;
    const MappingRange &range = kMappingRanges[std::size_t(rangeIndex)];
    // Written as a negated "within range" so that a NaN, for which every comparison is false, is
    // refused too. Turning it into a test with ">" would let it through.
    if (!(std::fabs(low) <= range.fullScale && std::fabs(high) <= range.fullScale))
        return std::nullopt;
    return LimitPair{FormatSignedValue(range.digits, float(low)),
                     FormatSignedValue(range.digits, float(high))};
}

std::optional<LimitPair> outputLimitFields(double low, double high)
{
    constexpr double kFieldLimit = 100000; // six integer digits would push the point out
    if (!(std::fabs(low) < kFieldLimit && std::fabs(high) < kFieldLimit))
        return std::nullopt;
    // The larger magnitude sets the count for both fields, with one digit added: limits 0 and 100
    // need 1 and 3 digits, so both are formatted with 4.
    const int digits = std::max(integerDigits(std::fabs(low)), integerDigits(std::fabs(high))) + 1;
    return LimitPair{FormatSignedValue(digits, float(low)), FormatSignedValue(digits, float(high))};
}

// ---- Outputs ----------------------------------------------------------------------------------

std::optional<QString> moduleOutputByte(bool strainGauge, int lamp,
                                        const std::array<bool, 4> &lampOn)
{
    // The byte holds the state of both lamps of a pair, not just the switched one, so lampOn must
    // be up to date for its partner. Lamp 0 switched on while lamp 1 is lit gives 0x03; lamp 2
    // alone on the strain gauge module gives 0x11.
    int byte = 0;
    if (lamp == 0 || lamp == 1)
        byte = (lampOn[1] ? 2 : 0) | (lampOn[0] ? 1 : 0);
    else if (strainGauge && (lamp == 2 || lamp == 3))
        byte = 0x10 | (lampOn[3] ? 2 : 0) | (lampOn[2] ? 1 : 0);
    else
        return std::nullopt;
    return addressText(byte);
}

std::optional<QString> cardOutputValue(QStringView text, const QString &outputType)
{
    if (outputType != QLatin1String("00") && outputType != QLatin1String("01") &&
        outputType != QLatin1String("02"))
        return std::nullopt;
    // Characters after the fifth are dropped without an error: "12.3456" goes on as "12.34".
    QString value = text.left(5).toString();
    // isDecimalNumber also refuses an empty text, which makes reading value[0] valid. It accepts a
    // sign, so that is ruled out separately.
    if (!isDecimalNumber(value) || value[0] == QLatin1Char('+') || value[0] == QLatin1Char('-'))
        return std::nullopt;
    // Rewrites value in place; the test below looks at the formatted text, not at what was typed.
    FormatAOValue(value, outputType);
    // Two digits, the point, three decimals: a longer integer part would not fit the field.
    if (value.size() != 6 || value[2] != QLatin1Char('.'))
        return std::nullopt;
    return value;
}

} // namespace protocol
