// Field text to number and number to field text: reading rules, the display patterns, the regional
// separator, half-way rounding against an independent reference, and the strict batch reading.
#include "base/NumberText.h"

#include "base/NumberLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace hte::base;

namespace hte::test {

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
const char* const ArabicSeparator = "\xD9\xAB"; // U+066B, a two-byte decimal separator

// ------------------------------------------------------------------------------------------------------------
// ParseNumber

struct ParseCase {
    const char* Text;
    const char* Separator;
    double Expected; // compared exactly
};

const ParseCase ParseCases[] = {
    // worked examples of the reading rules
    {"1 234.5", ".", 1234.5},
    {"   1 234.5", ".", 1234.5},
    {"\t1\n23 4 .5 ", ".", 1234.5},
    {"1,5", ".", 1.0},
    {"12.5m", ".", 12.5},
    {"-.5", ".", -0.5},
    {"2.5E3", ".", 2500.0},
    {"2.5D3", ".", 2500.0},
    {"2.5e3", ".", 2500.0},
    {"2.5d-3", ".", 0.0025},
    {"2.5 E + 3", ".", 2500.0},
    {"+7", ".", 7.0},
    {"- 7", ".", -7.0},
    {"", ".", 0.0},
    {"abc", ".", 0.0},
    // where the number ends
    {"2.5E", ".", 2.5},
    {"2.5E+", ".", 2.5},
    {"2.5Ex", ".", 2.5},
    {"1.2.3", ".", 1.2},
    {"5.", ".", 5.0},
    {".5", ".", 0.5},
    {".", ".", 0.0},
    {"E5", ".", 0.0},
    {".E5", ".", 0.0},
    {"+-5", ".", 0.0},
    {"&H10", ".", 0.0}, // no radix prefixes
    {"0x10", ".", 0.0},
    {"nan", ".", 0.0},
    {"inf", ".", 0.0},
    // the regional separator is read as well as "."
    {"1,5", ",", 1.5},
    {"1.5", ",", 1.5},
    {"-,0567", ",", -0.0567},
    {"1,5,3", ",", 1.5},
    {"1,5.3", ",", 1.5},
    {"1\xD9\xAB"
     "5",
     ArabicSeparator, 1.5},
    {"1\xD9"
     "5",
     ArabicSeparator, 1.0}, // half a separator is no separator
    // range: the callers refuse the infinities
    {"1e999", ".", Inf},
    {"-1e999", ".", -Inf},
    {"1e99999999999999999999999", ".", Inf},
    {"1e-999", ".", 0.0},
    {"1e-99999999999999999999999", ".", 0.0},
    {"1.7976931348623157e308", ".", 1.7976931348623157e308},
    {"1.8e308", ".", Inf},
    {"4.9406564584124654e-324", ".", 4.9406564584124654e-324},
    // correctly rounded
    {"0.1", ".", 0.1},
    {"4234567.8916", ".", 4234567.8916},
    {"123456789012345678901234567890", ".", 1.2345678901234568e29},
    {"9007199254740993", ".", 9007199254740992.0}, // a tie, to even
};

TEST(ParseNumber, ReadsTheTableOfCases) {
    for (const auto& c : ParseCases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.Text << "] with separator [" << c.Separator << "]");
        EXPECT_EQ(ParseNumber(c.Text, c.Separator), c.Expected);
    }
}

TEST(ParseNumber, NegativeUnderflowKeepsItsSign) {
    EXPECT_TRUE(std::signbit(ParseNumber("-1e-999")));
    EXPECT_EQ(ParseNumber("-0"), 0.0);
}

TEST(ParseNumber, NearTiesAreDecidedByTheirLastDigits) {
    // 1 + 2^-53, exactly half-way between 1 and the next double, has 55 significant digits.
    const std::string half = "1.00000000000000011102230246251565404236316680908203125";
    EXPECT_EQ(ParseNumber(half), 1.0); // a tie, to even
    EXPECT_EQ(ParseNumber(half + "0000000001"), std::nextafter(1.0, 2.0));
    EXPECT_EQ(ParseNumber("1.00000000000000011102230246251565404236316680908203124999"), 1.0);
}

