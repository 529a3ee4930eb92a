// The terms of the formulas that the worked steps print: the point scale factor and the meridian convergence
// against PROJ's own (`proj -V`, exact Transverse Mercator) on a table of points, and the terms of each
// series against the routines' results and against a transcription of docs/formulas.md in this test.
#include "geodesy/SeriesTerms.h"

#include "geodesy/Constants.h"
#include "geodesy/TransverseMercator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

using namespace hte::geodesy;

namespace hte::test {
namespace {

struct ProjScale {
    double K = 0.0;
    double ConvergenceDegrees = 0.0;
};

// `proj -V` of one point of TM87 (the parameters of docs/formulas.md 4.1): its parallel scale k and its
// convergence in degrees.
ProjScale ProjVerbose(double latDegrees, double lonDegrees) {
    const std::string command = "echo '" + std::to_string(lonDegrees) + " " + std::to_string(latDegrees) +
                                "' | proj -V +proj=tmerc +lat_0=0 +lon_0=24 +k=0.9996 +x_0=500000 +y_0=0 "
                                "+ellps=GRS80 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 512> buf{};
        while (fgets(buf.data(), buf.size(), pipe) != nullptr) {
            out += buf.data();
        }
        pclose(pipe);
    }
    static const std::regex k(R"(Parallel scale \(k\) *: *([0-9.]+))");
    static const std::regex gamma(R"(Convergence *: *\S+ *\[ *(-?[0-9.]+) *\])");
    std::smatch m;
    ProjScale s;
    EXPECT_TRUE(std::regex_search(out, m, k)) << "proj -V (Debian's proj-bin) gave:\n" << out;
    if (!m.empty()) {
        s.K = std::stod(m[1].str());
    }
    EXPECT_TRUE(std::regex_search(out, m, gamma)) << out;
    if (!m.empty()) {
        s.ConvergenceDegrees = std::stod(m[1].str());
    }
    return s;
}

TEST(PointScale, ScaleAndConvergenceAgreeWithProj) {
    // proj prints k to 8 decimals and the convergence to 1e-8 degree; within 3.5 degrees of the central
    // meridian the series is within a unit or so of that, beyond it the convergence's series (to A^5) is
    // off by up to 1e-7 degree (0.0004").
    struct Point {
        const char* Name;
        double Lat, Lon;
        double GammaTolerance; // degrees
    };
    const Point points[] = {
        {"example 1, Attica", 37.9754999979, 23.7348000026, 1.5e-8},
        {"on the central meridian", 38.0, 24.0, 1.5e-8},
        {"Corfu, 4.1 degrees west", 39.62, 19.92, 1e-7},
        {"Rhodes, 4.2 degrees east", 36.43, 28.22, 1e-7},
        {"Crete", 35.3387, 25.1442, 1.5e-8},
        {"Evros, north-east", 41.0, 26.3, 1.5e-8},
        {"south of Crete", 34.8, 24.0, 1.5e-8},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.Name);
        const ProjScale proj = ProjVerbose(p.Lat, p.Lon);
        const PointScale ours = PointScaleOf(p.Lat * Pi / 180.0, p.Lon * Pi / 180.0, 0.0);
        EXPECT_NEAR(ours.K, proj.K, 1.5e-8);
        EXPECT_NEAR(ours.Gamma * 180.0 / Pi, proj.ConvergenceDegrees, p.GammaTolerance);
    }
    // Example 1 as the documents print it: k = 0.99960668, gamma = -0°09'47.47".
    const PointScale ex1 = PointScaleOf(37.9754999979 * Pi / 180.0, 23.7348000026 * Pi / 180.0, 180.0002);
    EXPECT_NEAR(ex1.K, 0.99960668, 5e-9);
    EXPECT_NEAR(ex1.Gamma * 180.0 / Pi * 3600.0, -(9 * 60 + 47.47), 0.005);
    EXPECT_NEAR(ex1.Combined, 0.99957845, 5e-9);
}

