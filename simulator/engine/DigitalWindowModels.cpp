#include "simulator/engine/DigitalWindowModels.h"

#include "simulator/engine/Module.h"
#include "simulator/engine/Protocol.h"

// The state of these modules lives in their read table, so that tests set it with setRead as
// for any model:
//   K374  "$6"  "!" + inputs 8-15 + inputs 0-7        (two hexadecimal digits each, no address)
//   K383  "$6"  "!" + outputs + inputs
//   K389  "$6"  "!" + relays + "00"
//   K389  "$Y"  "!AA" + the watchdog, four decimal digits (tenths of a second, 0000 = off)
// "#AA00dd" writes all outputs (K383) or relays (K389) and is answered ">"; "$AAXwwww" sets
// the K389's watchdog. A field of the wrong width or alphabet is refused with "?AA".
namespace sim {

namespace {

// "#AA00dd": all eight outputs at once, dd the new state byte. The new byte takes the place of
// the first two digits of the state read.
Module::CommandHandler outputWrite()
{
    return [](Module &module, const Module::Command &c,
              bool execute) -> std::optional<Module::Response> {
        if (c.lead != u'#')
            return std::nullopt;
        const QString byte = c.body.mid(2);
        if (c.body.size() != 4 || !c.body.startsWith(QLatin1String("00")) || !isHexText(byte))
            return Module::Response::reply(c.refused());
        if (execute)
            module.setRead(QStringLiteral("$6"),
                           byte.toUpper() + module.readData(QStringLiteral("$6")).mid(2));
        return Module::Response::reply(QStringLiteral(">"));
    };
}

} // namespace

bool isDecimalText(const QString &text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

Module::CommandHandler watchdogWrite()
{
    return [](Module &module, const Module::Command &c,
              bool execute) -> std::optional<Module::Response> {
        if (c.lead != u'$' || !c.body.startsWith(u'X'))
            return std::nullopt;
        const QString value = c.body.mid(1);
        if (value.size() != 4 || !isDecimalText(value))
            return Module::Response::reply(c.refused());
        if (execute)
            module.setRead(QStringLiteral("$Y"), value);
        return Module::Response::reply(c.accepted());
    };
}

void installDigitalWindowModel(Module &module)
{
    const QString &model = module.model();
    const QString state = QStringLiteral("$6");
    if (model == QLatin1String("K374")) {
        module.defineRead(state, u'!', false, QStringLiteral("0000"));
    } else if (model == QLatin1String("K383")) {
        module.defineRead(state, u'!', false, QStringLiteral("0000"));
        module.addHandler(outputWrite());
    } else if (model == QLatin1String("K389")) {
        module.defineRead(state, u'!', false, QStringLiteral("0000"));
        module.setRead(QStringLiteral("$Y"), QStringLiteral("0000"));
        module.addHandler(outputWrite());
        module.addHandler(watchdogWrite());
    }
}

} // namespace sim
