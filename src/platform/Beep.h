#pragma once

#include <functional>

namespace platform {

// The desktop's warning sound, as a refused key gives it.
void beep();
// Tests count the beeps: a handler of their own replaces the sound; an empty one restores it.
void setBeepHandler(std::function<void()> handler);

} // namespace platform
