#pragma once

#include <QPixmap>

// The small pictures of the analog windows' data areas, drawn by our own code: the status
// lamps of a channel (grey: disabled, green: working, red: open wire or out of range) and the
// wiring pictures of the thermocouple window (a closed, an open and a greyed input).
namespace devicewindows::pictures {

enum class Lamp { Gray, Green, Red };
QPixmap lamp(Lamp which);

enum class Wiring { Open, Disabled, Normal };
QPixmap wiring(Wiring which);

} // namespace devicewindows::pictures
