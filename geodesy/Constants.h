// GRS80 and projection constants, digit for digit as the transformation model defines them.
#pragma once

namespace hte::geodesy {

namespace grs80 {
inline constexpr double SemiMajorAxis = 6378137.0; // a, metres
inline constexpr double SemiMinorAxis =
    6356752.314140356; // b, metres; equals a * (1 - f) in double arithmetic
inline constexpr double Flattening = 0.003352810681182319; // f; equals 1 / 298.257222101 in double arithmetic
// e^2 = 2f - f^2, written with 2f as the literal 0.006705621362364638; yields 0.006694380022900787.
inline constexpr double EccentricitySquared = 0.006705621362364638 - Flattening * Flattening;
// e'^2 = (a^2 - b^2) / b^2, from a and b (not from e^2); yields 0.006739496775478856.
inline constexpr double SecondEccentricitySquared =
    (SemiMajorAxis * SemiMajorAxis - SemiMinorAxis * SemiMinorAxis) / (SemiMinorAxis * SemiMinorAxis);
} // namespace grs80

// The shortened pi of the model, deliberately 3.1415926535898 and not 3.141592653589793: every angle of the
// transformation (central meridian, rotations, quadrant rules) is defined with it, and the last digits of
// the results depend on it.
inline constexpr double Pi = 3.1415926535898;
inline constexpr double TwoPi = 6.2831853071796; // likewise shortened, not 6.283185307179586
// Degrees in a radian with that pi, as the rows write latitudes and longitudes (x * DegreesPerRadian, which
// differs in the last bit from x * 180 / Pi for some x), so that 24 degrees stays 24 degrees.
inline constexpr double DegreesPerRadian = 180.0 / Pi;

// Transverse Mercator of TM07 and TM87 on GRS80.
namespace tm {
inline constexpr double ScaleFactor = 0.9996;                       // k0 on the central meridian
inline constexpr double CentralMeridian = 75.3982236861552 / 180.0; // lambda0, radians: 24 * Pi / 180
inline constexpr double FalseEasting = 500000.0;                    // metres
inline constexpr double Tm07FalseNorthing = -2000000.0;             // metres; TM87 has none
} // namespace tm

} // namespace hte::geodesy
