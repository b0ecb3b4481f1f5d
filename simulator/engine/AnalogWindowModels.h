#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace sim {

class Module;

// What an analog module with a window of its own keeps beside what its reads report: the
// calibrations it took and the cold-junction offset it was given.
struct AnalogModuleState
{
    // Each calibration taken, in order: "0C4" (span of channel 4), "1C0" (zero), "NC3"
    // (negative span).
    QStringList calibrations;
    // Channels whose calibrations the module refuses.
    QSet<int> refusedCalibrations;
    // The offset of the last "$AA9" taken: a sign and four hexadecimal digits.
    QString cjcOffset;
};

// The analog input modules that the program serves with a window of their own (K331, K357,
// K343P, K348P): their reads and the commands that change them. Does nothing for any other
// model.
void installAnalogWindowModel(Module &module);

// The state of such a module; nullptr for a module of another model.
AnalogModuleState *analogState(const Module &module);

} // namespace sim