// The terms as docs/formulas.md writes them, evaluated here with the C library's functions.
TEST(SeriesTerms, TermsAreTheFormulasAndAddUpToTheRoutines) {
    constexpr double a = grs80::SemiMajorAxis;
    constexpr double e2 = grs80::EccentricitySquared;
    constexpr double ep2 = grs80::SecondEccentricitySquared;
    constexpr double k0 = tm::ScaleFactor;
    const double lat = 39.6 * Pi / 180.0;
    const double lon = 19.9 * Pi / 180.0; // 4.1 degrees west, where every term shows
    const ForwardTerms f = ForwardTermsOf(lat, lon);
    const double nu = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    const double T = std::tan(lat) * std::tan(lat);
    const double C = ep2 * std::cos(lat) * std::cos(lat);
    const double A = std::cos(lat) * (lon - tm::CentralMeridian);
    EXPECT_NEAR(f.Nu, nu, 1e-8);
    EXPECT_NEAR(f.T, T, 1e-14);
    EXPECT_NEAR(f.C, C, 1e-16);
    EXPECT_NEAR(f.A, A, 1e-15);
    EXPECT_NEAR(f.E[1], k0 * nu * (1 - T + C) * A * A * A / 6, 1e-8);
    EXPECT_NEAR(f.E[2], k0 * nu * (5 - 18 * T + T * T + 72 * C - 58 * ep2) * std::pow(A, 5) / 120, 1e-9);
    EXPECT_NEAR(f.N[3],
                k0 * nu * std::tan(lat) * (61 - 58 * T + T * T + 600 * C - 330 * ep2) * std::pow(A, 6) / 720,
                1e-9);
    // The A^5 term of E is about 0.189 m here and the A^6 term of N about 0.005 m (as the design says).
    EXPECT_NEAR(f.E[2], 0.189, 0.001);
    EXPECT_NEAR(f.N[3], 0.005, 0.001);
    EXPECT_NEAR(f.E[0] + f.E[1] + f.E[2] + tm::FalseEasting, f.Easting, 1e-8);
    EXPECT_NEAR(f.N[0] + f.N[1] + f.N[2] + f.N[3], f.Northing, 1e-8);

    const InverseTerms i = InverseTermsOf(f.Easting, f.Northing);
    const double e1 = (1 - std::sqrt(1 - e2)) / (1 + std::sqrt(1 - e2));
    EXPECT_DOUBLE_EQ(i.E1, e1);
    const double phi1 = i.Phi1;
    const double nu1 = a / std::sqrt(1 - e2 * std::sin(phi1) * std::sin(phi1));
    const double rho1 = a * (1 - e2) / std::pow(1 - e2 * std::sin(phi1) * std::sin(phi1), 1.5);
    EXPECT_NEAR(i.Nu1, nu1, 1e-8);
    EXPECT_NEAR(i.Rho1, rho1, 1e-8);
    EXPECT_NEAR(i.D, (f.Easting - 500000.0) / (nu1 * k0), 1e-15);
    EXPECT_NEAR(i.Phi[0], nu1 * std::tan(phi1) / rho1 * i.D * i.D / 2, 1e-15);
    EXPECT_NEAR(i.Lam[0], i.D / std::cos(phi1), 1e-15);
    EXPECT_NEAR(i.Phi1 - i.Phi[0] + i.Phi[1] - i.Phi[2], i.Lat, 1e-15);
    EXPECT_NEAR(tm::CentralMeridian + i.Lam[0] - i.Lam[1] + i.Lam[2], i.Lon, 1e-15);

    // Bowring's p and theta, and the Helmert differences that give X'.
    const Cartesian c{4608439.946, 2026303.003, 3903411.446};
    const BowringTerms b = BowringTermsOf(c.X, c.Y, c.Z);
    EXPECT_NEAR(b.p, std::hypot(c.X, c.Y), 1e-8);
    EXPECT_NEAR(b.Theta, std::atan(c.Z * a / (b.p * grs80::SemiMinorAxis)), 1e-15);
    const ShiftTerms s = ShiftTermsOf(HtrsToEgsa, c.X, c.Y, c.Z);
    EXPECT_NEAR(s.Ds, -0.294e-6, 1e-15);
    EXPECT_NEAR(c.X + s.Delta[0], s.Shifted.X, 1e-8);
    EXPECT_NEAR(c.Y + s.Delta[1], s.Shifted.Y, 1e-8);
    EXPECT_NEAR(c.Z + s.Delta[2], s.Shifted.Z, 1e-8);

    // The exact inverse brings the shifted point back to the rounding of the doubles; the first-order one
    // leaves the 0.38 mm of docs/formulas.md 5.2.
    const Cartesian exact = ExactInverseShift(HtrsToEgsa, s.Shifted.X, s.Shifted.Y, s.Shifted.Z);
    EXPECT_LT(std::hypot(std::hypot(exact.X - c.X, exact.Y - c.Y), exact.Z - c.Z), 1e-8);
    const Cartesian first = Shift(EgsaToHtrs, s.Shifted.X, s.Shifted.Y, s.Shifted.Z);
    EXPECT_NEAR(std::hypot(std::hypot(first.X - c.X, first.Y - c.Y), first.Z - c.Z), 0.38e-3, 0.005e-3);
}

} // namespace
} // namespace hte::test
