/*
 * Turns a typed angle into signed degrees by working from the outside in. ParseAngle strips
 * blanks, takes the sign and hemisphere letter off the ends and hands the rest to ReadParts, which
 * splits it into up to three digit strings with the mark after each. ValueOf then converts those
 * strings, and ParseAngle checks their ranges, adds them up and applies the sign last. Form is
 * checked before axis, sign and size, so a text with several faults is reported by the first check
 * it fails. Nothing is kept between calls.
 */
#include "survey/AngleText.h"

#include "base/Portable.h"
#include "survey/Quoting.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace hte::survey {

using namespace hte::base;

namespace {

enum class Mark : std::uint8_t { None, Degrees, Minutes, Seconds, Colon };

struct Part {
    std::string Digits; // with '.' as the decimal mark
    bool Fraction = false;
    // None means that blanks or the end of the text followed the number.
    Mark After = Mark::None;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
// A plain comparison instead of std::isdigit, which depends on the locale and is undefined for the
// negative char values that UTF-8 bytes can have.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The marks that may follow a part, longest first so that '' is read as seconds and not as two minutes.
struct MarkText {
    std::string_view Text;
    Mark Kind;
};
// The non-ASCII signs are spelled as UTF-8 bytes, so they match only text in that encoding.
constexpr std::array<MarkText, 13> Marks{{
    {"''", Mark::Seconds},
    {"\xC2\xB0", Mark::Degrees}, // U+00B0 degree sign
    {"\xC2\xBA", Mark::Degrees}, // U+00BA, often typed for the degree sign
    {"d", Mark::Degrees},
    {"'", Mark::Minutes},
    {"\xE2\x80\xB2", Mark::Minutes}, // U+2032 prime
    {"\xE2\x80\x99", Mark::Minutes}, // U+2019, what word processors make of '
    {"m", Mark::Minutes},
    {"\"", Mark::Seconds},
    {"\xE2\x80\xB3", Mark::Seconds}, // U+2033 double prime
    {"\xE2\x80\x9D", Mark::Seconds}, // U+201D, what word processors make of "
    {"s", Mark::Seconds},
    {":", Mark::Colon},
}};

// Degrees stays 0.0, which looks like a real angle, so callers must test Ok() first.
AngleResult Fail(AngleError error, std::string reason) {
    AngleResult r;
    r.Error = error;
    r.Reason = std::move(reason);
    return r;
}

const char* AxisName(Axis axis) {
    return axis == Axis::Latitude ? "latitude" : "longitude";
}

// Upper case only, which keeps S apart from the seconds mark s: 37d58m31.5sS uses both.
bool IsHemisphereLetter(char c) {
    return c == 'N' || c == 'S' || c == 'E' || c == 'W';
}

// Reads the parts of the number between the sign or letters; false with the reason when the text is not one.
bool ReadParts(std::string_view s, bool decimalComma, std::array<Part, 3>& parts, int& count,
               std::string& reason) {
    // Digits are appended and After is set only on a match, so parts must arrive freshly
    // initialized. On failure, parts and count may hold a partial reading.
    std::size_t pos = 0;
    count = 0;
    while (true) {
        while (pos < s.size() && IsBlank(s[pos])) {
            ++pos;
        }
        if (pos >= s.size()) {
            break;
        }
        // A sign or letter that ParseAngle left in place ends up here, such as the second minus of
        // "--5". So does ".5", since a part must start with a digit.
        if (!IsDigit(s[pos])) {
            reason = "unexpected text";
            return false;
        }
        // Checked before the index below is taken, which keeps a fourth number from writing past
        // the array.
        if (count == 3) {
            reason = "more than degrees, minutes and seconds";
            return false;
        }
        Part& part = parts[static_cast<std::size_t>(count++)];
        while (pos < s.size() && IsDigit(s[pos])) {
            part.Digits += s[pos++];
        }
        // Either mark is stored as '.', the form ValueOf converts. Without decimalComma the ',' of
        // "37,5" is left over and refused as unexpected text.
        if (pos < s.size() && (s[pos] == '.' || (decimalComma && s[pos] == ','))) {
            ++pos;
            if (pos >= s.size() || !IsDigit(s[pos])) {
                reason = "a decimal mark without digits after it";
                return false;
            }
            part.Digits += '.';
            part.Fraction = true;
            while (pos < s.size() && IsDigit(s[pos])) {
                part.Digits += s[pos++];
            }
        }
        while (pos < s.size() && IsBlank(s[pos])) {
            ++pos;
        }
        for (const MarkText& m : Marks) {
            // At the end of the text pos equals the size, for which substr gives an empty view
            // instead of throwing, and no mark matches.
            if (s.substr(pos).starts_with(m.Text)) {
                part.After = m.Kind;
                pos += m.Text.size();
                break;
            }
        }
        // Numbers without a mark between them need a blank: "37 58" passes because the character
        // before 5 is a blank, while "37x" and "1.2.3" fail. At least one digit was read, so pos -
        // 1 is a valid index.
        if (part.After == Mark::None && pos < s.size() && !IsBlank(s[pos - 1])) {
            reason = "unexpected text";
            return false;
        }
    }
    if (count == 0) {
        reason = "no number";
        return false;
    }
    // Each part in its place: degrees, then minutes, then seconds; colons between all parts or none.
    constexpr std::array<Mark, 3> Expected{Mark::Degrees, Mark::Minutes, Mark::Seconds};
    bool colon = false;
    bool other = false;
    for (int k = 0; k < count; ++k) {
        const Part& part = parts[static_cast<std::size_t>(k)];
        const bool last = k == count - 1;
        if (part.After == Mark::Colon) {
            if (last) {
                reason = "a colon after the last part";
                return false;
            }
            colon = true;
        } else if (!last) {
            // A blank counts as another separator too, so "37:58 31.5" is refused. The last part
            // is left out, so a closing seconds sign after 37:58:31.5 is accepted.
            other = true;
        }
        // The place decides the sign expected, so "58'" alone is refused, while "37 58'" passes: a
        // part without a sign is taken by its place.
        if (part.After != Mark::None && part.After != Mark::Colon &&
            part.After != Expected[static_cast<std::size_t>(k)]) {
            reason = "the degree, minute and second signs are out of order";
            return false;
        }
        if (part.Fraction && !last) {
            reason = "only the last part may have decimals";
            return false;
        }
    }
    if (colon && other) {
        reason = "colons mixed with other separators";
        return false;
    }
    return true;
}

// The value of a part; nothing when it is too large for a double. A part too small for one (0.000...1 with
// hundreds of zeros) is 0, which it differs from by less than any angle can show.
std::optional<double> ValueOf(const Part& part) {
    double value = 0.0;
    const char* const end = part.Digits.data() + part.Digits.size();
    const auto result = base::portable::FromChars(part.Digits.data(), end, value);
    // This error covers both too large and too small, so the digits must tell which. In "0.00...1"
    // the first nonzero digit comes after the mark, giving 0; in a long whole number find('.') is
    // npos, which is above any index, giving nothing.
    if (result.ec == std::errc::result_out_of_range) {
        if (part.Digits.find_first_not_of("0.") < part.Digits.find('.')) {
            return std::nullopt; // a nonzero digit before the decimal mark: the part overflows
        }
        return 0.0;
    }
    if (result.ec != std::errc{} || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

AngleResult ParseAngle(std::string_view text, Axis axis, bool decimalComma) {
    std::string_view s = text;
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    if (s.empty()) {
        return Fail(AngleError::Empty, std::string("the ") + AxisName(axis) + " is empty");
    }
    const std::string shown = QuoteForReport(text);
    // Used for faults of form; the later checks call Fail with their own error codes.
    auto notAngle = [&](const std::string& why) {
        return Fail(AngleError::NotAnAngle, shown + " is not an angle (" + why + ")");
    };

    char letter = 0;
    char sign = 0;
    // A sign or a letter, in either order, before the number.
    for (int k = 0; k < 2 && !s.empty(); ++k) {
        // At most one sign and one letter are taken, so "+S 37" and "S+37" read alike. A repeated
        // one stops the loop and stays in s for ReadParts to refuse.
        const char c = s.front();
        if ((c == '+' || c == '-') && sign == 0) {
            sign = c;
        } else if (IsHemisphereLetter(c) && letter == 0) {
            letter = c;
        } else {
            break;
        }
        s.remove_prefix(1);
        while (!s.empty() && IsBlank(s.front())) {
            s.remove_prefix(1);
        }
    }
    // Blanks before the letter, as in "37 N", remain in s and are skipped by ReadParts.
    if (!s.empty() && IsHemisphereLetter(s.back())) {
        if (letter != 0) {
            return notAngle("two hemisphere letters");
        }
        letter = s.back();
        s.remove_suffix(1);
    }

    std::array<Part, 3> parts{};
    int count = 0;
    std::string reason;
    if (!ReadParts(s, decimalComma, parts, count, reason)) {
        return notAngle(reason);
    }
    if (letter != 0) {
        const bool latitudeLetter = letter == 'N' || letter == 'S';
        // Both sides must agree: N or S with a latitude, E or W with a longitude. This comes
        // before the minus check, so "-37E" as a latitude is reported as a wrong letter.
        if (latitudeLetter != (axis == Axis::Latitude)) {
            return Fail(AngleError::WrongAxisLetter,
                        shown + ": " + std::string(1, letter) + " does not belong to a " + AxisName(axis));
        }
        if (sign == '-') {
            return Fail(AngleError::LetterAndMinus,
                        shown + ": a minus sign and a hemisphere letter together are ambiguous");
        }
    }
    const std::optional<double> degrees = ValueOf(parts[0]);
    // A part that was not typed counts as 0 without calling ValueOf, whose empty result would be
    // reported as too large.
    const std::optional<double> minutes = count > 1 ? ValueOf(parts[1]) : 0.0;
    const std::optional<double> seconds = count > 2 ? ValueOf(parts[2]) : 0.0;
    if (!degrees || !minutes || !seconds) {
        return Fail(AngleError::PartTooLarge, shown + ": a part is too large to be read");
    }
    if (!(*minutes < 60.0)) {
        return Fail(AngleError::MinutesTooLarge, shown + ": minutes must be below 60");
    }
    if (!(*seconds < 60.0)) {
        return Fail(AngleError::SecondsTooLarge, shown + ": seconds must be below 60");
    }
    // For 37°58'31.5" this is 37 + 0.966667 + 0.00875 = 37.975417.
    double value = *degrees + *minutes / 60.0 + *seconds / 3600.0;
    const double limit = axis == Axis::Latitude ? 90.0 : 180.0;
    // The value is still unsigned, so one upper limit serves both directions. Exactly 90 or 180 is
    // accepted; 90°0'0.1" as a latitude is not.
    if (!(value <= limit)) {
        return Fail(AngleError::OutOfRange, shown + ": a " + std::string(AxisName(axis)) + " lies within -" +
                                                (axis == Axis::Latitude ? "90 and 90" : "180 and 180") +
                                                " degrees");
    }
    // Negating the whole sum makes minutes and seconds count away from zero: -37°30' is -37.5, not
    // -36.5. Keeping the sign apart from the degrees also lets -0°30' come out as -0.5.
    if (sign == '-' || letter == 'S' || letter == 'W') {
        value = -value;
    }
    AngleResult r;
    r.Degrees = value;
    return r;
}

} // namespace hte::survey
