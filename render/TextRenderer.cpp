/*
 * Finds the DejaVu Sans file, then measures UTF-8 text in it or blends the text into an image with
 * FreeType. Open must succeed first: until then the measures are 0 and Draw does nothing. Width
 * and Draw both go through WalkGlyphs, so measured and drawn text advance the pen alike, and
 * ElideMiddle searches for its cut by calling Width. They share one face, whose pixel size is
 * switched on demand by each call.
 */
#include "render/TextRenderer.h"

#include "survey/Csv.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

namespace hte::render {

using namespace hte::survey;

namespace {

constexpr char32_t Replacement = 0xFFFD;

// The code points of valid UTF-8 (SafeText has replaced whatever was not); control characters become
// U+FFFD so that nothing moves the pen back or to a new line.
std::u32string CodePoints(std::string_view text) {
    const std::string safe = SafeText(text);
    std::u32string out;
    for (std::size_t k = 0; k < safe.size();) {
        const auto b = static_cast<unsigned char>(safe[k]);
        // The lead byte gives the length of the sequence and the low bits it contributes; each
        // following byte adds six more. For 0xCE 0x9C the length is 2, c starts as 0x0E and
        // becomes (0x0E << 6) | 0x1C = 0x39C, the Greek capital mu.
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : length == 2 ? (b & 0x1FU) : length == 3 ? (b & 0x0FU) : (b & 0x07U);
        for (int i = 1; i < length && k + static_cast<std::size_t>(i) < safe.size(); ++i) {
            c = (c << 6) | (static_cast<unsigned char>(safe[k + static_cast<std::size_t>(i)]) & 0x3FU);
        }
        k += static_cast<std::size_t>(length);
        out += (c < 0x20 || (c >= 0x7F && c < 0xA0)) ? Replacement : c;
    }
    return out;
}

// The inverse of CodePoints, so that ElideMiddle can cut between code points and never inside a
// multi-byte sequence. U+039C gives 0xC0 | 0x0E = 0xCE, then 0x80 | 0x1C = 0x9C.
std::string Utf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool Readable(const std::string& path) {
    return std::ifstream(path, std::ios::binary).good();
}

// A configuration of its own, destroyed after the one question, so that nothing of fontconfig stays
// allocated behind the picture.
std::string FromFontconfig() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        return {};
    }
    std::string found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
    if (pattern != nullptr) {
        // Both substitutions have to be applied to the pattern before FcFontMatch, which expects a
        // completed one.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        if (match != nullptr) {
            FcChar8* family = nullptr;
            FcChar8* file = nullptr;
            // FcFontMatch returns the closest font it has even when the requested one is not
            // installed, so the family is compared before the file is accepted.
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                std::string_view(reinterpret_cast<const char*>(family)) == "DejaVu Sans") {
                // The string belongs to match, so it is copied before the pattern is destroyed.
                found = reinterpret_cast<const char*>(file);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}

} // namespace

std::string FindDejaVuSans(const std::vector<std::string>& places) {
    // The known places first: asking fontconfig costs a scan of its configuration and caches (about
    // 50 ms here), more than the rest of the picture's text.
    for (const std::string& path : places) {
        if (Readable(path)) {
            return path;
        }
    }
    // The file named by fontconfig is opened as well, because a match alone does not show that
    // this process can read it.
    if (std::string path = FromFontconfig(); !path.empty() && Readable(path)) {
        return path;
    }
    return {};
}

// The FreeType handles and the pixel size last set on them. The struct has no destructor of its
// own: Close, or the failing branch in Open, must release the handles.
struct TextRenderer::Face {
    FT_Library Library = nullptr;
    FT_Face Handle = nullptr;
    int Size = 0;

    bool SetSize(int size) {
        if (size != Size) {
            if (FT_Set_Pixel_Sizes(Handle, 0, static_cast<FT_UInt>(std::max(1, size))) != 0) {
                return false;
            }
            // Recorded only after FreeType accepted the size, so a failed change is tried again at
            // the next call.
            Size = size;
        }
        return true;
    }
};

TextRenderer::TextRenderer() = default;

TextRenderer::~TextRenderer() {
    Close();
}

void TextRenderer::Close() {
    if (face_ != nullptr) {
        // The face goes before its library, because FT_Done_FreeType also destroys the faces still
        // open in it. The null pointer left at the end makes a repeated Close do nothing.
        FT_Done_Face(face_->Handle);
        FT_Done_FreeType(face_->Library);
        delete face_;
        face_ = nullptr;
    }
}

// The new font is prepared aside and replaces the current one only after all checks pass, so a
// failed Open leaves an earlier font in use. Each failing branch releases the handles obtained so
// far, since the unique_ptr frees only the struct.
std::string TextRenderer::Open(const std::string& fontPath) {
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->Library) != 0) {
        return "cannot start the font engine (FreeType)";
    }
    const FT_Error error = FT_New_Face(face->Library, fontPath.c_str(), 0, &face->Handle);
    if (error != 0) {
        FT_Done_FreeType(face->Library);
        // FreeType returns null here when it was built without error texts; the number is reported
        // instead.
        const char* reason = FT_Error_String(error);
        return "cannot load the font " + SafeText(fontPath) + ": " +
               (reason != nullptr ? reason : "error " + std::to_string(error));
    }
    // A bitmap-only font offers just its fixed sizes, whereas SetSize asks for whatever size the
    // caller wants.
    if (!FT_IS_SCALABLE(face->Handle)) {
        FT_Done_Face(face->Handle);
        FT_Done_FreeType(face->Library);
        return "cannot use the font " + SafeText(fontPath) + ": it is not an outline font";
    }
    Close();
    face_ = face.release();
    return {};
}

