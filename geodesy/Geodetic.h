// Cartesian <-> geodetic coordinates on GRS80.
#pragma once

#include "geodesy/Trigonometry.h"

#include <array>

namespace hte::geodesy {

struct Cartesian {
    double X = 0.0; // metres
    double Y = 0.0; // metres
    double Z = 0.0; // metres
};

struct Geodetic {
    double Lat = 0.0;    // radians
    double Lon = 0.0;    // radians, in [0, 2 pi)
    double Height = 0.0; // metres above the ellipsoid
};

// Bowring's closed form, one evaluation, no iteration.
Geodetic ToGeodetic(double X, double Y, double Z);
// The same, with the sine, cosine and tangent of the latitude it found (each exactly Sin, Cos and Tan of
// Lat), for a caller that projects the position next (ToTm with the latitude's trigonometry).
Geodetic ToGeodetic(double X, double Y, double Z, SinCosTan& latTrig);
// That for two points at once, each exactly as alone; evaluated side by side, so that the processor
// overlaps their two chains of dependent operations.
void ToGeodeticPair(const std::array<Cartesian, 2>& in, std::array<Geodetic, 2>& out,
                    std::array<SinCosTan, 2>& latTrig);
Cartesian ToCartesian(double lat, double lon, double height);

} // namespace hte::geodesy
