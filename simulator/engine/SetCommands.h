#pragma once

namespace sim {

class Module;

// The set commands of the module and card pages: module alarm mode, limits and clears, output
// byte, channel enable masks, linear mapping, counter gate, filter, run state and clears, the
// card configuration with its per-channel forms, the card channel alarms, the counter card's
// settings and the analog output values. Each changes what the matching read reports, so that
// a page read back after a change shows the device's new state; a field of the wrong width or
// alphabet is refused with "?" and the address.
void installSetCommands(Module &device);

} // namespace sim
