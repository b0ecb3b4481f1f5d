#include "simulator/engine/Module.h"

#include "simulator/engine/AnalogOutputModel.h"
#include "simulator/engine/AnalogWindowModels.h"
#include "simulator/engine/DataLogger.h"
#include "simulator/engine/DigitalWindowModels.h"
#include "simulator/engine/Protocol.h"
#include "simulator/engine/ServiceCommands.h"
#include "simulator/engine/StoredSettings.h"

// What each model answers out of the box to the reads of its page. Tests change single
// values with Module::setRead; the reply forms stay those of the model.
namespace sim {

namespace {

// The models that answer each group of reads.
using Models = QStringList;
const Models kOneReadingModels{"K302", "K302D", "K306", "K309", "K325D", "K337"};
const Models kDigitalModels{"K372", "K376", "K378", "K387"};

} // namespace

void installModelDefaults(Module &module)
{
    const QString &model = module.model();
    installServiceCommands(module);
    if (module.isMainUnit()) {
        installCardHandlers(module);
        return;
    }

    // Single-channel analog inputs: alarm state and limits, event counter, the reading.
    if (kAlarmModels.contains(model)) {
        // "@AADI": alarm mode, output byte, a spare digit, input state.
        module.setRead(QStringLiteral("@DI"), QStringLiteral("00000"));
        module.setRead(QStringLiteral("@RH"), QStringLiteral("+10.000"));
        module.setRead(QStringLiteral("@RL"), QStringLiteral("-10.000"));
        module.setRead(QStringLiteral("@RE"), QStringLiteral("00000"));
    }
    if (kOneReadingModels.contains(model))
        module.setRead(QStringLiteral("#"), QStringLiteral("+01.234"));
    if (model == QLatin1String("K337"))
        module.setRead(QStringLiteral("$6"), QStringLiteral("+05.000"));

    // Linear mapping of the K325D: switch, source range, target range.
    if (model == QLatin1String("K325D")) {
        module.setRead(QStringLiteral("$B"), QStringLiteral("0"));
        module.setRead(QStringLiteral("$3"), QStringLiteral("-10.000+10.000"));
        module.setRead(QStringLiteral("$5"), QStringLiteral("-100.00+100.00"));
    }

    // Eight-channel analog inputs: enable mask and one reading per channel.
    if (kEightChannelModels.contains(model)) {
        module.setRead(QStringLiteral("$6"), QStringLiteral("FF"));
        for (int channel = 0; channel < 8; ++channel)
            module.setRead(QStringLiteral("#%1").arg(channel), QStringLiteral("+01.000"));
    }

    // Analog output: the output read back and the value last set.
    if (model == QLatin1String("K361")) {
        module.setRead(QStringLiteral("$8"), QStringLiteral("05.000"));
        module.setRead(QStringLiteral("$6"), QStringLiteral("05.000"));
    }

    installDigitalWindowModel(module);
    installAnalogOutputModel(module);
    installAnalogWindowModel(module);
    installStoredSettings(module);
    installDataLogger(module);

    // Digital I/O: "!" followed directly by the state bytes, no address.
    if (kDigitalModels.contains(model))
        module.defineRead(QStringLiteral("$6"), QLatin1Char('!'), false, QStringLiteral("000000"));

    // Counter/frequency modules.
    if (kCounterModels.contains(model)) {
        module.setRead(QStringLiteral("$8"), QStringLiteral("0"));  // LED display source
        module.setRead(QStringLiteral("$A"), QStringLiteral("0"));  // gate mode
        module.setRead(QStringLiteral("$50"), QStringLiteral("0")); // run state of counter 0
        module.setRead(QStringLiteral("$51"), QStringLiteral("0")); // run state of counter 1
        module.setRead(QStringLiteral("@DI"), QStringLiteral("00000"));
        module.setRead(QStringLiteral("$B"), QStringLiteral("0"));      // input type: TTL
        module.setRead(QStringLiteral("$0H"), QStringLiteral("00010")); // pulse widths, us
        module.setRead(QStringLiteral("$0L"), QStringLiteral("00010"));
        module.setRead(QStringLiteral("$1H"), QStringLiteral("25")); // trigger levels, 0.1 V
        module.setRead(QStringLiteral("$1L"), QStringLiteral("10"));
        module.setRead(QStringLiteral("$4"), QStringLiteral("0")); // digital filter
        module.setRead(QStringLiteral("#0"), QStringLiteral("00000000"));
        module.setRead(QStringLiteral("#1"), QStringLiteral("00000000"));
        module.setRead(QStringLiteral("$70"), QStringLiteral("0")); // overflow flags
        module.setRead(QStringLiteral("$71"), QStringLiteral("0"));
    }
}

} // namespace sim
