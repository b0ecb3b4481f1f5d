#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace sim {

class Module;

// What a device remembers of the commands of the calibration and LED display windows.
struct ServiceRecord
{
    // Every calibration the device stored, in order, as the command came without its address
    // ("$0", "$S1C21", "$9+022C", "$A", "$S", "$4", ...).
    QStringList calibrations;
    // The trim counts of each output since power-up: "" for the module's own output, "S1C2"
    // for a channel of a card. One up ("01") counts +1, one down ("FF") -1.
    QHash<QString, int> trims;
    // The LED display: its source digit ("2" while it shows what the host sends) and the last
    // value the host sent it.
    QString ledSource;
    QString ledValue;
    // Lines the device leaves unanswered while it stores a calibration.
    int busyLines = 0;
};

// How many lines a device leaves unanswered after it accepted a calibration: it is busy
// storing it.
inline constexpr int kBusyLinesAfterCalibration = 2;

// The calibration and LED display commands of the models that have them:
//   input modules and the output module  "$AA0", "$AA1" (span or 4 mA, zero or 20 mA)
//   thermocouple modules                  "$AA9shhhh" (cold-junction offset), "$AA3" reads
//                                         the cold-junction temperature, ">" + the value
//   strain gauge module                   "$AAA", "$AAB" (0 V, 10 V), "$AAS" (start-up),
//                                         "$AAE01" / "$AAEFF" (trim)
//   output module                         "$AA301" / "$AA3FF" (trim), "$AA4" (start-up)
//   input cards                           "$AASi0", "$AASi1"; the thermocouple card also
//                                         "$AASi9shhhh" and "$AASi3"
//   output card                           "$AASiCj0", "$AASiCj1", "$AASiCj301" / "FF",
//                                         "$AASiCj4"
//   LED display modules                   "$AA8d" (display source), "$AA9" + the value at the
//                                         model's exact length (7 characters with sign, 6)
// The cold-junction temperature a device reports is the data of its read "$3" (a card's
// "$Si3") when a test sets one. A field of the wrong width or alphabet is refused with "?".
void installServiceCommands(Module &module);

// The record of a device; nullptr for one without service commands installed.
const ServiceRecord *serviceRecord(const Module &module);

} // namespace sim