TEST(ParseNumber, VeryLongDigitStringsKeepTheCorrectValue) {
    // 2^53 + 1 is a tie; a non-zero digit far beyond any stored length must still break it upwards.
    const std::string zeros(5000, '0');
    EXPECT_EQ(ParseNumber("9007199254740993." + zeros), 9007199254740992.0);
    EXPECT_EQ(ParseNumber("9007199254740993." + zeros + "1"), 9007199254740994.0);
    EXPECT_EQ(ParseNumber("9007199254740993" + zeros + "1e-5001"), 9007199254740994.0);
    EXPECT_EQ(ParseNumber("0." + zeros + "1e5001"), 1.0);
    EXPECT_EQ(ParseNumber("1" + zeros), Inf);
    EXPECT_EQ(ParseNumber(std::string(1'000'000, '7') + "e-999995"),
              std::strtod("77777.777777777777777777777777", nullptr));
}

TEST(ParseNumber, ShortestTextOfRandomDoublesReadsBackExactly) {
    std::mt19937_64 rng(20240601);
    std::uniform_real_distribution<double> exponent(-300.0, 300.0);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    char text[64];
    for (int i = 0; i < 20000; ++i) {
        const double x = mantissa(rng) * std::pow(10.0, std::floor(exponent(rng))) * (i % 2 ? -1.0 : 1.0);
        std::snprintf(text, sizeof text, "%.17g", x);
        ASSERT_EQ(ParseNumber(text), x) << text;
    }
}

TEST(ParseNumber, ShortDecimalsReadAsTheCLibraryReadsThem) {
    // Up to 15 digits and small exponents take the exact one-operation conversion; compare with strtod.
    std::mt19937_64 rng(4242);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> magnitude(-25, 25);
    char text[64];
    for (int i = 0; i < 20000; ++i) {
        const double x = unit(rng) * std::pow(10.0, magnitude(rng));
        const char* formats[] = {"%.15g", "%.3f", "%.1e", "%.9e"};
        std::snprintf(text, sizeof text, formats[i % 4], x);
        ASSERT_EQ(ParseNumber(text), std::strtod(text, nullptr)) << text;
        ASSERT_EQ(ParseNumberStrict(text), std::strtod(text, nullptr)) << text;
    }
}

TEST(ParseNumber, PlainTextsReadAsTheFullReaderAndTheCLibraryReadThem) {
    // [-]digits[.digits] as batch lines hold them, with leading and trailing zeros, the point anywhere, and
    // 1 to 18 digits so that both sides of the 15-digit limit of the one-division reading are met. A
    // leading blank sends the same text through the full reader; the sign of a zero counts.
    std::mt19937_64 rng(8086);
    std::uniform_int_distribution<int> digitCount(1, 18);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 40000; ++i) {
        const int n = digitCount(rng);
        std::string digits;
        for (int k = 0; k < n; ++k) {
            // Runs of zeros at either end are common in typed numbers; make them likely.
            const bool zero = (k < 3 || k >= n - 3) && i % 3 == 0;
            digits += static_cast<char>('0' + (zero ? 0 : digit(rng)));
        }
        std::string text = i % 2 ? "-" : "";
        const int point = static_cast<int>(rng() % static_cast<std::uint64_t>(n + 2)) - 1; // -1: none
        text += point < 0 ? digits
                          : digits.substr(0, static_cast<std::size_t>(point)) + "." +
                                digits.substr(static_cast<std::size_t>(point));
        const double expected = std::strtod(text.c_str(), nullptr);
        for (const double read :
             {ParseNumber(text), ParseNumber(" " + text), ParseNumber(text, ","), *ParseNumberStrict(text)}) {
            ASSERT_EQ(read, expected) << text;
            ASSERT_EQ(std::signbit(read), std::signbit(expected)) << text;
        }
    }
}

TEST(ParseNumberStrict, EveryByteInARunOfDigitsIsADigitOrRefused) {
    // The digits are read eight bytes at a time: every byte value at every place of a long plain number is
    // either a digit, read as the C library reads it, or refused (the bytes that make another number, a
    // sign, a point or an exponent, aside).
    const std::string base = "-123456789012.345"; // 15 digits: the one-division reading
    for (std::size_t at = 1; at < base.size(); ++at) {
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') {
                continue;
            }
            std::string text = base;
            text[at] = c;
            SCOPED_TRACE(at);
            SCOPED_TRACE(b);
            const std::optional<double> read = ParseNumberStrict(text);
            if (c >= '0' && c <= '9') {
                ASSERT_TRUE(read.has_value());
                EXPECT_EQ(*read, std::strtod(text.c_str(), nullptr));
            } else {
                EXPECT_FALSE(read.has_value());
            }
        }
    }
}

// ------------------------------------------------------------------------------------------------------------
// FormatNumber

