// A small RGB raster with the drawing the grid picture needs, written as a PNG file (deflate by zlib).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hte::render {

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

    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_; // RGB, row by row from the top
};

// The image as the bytes of a PNG file; empty when it cannot be compressed.
std::string EncodePng(const Image& image);

} // namespace hte::render
