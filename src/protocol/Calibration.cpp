/*
 * Builds the text commands of the calibration window and does the arithmetic on the values it
 * shows, as plain functions over constant tables with no shared mutable state. The mode and the
 * looked-up model decide which command letter applies, and small prefix helpers then put the
 * address, slot and channel in front, so a malformed field ends as an empty optional instead of a
 * half-built command. Some results feed others: cjcOffsetField gives the field for
 * cjcOffsetCommand, and startupStepValue gives the value for startupStepCommand. Both command
 * builders append that text unchecked, so it has to be in the device's form already.
 */
#include "protocol/Calibration.h"

#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "protocol/ReplyFields.h"
#include "protocol/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

namespace protocol {

namespace {

// CalibrationMode::None has no row, because it is the result when no text matches. The texts are
// the contract with whoever sets the tag, so changing one here alone makes its calibration fall
// back to None.
constexpr std::array<std::pair<std::string_view, CalibrationMode>, 8> kModes{{
    {"Zero", CalibrationMode::Zero},
    {"Span", CalibrationMode::Span},
    {"CJC", CalibrationMode::Cjc},
    {"4mA", CalibrationMode::FourMilliamp},
    {"20mA", CalibrationMode::TwentyMilliamp},
    {"Start", CalibrationMode::Start},
    {"0V", CalibrationMode::ZeroVolt},
    {"10V", CalibrationMode::TenVolt},
}};

using Output = CalibratedOutput;

// A card reads and stores its cold junction through its slot.
bool coldJunctionOnSlot(QStringView model)
{
    const ModelInfo *info = modelInfo(model);
    return info && info->isCard() && info->hasCjc();
}

// Exactly one ASCII digit. This also turns away the "!" placeholder and an empty field, which the
// callers rely on, and digits of other scripts that QChar::isDigit would accept.
bool isDigit(QStringView text)
{
    return text.size() == 1 && text.front() >= u'0' && text.front() <= u'9';
}

// "$" or "#", the address, then the slot and channel as far as the node has them.
std::optional<QString> prefixOf(const CalibrationNode &node, QChar lead)
{
    if (!isAddressText(node.address))
        return std::nullopt;
    QString prefix = lead + node.address;
    // A "!" ends the prefix at that level, and a "!" slot ends it before the channel is looked at.
    // With "$", address 01, slot 2 and channel 3 the result is "$01S2C3"; with channel "!" it is
    // "$01S2".
    if (node.slot == QLatin1String("!"))
        return prefix;
    if (!isDigit(node.slot))
        return std::nullopt;
    prefix += QLatin1Char('S') + node.slot;
    if (node.channel == QLatin1String("!"))
        return prefix;
    if (!isDigit(node.channel))
        return std::nullopt;
    return prefix + QLatin1Char('C') + node.channel;
}

// The prefix of a channel's own command: nothing on a module or slot node.
std::optional<QString> channelPrefix(const CalibrationNode &node, QChar lead)
{
    // Tested before prefixOf, which accepts a "!" channel and would return the slot's prefix,
    // turning a channel command into one for the whole slot.
    if (!isDigit(node.channel))
        return std::nullopt;
    return prefixOf(node, lead);
}

// "$" + address + body: a command of the module (or main unit) itself.
std::optional<QString> moduleCommand(const CalibrationNode &node, const QString &body)
{
    if (!isAddressText(node.address))
        return std::nullopt;
    return QLatin1Char('$') + node.address + body;
}

// A command of the card in a slot; the node's channel is ignored, so a channel node reaches its
// card as well. Address 01, slot 2 and body "3" give "$01S23".
std::optional<QString> slotCommand(const CalibrationNode &node, const QString &body)
{
    if (!isDigit(node.slot))
        return std::nullopt;
    return moduleCommand(node, QLatin1Char('S') + node.slot + body);
}

// Digits with at most one point and at least one digit ("5", "5.", ".5", "12.34").
bool isUnsignedDecimal(QStringView text)
{
    int digits = 0;
    int points = 0;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.')
            ++points;
        else
            return false;
    }
    // The digit count rules out "", "." and a lone sign whose sign was already taken off; the
    // point count rules out "1.2.3".
    return digits > 0 && points <= 1;
}

// A whole text that is a decimal number, an optional sign first, blanks around it ignored.
std::optional<double> decimalValue(const QString &text)
{
    QStringView t = QStringView(text).trimmed();
    QStringView digits = t;
    if (t.startsWith(u'+') || t.startsWith(u'-'))
        digits = t.mid(1);
    if (!isUnsignedDecimal(digits))
        return std::nullopt;
    return t.toString().toDouble();
}

// ---- Span and zero values ----------------------------------------------------------------

struct SpanZeroRow
{
    std::string_view code;
    std::string_view span;
    std::string_view zero; // empty: the code has no zero value
};

// The blanks inside the texts are part of the result and are returned as they stand, so realigning
// the columns must not touch the quoted strings. A code without a row, such as "07", gives no
// value at all.
constexpr std::array<SpanZeroRow, 32> kSpanZeroValues{{
    {"00", " 15 mV", " 0 mV"},     {"01", " 50 mV", " 0 mV"},     {"02", " 100 mV", " 0 mV"},
    {"03", " 500 mV", " 0 mV"},    {"04", "  1 V", " 0  V"},      {"05", " 2.5 V", " 0  V"},
    {"06", " 20 mA", " 0 mA"},     {"08", " 10 V", " 0  V"},      {"09", "  5 V", " 0  V"},
    {"0A", "  1 V", " 0  V"},      {"0B", " 500 mV", " 0 mV"},    {"0C", " 150 mV", " 0 mV"},
    {"0D", " 20 mA", " 0 mA"},     {"0E", " 50 mV", " 0 mV"},     {"0F", " 50 mV", " 0 mV"},
    {"10", " 22 mV", " 0 mV"},     {"11", " 80 mV", " 0 mV"},     {"12", " 22 mV", " 0 mV"},
    {"13", " 22 mV", " 0 mV"},     {"14", " 15 mV", " 0 mV"},     {"20", "140 Ohms", "60 Ohms"},
    {"21", "140 Ohms", "60 Ohms"}, {"22", "200 Ohms", "60 Ohms"}, {"23", "440 Ohms", "60 Ohms"},
    {"24", "140 Ohms", "60 Ohms"}, {"25", "140 Ohms", "60 Ohms"}, {"26", "200 Ohms", "60 Ohms"},
    {"27", "440 Ohms", "60 Ohms"}, {"28", "200 Ohms", "60 Ohms"}, {"29", "200 Ohms", "60 Ohms"},
    {"2A", "?? Ohms", ""},         {"2B", "?? Ohms", ""},
}};

// The card with a range per channel has codes of its own. The span of 0A ends in a blank.
constexpr std::array<SpanZeroRow, 12> kSpanZeroValuesPerChannel{{
    {"00", "  10  V", "   0  V"},
    {"01", "  10  V", "   0  V"},
    {"02", "   5  V", "   0  V"},
    {"03", "   5  V", "   0  V"},
    {"04", " 2.5  V", "   0  V"},
    {"05", " 2.5  V", "   0  V"},
    {"06", "   1  V", "   0  V"},
    {"07", "   1  V", "   0  V"},
    {"08", " 500 mV", "   0 mV"},
    {"09", " 500 mV", "   0 mV"},
    {"0A", "  20 mA ", "   0 mA"},
    {"0B", "  20 mA", "   0 mA"},
}};

// ---- Output values ---------------------------------------------------------------------------

enum class Form { Engineering, Percent, Hexadecimal };

// One output type: how far a step goes, where it stops and how the result is written.
struct StepRow
{
    std::string_view aoType;
    // The step and both limits are in the unit of the form: engineering units, percent, or plain
    // counts for hexadecimal.
    double step;
    double low;
    double high;
    // The limits as finished text, zeros in front included, because the hexadecimal path returns
    // them without any padding. Percent limits carry no sign here, since steppedValue puts the "+"
    // in front.
    std::string_view lowText;
    std::string_view highText;
    Form form;
};

// Looked up by the whole type code, as types sharing a first digit can differ: "00" stops at 0 and
// "01" at 4.
constexpr std::array<StepRow, 9> kStartupSteps{{
    {"00", 0.005, 0, 20, "00.000", "20.000", Form::Engineering},
    {"01", 0.005, 4, 20, "04.000", "20.000", Form::Engineering},
    {"02", 0.002, 0, 10, "00.000", "10.000", Form::Engineering},
    {"10", 0.01, 0, 100, "000.00", "100.00", Form::Percent},
    {"11", 0.01, 0, 100, "000.00", "100.00", Form::Percent},
    {"12", 0.01, 0, 100, "000.00", "100.00", Form::Percent},
    {"20", 1, 0, 4095, "000", "FFF", Form::Hexadecimal},
    {"21", 1, 0, 4095, "000", "FFF", Form::Hexadecimal},
    {"22", 1, 0, 4095, "000", "FFF", Form::Hexadecimal},
}};

// The excitation steps as the output module's engineering units from 0 to 10 V.
constexpr StepRow kExcitationStep{"", 0.005, 0, 10, "00.000", "10.000", Form::Engineering};

// A value text with its point at `pointAt` (0-based) and `width` characters: a point added at
// the end when it has none, "0" in front up to the point, "0" at the end up to the width, and
// anything beyond the width cut off.
QString fixedPointText(QString text, int pointAt, int width)
{
    // The point has to exist before the padding loop, which would otherwise never end: indexOf
    // gives -1 for a missing point and stays below pointAt. With pointAt 2 and width 6, "5"
    // becomes "5.", then "05.", then "05.000".
    if (!text.contains(u'.'))
        text += u'.';
    while (text.indexOf(u'.') < pointAt)
        text.prepend(u'0');
    while (text.size() < width)
        text += u'0';
    return text.left(width);
}

// Reads the shown text, moves it by one step and writes it back in the row's form, stopping at the
// row's limits. For type "10", "+050.00" one step up becomes 50.01, then "050.01", then "+050.01".
std::optional<QString> steppedValue(const StepRow &row, const QString &shown, bool up)
{
    const double sign = up ? 1 : -1;
    if (row.form == Form::Hexadecimal) {
        const std::optional<quint32> value = parseHexText(QStringView(shown).trimmed());
        if (!value)
            return std::nullopt;
        // Signed 64-bit arithmetic lets a step down from "000" reach -1 and be caught by the low
        // limit. In quint32 it would wrap to a huge value and jump to "FFF".
        const qint64 next = qint64(*value) + qint64(sign * row.step);
        if (next < row.low)
            return toQString(row.lowText);
        if (next > row.high)
            return toQString(row.highText);
        return QString::number(next, 16).toUpper().rightJustified(3, u'0');
    }
    const std::optional<double> value = decimalValue(shown);
    if (!value)
        return std::nullopt;
    const double next = *value + sign * row.step;
    // decimalText rounds to 15 significant digits before fixedPointText cuts at the width. Without
    // that rounding, a binary sum a hair below the wanted step would be cut to the value one digit
    // lower. A step below the limit gives the limit itself: for type "01", "04.000" down stays
    // "04.000".
    const QString text = next < row.low    ? toQString(row.lowText)
                         : next > row.high ? toQString(row.highText)
                                           : decimalText(next);
    if (row.form == Form::Percent)
        return QLatin1Char('+') + fixedPointText(text, 3, 6);
    return fixedPointText(text, 2, 6);
}

} // namespace

