#pragma once

#include <QPixmap>

// The two lamp pictures of the DIO control (the program's icon resources 2 and 3): 32 by 32
// pixels, drawn in the top twelve pixel rows, the rest transparent. Drawn by our own code and
// kept in QPixmapCache, so every lamp of every window shares the same two pixmaps.
namespace LampPictures {

constexpr int kSize = 32;      // width and height in pixels (480 twips)
constexpr int kDrawnRows = 12; // rows from the top that hold the picture

// Icon resource 2: black-outlined white ring, red centre, four red rays, "On" in red.
QPixmap lit(qreal devicePixelRatio = 1.0);
// Icon resource 3: the same ring with a grey centre, no rays, "Off" in grey.
QPixmap dark(qreal devicePixelRatio = 1.0);

inline QPixmap picture(bool on, qreal devicePixelRatio = 1.0)
{
    return on ? lit(devicePixelRatio) : dark(devicePixelRatio);
}

} // namespace LampPictures
