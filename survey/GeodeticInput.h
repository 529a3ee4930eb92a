// Points given as latitude, longitude and ellipsoidal height, turned into the three texts that one of the
// window's commands reads.
#pragma once

#include "survey/ColumnList.h"

#include <array>
#include <string>
#include <string_view>

namespace hte::survey {

// The texts for the fields of a command, and what went wrong when there are none.
struct CommandTexts {
    std::array<std::string, 3> Texts;
    bool NonFinite = false; // the position has no finite Cartesian or projected coordinates
    bool Ok() const { return !NonFinite; }
};

// HTRS07 latitude and longitude (degrees, north and east positive) and ellipsoidal height (metres) as the
// HTRS07 X, Y, Z texts of the window's Cartesian command: the position through the engine's geodetic to
// Cartesian formula (ToCartesian), each coordinate written as the window writes it (the pattern
// "#######.000", that is rounded to the millimetre, half away from zero). So the command computes from the
// very X, Y, Z text that a user would type for that point.
CommandTexts Geo07ToXyz07(double latDegrees, double lonDegrees, double height);

// EGSA-87 latitude, longitude (degrees) and ellipsoidal height (metres) as the TM87 E, N, H texts of the
// window's TM87 command: E and N through the engine's Transverse Mercator formula (ToTm, no false northing),
// written with the window's pattern "#######.000"; the height is written as the shortest text that reads back
// as the same number, since it is not computed and needs no rounding.
CommandTexts Geo87ToTm87(double latDegrees, double lonDegrees, double height);

struct GeodeticPoint {
    double LatDegrees = 0.0;
    double LonDegrees = 0.0;
    double Height = 0.0; // metres; 0 for a 2D point
};
// The latitude, longitude and height of selected fields (ParseAngle for the angles, a strict number for the
// height); false with the reason ("field 2: minutes must be below 60") in out.Error otherwise.
bool ReadGeodeticPoint(PointFields& fields, bool decimalComma, GeodeticPoint& point);
// The value test of latitude and longitude input: a field that is a number or an angle.
bool IsAngleOrNumber(std::string_view field, bool decimalComma);

// Degrees to radians with the transformation model's shortened pi, as the engine's own angles are defined.
double RadiansOf(double degrees);

} // namespace hte::survey