// An unknown or empty tag is no error; it gives None, for which the command builders here return
// nothing.
CalibrationMode calibrationMode(QStringView tag)
{
    for (const auto &[text, mode] : kModes) {
        if (sameText(tag, text))
            return mode;
    }
    return CalibrationMode::None;
}

bool isOutputPoint(CalibrationMode mode)
{
    return mode == CalibrationMode::ZeroVolt || mode == CalibrationMode::TenVolt ||
           mode == CalibrationMode::FourMilliamp || mode == CalibrationMode::TwentyMilliamp;
}

// The family decides first and the sensor only afterwards, since the excitation output belongs to
// an input model that its family alone does not reveal. An unknown model counts as having no
// output, which makes the output commands that switch on this result come back empty.
CalibratedOutput calibratedOutput(QStringView model)
{
    const ModelInfo *info = modelInfo(model);
    if (!info)
        return Output::None;
    if (info->family == ModelFamily::AnalogOutput)
        return Output::Module;
    if (info->family == ModelFamily::OutputCard)
        return Output::Card;
    if (info->sensor == Sensor::StrainGauge)
        return Output::Excitation;
    return Output::None;
}

bool CalibrationNode::isCard() const
{
    const ModelInfo *info = modelInfo(model);
    return info && info->isCard();
}

