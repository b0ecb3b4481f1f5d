#include "simulator/engine/AnalogWindowModels.h"

#include "simulator/engine/DigitalWindowModels.h"
#include "simulator/engine/Module.h"
#include "simulator/engine/Protocol.h"

#include <memory>
#include <unordered_map>

// The state of these modules that the program reads lives in their read table, so that tests
// set it with setRead as for any model ("AA" the address, i a channel digit):
//   "$6"    "!AAmm"    channel enable byte, bit i for channel i
//   "$B"    "!AAmm"    open-wire byte (K331, K357, K348P)
//   "#"     ">" and a 7-character value per channel, channel 0 first (K331, K357)
//   "#i"    ">" and channel i's value: 8 characters (K343P), 7 (K348P)
//   "$3"    ">" and the cold junction's temperature, 7 characters (K357, K348P)
//   "$Y"    "!AA" and the watchdog, four decimal digits (K331, K357, K348P)
//   "$8Ci"  "!AACiRrr" channel i's range code rr
// The commands that change them: "$AA5mm" (the enable byte), "$AA7CiRrr" (a channel's range,
// one the model has), "$AAXwwww" (the watchdog), and for the K348P a configuration whose type
// is a channel range, which sets every channel's. "$AA9shhhh" sets the cold-junction offset,
// "$AA0Ci", "$AA1Ci" and (K357) "$AANCi" calibrate channel i; both are kept in the module's
// AnalogModuleState. A field of the wrong width or alphabet is refused with "?AA".
namespace sim {

namespace {

struct AnalogModel
{
    const char *name;
    int channels;
    QStringList ranges; // the channel ranges the module takes
    bool valuesAtOnce;  // "#" reads every channel; otherwise "#i" reads one
    bool wires;         // the open-wire byte
    bool coldJunction;  // "$3" and the offset "$9"
    bool negativeSpan;  // "$NCi"
    bool (*takesFormat)(int format);
    QString (*value)(int channel);
};

const QList<AnalogModel> &models()
{
    static const QList<AnalogModel> table{
        // Checksum, and the data format in engineering units (00) or ohms (11).
        {"K331",
         6,
         {"20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "2A", "2B", "2C", "2D"},
         true,
         true,
         false,
         false,
         [](int format) { return (format & ~0x43) == 0 && (format & 0x03) % 3 == 0; },
         [](int channel) {
             return QStringLiteral("+0%1.50").arg(20 + channel);
         }},
        {"K357",
         8,
         {"02", "03", "04", "05", "09", "08", "0D", "0E", "0F", "10", "11", "12", "13", "14"},
         true,
         true,
         true,
         true,
         [](int format) { return (format & ~0x40) == 0; },
         [](int channel) {
             return QStringLiteral("+0%1.000").arg(channel);
         }},
        {"K343P",
         8,
         {"08", "09", "0A", "0B", "0C", "0D", "07"},
         false,
         false,
         false,
         false,
         [](int format) { return (format & ~0x40) == 0; },
         [](int channel) {
             return QStringLiteral("+0%1.0000").arg(channel);
         }},
        // Integration time (bit 7), checksum, and a data format of 00, 01 or 10.
        {"K348P",
         8,
         {"06", "07", "0E", "0F", "10", "11", "12", "13", "14"},
         false,
         true,
         true,
         false,
         [](int format) { return (format & ~0xC3) == 0 && (format & 0x03) != 0x03; },
         [](int channel) {
             return QStringLiteral("+0%1.0").arg(100 + channel);
         }},
    };
    return table;
}

const AnalogModel *modelOf(const QString &name)
{
    for (const AnalogModel &model : models()) {
        if (name == QLatin1String(model.name))
            return &model;
    }
    return nullptr;
}

// The state of each module, found by the module it belongs to; the module's handlers own it.
std::unordered_map<const Module *, std::weak_ptr<AnalogModuleState>> &states()
{
    static std::unordered_map<const Module *, std::weak_ptr<AnalogModuleState>> map;
    return map;
}

QString channelRead(int channel)
{
    return QStringLiteral("$8C%1").arg(channel);
}

QString channelRange(int channel, const QString &code)
{
    return QStringLiteral("C%1R").arg(channel) + code;
}

// The channel digit of a command body at pos, below the model's count; -1 when it is none.
int channelAt(const AnalogModel &model, const QString &body, int pos)
{
    if (body.size() <= pos)
        return -1;
    const int channel = body.at(pos).unicode() - u'0';
    return channel >= 0 && channel < model.channels ? channel : -1;
}

using Response = std::optional<Module::Response>;

// "%": a format byte the model has no use for is refused before the device takes the rest.
Module::CommandHandler formatCheck(const AnalogModel &model)
{
    return [&model](Module &, const Module::Command &c, bool) -> Response {
        if (c.lead != u'%' || c.body.size() != 8 || !isHexText(c.body.right(2)))
            return std::nullopt;
        if (model.takesFormat(c.body.right(2).toInt(nullptr, 16)))
            return std::nullopt;
        return Module::Response::reply(c.refused());
    };
}

// "$AA5mm": the channel enable byte.
Module::CommandHandler enableWrite()
{
    return [](Module &module, const Module::Command &c, bool execute) -> Response {
        if (c.lead != u'$' || !c.body.startsWith(u'5'))
            return std::nullopt;
        const QString mask = c.body.mid(1);
        if (mask.size() != 2 || !isHexText(mask))
            return Module::Response::reply(c.refused());
        if (execute)
            module.setRead(QStringLiteral("$6"), mask.toUpper());
        return Module::Response::reply(c.accepted());
    };
}

// "$AA7CiRrr": one channel's range.
Module::CommandHandler rangeWrite(const AnalogModel &model)
{
    return [&model](Module &module, const Module::Command &c, bool execute) -> Response {
        if (c.lead != u'$' || !c.body.startsWith(u'7'))
            return std::nullopt;
        const int channel = channelAt(model, c.body, 2);
        const QString code = c.body.mid(4).toUpper();
        if (c.body.size() != 6 || c.body.at(1) != u'C' || channel < 0 || c.body.at(3) != u'R' ||
            !model.ranges.contains(code))
            return Module::Response::reply(c.refused());
        if (execute)
            module.setRead(channelRead(channel), channelRange(channel, code));
        return Module::Response::reply(c.accepted());
    };
}

// "$AA9shhhh": the cold-junction offset.
Module::CommandHandler offsetWrite(std::shared_ptr<AnalogModuleState> state)
{
    return [state](Module &, const Module::Command &c, bool execute) -> Response {
        if (c.lead != u'$' || !c.body.startsWith(u'9'))
            return std::nullopt;
        const QString offset = c.body.mid(1);
        if (offset.size() != 5 || (offset.at(0) != u'+' && offset.at(0) != u'-') ||
            !isHexText(offset.mid(1)))
            return Module::Response::reply(c.refused());
        if (execute)
            state->cjcOffset = offset.toUpper();
        return Module::Response::reply(c.accepted());
    };
}

// "$AA0Ci", "$AA1Ci", "$AANCi": span, zero and negative span calibration of channel i.
Module::CommandHandler calibration(const AnalogModel &model,
                                   std::shared_ptr<AnalogModuleState> state)
{
    return [&model, state](Module &, const Module::Command &c, bool execute) -> Response {
        const QString letters = model.negativeSpan ? QStringLiteral("01N") : QStringLiteral("01");
        if (c.lead != u'$' || c.body.isEmpty() || !letters.contains(c.body.at(0)))
            return std::nullopt;
        const int channel = channelAt(model, c.body, 2);
        if (c.body.size() != 3 || c.body.at(1) != u'C' || channel < 0 ||
            state->refusedCalibrations.contains(channel))
            return Module::Response::reply(c.refused());
        if (execute)
            state->calibrations << c.body;
        return Module::Response::reply(c.accepted());
    };
}

} // namespace

void installAnalogWindowModel(Module &module)
{
    const AnalogModel *model = modelOf(module.model());
    if (!model)
        return;
    auto state = std::make_shared<AnalogModuleState>();
    states()[&module] = state;

    module.setRead(QStringLiteral("$6"), hexByte((1 << model->channels) - 1));
    if (model->wires)
        module.setRead(QStringLiteral("$B"), QStringLiteral("00"));
    QString all;
    for (int i = 0; i < model->channels; ++i) {
        module.setRead(channelRead(i), channelRange(i, model->ranges.first()));
        if (model->valuesAtOnce)
            all += model->value(i);
        else
            module.setRead(QStringLiteral("#%1").arg(i), model->value(i));
    }
    if (model->valuesAtOnce)
        module.setRead(QStringLiteral("#"), all);
    module.setRead(QStringLiteral("$Y"), QStringLiteral("0000"));
    if (model->coldJunction)
        module.defineRead(QStringLiteral("$3"), u'>', false, QStringLiteral("+025.00"));
    if (module.model() == QLatin1String("K348P")) {
        // The channels take the range of all channels; "not used" leaves each its own.
        const QString type = module.typeCode();
        for (int i = 0; i < model->channels && model->ranges.contains(type); ++i)
            module.setRead(channelRead(i), channelRange(i, type));
        module.addConfigureHook([model](Module &configured) {
            const QString type = configured.typeCode();
            if (!model->ranges.contains(type))
                return;
            for (int i = 0; i < model->channels; ++i)
                configured.setRead(channelRead(i), channelRange(i, type));
        });
    }

    module.addHandler(formatCheck(*model));
    module.addHandler(enableWrite());
    module.addHandler(rangeWrite(*model));
    module.addHandler(watchdogWrite());
    if (model->coldJunction)
        module.addHandler(offsetWrite(state));
    module.addHandler(calibration(*model, state));
}

AnalogModuleState *analogState(const Module &module)
{
    const auto it = states().find(&module);
    return it == states().end() ? nullptr : it->second.lock().get();
}

} // namespace sim
