// The layout of FormatNumber's text: the shape of a display pattern, the one writer that lays out the
// decimal digits of a rounded value by that shape, and the converter's row writer, which writes the same
// text for the commonest numbers in a few fixed-size stores. Kept apart from the rounding rules in
// NumberText.cpp, which decide the digits; this part only places them, and is inline so that the row
// writer makes no calls.
#pragma once

#include "base/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace hte::base::detail {

namespace layout {

// The shape by scanning the pattern text: any pattern of "#", "0" and ".".
inline PatternShape ScanShape(std::string_view pattern) {
    std::size_t point = 0;
    std::size_t firstZero = pattern.size();
    for (; point < pattern.size() && pattern[point] != '.'; ++point) {
        if (pattern[point] == '0' && firstZero == pattern.size()) {
            firstZero = point;
        }
    }
    PatternShape shape;
    shape.MinIntDigits = firstZero < point ? static_cast<int>(point - firstZero) : 0;
    shape.Decimals = point < pattern.size() ? static_cast<int>(pattern.size() - point - 1) : 0;
    return shape;
}

inline bool Is(std::string_view pattern, std::string_view known) {
    // Same size checked by the caller; a compare of a constant length compiles to a few loads.
    return pattern.data() == known.data() || std::memcmp(pattern.data(), known.data(), known.size()) == 0;
}

inline constexpr std::string_view DigitPairs =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline constexpr std::array<std::uint64_t, 20> PowersOfTen = [] {
    std::array<std::uint64_t, 20> p{};
    std::uint64_t v = 1;
    for (auto& x : p) {
        x = v;
        v *= 10;
    }
    return p;
}();

// Writes the digits of n backwards ending at p, two per step; nothing for 0. Returns the first digit.
[[gnu::always_inline]] inline char* WriteDigits(char* p, std::uint32_t n) {
    while (n >= 100) {
        const auto pair = static_cast<std::size_t>(n % 100) * 2;
        n /= 100;
        p -= 2;
        std::memcpy(p, DigitPairs.data() + pair, 2);
    }
    if (n >= 10) {
        const auto pair = static_cast<std::size_t>(n) * 2;
        p -= 2;
        std::memcpy(p, DigitPairs.data() + pair, 2);
    } else if (n != 0) {
        *--p = static_cast<char>('0' + n);
    }
    return p;
}

// The same for any 64-bit n: eight digits at a time off a value beyond 32 bits, the rest in 32 bits.
[[gnu::always_inline]] inline char* WriteDigits64(char* p, std::uint64_t n) {
    while (n > 0xFFFFFFFFU) {
        auto low = static_cast<std::uint32_t>(n % 100000000U);
        n /= 100000000U;
        char* const stop = p - 8;
        p = WriteDigits(p, low);
        while (p > stop) {
            *--p = '0';
        }
    }
    return WriteDigits(p, static_cast<std::uint32_t>(n));
}

[[gnu::always_inline]] inline char* ZerosBack(char* p, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        *--p = '0';
    }
    return p;
}

// The one layout writer. The value is the digits of mantissa followed by zeros more zeros, standing for
// |value| x 10^decimals; it is written backwards so that it ends at end, and its first character is
// returned: the decimal places, the separator, the whole part padded with zeros to MinIntDigits, and "-"
// for a negative value that is not zero. Decimals is the pattern's count when the caller knows it (which
// lets the compiler divide by a constant), or -1 to take it from the shape. end needs room for
// LayoutSize(...) characters before it.
template <int Decimals>
[[gnu::always_inline]] inline char* WriteLayout(char* const end, bool negative, std::uint64_t mantissa,
                                                std::size_t zeros, PatternShape shape,
                                                std::string_view separator) {
    const auto decimals = static_cast<std::size_t>(Decimals >= 0 ? Decimals : shape.Decimals);
    char* p = end;
    std::uint64_t whole = mantissa;
    std::size_t wholeZeros = zeros;
    if (decimals > 0) {
        const std::size_t placeZeros = std::min(zeros, decimals);
        p = ZerosBack(p, placeZeros);
        wholeZeros = zeros - placeZeros;
        const std::size_t placeDigits = decimals - placeZeros;
        if (placeDigits > 0) {
            std::uint64_t places = mantissa;
            whole = 0;
            if (placeDigits < PowersOfTen.size()) {
                whole = mantissa / PowersOfTen[placeDigits];
                places = mantissa - whole * PowersOfTen[placeDigits];
            }
            char* const stop = p - placeDigits;
            p = places <= 0xFFFFFFFFU ? WriteDigits(p, static_cast<std::uint32_t>(places))
                                      : WriteDigits64(p, places);
            while (p > stop) {
                *--p = '0';
            }
        }
        if (separator.size() == 1) {
            *--p = separator[0];
        } else {
            p -= separator.size();
            std::copy(separator.begin(), separator.end(), p);
        }
    }
    char* const intEnd = p;
    if (whole != 0) {
        p = ZerosBack(p, wholeZeros);
        p = whole <= 0xFFFFFFFFU ? WriteDigits(p, static_cast<std::uint32_t>(whole))
                                 : WriteDigits64(p, whole);
    }
    for (auto intDigits = static_cast<int>(intEnd - p); intDigits < shape.MinIntDigits; ++intDigits) {
        *--p = '0';
    }
    if (negative && mantissa != 0) {
        *--p = '-';
    }
    return p;
}

