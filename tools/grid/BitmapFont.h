// A built-in 5 x 7 bitmap font for the printable ASCII characters that the grid picture writes.
#pragma once

#include <array>
#include <cstdint>

namespace hte::tools {

inline constexpr int GlyphWidth = 5;
inline constexpr int GlyphHeight = 7;
inline constexpr int GlyphAdvance = 6; // one blank column between characters

// Seven rows from the top; bit 4 of each row is the leftmost pixel. A character without a glyph gets '?'.
std::array<std::uint8_t, 7> Glyph(char c);

} // namespace hte::tools
