// Cartesian <-> geodetic conversion on GRS80: known points, round trips, quadrants and the ellipsoid itself.
#include "geodesy/Geodetic.h"
#include "geodesy/Constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace hte::geodesy;

namespace hte::test {
namespace {

constexpr double Degree = std::numbers::pi / 180.0; // test inputs in degrees, converted as a student would

TEST(Grs80, DerivedConstantsHaveTheirPublishedDigits) {
    EXPECT_EQ(grs80::EccentricitySquared, 0.006694380022900787);
    EXPECT_EQ(grs80::SecondEccentricitySquared, 0.006739496775478856);
}

struct KnownPoint {
    const char* Source;
    double Lat, Lon, H; // radians, radians, metres
    double X, Y, Z;     // metres, rounded to millimetres
};

// Worked examples of the conversion, rounded to the millimetre: tolerance 0.5 mm.
const KnownPoint KnownPoints[] = {
    {"38 N 24 E on the ellipsoid", 0.6632251157578453, 0.4188790204786391, 0.0, 4597352.948, 2046873.409,
     3905443.968},
    {"37.9 N 23.7 E, h 150 m", 37.9 * Degree, 23.7 * Degree, 150.0, 4614365.913, 2025565.020, 3896783.585},
};

TEST(ToCartesian, KnownPointsToTheMillimetre) {
    for (const auto& k : KnownPoints) {
        SCOPED_TRACE(k.Source);
        const Cartesian c = ToCartesian(k.Lat, k.Lon, k.H);
        EXPECT_NEAR(c.X, k.X, 0.0005);
        EXPECT_NEAR(c.Y, k.Y, 0.0005);
        EXPECT_NEAR(c.Z, k.Z, 0.0005);
    }
}

TEST(ToGeodetic, KnownPointsComeBack) {
    for (const auto& k : KnownPoints) {
        SCOPED_TRACE(k.Source);
        const Geodetic g = ToGeodetic(k.X, k.Y, k.Z);
        // the inputs are rounded to 1 mm, about 1.6e-10 rad on the ground
        EXPECT_NEAR(g.Lat, k.Lat, 2e-10);
        EXPECT_NEAR(g.Lon, k.Lon, 2e-10);
        EXPECT_NEAR(g.Height, k.H, 0.001);
    }
}

// Bowring's single evaluation is accurate far beyond the millimetre over Greece and up to 10 km high:
// tolerance 1e-12 rad in angle and 0.001 mm in height, on the unrounded Cartesian triple.
TEST(ToGeodetic, RoundTripOverGreece) {
    const double heights[] = {-100.0, 0.0, 150.0, 1000.0, 4000.0, 10000.0};
    for (double latDeg = 34.0; latDeg <= 42.0; latDeg += 0.5) {
        for (double lonDeg = 19.0; lonDeg <= 29.0; lonDeg += 0.5) {
            for (const double h : heights) {
                SCOPED_TRACE(::testing::Message() << latDeg << " " << lonDeg << " " << h);
                const Cartesian c = ToCartesian(latDeg * Degree, lonDeg * Degree, h);
                const Geodetic g = ToGeodetic(c.X, c.Y, c.Z);
                EXPECT_NEAR(g.Lat, latDeg * Degree, 1e-12);
                EXPECT_NEAR(g.Lon, lonDeg * Degree, 1e-12);
                EXPECT_NEAR(g.Height, h, 1e-6);
            }
        }
    }
}

TEST(ToCartesian, HeightZeroLiesOnTheEllipsoid) {
    constexpr double a = grs80::SemiMajorAxis;
    constexpr double b = grs80::SemiMinorAxis;
    for (double latDeg = -80.0; latDeg <= 80.0; latDeg += 10.0) {
        for (double lonDeg = 0.0; lonDeg < 360.0; lonDeg += 45.0) {
            SCOPED_TRACE(::testing::Message() << latDeg << " " << lonDeg);
            const Cartesian c = ToCartesian(latDeg * Degree, lonDeg * Degree, 0.0);
            EXPECT_NEAR((c.X * c.X + c.Y * c.Y) / (a * a) + c.Z * c.Z / (b * b), 1.0, 1e-15);
        }
    }
}

struct QuadrantCase {
    const char* Source;
    double X, Y; // metres, with Z = 4000000 m
    double Lon;  // radians, carrying the shortened pi
};

const QuadrantCase QuadrantCases[] = {
    {"first quadrant", 1000000.0, 2000000.0, 1.1071487177940904},
    {"second quadrant", -1000000.0, 2000000.0, 2.03444393579571},
    {"third quadrant", -1000000.0, -2000000.0, 4.248741371383891},
    {"fourth quadrant", 1000000.0, -2000000.0, 5.17603658938551},
    {"positive X axis", 1000000.0, 0.0, 0.0},
    // Mended: atan(Y / X) divides by zero on the Y axis and stays 0 on the negative X axis.
    {"positive Y axis", 0.0, 2000000.0, Pi / 2.0},
    {"negative Y axis", 0.0, -2000000.0, 3.0 * Pi / 2.0},
    {"negative X axis", -1000000.0, 0.0, Pi},
    {"polar axis", 0.0, 0.0, 0.0},
};

TEST(ToGeodetic, LongitudeInEveryQuadrantAndOnTheAxes) {
    for (const auto& q : QuadrantCases) {
        SCOPED_TRACE(q.Source);
        const Geodetic g = ToGeodetic(q.X, q.Y, 4000000.0);
        EXPECT_NEAR(g.Lon, q.Lon, 1e-14); // published to 15 digits
        EXPECT_GE(g.Lon, 0.0);
        EXPECT_LT(g.Lon, TwoPi);
    }
}

TEST(ToGeodetic, AxisLongitudesUseTheShortenedPi) {
    EXPECT_EQ(ToGeodetic(0.0, 2000000.0, 4000000.0).Lon, 1.5707963267949);
    EXPECT_EQ(ToGeodetic(0.0, -2000000.0, 4000000.0).Lon, 4.7123889803847);
    EXPECT_EQ(ToGeodetic(-1000000.0, 0.0, 4000000.0).Lon, 3.1415926535898);
}

} // namespace
} // namespace hte::test