std::optional<QString> CalibrationNode::nodePrefix() const
{
    return prefixOf(*this, u'$');
}

// ---------------------------------------------------------------------------------------------

std::optional<QString> executeCommand(CalibrationMode mode, const CalibrationNode &node)
{
    // The pairing runs across: the low output point, 4 mA, shares "0" with Span, and the high one,
    // 20 mA, shares "1" with Zero. The node's prefix sets the reach, so Span gives "$010" on
    // module 01 and "$01S2C30" on channel 3 of its slot 2.
    switch (mode) {
    case CalibrationMode::Span:
    case CalibrationMode::FourMilliamp:
        if (const auto prefix = node.nodePrefix())
            return *prefix + u'0';
        return std::nullopt;
    case CalibrationMode::Zero:
    case CalibrationMode::TwentyMilliamp:
        if (const auto prefix = node.nodePrefix())
            return *prefix + u'1';
        return std::nullopt;
    // The two excitation points go to the module's address alone; slot and channel play no part.
    case CalibrationMode::ZeroVolt:
        return moduleCommand(node, QStringLiteral("A"));
    case CalibrationMode::TenVolt:
        return moduleCommand(node, QStringLiteral("B"));
    case CalibrationMode::Start:
        // The same mode stores the start-up value with a different command per kind of output, and
        // on a card only for a single channel: a slot node gives nothing.
        switch (calibratedOutput(node.model)) {
        case Output::Excitation:
            return moduleCommand(node, QStringLiteral("S"));
        case Output::Module:
            return moduleCommand(node, QStringLiteral("4"));
        case Output::Card:
            if (const auto prefix = channelPrefix(node, u'$'))
                return *prefix + u'4';
            return std::nullopt;
        case Output::None:
            return std::nullopt;
        }
        return std::nullopt;
    case CalibrationMode::Cjc:
    case CalibrationMode::None:
        return std::nullopt;
    }
    return std::nullopt;
}

