/*
 * Recognises the synthetic demo grid by length and digest, and words the line that reports a
 * grid's size, spacing and extent. GridStartLine does not examine the file itself: it takes the
 * recognition's answer as its demo flag and the figures from the header.
 */
#include "tools/input/GridNotice.h"

#include "grid/GridFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace hte::tools::input {

namespace {

// Metres as the shortest decimal text that reads back as the value, without an exponent.
std::string Metres(double value) {
    // The largest finite double has 309 digits before the point and a tiny one can need over 320
    // after it, so 400 characters hold any finite value.
    std::array<char, 400> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return {text.data(), static_cast<std::size_t>(result.ptr - text.data())};
}

} // namespace

std::uint64_t Fnv1a64(std::span<const std::byte> bytes, std::uint64_t digest) {
    for (const std::byte b : bytes) {
        digest ^= static_cast<std::uint64_t>(b);
        digest *= 0x100000001b3;
    }
    return digest;
}

bool IsDemoGrid(RecordReader& reader) {
    if (reader.Size() != DemoGridBytes) {
        return false;
    }
    std::vector<std::byte> chunk(std::size_t{64} * 1024);
    std::uint64_t digest = 0xcbf29ce484222325;
    // The demo grid's 787596 bytes make twelve full chunks of 65536 and a last one of 1164; a
    // failed read counts as not the demo grid.
    for (std::int64_t offset = 0; offset < DemoGridBytes;) {
        const auto length = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(chunk.size()), DemoGridBytes - offset));
        const std::span<std::byte> part(chunk.data(), length);
        if (!reader.ReadAt(offset, part)) {
            return false;
        }
        // Handing the digest so far back in as the seed gives the same result as one pass over the
        // whole file.
        digest = Fnv1a64(part, digest);
        offset += static_cast<std::int64_t>(length);
    }
    return digest == DemoGridDigest;
}

std::string GridStartLine(std::string_view program, std::string_view path, const GridHeader& header,
                          bool demo) {
    // The extent runs from first to last node, one spacing fewer than there are columns: 40000 +
    // 490 x 2000 = 1020000 for 491 columns.
    const double lastEast = header.OriginEast + (static_cast<double>(header.ColCount) - 1.0) * header.Spacing;
    const double lastNorth =
        header.OriginNorth + (static_cast<double>(header.RowCount) - 1.0) * header.Spacing;
    std::string line(program);
    line += ": grid ";
    line += path;
    line += ": " + std::to_string(header.RowCount) + " rows x " + std::to_string(header.ColCount) +
            " columns, " + Metres(header.Spacing) + " m apart; TM07 E " + Metres(header.OriginEast) + " to " +
            Metres(lastEast) + " m, N " + Metres(header.OriginNorth) + " to " + Metres(lastNorth) + " m";
    if (demo) {
        line += "; ";
        line += DemoGridWarning;
    }
    line += '\n';
    return line;
}

} // namespace hte::tools::input
