/*
 * Builds output text by appending to strings: cleaned UTF-8, CSV fields, fixed-point numbers and
 * angles. SafeText and MessageText walk the input one UTF-8 sequence at a time and pass a single
 * byte where Utf8SequenceLength finds none. The number functions round once, to a whole count of
 * the smallest printed unit, then divide that integer into its parts, so that a carry reaches the
 * higher places.
 */
#include "survey/Csv.h"

#include "survey/Encoding.h"
#include "survey/OutputDialect.h"

#include <cmath>
#include <cstdint>

namespace hte::survey {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD

// Written backwards into a small buffer and appended in one piece.
void AppendDigits(std::string& out, std::uint64_t value, int minDigits) {
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = end;
    // The body runs once even for 0, which gives the digit 0. A 64-bit value has at most 20
    // digits, so the buffer holds any value.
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
        const std::size_t len = survey::Utf8SequenceLength(text, pos);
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
        const std::size_t len = survey::Utf8SequenceLength(text, pos);
        if (len == 0 || text[pos] == '\0') {
            out += Replacement;
            // Only one byte is passed, so that good text right after a bad byte is kept: E1 41
            // gives U+FFFD and then A.
            ++pos;
        } else {
            out.append(text.substr(pos, len));
            pos += len;
        }
    }
    return out;
}

std::string MessageText(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        const std::size_t len = survey::Utf8SequenceLength(text, pos);
        // Control bytes are well-formed sequences of length 1, so without this test the last
        // branch would copy them as they are.
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
            ++pos;
        } else if (len == 0) {
            out += Replacement;
            // U+0080 to U+009F are encoded as C2 80 to C2 9F, so the second byte equals the code
            // point.
            ++pos;
        } else if (len == 2 && byte == 0xC2 && static_cast<unsigned char>(text[pos + 1]) < 0xA0) {
            const auto code = static_cast<unsigned char>(text[pos + 1]);
            out += "\\u00";
            out += Hex[code >> 4];
            out += Hex[code & 0xF];
            pos += 2;
        } else {
            out.append(text.substr(pos, len));
            pos += len;
        }
    }
    return out;
}

void AppendCsvField(std::string& out, std::string_view text) {
    survey::AppendTextField(out, text, survey::OutputDialect{});
}

void AppendFixed(std::string& out, double value, int decimals) {
    static constexpr double Scale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals < 0 || decimals > 9 || !std::isfinite(value)) {
        return;
    }
    const double scaled = std::round(std::fabs(value) * Scale[decimals]);
    // Below 1e18 the cast to 64 bits is defined. The test also stops an infinity, which a huge
    // value gives when scaled.
    if (!(scaled < 1e18)) {
        return;
    }
    const auto units = static_cast<std::uint64_t>(scaled);
    // The sign depends on the rounded count: -0.004 with 2 decimals has 0 units and is written
    // 0.00.
    if (value < 0 && units != 0) {
        out += '-';
    }
    const auto divisor = static_cast<std::uint64_t>(Scale[decimals]);
    AppendDigits(out, units / divisor, 1);
    if (decimals > 0) {
        out += '.';
        // The remainder needs its leading zeros: 3.05 with 2 decimals is 305 units, split into 3
        // and 5, and the 5 is padded to 05.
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
    // 1.9999999999 degrees rounds to 720000000 units, exactly two degrees, so it is written with
    // 00 minutes and 00.00000 seconds and not with 60 seconds.
    constexpr std::uint64_t PerSecond = 100000;
    constexpr std::uint64_t PerMinute = 60 * PerSecond;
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

} // namespace hte::survey