struct FormatCase {
    double Value;
    std::string_view Pattern;
    const char* Expected; // with "." as separator
};

// Every example of the pattern table, and the decisions taken for the whole project.
const FormatCase FormatCases[] = {
    {4234567.8916, Pattern::Coordinate, "4234567.892"},
    {0.5, Pattern::Coordinate, ".500"},
    {-12.3456, Pattern::Coordinate, "-12.346"},
    {0.0, Pattern::Coordinate, ".000"},
    {1234.5678, Pattern::Offset, "1234.568"},
    {0.25, Pattern::Offset, ".250"},
    {0.1234, Pattern::NodeCorrection, ".1234"},
    {-0.0567, Pattern::NodeCorrection, "-.0567"},
    {123.45671, Pattern::NodeCorrection, "123.4567"},
    {0.1234, Pattern::Correction, "0.123"},
    {-0.05, Pattern::Correction, "-0.050"},
    {0.0, Pattern::Correction, "0.000"},
    {4200000.4, Pattern::Origin, "4200000"},
    {0.0, Pattern::Origin, ""},
    {2000.0, Pattern::RowsOrSpacing, "2000"},
    // half-way on the value rounded to 15 significant digits, away from zero
    {1.0005, Pattern::Correction, "1.001"},
    {-1.0005, Pattern::Correction, "-1.001"},
    {2.5, Pattern::CellIndex, "3"},
    {-2.5, Pattern::CellIndex, "-3"},
    {0.0005, Pattern::Coordinate, ".001"},
    {1.00049999999999, Pattern::Correction, "1.000"},
    // a value that rounds to zero shows no minus sign
    {-0.0004, Pattern::Correction, "0.000"},
    {-0.0004, Pattern::Coordinate, ".000"},
    {-0.0, Pattern::Coordinate, ".000"},
    {-0.4, Pattern::CellIndex, ""},
    // carries, and nothing is cut
    {9.9995, Pattern::Correction, "10.000"},
    {999999.9996, Pattern::Coordinate, "1000000.000"},
    {123456789.0, Pattern::Columns, "123456789"},
    {1e20, Pattern::Correction, "100000000000000000000.000"},
    {123456789012345678.0, Pattern::Coordinate, "123456789012346000.000"},
    {1e-300, Pattern::Correction, "0.000"},
};

TEST(FormatNumber, PatternExamplesAndProjectDecisions) {
    for (const auto& c : FormatCases) {
        SCOPED_TRACE(::testing::Message() << c.Value << " under " << c.Pattern);
        EXPECT_EQ(FormatNumber(c.Value, c.Pattern), c.Expected);
        EXPECT_EQ(base::detail::FormatNumberExact(c.Value, c.Pattern, "."), c.Expected);
    }
}

TEST(FormatNumber, IntegerPatternExamples) {
    EXPECT_EQ(FormatNumber(std::int32_t{57}, Pattern::CellIndex), "57");
    EXPECT_EQ(FormatNumber(std::int32_t{0}, Pattern::CellIndex), "");
    EXPECT_EQ(FormatNumber(std::int32_t{-3}, Pattern::CellIndex), "-3");
    EXPECT_EQ(FormatNumber(std::int32_t{123456}, Pattern::CellIndex), "123456");
    EXPECT_EQ(FormatNumber(std::int32_t{2000}, Pattern::RowsOrSpacing), "2000");
    EXPECT_EQ(FormatNumber(std::int32_t{250}, Pattern::Columns), "250");
    EXPECT_EQ(FormatNumber(std::numeric_limits<std::int32_t>::min(), Pattern::CellIndex), "-2147483648");
    EXPECT_EQ(FormatNumber(std::int32_t{-7}, Pattern::Correction, ","), "-7,000");
    EXPECT_EQ(FormatNumber(std::int32_t{0}, Pattern::Correction), "0.000");
}

// The expected text with its "." written as the given separator.
std::string WithSeparator(std::string_view text, std::string_view separator) {
    const auto point = text.find('.');
    if (point == std::string_view::npos) {
        return std::string(text);
    }
    std::string out(text.substr(0, point));
    out += separator;
    out += text.substr(point + 1);
    return out;
}

TEST(FormatNumber, WritesTheRegionalSeparator) {
    for (const auto& c : FormatCases) {
        SCOPED_TRACE(::testing::Message() << c.Value << " under " << c.Pattern);
        EXPECT_EQ(FormatNumber(c.Value, c.Pattern, ","), WithSeparator(c.Expected, ","));
        EXPECT_EQ(FormatNumber(c.Value, c.Pattern, ArabicSeparator),
                  WithSeparator(c.Expected, ArabicSeparator));
    }
}

