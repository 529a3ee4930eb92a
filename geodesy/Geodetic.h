// Cartesian <-> geodetic coordinates on GRS80.
#pragma once

namespace hte {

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
Cartesian ToCartesian(double lat, double lon, double height);

} // namespace hte
