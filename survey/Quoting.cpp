#include "survey/Quoting.h"

namespace hte::survey {

std::string QuoteForReport(std::string_view text) {
    constexpr std::size_t Max = 40;
    std::string quoted = "'";
    if (text.size() <= Max) {
        quoted.append(text);
        quoted += '\'';
        return quoted;
    }
    std::size_t cut = Max;
    // Back over UTF-8 continuation bytes, so that no character is cut in two.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    quoted.append(text.substr(0, cut));
    quoted += "...'";
    return quoted;
}

} // namespace hte::survey
