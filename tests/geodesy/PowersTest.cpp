// The compensated powers: special values as std::pow gives them, the constants of the series bit for bit as
// std::pow gives them, and ten million random arguments drawn the way the formulas make them, each of which
// must give the correctly rounded power. Where std::pow itself is one ulp off, the two differ; those cases
// are counted, and so is how many of them still differ after the 15-significant-digit rounding that every
// shown number goes through first.
#include "geodesy/Powers.h"

#include "geodesy/Constants.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

using namespace hte::geodesy;

namespace hte::test {
namespace {

// The optimised build compares ten million arguments in a few seconds; an unoptimised (Debug, sanitizer)
// build runs the same draws, cut to a twentieth, so that the whole suite stays quick there too.
#ifdef __OPTIMIZE__
constexpr long Arguments = 10'000'000;
#else
constexpr long Arguments = 500'000;
#endif

struct Power {
    const char* Name;
    int Exponent;
    double (*Of)(double);
};
constexpr std::array<Power, 4> Powers{
    {{"Cube", 3, Cube}, {"Pow4", 4, Pow4}, {"Pow5", 5, Pow5}, {"Pow6", 6, Pow6}}};

// std::pow evaluated at run time, as an unoptimised build does, not folded by the compiler.
double RuntimePow(double x, int n) {
    volatile double base = x;
    return std::pow(base, n);
}

// v rounded to `digits` significant digits, as decimal text.
std::string Digits(double v, int digits) {
    std::array<char, 40> text{};
    const auto [end, ec] =
        std::to_chars(text.data(), text.data() + text.size(), v, std::chars_format::scientific, digits - 1);
    EXPECT_EQ(ec, std::errc{});
    return {text.data(), end};
}
std::string Digits15(double v) {
    return Digits(v, 15);
}
std::string Digits17(double v) {
    return Digits(v, 17);
}

// The exact power rounded once to a double, from a product in 113-bit binary floating point (where the
// compiler has one): each of its at most five roundings is 2^-113, so the double is the correctly rounded
// power unless x^n lies within about 2^-110 of a rounding boundary, which no argument here comes near.
#if defined(__SIZEOF_FLOAT128__)
__extension__ typedef __float128 Wide;
constexpr bool HaveWide = true;
#elif LDBL_MANT_DIG >= 113
typedef long double Wide;
constexpr bool HaveWide = true;
#else
typedef long double Wide;
constexpr bool HaveWide = false;
#endif

// Each argument is checked against the correctly rounded power (it must be that, bit for bit) and against
// std::pow, which on glibc is within 0.52 ulp and so one ulp off now and then: there the two may differ by
// one ulp, and the difference can show after the rounding to 15 significant digits. Both are counted.
constexpr long ShownFailures = 10; // of each kind; the rest are counted
struct Tally {
    long Compared = 0;
    long NotCorrectlyRounded = 0;
    long BitsDifferFromPow = 0;
    long DigitsDifferFromPow = 0;
    long FarFromPow = 0;
};
void Compare(Tally& tally, const char* range, double x, std::initializer_list<int> exponents) {
    Wide wide = static_cast<Wide>(x) * static_cast<Wide>(x);
    int have = 2;
    for (const int n : exponents) {
        for (; have < n; ++have) {
            wide *= static_cast<Wide>(x);
        }
        const Power& power = Powers[static_cast<std::size_t>(n - 3)];
        const double ours = power.Of(x);
        const double exact = static_cast<double>(wide);
        const double pow = std::pow(x, n);
        ++tally.Compared;
        if (ours != exact && ++tally.NotCorrectlyRounded <= ShownFailures) {
            ADD_FAILURE() << range << ": " << power.Name << "(" << Digits17(x) << ") = " << Digits17(ours)
                          << ", correctly rounded " << Digits17(exact);
        }
        if (ours == pow) {
            continue;
        }
        ++tally.BitsDifferFromPow;
        if (pow != std::nextafter(ours, 0.0) && pow != std::nextafter(ours, 2.0 * ours) &&
            ++tally.FarFromPow <= ShownFailures) {
            ADD_FAILURE() << range << ": " << power.Name << "(" << Digits17(x) << ") = " << Digits17(ours)
                          << ", more than one ulp from std::pow's " << Digits17(pow);
        }
        if (Digits15(ours) != Digits15(pow)) {
            ++tally.DigitsDifferFromPow;
        }
    }
}

TEST(Powers, SpecialValuesAsStdPow) {
    const double inf = std::numeric_limits<double>::infinity();
    // Exact powers (small integers, halves, 2^200: its fifth power is 2^1000, its sixth overflows), overflow,
    // signed zeros and infinities.
    const double big = std::ldexp(1.0, 200);
    const std::array<double, 14> arguments{0.0,  -0.0, 1.0,  -1.0,  3.0,    -2.0, 0.5,
                                           -0.5, big,  -big, 1e300, -1e300, inf,  -inf};
    for (const Power& power : Powers) {
        for (const double x : arguments) {
            const double expected = RuntimePow(x, power.Exponent);
            const double got = power.Of(x);
            EXPECT_EQ(got, expected) << power.Name << "(" << x << ")";
            EXPECT_EQ(std::signbit(got), std::signbit(expected)) << power.Name << "(" << x << ")";
        }
        EXPECT_TRUE(std::isnan(power.Of(std::numeric_limits<double>::quiet_NaN()))) << power.Name;
    }
}

TEST(Powers, ConstantsOfTheSeriesAreTheCorrectlyRoundedPowers) {
    // e^6 of the meridian arc, e1^3 and e1^4 of the footpoint latitude: bit for bit what std::pow gives, at
    // run time and as the compiler folds it.
    constexpr double e2 = grs80::EccentricitySquared;
    const double e1 = (1.0 - std::sqrt(1.0 - e2)) / (1.0 + std::sqrt(1.0 - e2));
    EXPECT_EQ(Cube(e2), RuntimePow(e2, 3));
    EXPECT_EQ(Cube(e2), std::pow(e2, 3));
    EXPECT_EQ(Cube(e1), RuntimePow(e1, 3));
    EXPECT_EQ(Pow4(e1), RuntimePow(e1, 4));
}

// The arguments as the formulas make them, over everything a typed point can lead to (not just Greece):
//   sin theta, cos theta of Bowring's latitude, theta = atan(Z a / (p b)) in (-pi/2, pi/2): cubes;
//   A = cos phi (lam - lam0), phi in (-pi/2, pi/2), lam in [0, 2 pi) as the longitude rules give it: A^3 ...
//   A^6; D = (E - 500000) / (nu1 k0), E from -5,000 km to 6,000 km, nu1 at a footpoint latitude phi1 in
//   (-pi/2, pi/2): D^3 ... D^6;
//   1 - e^2 sin^2 phi1, in [1 - e^2, 1]: cube.
// Half of the draws are taken in and around the grid's area (latitude 33 to 43 degrees, longitude 18 to 31,
// E 0 to 1,000 km), where nearly all real points are. Each draw gives five arguments.
TEST(Powers, RandomArgumentsOfTheFormulasAreCorrectlyRounded) {
    if (!HaveWide) {
        GTEST_SKIP() << "no 113-bit floating point type for the reference";
    }
    constexpr double e2 = grs80::EccentricitySquared;
    constexpr double halfPi = 1.5707963267948966;
    constexpr double degree = Pi / 180.0;
    std::mt19937_64 random(20070101);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };

