// The conversion's formulas term by term. Each function repeats the evaluation of its routine in the same
// order and with the same trigonometry and powers (Trigonometry.h, Powers.h), keeping the parts that the
// routine adds up at once, so that the sums below are the routine's own results.
//
// Sources: Bowring 1976 for the latitude of X, Y, Z; Snyder 1987, USGS Professional Paper 1395, for the
// Transverse Mercator series (eqs. 3-21, 3-24, 3-26, 7-19, 8-9, 8-10, 8-17, 8-18) and the scale factor
// (eq. 8-11); the convergence is the series of the same expansion to A^5 (as in the Redfearn formulas).
//
// Symbols as in TransverseMercator.cpp: nu, rho radii of curvature, T = tan^2 phi, C = e'^2 cos^2 phi,
// A = cos phi (lam - lam0), M meridian arc, mu rectifying latitude, e1, phi1 footpoint latitude, D.
#include "geodesy/SeriesTerms.h"

#include "geodesy/Constants.h"
#include "geodesy/Powers.h"
#include "geodesy/TransverseMercator.h"
#include "geodesy/Trigonometry.h"

#include <cmath>

namespace hte::geodesy {

using grs80::EccentricitySquared;
using grs80::SecondEccentricitySquared;
using grs80::SemiMajorAxis;
using grs80::SemiMinorAxis;

BowringTerms BowringTermsOf(double X, double Y, double Z) {
    BowringTerms t;
    t.p = std::sqrt(Square(X) + Square(Y));
    t.Theta = Atan((Z * SemiMajorAxis) / (t.p * SemiMinorAxis));
    t.G = ToGeodetic(X, Y, Z);
    t.Nu = SemiMajorAxis / std::sqrt(1.0 - EccentricitySquared * Square(Sin(t.G.Lat)));
    return t;
}

ShiftTerms ShiftTermsOf(const HelmertParameters& p, double X, double Y, double Z) {
    ShiftTerms t;
    t.Ds = p.s - 1.0;
    t.Terms = {{{p.tX, t.Ds * X, p.rZ * Y, -(p.rY * Z)},
                {p.tY, t.Ds * Y, -(p.rZ * X), p.rX * Z},
                {p.tZ, t.Ds * Z, p.rY * X, -(p.rX * Y)}}};
    for (std::size_t k = 0; k < 3; ++k) {
        t.Delta[k] = t.Terms[k][0] + t.Terms[k][1] + t.Terms[k][2] + t.Terms[k][3];
    }
    t.Shifted = Shift(p, X, Y, Z);
    return t;
}

Cartesian ExactInverseShift(const HelmertParameters& p, double X, double Y, double Z) {
    // R of X' = t + R X, row by row (the rotation terms unscaled, s on the diagonal).
    const std::array<std::array<double, 3>, 3> R = {
        {{p.s, p.rZ, -p.rY}, {-p.rZ, p.s, p.rX}, {p.rY, -p.rX, p.s}}};
    const std::array<double, 3> v = {X - p.tX, Y - p.tY, Z - p.tZ};
    const auto det = [](const std::array<std::array<double, 3>, 3>& m) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double d = det(R);
    std::array<double, 3> x{};
    for (std::size_t c = 0; c < 3; ++c) {
        std::array<std::array<double, 3>, 3> m = R;
        for (std::size_t r = 0; r < 3; ++r) {
            m[r][c] = v[r];
        }
        x[c] = det(m) / d;
    }
    return {x[0], x[1], x[2]};
}

ForwardTerms ForwardTermsOf(double lat, double lon) {
    constexpr double a = SemiMajorAxis;
    constexpr double e2 = EccentricitySquared;
    constexpr double ep2 = SecondEccentricitySquared;
    constexpr double k0 = tm::ScaleFactor;
    const SinCosTan trig = SinCosTanOf(lat);
    ForwardTerms t;
    t.Nu = a / std::sqrt(1.0 - e2 * Square(trig.Sin));
    t.T = Square(trig.Tan);
    t.C = ep2 * Square(trig.Cos);
    t.A = trig.Cos * (lon - tm::CentralMeridian);
    t.M = MeridianArc(lat);
    const double T = t.T;
    const double C = t.C;
    const double A = t.A;
    t.E = {k0 * t.Nu * A, k0 * t.Nu * ((1.0 - T + C) * Cube(A) / 6.0),
           k0 * t.Nu * ((5.0 - 18.0 * T + Square(T) + 72.0 * C - 58.0 * ep2) * Pow5(A) / 120.0)};
    const double nt = k0 * t.Nu * trig.Tan;
    t.N = {k0 * t.M, nt * (Square(A) / 2.0), nt * ((5.0 - T + 9.0 * C + 4.0 * Square(C)) * Pow4(A) / 24.0),
           nt * ((61.0 - 58.0 * T + Square(T) + 600.0 * C - 330.0 * ep2) * Pow6(A) / 720.0)};
    const Projected p = ToTm(lat, lon);
    t.Easting = p.E;
    t.Northing = p.N;
    return t;
}

InverseTerms InverseTermsOf(double E, double N) {
    constexpr double a = SemiMajorAxis;
    const double e2 = EccentricitySquared;
    const double e4 = Square(e2);
    const double e6 = Cube(e2);
    constexpr double ep2 = SecondEccentricitySquared;
    constexpr double k0 = tm::ScaleFactor;
    InverseTerms t;
    t.Mu = (N / k0) / (a * (1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0));
    t.E1 = (1.0 - std::sqrt(1.0 - e2)) / (1.0 + std::sqrt(1.0 - e2));
    const double mu = t.Mu;
    const double e1 = t.E1;
    t.Phi1 = mu + (3.0 * e1 / 2.0 - 27.0 * Cube(e1) / 32.0) * Sin(2.0 * mu) +
             (21.0 * Square(e1) / 16.0 - 55.0 * Pow4(e1) / 32.0) * Sin(4.0 * mu) +
             (151.0 * Cube(e1) / 96.0) * Sin(6.0 * mu);
    const SinCosTan trig = SinCosTanOf(t.Phi1);
    t.C1 = ep2 * Square(trig.Cos);
    t.T1 = Square(trig.Tan);
    t.Nu1 = a / std::sqrt(1.0 - e2 * Square(trig.Sin));
    t.Rho1 = a * (1.0 - e2) / std::sqrt(Cube(1.0 - e2 * Square(trig.Sin)));
    t.D = (E - tm::FalseEasting) / (t.Nu1 * k0);
    const double D = t.D;
    const double T1 = t.T1;
    const double C1 = t.C1;
    const double q = t.Nu1 * trig.Tan / t.Rho1;
    t.Phi = {q * (Square(D) / 2.0),
             q * ((5.0 + 3.0 * T1 + 10.0 * C1 - 4.0 * Square(C1) - 9.0 * ep2) * Pow4(D) / 24.0),
             q * ((61.0 + 90.0 * T1 + 298.0 * C1 + 45.0 * Square(T1) - 252.0 * ep2 - 3.0 * Square(C1)) *
                  Pow6(D) / 720.0)};
    t.Lam = {
        D / trig.Cos, ((1.0 + 2.0 * T1 + C1) * Cube(D) / 6.0) / trig.Cos,
        ((5.0 - 2.0 * C1 + 28.0 * T1 - 3.0 * Square(C1) + 8.0 * ep2 + 24.0 * Square(T1)) * Pow5(D) / 120.0) /
            trig.Cos};
    const LatLon g = FromTm(E, N);
    t.Lat = g.Lat;
    t.Lon = g.Lon;
    return t;
}

PointScale PointScaleOf(double lat, double lon, double height) {
    constexpr double a = SemiMajorAxis;
    constexpr double e2 = EccentricitySquared;
    constexpr double ep2 = SecondEccentricitySquared;
    const SinCosTan trig = SinCosTanOf(lat);
    const double T = Square(trig.Tan);
    const double C = ep2 * Square(trig.Cos);
    const double A = trig.Cos * (lon - tm::CentralMeridian);
    PointScale s;
    s.K = tm::ScaleFactor * (1.0 + (1.0 + C) * Square(A) / 2.0 +
                             (5.0 - 4.0 * T + 42.0 * C + 13.0 * Square(C) - 28.0 * ep2) * Pow4(A) / 24.0 +
                             (61.0 - 148.0 * T + 16.0 * Square(T)) * Pow6(A) / 720.0);
    s.Gamma = A * trig.Tan *
              (1.0 + (1.0 + 3.0 * C + 2.0 * Square(C)) * Square(A) / 3.0 + (2.0 - T) * Pow4(A) / 15.0);
    const double w2 = 1.0 - e2 * Square(trig.Sin);
    const double nu = a / std::sqrt(w2);
    const double rho = a * (1.0 - e2) / std::sqrt(Cube(w2));
    s.R = std::sqrt(rho * nu);
    s.Height = height;
    s.Combined = s.K * s.R / (s.R + height);
    return s;
}

} // namespace hte::geodesy