// The sign stays a character of its own and the digits hold only the magnitude, so this is not
// two's complement: "1.8" is 200 counts and gives "+00C8", while "-1.8" gives "-00C8". Unlike
// decimalValue, it accepts no blanks around the number.
std::optional<QString> cjcOffsetField(const QString &entry)
{
    // A count of 0.009 degrees in four hexadecimal digits of a signed 16-bit number.
    constexpr double kDegreesPerCount = 0.009;
    constexpr double kLargestMagnitude = 294.9;
    constexpr double kLargestCount = 32767;

    QChar sign = u'+';
    QStringView magnitude(entry);
    if (entry.startsWith(u'+') || entry.startsWith(u'-')) {
        sign = entry.front();
        magnitude = magnitude.mid(1);
    }
    if (!isUnsignedDecimal(magnitude))
        return std::nullopt;
    const double degrees = magnitude.toString().toDouble();
    // Keeps the count within four digits of a signed 16-bit number: 294.9 / 0.009 is 32766.7,
    // rounded to 32767 or "7FFF", while 295 would already give 32778.
    if (!(degrees <= kLargestMagnitude))
        return std::nullopt;
    const double count = roundHalfEven(degrees / kDegreesPerCount);
    if (count < 0 || count > kLargestCount)
        return std::nullopt;
    return sign + QString::number(int(count), 16).toUpper().rightJustified(4, u'0');
}

std::optional<QString> cjcOffsetCommand(const CalibrationNode &node, const QString &field)
{
    // A card's cold junction belongs to its slot, so the command names the slot even when the node
    // is one of its channels. cjcReadCommand makes the same choice, so the read and the offset
    // address the same place.
    if (coldJunctionOnSlot(node.model))
        return slotCommand(node, QLatin1Char('9') + field);
    return moduleCommand(node, QLatin1Char('9') + field);
}

// ---------------------------------------------------------------------------------------------

std::optional<QString> rangeReadCommand(const CalibrationNode &node)
{
    const ModelInfo *info = modelInfo(node.model);
    if (!info)
        return std::nullopt;
    // These families are the ones spanZeroText has a table for; a family added to one switch needs
    // its case in the other, or its range is read with no value to show for it.
    switch (info->family) {
    case ModelFamily::SingleInput:
    case ModelFamily::EightInputs:
        return moduleCommand(node, QStringLiteral("2"));
    case ModelFamily::InputCard:
        return slotCommand(node, QStringLiteral("B"));
    case ModelFamily::HighSpeedCard:
        return slotCommand(node, QStringLiteral("C0B"));
    default:
        return std::nullopt;
    }
}

