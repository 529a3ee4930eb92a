// The number text of the worked steps: the intermediate values at a higher precision than the window shows
// (metres to 0.1 mm, angles to 1e-10 degree and 1e-12 radian). A value that is not finite is written by its
// IEEE name, without a unit.
#pragma once

#include <string>

namespace hte::explain {

// The value with the given decimals, "." as the decimal point; no minus sign on a value that rounds to zero.
std::string Fixed(double value, int decimals);
// Metres to 0.1 mm, with the unit.
std::string Metres(double value);
// An angle in radians as degrees, as degrees, minutes and seconds, and radians.
std::string Angle(double radians);
// Degrees as degrees, minutes and seconds, the seconds to 5 decimals: -0°09′47.46520″.
std::string Dms(double degrees);
// An angle given in degrees and in radians, as the converter turned the one into the other.
std::string Angle(double degrees, double radians);

} // namespace hte::explain
