// The formulas of the conversion written out term by term, for the worked steps and the exercise keys: each
// quantity that a student computes on the way, with the same series and the same order of evaluation as the
// routines that the commands call (Geodetic.cpp, TransverseMercator.cpp, DatumShift.cpp), and the point
// scale factor and meridian convergence, which the commands do not need.
#pragma once

#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"

#include <array>

namespace hte::geodesy {

// Bowring's closed form (Bowring 1976): p = sqrt(X^2 + Y^2), theta = atan((Z a) / (p b)), then phi and h.
struct BowringTerms {
    double p = 0.0;     // metres, distance from the polar axis
    double Theta = 0.0; // radians, the auxiliary angle
    double Nu = 0.0;    // metres, radius of curvature in the prime vertical at phi
    Geodetic G;
};
BowringTerms BowringTermsOf(double X, double Y, double Z);

// The Helmert shift as the differences that a calculator keeps the digits of:
// dX = tX + ds X + rZ Y - rY Z with ds = s - 1, and X' = X + dX (likewise Y, Z).
struct ShiftTerms {
    double Ds = 0.0;                                 // s - 1
    std::array<std::array<double, 4>, 3> Terms = {}; // per axis: t, ds * own, first rotation, second rotation
    std::array<double, 3> Delta = {};                // dX, dY, dZ, metres
    Cartesian Shifted;                               // X + dX, Y + dY, Z + dZ
};
ShiftTerms ShiftTermsOf(const HelmertParameters& p, double X, double Y, double Z);

// The exact inverse of the shift p, X = R^-1 (X' - t), by Cramer's rule on p's matrix: what the first-order
// inverse (every sign reversed) approximates.
Cartesian ExactInverseShift(const HelmertParameters& p, double X, double Y, double Z);

// The forward series (Snyder 1987, eqs. 8-9, 8-10, 3-21): nu, T, C, A, M, and each term of E and N.
struct ForwardTerms {
    double Nu = 0.0, T = 0.0, C = 0.0, A = 0.0, M = 0.0; // metres for nu and M, radians for A
    std::array<double, 3> E = {}; // k0 nu A;  k0 nu (1 - T + C) A^3/6;  k0 nu (5 - 18T + ...) A^5/120
    std::array<double, 4> N = {}; // k0 M;  k0 nu tan(phi) A^2/2;  ... A^4/24;  ... A^6/720
    double Easting = 0.0;         // the sum of the E terms and the false easting
    double Northing = 0.0;        // the sum of the N terms, from the equator
};
ForwardTerms ForwardTermsOf(double lat, double lon);

// The inverse series (Snyder 1987, eqs. 7-19, 3-24, 3-26, 8-17, 8-18): mu, e1, phi1, nu1, rho1, T1, C1, D,
// and each term of phi and lambda.
struct InverseTerms {
    double Mu = 0.0, E1 = 0.0, Phi1 = 0.0, Nu1 = 0.0, Rho1 = 0.0, T1 = 0.0, C1 = 0.0, D = 0.0;
    std::array<double, 3> Phi = {}; // (nu1 tan phi1 / rho1) D^2/2;  ... D^4/24;  ... D^6/720 (each
                                    // subtracted, added, subtracted as the bracket's signs say)
    std::array<double, 3> Lam = {}; // D / cos phi1;  (1 + 2T1 + C1) D^3/6 / cos phi1;  ... D^5/120 / cos phi1
    double Lat = 0.0;               // phi1 - Phi[0] + Phi[1] - Phi[2]
    double Lon = 0.0;               // lambda0 + Lam[0] - Lam[1] + Lam[2]
};
InverseTerms InverseTermsOf(double E, double N);

// The point scale factor k and the meridian convergence gamma of the forward series at phi, lambda (Snyder
// 1987, eq. 8-11 for k; the convergence series of the same expansion, gamma = A tan phi [1 + (1 + 3C + 2C^2)
// A^2/3 + (2 - T) A^4/15]), the mean radius R = sqrt(rho nu) at phi, and the factor k R / (R + h) that turns
// a distance measured at ellipsoidal height h into a distance on the grid.
struct PointScale {
    double K = 0.0;        // scale factor
    double Gamma = 0.0;    // radians; grid north is gamma east of true north where gamma > 0
    double R = 0.0;        // metres
    double Height = 0.0;   // metres
    double Combined = 0.0; // k R / (R + h)
};
PointScale PointScaleOf(double lat, double lon, double height);

} // namespace hte::geodesy
