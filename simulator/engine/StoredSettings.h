#pragma once

namespace sim {

class Module;

// The set commands of the counter modules' and the data logger's stored settings, and the
// logger's reads of them.
void installStoredSettings(Module &device);

} // namespace sim
