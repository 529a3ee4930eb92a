// Field text to number and number to field text.
//
// Reading gathers the cleaned characters of the number (significant digits and a decimal exponent). Up to 15
// digits with a small exponent convert exactly in one multiplication or division; anything else goes through
// std::from_chars, which rounds correctly. More than MaxStoredDigits significant digits are cut to that many
// plus one "sticky" digit that stands for the non-zero ones dropped: a double is decided by its first 767
// significant digits, so the value stays exact and no buffer grows with the input.
//
// Writing rounds the value first to 15 significant digits, then to the pattern's decimals, half away from
// zero. Most values take an integer fast path (y = |x| * 10^d, its floor plus one when the fraction is 0.5 or
// more, printed by hand from a uint64); values near a half, or too large for that, take an exact path over
// the 15 significant digits of the value, rounded as a digit string.
#include "core/NumberText.h"

#include "core/Portable.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace hte {

namespace {

// ---------------------------------------------------------------------------------------------------------
// Reading

// Powers of ten exactly representable as doubles.
constexpr std::array<double, 23> PowersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr int MaxStoredDigits = 800;
constexpr int ExactMantissaDigits = 15; // below 2^53, so the mantissa converts to a double exactly
constexpr std::int64_t ExponentLimit = 1'000'000'000; // exponent digits saturate here; far beyond any double

// Collects a decimal number as 0.DIGITS x 10^(PointExponent + Exponent).
class DecimalBuilder {
public:
    void AddDigit(char c, bool afterPoint) {
        if (stored_ == 0 && !dropped_ && c == '0') {
            if (afterPoint) {
                --pointExponent_; // a zero between the point and the first significant digit
            }
            return;
        }
        if (!afterPoint) {
            ++pointExponent_;
        }
        if (stored_ < ExactMantissaDigits) {
            mantissa_ = mantissa_ * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (stored_ < MaxStoredDigits) {
            digits_[static_cast<std::size_t>(stored_++)] = c;
        } else if (c != '0') {
            dropped_ = true;
        }
    }

    void AddExponentDigit(char c) {
        if (exponent_ < ExponentLimit) {
            exponent_ = exponent_ * 10 + (c - '0');
        }
    }

    void SetExponentNegative(bool negative) { exponentNegative_ = negative; }

    // The magnitude of the number (no sign); overflow gives infinity, underflow 0.
    [[nodiscard]] double Value() {
        if (stored_ == 0) {
            return 0.0;
        }
        int count = stored_;
        if (dropped_) {
            digits_[static_cast<std::size_t>(count++)] = '1';
        }
        const std::int64_t magnitude = pointExponent_ + (exponentNegative_ ? -exponent_ : exponent_);
        if (magnitude > 400) {
            return std::numeric_limits<double>::infinity();
        }
        if (magnitude < -400) {
            return 0.0;
        }
        // value = DIGITS x 10^(magnitude - count); |magnitude - count| is below 1300 here.
        const std::int64_t scale = magnitude - count;
        if (count <= ExactMantissaDigits && scale >= -22 && scale <= 22) {
            // Both factors are exact doubles, so the one multiplication or division rounds correctly
            // (Clinger, "How to read floating point numbers accurately", 1990).
            const auto m = static_cast<double>(mantissa_);
            const double p = PowersOfTen[static_cast<std::size_t>(scale < 0 ? -scale : scale)];
            return scale < 0 ? m / p : m * p;
        }
        char* end = digits_.data() + count;
        *end++ = 'e';
        const auto [ptr, ec] = std::to_chars(end, digits_.data() + digits_.size(), static_cast<int>(scale));
        (void)ec; // the buffer always has room for the exponent
        double value = 0.0;
        const auto result = portable::FromChars(digits_.data(), ptr, value, std::chars_format::scientific);
        if (result.ec == std::errc::result_out_of_range) {
            return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        }
        return value;
    }

private:
    // Written before it is read; left uninitialised because clearing it would cost more than the reading.
    std::array<char, MaxStoredDigits + 16> digits_; // NOLINT(cppcoreguidelines-pro-type-member-init)
    std::uint64_t mantissa_ = 0;                    // the first ExactMantissaDigits stored digits
    int stored_ = 0;
    bool dropped_ = false;
    std::int64_t pointExponent_ = 0;
    std::int64_t exponent_ = 0;
    bool exponentNegative_ = false;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The plain text that most fields and every batch line hold: an optional "-", then digits with at most one
// ".", and nothing else, at most ExactMantissaDigits digits in all. Its digits form an integer below 2^53 and
// at most that many places follow the point, so one division by an exact power of ten rounds correctly and
// gives the very double that DecimalBuilder reaches for the same text. False for any other text, which
// takes the full reading.
constexpr std::size_t PlainFromCharsLimit = 64;

bool ReadPlain(std::string_view text, double& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    bool negative = false;
    if (p != end && *p == '-') {
        negative = true;
        ++p;
    }
    // More than 19 digits wrap the mantissa, but such a text is refused below before it is used.
    std::uint64_t mantissa = 0;
    int digits = 0;
    int pointAt = -1; // digits before the point
    for (; p != end; ++p) {
        const auto d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'};
        if (d < 10) {
            mantissa = mantissa * 10 + d;
            ++digits;
        } else if (*p == '.' && pointAt < 0) {
            pointAt = digits;
        } else {
            return false;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (digits > ExactMantissaDigits) {
        // Too many digits for one exact division, but still a plain decimal of a few dozen characters, far
        // from the limits of a double: std::from_chars rounds it correctly, as DecimalBuilder does, so both
        // give the same double.
        if (text.size() > PlainFromCharsLimit) {
            return false;
        }
        const auto result = portable::FromChars(text.data(), end, value, std::chars_format::fixed);
        return result.ec == std::errc{} && result.ptr == end;
    }
    const int places = pointAt < 0 ? 0 : digits - pointAt;
    const double magnitude = static_cast<double>(mantissa) / PowersOfTen[static_cast<std::size_t>(places)];
    value = negative ? -magnitude : magnitude;
    return true;
}
bool IsIgnoredBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Reads from the front of text with blanks ignored everywhere; see the header for the rules.
class LenientReader {
public:
    LenientReader(std::string_view text, std::string_view separator)
        : text_(text), separator_(separator == "." ? std::string_view{} : separator) {}

    double Read() {
        SkipBlanks();
        bool negative = false;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            negative = text_[pos_] == '-';
            ++pos_;
        }
        DecimalBuilder number;
        bool anyDigit = false;
        bool afterPoint = false;
        for (;;) {
            SkipBlanks();
            if (pos_ >= text_.size()) {
                break;
            }
            const char c = text_[pos_];
            if (IsDigit(c)) {
                number.AddDigit(c, afterPoint);
                anyDigit = true;
                ++pos_;
            } else if (!afterPoint && c == '.') {
                afterPoint = true;
                ++pos_;
            } else if (!afterPoint && !separator_.empty() && text_.substr(pos_).starts_with(separator_)) {
                afterPoint = true;
                pos_ += separator_.size();
            } else {
                break;
            }
        }
        if (anyDigit) {
            ReadExponent(number);
        }
        const double magnitude = number.Value();
        return negative ? -magnitude : magnitude;
    }

private:
    void SkipBlanks() {
        while (pos_ < text_.size() && IsIgnoredBlank(text_[pos_])) {
            ++pos_;
        }
    }

    // An exponent counts only when at least one digit follows its letter and sign; otherwise the number ends
    // before the letter.
    void ReadExponent(DecimalBuilder& number) {
        if (pos_ >= text_.size()) {
            return;
        }
        const char letter = text_[pos_];
        if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') {
            return;
        }
        ++pos_;
        SkipBlanks();
        bool negative = false;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            negative = text_[pos_] == '-';
            ++pos_;
        }
        bool anyDigit = false;
        for (;;) {
            SkipBlanks();
            if (pos_ >= text_.size() || !IsDigit(text_[pos_])) {
                break;
            }
            number.AddExponentDigit(text_[pos_]);
            anyDigit = true;
            ++pos_;
        }
        if (anyDigit) {
            number.SetExponentNegative(negative);
        }
    }

    std::string_view text_;
    std::string_view separator_; // empty when only "." is a decimal point
    std::size_t pos_ = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Writing

struct PatternShape {
    int Decimals = 0;     // places after "."
    int MinIntDigits = 0; // places from the first "0" before "." to the point
};

// The shape by scanning the pattern text: any pattern of "#", "0" and ".".
PatternShape ScanShape(std::string_view pattern) {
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

bool Is(std::string_view pattern, std::string_view known) {
    // Same size checked by the caller; a compare of a constant length compiles to a few loads.
    return pattern.data() == known.data() || std::memcmp(pattern.data(), known.data(), known.size()) == 0;
}

// The eight patterns of the worksheet are recognised by their length and text, which costs a few compares
// instead of a scan on every call; any other pattern is scanned.
PatternShape ShapeOf(std::string_view pattern) {
    switch (pattern.size()) {
    case Pattern::Coordinate.size():
        if (Is(pattern, Pattern::Coordinate)) {
            return {3, 0};
        }
        break;
    case Pattern::Offset.size():
        if (Is(pattern, Pattern::Offset)) {
            return {3, 0};
        }
        break;
    case Pattern::NodeCorrection.size(): // also Pattern::Origin
        if (Is(pattern, Pattern::NodeCorrection)) {
            return {4, 0};
        }
        if (Is(pattern, Pattern::Origin)) {
            return {0, 0};
        }
        break;
    case Pattern::Correction.size(): // also Pattern::CellIndex
        if (Is(pattern, Pattern::Correction)) {
            return {3, 1};
        }
        if (Is(pattern, Pattern::CellIndex)) {
            return {0, 0};
        }
        break;
    case Pattern::RowsOrSpacing.size():
        if (Is(pattern, Pattern::RowsOrSpacing)) {
            return {0, 0};
        }
        break;
    case Pattern::Columns.size():
        if (Is(pattern, Pattern::Columns)) {
            return {0, 0};
        }
        break;
    default: break;
    }
    return ScanShape(pattern);
}

// Lays out a value given as the decimal digits of |value| x 10^decimals (no leading zeros; empty for zero).
std::string Layout(bool negative, std::string_view scaled, PatternShape shape, std::string_view separator) {
    const auto decimals = static_cast<std::size_t>(shape.Decimals);
    const auto minInt = static_cast<std::size_t>(shape.MinIntDigits);
    const std::size_t intLen = scaled.size() > decimals ? scaled.size() - decimals : 0;
    const std::size_t fracDigits = scaled.size() - intLen;

    std::string out;
    out.reserve(1 + std::max(intLen, minInt) + separator.size() + decimals);
    if (negative && !scaled.empty()) {
        out += '-';
    }
    if (intLen < minInt) {
        out.append(minInt - intLen, '0');
    }
    out.append(scaled.substr(0, intLen));
    if (decimals > 0) {
        out.append(separator);
        out.append(decimals - fracDigits, '0');
        out.append(scaled.substr(intLen));
    }
    return out;
}

// The fast path's layout of |value| * 10^decimals held in an integer, written backwards into a small buffer
// and copied into the string once. Needs decimals, the zero padding and the separator to fit the buffer.
constexpr std::size_t FastBufferSize = 80;

constexpr std::string_view DigitPairs =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

bool FitsFastLayout(PatternShape shape, std::string_view separator) {
    return shape.Decimals <= 22 && shape.MinIntDigits <= 20 && separator.size() <= 16;
}

// Writes the layout backwards so that it ends at end and returns its first character. Decimals is the
// pattern's count when it is a constant of the caller (which lets the compiler unroll the decimal places), or
// AnyDecimals to take it from the shape.
constexpr int AnyDecimals = -1;

// Writes the digits of n backwards ending at p, two per step; nothing for 0. Returns the first digit.
template <typename Unsigned>
[[gnu::always_inline]] inline char* WriteDigits(char* p, Unsigned n) {
    while (n >= 100) {
        const auto pair = static_cast<std::size_t>(n % 100) * 2;
        n /= 100;
        p -= 2;
        p[0] = DigitPairs[pair];
        p[1] = DigitPairs[pair + 1];
    }
    if (n >= 10) {
        const auto pair = static_cast<std::size_t>(n) * 2;
        p -= 2;
        p[0] = DigitPairs[pair];
        p[1] = DigitPairs[pair + 1];
    } else if (n != 0) {
        *--p = static_cast<char>('0' + n);
    }
    return p;
}

// The layout for a constant count of decimals (0 to 9): the places after the point and the whole part are
// split off first, so that the digits are made in 32-bit steps whenever the whole part allows.
template <int Decimals>
[[gnu::always_inline]] inline char* WriteLayoutFixed(char* const end, bool negative, std::uint64_t scaled,
                                                     PatternShape shape, std::string_view separator) {
    static_assert(Decimals >= 0 && Decimals <= 9);
    constexpr std::uint64_t Unit = [] {
        std::uint64_t u = 1;
        for (int k = 0; k < Decimals; ++k) {
            u *= 10;
        }
        return u;
    }();
    char* p = end;
    std::uint64_t whole = scaled;
    if constexpr (Decimals > 0) {
        whole = scaled / Unit;
        auto places = static_cast<std::uint32_t>(scaled - whole * Unit);
        for (int k = 0; k + 2 <= Decimals; k += 2) {
            const auto pair = static_cast<std::size_t>(places % 100) * 2;
            places /= 100;
            p -= 2;
            p[0] = DigitPairs[pair];
            p[1] = DigitPairs[pair + 1];
        }
        if constexpr (Decimals % 2 == 1) {
            *--p = static_cast<char>('0' + places);
        }
        if (separator.size() == 1) {
            *--p = separator[0];
        } else {
            p -= separator.size();
            std::copy(separator.begin(), separator.end(), p);
        }
    }
    char* const intEnd = p;
    p = whole <= 0xFFFFFFFFU ? WriteDigits(p, static_cast<std::uint32_t>(whole)) : WriteDigits(p, whole);
    auto intDigits = static_cast<int>(intEnd - p);
    for (; intDigits < shape.MinIntDigits; ++intDigits) {
        *--p = '0';
    }
    if (negative && scaled != 0) {
        *--p = '-';
    }
    return p;
}

template <int Decimals>
[[gnu::always_inline]] inline char* WriteLayout(char* const end, bool negative, std::uint64_t scaled,
                                                PatternShape shape, std::string_view separator) {
    const int decimals = Decimals == AnyDecimals ? shape.Decimals : Decimals;
    char* p = end;
    const bool isZero = scaled == 0;
    if (decimals > 0) {
        int left = decimals;
        for (; left >= 2; left -= 2) {
            const auto pair = static_cast<std::size_t>(scaled % 100) * 2;
            scaled /= 100;
            p -= 2;
            p[0] = DigitPairs[pair];
            p[1] = DigitPairs[pair + 1];
        }
        if (left == 1) {
            *--p = static_cast<char>('0' + scaled % 10);
            scaled /= 10;
        }
        if (separator.size() == 1) {
            *--p = separator[0];
        } else {
            p -= separator.size();
            std::copy(separator.begin(), separator.end(), p);
        }
    }
    char* const intEnd = p;
    while (scaled >= 100) {
        const auto pair = static_cast<std::size_t>(scaled % 100) * 2;
        scaled /= 100;
        p -= 2;
        p[0] = DigitPairs[pair];
        p[1] = DigitPairs[pair + 1];
    }
    if (scaled >= 10) {
        const auto pair = static_cast<std::size_t>(scaled) * 2;
        p -= 2;
        p[0] = DigitPairs[pair];
        p[1] = DigitPairs[pair + 1];
    } else if (scaled != 0) {
        *--p = static_cast<char>('0' + scaled);
    }
    auto intDigits = static_cast<int>(intEnd - p);
    for (; intDigits < shape.MinIntDigits; ++intDigits) {
        *--p = '0';
    }
    if (negative && !isZero) {
        *--p = '-';
    }
    return p;
}

std::string FastLayout(bool negative, std::uint64_t scaled, PatternShape shape, std::string_view separator) {
    std::array<char, FastBufferSize>
        buf; // NOLINT(cppcoreguidelines-pro-type-member-init): written before read
    char* const end = buf.data() + buf.size();
    char* p = nullptr;
    switch (shape.Decimals) {
    case 0: p = WriteLayoutFixed<0>(end, negative, scaled, shape, separator); break;
    case 3: p = WriteLayoutFixed<3>(end, negative, scaled, shape, separator); break;
    case 4: p = WriteLayoutFixed<4>(end, negative, scaled, shape, separator); break;
    default: p = WriteLayout<AnyDecimals>(end, negative, scaled, shape, separator); break;
    }
    return {p, static_cast<std::size_t>(end - p)};
}

// Digits of n without leading zeros, written at the end of buf; empty for 0.
std::string_view DigitsOf(std::uint64_t n, std::array<char, 24>& buf) {
    char* end = buf.data() + buf.size();
    char* p = end;
    while (n != 0) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return {p, static_cast<std::size_t>(end - p)};
}

} // namespace

namespace detail {

// The exact path: 15 significant digits, correctly rounded, from std::to_chars in scientific form (the same
// text as printf's "%.14e", but never touched by the locale), then decimal rounding of that digit string,
// half away from zero.
std::string FormatNumberExact(double value, std::string_view pattern, std::string_view decimalSeparator) {
    const PatternShape shape = ShapeOf(pattern);
    const double ax = std::fabs(value);
    std::array<char, 40> text{};
    const auto printed = portable::ToCharsScientific(text.data(), text.data() + text.size(), ax, 14);
    // text is "d.dddddddddddddde[+-]xx[x]"
    const std::string_view sci(text.data(), static_cast<std::size_t>(printed.ptr - text.data()));
    const std::size_t e = sci.find('e');
    std::string digits;
    digits.reserve(16);
    for (const char c : sci.substr(0, e)) {
        if (IsDigit(c)) {
            digits += c;
        }
    }
    std::string_view exponentText = sci.substr(e + 1);
    if (exponentText.starts_with('+')) {
        exponentText.remove_prefix(1);
    }
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // The digit string holds 0.DIGITS x 10^(exponent + 1); keep the digits down to the last decimal place.
    const long keep = static_cast<long>(exponent) + 1 + shape.Decimals;
    std::string scaled;
    if (keep >= static_cast<long>(digits.size())) {
        scaled = digits;
        scaled.append(static_cast<std::size_t>(keep) - digits.size(), '0');
    } else if (keep >= 0) {
        const bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
        scaled = digits.substr(0, static_cast<std::size_t>(keep));
        if (roundUp) {
            std::size_t i = scaled.size();
            while (i > 0 && scaled[i - 1] == '9') {
                scaled[--i] = '0';
            }
            if (i == 0) {
                scaled.insert(scaled.begin(), '1');
            } else {
                ++scaled[i - 1];
            }
        }
    }
    const std::size_t first = scaled.find_first_not_of('0');
    scaled.erase(0, first == std::string::npos ? scaled.size() : first);
    return Layout(std::signbit(value), scaled, shape, decimalSeparator);
}

} // namespace detail

double ParseNumber(std::string_view text, std::string_view decimalSeparator) {
    if (double value = 0.0; ReadPlain(text, value)) {
        return value;
    }
    return LenientReader(text, decimalSeparator).Read();
}

std::string FormatNumber(double value, std::string_view pattern, std::string_view decimalSeparator) {
    assert(std::isfinite(value) && "FormatNumber needs a finite value");
    if (!std::isfinite(value)) {
        return {};
    }
    const PatternShape shape = ShapeOf(pattern);
    if (shape.Decimals < static_cast<int>(PowersOfTen.size())) {
        const double y = std::fabs(value) * PowersOfTen[static_cast<std::size_t>(shape.Decimals)];
        if (y < 1e15) {
            // 0 <= y < 1e15: the conversion truncates, which is the floor, and y - whole is exact.
            // Through a signed integer, which y < 1e15 fits: one conversion instruction each way.
            const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(y));
            const double fraction = y - static_cast<double>(static_cast<std::int64_t>(whole));
            // Rounding to 15 significant digits first can move y by up to 5e-15 * y, and the product above is
            // off by half an ulp: outside this band around the half both steps agree with plain rounding.
            const double band = 1e-6 + 1e-14 * y;
            if (std::fabs(fraction - 0.5) > band) {
                // The same integer as whole + (fraction >= 0.5): below 1e15 the ulp of y is at most 1/8, so
                // y + 0.5 is exact and its floor is that. It is formed from y directly, which keeps the test
                // above off the path of the digits.
                const auto scaled = static_cast<std::uint64_t>(static_cast<std::int64_t>(y + 0.5));
                if (FitsFastLayout(shape, decimalSeparator)) {
                    return FastLayout(std::signbit(value), scaled, shape, decimalSeparator);
                }
                std::array<char, 24> buf{};
                return Layout(std::signbit(value), DigitsOf(scaled, buf), shape, decimalSeparator);
            }
        }
    }
    return detail::FormatNumberExact(value, pattern, decimalSeparator);
}

std::string FormatNumber(std::int32_t value, std::string_view pattern, std::string_view decimalSeparator) {
    const PatternShape shape = ShapeOf(pattern);
    const std::int64_t wide = value;
    const auto magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
    if (shape.Decimals <= 9 && FitsFastLayout(shape, decimalSeparator)) {
        // |value| < 2^31, so |value| * 10^9 stays below 2^64
        return FastLayout(
            value < 0,
            magnitude * static_cast<std::uint64_t>(PowersOfTen[static_cast<std::size_t>(shape.Decimals)]),
            shape, decimalSeparator);
    }
    std::array<char, 24> buf{};
    std::string scaled(DigitsOf(magnitude, buf));
    if (!scaled.empty()) {
        scaled.append(static_cast<std::size_t>(shape.Decimals), '0');
    }
    return Layout(value < 0, scaled, shape, decimalSeparator);
}

std::optional<double> ParseNumberStrict(std::string_view text) {
    if (double value = 0.0; ReadPlain(text, value)) {
        return value;
    }
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    DecimalBuilder number;
    bool anyDigit = false;
    bool afterPoint = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (IsDigit(c)) {
            number.AddDigit(c, afterPoint);
            anyDigit = true;
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool exponentNegative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            exponentNegative = text[pos] == '-';
            ++pos;
        }
        bool anyExponentDigit = false;
        for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
            number.AddExponentDigit(text[pos]);
            anyExponentDigit = true;
        }
        if (!anyExponentDigit) {
            return std::nullopt;
        }
        number.SetExponentNegative(exponentNegative);
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    const double magnitude = number.Value();
    return negative ? -magnitude : magnitude;
}

} // namespace hte
