/*
 * Switches digital output channels and changes counter settings by rewriting the reads that the
 * device reports afterwards. installPageActionCommands registers one handler per device, chosen by
 * whether it is a main unit; the handler routes a command by its lead character and the device's
 * model, and nullopt tells that the command is not one of these. Output channels are bits of
 * hexadecimal bytes inside a read's text, so a switch reads the text, changes one bit and writes
 * it back. With execute false the parsing and the answer stay the same, but the writes made here
 * are skipped.
 */
#include "simulator/engine/PageActionCommands.h"

#include "simulator/engine/Module.h"
#include "simulator/engine/Protocol.h"

#include <QHash>

namespace sim {

namespace {

using Response = Module::Response;
using Command = Module::Command;

// These two take the LED source command and the module-wide alarm modes; K394, the other counter
// model, takes one preset switch per counter instead.
const QStringList kDisplayCounterModels{"K394D", "K394N"};

// Two characters of a read's data from `at` on replaced by a byte (the data filled with "0"
// up to them first).
void setDataByte(Module &device, const QString &read, int at, int value)
{
    QString data = device.readData(read);
    // Both characters must exist before the replacement, or later positions would shift. With `at`
    // 2 and data "4" the loop gives "4000", and the last two characters are then replaced.
    while (data.size() < at + 2)
        data += QLatin1Char('0');
    data.replace(at, 2, hexByte(value));
    device.setRead(read, data);
}

int dataByte(const Module &device, const QString &read, int at)
{
    // Data shorter than `at` gives an empty text, which converts to 0, so a byte that was never
    // set counts as all channels off.
    return device.readData(read).mid(at, 2).toInt(nullptr, 16);
}

// One channel of a state byte switched on ("01") or off ("00").
bool switchBit(Module &device, const QString &read, int at, int bit, const QString &dd,
               bool execute)
{
    // Checked before execute is looked at, so a wrong value is refused whether or not the command
    // is carried out.
    if (dd != QLatin1String("00") && dd != QLatin1String("01"))
        return false;
    if (execute) {
        const int mask = 1 << bit;
        // The other channels keep their state: byte 05 with bit 1 switched on becomes 07, and with
        // bit 2 switched off it becomes 01.
        const int byte = dataByte(device, read, at);
        setDataByte(device, read, at, dd == QLatin1String("01") ? byte | mask : byte & ~mask);
    }
    return true;
}

// "#AA1cdd": K372 channels 0 to 7, K387 relays 0 to 3, in the first byte of "$6".
std::optional<Response> moduleOutput(Module &device, const Command &c, bool execute)
{
    // A count of 0 makes K376 and K378 refuse any "1" command, since no channel is below it. A
    // model that is not in the table gets nullopt instead, which leaves the command unclaimed.
    static const QHash<QString, int> channels{{"K372", 8}, {"K387", 4}, {"K376", 0}, {"K378", 0}};
    const auto count = channels.find(device.model());
    if (count == channels.end() || !c.body.startsWith(QLatin1Char('1')))
        return std::nullopt;
    const QString &b = c.body;
    const int channel = b.mid(1, 1).toInt(nullptr, 16);
    // switchBit stands last because it writes: it may run only once the width and the channel have
    // passed. toInt gives 0 for a character that is not hexadecimal, so isHexText is what keeps
    // "1G01" from switching channel 0. "1301" sets bit 3, mask 08.
    if (b.size() != 4 || !isHexText(b.mid(1, 1)) || channel >= *count ||
        !switchBit(device, QStringLiteral("$6"), 0, channel, b.mid(2), execute))
        return Response::reply(c.refused());
    return Response::reply(QStringLiteral(">"));
}

// "#AASs1cdd": a digital card's channel c (hex) in its "$Ss6" bytes, 8 to F first, 0 to 7
// second.
std::optional<Response> cardOutput(Module &device, const Command &c, bool execute)
{
    const QString &b = c.body;
    if (b.size() < 3 || b[0] != QLatin1Char('S') || b[2] != QLatin1Char('1'))
        return std::nullopt;
    const int slot = b.mid(1, 1).toInt();
    const QStringList codes = device.slotCodes();
    // A character that is no digit converted to slot 0 above; this test rejects it before the slot
    // is used as an index.
    if (!isDigitText(b.mid(1, 1)) || slot >= codes.size())
        return std::nullopt;
    // The highest output channel of each card with outputs.
    static const QHash<QString, int> highest{
        {"62", 15}, {"71", 7}, {"73", 15}, {"82", 5}, {"85", 7}};
    // A card missing from the table has no output to switch here, so its command is passed on
    // rather than refused.
    const auto top = highest.find(codes[slot]);
    if (top == highest.end())
        return std::nullopt;
    const int channel = b.mid(3, 1).toInt(nullptr, 16);
    const QString read = QStringLiteral("$S%1").arg(slot) + QLatin1Char('6');
    // "S21A01" means slot 2, channel 10: being 8 or more it lies in the byte at position 0, as bit
    // 10 % 8 = 2. Channel 3 would be bit 3 of the byte at position 2.
    if (b.size() != 6 || !isHexText(b.mid(3, 1)) || channel > *top ||
        !switchBit(device, read, channel >= 8 ? 0 : 2, channel % 8, b.mid(4), execute))
        return Response::reply(c.refused());
    return Response::reply(QStringLiteral(">"));
}

// Sets are told from reads by their length: a bare "30", "1H" or "8" fails the size tests and ends
// in nullopt, while the same prefix with a value behind it is stored or refused.
std::optional<Response> counterCommand(Module &device, const Command &c, bool execute)
{
    const QString &b = c.body;
    const Module::SetAnswers answer{device, c, execute};
    const bool display = kDisplayCounterModels.contains(device.model());
    const auto isCount = [](const QString &v) {
        return v.size() == 8 && isHexText(v);
    };
    const QString state = QStringLiteral("@DI");

    if (c.lead == QLatin1Char('$')) {
        // Maximum count "3n" + eight hex digits; trigger levels "1H"/"1L" + two digits;
        // minimum widths "0H"/"0L" + five digits; input type "B" s; LED source "8" i.
        if (b.size() > 2 && b[0] == QLatin1Char('3') &&
            (b[1] == QLatin1Char('0') || b[1] == QLatin1Char('1')))
            return isCount(b.mid(2))
                       ? answer.store(QLatin1Char('$') + b.left(2), b.mid(2).toUpper())
                       : answer.refused();
        // Once a prefix matches and something follows it, the command belongs here, so a wrong
        // width is refused: "1H05" stores "05" under "$1H", "1H5" is refused.
        for (const auto &[prefix, width] :
             {std::pair{"1H", 2}, std::pair{"1L", 2}, std::pair{"0H", 5}, std::pair{"0L", 5}}) {
            if (b.startsWith(QLatin1String(prefix)) && b.size() > 2) {
                const QString value = b.mid(2);
                if (value.size() != width || !isDigitText(value))
                    return answer.refused();
                return answer.store(QLatin1Char('$') + QLatin1String(prefix), value);
            }
        }
        if (b.size() > 1 && b[0] == QLatin1Char('B')) {
            const QString s = b.mid(1);
            return s == QLatin1String("0") || s == QLatin1String("1")
                       ? answer.store(QStringLiteral("$B"), s)
                       : answer.refused();
        }
        if (b.size() > 1 && b[0] == QLatin1Char('8')) {
            const QString i = b.mid(1);
            // K394 refuses the source command at any value, because it is not a display model.
            if (!display || i.size() != 1 || i[0] < QLatin1Char('0') || i[0] > QLatin1Char('2'))
                return answer.refused();
            return answer.store(QStringLiteral("$8"), i);
        }
        return std::nullopt;
    }
    if (c.lead != QLatin1Char('@'))
        return std::nullopt;
    // Limits and initial values: eight hex digits each.
    static const QHash<QString, QString> values{
        {"PA", "@RP"}, {"SA", "@RA"}, {"P0", "@G0"}, {"P1", "@G1"}};
    // The value lands under the name it is read by: "PA0000ffff" stores "0000FFFF" as "@RP".
    if (b.size() > 2 && values.contains(b.left(2))) {
        // "SA" alone is no value; "EA"/"DA" forms below have no digits.
        return isCount(b.mid(2)) ? answer.store(values.value(b.left(2)), b.mid(2).toUpper())
                                 : answer.refused();
    }
    if (b.startsWith(QLatin1String("DO")) && b.size() > 2) {
        const QString hh = b.mid(2);
        // Two outputs, so 00 to 03 are the accepted bytes.
        if (hh.size() != 2 || !isHexText(hh) || hh.toInt(nullptr, 16) > 3)
            return answer.refused();
        // Characters 1 and 2 hold the output byte; the digit before them keeps the alarm or preset
        // state. "DO02" turns "10000" into "10200".
        if (execute)
            setDataByte(device, state, 1, hh.toInt(nullptr, 16));
        return answer.accepted();
    }
    // Only the first digit changes, so the output byte behind it survives. Empty data becomes five
    // zeros first, because there must be a character to overwrite.
    auto setFirst = [&](int digit) {
        if (execute) {
            QString data = device.readData(state);
            if (data.isEmpty())
                data = QStringLiteral("00000");
            data[0] = QLatin1Char(char('0' + digit));
            device.setRead(state, data);
        }
        return answer.accepted();
    };
    if (display) {
        // The module's alarm mode, the first digit of "@DI".
        static const QStringList modes{"DA", "EAM", "EAL"};
        // The position in the list is the digit stored: "DA" 0, "EAM" 1, "EAL" 2. Reordering the
        // list would change what the device reports.
        if (modes.contains(b))
            return setFirst(int(modes.indexOf(b)));
        return std::nullopt;
    }
    // K394: each counter's preset on ("EAn") or off ("DAn"), bit n of the first digit.
    if ((b.startsWith(QLatin1String("EA")) || b.startsWith(QLatin1String("DA"))) && b.size() == 3) {
        // digitValue gives -1 for a character that is no digit, which is refused here along with 2
        // to 9.
        const int n = b[2].digitValue();
        if (n != 0 && n != 1)
            return answer.refused();
        // The two presets share one digit: "EA1" turns 1 into 3, and "DA0" then leaves 2.
        const int flags = device.readData(state).left(1).toInt(nullptr, 16);
        const int bit = 1 << n;
        return setFirst(b.startsWith(QLatin1Char('E')) ? flags | bit : flags & ~bit);
    }
    return std::nullopt;
}

} // namespace

// The kind of device is settled once, at installation, but the model is looked up at each command.
// Neither handler keeps state of its own; what changes is kept in the module's reads.
void installPageActionCommands(Module &device)
{
    if (device.isMainUnit()) {
        device.addHandler([](Module &m, const Command &c, bool execute) -> std::optional<Response> {
            if (c.lead != QLatin1Char('#'))
                return std::nullopt;
            return cardOutput(m, c, execute);
        });
        return;
    }
    device.addHandler([](Module &m, const Command &c, bool execute) -> std::optional<Response> {
        // A counter model's "#" command comes this way too; moduleOutput does not table those
        // models and returns nullopt.
        if (c.lead == QLatin1Char('#'))
            return moduleOutput(m, c, execute);
        if (kCounterModels.contains(m.model()))
            return counterCommand(m, c, execute);
        return std::nullopt;
    });
}

} // namespace sim
