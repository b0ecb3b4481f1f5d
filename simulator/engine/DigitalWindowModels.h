#pragma once

namespace sim {

class Module;

// The modules that the program serves with a window of its own and that have digital inputs,
// outputs or relays (K374, K383, K389): their state reads and the commands that change them.
// Does nothing for any other model.
void installDigitalWindowModel(Module &module);

} // namespace sim
