#pragma once

namespace sim {

class Module;

// The commands of the page actions that change what the device reports: the single-channel
// digital outputs of the digital modules and cards, and the counter modules' counter settings,
// input filter, input type, output byte and LED display source. A field of the wrong width or
// alphabet is refused with "?" and the address.
void installPageActionCommands(Module &device);

} // namespace sim
