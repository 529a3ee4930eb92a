// The correction grid file: a 32-byte little-endian header followed by one 4-byte record per node, row by
// row from the south-west node (1, 1); rows grow northwards, columns eastwards.
#pragma once

#include "grid/GridHeader.h"
#include "grid/Readers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace hte::grid {

inline constexpr std::int64_t GridHeaderSize = 32; // bytes
inline constexpr std::int64_t NodeRecordSize = 4;  // bytes
// Records must end within a signed 32-bit file offset.
inline constexpr std::int64_t MaxGridFileBytes = 2147483647;
// The only node spacing a grid may have, metres.
inline constexpr double RequiredSpacing = 2000.0;

struct NodeRecord {
    std::int16_t DnCode = 0; // northing correction, units of 0.1 mm (stored first)
    std::int16_t DeCode = 0; // easting correction, units of 0.1 mm
};

GridHeader DecodeHeader(std::span<const std::byte, 32> bytes);
NodeRecord DecodeNode(std::span<const std::byte, 4> bytes);
std::array<std::byte, 32> EncodeHeader(const GridHeader& header);
std::array<std::byte, 4> EncodeNode(const NodeRecord& node);

enum class HeaderCheck : std::uint8_t {
    Ok,
    WrongSpacing, // Spacing is not exactly 2000.0 (NaN and infinities included)
    TooFewNodes,  // fewer than 2 rows or 2 columns
    TooLarge,     // the records would pass 2^31 - 1 bytes
    FileTooShort, // the file is shorter than 32 + 4 * RowCount * ColCount bytes
};
// Whether a header read from a file of fileSize bytes may be used. A longer file is accepted.
HeaderCheck CheckHeader(const GridHeader& header, std::int64_t fileSize);

// The projection's domain, which every node of a grid must lie in: a northing (TM07's false northing taken
// off) no farther from the equator than the pole, which lies 9998 km from it on the projection, and an
// easting within 5000 km of the central meridian, beyond which the projection's series give no real
// place. Origins that are not finite lie in no domain.
inline constexpr double MaxGridNorthing = 1.0e7;   // metres, from the equator
inline constexpr double MaxGridEastOffset = 5.0e6; // metres, from the false easting
bool WithinProjection(const GridHeader& header);

// Byte offset of node (row, col), both from 1: 32 + 4 * ((row - 1) * ColCount + (col - 1)), in 64 bits.
std::int64_t NodeOffset(const GridHeader& header, std::int32_t row, std::int32_t col);

// Reads and decodes the node record at (row, col).
std::optional<NodeRecord> ReadNode(RecordReader& reader, const GridHeader& header, std::int32_t row,
                                   std::int32_t col);

} // namespace hte::grid
