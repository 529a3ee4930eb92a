// Latitude and longitude typed as text: decimal degrees or degrees, minutes and seconds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hte::survey {

enum class Axis : std::uint8_t { Latitude, Longitude };

enum class AngleError : std::uint8_t {
    None,
    Empty,           // nothing but blanks
    NotAnAngle,      // some part of the text is not part of an angle
    OutOfRange,      // a latitude beyond +-90 degrees, a longitude beyond +-180 degrees
    MinutesTooLarge, // 60 minutes or more
    SecondsTooLarge, // 60 seconds or more
    LetterAndMinus,  // a hemisphere letter and a minus sign together
    WrongAxisLetter, // E or W on a latitude, N or S on a longitude
    PartTooLarge,    // a part too large for a double (hundreds of digits), which must not read as 0
};

struct AngleResult {
    AngleError Error = AngleError::None;
    double Degrees = 0.0; // signed: north and east positive; meaningful only when Error is None
    std::string Reason;   // an English sentence for the report when Error is not None
    bool Ok() const { return Error == AngleError::None; }
};

// Reads the whole text as one angle in degrees. The forms:
//   decimal degrees            37.9754   -23.5   37.9754N
//   degrees, minutes, seconds  37°58'31.5"  37°58′31.5″  37 58 31.5  37:58:31.5  37d58m31.5s
//   degrees and minutes        37°58.525'  37 58.525  37:58.525
// Only the last part may have decimals; minutes and seconds are below 60. One optional hemisphere letter (N,
// S for a latitude, E, W for a longitude, upper case, before or after the number), or one sign before it: S
// and W, or a minus sign, make the angle negative; a letter with a plus sign is accepted, with a minus sign
// it is refused. The degree sign may be ° or º; the minute sign ', ′ or ’; the second sign ", ″, ” or ''.
// Blanks may stand around each part. With decimalComma a ',' is a decimal mark as well as '.'. Nothing is
// read as 0: a text that is not wholly an angle is refused with the reason.
AngleResult ParseAngle(std::string_view text, Axis axis, bool decimalComma = false);

} // namespace hte::survey
