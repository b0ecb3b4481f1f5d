/*
 * Keeps a device's settings as an ordered table of lines and uses it to move values between
 * replies, a fixed-width text file and the commands that set them. configLines builds the table
 * from the model and, for a main unit, from the card codes of its slots. Towards the file,
 * readCommand forms the query, valueFromReply checks the answer and configFileLine lays out the
 * text. Back from it, readConfigFile matches the text against the table and writeCommands turns a
 * value into commands. Nothing is kept between calls, and the table's order, labels and widths are
 * the file format.
 */
#include "protocol/ConfigFile.h"

#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "protocol/ReplyFields.h"

#include <array>
#include <cstring>

namespace protocol {

namespace {

using A = ValueAlphabet;
using W = WriteForm;

// The possible first characters of a command here; the address follows directly, then the body.
constexpr QChar kDollar = u'$';
constexpr QChar kAt = u'@';
constexpr QChar kPercent = u'%';

// The words of the single-reading modules' alarm mode, by the mode digit of the state read.
constexpr std::array<const char *, 3> kAlarmWords{"Disable", "MOMENTARY", "LATCH"};

// The write lead and body may stay empty, because some write forms build their own command text in
// writeCommands and W::None sends nothing.
ConfigLine line(const QString &label, QChar readLead, const QString &readBody, int width,
                ValueAlphabet alphabet, WriteForm write, QChar writeLead = {},
                const QString &writeBody = {})
{
    return {label, readLead, readBody, width, alphabet, write, writeLead, writeBody};
}

// A line whose value goes back with lead, address, body and the value.
ConfigLine appended(const QString &label, QChar readLead, const QString &readBody, int width,
                    ValueAlphabet alphabet, QChar writeLead, const QString &writeBody)
{
    return line(label, readLead, readBody, width, alphabet, W::Append, writeLead, writeBody);
}

QString digit(int n)
{
    return QString::number(n);
}

// Adds the lines of a stand-alone module after the name line. The flags of the model decide which
// groups appear, and readConfigFile compares by position, so moving a group makes files written in
// the old order unreadable.
void addModuleLines(QList<ConfigLine> &lines, const ModelInfo &model)
{
    lines << line(QStringLiteral("Configuration Status"), kDollar, QStringLiteral("2"), 6, A::Hex,
                  W::ModuleConfig, kPercent);
    if (model.alarm) {
        // This line has no write lead or body: writeCommands forms "@", the address and DA or EA
        // itself for W::ModuleAlarm.
        lines << line(QStringLiteral("Alarm Status"), kAt, QStringLiteral("DI"), 1, A::AlarmWord,
                      W::ModuleAlarm)
              << appended(QStringLiteral("High Alarm"), kAt, QStringLiteral("RH"), 7, A::Signed,
                          kAt, QStringLiteral("HI"))
              << appended(QStringLiteral("Low Alarm"), kAt, QStringLiteral("RL"), 7, A::Signed, kAt,
                          QStringLiteral("LO"));
    }
    if (model.linearScaling) {
        // Reading and writing use different bodies here. At address 01 the source is read with
        // "$013" and set with "$016" plus the value; its 14 characters are two signed fields of
        // seven, which fits tests one by one.
        lines << appended(QStringLiteral("Linear Mapping"), kDollar, QStringLiteral("B"), 1, A::Bit,
                          kDollar, QStringLiteral("A"))
              << appended(QStringLiteral("Linear Source"), kDollar, QStringLiteral("3"), 14,
                          A::Signed, kDollar, QStringLiteral("6"))
              << appended(QStringLiteral("Linear Target"), kDollar, QStringLiteral("5"), 14,
                          A::Signed, kDollar, QStringLiteral("7"));
    }
    if (model.family == ModelFamily::EightInputs)
        lines << appended(QStringLiteral("Channel Status"), kDollar, QStringLiteral("6"), 2, A::Hex,
                          kDollar, QStringLiteral("5"));
    if (model.dataLogger) {
        lines << appended(QStringLiteral("Memory Status"), kAt, QStringLiteral("D"), 9, A::Hex, kAt,
                          QStringLiteral("C"));
        // For channel 3 the limits are read with "@", address, "B3" and written with "A3". The 12
        // characters are two logger limits of six.
        for (int i = 0; i < 8; ++i)
            lines << appended(QStringLiteral("Ch %1 Alarm Limit").arg(i), kAt,
                              QLatin1Char('B') + digit(i), 12, A::LoggerLimit, kAt,
                              QLatin1Char('A') + digit(i));
    }
    // The lines below belong to counters alone; other modules are complete here.
    if (model.family != ModelFamily::Counter)
        return;

    // Most counter settings read and write with the same body, and the appended value alone makes
    // the command a write: "$01B" asks for the input mode at address 01, "$01B1" sets it to 1.
    lines << appended(QStringLiteral("Input Mode"), kDollar, QStringLiteral("B"), 1, A::Bit,
                      kDollar, QStringLiteral("B"))
          << appended(QStringLiteral("Gate Mode"), kDollar, QStringLiteral("A"), 1, A::Digits,
                      kDollar, QStringLiteral("A"));
    for (int i = 0; i < 2; ++i)
        lines << appended(QStringLiteral("C%1 Maximun Value").arg(i), kDollar,
                          QLatin1Char('3') + digit(i), 8, A::Hex, kDollar,
                          QLatin1Char('3') + digit(i));
    for (int i = 0; i < 2; ++i)
        lines << appended(QStringLiteral("C%1 Start/Stop").arg(i), kDollar,
                          QLatin1Char('5') + digit(i), 1, A::Bit, kDollar,
                          QLatin1Char('5') + digit(i));
    lines << appended(QStringLiteral("Filter Status"), kDollar, QStringLiteral("4"), 1, A::Digits,
                      kDollar, QStringLiteral("4"))
          << appended(QStringLiteral("High Width"), kDollar, QStringLiteral("0H"), 5, A::Digits,
                      kDollar, QStringLiteral("0H"))
          << appended(QStringLiteral("Low Width"), kDollar, QStringLiteral("0L"), 5, A::Digits,
                      kDollar, QStringLiteral("0L"))
          << appended(QStringLiteral("High Trigger"), kDollar, QStringLiteral("1H"), 2, A::Digits,
                      kDollar, QStringLiteral("1H"))
          << appended(QStringLiteral("Low Trigger"), kDollar, QStringLiteral("1L"), 2, A::Digits,
                      kDollar, QStringLiteral("1L"));
    // The counters with an LED display have one alarm with a mode; the K394 enables an alarm
    // per counter, one bit each, and presets its counters instead.
    if (model.led)
        lines << line(QStringLiteral("Alarm Status"), kAt, QStringLiteral("DI"), 1, A::ModeDigit,
                      W::CounterAlarmMode);
    else
        lines << line(QStringLiteral("Alarm Status"), kAt, QStringLiteral("DI"), 1, A::Hex,
                      W::CounterAlarmBits);
    // The limits break that pattern: RP and RA read, PA and SA write.
    lines << appended(QStringLiteral("Low/C0 Limit"), kAt, QStringLiteral("RP"), 8, A::Hex, kAt,
                      QStringLiteral("PA"))
          << appended(QStringLiteral("High/C1 Limit"), kAt, QStringLiteral("RA"), 8, A::Hex, kAt,
                      QStringLiteral("SA"));
    if (model.led) {
        lines << appended(QStringLiteral("LED Origin"), kDollar, QStringLiteral("8"), 1,
                          A::ModeDigit, kDollar, QStringLiteral("8"));
    } else {
        // The presets also have separate letters, G to read and P to write, followed by the
        // counter number.
        for (int i = 0; i < 2; ++i)
            lines << appended(QStringLiteral("C%1 Initial Value").arg(i), kAt,
                              QLatin1Char('G') + digit(i), 8, A::Hex, kAt,
                              QLatin1Char('P') + digit(i));
    }
}

// The lines of the analog card in slot i: configuration, channel enable, the high-speed
// card's channel ranges, then three passes over its channels (alarm modes, the outputs the
// alarms drive, the limits), low alarm before high alarm.
void addAnalogCardLines(QList<ConfigLine> &lines, const ModelInfo &card, int i, const QString &code)
{
    // The slot number is part of both the command bodies and the labels, so the same card in
    // another slot gives different lines.
    const QString slot = QLatin1Char('S') + digit(i);
    const QString prefix = slot + QLatin1Char(' ') + code;
    lines << appended(prefix + QStringLiteral(" Configuration"), kDollar, slot + u'B', 4, A::Hex,
                      kDollar, slot + u'A')
          << appended(prefix + QStringLiteral(" Channel Status"), kDollar, slot + u'6', 2, A::Hex,
                      kDollar, slot + u'5');
    // Names one channel for commands and labels alike: slot 0, channel 2 gives "S0C2".
    auto channel = [&](int j) {
        return slot + QLatin1Char('C') + digit(j);
    };
    // These lines come on top of the card's own Configuration line, with "B" after the channel to
    // read and "A" to write.
    if (card.rangePerChannel) {
        for (int j = 0; j < card.channels; ++j)
            lines << appended(channel(j) + QLatin1Char(' ') + code +
                                  QStringLiteral(" Configuration"),
                              kDollar, channel(j) + u'B', 4, A::Hex, kDollar, channel(j) + u'A');
    }
    auto alarmLabel = [&](int j, QChar h, const char *what) {
        return channel(j) + QLatin1Char(' ') + code + QLatin1Char(' ') + h + QLatin1Char(' ') +
               QLatin1String(what);
    };
    // Low comes before high in each pass, and the letter goes into both the label and the command.
    static constexpr std::array<QChar, 2> kLowHigh{u'L', u'H'};
    // The three passes stay separate because the file lists all modes, then all connections, then
    // all limits. Merging the loops would change the line order and readConfigFile would refuse
    // existing files. The mode is read and written with the same body, such as "S0C2AH", while the
    // later passes read with "R" and write with "A".
    for (int j = 0; j < card.channels; ++j)
        for (QChar h : kLowHigh)
            lines << line(alarmLabel(j, h, "Alarm Mode"), kDollar,
                          channel(j) + QLatin1Char('A') + h, 1, A::AlarmLetter, W::CardAlarmMode,
                          kDollar, channel(j) + QLatin1Char('A') + h);
    for (int j = 0; j < card.channels; ++j)
        for (QChar h : kLowHigh)
            lines << appended(alarmLabel(j, h, "Connection"), kDollar,
                              channel(j) + QLatin1Char('R') + h + QLatin1Char('C'), 4,
                              A::AlarmOutput, kDollar,
                              channel(j) + QLatin1Char('A') + h + QLatin1Char('C'));
    for (int j = 0; j < card.channels; ++j)
        for (QChar h : kLowHigh)
            lines << appended(alarmLabel(j, h, "Limit"), kDollar,
                              channel(j) + QLatin1Char('R') + h + QLatin1Char('U'), 7, A::Signed,
                              kDollar, channel(j) + QLatin1Char('A') + h + QLatin1Char('U'));
}

// The output card's lines: each channel's range and slew rate.
void addOutputCardLines(QList<ConfigLine> &lines, const ModelInfo &card, int i, const QString &code)
{
    for (int j = 0; j < card.channels; ++j) {
        const QString channel = QStringLiteral("S%1C%2").arg(i).arg(j);
        // Slot 1, channel 2 is read with the body "S1C2B" and written with "S1C2A" plus four hex
        // digits.
        lines << appended(channel + QLatin1Char(' ') + code + QStringLiteral(" Configuration"),
                          kDollar, channel + u'B', 4, A::Hex, kDollar, channel + u'A');
    }
}

void addMainUnitLines(QList<ConfigLine> &lines, QStringView slotCodes)
{
    // This line has to come first here: readConfigFile looks for the slot codes at index 1,
    // straight after the module name. It is never written back, since it tells which cards are
    // fitted.
    lines << line(QStringLiteral("I/O type"), kDollar, QStringLiteral("T"), 8, A::SlotCodes,
                  W::None)
          // The unit's configuration command takes "00" in its address field, as its page sends
          // it.
          << appended(QStringLiteral("Configuration Status"), kDollar, QStringLiteral("2"), 4,
                      A::Hex, kPercent, QStringLiteral("00"));
    // Each slot owns two characters of the codes, so slot 2 reads characters 4 and 5.
    for (int i = 0; i < 4; ++i) {
        const QString code = slotCodes.mid(2 * i, 2).toString();
        // With no codes the loop ends at once and the table holds only the unit's own lines, which
        // is what the first look at a file needs.
        if (code.size() < 2)
            break;
        const ModelInfo *card = modelInfo(slotCardModel(code));
        // A code that names no known card adds no lines but does not end the loop, so later cards
        // keep their slot number.
        if (!card || !card->isCard())
            continue;
        switch (card->family) {
        case ModelFamily::InputCard:
        case ModelFamily::HighSpeedCard:
            addAnalogCardLines(lines, *card, i, code);
            break;
        case ModelFamily::OutputCard:
            addOutputCardLines(lines, *card, i, code);
            break;
        default: // digital and counter cards keep nothing in the file
            break;
        }
    }
}

bool isUpperHex(QChar c)
{
    // Lower-case hex digits are refused, in replies as well as in files.
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// True for empty text, so callers have to check the length themselves; fits does so before it
// calls this.
bool allOf(QStringView text, bool (*test)(QChar))
{
    for (QChar c : text) {
        if (!test(c))
            return false;
    }
    return true;
}

bool allIn(QStringView text, const char *characters)
{
    for (QChar c : text) {
        // The null test is needed because strchr also finds the terminating zero. The range test
        // comes before the narrowing to char, which would otherwise turn U+0130 into 0x30, the
        // character "0".
        if (c.isNull() || c.unicode() > 0x7F || !std::strchr(characters, char(c.unicode())))
            return false;
    }
    return true;
}

bool isSign(QChar c)
{
    return c == u'+' || c == u'-';
}

// "+", "-", then digits with at most one point among them and at least one digit.
bool isSignedField(QStringView field)
{
    if (field.isEmpty() || !isSign(field.front()))
        return false;
    int points = 0;
    int digits = 0;
    for (QChar c : field.mid(1)) {
        if (c == u'.')
            ++points;
        else if (isDigit(c))
            ++digits;
        else
            return false;
    }
    // "+10.000" passes with one point and five digits; "+......" fails, having six points and no
    // digit.
    return points <= 1 && digits > 0;
}

bool isLoggerLimit(QStringView field)
{
    // The size is tested first so that the indexing stays in range. A sign, one decimal digit and
    // four hex digits pass, as in "+0A3F1".
    return field.size() == 6 && isSign(field[0]) && isDigit(field[1]) &&
           allOf(field.mid(2), isUpperHex);
}

// The value fields that lie side by side in one value, each tested alone.
bool allFields(QStringView value, int fieldWidth, bool (*test)(QStringView))
{
    // An empty value is refused, and so is one that would leave a partial field at the end.
    if (value.isEmpty() || value.size() % fieldWidth != 0)
        return false;
    // A 14-character value is cut at 0 and 7. Testing the halves apart lets "+10.000-05.000" pass,
    // although the second sign would fail in a single field.
    for (qsizetype at = 0; at < value.size(); at += fieldWidth) {
        if (!test(value.mid(at, fieldWidth)))
            return false;
    }
    return true;
}

bool isSlotCodeCharacter(QChar c)
{
    return isDigit(c) || (c >= u'A' && c <= u'Z');
}

bool isAlarmOutput(QStringView v)
{
    // Accepts an output such as "S1C3", with slots 0 to 7 and channels 0 to F, or "*" in place of
    // either. The length test guards the indexing.
    return v.size() == 4 && v[0] == u'S' && (v[1] == u'*' || (v[1] >= u'0' && v[1] <= u'7')) &&
           v[2] == u'C' && (v[3] == u'*' || isUpperHex(v[3]));
}

// Whether a value of the line's width fits its alphabet (the model name and the alarm word are
// judged by their lines).
bool fits(QStringView value, const ConfigLine &line)
{
    // The exact width is checked first, because the character tests below do not look at length.
    if (value.size() != line.width)
        return false;
    switch (line.alphabet) {
    case A::Hex:
        return allOf(value, isUpperHex);
    case A::Digits:
        return allOf(value, isDigit);
    case A::Bit:
        return allIn(value, "01");
    case A::ModeDigit:
        return allIn(value, "012");
    case A::Signed:
        return allFields(value, 7, isSignedField);
    case A::LoggerLimit:
        return allFields(value, 6, isLoggerLimit);
    case A::SlotCodes:
        return allOf(value, isSlotCodeCharacter);
    case A::AlarmLetter:
        return allIn(value, "DML");
    case A::AlarmOutput:
        return isAlarmOutput(value);
    // Refused so that neither kind can pass as plain text: lineValue and valueFromReply deal with
    // the alarm word before they come here, and lineValue does the same with the model name.
    case A::ModelName:
    case A::AlarmWord:
        return false;
    }
    return false;
}

// The match is exact, case included: "LATCH" gives 2 and "Latch" gives nothing.
std::optional<int> alarmWordIndex(QStringView word)
{
    for (int i = 0; i < int(kAlarmWords.size()); ++i) {
        if (word == QLatin1String(kAlarmWords[i]))
            return i;
    }
    return std::nullopt;
}

// The value a file's line holds for the table's line, as the load sends it; nullopt unless the
// line is its label, a value that fits, and blanks.
std::optional<QString> lineValue(QStringView text, const ConfigLine &line, QStringView model)
{
    // The line must have its full padded width, so a file whose trailing blanks were stripped is
    // refused. The label is compared with its padding, which makes its exact spelling part of the
    // format.
    if (text.size() != kConfigLineWidth ||
        text.left(kConfigLabelWidth) != line.label.leftJustified(kConfigLabelWidth))
        return std::nullopt;
    const QStringView field = text.mid(kConfigLabelWidth);
    QStringView value = field;
    // Only the padding at the end goes. A blank before or inside the value stays and fails the
    // tests of the alphabets.
    while (!value.isEmpty() && value.back() == u' ')
        value.chop(1);

    if (line.alphabet == A::ModelName) {
        // A file saved for another model stops here, at its first line.
        if (value != model)
            return std::nullopt;
        return value.toString();
    }
    if (line.alphabet == A::AlarmWord) {
        if (!alarmWordIndex(value))
            return std::nullopt;
        // The word shrinks to its first letter, as the width is 1: "MOMENTARY" becomes "M", which
        // writeCommands puts after EA.
        return value.left(line.width).toString();
    }
    if (value.size() != line.width || !fits(value, line))
        return std::nullopt;
    return value.toString();
}

// The file's lines without their ends; nullopt unless every byte is printable ASCII, every CR
// stands before an LF, and the last line is ended too.
std::optional<QList<QStringView>> splitLines(const QString &text)
{
    // The views point into the caller's text, which must outlive the list.
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A bare LF ends a line as well as CR LF does, so both kinds of file can be read.
        if (c == u'\n') {
            lines << QStringView(text).mid(start, i - start);
            start = i + 1;
        } else if (c == u'\r') {
            if (i + 1 >= text.size() || text[i + 1] != u'\n')
                return std::nullopt;
            lines << QStringView(text).mid(start, i - start);
            start = i + 2;
            // Steps over the LF of the pair; otherwise it would count as one more, empty line.
            ++i;
        } else if (c < 0x20 || c > 0x7E) {
            return std::nullopt;
        }
    }
    // Characters after the last line end mean an unfinished line. Empty text passes with no lines
    // and is refused later by the line count.
    if (start != text.size())
        return std::nullopt;
    return lines;
}

} // namespace

// Both directions have to use this table with the same slot codes, or their lines no longer
// correspond.
QList<ConfigLine> configLines(QStringView model, QStringView slotCodes)
{
    // The name line comes first for any model, even an unknown one, and has no read command: its
    // value is the model itself.
    QList<ConfigLine> lines{
        line(QStringLiteral("Module Name"), {}, {}, 0, A::ModelName, W::None),
    };
    const ModelInfo *info = modelInfo(model);
    if (!info)
        return lines;
    // Models in neither group, among them modules with a window of their own, keep just the name
    // line.
    if (info->isMainUnit())
        addMainUnitLines(lines, slotCodes);
    else if (info->isModule() && !info->hasOwnWindow())
        addModuleLines(lines, *info);
    return lines;
}

QByteArray configFileLine(const QString &label, const QString &value)
{
    // The final argument cuts a label longer than the whole line instead of letting the line grow.
    QString text = label.leftJustified(kConfigLineWidth, QLatin1Char(' '), true);
    // The value overwrites as many blanks as it has characters, so the width stays the same. A
    // value too long for its field makes the text grow, and the truncation below brings it back to
    // the fixed width.
    text.replace(kConfigLabelWidth, value.size(), value);
    text.truncate(kConfigLineWidth);
    return text.toLatin1() + "\r\n";
}

QString readCommand(const ConfigLine &line, const QString &address)
{
    // Address 01 with the body "S0C2B" and the lead "$" gives "$01S0C2B".
    return line.readLead + address + line.readBody;
}

std::optional<QString> valueFromReply(const ConfigLine &line, const QString &reply, bool checksum)
{
    const Reply r(reply);
    // A refused or malformed answer gives no value, which the caller can tell apart from any real
    // one.
    if (!r.isAccepted())
        return std::nullopt;
    const QString data = r.data(checksum);
    if (line.alphabet == A::AlarmWord) {
        // Empty data becomes -1 and falls under the same range test as other bad digits, which
        // keeps the array index within bounds. A "1" in front gives "MOMENTARY", the whole word,
        // for the file.
        const int mode = data.isEmpty() ? -1 : data.front().unicode() - u'0';
        if (mode < 0 || mode >= int(kAlarmWords.size()))
            return std::nullopt;
        return QString::fromLatin1(kAlarmWords[mode]);
    }
    // Data beyond the line's width is ignored; data that is too short fails the width test in
    // fits.
    const QString value = data.left(line.width);
    if (!fits(value, line))
        return std::nullopt;
    return value;
}

std::optional<QList<LoadLine>> readConfigFile(const QByteArray &bytes, QStringView model)
{
    // The limit is checked before the bytes are copied into text and split.
    if (bytes.size() > kConfigFileLimit)
        return std::nullopt;
    // Latin-1 maps each byte to one character, so bytes above 0x7E reach splitLines unchanged and
    // are refused there.
    const QString text = QString::fromLatin1(bytes);
    const std::optional<QList<QStringView>> lines = splitLines(text);
    if (!lines)
        return std::nullopt;

    QList<ConfigLine> expected = configLines(model);
    // A main unit's lines after its own follow from the card codes the file holds; the load
    // compares them with the unit's before it sends anything.
    if (expected.size() > 1 && expected[1].alphabet == A::SlotCodes && lines->size() > 1) {
        // The table is built a second time with the codes from the file's second line. If that
        // line is bad the short table stays, and the checks below refuse the file.
        if (const auto codes = lineValue(lines->at(1), expected[1], model))
            expected = configLines(model, *codes);
    }
    // Equal counts are required before the loop, which indexes both lists with the same k. Missing
    // and surplus lines are both refused.
    if (lines->size() != expected.size())
        return std::nullopt;

    QList<LoadLine> out;
    out.reserve(expected.size());
    for (qsizetype k = 0; k < expected.size(); ++k) {
        const std::optional<QString> value = lineValue(lines->at(k), expected[k], model);
        // One bad line rejects the whole file, so the caller never gets part of a configuration.
        if (!value)
            return std::nullopt;
        out << LoadLine{expected[k], *value};
    }
    return out;
}

// Returns the commands in the order they have to be sent, or none for a line that is not written.
// The value is expected to have passed the line's checks already; kept matters only for
// W::ModuleConfig.
QStringList writeCommands(const ConfigLine &line, const QString &address, const QString &value,
                          const QString &kept)
{
    const QString at = QLatin1Char('@') + address;
    switch (line.write) {
    case W::None:
        return {};
    case W::Append:
        return {line.writeLead + address + line.writeBody + value};
    // With address 01, no usable kept address and the value "400600" this gives "%0101400600".
    case W::ModuleConfig:
        // The new-address field holds the module's own address: a load never moves a module.
        return {line.writeLead + address + (isAddressText(kept) ? kept : address) + value};
    case W::ModuleAlarm:
        // Only the first letter counts, so the full word and the single letter from lineValue give
        // the same command: "M" at address 01 becomes "@01EAM".
        if (value.startsWith(u'D'))
            return {at + QStringLiteral("DA")};
        return {at + QStringLiteral("EA") + value.left(1)};
    // Bit 0 belongs to counter 0 and bit 1 to counter 1. Both get a command, so an alarm that is
    // off in the file is switched off in the device: "2" gives DA0, then EA1.
    case W::CounterAlarmBits: {
        const std::optional<quint32> bits = parseHexText(value);
        QStringList commands;
        for (int i = 0; i < 2; ++i) {
            const bool on = bits && (*bits >> i) & 1u;
            commands << at + (on ? QStringLiteral("EA") : QStringLiteral("DA")) + digit(i);
        }
        return commands;
    }
    // The digit selects the command: 1 gives EAM, 2 gives EAL and 0 disables with DA. Any other
    // value sends nothing.
    case W::CounterAlarmMode:
        if (value == QLatin1String("1"))
            return {at + QStringLiteral("EAM")};
        if (value == QLatin1String("2"))
            return {at + QStringLiteral("EAL")};
        if (value == QLatin1String("0"))
            return {at + QStringLiteral("DA")};
        return {};
    case W::CardAlarmMode: {
        const QString command = line.writeLead + address + line.writeBody;
        if (value.startsWith(u'D'))
            return {command + QStringLiteral("ED")};
        // Setting an active mode takes two commands, the mode letter first and then the enable.
        // For "L" at address 01 and the body "S0C2AH" they are "$01S0C2AHL" and "$01S0C2AHEE"; a
        // "D" needs only the one ending in "ED".
        return {command + value.left(1), command + QStringLiteral("EE")};
    }
    }
    return {};
}

} // namespace protocol
