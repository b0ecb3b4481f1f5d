#pragma once

#include <QRect>
#include <cmath>

namespace platform {

// Window geometry of the program is reckoned in twips: 15 twips make one pixel at 96 dpi.
constexpr int kTwipsPerPixel = 15;

inline int twipsToPixels(double twips)
{
    return int(std::lround(twips / kTwipsPerPixel));
}
inline int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

} // namespace platform
