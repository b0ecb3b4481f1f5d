#pragma once

#include <cfenv>
#include <cmath>

// The whole number nearest to v, a half going to the even neighbour, as the program rounds
// everywhere (time-outs, layout, slot counts) whatever rounding mode is in force.
inline double roundHalfEven(double v)
{
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(mode);
    return r;
}
