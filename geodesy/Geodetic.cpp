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

#include <array>
#include <cmath>
#include <cstddef>

namespace hte::geodesy {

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

// The body of every ToGeodetic, for N points side by side: each statement for every point before the next
// statement, so that the processor overlaps the points' long chains of divisions, square roots and
// trigonometry; each point's operations are those of one point alone, in the same order. The latitude's
// trigonometry by trig(phi), SinCosOf or SinCosTanOf, whose Sin and Cos are the same bits.
template <std::size_t N, class Trig, class Of>
[[gnu::always_inline]] inline void GeodeticOf(const Cartesian* in, Geodetic* g, Trig* phiTrig, Of trig) {
    using namespace grs80;
    constexpr double a = SemiMajorAxis;
    constexpr double b = SemiMinorAxis;
    constexpr double e2 = EccentricitySquared;
    constexpr double ep2 = SecondEccentricitySquared;

    std::array<double, N> p{};
    std::array<double, N> theta{};
    std::array<SinCos, N> thetaTrig{};
    for (std::size_t i = 0; i < N; ++i) {
        p[i] = std::sqrt(Square(in[i].X) + Square(in[i].Y));
    }
    for (std::size_t i = 0; i < N; ++i) {
        theta[i] = Atan((in[i].Z * a) / (p[i] * b));
    }
    for (std::size_t i = 0; i < N; ++i) {
        thetaTrig[i] = SinCosOf(theta[i]); // sin and cos of theta from one reduction
    }
    for (std::size_t i = 0; i < N; ++i) {
        g[i].Lat =
            Atan((in[i].Z + ep2 * b * Cube(thetaTrig[i].Sin)) / (p[i] - e2 * a * Cube(thetaTrig[i].Cos)));
    }
    for (std::size_t i = 0; i < N; ++i) {
        g[i].Lon = LongitudeOf(in[i].X, in[i].Y);
    }
    for (std::size_t i = 0; i < N; ++i) {
        phiTrig[i] = trig(g[i].Lat);
    }
    for (std::size_t i = 0; i < N; ++i) {
        const double nu = a / std::sqrt(1.0 - e2 * Square(phiTrig[i].Sin));
        g[i].Height = p[i] / phiTrig[i].Cos - nu;
    }
}

constexpr auto SinCosOfLatitude = [](double phi) { return SinCosOf(phi); };
constexpr auto SinCosTanOfLatitude = [](double phi) { return SinCosTanOf(phi); };

} // namespace

HTE_POWERS_CLONES Geodetic ToGeodetic(double X, double Y, double Z) {
    const Cartesian in{X, Y, Z};
    Geodetic g;
    SinCos phiTrig{};
    GeodeticOf<1>(&in, &g, &phiTrig, SinCosOfLatitude);
    return g;
}

HTE_POWERS_CLONES Geodetic ToGeodetic(double X, double Y, double Z, SinCosTan& latTrig) {
    const Cartesian in{X, Y, Z};
    Geodetic g;
    GeodeticOf<1>(&in, &g, &latTrig, SinCosTanOfLatitude);
    return g;
}

HTE_POWERS_CLONES void ToGeodeticPair(const std::array<Cartesian, 2>& in, std::array<Geodetic, 2>& out,
                                      std::array<SinCosTan, 2>& latTrig) {
    GeodeticOf<2>(in.data(), out.data(), latTrig.data(), SinCosTanOfLatitude);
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

} // namespace hte::geodesy
