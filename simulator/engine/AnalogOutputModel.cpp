#include "simulator/engine/AnalogOutputModel.h"

#include "simulator/engine/Module.h"
#include "simulator/engine/Protocol.h"

// The state of the K366 lives in its read table, so that tests set it with setRead as for any
// model (i is the channel digit 0 to 3, values are seven characters such as "+12.500"):
//   "$I"    "!AA" + one hexadecimal digit, bit i the emergency input of channel i
//   "$6Ci"  "!AA" + the output value of channel i
//   "$8Ci"  "!AA" + "Ci" + the output type TT: 30 (0-20 mA), 31 (4-20 mA), 32 (+/-10 V)
//   "$BCi"  "!AA" + "Ci" + the emergency input enable, "1" or "0"
//   "$DCi"  "!AA" + the start-up value;  "$ECi"  "!AA" + the emergency value
//   "$NCi"  "!AA" + the 4 mA trim coefficient; "$OCi" the 20 mA one (two hexadecimal digits,
//           bit 7 the sign, bits 6-0 the size)
// The commands that change them, each answered "!AA" and refused with "?AA" for a field of the
// wrong width or alphabet, or a value outside the channel's type:
//   "$AA7CiRTT" type, "#AASCi"+v start-up value, "#AAECi"+v emergency value, "$AAACif" enable,
//   "#AACi"+v output, "$AA3Citt" a trim step of the point the output stands at (20 mA from
//   12 mA up), "$AAPCi"/"$AAQCi" clear the 4/20 mA trim, "$AAG" calibration start,
//   "$AA0Ci"/"$AA1Ci" apply the 4/20 mA trim.
namespace sim {

namespace {

constexpr int kChannels = 4;
constexpr int kCoefficientLimit = 127;

struct TypeRange
{
    const char *code;
    double lowest;
    double highest;
};
constexpr TypeRange kTypes[] = {{"30", 0, 20}, {"31", 4, 20}, {"32", -10, 10}};

const TypeRange *typeRange(const QString &code)
{
    for (const TypeRange &type : kTypes) {
        if (code == QLatin1String(type.code))
            return &type;
    }
    return nullptr;
}

// A seven-character value: sign, two digits, point, three digits.
std::optional<double> valueOf(const QString &text)
{
    static const QString pattern = QStringLiteral("+00.000");
    if (text.size() != pattern.size() || (text[0] != u'+' && text[0] != u'-') || text[3] != u'.')
        return std::nullopt;
    for (int i : {1, 2, 4, 5, 6}) {
        if (!text[i].isDigit() || text[i].unicode() > '9')
            return std::nullopt;
    }
    return text.toDouble();
}

// The channel digit of a body that continues with "C" and the digit at pos.
std::optional<int> channelAt(const QString &body, int pos)
{
    if (body.size() <= pos || body.at(pos - 1) != u'C')
        return std::nullopt;
    const int channel = body.at(pos).unicode() - '0';
    if (channel < 0 || channel >= kChannels)
        return std::nullopt;
    return channel;
}

QString key(const char *read, int channel)
{
    return QLatin1String(read) + QString::number(channel);
}

// The channel's type range; the read table always holds a valid type.
const TypeRange &rangeOf(const Module &module, int channel)
{
    const TypeRange *type = typeRange(module.readData(key("$8C", channel)).mid(2));
    return type ? *type : kTypes[0];
}

bool inRange(const Module &module, int channel, double value)
{
    const TypeRange &range = rangeOf(module, channel);
    return value >= range.lowest && value <= range.highest;
}

// The read of the coefficient that a trim step changes: the 20 mA one while the output stands
// at 12 mA or above, otherwise the 4 mA one.
QString trimRead(const Module &module, int channel)
{
    const std::optional<double> output = valueOf(module.readData(key("$6C", channel)));
    return key(output && *output >= 12 ? "$OC" : "$NC", channel);
}

int coefficient(const QString &hex)
{
    const int byte = hex.toInt(nullptr, 16);
    return (byte & 0x80) ? -(byte & 0x7F) : (byte & 0x7F);
}

QString coefficientHex(int value)
{
    return hexByte(value < 0 ? 0x80 | -value : value);
}

using Response = std::optional<Module::Response>;

Response reply(const QString &text)
{
    return Module::Response::reply(text);
}

// "$" commands: type, enable, trim steps, trim clear and apply, calibration start.
Response dollarCommand(Module &module, const Module::Command &c, bool execute)
{
    const QString &body = c.body;
    if (body.isEmpty())
        return std::nullopt;
    const QChar letter = body.at(0);
    if (letter == u'G' && body.size() == 1)
        return reply(c.accepted());
    if (!QStringLiteral("7A3PQ01").contains(letter))
        return std::nullopt; // a read of the table
    const std::optional<int> channel = channelAt(body, 2);
    if (!channel)
        return reply(c.refused());
    const QString rest = body.mid(3);
    const int i = *channel;
    if (letter == u'7') {
        // "7CiRTT"
        if (rest.size() != 3 || rest.at(0) != u'R' || !typeRange(rest.mid(1)))
            return reply(c.refused());
        if (execute)
            module.setRead(key("$8C", i), QStringLiteral("C%1").arg(i) + rest.mid(1));
    } else if (letter == u'A') {
        // "ACif"
        if (rest != QLatin1String("0") && rest != QLatin1String("1"))
            return reply(c.refused());
        if (execute)
            module.setRead(key("$BC", i), QStringLiteral("C%1").arg(i) + rest);
    } else if (letter == u'3') {
        // "3Citt": a step in sign-and-magnitude form
        if (rest.size() != 2 || !isHexText(rest))
            return reply(c.refused());
        const QString read = trimRead(module, i);
        const int next = coefficient(module.readData(read)) + coefficient(rest);
        if (next > kCoefficientLimit || next < -kCoefficientLimit)
            return reply(c.refused());
        if (execute)
            module.setRead(read, coefficientHex(next));
    } else if (letter == u'P' || letter == u'Q') {
        if (!rest.isEmpty())
            return reply(c.refused());
        if (execute)
            module.setRead(key(letter == u'P' ? "$NC" : "$OC", i), QStringLiteral("00"));
    } else if (!rest.isEmpty()) {
        return reply(c.refused()); // "0Ci", "1Ci": apply a point's trim
    }
    return reply(c.accepted());
}

// "#" commands: start-up value, emergency value, output.
Response hashCommand(Module &module, const Module::Command &c, bool execute)
{
    const QString &body = c.body;
    struct Target
    {
        const char *prefix;
        const char *read;
    };
    const Target targets[] = {{"SC", "$DC"}, {"EC", "$EC"}, {"C", "$6C"}};
    for (const Target &target : targets) {
        const QString prefix = QLatin1String(target.prefix);
        if (!body.startsWith(prefix))
            continue;
        const std::optional<int> channel = channelAt(body, int(prefix.size()));
        const QString value = body.mid(prefix.size() + 1);
        const std::optional<double> number = valueOf(value);
        if (!channel || !number || !inRange(module, *channel, *number))
            return reply(c.refused());
        if (execute)
            module.setRead(key(target.read, *channel), value);
        return reply(c.accepted());
    }
    return std::nullopt;
}

} // namespace

void installAnalogOutputModel(Module &module)
{
    if (module.model() != QLatin1String("K366"))
        return;
    module.setRead(QStringLiteral("$I"), QStringLiteral("0"));
    for (int i = 0; i < kChannels; ++i) {
        module.setRead(key("$8C", i), QStringLiteral("C%1").arg(i) + QLatin1String(kTypes[0].code));
        module.setRead(key("$6C", i), QStringLiteral("+00.000"));
        module.setRead(key("$BC", i), QStringLiteral("C%1").arg(i) + u'0');
        module.setRead(key("$DC", i), QStringLiteral("+00.000"));
        module.setRead(key("$EC", i), QStringLiteral("+00.000"));
        module.setRead(key("$NC", i), QStringLiteral("00"));
        module.setRead(key("$OC", i), QStringLiteral("00"));
    }
    module.addHandler([](Module &m, const Module::Command &c, bool execute) -> Response {
        if (c.lead == u'$')
            return dollarCommand(m, c, execute);
        if (c.lead == u'#')
            return hashCommand(m, c, execute);
        return std::nullopt;
    });
}

} // namespace sim
