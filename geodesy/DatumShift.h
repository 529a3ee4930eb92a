// Seven-parameter similarity transformation between HTRS07 and EGSA-87, small-angle form.
#pragma once

#include "geodesy/Geodetic.h"

namespace hte::geodesy {

struct HelmertParameters {
    double tX, tY, tZ; // metres
    double s;          // scale on the diagonal
    double rX, rY, rZ; // radians
};

// HTRS07 -> EGSA-87. Rotations are -0.170", -0.060", -0.151" as (seconds / 3600) * Pi / 180 with the
// shortened Pi; scale 1 - 0.294e-6 on the diagonal only.
inline constexpr HelmertParameters HtrsToEgsa{203.437,
                                              -73.461,
                                              -243.594,
                                              0.999999706,
                                              -8.241832578862131e-07,
                                              -2.9088820866572225e-07,
                                              -7.320686584754009e-07};
// EGSA-87 -> HTRS07: the first-order inverse, every sign reversed (not the exact matrix inverse).
inline constexpr HelmertParameters EgsaToHtrs{-203.437,
                                              73.461,
                                              243.594,
                                              1.000000294,
                                              8.241832578862131e-07,
                                              2.9088820866572225e-07,
                                              7.320686584754009e-07};

Cartesian Shift(const HelmertParameters& p, double X, double Y, double Z);

} // namespace hte::geodesy
