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
// more, as a uint64); values near a half, or too large for that, take an exact path over the 15 significant
// digits of the value, rounded as a digit string. Both end in the one layout of NumberLayout.h.
#include "base/NumberText.h"

#include "base/NumberLayout.h"
#include "base/Portable.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace hte::base {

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
        const auto result =
            base::portable::FromChars(digits_.data(), ptr, value, std::chars_format::scientific);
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
    // The digits before the point, then those after it, in two tight loops. More than 19 digits wrap the
    // mantissa, but such a text is refused below before it is used.
    std::uint64_t mantissa = 0;
    const char* const wholeStart = p;
    for (; p != end; ++p) {
        const auto d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'};
        if (d >= 10) {
            break;
        }
        mantissa = mantissa * 10 + d;
    }
    std::size_t digits = static_cast<std::size_t>(p - wholeStart);
    std::size_t places = 0;
    if (p != end && *p == '.') {
        ++p;
        const char* const placesStart = p;
        for (; p != end; ++p) {
            const auto d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'};
            if (d >= 10) {
                break;
            }
            mantissa = mantissa * 10 + d;
        }
        places = static_cast<std::size_t>(p - placesStart);
        digits += places;
    }
    if (p != end || digits == 0) {
        return false;
    }
    if (digits > ExactMantissaDigits) {
        // Too many digits for one exact division, but still a plain decimal of a few dozen characters, far
        // from the limits of a double: std::from_chars rounds it correctly, as DecimalBuilder does, so both
        // give the same double.
        if (text.size() > PlainFromCharsLimit) {
            return false;
        }
        const auto result = base::portable::FromChars(text.data(), end, value, std::chars_format::fixed);
        return result.ec == std::errc{} && result.ptr == end;
    }
    const double magnitude = static_cast<double>(mantissa) / PowersOfTen[places];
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
        anyDigit_ = anyDigit;
        const double magnitude = number.Value();
        return negative ? -magnitude : magnitude;
    }

    // After Read: whether the number was all the text held, or the text held only blanks.
    bool Whole() {
        SkipBlanks();
        return pos_ == text_.size() && (anyDigit_ || OnlyBlanks());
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
        const std::size_t beforeLetter = pos_;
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
        } else {
            pos_ = beforeLetter; // the number ended before the letter
        }
    }

    bool OnlyBlanks() const {
        for (const char c : text_) {
            if (!IsIgnoredBlank(c)) {
                return false;
            }
        }
        return true;
    }

    std::string_view text_;
    std::string_view separator_; // empty when only "." is a decimal point
    std::size_t pos_ = 0;
    bool anyDigit_ = false;
};

using base::detail::Rounded;
using base::detail::RoundFast;

// The exact path: 15 significant digits, correctly rounded, from std::to_chars in scientific form (the same
// text as printf's "%.14e", but never touched by the locale), then decimal rounding of that digit string,
// half away from zero.
Rounded RoundExact(double value, base::detail::PatternShape shape) {
    const double ax = std::fabs(value);
    std::array<char, 40> text{};
    const auto printed = base::portable::ToCharsScientific(text.data(), text.data() + text.size(), ax, 14);
    // text is "d.dddddddddddddde[+-]xx[x]"
    const std::string_view sci(text.data(), static_cast<std::size_t>(printed.ptr - text.data()));
    const std::size_t e = sci.find('e');
    std::array<char, 16> digits{};
    std::size_t count = 0;
    for (const char c : sci.substr(0, e)) {
        if (IsDigit(c) && count < digits.size()) {
            digits[count++] = c;
        }
    }
    std::string_view exponentText = sci.substr(e + 1);
    if (exponentText.starts_with('+')) {
        exponentText.remove_prefix(1);
    }
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // The digit string holds 0.DIGITS x 10^(exponent + 1); keep the digits down to the last decimal place,
    // as a mantissa of at most 16 digits (15 and a carry) followed by zeros.
    const long keep = static_cast<long>(exponent) + 1 + shape.Decimals;
    Rounded r{std::signbit(value), 0, 0};
    if (keep >= 0) {
        const auto kept = std::min(static_cast<std::size_t>(keep), count);
        for (std::size_t k = 0; k < kept; ++k) {
            r.Mantissa = r.Mantissa * 10 + static_cast<std::uint64_t>(digits[k] - '0');
        }
        if (kept < count && digits[kept] >= '5') {
            ++r.Mantissa; // a carry through nines gives one more digit, which the mantissa holds
        }
        r.Zeros = r.Mantissa == 0 ? 0 : static_cast<std::size_t>(keep) - kept;
    }
    return r;
}

