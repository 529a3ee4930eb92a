// The few JSON texts that the engine hands to the page: strings, numbers and colours.
#pragma once

#include "window/WindowInterface.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace hte::web {

// Appends text as a JSON string. The bytes are UTF-8 and pass through; quotes, backslashes and control
// characters are escaped.
inline void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Appends the texts as a JSON array of strings.
template <typename Texts> void AppendJsonStrings(std::string& out, const Texts& texts) {
    out += '[';
    bool first = true;
    for (std::string_view text : texts) {
        if (!first) {
            out += ',';
        }
        first = false;
        AppendJsonString(out, text);
    }
    out += ']';
}

// A finite number with enough digits to read back the same double; JSON has no NaN or infinity, so those
// become null (the page then draws nothing).
inline std::string JsonNumber(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

inline std::string JsonRgb(window::Rgb colour) {
    return "[" + std::to_string(colour.R) + "," + std::to_string(colour.G) + "," + std::to_string(colour.B) +
           "]";
}

} // namespace hte::web
