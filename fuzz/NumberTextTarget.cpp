// Number text under arbitrary input.
//   - ParseNumber and ParseNumberStrict never crash, whatever the text and the regional separator.
//   - Where ParseNumberStrict accepts a text, ParseNumber reads the same value from it.
//   - For every finite value x and every display pattern, FormatNumber writes only digits, "-" and the
//     separator, with the pattern's count of decimals, and ParseNumber(FormatNumber(x, p, sep), sep) equals x
//     rounded to 15 significant digits and then to the pattern's decimals, half away from zero, for "." and
//     ",".
// The rounded value is worked out here independently, on decimal digit strings from the C library.
#include "base/NumberText.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace hte::base;

namespace hte::fuzz {
namespace {

constexpr std::string_view Patterns[] = {Pattern::Coordinate, Pattern::Offset,    Pattern::NodeCorrection,
                                         Pattern::Correction, Pattern::CellIndex, Pattern::RowsOrSpacing,
                                         Pattern::Columns,    Pattern::Origin};
constexpr std::string_view Separators[] = {".", ",", "\xd9\xab"}; // the last is the Arabic decimal separator

int DecimalsOf(std::string_view pattern) {
    const auto point = pattern.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
}

// The decimal value sign * digits * 10^exponent as the nearest double, through strtod.
double DecimalToDouble(bool negative, const std::string& digits, int exponent) {
    const std::string text = (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
    return std::strtod(text.c_str(), nullptr);
}

// Rounds 15 significant digits d0.d1...d14 x 10^e to `decimals` places, half away from zero; gives the
// integer digits of value * 10^decimals.
std::string RoundDigits(const std::string& mantissa15, int e, int decimals) {
    const int shift = e - 14 + decimals; // value * 10^decimals = mantissa15 * 10^shift
    if (shift >= 0) {
        return mantissa15 + std::string(static_cast<std::size_t>(shift), '0');
    }
    const int drop = -shift;
    if (drop > 15) {
        return "0";
    }
    std::string keep = mantissa15.substr(0, static_cast<std::size_t>(15 - drop));
    const bool up = mantissa15[static_cast<std::size_t>(15 - drop)] >= '5';
    if (keep.empty()) {
        keep = "0";
    }
    if (up) {
        int i = static_cast<int>(keep.size()) - 1;
        while (i >= 0 && keep[static_cast<std::size_t>(i)] == '9') {
            keep[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            keep.insert(keep.begin(), '1');
        } else {
            ++keep[static_cast<std::size_t>(i)];
        }
    }
    return keep;
}

// The values that x may show as under `decimals` places: one, or two when x lies exactly half-way at its
// sixteenth significant digit, where the direction of the 15-digit rounding is not pinned down.
std::vector<double> ExpectedValues(double x, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.29e", std::fabs(x));
    // buf: d.ddddd...e+XX with 30 significant digits
    const std::string s(buf);
    const auto ePos = s.find('e');
    const int e = std::atoi(s.c_str() + ePos + 1);
    std::string digits = s.substr(0, 1) + s.substr(2, ePos - 2); // 30 digits
    const bool negative = std::signbit(x);

    // Candidates for the 15 significant digits: rounded down, and rounded up when the rest reaches half.
    std::string down = digits.substr(0, 15);
    const std::string rest = digits.substr(15);
    const bool exactHalf = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
    const bool aboveHalf = rest[0] > '5' || (rest[0] == '5' && !exactHalf);
    std::vector<std::pair<std::string, int>> candidates;
    auto roundUp = [](std::string m, int exp) {
        int i = 14;
        while (i >= 0 && m[static_cast<std::size_t>(i)] == '9') {
            m[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            m.pop_back();
            m.insert(m.begin(), '1');
            ++exp;
        } else {
            ++m[static_cast<std::size_t>(i)];
        }
        return std::pair{m, exp};
    };
    if (aboveHalf) {
        candidates.push_back(roundUp(down, e));
    } else {
        candidates.emplace_back(down, e);
        if (exactHalf) {
            candidates.push_back(roundUp(down, e));
        }
    }
    std::vector<double> out;
    for (const auto& [m, exp] : candidates) {
        out.push_back(DecimalToDouble(negative, RoundDigits(m, exp, decimals), -decimals));
    }
    return out;
}

void CheckShape(std::string_view text, std::string_view sep, int decimals, std::string_view pattern) {
    const std::string detail = std::string(text) + " by " + std::string(pattern);
    Check(LooksFormatted(text, sep), "FormatNumber writes digits, '-' and the separator only", detail);
    const auto at = text.find(sep);
    if (decimals == 0) {
        Check(at == std::string_view::npos, "no separator without decimals", detail);
        return;
    }
    Check(at != std::string_view::npos && text.size() - at - sep.size() == static_cast<std::size_t>(decimals),
          "as many decimals as the pattern has", detail);
    if (pattern.front() == '0') {
        const std::size_t digitsBefore = at - (text.front() == '-' ? 1 : 0);
        Check(digitsBefore >= 1, "a '0' place before the point shows a digit", detail);
    }
}

void CheckRoundTrip(double x, std::string_view pattern, std::string_view sep) {
    const int decimals = DecimalsOf(pattern);
    const std::string text = FormatNumber(x, pattern, sep);
    CheckShape(text, sep, decimals, pattern);
    const double back = ParseNumber(text, sep);
    bool match = false;
    for (double want : ExpectedValues(x, decimals)) {
        match = match || back == want;
    }
    char detail[160];
    std::snprintf(detail, sizeof detail, "x=%.17g pattern=%.*s sep=%.*s text=%s back=%.17g", x,
                  static_cast<int>(pattern.size()), pattern.data(), static_cast<int>(sep.size()), sep.data(),
                  text.substr(0, 60).c_str(), back);
    Check(match, "ParseNumber(FormatNumber(x)) is x rounded to the pattern's decimals", detail);
    if (back == 0.0) {
        Check(text.empty() || text.front() != '-', "a value that rounds to zero shows no minus sign", detail);
    }
}

void CheckIntRoundTrip(std::int32_t value, std::string_view pattern, std::string_view sep) {
    const std::string text = FormatNumber(value, pattern, sep);
    CheckShape(text, sep, DecimalsOf(pattern), pattern);
    Check(ParseNumber(text, sep) == static_cast<double>(value), "integers read back unchanged",
          text + " by " + std::string(pattern));
}

} // namespace

int NumberTextOne(const std::uint8_t* data, std::size_t size) {
    ByteStream in(data, size);
    const std::uint8_t mode = in.Byte();
    const std::string_view roundTripSep = Separators[mode & 1];
    const std::string_view parseSep = Separators[(mode >> 1) % 3];

    // A value from the next eight bytes, nudged now and then into the ranges the fields really hold.
    double x = in.Double();
    if ((mode & 0x08) != 0 && std::isfinite(x)) {
        x = std::fmod(x, 1e7);
    }
    const std::int32_t i = in.I32();
    const std::string text = in.Rest();

    if (std::isfinite(x)) {
        for (auto pattern : Patterns) {
            CheckRoundTrip(x, pattern, roundTripSep);
            CheckIntRoundTrip(i, pattern, roundTripSep);
        }
    }

    const double loose = ParseNumber(text, parseSep);
    const double looseDot = ParseNumber(text);
    const auto strict = ParseNumberStrict(text);
    if (strict && std::isfinite(*strict) && std::isfinite(looseDot)) {
        Check(*strict == looseDot, "ParseNumber agrees with ParseNumberStrict where the latter accepts",
              text);
    }
    if (std::isfinite(loose)) {
        // A finite value that ParseNumber gives is shown and read back like any other.
        CheckRoundTrip(loose, Pattern::Coordinate, roundTripSep);
    }
    return 0;
}

} // namespace hte::fuzz
