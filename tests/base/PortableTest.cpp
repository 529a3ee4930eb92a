// The fallbacks of base/Portable.h against the standard calls they stand in for: the same value bits, end
// pointer and error code for reading, the same text for writing, and the same bits for the bit cast. The
// WebAssembly build uses the fallbacks, so any difference here would be a difference in the page's digits.
#include "base/Portable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <string>

namespace hte::test {
namespace {

// The bits are copied with memcpy, independently of the bit cast under test. Comparing them is
// stricter than comparing doubles: 0.0 and -0.0 are equal as doubles but differ in the sign bit,
// and a NaN is unequal to itself although its bits match.
std::uint64_t Bits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(PortableTest, BitCastKeepsEveryBit) {
    const std::array<double, 6> values{0.0,
                                       -0.0,
                                       1.5,
                                       -2000.0,
                                       std::numeric_limits<double>::denorm_min(),
                                       std::numeric_limits<double>::infinity()};
    for (const double v : values) {
        EXPECT_EQ(base::portable::fallback::BitCast<std::uint64_t>(v), Bits(v)) << v;
        // The way back is compared as bits too, since == on doubles would accept a lost sign on
        // -0.0.
        EXPECT_EQ(Bits(base::portable::fallback::BitCast<double>(Bits(v))), Bits(v)) << v;
    }
    // In 16 bits -2 is 0x10000 - 2 = 0xFFFE; a cast that widened the value first would bring in
    // sign bits.
    EXPECT_EQ(base::portable::fallback::BitCast<std::uint16_t>(std::int16_t{-2}), 0xFFFEU);
    EXPECT_EQ(base::portable::fallback::BitCast<std::int32_t>(std::uint32_t{0x80000000U}),
              std::numeric_limits<std::int32_t>::min());
}

#if HTE_HAS_STD_FLOAT_CHARCONV

// Reads text both ways and expects the same outcome; a sentinel shows whether value was written.
void ExpectSameReading(const std::string& text, std::chars_format format) {
    // Both results start from the same value because std::from_chars leaves its output alone on an
    // error. For "1e400" the fallback must therefore leave 12345.678 too; storing infinity or zero
    // would fail the comparison of bits.
    constexpr double Sentinel = 12345.678;
    double byStd = Sentinel;
    double byFallback = Sentinel;
    const char* first = text.data();
    // The readers get a range, not a terminated string, so they must stop at last by themselves.
    // Empty text gives first == last.
    const char* last = first + text.size();
    const auto s = std::from_chars(first, last, byStd, format);
    const auto f = base::portable::fallback::FromChars(first, last, byFallback, format);
    EXPECT_EQ(f.ec, s.ec) << '"' << text << '"';
    // The end pointer counts on failure as well: 0 characters for "-", which is no number, but all
    // 5 for "1e400", which is a number out of range. In "12.5e3" read as fixed it stops after 4.
    EXPECT_EQ(f.ptr - first, s.ptr - first) << '"' << text << '"';
    EXPECT_EQ(Bits(byFallback), Bits(byStd))
        << '"' << text << "\" std " << byStd << " fallback " << byFallback;
}

// Precision counts the digits after the point. The largest one used here, 19, needs at most 27
// characters (sign, digit, point, 19 digits, e, sign, three exponent digits), so 64 are enough.
void ExpectSameWriting(double value, int precision) {
    std::array<char, 64> byStd{};
    std::array<char, 64> byFallback{};
    const auto s = std::to_chars(byStd.data(), byStd.data() + byStd.size(), value,
                                 std::chars_format::scientific, precision);
    const auto f = base::portable::fallback::ToCharsScientific(
        byFallback.data(), byFallback.data() + byFallback.size(), value, precision);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next value.
    ASSERT_EQ(f.ec, s.ec) << value;
    // to_chars writes no terminator, so the text is cut at the returned pointer, which is thereby
    // checked as well.
    EXPECT_EQ(std::string(byFallback.data(), f.ptr), std::string(byStd.data(), s.ptr))
        << "bits " << std::hex << Bits(value);
}

struct ReadCase {
    const char* Text;
    std::chars_format Format;
    const char* Why;
};

const ReadCase ReadCases[] = {
    {"1234.5", std::chars_format::fixed, "a plain field"},
    {"-0.0001", std::chars_format::fixed, "negative, leading zeros"},
    {"4204567.123456789012345", std::chars_format::fixed, "more digits than a double holds"},
    {"0.1000000000000000055511151231257827021181583404541015625", std::chars_format::fixed,
     "the exact value of 0.1"},
    {"9007199254740993", std::chars_format::fixed, "2^53 + 1, a tie that rounds to even"},
    {"9007199254740995", std::chars_format::fixed, "2^53 + 3, a tie that rounds up"},
    {".5", std::chars_format::fixed, "no digit before the point"},
    {"5.", std::chars_format::fixed, "no digit after the point"},
    {"12.5e3", std::chars_format::fixed, "fixed stops before an exponent"},
    {"1.2.3", std::chars_format::fixed, "a second point ends the number"},
    {"-", std::chars_format::fixed, "a sign alone"},
    {".", std::chars_format::fixed, "a point alone"},
    {"", std::chars_format::fixed, "empty"},
    {"+1", std::chars_format::fixed, "a plus sign is not read"},
    {" 1", std::chars_format::fixed, "a leading blank is not read"},
    {"-0", std::chars_format::fixed, "negative zero"},
    {"123456789e-3", std::chars_format::scientific, "the shape DecimalBuilder writes"},
    {"1e308", std::chars_format::scientific, "near the largest double"},
    {"17976931348623158e292", std::chars_format::scientific, "rounds to the largest double"},
    {"17976931348623159e292", std::chars_format::scientific, "rounds to infinity: out of range"},
    {"1e400", std::chars_format::scientific, "overflow: out of range"},
    {"1e-400", std::chars_format::scientific, "underflow to zero: out of range"},
    {"0e-400", std::chars_format::scientific, "a true zero is in range"},
    {"4.9406564584124654e-324", std::chars_format::scientific, "the smallest subnormal"},
    {"2.2250738585072011e-308", std::chars_format::scientific, "just below the smallest normal"},
    {"1.5E+2", std::chars_format::scientific, "capital E and a plus sign"},
    {"15", std::chars_format::scientific, "scientific needs an exponent"},
    {"1.5e", std::chars_format::scientific, "an exponent without digits"},
    {"1.5e", std::chars_format::general, "general reads up to the bare e"},
    {"1.5e-x", std::chars_format::general, "general reads up to the e with a sign and no digits"},
    {"2.5e3m", std::chars_format::general, "general with an exponent, then text"},
};

TEST(PortableTest, ReadingAgreesWithTheStandardCallOnATable) {
    for (const ReadCase& c : ReadCases) {
        // The reason tells rows apart in a failure message, where the text may not: "1.5e" is read
        // once as scientific and once as general.
        SCOPED_TRACE(c.Why);
        ExpectSameReading(c.Text, c.Format);
    }
}

TEST(PortableTest, ReadingOfAThousandDigitsAgrees) {
    // Longer than the fallback's stack buffer, as DecimalBuilder's 800 kept digits can be.
    std::string text = "3.";
    text.append(1000, '3');
    ExpectSameReading(text, std::chars_format::fixed);
    // The exponent comes after 1002 characters, so a reader that cut off the surplus digits
    // together with what follows them would be wrong by a factor of 100000.
    ExpectSameReading(text + "e-5", std::chars_format::scientific);
}

// Random doubles of every magnitude, written with 14 to 20 significant digits and read back, both ways, in
// the two shapes the number reader produces.
TEST(PortableTest, RandomRoundTripsAgree) {
    // The fixed seed gives the same bit patterns on each run, so a failure can be repeated.
    std::mt19937_64 random(20260107);
    // Up to 19 places after the point, so 1 to 20 significant digits.
    std::uniform_int_distribution<int> precisionOf(0, 19);
    for (int i = 0; i < 20000; ++i) {
        double value = 0.0;
        // Random bits make every exponent equally likely, which a uniform range of doubles would
        // not. Patterns with all exponent bits set are infinities or NaNs and are drawn again, as
        // they have no digits to read back.
        do {
            value = base::portable::fallback::BitCast<double>(random());
        } while (!std::isfinite(value));
        const int precision = precisionOf(random);
        ExpectSameWriting(value, precision);
        ExpectSameWriting(value, 14);

        std::array<char, 64> text{};
        // The standard call prints the text, so the reading check does not depend on the fallback
        // writer. The text may be rounded, even past the largest double (1.79e308 with no places
        // is 2e+308); the two readers are compared with each other, not with value.
        const auto printed = std::to_chars(text.data(), text.data() + text.size(), value,
                                           std::chars_format::scientific, precision);
        ExpectSameReading(std::string(text.data(), printed.ptr), std::chars_format::scientific);
    }
    // Coordinates of the size the fields hold, in fixed notation with up to 20 places.
    std::uniform_real_distribution<double> coordinate(-5'000'000.0, 5'000'000.0);
    for (int i = 0; i < 20000; ++i) {
        // to_string gives six decimals and the appended integer one to eight more digits, so the
        // text has 7 to 14 places, often more digits than a double can keep.
        const std::string text = std::to_string(coordinate(random)) + std::to_string(random() % 100000000);
        ExpectSameReading(text, std::chars_format::fixed);
    }
}

// The shortest writer, both layouts, against the standard call.
void ExpectSameShortest(double value) {
    for (const bool general : {true, false}) {
        // Fixed notation can be long: 5e-324 takes 326 characters and the largest double 309
        // digits.
        std::array<char, 400> byStd{};
        std::array<char, 400> byFallback{};
        // Without a format the standard call takes the shorter layout, and fixed on a tie: 2000
        // stays "2000" (4 characters against 5 for "2e+03"), but 400000 becomes "4e+05".
        const auto s = general ? std::to_chars(byStd.data(), byStd.data() + byStd.size(), value)
                               : std::to_chars(byStd.data(), byStd.data() + byStd.size(), value,
                                               std::chars_format::fixed);
        const auto f = base::portable::fallback::ToCharsShortest(
            byFallback.data(), byFallback.data() + byFallback.size(), value, general);
        ASSERT_EQ(f.ec, s.ec) << value;
        EXPECT_EQ(std::string(byFallback.data(), f.ptr), std::string(byStd.data(), s.ptr))
            << (general ? "general" : "fixed") << " bits " << std::hex << Bits(value);
    }
}

TEST(PortableTest, ShortestWritingAgreesWithTheStandardCall) {
    for (const double v : {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.1,
                           0.5,
                           2000.0,
                           400000.0,
                           476543.21,
                           4205432.1,
                           1e15,
                           1e16,
                           123456789012345678.0,
                           1e-5,
                           1e-6,
                           1.5e-7,
                           5e-324,
                           1.7976931348623157e308,
                           1e22,
                           1e23,
                           9007199254740993.0,
                           0.30000000000000004,
                           100.0,
                           1e21,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
        ExpectSameShortest(v);
    }
    std::mt19937_64 random(20261230);
    std::uniform_real_distribution<double> coordinate(-5'000'000.0, 5'000'000.0);
    for (int i = 0; i < 20000; ++i) {
        // Unlike the round trips, these patterns are not filtered, so infinities and NaNs may
        // reach the writers too.
        ExpectSameShortest(base::portable::fallback::BitCast<double>(random()));
        // Rounding to three decimals gives values with short texts, such as 476543.2104 to
        // 476543.21; random bit patterns mostly need 16 or 17 digits.
        ExpectSameShortest(std::round(coordinate(random) * 1000.0) / 1000.0);
    }
}

TEST(PortableTest, WritingAgreesAtTheEdges) {
    const std::array<double, 10> values{0.0,
                                        -0.0,
                                        0.5,
                                        9.999999999999995,
                                        1e22,
                                        std::numeric_limits<double>::max(),
                                        std::numeric_limits<double>::denorm_min(),
                                        std::numeric_limits<double>::min(),
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity()};
    for (const double v : values) {
        ExpectSameWriting(v, 14);
        // With no places a carry can reach the exponent: 9.999999999999995 becomes "1e+01". With
        // 14 places it stays 9.99999999999999e+00, because the nearest double lies just below the
        // halfway point.
        ExpectSameWriting(v, 0);
    }
    // The text would be 1.23450000000000e+03, 20 characters, so neither writer can fit it into 8.
    std::array<char, 8> tooSmall{};
    const auto s = std::to_chars(tooSmall.data(), tooSmall.data() + tooSmall.size(), 1234.5,
                                 std::chars_format::scientific, 14);
    const auto f = base::portable::fallback::ToCharsScientific(tooSmall.data(),
                                                               tooSmall.data() + tooSmall.size(), 1234.5, 14);
    EXPECT_EQ(f.ec, s.ec);
    // Both calls were given the same buffer, so their end pointers can be compared directly. The
    // contents are not compared, as a failed to_chars leaves them unspecified.
    EXPECT_EQ(f.ptr, s.ptr);
}

#endif // HTE_HAS_STD_FLOAT_CHARCONV

// A Qt program runs in the user's locale, where the decimal point may be ","; the fallback must not see it.
TEST(PortableTest, FallbackIgnoresTheProgramLocale) {
    // newlocale only creates the locale, and returns null if the system does not have it. This
    // test compares with literal results, so it needs no standard floating-point call and stands
    // outside the #if.
    const locale_t greek = newlocale(LC_ALL_MASK, "el_GR.UTF-8", static_cast<locale_t>(nullptr));
    if (greek == static_cast<locale_t>(nullptr)) {
        GTEST_SKIP() << "the el_GR.UTF-8 locale is not installed";
    }
    // uselocale switches the calling thread alone and returns its former locale, which is needed
    // to switch back.
    const locale_t previous = uselocale(greek);
    double value = 0.0;
    const std::string text = "1234.5";
    const auto read = base::portable::fallback::FromChars(text.data(), text.data() + text.size(), value,
                                                          std::chars_format::fixed);
    std::array<char, 32> written{};
    const auto printed = base::portable::fallback::ToCharsScientific(
        written.data(), written.data() + written.size(), 1234.5, 3);
    // The former locale comes back before the Greek one is freed, since a locale still in use must
    // not be freed.
    uselocale(previous);
    freelocale(greek);
    EXPECT_EQ(read.ec, std::errc{});
    // A reader that expected a decimal comma would stop at the point and give 1234.
    EXPECT_EQ(value, 1234.5);
    // 1234.5 is exact in binary, so three places make a true tie between 1.234 and 1.235, which
    // goes to the even digit.
    EXPECT_EQ(std::string(written.data(), printed.ptr), "1.234e+03");
}

} // namespace
} // namespace hte::test
