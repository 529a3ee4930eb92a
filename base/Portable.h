// The few standard-library facilities that not every toolchain we build with provides: std::bit_cast and
// the floating-point std::from_chars / std::to_chars. The WebAssembly toolchain's libc++ lacks all three.
//
// Each has a fallback that gives exactly the same results: memcpy for the bit cast, and for the numbers the
// C library's strtod and snprintf in the "C" locale (both correctly rounded in glibc and musl), with the
// same grammar, end pointer and error codes as the standard calls for the forms used here. The build picks
// the standard call when it compiles (cmake/Portable.cmake sets HTE_HAS_STD_BIT_CAST and
// HTE_HAS_STD_FLOAT_CHARCONV) and the fallback otherwise; both are always compiled where they can be, so the
// unit tests check that they agree.
//
// A leaf header: it includes nothing of ours, so grid/ may use it as it uses WorkingSet.h.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <system_error>
#include <type_traits>

#if HTE_HAS_STD_BIT_CAST
#include <bit>
#endif

namespace hte::base::portable {

namespace fallback {

template <typename To, typename From> To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "a bit cast keeps the size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

// The "C" locale for strtod and snprintf, made once and kept for the life of the program.
inline locale_t CLocale() noexcept {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches the calling thread to the "C" locale for one scope, so that the decimal point is "." whatever
// the program's locale (a Qt program sets it from the environment).
class CLocaleScope {
public:
    CLocaleScope() noexcept : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

inline bool IsDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// The end of the longest decimal number at the front of [first, last) that std::from_chars accepts in the
// given format: an optional "-", digits with at most one ".", at least one digit, then an exponent ("e" or
// "E", an optional sign, digits) required by scientific, refused by fixed and optional otherwise. nullptr
// when there is none. Hexadecimal, "inf" and "nan" are not read: no caller of ours passes them.
inline const char* ScanDecimal(const char* first, const char* last, std::chars_format format) noexcept {
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    bool anyDigit = false;
    while (p != last && IsDigit(*p)) {
        ++p;
        anyDigit = true;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && IsDigit(*p)) {
            ++p;
            anyDigit = true;
        }
    }
    if (!anyDigit) {
        return nullptr;
    }
    const bool exponentAllowed = format != std::chars_format::fixed;
    const bool exponentRequired = format == std::chars_format::scientific;
    if (exponentAllowed && p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q)) {
                ++q;
            }
            return q;
        }
    }
    return exponentRequired ? nullptr : p;
}

// As std::from_chars for a double: value is left untouched on any error; a number too large or too small
// for a double (it would read as infinity, or as zero though a digit is not zero) is result_out_of_range.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                        std::chars_format format = std::chars_format::general) noexcept {
    const char* const end = ScanDecimal(first, last, format);
    if (end == nullptr) {
        return {first, std::errc::invalid_argument};
    }
    const auto length = static_cast<std::size_t>(end - first);
    // strtod needs a terminated copy; the digits of a field or a batch line fit on the stack.
    char small[128];
    std::string large;
    char* text = small;
    if (length >= sizeof small) {
        large.assign(first, length);
        text = large.data();
    } else {
        std::memcpy(small, first, length);
        small[length] = '\0';
    }
    double parsed = 0.0;
    {
        const CLocaleScope scope;
        parsed = std::strtod(text, nullptr);
    }
    bool nonZeroDigit = false;
    for (const char* p = first; p != end && *p != 'e' && *p != 'E'; ++p) {
        if (*p >= '1' && *p <= '9') {
            nonZeroDigit = true;
            break;
        }
    }
    if (std::isinf(parsed) || (parsed == 0.0 && nonZeroDigit)) {
        return {end, std::errc::result_out_of_range};
    }
    value = parsed;
    return {end, std::errc{}};
}

// As std::to_chars(first, last, value, std::chars_format::scientific, precision): the text of printf's
// "%.*e" ("d.ddde+xx"), and "inf", "-inf", "nan" or "-nan" for the values that are not finite.
inline std::to_chars_result ToCharsScientific(char* first, char* last, double value, int precision) noexcept {
    const auto room = static_cast<std::size_t>(last - first);
    char text[400];
    int length = 0;
    if (std::isnan(value)) {
        length = std::snprintf(text, sizeof text, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        length = std::snprintf(text, sizeof text, "%s", value < 0 ? "-inf" : "inf");
    } else {
        const CLocaleScope scope;
        length = std::snprintf(text, sizeof text, "%.*e", precision, value);
    }
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text ||
        static_cast<std::size_t>(length) > room) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, std::errc{}};
}

