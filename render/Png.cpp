/*
 * Keeps a picture as packed RGB bytes and turns it into a PNG byte string in memory. The drawing
 * calls all end in Set, which drops pixels outside the image, so callers may draw across the edges
 * without clipping first. EncodePng reads the pixels through Pixels, puts a filter byte before
 * each row, has zlib compress the whole and frames the result in chunks with a length and a CRC.
 */
#include "render/Png.h"

#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace hte::render {

// Members are initialised in the order of their declaration, so width_ and height_ must stay
// declared before pixels_, whose size comes from their clamped values.
Image::Image(int width, int height, Colour background)
    : width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3) {
    FillRect(0, 0, width_, height_, background);
}

void Image::Set(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    // Widened before multiplying so that a large image cannot overflow int. In an image 10 wide,
    // pixel (2, 1) starts at byte (1 * 10 + 2) * 3 = 36.
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
    pixels_[at] = c.R;
    pixels_[at + 1] = c.G;
    pixels_[at + 2] = c.B;
}

Colour Image::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {};
    }
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
    return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

void Image::FillRect(int x, int y, int w, int h, Colour c) {
    for (int yy = y; yy < y + h; ++yy) {
        for (int xx = x; xx < x + w; ++xx) {
            Set(xx, yy, c);
        }
    }
}

void Image::Line(double x0, double y0, double x1, double y1, Colour c) {
    // One step for each pixel of the longer axis leaves no gaps: (0, 0) to (4, 2) takes 4 steps
    // and sets y to 0, 1, 1, 2, 2.
    const double steps = std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)));
    // Must come before the cast, since converting a NaN or a value too large for int is undefined.
    if (!std::isfinite(steps) || steps > 100000.0) {
        return;
    }
    const int n = static_cast<int>(steps);
    for (int k = 0; k <= n; ++k) {
        // A line of no length has n == 0; it avoids 0 / 0 here and still sets its one pixel.
        const double t = n == 0 ? 0.0 : static_cast<double>(k) / n;
        Set(static_cast<int>(std::lround(x0 + t * (x1 - x0))),
            static_cast<int>(std::lround(y0 + t * (y1 - y0))), c);
    }
}

namespace {

void AppendBigEndian(std::string& out, std::uint32_t v) {
    out += static_cast<char>((v >> 24) & 0xFF);
    out += static_cast<char>((v >> 16) & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

// The length counts the data alone, while the CRC covers the type and the data, hence the joined
// copy.
void AppendChunk(std::string& out, const char type[4], const std::string& data) {
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::string typed(type, 4);
    typed += data;
    out += typed;
    const uLong crc =
        crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    AppendBigEndian(out, static_cast<std::uint32_t>(crc));
}

} // namespace

std::string EncodePng(const Image& image) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    AppendBigEndian(ihdr, static_cast<std::uint32_t>(image.Width()));
    AppendBigEndian(ihdr, static_cast<std::uint32_t>(image.Height()));
    ihdr += '\x08'; // bit depth
    ihdr += '\x02'; // colour type: RGB
    ihdr += '\x00'; // deflate
    ihdr += '\x00'; // filter method
    ihdr += '\x00'; // no interlace
    AppendChunk(png, "IHDR", ihdr);

    // Each row: filter type 0 (none), then the row's RGB bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(image.Width()) * 3;
    std::string raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.Height()));
    for (int y = 0; y < image.Height(); ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(image.Pixels().data()) +
                       static_cast<std::size_t>(y) * rowBytes,
                   rowBytes);
    }
    // The buffer takes the worst case; compress2 then overwrites packedSize with the real length,
    // and the resize below keeps the unused tail out of the IDAT chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    packed.resize(packedSize);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", {});
    return png;
}

} // namespace hte::render