    Tally tally;
    for (long draw = 0; draw < Arguments / 5; ++draw) {
        const bool local = draw % 2 == 0;
        const double theta = local ? between(33.0, 43.0) * degree : between(-halfPi, halfPi);
        const double phi = local ? between(33.0, 43.0) * degree : between(-halfPi, halfPi);
        const double lam = local ? between(18.0, 31.0) * degree : between(0.0, 2.0 * Pi);
        const double phi1 = local ? between(33.0, 43.0) * degree : between(-halfPi, halfPi);
        const double E = local ? between(0.0, 1.0e6) : between(-5.0e6, 6.0e6);

        const double nu1 = grs80::SemiMajorAxis / std::sqrt(1.0 - e2 * Square(std::sin(phi1)));
        Compare(tally, "sin theta", std::sin(theta), {3});
        Compare(tally, "cos theta", std::cos(theta), {3});
        Compare(tally, "A", std::cos(phi) * (lam - tm::CentralMeridian), {3, 4, 5, 6});
        Compare(tally, "D", (E - tm::FalseEasting) / (nu1 * tm::ScaleFactor), {3, 4, 5, 6});
        Compare(tally, "1 - e2 sin2 phi1", 1.0 - e2 * Square(std::sin(phi1)), {3});
    }
    RecordProperty("compared", std::to_string(tally.Compared));
    RecordProperty("bits_differ_from_pow", std::to_string(tally.BitsDifferFromPow));
    RecordProperty("digits15_differ_from_pow", std::to_string(tally.DigitsDifferFromPow));
    std::printf(
        "%ld powers compared: %ld not correctly rounded; %ld differ from std::pow (%ld by more than one "
        "ulp), %ld of them after rounding to 15 digits\n",
        tally.Compared, tally.NotCorrectlyRounded, tally.BitsDifferFromPow, tally.FarFromPow,
        tally.DigitsDifferFromPow);
    EXPECT_EQ(tally.Compared, Arguments / 5 * 11);
    EXPECT_EQ(tally.NotCorrectlyRounded, 0);
    EXPECT_EQ(tally.FarFromPow, 0);
}

// The browser build takes its exact products from Dekker's split instead of an fma: both must give the same
// two doubles for every product that the powers make, around the grid's area and far from it, and for the
// products of a square with its root.
TEST(Powers, SplitProductIsTheFmaProduct) {
    std::mt19937_64 random(20260101);
    std::uniform_real_distribution<double> exponent(-300.0, 300.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    long differ = 0;
    for (long k = 0; k < 2000000; ++k) {
        const double x =
            unit(random) * std::pow(2.0, k % 2 == 0 ? exponent(random) / 10.0 : exponent(random));
        const double a = k % 3 == 0 ? x * x : x;
        const powers::DoubleDouble fma = powers::ExactProductFma(a, x);
        const powers::DoubleDouble split = powers::ExactProductSplit(a, x);
        differ += fma.hi != split.hi || fma.lo != split.lo ? 1 : 0;
    }
    EXPECT_EQ(differ, 0);
}

} // namespace
} // namespace hte::test
