#pragma once

#include "simulator/engine/Module.h"

namespace sim {

// The modules that the program serves with a window of its own and that have digital inputs,
// outputs or relays (K374, K383, K389): their state reads and the commands that change them.
// Does nothing for any other model.
void installDigitalWindowModel(Module &module);

// "$AAXwwww": the communication watchdog, four decimal digits, read back by "$AAY".
Module::CommandHandler watchdogWrite();
// Whether every character of text is a decimal digit (and there is one).
bool isDecimalText(const QString &text);

} // namespace sim
