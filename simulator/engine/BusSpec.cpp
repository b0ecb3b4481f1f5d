/*
 * Turns one-word device descriptions into devices on a bus. Both entry points split their text at
 * colons, check the address and, for a main unit, the card codes, add the device and then pass the
 * remaining parts to applyOptions. On failure they return false with a message in *error, which
 * must point to a string, and the bus keeps no new device. On success *error is left as it was.
 */
#include "simulator/engine/BusSpec.h"

#include "simulator/engine/Bus.h"
#include "simulator/engine/Protocol.h"

namespace sim {

namespace {

// Takes one or two hexadecimal digits, so "5" and "05" both give 5 and the result lies in 0 to
// 255. On failure *address is not written.
bool parseAddress(const QString &text, int *address)
{
    if (text.isEmpty() || text.size() > 2 || !isHexText(text))
        return false;
    *address = text.toInt(nullptr, 16);
    return true;
}

// Options change the module as they are met, left to right, so a failure leaves it half set and
// the caller must remove it. Only checksum and refuse wait until after the loop, because their
// outcome depends on options that may come later in the list.
bool applyOptions(Module &module, const QStringList &options, QString *error)
{
    bool checksum = false;
    QStringList refused;
    for (const QString &option : options) {
        // The name ends at the first equals sign and the value is everything after it, so
        // "name=A=B" gives "A=B". hasValue tells "init" from "init=", which is refused. A value
        // cannot hold a colon, as the callers have already split there.
        const QString name = option.section(QLatin1Char('='), 0, 0);
        const QString value = option.section(QLatin1Char('='), 1);
        const bool hasValue = option.contains(QLatin1Char('='));
        if (!hasValue && name == QLatin1String("checksum")) {
            checksum = true;
        } else if (!hasValue && name == QLatin1String("init")) {
            module.setInitState(true);
        } else if (!hasValue && name == QLatin1String("nobrand")) {
            module.setBrandWord(false);
        } else if (!hasValue && name == QLatin1String("unlocked")) {
            module.setCommsChangeNeedsInit(false);
        } else if (hasValue && name == QLatin1String("name") && !value.isEmpty()) {
            module.setReportedName(value);
        } else if (hasValue && name == QLatin1String("fw")) {
            module.setFirmwareVersion(value);
        } else if (hasValue && name == QLatin1String("type") && value.size() == 2 &&
                   isHexText(value) && !module.isMainUnit()) {
            // The checks are part of the branch condition, so a type of the wrong width, or any
            // type for a main unit, falls through to the unknown option error.
            module.setTypeCode(value.toUpper());
        } else if (hasValue && name == QLatin1String("baud")) {
            // Tried as a baud code first and as a bit rate second: "0a" becomes the code "0A",
            // while "9600" is no code and is looked up as a number, giving "06".
            QString code = value.toUpper();
            if (baudRateForCode(code) == 0)
                code = baudCodeForRate(value.toInt());
            if (code.isEmpty()) {
                *error = QStringLiteral("unknown baud rate or code: %1").arg(value);
                return false;
            }
            module.setBaudCode(code);
        } else if (hasValue && name == QLatin1String("format") && value.size() == 2 &&
                   isHexText(value)) {
            module.setFormatByte(value.toUpper());
        } else if (hasValue && name == QLatin1String("filter") &&
                   module.hasRead(QStringLiteral("$4")) &&
                   (value == QLatin1String("0") || value == QLatin1String("1") ||
                    value == QLatin1String("2"))) {
            // "2": a counter whose filter state is undecided, which no command can set.
            module.setRead(QStringLiteral("$4"), value);
        } else if (hasValue && name == QLatin1String("read") &&
                   module.hasRead(value.section(QLatin1Char('/'), 0, 0)) &&
                   value.contains(QLatin1Char('/'))) {
            // A value the module reports from the start, such as an enable mask: read=$6/DF.
            module.setRead(value.section(QLatin1Char('/'), 0, 0),
                           value.section(QLatin1Char('/'), 1));
        } else if (hasValue && name == QLatin1String("refuse") && value.size() > 1 &&
                   (value.front() == QLatin1Char('$') || value.front() == QLatin1Char('#') ||
                    value.front() == QLatin1Char('@') || value.front() == QLatin1Char('%'))) {
            // Only collected here, since init may still follow: "refuse=$5DD:init" on a module at
            // 05 must answer "?00", not "?05".
            refused << value;
        } else {
            *error = QStringLiteral("unknown device option: %1").arg(option);
            // An empty option ends here too, so a trailing colon as in "K343@05:" is an error.
            return false;
        }
    }
    // Set after any format byte, so "checksum:format=00" and "format=00:checksum" both end with
    // the checksum on.
    if (checksum)
        module.setChecksum(true);
    // Refused with the address the module answers at, once its INIT state is known.
    for (const QString &command : refused)
        module.setReply(command, QLatin1Char('?') + (module.inInitState() ? QStringLiteral("00")
                                                                          : module.address()));
    return true;
}

} // namespace

bool addModuleFromSpec(Bus &bus, const QString &spec, QString *error)
{
    // The model name only has to be non-empty; it is not compared with a list of known models.
    // Everything after the first "@" counts as the address, so a second "@" makes it invalid.
    QStringList parts = spec.split(QLatin1Char(':'));
    const QString head = parts.takeFirst();
    const QString model = head.section(QLatin1Char('@'), 0, 0);
    int address = 0;
    if (model.isEmpty() || !head.contains(QLatin1Char('@')) ||
        !parseAddress(head.section(QLatin1Char('@'), 1), &address)) {
        *error = QStringLiteral("module must read MODEL@AA[:options]: %1").arg(spec);
        return false;
    }
    Module &module = bus.addModule(model, address);
    if (!applyOptions(module, parts, error)) {
        // The options need a device to act on, so it joins the bus first and is taken off again
        // when one is refused. The reference is dead after this call.
        bus.removeModule(module);
        return false;
    }
    return true;
}

bool addMainUnitFromSpec(Bus &bus, const QString &spec, QString *error)
{
    QStringList parts = spec.split(QLatin1Char(':'));
    int address = 0;
    if (parts.size() < 2 || !parseAddress(parts.at(0), &address)) {
        *error = QStringLiteral("main unit must read AA:CODES[:options]: %1").arg(spec);
        return false;
    }
    // Splitting an empty text would give one empty code, which the length check below refuses.
    // Skipping the split lets "0A:" describe a main unit without cards, while "0A" alone is
    // refused above.
    QStringList codes;
    if (!parts.at(1).isEmpty())
        codes = parts.at(1).split(QLatin1Char(','));
    // Only the length is checked, so an unknown code passes and the gap in "36,,41" does not.
    // Doing this before the unit is added leaves nothing to undo.
    for (const QString &code : codes) {
        if (code.size() != 2) {
            *error = QStringLiteral("card codes are two characters each: %1").arg(spec);
            return false;
        }
    }
    Module &unit = bus.addMainUnit(address, codes);
    if (!applyOptions(unit, parts.mid(2), error)) {
        bus.removeModule(unit);
        return false;
    }
    return true;
}

// Written by hand beside applyOptions: an option added or changed there needs its line here as
// well.
QString deviceSpecHelp()
{
    return QStringLiteral(
        "  --module MODEL@AA[:OPTION...]   a K300 module, for example K343@05:checksum\n"
        "  --m500 AA:CODES[:OPTION...]     an M500 main unit with card codes of slot 0, 1, ...\n"
        "                                  (comma-separated, FF = empty), e.g. 0A:36,FF,41,64\n"
        "  AA is the address in hexadecimal. OPTIONs:\n"
        "    checksum        checksum on (format byte bit 6)\n"
        "    init            INIT terminal set: answers at 00, 9600 bit/s, no checksum\n"
        "    nobrand         name reply without the word ZOLT\n"
        "    unlocked        baud rate and checksum may change outside the INIT state\n"
        "    name=TEXT       reported name (e.g. name=M500E)\n"
        "    fw=TEXT         firmware version text\n"
        "    type=TT         type (range) code\n"
        "    baud=CC|RATE    baud code 03..0A or bit rate 1200..115200 (default 06 = 9600)\n"
        "    format=FF       format byte (checksum bit set afterwards when 'checksum' given)\n"
        "    filter=S        a counter's digital filter state: 0, 1 or 2 (undecided)\n"
        "    read=CMD/DATA   a read the module reports DATA to, e.g. read=$6/DF (channel 5\n"
        "                    of a K343P off)\n"
        "    refuse=CMD      the command without its address is refused (\"?AA\"), e.g.\n"
        "                    refuse=$5DD\n");
}

} // namespace sim
