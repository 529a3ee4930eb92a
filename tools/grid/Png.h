// A small RGB raster with the drawing the grid picture needs, written as a PNG file (deflate by zlib).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hte::tools {

struct Colour {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
};

class Image {
public:
    Image(int width, int height, Colour background);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Pixels outside the image are ignored (Set) or read as black (Get).
    void Set(int x, int y, Colour c);
    Colour Get(int x, int y) const;
    void FillRect(int x, int y, int w, int h, Colour c);
    void Line(double x0, double y0, double x1, double y1, Colour c);
    // Text in the built-in 5 x 7 font, each font pixel drawn as scale x scale; (x, y) is the top left.
    void Text(int x, int y, std::string_view text, int scale, Colour c);
    static int TextWidth(std::string_view text, int scale);
    static int TextHeight(int scale) { return 7 * scale; }

    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_; // RGB, row by row from the top
};

// The PNG file of the image (8-bit RGB, no interlace); empty string on success, else the reason.
std::string WritePng(const std::string& path, const Image& image);
// The bytes of that file.
std::string EncodePng(const Image& image);

} // namespace hte::tools
