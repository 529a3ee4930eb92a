// Transverse Mercator on GRS80, central meridian 24 E, k0 0.9996, false easting 500000 m, no false northing.
#pragma once

#include "geodesy/Constants.h"
#include "geodesy/Geodetic.h"
#include "geodesy/Trigonometry.h"

#include <array>

namespace hte::geodesy {

struct Projected {
    double E = 0.0; // metres, false easting included
    double N = 0.0; // metres from the equator, false northing 0
};

struct LatLon {
    double Lat = 0.0; // radians
    double Lon = 0.0; // radians
};

// Length of the meridian from the equator to latitude phi (radians), metres.
double MeridianArc(double phi);
Projected ToTm(double lat, double lon);
// The same with SinCosTanOf(lat) already known (ToGeodetic gives it): the same bits, one reduction fewer.
Projected ToTm(double lat, double lon, const SinCosTan& latTrig);
// That for two positions at once (ToGeodeticPair's), each exactly as alone, side by side.
std::array<Projected, 2> ToTmPair(const std::array<Geodetic, 2>& at, const std::array<SinCosTan, 2>& latTrig);
LatLon FromTm(double E, double N);

// TM07 northing as the window shows it (tm::Tm07FalseNorthing applied), from the projection's northing and
// back; TM87 northing is the projection's own.
constexpr double ToTm07Northing(double projectionNorth) {
    return projectionNorth + tm::Tm07FalseNorthing;
}
constexpr double FromTm07Northing(double tm07North) {
    return tm07North - tm::Tm07FalseNorthing;
}

} // namespace hte::geodesy