// The number of decimal digits of n; 0 for 0.
[[gnu::always_inline]] inline std::size_t CountDigits(std::uint64_t n) {
    if (n == 0) {
        return 0;
    }
    // 1233 / 4096 is just above log10(2): an estimate from the bit length that is exact or one short.
    const auto bits = static_cast<std::size_t>(64 - __builtin_clzll(n));
    const std::size_t estimate = (bits * 1233) >> 12;
    return estimate + (estimate < PowersOfTen.size() && n >= PowersOfTen[estimate] ? 1 : 0);
}

// The exact number of characters WriteLayout writes for the same arguments.
[[gnu::always_inline]] inline std::size_t LayoutSize(bool negative, std::uint64_t mantissa, std::size_t zeros,
                                                     PatternShape shape, std::string_view separator) {
    const auto decimals = static_cast<std::size_t>(shape.Decimals);
    const std::size_t digits = CountDigits(mantissa) + (mantissa == 0 ? 0 : zeros);
    const std::size_t whole = digits > decimals ? digits - decimals : 0;
    return (negative && mantissa != 0 ? 1 : 0) +
           std::max(whole, static_cast<std::size_t>(shape.MinIntDigits)) +
           (decimals > 0 ? separator.size() + decimals : 0);
}

} // namespace layout

// The eight patterns of the worksheet, the commonest first, are recognised by their length and text, which
// costs a few compares instead of a scan on every call; any other pattern is scanned.
struct KnownPattern {
    std::string_view Text;
    PatternShape Shape;
};
inline constexpr std::array<KnownPattern, 8> KnownPatterns{{
    {Pattern::Coordinate, {3, 0}},
    {Pattern::Offset, {3, 0}},
    {Pattern::NodeCorrection, {4, 0}},
    {Pattern::Correction, {3, 1}},
    {Pattern::CellIndex, {0, 0}},
    {Pattern::RowsOrSpacing, {0, 0}},
    {Pattern::Columns, {0, 0}},
    {Pattern::Origin, {0, 0}},
}};

inline PatternShape ShapeOf(std::string_view pattern) {
    for (const KnownPattern& known : KnownPatterns) {
        if (pattern.size() == known.Text.size() && layout::Is(pattern, known.Text)) {
            return known.Shape;
        }
    }
    return layout::ScanShape(pattern);
}

// ---------------------------------------------------------------------------------------------------------
// The integer rounding path of FormatNumber and the converter's row writer, inline so that the row writer
// makes no call for the commonest numbers; the rest of the rounding rules are in NumberText.cpp.

// The digits that FormatNumber lays out: |value| x 10^decimals rounded, as a mantissa followed by zeros.
struct Rounded {
    bool Negative = false;
    std::uint64_t Mantissa = 0;
    std::size_t Zeros = 0;
};

// The integer fast path, which most values take: y = |x| * 10^d, its floor plus one when the fraction is 0.5
// or more. False for a value near a half, or too large for it, which takes the exact path.
[[gnu::always_inline]] inline bool RoundFast(double value, double scale, Rounded& r) {
    // A value that is not finite fails the test below, and so does every value under a scale that is NaN
    // (too many places).
    const double y = std::fabs(value) * scale;
    if (!(y < 1e15)) {
        return false;
    }
    // 0 <= y < 1e15: the conversion truncates, which is the floor, and y - whole is exact.
    // Through a signed integer, which y < 1e15 fits: one conversion instruction each way.
    const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(y));
    const double fraction = y - static_cast<double>(static_cast<std::int64_t>(whole));
    // Rounding to 15 significant digits first can move y by up to 5e-15 * y, and the product above is
    // off by half an ulp: outside this band around the half both steps agree with plain rounding.
    const double band = 1e-6 + 1e-14 * y;
    if (!(std::fabs(fraction - 0.5) > band)) {
        return false;
    }
    // The same integer as whole + (fraction >= 0.5): below 1e15 the ulp of y is at most 1/8, so
    // y + 0.5 is exact and its floor is that. It is formed from y directly, which keeps the test
    // above off the path of the digits.
    r = {std::signbit(value), static_cast<std::uint64_t>(static_cast<std::int64_t>(y + 0.5)), 0};
    return true;
}

