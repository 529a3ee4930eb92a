// The project's trigonometry: the correctly rounded value on a table of arguments computed at high precision
// (the angles of the formulas, the edges of each evaluation, the largest doubles, and arguments where a C
// library is one ulp off), the values of IEEE special arguments, and the joint functions' bits.
#include "geodesy/Trigonometry.h"

#include "tests/geodesy/TrigonometryCases.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

using namespace hte::geodesy;

namespace hte::test {
namespace {

// Bits, so that a NaN equals a NaN of the same sign and -0 differs from +0.
std::uint64_t Bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

TEST(Trigonometry, EveryValueOfTheTableIsTheCorrectlyRoundedOne) {
    for (const TrigonometryCase& c : TrigonometryCases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << "x = " << c.X);
        EXPECT_EQ(Bits(Sin(c.X)), Bits(c.Sin)) << std::hexfloat << Sin(c.X) << " for " << c.Sin;
        EXPECT_EQ(Bits(Cos(c.X)), Bits(c.Cos)) << std::hexfloat << Cos(c.X) << " for " << c.Cos;
        EXPECT_EQ(Bits(Tan(c.X)), Bits(c.Tan)) << std::hexfloat << Tan(c.X) << " for " << c.Tan;
        EXPECT_EQ(Bits(Atan(c.X)), Bits(c.Atan)) << std::hexfloat << Atan(c.X) << " for " << c.Atan;
    }
    for (const HypotCase& c : HypotCases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << "x = " << c.X << ", y = " << c.Y);
        EXPECT_EQ(Bits(Hypot(c.X, c.Y)), Bits(c.Hypot));
        EXPECT_EQ(Bits(Hypot(-c.Y, c.X)), Bits(c.Hypot));
    }
}

TEST(Trigonometry, SpecialArgumentsGiveTheValuesOfTheCLibrary) {
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    const double tiny = 1e-300;
    for (const double x : {0.0, -0.0, tiny, -tiny, 5e-324}) {
        EXPECT_EQ(Bits(Sin(x)), Bits(x));
        EXPECT_EQ(Bits(Tan(x)), Bits(x));
        EXPECT_EQ(Bits(Atan(x)), Bits(x));
        EXPECT_EQ(Cos(x), 1.0);
    }
    for (const double x : {Inf, -Inf, NaN}) {
        EXPECT_TRUE(std::isnan(Sin(x)));
        EXPECT_TRUE(std::isnan(Cos(x)));
        EXPECT_TRUE(std::isnan(Tan(x)));
        EXPECT_TRUE(std::isnan(SinCosTanOf(x).Sin));
    }
    EXPECT_EQ(Atan(Inf), std::atan(Inf));
    EXPECT_EQ(Atan(-Inf), std::atan(-Inf));
    EXPECT_TRUE(std::isnan(Atan(NaN)));
    EXPECT_EQ(Hypot(Inf, NaN), Inf);
    EXPECT_TRUE(std::isnan(Hypot(NaN, 1.0)));
    EXPECT_EQ(Bits(Hypot(-0.0, 0.0)), Bits(0.0));
}

// SinCosOf and SinCosTanOf must give the very bits of Sin, Cos and Tan, or the projection's values would
// depend on which function a formula calls. A million arguments reach the accurate evaluation about a
// thousand times, and the far arguments reach the other reduction.
TEST(Trigonometry, TheJointFunctionsGiveTheBitsOfTheSingleOnes) {
    std::mt19937_64 random(1987);
    std::uniform_real_distribution<double> near(-8.0, 8.0);
    std::uniform_real_distribution<double> exponent(-30.0, 60.0);
    for (int k = 0; k < 1'000'000; ++k) {
        const double x =
            k % 8 == 7 ? std::ldexp(near(random), static_cast<int>(exponent(random))) : near(random);
        const SinCosTan three = SinCosTanOf(x);
        const SinCos two = SinCosOf(x);
        ASSERT_EQ(Bits(three.Sin), Bits(Sin(x))) << std::hexfloat << x;
        ASSERT_EQ(Bits(three.Cos), Bits(Cos(x))) << std::hexfloat << x;
        ASSERT_EQ(Bits(three.Tan), Bits(Tan(x))) << std::hexfloat << x;
        ASSERT_EQ(Bits(two.Sin), Bits(three.Sin)) << std::hexfloat << x;
        ASSERT_EQ(Bits(two.Cos), Bits(three.Cos)) << std::hexfloat << x;
    }
}

// Every row of the tables is reached by random arguments: each value is within one ulp of the C library's
// (which is itself within one ulp of the exact value), so a wrong constant anywhere shows.
TEST(Trigonometry, EveryValueIsWithinOneUlpOfTheCLibrarys) {
    const auto withinOneUlp = [](double ours, double theirs) {
        return ours == theirs || std::nextafter(theirs, ours) == ours;
    };
    std::mt19937_64 random(2007);
    std::uniform_real_distribution<double> angle(-2000.0, 2000.0);
    std::uniform_real_distribution<double> ratio(-70.0, 70.0);
    for (int k = 0; k < 300'000; ++k) {
        const double x = k % 2 == 0 ? angle(random) : angle(random) / 1000.0;
        const double y = ratio(random);
        ASSERT_TRUE(withinOneUlp(Sin(x), std::sin(x))) << std::hexfloat << x;
        ASSERT_TRUE(withinOneUlp(Cos(x), std::cos(x))) << std::hexfloat << x;
        ASSERT_TRUE(withinOneUlp(Tan(x), std::tan(x))) << std::hexfloat << x;
        ASSERT_TRUE(withinOneUlp(Atan(y), std::atan(y))) << std::hexfloat << y;
        ASSERT_TRUE(withinOneUlp(Atan(x), std::atan(x))) << std::hexfloat << x;
    }
}

} // namespace
} // namespace hte::test
