#pragma once

namespace sim {

class Module;

// The set commands of the counter modules' stored settings (the data logger's are in
// DataLogger).
void installStoredSettings(Module &device);

} // namespace sim
