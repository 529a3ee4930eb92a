// Numbers as the export's text files give them.
#pragma once

#include <array>
#include <charconv>
#include <string>

namespace hte::projexport {

// value with decimals digits after the point ("412000.000").
inline std::string Fixed(double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, decimals);
    return std::string(buffer.data(), written.ptr);
}

} // namespace hte::projexport
