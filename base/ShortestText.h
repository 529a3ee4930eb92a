// The shortest decimal text that reads back as a double, for handing a full-precision value on as text and
// for the numbers of messages and headers. One definition for every layer, the browser build included
// (through the portable writer of base/Portable.h). A leaf header: grid/ may use it.
#pragma once

#include "base/Portable.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace hte::base {

// With an exponent where that is shorter: 0.5, 2150000, 1e+15, 1.5e-07, inf, nan.
inline std::string_view ShortestTextTo(double value, std::array<char, 32>& buffer) {
    const auto result =
        base::portable::ToCharsShortest(buffer.data(), buffer.data() + buffer.size(), value, true);
    return {buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())};
}

inline std::string ShortestText(double value) {
    std::array<char, 32> buffer{};
    return std::string(ShortestTextTo(value, buffer));
}

// Never with an exponent: 400000, not 4e+05.
inline std::string ShortestFixedText(double value) {
    std::array<char, 400> buffer{};
    const auto result =
        base::portable::ToCharsShortest(buffer.data(), buffer.data() + buffer.size(), value, false);
    return {buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())};
}

} // namespace hte::base