TEST(FormatNumber, NumberOfHashesNeverChangesTheText) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> value(-5e7, 5e7);
    for (int i = 0; i < 10000; ++i) {
        const double x = value(rng) / std::pow(10.0, i % 8);
        ASSERT_EQ(FormatNumber(x, "#####.000"), FormatNumber(x, "#######.000")) << x;
        ASSERT_EQ(FormatNumber(x, "#####"), FormatNumber(x, "#######")) << x;
    }
}

#ifdef NDEBUG
TEST(FormatNumber, NonFiniteGivesEmptyTextInRelease) {
    EXPECT_EQ(FormatNumber(Inf, Pattern::Coordinate), "");
    EXPECT_EQ(FormatNumber(-Inf, Pattern::Coordinate), "");
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), Pattern::Coordinate), "");
}
#else
TEST(FormatNumberDeathTest, NonFiniteIsRefusedInDebug) {
    EXPECT_DEATH(FormatNumber(std::numeric_limits<double>::quiet_NaN(), Pattern::Coordinate), "finite");
}
#endif

// Independent reference: the 15 significant digits that printf's "%.14e" gives, rounded to `decimals` places
// half away from zero in integer arithmetic; returns |value| * 10^decimals. Valid for |value| * 10^decimals
// below 1e18.
std::uint64_t ReferenceScaled(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    std::uint64_t digits = 0;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        }
    }
    const int shift = std::atoi(p + 1) - 14 + decimals; // |value| * 10^decimals = digits * 10^shift
    std::uint64_t scaled = digits;
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i) {
            scaled *= 10;
        }
        return scaled;
    }
    if (shift < -16) {
        return 0;
    }
    std::uint64_t unit = 1;
    for (int i = 0; i < -shift; ++i) {
        unit *= 10;
    }
    return digits / unit + (2 * (digits % unit) >= unit ? 1 : 0);
}

// The reference text under a pattern with no "0" before the point (leadingZero false) or one.
std::string ReferenceText(double value, int decimals, bool leadingZero) {
    const std::uint64_t scaled = ReferenceScaled(value, decimals);
    std::uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i) {
        unit *= 10;
    }
    std::string text = (value < 0 && scaled != 0) ? "-" : "";
    const std::uint64_t whole = scaled / unit;
    if (whole != 0 || leadingZero) {
        text += std::to_string(whole);
    }
    if (decimals > 0) {
        const std::string fraction = std::to_string(scaled % unit);
        text += '.';
        text.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
        text += fraction;
    }
    return text;
}

struct PatternInfo {
    std::string_view Pattern;
    int Decimals;
    bool LeadingZero;
};

const PatternInfo DoublePatterns[] = {
    {Pattern::Coordinate, 3, false}, {Pattern::Offset, 3, false}, {Pattern::NodeCorrection, 4, false},
    {Pattern::Correction, 3, true},  {Pattern::Origin, 0, false},
};

TEST(FormatNumber, HalfWayValuesMatchTheReference) {
    // x.xxx5 and x.xxxx5 in binary lie a hair above or below the half; the 15-digit rule puts them on it.
    for (const auto& p : DoublePatterns) {
        double unit = 1.0;
        for (int i = 0; i < p.Decimals; ++i) {
            unit /= 10.0;
        }
        for (const double whole : {0.0, 1.0, 37.0, 1234.0, 4205815.0, 123456789.0}) {
            for (int k = 0; k < 1000; ++k) {
                for (const double sign : {1.0, -1.0}) {
                    const double x = sign * (whole + (k + 0.5) * unit);
                    const std::string expected = ReferenceText(x, p.Decimals, p.LeadingZero);
                    ASSERT_EQ(FormatNumber(x, p.Pattern), expected) << x << " under " << p.Pattern;
                    ASSERT_EQ(base::detail::FormatNumberExact(x, p.Pattern, "."), expected)
                        << x << " under " << p.Pattern;
                }
            }
        }
    }
}

// Draws values over many magnitudes, with a share placed right next to a half, and one ulp either side.
std::vector<double> RandomValues(std::uint64_t seed, int count) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> magnitude(-6, 13);
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double x = unit(rng) * std::pow(10.0, magnitude(rng));
        if (i % 4 == 0) {
            const double step = std::pow(10.0, -(i % 5));
            x = (std::floor(x / step) + 0.5) * step;
            x = std::nextafter(x, (i % 8 == 0) ? Inf : 0.0);
        }
        values.push_back((i % 3 == 0) ? -x : x);
    }
    return values;
}

