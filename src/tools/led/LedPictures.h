#pragma once

#include <QPixmap>

// The pictures of the LED display window's positions (its picture list): 32 by 32 pixels,
// lit segments red, unlit segments silver, the rest transparent; picture 1 to 17 as
// protocol::ledpicture numbers them. Drawn by our own code.
namespace LedPictures {

constexpr int kSize = 32;

// Picture `index` (1 to 17); an empty picture for any other number.
QPixmap picture(int index, qreal devicePixelRatio = 1.0);
// The overlay drawn over the base: what the overlay does not draw leaves the base visible.
QPixmap composite(int base, int overlay, qreal devicePixelRatio = 1.0);

} // namespace LedPictures
