/*
 * Builds the text of CSV rows: checks and repairs UTF-8, quotes fields, and prints numbers and
 * angles in fixed formats. The Append functions add to the caller's string and write no separator,
 * so the caller places the commas. The number writers scale to a whole count of the smallest
 * printed unit, round once, and split that integer into digit groups. A value they cannot print
 * adds nothing, which leaves the field empty.
 */
#include "tools/common/Csv.h"

#include <cmath>
#include <cstdint>

namespace hte::tools {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD

// Length of the well-formed UTF-8 sequence at text[pos], or 0 (RFC 3629: no overlongs, no surrogates,
// nothing above U+10FFFF).
std::size_t SequenceLength(std::string_view text, std::size_t pos) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        if (pos + k >= text.size()) {
            return false;
        }
        const auto b = static_cast<unsigned char>(text[pos + k]);
        return b >= lo && b <= hi;
    };
    if (b0 < 0x80) {
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        return cont(1) ? 2 : 0;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F
        // would encode a surrogate.
        const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
        return cont(1, lo, hi) && cont(2) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

// Written backwards into a small buffer and appended in one piece.
void AppendDigits(std::string& out, std::uint64_t value, int minDigits) {
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (end - p < minDigits && p > digits) {
        *--p = '0';
    }
    out.append(p, static_cast<std::size_t>(end - p));
}

} // namespace

bool IsSafeText(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = SequenceLength(text, pos);
        if (len == 0 || text[pos] == '\0') {
            return false;
        }
        pos += len;
    }
    return true;
}

std::string SafeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = SequenceLength(text, pos);
        if (len == 0 || text[pos] == '\0') {
            out += Replacement;
            // Moves on by one byte, so a cut-off sequence such as E2 82 gives two replacement
            // characters.
            ++pos;
        } else {
            out.append(text.substr(pos, len));
            pos += len;
        }
    }
    return out;
}

// A field without comma, quote, CR or LF goes out unchanged; otherwise a"b becomes "a""b".
void AppendCsvField(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(text);
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

void AppendFixed(std::string& out, double value, int decimals) {
    static constexpr double Scale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals < 0 || decimals > 9 || !std::isfinite(value)) {
        return;
    }
    // Rounds halves away from zero on the magnitude. With 3 decimals 0.05 becomes 50 units, split
    // by 1000 into 0 and 50, and the padding to three digits gives 0.050.
    const double scaled = std::round(std::fabs(value) * Scale[decimals]);
    // Written as a negated less-than so that infinity from the multiplication is refused too;
    // below 1e18 the cast to 64 bits cannot overflow.
    if (!(scaled < 1e18)) {
        return;
    }
    const auto units = static_cast<std::uint64_t>(scaled);
    // The sign depends on the rounded units, so -0.0004 with 3 decimals prints 0.000 without a
    // minus.
    if (value < 0 && units != 0) {
        out += '-';
    }
    const auto divisor = static_cast<std::uint64_t>(Scale[decimals]);
    AppendDigits(out, units / divisor, 1);
    if (decimals > 0) {
        out += '.';
        AppendDigits(out, units % divisor, decimals);
    }
}

void AppendDms(std::string& out, double degrees) {
    if (!std::isfinite(degrees)) {
        return;
    }
    // Whole units of 0.00001 second, so that a rounding up carries into the minutes and degrees.
    const double scaled = std::round(std::fabs(degrees) * 3600.0 * 1e5);
    if (!(scaled < 1e18)) {
        return;
    }
    const auto units = static_cast<std::uint64_t>(scaled);
    if (degrees < 0 && units != 0) {
        out += '-';
    }
    constexpr std::uint64_t PerSecond = 100000;
    constexpr std::uint64_t PerMinute = 60 * PerSecond;
    // One degree is 360,000,000 units: 23.5 degrees is 8,460,000,000 units, giving 23 degrees with
    // 180,000,000 left, which is 30 minutes and 0 seconds.
    constexpr std::uint64_t PerDegree = 60 * PerMinute;
    AppendDigits(out, units / PerDegree, 1);
    out += "\xC2\xB0"; // degree sign
    AppendDigits(out, (units % PerDegree) / PerMinute, 2);
    out += "\xE2\x80\xB2"; // prime
    const std::uint64_t secondUnits = units % PerMinute;
    AppendDigits(out, secondUnits / PerSecond, 2);
    out += '.';
    AppendDigits(out, secondUnits % PerSecond, 5);
    out += "\xE2\x80\xB3"; // double prime
}

} // namespace hte::tools
