// Cartesian <-> geodetic coordinates on GRS80.
//
// XyzToGeodetic is Bowring's closed-form latitude (B. R. Bowring, "Transformation from spatial to
// geographical coordinates", Survey Review 23 (181), 1976), evaluated once with no iteration; GeodeticToXyz
// is the usual direct formula (as in Snyder 1987, USGS Professional Paper 1395, for nu). A straight
// transcription, term for term and in the order of evaluation, with one exception: longitudes on the axes
// (X = 0, or Y = 0 west of Greenwich) are set to their quadrant value instead of atan(Y / X), which divides
// by zero at X = 0 and leaves 0 instead of pi at Y = 0, X < 0.
//
// Symbols: phi latitude, lam longitude, p distance from the polar axis, theta Bowring's auxiliary angle,
// nu (N) radius of curvature in the prime vertical, h ellipsoidal height; angles in radians, lengths in
// metres.
#include "geodesy/Geodetic.h"

#include "geodesy/Constants.h"
#include "geodesy/Powers.h"
#include "geodesy/Trigonometry.h"

#include <cmath>

namespace hte {

namespace {

// Longitude in [0, 2 pi) from atan(Y / X) and the quadrant rules, with the shortened Pi throughout.
double LongitudeOf(double X, double Y) {
    if (X == 0.0) {
        if (Y > 0.0) {
            return Pi / 2.0;
        }
        if (Y < 0.0) {
            return 3.0 * Pi / 2.0;
        }
        return 0.0; // on the polar axis the longitude is conventionally 0
    }
    if (Y == 0.0 && X < 0.0) {
        return Pi;
    }
    double lam = Atan(Y / X);
    if (Y > 0.0 && X < 0.0) {
        lam = lam + Pi;
    } else if (Y < 0.0 && X < 0.0) {
        lam = lam + Pi;
    } else if (Y < 0.0 && X > 0.0) {
        lam = lam + TwoPi;
    }
    return lam;
}

// The body of both ToGeodetic: the latitude's trigonometry by trig(phi), SinCosOf or SinCosTanOf, whose
// Sin and Cos are the same bits.
template <class Trig, class Of>
[[gnu::always_inline]] inline Geodetic GeodeticOf(double X, double Y, double Z, Trig& phiTrig, Of trig) {
    using namespace grs80;
    constexpr double a = SemiMajorAxis;
    constexpr double b = SemiMinorAxis;
    constexpr double e2 = EccentricitySquared;
    constexpr double ep2 = SecondEccentricitySquared;

    Geodetic g;
    const double p = std::sqrt(Square(X) + Square(Y));
    const double theta = Atan((Z * a) / (p * b));
    const SinCos thetaTrig = SinCosOf(theta); // sin and cos of theta from one reduction
    const double phi = Atan((Z + ep2 * b * Cube(thetaTrig.Sin)) / (p - e2 * a * Cube(thetaTrig.Cos)));
    g.Lat = phi;
    g.Lon = LongitudeOf(X, Y);
    phiTrig = trig(phi);
    const double N = a / std::sqrt(1.0 - e2 * Square(phiTrig.Sin));
    g.Height = p / phiTrig.Cos - N;
    return g;
}

} // namespace

HTE_POWERS_CLONES Geodetic ToGeodetic(double X, double Y, double Z) {
    SinCos phiTrig{};
    return GeodeticOf(X, Y, Z, phiTrig, [](double phi) { return SinCosOf(phi); });
}

HTE_POWERS_CLONES Geodetic ToGeodetic(double X, double Y, double Z, SinCosTan& latTrig) {
    return GeodeticOf(X, Y, Z, latTrig, [](double phi) { return SinCosTanOf(phi); });
}

Cartesian ToCartesian(double lat, double lon, double height) {
    using namespace grs80;
    constexpr double a = SemiMajorAxis;
    constexpr double e2 = EccentricitySquared;

    const double phi = lat;
    const double lam = lon;
    const double h = height;
    const SinCos phiTrig = SinCosOf(phi); // sin and cos of each from one reduction
    const SinCos lamTrig = SinCosOf(lam);
    const double N = a / std::sqrt(1.0 - e2 * Square(phiTrig.Sin));
    Cartesian c;
    c.X = (N + h) * phiTrig.Cos * lamTrig.Cos;
    c.Y = (N + h) * phiTrig.Cos * lamTrig.Sin;
    c.Z = (N * (1.0 - e2) + h) * phiTrig.Sin;
    return c;
}

} // namespace hte
