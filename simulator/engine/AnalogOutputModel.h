#pragma once

namespace sim {

class Module;

// The K366, four analog output channels with emergency inputs and an output trim: its channel
// reads and the commands that change them. Does nothing for any other model.
void installAnalogOutputModel(Module &module);

} // namespace sim