bool TextRenderer::HasGlyph(char32_t c) {
    // Index 0 is the missing-glyph box.
    return face_ != nullptr && FT_Get_Char_Index(face_->Handle, c) != 0;
}

int TextRenderer::Ascent(int size) {
    if (face_ == nullptr || !face_->SetSize(size)) {
        return 0;
    }
    // Metrics are in 1/64 pixel; adding 63 before the shift rounds up, so 976 (15.25 pixels)
    // becomes 16.
    return static_cast<int>((face_->Handle->size->metrics.ascender + 63) >> 6);
}

int TextRenderer::LineHeight(int size) {
    if (face_ == nullptr || !face_->SetSize(size)) {
        return 0;
    }
    return static_cast<int>((face_->Handle->size->metrics.height + 63) >> 6);
}

namespace {

// Walks the glyphs of the text from pen (in 1/64 pixel, as FreeType measures, rounded only where a glyph is
// placed): kerning applied, each glyph loaded into the face's slot and visit(slot, pen) called before the
// pen moves on. Returns the pen after the last glyph.
template <class Visit> FT_Pos WalkGlyphs(FT_Face face, std::string_view text, FT_Pos pen, Visit visit) {
    FT_UInt previous = 0;
    const bool kerning = FT_HAS_KERNING(face);
    for (const char32_t c : CodePoints(text)) {
        const FT_UInt glyph = FT_Get_Char_Index(face, c);
        // Index 0 stands for both no previous glyph and a missing one; neither takes part in
        // kerning.
        if (kerning && previous != 0 && glyph != 0) {
            FT_Vector delta{};
            FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &delta);
            pen += delta.x;
        }
        previous = glyph;
        // A glyph that fails to load is skipped without moving the pen, in measuring and drawing
        // alike, so the two still agree.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_LIGHT) == 0) {
            // Read before visit, because Draw's visitor renders into this same slot.
            const FT_Pos advance = face->glyph->advance.x;
            visit(face->glyph, pen);
            pen += advance;
        }
    }
    return pen;
}

} // namespace

int TextRenderer::Width(std::string_view text, int size) {
    if (face_ == nullptr || !face_->SetSize(size)) {
        return 0;
    }
    // Nothing is rendered, so this is the pen's travel and not the extent of the ink. Adding 32
    // rounds to the nearest pixel: 100 / 64 becomes 2.
    return static_cast<int>((WalkGlyphs(face_->Handle, text, 0, [](FT_GlyphSlot, FT_Pos) {}) + 32) >> 6);
}

void TextRenderer::Draw(Image& image, int x, int top, std::string_view text, int size, Colour colour) {
    if (face_ == nullptr || !face_->SetSize(size)) {
        return;
    }
    const int baseline = top + Ascent(size);
    WalkGlyphs(face_->Handle, text, static_cast<FT_Pos>(x) * 64, [&](FT_GlyphSlot slot, FT_Pos pen) {
        // A glyph that cannot be rendered as 8-bit grey is left out, but the walk still advances
        // past it and the rest of the text keeps its place.
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0 ||
            slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            return;
        }
        const FT_Bitmap& bitmap = slot->bitmap;
        const int left = static_cast<int>((pen + 32) >> 6) + slot->bitmap_left;
        // bitmap_top counts upwards from the baseline while image y grows downwards: baseline 20
        // with bitmap_top 12 puts the first row at y 8.
        const int rowTop = baseline - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            // The pitch is the signed distance in bytes between rows and may differ from the
            // width; the cast keeps the product signed, which a negative pitch needs.
            const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int coverage = line[col];
                const int px = left + static_cast<int>(col);
                const int py = rowTop + static_cast<int>(row);
                if (coverage == 0 || px < 0 || py < 0 || px >= image.Width() || py >= image.Height()) {
                    continue;
                }
                // The glyph's coverage blends the ink over what is there.
                const Colour under = image.Get(px, py);
                auto mix = [coverage](std::uint8_t back, std::uint8_t ink) {
                    // Adding 127 rounds to the nearest value. Coverage 255 gives the ink exactly,
                    // and 128 of black over white gives (255 * 127 + 127) / 255 = 127.
                    return static_cast<std::uint8_t>((back * (255 - coverage) + ink * coverage + 127) / 255);
                };
                image.Set(px, py, {mix(under.R, colour.R), mix(under.G, colour.G), mix(under.B, colour.B)});
            }
        }
    });
}

std::string TextRenderer::ElideMiddle(std::string_view text, int size, int maxWidth) {
    if (Width(text, size) <= maxWidth) {
        return SafeText(text);
    }
    const std::u32string all = CodePoints(text);
    // The number of characters kept is found by bisection: fewer characters never make the text wider
    // (to within kerning, which the final check covers).
    auto elided = [&all](std::size_t kept) {
        // For an odd count the end gets the extra character: keeping 5 of "abcdefgh" gives
        // "ab…fgh".
        const std::size_t head = kept / 2;
        const std::size_t tail = kept - head;
        return Utf8(all.substr(0, head)) + "…" + Utf8(all.substr(all.size() - tail));
    };
    std::size_t low = 0; // fits (or nothing does)
    std::size_t high = all.size();
    // high starts at the full length, already known not to fit. If 5 of 8 characters fit, mid runs
    // through 4, 6 and 5, and low ends at 5. If not even one fits, low stays 0 and the result is
    // the ellipsis alone, whatever its width.
    while (high - low > 1) {
        const std::size_t mid = low + (high - low) / 2;
        (Width(elided(mid), size) <= maxWidth ? low : high) = mid;
    }
    return elided(low);
}

} // namespace hte::render