// As std::to_chars(first, last, value) (format general, true) and std::to_chars(first, last, value,
// std::chars_format::fixed) (format fixed, false): the shortest decimal digits that read back as the value,
// laid out without an exponent (fixed) or, for general, in whichever of the fixed and the scientific layout
// is shorter, fixed on a tie. The digits are printf's "%.*e" at the smallest precision that reads back: the
// correctly rounded digits of that length, which are the closest such digits to the value (the "shortest"
// criterion of std::to_chars).
inline std::to_chars_result ToCharsShortest(char* first, char* last, double value, bool general) noexcept {
    char text[400];
    int length = 0;
    if (!std::isfinite(value)) {
        length = std::snprintf(text, sizeof text, "%s",
                               std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                                                 : (value < 0 ? "-inf" : "inf"));
    } else {
        const CLocaleScope scope;
        char sci[40];
        int precision = 0;
        for (; precision < 17; ++precision) {
            std::snprintf(sci, sizeof sci, "%.*e", precision, value);
            if (std::strtod(sci, nullptr) == value) {
                break;
            }
        }
        std::snprintf(sci, sizeof sci, "%.*e", precision, value);
        // sci is [-]d[.ddd]e(+|-)xx: the digits without the point, and the exponent.
        const char* s = sci;
        const bool negative = *s == '-';
        if (negative) {
            ++s;
        }
        char digits[24];
        int count = 0;
        for (; *s != 'e'; ++s) {
            if (*s != '.') {
                digits[count++] = *s;
            }
        }
        const int exponent = std::atoi(s + 1);
        char fixed[400];
        int f = 0;
        if (negative) {
            fixed[f++] = '-';
        }
        if (exponent >= count - 1) {
            // A whole number: every text of it without a point has as many digits, and the closest one is
            // its exact value.
            f = std::snprintf(fixed, sizeof fixed, "%.0f", value);
        } else if (exponent >= 0) {
            std::memcpy(fixed + f, digits, static_cast<std::size_t>(exponent + 1));
            f += exponent + 1;
            fixed[f++] = '.';
            std::memcpy(fixed + f, digits + exponent + 1, static_cast<std::size_t>(count - exponent - 1));
            f += count - exponent - 1;
        } else {
            fixed[f++] = '0';
            fixed[f++] = '.';
            for (int k = 0; k < -exponent - 1; ++k) {
                fixed[f++] = '0';
            }
            std::memcpy(fixed + f, digits, static_cast<std::size_t>(count));
            f += count;
        }
        // The scientific layout of the same digits: d[.ddd]e(+|-)xx, as sci already is.
        const int sciLength = static_cast<int>(std::strlen(sci));
        if (general && sciLength < f) {
            std::memcpy(text, sci, static_cast<std::size_t>(sciLength));
            length = sciLength;
        } else {
            std::memcpy(text, fixed, static_cast<std::size_t>(f));
            length = f;
        }
    }
    if (length < 0 || static_cast<std::size_t>(length) > static_cast<std::size_t>(last - first)) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, std::errc{}};
}

} // namespace fallback

#if HTE_HAS_STD_FLOAT_CHARCONV
namespace standard {

inline std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                        std::chars_format format = std::chars_format::general) noexcept {
    return std::from_chars(first, last, value, format);
}

inline std::to_chars_result ToCharsScientific(char* first, char* last, double value, int precision) noexcept {
    return std::to_chars(first, last, value, std::chars_format::scientific, precision);
}

inline std::to_chars_result ToCharsShortest(char* first, char* last, double value, bool general) noexcept {
    return general ? std::to_chars(first, last, value)
                   : std::to_chars(first, last, value, std::chars_format::fixed);
}

} // namespace standard
namespace selected = standard;
#else
namespace selected = fallback;
#endif

// The calls the logic makes: the standard ones where the toolchain has them, the fallback otherwise.
template <typename To, typename From> To BitCast(const From& from) noexcept {
#if HTE_HAS_STD_BIT_CAST
    return std::bit_cast<To>(from);
#else
    return fallback::BitCast<To>(from);
#endif
}

inline std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                        std::chars_format format = std::chars_format::general) noexcept {
    return selected::FromChars(first, last, value, format);
}

inline std::to_chars_result ToCharsScientific(char* first, char* last, double value, int precision) noexcept {
    return selected::ToCharsScientific(first, last, value, precision);
}

// The shortest text that reads back as the value: with an exponent where that is shorter (general), or never
// (fixed: 400000, not 4e+05).
inline std::to_chars_result ToCharsShortest(char* first, char* last, double value, bool general) noexcept {
    return selected::ToCharsShortest(first, last, value, general);
}

} // namespace hte::base::portable
