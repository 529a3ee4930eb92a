// Text for the grid picture, drawn with FreeType from an outline font (DejaVu Sans, which covers Greek):
// anti-aliased glyphs blended into the image, widths for laying text out, and text elided in the middle to
// fit a width.
#pragma once

#include "render/Png.h"

#include <string>
#include <string_view>
#include <vector>

namespace hte::render {

// Where Debian's fonts-dejavu-core puts the font.
inline constexpr const char* DebianDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The file of DejaVu Sans: the first of places that can be read, else the one fontconfig matches for
// "DejaVu Sans" when it is that family (not a substitute). Empty when there is none.
std::string FindDejaVuSans(const std::vector<std::string>& places = {DebianDejaVuSans});

class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Loads the font file; empty on success, else the reason naming the file.
    std::string Open(const std::string& fontPath);

    // Sizes are the em in pixels. Text is UTF-8; bytes that are not valid UTF-8 and control characters are
    // drawn as U+FFFD. Nothing is drawn or measured before a successful Open.
    int Width(std::string_view text, int size);
    int Ascent(int size);     // from the top of a line to its baseline
    int LineHeight(int size); // from one baseline to the next
    // (x, top) is the top left of the line; the baseline lies Ascent(size) lower.
    void Draw(Image& image, int x, int top, std::string_view text, int size, Colour colour);
    // The text itself when it fits maxWidth, else its start and end with "…" between them, as much of both
    // as fits (the end gets the extra character).
    std::string ElideMiddle(std::string_view text, int size, int maxWidth);
    // Whether the font has a glyph of its own for the character (not the missing-glyph box).
    bool HasGlyph(char32_t c);

private:
    struct Face;
    void Close();
    Face* face_ = nullptr;
};

} // namespace hte::render
