// Names from outside text compared without regard to case: encoding names, column and field names. Only the
// ASCII letters are folded, so that a name never changes with the locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hte::survey {

inline char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = AsciiLower(c);
    }
    return out;
}

inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (AsciiLower(a[k]) != AsciiLower(b[k])) {
            return false;
        }
    }
    return true;
}

} // namespace hte::survey
