// Text output of the tools: CSV fields (RFC 4180 quoting), safe text and fixed-point numbers.
#pragma once

#include <string>
#include <string_view>

namespace hte::survey {

// The text as valid UTF-8 without NUL: each byte that does not belong to a well-formed UTF-8 sequence, and
// each NUL, becomes U+FFFD.
std::string SafeText(std::string_view text);
// True when the text is valid UTF-8 and holds no NUL.
bool IsSafeText(std::string_view text);
// The text of a message to a terminal: SafeText, with every control character written as an escape that
// the terminal shows and does not act on: the bytes 0x00 to 0x1F and 0x7F as \x1b, the C1 controls
// U+0080 to U+009F as \u009b.
std::string MessageText(std::string_view text);

// Appends one CSV field: quoted (with quotes doubled) when it contains a comma, a quote, CR or LF.
void AppendCsvField(std::string& out, std::string_view text);

// Appends the value with a fixed number of decimals (0 to 9), rounded half away from zero, "." as decimal
// point, no minus sign on a value that rounds to zero. A value that is not finite or too large for 18
// digits appends nothing.
void AppendFixed(std::string& out, double value, int decimals);

// Appends an angle in degrees as degrees, minutes and seconds with five decimals of a second, e.g.
// 38°02′51.12345″ (degree sign, prime, double prime). Not finite: nothing.
void AppendDms(std::string& out, double degrees);

} // namespace hte::survey