TEST(FormatNumber, FastPathAgreesWithExactPathAndReference) {
    for (const double x : RandomValues(12345, 30000)) {
        for (const auto& p : DoublePatterns) {
            const std::string fast = FormatNumber(x, p.Pattern);
            ASSERT_EQ(fast, base::detail::FormatNumberExact(x, p.Pattern, "."))
                << x << " under " << p.Pattern;
            if (std::fabs(x) < 1e13) {
                ASSERT_EQ(fast, ReferenceText(x, p.Decimals, p.LeadingZero)) << x << " under " << p.Pattern;
            }
        }
    }
}

TEST(FormatNumber, LargeValuesAgreeBetweenPaths) {
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    for (int i = 0; i < 8000; ++i) {
        const double x = unit(rng) * std::pow(10.0, 9 + i % 12); // y = x * 10^d up to and beyond 1e15
        for (const auto& p : DoublePatterns) {
            ASSERT_EQ(FormatNumber(x, p.Pattern), base::detail::FormatNumberExact(x, p.Pattern, "."))
                << x << " under " << p.Pattern;
        }
    }
}

// The converter's rows are written by FormatNumberTo and its row form straight into their buffer: the text
// must be FormatNumber's for every pattern and separator, on both rounding paths; a text longer than the room
// must leave FormatNumberTo's room untouched, and the row form must write nothing past its own room.
TEST(FormatNumberTo, WritesFormatNumbersTextOrNothingAtAll) {
    std::vector<double> values = RandomValues(2718, 20000);
    for (const auto& c : FormatCases) {
        values.push_back(c.Value);
    }
    const std::string_view patterns[] = {Pattern::Coordinate,
                                         Pattern::Offset,
                                         Pattern::NodeCorrection,
                                         Pattern::Correction,
                                         Pattern::CellIndex,
                                         Pattern::Origin,
                                         "00.00",
                                         "0000",
                                         "#.0",
                                         "0.0000000000000000000000000"};
    std::array<char, 400> room{};
    for (const char* separator : {".", ",", ArabicSeparator}) {
        for (const std::string_view pattern : patterns) {
            const NumberFormat format(pattern, separator);
            for (const double x : values) {
                const std::string expected = FormatNumber(x, pattern, separator);
                ASSERT_EQ(FormatNumber(x, format), expected) << x << " under " << pattern;
                room.fill('#');
                const std::size_t size = FormatNumberTo(room.data(), room.size(), x, format);
                ASSERT_EQ(std::string_view(room.data(), size), expected) << x << " under " << pattern;
                ASSERT_EQ(room[size], '#') << x << " under " << pattern;
                // The row writer may use the whole of its room, and nothing after it.
                room.fill('#');
                const std::size_t rowSize = base::detail::FormatNumberToRow(room.data(), x, format);
                if (expected.size() > base::detail::RowRoom) {
                    ASSERT_EQ(rowSize, NoRoom) << x << " under " << pattern;
                } else {
                    ASSERT_EQ(std::string_view(room.data(), rowSize), expected) << x << " under " << pattern;
                }
                ASSERT_TRUE(std::all_of(room.begin() + base::detail::RowRoom, room.end(),
                                        [](char c) { return c == '#'; }))
                    << x << " under " << pattern;
                if (!expected.empty()) {
                    room.fill('#');
                    ASSERT_EQ(FormatNumberTo(room.data(), expected.size() - 1, x, format), NoRoom) << x;
                    ASSERT_EQ(std::count(room.begin(), room.end(), '#'), static_cast<long>(room.size())) << x;
                }
            }
        }
    }
}

// The commands show a cell index through the double path: every int32 must get the integer path's text.
TEST(FormatNumber, AnIntegerAndTheSameDoubleGiveOneText) {
    std::mt19937_64 rng(32);
    std::vector<std::int32_t> values{0,
                                     1,
                                     -1,
                                     9,
                                     10,
                                     99,
                                     100,
                                     12345,
                                     -67890,
                                     std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()};
    for (int i = 0; i < 20000; ++i) {
        values.push_back(static_cast<std::int32_t>(rng() >> (32 + i % 32)) * (i % 2 ? -1 : 1));
    }
    for (const std::int32_t v : values) {
        for (const std::string_view pattern :
             {Pattern::CellIndex, Pattern::Correction, Pattern::Coordinate}) {
            ASSERT_EQ(FormatNumber(static_cast<double>(v), pattern), FormatNumber(v, pattern)) << v;
        }
    }
}