std::optional<QString> spanZeroText(QStringView model, QStringView rangeCode, bool span)
{
    const ModelInfo *info = modelInfo(model);
    if (!info)
        return std::nullopt;
    // The table must follow the family because the same code means different ranges: the span of
    // "08" is " 10 V" in the common table and " 500 mV" in the one per channel.
    std::span<const SpanZeroRow> table;
    switch (info->family) {
    case ModelFamily::SingleInput:
    case ModelFamily::EightInputs:
    case ModelFamily::InputCard:
        table = kSpanZeroValues;
        break;
    case ModelFamily::HighSpeedCard:
        table = kSpanZeroValuesPerChannel;
        break;
    default:
        return std::nullopt;
    }
    for (const SpanZeroRow &row : table) {
        if (!sameText(rangeCode, row.code))
            continue;
        const std::string_view text = span ? row.span : row.zero;
        // A row with an empty text is treated like a missing row, so "2A" has a span text but no
        // zero value.
        if (text.empty())
            return std::nullopt;
        return toQString(text);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------

std::optional<QString> outputDriveCommand(CalibrationMode mode, const CalibrationNode &node,
                                          const QString &AOtype)
{
    const Output output = calibratedOutput(node.model);
    // The excitation takes only the two voltage points and the other outputs only the two current
    // points; any other pairing drives nothing.
    if (output == Output::Excitation) {
        if (mode == CalibrationMode::ZeroVolt)
            return moduleCommand(node, QStringLiteral("7+00.000"));
        if (mode == CalibrationMode::TenVolt)
            return moduleCommand(node, QStringLiteral("7+10.000"));
        return std::nullopt;
    }
    if (mode != CalibrationMode::FourMilliamp && mode != CalibrationMode::TwentyMilliamp)
        return std::nullopt;
    const bool low = mode == CalibrationMode::FourMilliamp;
    QString value;
    // The empty check comes first because front() needs at least one character; the 0 it yields
    // falls to the default case. Only the first digit counts here, whereas startupStepValue needs
    // the whole code to match a row.
    switch (AOtype.isEmpty() ? char16_t(0) : AOtype.front().unicode()) {
    case u'0':
        value = low ? QStringLiteral("04.000") : QStringLiteral("20.000");
        break;
    case u'1':
        // In percent and hexadecimal the two points are the ends of the scale, not 4 and 20: 4 mA
        // is sent as 0 percent or "000", and 20 mA as 100 percent or "FFF".
        value = low ? QStringLiteral("+000.00") : QStringLiteral("+100.00");
        break;
    case u'2':
        value = low ? QStringLiteral("000") : QStringLiteral("FFF");
        break;
    default:
        return std::nullopt;
    }
    return startupStepCommand(node, value);
}

std::optional<QString> trimCommand(CalibrationMode mode, const CalibrationNode &node, bool up)
{
    if (!isOutputPoint(mode))
        return std::nullopt;
    // "FF" is minus one as an 8-bit two's complement number, the counterpart of "01". The
    // direction is the same for both calibration points, since past the first check the mode no
    // longer matters.
    const QString step = up ? QStringLiteral("01") : QStringLiteral("FF");
    switch (calibratedOutput(node.model)) {
    case Output::Excitation:
        return moduleCommand(node, QLatin1Char('E') + step);
    case Output::Module:
        return moduleCommand(node, QLatin1Char('3') + step);
    case Output::Card:
        if (const auto prefix = channelPrefix(node, u'$'))
            return *prefix + u'3' + step;
        return std::nullopt;
    case Output::None:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> outputReadCommand(const CalibrationNode &node)
{
    switch (calibratedOutput(node.model)) {
    case Output::Excitation:
    case Output::Module:
        return moduleCommand(node, QStringLiteral("6"));
    case Output::Card:
        if (const auto prefix = channelPrefix(node, u'$'))
            return *prefix + u'6';
        return std::nullopt;
    case Output::None:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> cjcReadCommand(const CalibrationNode &node)
{
    if (coldJunctionOnSlot(node.model))
        return slotCommand(node, QStringLiteral("3"));
    return moduleCommand(node, QStringLiteral("3"));
}

// The excitation has a single fixed form, so AOtype is ignored for it and may be empty.
std::optional<QString> startupStepValue(const CalibrationNode &node, const QString &AOtype,
                                        const QString &shown, bool up)
{
    switch (calibratedOutput(node.model)) {
    case Output::Excitation:
        return steppedValue(kExcitationStep, shown, up);
    case Output::Module:
    case Output::Card:
        for (const StepRow &row : kStartupSteps) {
            if (sameText(AOtype, row.aoType))
                return steppedValue(row, shown, up);
        }
        return std::nullopt;
    case Output::None:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> startupStepCommand(const CalibrationNode &node, const QString &value)
{
    switch (calibratedOutput(node.model)) {
    case Output::Excitation:
        // The sign belongs to the command here because the excitation's stepped value comes
        // without one: "05.000" for module 01 gives "$017+05.000". A percent value for the other
        // outputs already brings its own "+".
        return moduleCommand(node, QStringLiteral("7+") + value);
    case Output::Module:
        // Checked here directly, since moduleCommand does the same check but always starts with
        // "$", and setting an output needs "#": "04.000" for module 01 gives "#0104.000".
        if (!isAddressText(node.address))
            return std::nullopt;
        return QLatin1Char('#') + node.address + value;
    case Output::Card:
        if (const auto prefix = channelPrefix(node, u'#'))
            return *prefix + value;
        return std::nullopt;
    case Output::None:
        return std::nullopt;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------

bool cjcKeyRefused(const QString &text, int caret, int key)
{
    constexpr int kBackspace = 8;
    constexpr double kLargestEntry = 590;
    // Answered before the key is treated as a character, because the last test would refuse it as
    // neither digit, sign nor point.
    if (key == kBackspace)
        return false;
    const QChar c(key);
    if ((c == u'+' || c == u'-') && !text.isEmpty())
        return true;
    if (c == u'.' && text.contains(u'.'))
        return true;
    QString result = text;
    // The result is built as it would stand after the key, so a digit typed in the middle is
    // judged by the whole number. The caret is bounded because QString::insert past the end would
    // fill the gap with blanks.
    result.insert(qBound(0, caret, int(text.size())), c);
    // The limit itself passes: "59" followed by "0" is accepted, "59" followed by "1" is refused.
    // It is wider than what cjcOffsetField takes, so an entry of 300 can be typed and still yield
    // no field.
    if (std::abs(numberAtStart(result)) > kLargestEntry)
        return true;
    return !((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.');
}

bool cjcEntryAcceptable(const QString &text)
{
    // Typed one key at a time from the empty entry, the text would have passed the key rule.
    for (int i = 0; i < text.size(); ++i) {
        // Each character is tried at the end of the text before it, so "12-" fails at its sign and
        // "600" at its last digit. Empty text passes, and so does a lone "+", which cjcOffsetField
        // then turns away.
        if (cjcKeyRefused(text.left(i), i, text.at(i).unicode()))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

double numberAtStart(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool point = false;
    bool digits = false;
    // Stops at the first character that cannot continue the number and drops the rest: "12.5.3"
    // gives 12.5 and " -5abc" gives -5. A sign or point without a digit counts as no number and
    // gives 0.
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    return text.mid(start, i - start).toString().toDouble();
}

QString decimalText(double value)
{
    constexpr int kSignificantDigits = 15;
    // Zero has to leave early because its logarithm is minus infinity, which cannot be turned into
    // a digit count; infinities and NaN have no decimal text and become "0" too.
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    // The decimals are whatever the digits before the point leave of 15: 4.005 has one, so 14
    // decimals are written and the trailing zeros cut again. For 0.005 the count is -2, giving 17
    // decimals, as leading zeros are not significant.
    const int integerDigits = int(std::floor(std::log10(std::abs(value)))) + 1;
    const int decimals = std::clamp(kSignificantDigits - integerDigits, 0, 40);
    QString text = QString::number(value, 'f', decimals);
    // Zeros are cut only behind a point; a large number written without decimals would otherwise
    // lose the zeros that carry its size.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A negative value too small for the 40 decimals is written as zeros with a minus sign, which
    // the trimming reduces to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace protocol