// The two characters of n < 100 as a 16-bit word in memory order.
[[gnu::always_inline]] inline std::uint64_t PairWord(std::uint32_t n) {
    std::uint16_t pair = 0;
    std::memcpy(&pair, layout::DigitPairs.data() + static_cast<std::size_t>(n) * 2, 2);
    return pair;
}

// A word of up to eight characters in memory order (the first character in the lowest byte), stored at p.
[[gnu::always_inline]] inline void StoreChars(char* p, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    std::memcpy(p, &word, 8);
}

// The digits of n < 10^8 padded to eight, as a word in memory order, in the eight bytes of one register:
// the two halves of four digits in its two 32-bit lanes, each split into two pairs in 16-bit lanes, each
// pair into its two digits in bytes. A division by 100 of a lane below 10^4 is (x * 10486) >> 20 and by 10
// of one below 100 is (x * 103) >> 10, exact over those ranges; no lane carries into the next.
[[gnu::always_inline]] inline std::uint64_t EightDigits(std::uint32_t n) {
    const std::uint32_t high = n / 10000;
    const std::uint64_t halves = high | std::uint64_t{n - high * 10000} << 32;
    const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007FU;
    const std::uint64_t pairs = hundreds | (halves - hundreds * 100) << 16;
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FU;
    const std::uint64_t digits = tens | (pairs - tens * 10) << 8;
    return digits + 0x3030303030303030U;
}

// WriteLayout's text, for a mantissa without trailing zeros (as the integer rounding path gives it), a
// one-character separator, 0, 3 or 4 places, a whole part below 10^8 and at most eight places of padding, in
// a few fixed-size stores and no loop: the sign, eight zeros, the digits over their end, then the separator
// and the places. It may write anything into the bytes after the text, up to dest + RowRoom.
inline constexpr std::size_t RowRoom = 32;
template <int Decimals>
[[gnu::always_inline]] inline std::size_t WriteShort(char* dest, const Rounded& r, PatternShape shape,
                                                     char separator) {
    static_assert(Decimals == 0 || Decimals == 3 || Decimals == 4);
    constexpr auto Scale = static_cast<std::uint32_t>(layout::PowersOfTen[Decimals]);
    const auto whole = static_cast<std::uint32_t>(r.Mantissa / Scale);
    const auto places = static_cast<std::uint32_t>(r.Mantissa - std::uint64_t{whole} * Scale);
    const std::size_t wholeDigits = layout::CountDigits(whole);
    const std::size_t intChars = std::max(wholeDigits, static_cast<std::size_t>(shape.MinIntDigits));
    const std::size_t signChars = r.Negative && r.Mantissa != 0 ? 1 : 0;
    dest[0] = '-'; // overwritten by the whole part when there is no sign
    char* const intStart = dest + signChars;
    StoreChars(intStart, 0x3030303030303030U);
    if (wholeDigits > 0) {
        StoreChars(intStart + intChars - wholeDigits, EightDigits(whole) >> (8 * (8 - wholeDigits)));
    }
    char* const point = intStart + intChars;
    if constexpr (Decimals == 3) {
        StoreChars(point, static_cast<unsigned char>(separator) | std::uint64_t{'0' + places / 100} << 8 |
                              PairWord(places % 100) << 16);
    } else if constexpr (Decimals == 4) {
        StoreChars(point, static_cast<unsigned char>(separator) | PairWord(places / 100) << 8 |
                              PairWord(places % 100) << 24);
    }
    return signChars + intChars + (Decimals > 0 ? 1 + Decimals : 0);
}

// FormatNumberTo into a row: dest has room for RowRoom characters, and the bytes after the text up to
// dest + RowRoom may be overwritten. Its length, or NoRoom for a longer text.
[[gnu::always_inline]] inline std::size_t FormatNumberToRow(char* dest, double value,
                                                            const NumberFormat& format) {
    Rounded r;
    if (RoundFast(value, format.Scale(), r) && format.Shape().MinIntDigits <= 8) {
        switch (format.PlainPlaces()) {
        case 0:
            if (r.Mantissa < 100000000U) {
                return WriteShort<0>(dest, r, format.Shape(), format.Separator()[0]);
            }
            break;
        case 3:
            if (r.Mantissa < 100000000000U) {
                return WriteShort<3>(dest, r, format.Shape(), format.Separator()[0]);
            }
            break;
        case 4:
            if (r.Mantissa < 1000000000000U) {
                return WriteShort<4>(dest, r, format.Shape(), format.Separator()[0]);
            }
            break;
        default:
            break;
        }
    }
    return FormatNumberTo(dest, RowRoom, value, format);
}

} // namespace hte::base::detail
