// Transverse Mercator on GRS80 (TM07 and TM87: central meridian 24 E, k0 0.9996, false easting 500000 m).
//
// A straight transcription of the ellipsoidal series of Snyder 1987, USGS Professional Paper 1395: the
// meridian arc to e^6 (eq. 3-21), the forward series to A^6 (eqs. 8-9, 8-10), the rectifying latitude (eq.
// 7-19), e1 (eq. 3-24), the footpoint latitude to sin 6 mu (eq. 3-26, no sin 8 mu term) and the inverse
// series to D^6 (eqs. 8-17, 8-18). Each term is written in the book's order, because the last digit of the
// results is part of the contract: x^2 is a product, higher powers come from Powers.h. No false northing
// is applied here (TM07's -2000000 m is the caller's step).
//
// Symbols: phi latitude, lam longitude, nu radius of curvature in the prime vertical, rho in the meridian,
// T = tan^2 phi, C = e'^2 cos^2 phi, A = cos phi (lam - lam0), M meridian arc, mu rectifying latitude,
// e1 = (1 - sqrt(1 - e^2)) / (1 + sqrt(1 - e^2)), D = (E - FE) / (nu1 k0); suffix 1 = at the footpoint
// latitude.
#include "geodesy/TransverseMercator.h"

#include "geodesy/Constants.h"
#include "geodesy/Powers.h"
#include "geodesy/Trigonometry.h"

#include <cmath>

namespace hte::geodesy {

using grs80::EccentricitySquared;
using grs80::SecondEccentricitySquared;
using grs80::SemiMajorAxis;

double MeridianArc(double phi) {
    constexpr double a = SemiMajorAxis;
    const double e2 = EccentricitySquared;
    const double e4 = Square(e2);
    const double e6 = Cube(e2);
    return a * ((1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0) * phi -
                (3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0) * Sin(2.0 * phi) +
                (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0) * Sin(4.0 * phi) -
                (35.0 * e6 / 3072.0) * Sin(6.0 * phi));
}

HTE_POWERS_CLONES Projected ToTm(double lat, double lon) {
    return ToTm(lat, lon, SinCosTanOf(lat)); // sin, cos and tan of phi from one reduction
}

namespace {

// The forward series of ToTm with the latitude's trigonometry and its meridian arc M given.
[[gnu::always_inline]] inline Projected TmOf(double lon, const SinCosTan& latTrig, double M) {
    constexpr double a = SemiMajorAxis;
    constexpr double e2 = EccentricitySquared;
    constexpr double ep2 = SecondEccentricitySquared;
    constexpr double k0 = tm::ScaleFactor;
    constexpr double lam0 = tm::CentralMeridian;

    const double lam = lon;
    const SinCosTan& phiTrig = latTrig;
    const double nu = a / std::sqrt(1.0 - e2 * Square(phiTrig.Sin));
    const double T = Square(phiTrig.Tan);
    const double C = ep2 * Square(phiTrig.Cos);
    const double A = phiTrig.Cos * (lam - lam0);

    Projected p;
    p.E = k0 * nu *
              (A + (1.0 - T + C) * Cube(A) / 6.0 +
               (5.0 - 18.0 * T + Square(T) + 72.0 * C - 58.0 * ep2) * Pow5(A) / 120.0) +
          tm::FalseEasting;
    p.N = k0 * (M + nu * phiTrig.Tan *
                        (Square(A) / 2.0 + (5.0 - T + 9.0 * C + 4.0 * Square(C)) * Pow4(A) / 24.0 +
                         (61.0 - 58.0 * T + Square(T) + 600.0 * C - 330.0 * ep2) * Pow6(A) / 720.0));
    return p;
}

} // namespace

HTE_POWERS_CLONES Projected ToTm(double lat, double lon, const SinCosTan& latTrig) {
    return TmOf(lon, latTrig, MeridianArc(lat));
}

HTE_POWERS_CLONES std::array<Projected, 2> ToTmPair(const std::array<Geodetic, 2>& at,
                                                    const std::array<SinCosTan, 2>& latTrig) {
    // The two meridian arcs first, side by side, then the two series.
    const std::array<double, 2> M{MeridianArc(at[0].Lat), MeridianArc(at[1].Lat)};
    return {TmOf(at[0].Lon, latTrig[0], M[0]), TmOf(at[1].Lon, latTrig[1], M[1])};
}

HTE_POWERS_CLONES LatLon FromTm(double E, double N) {
    constexpr double a = SemiMajorAxis;
    const double e2 = EccentricitySquared;
    const double e4 = Square(e2);
    const double e6 = Cube(e2);
    constexpr double ep2 = SecondEccentricitySquared;
    constexpr double k0 = tm::ScaleFactor;
    constexpr double lam0 = tm::CentralMeridian;

    const double mu = (N / k0) / (a * (1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0));
    const double e1 = (1.0 - std::sqrt(1.0 - e2)) / (1.0 + std::sqrt(1.0 - e2));
    const double phi1 = mu + (3.0 * e1 / 2.0 - 27.0 * Cube(e1) / 32.0) * Sin(2.0 * mu) +
                        (21.0 * Square(e1) / 16.0 - 55.0 * Pow4(e1) / 32.0) * Sin(4.0 * mu) +
                        (151.0 * Cube(e1) / 96.0) * Sin(6.0 * mu);

    const SinCosTan phi1Trig = SinCosTanOf(phi1); // sin, cos and tan of phi1 from one reduction
    const double C1 = ep2 * Square(phi1Trig.Cos);
    const double T1 = Square(phi1Trig.Tan);
    const double nu1 = a / std::sqrt(1.0 - e2 * Square(phi1Trig.Sin));
    const double rho1 = a * (1.0 - e2) / std::sqrt(Cube(1.0 - e2 * Square(phi1Trig.Sin)));
    const double D = (E - tm::FalseEasting) / (nu1 * k0);

    LatLon g;
    g.Lat = phi1 - (nu1 * phi1Trig.Tan / rho1) *
                       (Square(D) / 2.0 -
                        (5.0 + 3.0 * T1 + 10.0 * C1 - 4.0 * Square(C1) - 9.0 * ep2) * Pow4(D) / 24.0 +
                        (61.0 + 90.0 * T1 + 298.0 * C1 + 45.0 * Square(T1) - 252.0 * ep2 - 3.0 * Square(C1)) *
                            Pow6(D) / 720.0);
    g.Lon = lam0 + (D - (1.0 + 2.0 * T1 + C1) * Cube(D) / 6.0 +
                    (5.0 - 2.0 * C1 + 28.0 * T1 - 3.0 * Square(C1) + 8.0 * ep2 + 24.0 * Square(T1)) *
                        Pow5(D) / 120.0) /
                       phi1Trig.Cos;
    return g;
}

} // namespace hte::geodesy
