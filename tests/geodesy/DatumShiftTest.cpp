// HTRS07 <-> EGSA-87 seven-parameter shift: translations alone at the origin, known points and the residue of
// the first-order inverse.
#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace hte::geodesy;

namespace hte::test {
namespace {

constexpr double Degree = std::numbers::pi / 180.0;

TEST(Shift, OriginMovesByTheTranslationExactly) {
    const Cartesian f = Shift(HtrsToEgsa, 0.0, 0.0, 0.0);
    EXPECT_EQ(f.X, 203.437);
    EXPECT_EQ(f.Y, -73.461);
    EXPECT_EQ(f.Z, -243.594);
    const Cartesian b = Shift(EgsaToHtrs, 0.0, 0.0, 0.0);
    EXPECT_EQ(b.X, -203.437);
    EXPECT_EQ(b.Y, 73.461);
    EXPECT_EQ(b.Z, 243.594);
}

struct ShiftCase {
    const char* Source;
    const HelmertParameters* Params;
    Cartesian In, Out; // metres, Out rounded to millimetres
};

const ShiftCase ShiftCases[] = {
    {"forward, 37.9 N 23.7 E h 150",
     &HtrsToEgsa,
     {4614365.913, 2025565.020, 3896783.585},
     {4614567.644, 2025491.130, 3896539.173}},
    {"back from the forward result",
     &EgsaToHtrs,
     {4614567.644, 2025491.130, 3896539.173},
     {4614365.913, 2025565.020, 3896783.586}},
};

TEST(Shift, KnownPointsToTheMillimetre) {
    for (const auto& k : ShiftCases) {
        SCOPED_TRACE(k.Source);
        const Cartesian c = Shift(*k.Params, k.In.X, k.In.Y, k.In.Z);
        EXPECT_NEAR(c.X, k.Out.X, 0.0005);
        EXPECT_NEAR(c.Y, k.Out.Y, 0.0005);
        EXPECT_NEAR(c.Z, k.Out.Z, 0.0005);
    }
}

// The way back reverses every sign instead of inverting the matrix, so a round trip leaves a displacement of
// about +0.077, -0.371, +0.048 mm, nearly the same all over Greece: tolerance 0.005 mm.
TEST(Shift, FirstOrderInverseLeavesItsKnownResidue) {
    for (double latDeg = 34.0; latDeg <= 42.0; latDeg += 2.0) {
        for (double lonDeg = 19.0; lonDeg <= 29.0; lonDeg += 2.5) {
            SCOPED_TRACE(::testing::Message() << latDeg << " " << lonDeg);
            const Cartesian p = ToCartesian(latDeg * Degree, lonDeg * Degree, 200.0);
            const Cartesian f = Shift(HtrsToEgsa, p.X, p.Y, p.Z);
            const Cartesian fb = Shift(EgsaToHtrs, f.X, f.Y, f.Z);
            EXPECT_NEAR((fb.X - p.X) * 1000.0, 0.077, 0.005);
            EXPECT_NEAR((fb.Y - p.Y) * 1000.0, -0.371, 0.005);
            EXPECT_NEAR((fb.Z - p.Z) * 1000.0, 0.048, 0.005);
            const Cartesian b = Shift(EgsaToHtrs, p.X, p.Y, p.Z);
            const Cartesian bf = Shift(HtrsToEgsa, b.X, b.Y, b.Z);
            EXPECT_NEAR((bf.X - p.X) * 1000.0, 0.077, 0.005);
            EXPECT_NEAR((bf.Y - p.Y) * 1000.0, -0.371, 0.005);
            EXPECT_NEAR((bf.Z - p.Z) * 1000.0, 0.048, 0.005);
        }
    }
}

} // namespace
} // namespace hte::test
