/*
 * Sets limits, ranges, formats, output values and counter options by writing them to the reads
 * that report them later, often under another name than the command's. installSetCommands fills in
 * the reads a counter model lacks and registers two handlers: moduleSetCommand turns away a main
 * unit and cardSetCommand any other device, so at most one of them takes a command. Both parse by
 * lead character, then model or card, then prefix; nullopt leaves a command to others, while a
 * recognised command with a bad field is refused. CardState adds the alarm modes that the read of
 * a disabled alarm cannot show.
 */
#include "simulator/engine/SetCommands.h"

#include "simulator/engine/Module.h"
#include "simulator/engine/Protocol.h"

#include <QHash>

#include <memory>

namespace sim {

namespace {

using Response = Module::Response;
using Command = Module::Command;

// A decimal number as a limit is typed: an optional sign, digits and at most one point.
bool isDecimal(const QString &text)
{
    QString rest = text;
    if (rest.startsWith(QLatin1Char('+')) || rest.startsWith(QLatin1Char('-')))
        rest.remove(0, 1);
    if (rest.count(QLatin1Char('.')) > 1)
        return false;
    rest.remove(QLatin1Char('.'));
    // The sign and point are gone by now, so "+", "." or an empty text leaves nothing and fails,
    // and so does a second sign.
    return isDigitText(rest);
}

// A seven-character signed fixed-point field: "+", "-" or (beyond the field's range) "0" or a
// digit first, then digits with at most one point.
bool isSignedField(const QString &text)
{
    // Sign and point count towards the seven: "+012.50" has the right width, "+12.5" has not. The
    // test also guarantees the first character taken below.
    if (text.size() != 7)
        return false;
    const QChar sign = text.front();
    const QString rest =
        (sign == QLatin1Char('+') || sign == QLatin1Char('-')) ? text.mid(1) : text;
    return isDecimal(rest);
}

bool isHexByte(const QString &text)
{
    return text.size() == 2 && isHexText(text);
}

// Gives 0 for an empty text, which callers rely on when a read has no data yet; fields of a
// command are checked with isHexByte first.
int hexValue(const QString &text)
{
    return text.toInt(nullptr, 16);
}

// One character of a read's data replaced (the data filled with "0" up to it first).
void setDataCharacter(Module &device, const QString &read, int index, QChar c)
{
    QString data = device.readData(read);
    // The loop stops when the character at `index` exists: for index 2 and data "1" it gives
    // "100".
    while (data.size() <= index)
        data += QLatin1Char('0');
    data[index] = c;
    device.setRead(read, data);
}

// ---- K300 modules -------------------------------------------------------------------------------

// "@AADI" data: alarm mode, the output byte, a spare digit, the input state.
constexpr int kAlarmModeAt = 0;
// Two characters wide: in "10200" the alarm mode is 1 and the output byte 02.
constexpr int kOutputByteAt = 1;

// The "@" commands of the alarm models. The alarm mode and the outputs share the "@DI" text, so
// they are changed character by character and the rest of the text is left as it was.
std::optional<Response> moduleAlarmCommand(Module &device, const Command &c, bool execute)
{
    const QString &b = c.body;
    const QString state = QStringLiteral("@DI");
    const Module::SetAnswers answer{device, c, execute};

    static const QStringList modes{"DA", "EAM", "EAL"};
    if (modes.contains(b)) {
        // The position in the list becomes the digit, so "EAL" stores 2, the latched mode that
        // "CA" looks for below.
        if (execute)
            setDataCharacter(device, state, kAlarmModeAt, QChar(char16_t(u'0' + modes.indexOf(b))));
        return answer.accepted();
    }
    if (b.startsWith(QLatin1String("HI")) || b.startsWith(QLatin1String("LO"))) {
        const QString limit = b.mid(2);
        // A bare "HI" or "LO" has an empty limit and is refused, not passed on.
        if (!isSignedField(limit))
            return answer.refused();
        if (execute)
            device.setRead(b.startsWith(QLatin1String("HI")) ? QStringLiteral("@RH")
                                                             : QStringLiteral("@RL"),
                           limit);
        return answer.accepted();
    }
    if (b == QLatin1String("CA")) {
        // A latched alarm holds its output lamps until it is cleared.
        if (execute && device.readData(state).startsWith(QLatin1Char('2'))) {
            // Only outputs 0 and 1 are switched off; the others keep their state, so byte 07
            // becomes 04.
            const int outputs = hexValue(device.readData(state).mid(kOutputByteAt, 2)) & ~0x03;
            const QString byte = hexByte(outputs);
            setDataCharacter(device, state, kOutputByteAt, byte[0]);
            setDataCharacter(device, state, kOutputByteAt + 1, byte[1]);
        }
        return answer.accepted();
    }
    if (b == QLatin1String("CE")) {
        if (execute)
            device.setRead(QStringLiteral("@RE"), QStringLiteral("00000"));
        return answer.accepted();
    }
    if (b.startsWith(QLatin1String("DO"))) {
        const QString hh = b.mid(2);
        if (!isHexByte(hh))
            return answer.refused();
        const int value = hexValue(hh);
        // The strain gauge module switches its outputs 2 and 3 with bit 4 set.
        const bool upperPair = device.model() == QLatin1String("K337") && (value & 0xF0) == 0x10;
        // Without the upper pair only 00 to 03 are accepted, so "04" is refused.
        if ((value & ~0x03) != 0 && !upperPair)
            return answer.refused();
        if (execute) {
            // The outputs outside the addressed pair must survive, so the present byte is read
            // first; missing data counts as 0.
            int outputs = hexValue(device.readData(state).mid(kOutputByteAt, 2));
            const int shift = upperPair ? 2 : 0;
            // On K337 with byte 01, "12" asks for the upper pair with value 2: the shift is 2, the
            // mask 0C, and (01 & ~0C) | 08 gives 09.
            outputs = (outputs & ~(0x03 << shift)) | ((value & 0x03) << shift);
            const QString byte = hexByte(outputs);
            setDataCharacter(device, state, kOutputByteAt, byte[0]);
            setDataCharacter(device, state, kOutputByteAt + 1, byte[1]);
        }
        return answer.accepted();
    }
    return std::nullopt;
}

// Works from the general to the special: the "@" alarm commands, then the "#" output value, then
// the "$" settings by model. A command letter without a value is a read and is passed on, which is
// why the branches test that the value is not empty.
std::optional<Response> moduleSetCommand(Module &device, const Command &c, bool execute)
{
    if (device.isMainUnit())
        return std::nullopt;
    const QString &model = device.model();
    const QString &b = c.body;
    const Module::SetAnswers answer{device, c, execute};

    if (c.lead == QLatin1Char('@') && kAlarmModels.contains(model))
        return moduleAlarmCommand(device, c, execute);
    if (c.lead != QLatin1Char('$') && c.lead != QLatin1Char('#'))
        return std::nullopt;

    if (c.lead == QLatin1Char('#')) {
        // The analog output value, in the module's data format.
        if (model != QLatin1String("K361") || b.isEmpty())
            return std::nullopt;
        // The low two bits of the format byte choose the form: 0 wants six characters such as
        // "12.500", 1 wants seven with a plus such as "+050.00", and the other two want three
        // hexadecimal digits such as "7FF". The length stands first in each test so that the
        // indexed character exists.
        const int format = hexValue(device.formatByte()) & 0x03;
        const bool fits = format == 0   ? b.size() == 6 && b[2] == QLatin1Char('.') && isDecimal(b)
                          : format == 1 ? b.size() == 7 && b[0] == QLatin1Char('+') && isDecimal(b)
                                        : b.size() == 3 && isHexText(b);
        if (!fits)
            return answer.refused();
        if (execute) {
            // Both reads get the value, so they agree as soon as the output is set.
            device.setRead(QStringLiteral("$6"), b.toUpper());
            device.setRead(QStringLiteral("$8"), b.toUpper());
        }
        return Response::reply(QStringLiteral(">")); // a data command is answered with ">"
    }

    const QString command = b.left(1);
    const QString value = b.mid(1);
    if (kEightChannelModels.contains(model) && command == QLatin1String("5") && !value.isEmpty()) {
        if (!isHexByte(value))
            return answer.refused();
        // Set with "5" but read back with "6", so "5ff" makes "$6" report "FF".
        return answer.store("$6", value.toUpper()); // the channel enable mask
    }
    if (model == QLatin1String("K325D") && !value.isEmpty()) {
        if (command == QLatin1String("A")) {
            // The set letter "A" and the read letter "B" differ, so the value is checked here and
            // stored under the other name.
            if (value != QLatin1String("0") && value != QLatin1String("1"))
                return answer.refused();
            return answer.store("$B", value); // linear mapping on or off
        }
        if (command == QLatin1String("6") || command == QLatin1String("7")) {
            // Two seven-character fields stand side by side without a separator, as in
            // "+000.00+100.00". Each is checked alone, then the pair is stored as one text.
            if (value.size() != 14 || !isSignedField(value.left(7)) || !isSignedField(value.mid(7)))
                return answer.refused();
            return answer.store(command == QLatin1String("6") ? "$3" : "$5", value);
        }
    }
    if (model == QLatin1String("K337") && command == QLatin1String("7") && !value.isEmpty()) {
        if (!isSignedField(value))
            return answer.refused();
        // Here too the read has another digit than the command: "7" sets what "$6" reports.
        return answer.store("$6", value); // the output value
    }
    if (kCounterModels.contains(model) && !value.isEmpty()) {
        if (command == QLatin1String("A")) {
            // Exactly one digit from 0 to 2; the length test comes first, so "01" is refused.
            if (value.size() != 1 || value[0] < QLatin1Char('0') || value[0] > QLatin1Char('2'))
                return answer.refused();
            return answer.store("$A", value); // the enable gate of counter mode
        }
        // Worked out once for the two commands below that take a single 0 or 1.
        const bool binary =
            value.size() == 1 && (value == QLatin1String("0") || value == QLatin1String("1"));
        if (command == QLatin1String("4")) {
            if (!binary)
                return answer.refused();
            return answer.store("$4", value); // the digital filter
        }
        if (command == QLatin1String("6")) {
            if (!binary)
                return answer.refused();
            // The digit names the counter whose read goes back to zero, so "61" writes eight zeros
            // to "#1".
            return answer.store(value == QLatin1String("0") ? "#0" : "#1",
                                QStringLiteral("00000000"));
        }
        // "501" is counter 0 with run digit 1 and makes "$50" report "1". A value of another
        // length, such as the single digit of "50", falls through to nullopt, so it is not
        // mistaken for a set.
        if (command == QLatin1String("5") && value.size() == 2) {
            const QString counter = value.left(1);
            const QString run = value.mid(1);
            const auto isBit = [](const QString &t) {
                return t == QLatin1String("0") || t == QLatin1String("1");
            };
            if (!isBit(counter) || !isBit(run))
                return answer.refused();
            if (execute)
                device.setRead(QStringLiteral("$5") + counter, run);
            return answer.accepted();
        }
    }
    return std::nullopt;
}

// ---- Cards of a main unit
// -------------------------------------------------------------------------

// The range codes each card takes.
bool isCardRange(const QString &card, const QString &rr)
{
    static const QHash<QString, QStringList> codes{
        {"M503", {"20", "21", "22", "23", "24", "25", "26", "27", "28", "29"}},
        {"M536", {"08", "09", "0A", "0B", "0C", "0D"}},
        {"M536H", {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0B"}},
        {"M541",
         {"00", "01", "02", "03", "04", "05", "06", "0E", "0F", "10", "11", "12", "13", "14",
          "15"}},
        {"M547", {"30", "31", "32"}},
        {"M592", {"00", "01", "02"}},
    };
    // A card missing from the table gets an empty list and so accepts no range. Case is ignored in
    // the test only; the caller upper-cases what it stores.
    return codes.value(card).contains(rr.toUpper());
}

// Decides whether a channel command that nothing else took goes to channelAlarmCommand. M547 is
// not listed, so its alarm commands are passed on.
bool cardHasAlarms(const QString &card)
{
    static const QStringList cards{"M503", "M536", "M536H", "M541", "M592"};
    return cards.contains(card);
}

// What a card keeps about its channels' alarms besides its reads: the mode each alarm returns
// to when it is enabled again.
struct CardState
{
    // One table serves all the cards of a device, so the key needs the slot and the channel:
    // "S1C2H" is the high alarm of slot 1, channel 2.
    QHash<QString, QChar> alarmModes; // by "S" slot "C" channel "H" or "L"
};

// `channelPrefix` is the slot and channel, such as "S1C2", and `rest` is what follows it, such as
// "AHEE". The forms are tried from the most specific down: output "CS", limit "U", enable "E" with
// a letter, then the one-letter mode.
std::optional<Response> channelAlarmCommand(Module &device, CardState &state, const Command &c,
                                            const QString &channelPrefix, const QString &card,
                                            const QString &rest, bool execute)
{
    const Module::SetAnswers answer{device, c, execute};
    const bool counterCard = card == QLatin1String("M592");

    // Clearing a latched alarm: the alarm state read "S" holds the high and the low alarm.
    if (rest == QLatin1String("CH") || rest == QLatin1String("CL")) {
        if (execute)
            setDataCharacter(device, QLatin1Char('$') + channelPrefix + QLatin1Char('S'),
                             rest == QLatin1String("CH") ? 0 : 1, QLatin1Char('0'));
        return answer.accepted();
    }
    if (!(rest.startsWith(QLatin1String("AH")) || rest.startsWith(QLatin1String("AL"))))
        return std::nullopt;
    const QChar which = rest[1]; // 'H' or 'L'
    const QString typeRead = QLatin1Char('$') + channelPrefix + QLatin1Char('A') + which;
    const QString modeKey = channelPrefix + which;
    const QString tail = rest.mid(2);
    if (tail.isEmpty())
        return std::nullopt; // "AH" and "AL" alone read the alarm type

    if (tail.startsWith(QLatin1String("CS"))) {
        // The output the alarm drives: slot 0-7 or "*", "C", channel 0-F or "*".
        const QString fields = tail.mid(2);
        // The width is tested first because the three characters are then indexed. "3CA" names
        // slot 3, channel 10.
        const bool valid = fields.size() == 3 && fields[1] == QLatin1Char('C') &&
                           (fields[0] == QLatin1Char('*') ||
                            (fields[0] >= QLatin1Char('0') && fields[0] <= QLatin1Char('7'))) &&
                           (fields[2] == QLatin1Char('*') || isHexText(fields.mid(2, 1)));
        if (!valid)
            return answer.refused();
        // The alarm letter sits inside the read's name: "AHCS3CA" on "S1C2" stores "S3CA" under
        // "$S1C2RHC".
        if (execute)
            device.setRead(QLatin1Char('$') + channelPrefix + QLatin1Char('R') + which +
                               QLatin1Char('C'),
                           QLatin1Char('S') + fields.toUpper());
        return answer.accepted();
    }
    if (tail.startsWith(QLatin1Char('U'))) {
        const QString limit = tail.mid(1);
        // Ten digits can go up to 9999999999, past 32 bits, so the counter card's limit is also
        // held to 4294967295; the 64-bit conversion cannot overflow at this width. Other cards
        // take a decimal number of at most ten characters, sign and point included.
        const bool valid = counterCard ? limit.size() == 10 && isDigitText(limit) &&
                                             limit.toULongLong() <= 0xFFFFFFFFull
                                       : limit.size() <= 10 && isDecimal(limit);
        if (!valid)
            return answer.refused();
        if (execute)
            device.setRead(QLatin1Char('$') + channelPrefix + QLatin1Char('R') + which +
                               QLatin1Char('U'),
                           limit);
        return answer.accepted();
    }
    const QString current = device.readData(typeRead);
    // The mode to return to comes from the remembered one, else from the read while it shows an
    // enabled alarm, else from a default: latching for the counter card, momentary for the others.
    // It has to be found before the read is overwritten with "D" below.
    const QChar kept =
        state.alarmModes.value(modeKey, current.startsWith(QLatin1Char('D')) || current.isEmpty()
                                            ? QChar(counterCard ? u'L' : u'M')
                                            : current[0]);
    if (tail.size() == 2 && tail[0] == QLatin1Char('E')) {
        // Enabled or disabled; an enabled alarm reports its mode.
        if (tail[1] != QLatin1Char('E') && tail[1] != QLatin1Char('D'))
            return answer.refused();
        if (execute) {
            // Remembered even when the alarm is disabled, because the read then says only "D".
            // With the read at "L", "AHED" makes it "D" and "AHEE" brings "L" back.
            state.alarmModes.insert(modeKey, kept);
            device.setRead(typeRead,
                           tail[1] == QLatin1Char('D') ? QStringLiteral("D") : QString(kept));
        }
        return answer.accepted();
    }
    if (tail.size() == 1 && !counterCard) {
        // The mode: momentary or latching. An enabled alarm takes it at once.
        if (tail[0] != QLatin1Char('M') && tail[0] != QLatin1Char('L'))
            return answer.refused();
        if (execute) {
            state.alarmModes.insert(modeKey, tail[0]);
            // A disabled alarm must go on reading "D", so the new mode is only remembered and
            // shows once the alarm is enabled. A read without data is left alone in the same way.
            if (!current.startsWith(QLatin1Char('D')) && !current.isEmpty())
                device.setRead(typeRead, QString(tail[0]));
        }
        return answer.accepted();
    }
    // A tail that matched no form ends here, including "M" or "L" for the counter card, which does
    // not take the mode command.
    return answer.refused();
}

// The settings of the whole card come first, then those of one channel, which start with "C". Both
// levels build the read's name from the slot and channel text of the command itself.
std::optional<Response> cardSetCommand(Module &device, CardState &state, const Command &c,
                                       bool execute)
{
    if (!device.isMainUnit())
        return std::nullopt;
    const QString &b = c.body;
    if (b.size() < 3 || b[0] != QLatin1Char('S') || !isDigitText(b.mid(1, 1)))
        return std::nullopt;
    const int slot = b[1].unicode() - '0';
    const QStringList codes = device.slotCodes();
    // Code "FF" is treated like a slot beyond the list: no card there takes the command, so it is
    // left to others.
    if (slot >= codes.size() || codes[slot] == QLatin1String("FF"))
        return std::nullopt;
    const QString card = cardModelForCode(codes[slot]);
    const QString slotPrefix = b.left(2);
    // "S1C2A3005" gives slot prefix "S1" and rest "C2A3005", which is split again further down
    // into channel prefix "S1C2" and "A3005".
    const QString rest = b.mid(2);
    const Module::SetAnswers answer{device, c, execute};

    if (c.lead == QLatin1Char('$') && rest.startsWith(QLatin1Char('A'))) {
        // The card's configuration: range rr and format ff. M536H takes its format here and
        // keeps its range ("FF"); M547 sets its ranges per channel only.
        const QString rr = rest.mid(1, 2).toUpper();
        const QString ff = rest.mid(3).toUpper();
        const bool m536h = card == QLatin1String("M536H");
        // "FF" is in no card's table, so M536H's way of leaving the range alone has to be let in
        // separately.
        const bool rangeOk = isCardRange(card, rr) || (m536h && rr == QLatin1String("FF"));
        const bool formatOk = card == QLatin1String("M592")
                                  ? ff == QLatin1String("00") || ff == QLatin1String("02")
                                  : isHexByte(ff);
        // Five characters are "A", rr and ff. Because the length is checked here, a bare "A" is
        // refused as well.
        if (rest.size() != 5 || card == QLatin1String("M547") || !rangeOk || !formatOk)
            return answer.refused();
        const QString read = QLatin1Char('$') + slotPrefix + QLatin1Char('B');
        // With the read at "0802", "AFF01" keeps the range 08 and stores "0801".
        const QString kept = rr == QLatin1String("FF") ? device.readData(read).left(2) : rr;
        return answer.store(read, kept + ff);
    }
    if (c.lead == QLatin1Char('$') && rest.startsWith(QLatin1Char('5')) && rest.size() > 1) {
        if (!isHexByte(rest.mid(1)))
            return answer.refused();
        // As on the modules, the value is set with "5" and reported by "6": "S15FF" stores "FF"
        // under "$S16".
        return answer.store(QLatin1Char('$') + slotPrefix + QLatin1Char('6'),
                            rest.mid(1).toUpper());
    }
    if (card == QLatin1String("M592") && c.lead == QLatin1Char('$') &&
        rest.startsWith(QLatin1Char('0')) && rest.size() > 1) {
        const QString scale = rest.mid(1);
        // The value is sent as five decimal digits with leading zeros, from "00008" to "65000",
        // and is stored in that form. Checking the digits first makes the conversions reliable.
        if (scale.size() != 5 || !isDigitText(scale) || scale.toInt() < 8 || scale.toInt() > 65000)
            return answer.refused();
        return answer.store(QLatin1Char('$') + slotPrefix + QLatin1Char('0'), scale);
    }

    // From here on a command must name a channel by one decimal digit after "C"; anything else is
    // passed on.
    if (rest.size() < 2 || rest[0] != QLatin1Char('C') || !isDigitText(rest.mid(1, 1)))
        return std::nullopt;
    const QString channelPrefix = slotPrefix + rest.left(2);
    const QString channelRest = rest.mid(2);

    if (c.lead == QLatin1Char('@')) {
        // The counter card's initial value: ten digits, read back with "G".
        if (card != QLatin1String("M592") || !channelRest.startsWith(QLatin1Char('P')))
            return std::nullopt;
        const QString value = channelRest.mid(1);
        // Ten digits can exceed 32 bits, so the value is also limited to 4294967295.
        if (value.size() != 10 || !isDigitText(value) || value.toULongLong() > 0xFFFFFFFFull)
            return answer.refused();
        return answer.store(QLatin1Char('@') + channelPrefix + QLatin1Char('G'), value);
    }
    if (c.lead == QLatin1Char('#')) {
        // An output channel's value: two digits, the point, three decimals.
        if (card != QLatin1String("M547") || channelRest.isEmpty())
            return std::nullopt;
        // The length is tested before the point is looked up at index 2; "12.500" has the form
        // wanted.
        if (channelRest.size() != 6 || channelRest[2] != QLatin1Char('.') ||
            !isDecimal(channelRest))
            return answer.refused();
        if (execute)
            device.setRead(QLatin1Char('$') + channelPrefix + QLatin1Char('6'), channelRest);
        return Response::reply(QStringLiteral(">"));
    }
    // "@" and "#" returned above, so only "$" commands go on to the channel settings and alarms.
    if (c.lead != QLatin1Char('$'))
        return std::nullopt;

    if (channelRest.startsWith(QLatin1Char('A')) && channelRest.size() == 5 &&
        (card == QLatin1String("M536H") || card == QLatin1String("M547"))) {
        // A channel's range; M536H keeps its format with "FF" and takes any other format byte
        // (a configuration file sends back the range and format the channel reported), M547
        // takes its slew rate.
        const QString rr = channelRest.mid(1, 2).toUpper();
        const QString ff = channelRest.mid(3).toUpper();
        const QString read = QLatin1Char('$') + channelPrefix + QLatin1Char('B');
        if (card == QLatin1String("M536H")) {
            if (!isCardRange(card, rr) || !isHexByte(ff))
                return answer.refused();
            const QString keptFormat = device.readData(read).mid(2, 2);
            // "FF" keeps the format of the present read: with "0802", "A0AFF" stores "0A02". If
            // the read has no format yet, "00" takes its place, so the stored text has four
            // characters in any case.
            const QString format = ff != QLatin1String("FF") ? ff
                                   : keptFormat.size() == 2  ? keptFormat
                                                             : QStringLiteral("00");
            return answer.store(read, rr + format);
        }
        // Bits 2 to 5 of the format byte may hold at most 11: "2C" is 44, which shifts to 11 and
        // passes, while "30" is 48, which shifts to 12 and is refused.
        if (!isCardRange(card, rr) || !isHexByte(ff) || ((hexValue(ff) >> 2) & 0x0F) > 11)
            return answer.refused();
        return answer.store(read, rr + ff);
    }
    if (card == QLatin1String("M592")) {
        if (channelRest.size() == 2 && channelRest[0] == QLatin1Char('5')) {
            // Two characters make this a set, so a bare "5" goes on to the alarm commands, which
            // do not take it either.
            const QChar run = channelRest[1];
            if (run != QLatin1Char('0') && run != QLatin1Char('1'))
                return answer.refused();
            return answer.store(QLatin1Char('$') + channelPrefix + QLatin1Char('5'), QString(run));
        }
        if (channelRest == QLatin1String("6")) {
            const QString counter = QLatin1Char('#') + channelPrefix;
            // The zeros take the width the read has now, so a reset does not change the length of
            // the reply; with no data yet, ten digits are used.
            const qsizetype width = device.readData(counter).size();
            return answer.store(counter, QString(width > 0 ? width : 10, QLatin1Char('0')));
        }
    }
    // Comes last, so the alarm code sees only what the range and counter commands left over.
    if (cardHasAlarms(card))
        return channelAlarmCommand(device, state, c, channelPrefix, card, channelRest, execute);
    return std::nullopt;
}

} // namespace

void installSetCommands(Module &device)
{
    // Only missing reads are filled in, so values given to the device before installation are
    // kept.
    if (kCounterModels.contains(device.model())) {
        // What the counter frame reads of each counter: its maximum count, its initial value,
        // the preset (K394) or alarm (K394D, K394N) values, eight hexadecimal digits each.
        for (const char *read : {"$30", "$31", "@G0", "@G1", "@RP", "@RA"})
            if (!device.hasRead(QString::fromLatin1(read)))
                device.setRead(QString::fromLatin1(read), QStringLiteral("0000FFFF"));
    }
    device.addHandler(moduleSetCommand);
    // The state belongs to this one device and is shared by the handler and its copies, so the
    // remembered alarm modes last from one command to the next and go when the handler does.
    auto state = std::make_shared<CardState>();
    device.addHandler([state](Module &m, const Command &c, bool execute) {
        return cardSetCommand(m, *state, c, execute);
    });
}

} // namespace sim
