// Quoting a piece of input in a message.
#pragma once

#include <string>
#include <string_view>

namespace hte::survey {

// The text in single quotes, cut to 40 bytes (at a character boundary, with "..." after it) so that a report
// line stays short.
std::string QuoteForReport(std::string_view text);

// The parts of a message joined in one string. (GCC 12 warns, wrongly, about "literal" + std::string&&.)
template <typename... Parts> std::string Concat(const Parts&... parts) {
    std::string out;
    (out.append(std::string_view(parts)), ...);
    return out;
}

} // namespace hte::survey
