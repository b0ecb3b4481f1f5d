#include "simulator/engine/StoredSettings.h"

#include "simulator/engine/Module.h"
#include "simulator/engine/Protocol.h"

// The settings that the counter modules keep and report with fixed-width reads: each set command
// below changes what its read reports, and a value of the wrong width or alphabet is refused with
// "?".
namespace sim {

namespace {

using Response = Module::Response;
using Command = Module::Command;

bool allIn(const QString &text, const QString &characters)
{
    for (QChar c : text) {
        if (!characters.contains(c))
            return false;
    }
    return !text.isEmpty();
}

bool isDigits(const QString &text, int width)
{
    return text.size() == width && isDigitText(text);
}

bool isHex(const QString &text, int width)
{
    return text.size() == width && allIn(text, QStringLiteral("0123456789ABCDEF"));
}

// The first character of the alarm state read "@DI" replaced.
void setAlarmCharacter(Module &device, QChar c)
{
    QString state = device.readData(QStringLiteral("@DI"));
    if (state.isEmpty())
        state = QStringLiteral("00000");
    state[0] = c;
    device.setRead(QStringLiteral("@DI"), state);
}

// A set command that stores its value as the data of a read, when the value is valid.
struct StoredValue
{
    QChar lead;
    const char *prefix; // what follows the address before the value
    const char *read;   // the read that reports the value
    bool (*valid)(const QString &value);
};

bool bit(const QString &v)
{
    return v == QLatin1String("0") || v == QLatin1String("1");
}
bool modeDigit(const QString &v)
{
    return v.size() == 1 && allIn(v, QStringLiteral("012"));
}
bool eightHex(const QString &v)
{
    return isHex(v, 8);
}
bool fiveDigits(const QString &v)
{
    return isDigits(v, 5);
}
bool twoDigits(const QString &v)
{
    return isDigits(v, 2);
}
// clang-format off
const StoredValue kCounterValues[] = {
    {u'$', "B",  "$B",  bit},        // input type: TTL or photo
    {u'$', "30", "$30", eightHex},   // maximum counts
    {u'$', "31", "$31", eightHex},
    {u'$', "0H", "$0H", fiveDigits}, // filter widths
    {u'$', "0L", "$0L", fiveDigits},
    {u'$', "1H", "$1H", twoDigits},  // trigger levels
    {u'$', "1L", "$1L", twoDigits},
    {u'$', "8",  "$8",  modeDigit},  // what the LED display shows
    {u'@', "PA", "@RP", eightHex},   // alarm limits (K394: the counters' presets)
    {u'@', "SA", "@RA", eightHex},
    {u'@', "P0", "@G0", eightHex},   // initial values
    {u'@', "P1", "@G1", eightHex},
};
// clang-format on

template <std::size_t N>
std::optional<Response> storedValue(Module &device, const Command &c, bool execute,
                                    const StoredValue (&table)[N])
{
    for (const StoredValue &row : table) {
        const QString prefix = QLatin1String(row.prefix);
        if (c.lead != row.lead || !c.body.startsWith(prefix) || c.body.size() == prefix.size())
            continue;
        const QString value = c.body.mid(prefix.size());
        if (!row.valid(value))
            return Response::reply(c.refused());
        if (execute)
            device.setRead(QLatin1String(row.read), value);
        return Response::reply(c.accepted());
    }
    return std::nullopt;
}

// The counter alarms: the K394 enables one per counter (bit 0 and 1 of the state's first
// digit), the models with an LED display have one alarm with a mode ("0", "1" momentary, "2"
// latch).
std::optional<Response> counterAlarm(Module &device, const Command &c, bool execute)
{
    if (c.lead != QLatin1Char('@'))
        return std::nullopt;
    const bool perCounter = device.model() == QLatin1String("K394");
    if (perCounter && c.body.size() == 3 &&
        (c.body.startsWith(QLatin1String("EA")) || c.body.startsWith(QLatin1String("DA")))) {
        const int counter = c.body.back().digitValue();
        if (counter != 0 && counter != 1)
            return Response::reply(c.refused());
        if (execute) {
            bool ok = false;
            int bits = device.readData(QStringLiteral("@DI")).left(1).toInt(&ok, 16);
            bits = ok ? bits : 0;
            bits = c.body.startsWith(u'E') ? bits | (1 << counter) : bits & ~(1 << counter);
            setAlarmCharacter(device, QString::number(bits, 16).toUpper().front());
        }
        return Response::reply(c.accepted());
    }
    static const QStringList modes{"DA", "EAM", "EAL"};
    if (!perCounter && modes.contains(c.body)) {
        if (execute)
            setAlarmCharacter(device, QChar(char16_t(u'0' + modes.indexOf(c.body))));
        return Response::reply(c.accepted());
    }
    return std::nullopt;
}

} // namespace

void installStoredSettings(Module &device)
{
    if (kCounterModels.contains(device.model())) {
        device.addHandler([](Module &m, const Command &c, bool execute) {
            if (auto response = counterAlarm(m, c, execute))
                return response;
            return storedValue(m, c, execute, kCounterValues);
        });
    }
}

} // namespace sim
