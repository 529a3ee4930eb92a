// Transverse Mercator of TM07 / TM87 (false northing 0 here): known points, symmetry and the round trip.
#include "geodesy/TransverseMercator.h"
#include "geodesy/Constants.h"
#include "geodesy/Geodetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace hte::geodesy;

namespace hte::test {
namespace {

constexpr double Degree = std::numbers::pi / 180.0;

TEST(TransverseMercator, CentralMeridianIs24DegreesWithTheShortenedPi) {
    EXPECT_NEAR(tm::CentralMeridian, 0.41887902047864, 1e-15);
}

TEST(TransverseMercator, EquatorOnTheCentralMeridianIsTheFalseOrigin) {
    const Projected p = ToTm(0.0, tm::CentralMeridian);
    EXPECT_EQ(p.E, 500000.0);
    EXPECT_EQ(p.N, 0.0);
    EXPECT_EQ(MeridianArc(0.0), 0.0);
}

TEST(TransverseMercator, OnTheCentralMeridianNorthingIsScaledMeridianArc) {
    const double phi = 38.0 * Degree;
    EXPECT_EQ(ToTm(phi, tm::CentralMeridian).N, tm::ScaleFactor * MeridianArc(phi));
    EXPECT_NEAR(tm::ScaleFactor * MeridianArc(phi), 4205815.020, 0.0005);
}

struct TmPoint {
    const char* Source;
    double Lat, Lon; // radians
    double E, N;     // metres, rounded to millimetres, false northing 0
};

// Worked examples rounded to the millimetre: tolerance 0.5 mm. The last two lie more than 3 degrees from the
// central meridian, where the A^5 and A^6 terms add about 0.19 m and 5 mm.
const TmPoint TmPoints[] = {
    {"38 N 24 E", 0.6632251157578453, 0.4188790204786391, 500000.000, 4205815.020},
    {"37.9 N 23.7 E", 37.9 * Degree, 23.7 * Degree, 473625.046, 4194762.323},
    {"39.6 N 19.9 E", 39.6 * Degree, 19.9 * Degree, 147934.914, 4391399.617},
    {"41 N 20 E", 41.0 * Degree, 20.0 * Degree, 163555.423, 4546468.654},
};

TEST(ToTm, KnownPointsToTheMillimetre) {
    for (const auto& k : TmPoints) {
        SCOPED_TRACE(k.Source);
        const Projected p = ToTm(k.Lat, k.Lon);
        EXPECT_NEAR(p.E, k.E, 0.0005);
        EXPECT_NEAR(p.N, k.N, 0.0005);
    }
}

TEST(FromTm, KnownPointToTenDecimalsOfADegree) {
    const LatLon g = FromTm(473625.046, 4194762.323);
    EXPECT_NEAR(g.Lat / Degree, 37.9000000012, 1e-10);
    EXPECT_NEAR(g.Lon / Degree, 23.7000000055, 1e-10);
}

TEST(ToTm, SymmetricAboutTheCentralMeridian) {
    for (double latDeg = 34.0; latDeg <= 42.0; latDeg += 2.0) {
        for (const double offsetDeg : {0.5, 2.0, 3.5, 5.0}) {
            SCOPED_TRACE(::testing::Message() << latDeg << " +-" << offsetDeg);
            const Projected east = ToTm(latDeg * Degree, tm::CentralMeridian + offsetDeg * Degree);
            const Projected west = ToTm(latDeg * Degree, tm::CentralMeridian - offsetDeg * Degree);
            EXPECT_NEAR(east.N, west.N, 1e-6); // metres
            EXPECT_NEAR(east.E - 500000.0, -(west.E - 500000.0), 1e-6);
            EXPECT_GT(east.E, 500000.0);
        }
    }
}

// Ground distance between a point and its image after ToTm then FromTm, in metres.
double RoundTripResidue(double lat, double lon) {
    const Projected p = ToTm(lat, lon);
    const LatLon back = FromTm(p.E, p.N);
    const Cartesian a = ToCartesian(lat, lon, 0.0);
    const Cartesian b = ToCartesian(back.Lat, back.Lon, 0.0);
    return std::hypot(a.X - b.X, a.Y - b.Y, a.Z - b.Z);
}

TEST(TransverseMercator, RoundTripResidueIsTheSeriesTruncation) {
    for (double latDeg = 34.0; latDeg <= 42.0; latDeg += 1.0) {
        for (double offsetDeg = -3.0; offsetDeg <= 3.0; offsetDeg += 0.5) {
            SCOPED_TRACE(::testing::Message() << latDeg << " " << offsetDeg);
            EXPECT_LE(RoundTripResidue(latDeg * Degree, 24.0 * Degree + offsetDeg * Degree), 0.0005);
        }
        for (const double offsetDeg : {-4.5, 4.5}) {
            SCOPED_TRACE(::testing::Message() << latDeg << " " << offsetDeg);
            EXPECT_LE(RoundTripResidue(latDeg * Degree, 24.0 * Degree + offsetDeg * Degree), 0.007);
        }
    }
}

} // namespace
} // namespace hte::test