// Mended: text written under a regional separator reads back under the same separator, to the value rounded
// to the pattern's decimals.
TEST(FormatNumber, WrittenTextReadsBackWithTheSameSeparator) {
    for (const char* separator : {".", ",", ArabicSeparator}) {
        for (const double x : RandomValues(777, 6000)) {
            for (const auto& p : DoublePatterns) {
                if (std::fabs(x) >= 1e13) {
                    continue;
                }
                const std::string text = FormatNumber(x, p.Pattern, separator);
                const double expected =
                    std::strtod(ReferenceText(x, p.Decimals, p.LeadingZero).c_str(), nullptr);
                ASSERT_EQ(ParseNumber(text, separator), expected)
                    << text << " from " << x << " with [" << separator << "]";
            }
        }
    }
}

// ------------------------------------------------------------------------------------------------------------
// ParseNumberStrict

struct StrictCase {
    const char* Text;
    bool Accepted;
    double Expected; // when accepted, compared exactly
};

const StrictCase StrictCases[] = {
    {"0", true, 0.0},        {"4614365.913", true, 4614365.913},
    {"-12.5", true, -12.5},  {"+7", true, 7.0},
    {".5", true, 0.5},       {"5.", true, 5.0},
    {"2.5e3", true, 2500.0}, {"2.5E-3", true, 0.0025},
    {"1e+2", true, 100.0},   {"1e999", true, Inf},
    {"-1e999", true, -Inf},  {"1e-999", true, 0.0},
    {"", false, 0.0},        {"+", false, 0.0},
    {"-", false, 0.0},       {".", false, 0.0},
    {"e5", false, 0.0},      {"1e", false, 0.0},
    {"1e+", false, 0.0},     {"1.2.3", false, 0.0},
    {" 1", false, 0.0},      {"1 ", false, 0.0},
    {"1 234", false, 0.0},   {"1,5", false, 0.0},
    {"2.5D3", false, 0.0},   {"12.5m", false, 0.0},
    {"--1", false, 0.0},     {"nan", false, 0.0},
    {"inf", false, 0.0},     {"-infinity", false, 0.0},
    {"0x10", false, 0.0},    {"&H10", false, 0.0},
};

TEST(ParseNumberStrict, AcceptsOnlyOneWholeNumber) {
    for (const auto& c : StrictCases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.Text << "]");
        const std::optional<double> v = ParseNumberStrict(c.Text);
        ASSERT_EQ(v.has_value(), c.Accepted);
        if (c.Accepted) {
            EXPECT_EQ(*v, c.Expected);
        }
    }
}

// The converter types each input with the number the strict reading gave, and the commands take that number
// instead of reading the text again: on every text the strict reading accepts, ParseNumber must give the
// very same double, sign of zero included.
TEST(ParseNumberStrict, EveryAcceptedTextReadsAsParseNumberReadsIt) {
    std::mt19937_64 rng(1987);
    const auto digits = [&rng](std::size_t most) {
        std::string text(rng() % (most + 1), '0');
        for (char& c : text) {
            c = static_cast<char>('0' + (rng() % 3 == 0 ? 0 : rng() % 10));
        }
        return text;
    };
    int accepted = 0;
    for (int i = 0; i < 100000; ++i) {
        std::string text = std::array<const char*, 3>{"", "+", "-"}[rng() % 3];
        text += digits(i % 50 == 0 ? 900 : 20);
        if (rng() % 2 == 0) {
            text += '.';
            text += digits(20);
        }
        if (rng() % 3 == 0) {
            text += rng() % 2 ? 'e' : 'E';
            text += std::array<const char*, 3>{"", "+", "-"}[rng() % 3];
            text += digits(3);
        }
        const std::optional<double> strict = ParseNumberStrict(text);
        if (!strict) {
            continue;
        }
        ++accepted;
        const double full = ParseNumber(text);
        ASSERT_EQ(std::memcmp(&full, &*strict, sizeof full), 0) << text << ": " << full << " and " << *strict;
    }
    EXPECT_GT(accepted, 50000);
}

TEST(ParseNumberStrict, RejectsEmbeddedNul) {
    EXPECT_FALSE(ParseNumberStrict(std::string_view("1\0"
                                                    "2",
                                                    3))
                     .has_value());
}

} // namespace
} // namespace hte::test
