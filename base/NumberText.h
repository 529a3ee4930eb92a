// Field text to number and number to field text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hte::base {

// The eight display patterns of the worksheet and the grid labels.
namespace Pattern {
inline constexpr std::string_view Coordinate = "#######.000"; // coordinates and heights
inline constexpr std::string_view Offset = "#####.000";       // cell offsets u, v
inline constexpr std::string_view NodeCorrection = "##.0000"; // node corrections in Text1
inline constexpr std::string_view Correction = "0.000";       // interpolated corrections Text4(0), Text4(1)
inline constexpr std::string_view CellIndex = "#####";        // cell row and column
inline constexpr std::string_view RowsOrSpacing = "######";   // grid row count and spacing
inline constexpr std::string_view Columns = "####";           // grid column count
inline constexpr std::string_view Origin = "#######";         // grid origin
} // namespace Pattern

// Reads a decimal number from the front of the text. Blanks, tabs and line feeds are ignored wherever they
// stand; an optional sign; digits with at most one decimal point, which is "." or the given regional
// separator; an optional exponent (E or D, either case, optional sign, digits). Reading stops at the first
// character that cannot continue the number. No number at the front gives 0. A number too large for a double
// gives an infinity, which the caller must refuse.
double ParseNumber(std::string_view text, std::string_view decimalSeparator = ".");

// ParseNumber's value, and whether the number is all the text holds (blanks aside). Not whole: characters
// follow that the number cannot take in ('476543.21abc' gives 476543.21), or no number stands at the front,
// so the text reads as 0 ('abc'); empty text, or only blanks, is whole.
struct NumberReading {
    double Value = 0.0;
    bool Whole = true;
};
NumberReading ReadNumber(std::string_view text, std::string_view decimalSeparator = ".");

// Renders a value by a pattern of "#" and "0" places, optionally "." and "0" places. The value is first
// rounded to 15 significant digits, then to the pattern's decimals, half away from zero. A value that rounds
// to zero shows no minus sign. "." is written as the given separator; no group separators. The value must be
// finite.
std::string FormatNumber(double value, std::string_view pattern, std::string_view decimalSeparator = ".");
std::string FormatNumber(std::int32_t value, std::string_view pattern,
                         std::string_view decimalSeparator = ".");

namespace detail {
struct PatternShape {
    int Decimals = 0;     // places after "."
    int MinIntDigits = 0; // places from the first "0" before "." to the point
};
} // namespace detail

// A display pattern resolved once, with the separator it writes: what FormatNumber finds out from the pattern
// text on every call, for a caller that writes many numbers by few patterns. It keeps a view of the
// separator, whose text must outlive it.
class NumberFormat {
public:
    constexpr NumberFormat() = default;
    explicit NumberFormat(std::string_view pattern, std::string_view decimalSeparator = ".");

    base::detail::PatternShape Shape() const { return shape_; }
    std::string_view Separator() const { return separator_; }
    // 10^Decimals for the integer rounding path, or NaN when there are too many places for it.
    double Scale() const { return scale_; }
    // The places of the row writer's short layout (0, 3 or 4 with a one-character separator), or -1 for none.
    int PlainPlaces() const { return plainPlaces_; }

private:
    base::detail::PatternShape shape_;
    std::string_view separator_ = ".";
    double scale_ = 1.0;
    int plainPlaces_ = 0;
};

// FormatNumber(value, pattern, separator) for the pattern and separator of the format.
std::string FormatNumber(double value, const NumberFormat& format);
// The same text written to dest, which has room for room characters: its length, or NoRoom, with nothing
// written, when it is longer. The value must be finite.
inline constexpr std::size_t NoRoom = static_cast<std::size_t>(-1);
std::size_t FormatNumberTo(char* dest, std::size_t room, double value, const NumberFormat& format);

// Strict reading for batch input: the whole text must be one number (optional sign, digits with at most one
// ".", optional exponent E or e with optional sign and digits), nothing before or after it.
std::optional<double> ParseNumberStrict(std::string_view text);
// The same into value, and whether the text is such a number (value is left as it was when not): for the
// reader of every batch line, where the optional's flag would go through memory.
bool ParseNumberStrict(std::string_view text, double& value);

namespace detail {
// FormatNumber's exact path, which the fast path must always agree with: the value rounded to 15 significant
// digits as a digit string, then to the pattern's decimals. Declared for the tests that compare the two.
std::string FormatNumberExact(double value, std::string_view pattern, std::string_view decimalSeparator);
} // namespace detail

} // namespace hte::base