// The text of the rounded digits into dest, which has room for room characters: its length, or NoRoom.
// The worksheet's counts of decimals get a writer that divides by a constant.
std::size_t LayoutTo(char* dest, std::size_t room, const Rounded& r, base::detail::PatternShape shape,
                     std::string_view separator) {
    namespace L = detail::layout;
    const std::size_t size = L::LayoutSize(r.Negative, r.Mantissa, r.Zeros, shape, separator);
    if (size > room) {
        return NoRoom;
    }
    char* const end = dest + size;
    const char* first = nullptr;
    switch (shape.Decimals) {
    case 0:
        first = L::WriteLayout<0>(end, r.Negative, r.Mantissa, r.Zeros, shape, separator);
        break;
    case 3:
        first = L::WriteLayout<3>(end, r.Negative, r.Mantissa, r.Zeros, shape, separator);
        break;
    case 4:
        first = L::WriteLayout<4>(end, r.Negative, r.Mantissa, r.Zeros, shape, separator);
        break;
    default:
        first = L::WriteLayout<-1>(end, r.Negative, r.Mantissa, r.Zeros, shape, separator);
        break;
    }
    assert(first == dest && "LayoutSize is the size that WriteLayout writes");
    (void)first;
    return size;
}

// FormatNumber's digits of a finite value: the integer path, or the exact one near a half or beyond it.
Rounded Round(double value, const NumberFormat& format) {
    Rounded r;
    if (!RoundFast(value, format.Scale(), r)) {
        r = RoundExact(value, format.Shape());
    }
    return r;
}

// The text of the rounded digits as a string.
std::string Layout(const Rounded& r, base::detail::PatternShape shape, std::string_view separator) {
    std::array<char, 64> buffer; // NOLINT(cppcoreguidelines-pro-type-member-init): written before read
    if (const std::size_t size = LayoutTo(buffer.data(), buffer.size(), r, shape, separator);
        size != NoRoom) {
        return {buffer.data(), size};
    }
    std::string text(detail::layout::LayoutSize(r.Negative, r.Mantissa, r.Zeros, shape, separator), '\0');
    LayoutTo(text.data(), text.size(), r, shape, separator);
    return text;
}

} // namespace

namespace detail {

std::string FormatNumberExact(double value, std::string_view pattern, std::string_view decimalSeparator) {
    const PatternShape shape = ShapeOf(pattern);
    return Layout(RoundExact(value, shape), shape, decimalSeparator);
}

} // namespace detail

double ParseNumber(std::string_view text, std::string_view decimalSeparator) {
    if (double value = 0.0; ReadPlain(text, value)) {
        return value;
    }
    return LenientReader(text, decimalSeparator).Read();
}

NumberFormat::NumberFormat(std::string_view pattern, std::string_view decimalSeparator)
    : shape_(base::detail::ShapeOf(pattern)), separator_(decimalSeparator),
      scale_(shape_.Decimals < static_cast<int>(PowersOfTen.size())
                 ? PowersOfTen[static_cast<std::size_t>(shape_.Decimals)]
                 : std::numeric_limits<double>::quiet_NaN()),
      plainPlaces_(decimalSeparator.size() == 1 &&
                           (shape_.Decimals == 0 || shape_.Decimals == 3 || shape_.Decimals == 4)
                       ? shape_.Decimals
                       : -1) {}

NumberReading ReadNumber(std::string_view text, std::string_view decimalSeparator) {
    NumberReading reading;
    if (ReadPlain(text, reading.Value)) {
        return reading;
    }
    LenientReader reader(text, decimalSeparator);
    reading.Value = reader.Read();
    reading.Whole = reader.Whole();
    return reading;
}

std::string FormatNumber(double value, std::string_view pattern, std::string_view decimalSeparator) {
    return FormatNumber(value, NumberFormat(pattern, decimalSeparator));
}

std::string FormatNumber(double value, const NumberFormat& format) {
    assert(std::isfinite(value) && "FormatNumber needs a finite value");
    if (!std::isfinite(value)) {
        return {};
    }
    return Layout(Round(value, format), format.Shape(), format.Separator());
}

std::size_t FormatNumberTo(char* dest, std::size_t room, double value, const NumberFormat& format) {
    assert(std::isfinite(value) && "FormatNumber needs a finite value");
    if (!std::isfinite(value)) {
        return 0;
    }
    return LayoutTo(dest, room, Round(value, format), format.Shape(), format.Separator());
}

std::string FormatNumber(std::int32_t value, std::string_view pattern, std::string_view decimalSeparator) {
    const base::detail::PatternShape shape = base::detail::ShapeOf(pattern);
    const std::int64_t wide = value;
    const auto magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
    return Layout({value < 0, magnitude, static_cast<std::size_t>(shape.Decimals)}, shape, decimalSeparator);
}

std::optional<double> ParseNumberStrict(std::string_view text) {
    if (double value = 0.0; ParseNumberStrict(text, value)) {
        return value;
    }
    return std::nullopt;
}

namespace {

// ParseNumberStrict for a text that is not plain, apart so that the plain path keeps a small frame.
[[gnu::noinline]] bool ParseNumberStrictFull(std::string_view text, double& value) {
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
        return false;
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
            return false;
        }
        number.SetExponentNegative(exponentNegative);
    }
    if (pos != text.size()) {
        return false;
    }
    const double magnitude = number.Value();
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

bool ParseNumberStrict(std::string_view text, double& value) {
    if (double plain = 0.0; ReadPlain(text, plain)) {
        value = plain;
        return true;
    }
    return ParseNumberStrictFull(text, value);
}

} // namespace hte::base
