// The correction grid file: decoding of the header and node records, the header check and record offsets.
//
// The file is a 32-byte header followed by one 4-byte record per node, all little-endian:
//   header  offset 0  int32  RowCount      node rows, counted northwards
//           offset 4  int32  ColCount      node columns, counted eastwards
//           offset 8  double Spacing       metres; must be exactly 2000
//           offset 16 double OriginNorth   metres, TM07 northing of node (1, 1) (northing stored first)
//           offset 24 double OriginEast    metres, TM07 easting of node (1, 1)
//   record  offset 0  int16  DnCode        northing correction, 0.1 mm (stored first)
//           offset 2  int16  DeCode        easting correction, 0.1 mm
// Every field is assembled from its bytes at an explicit offset, never by copying a struct, so the code is
// independent of the host's byte order and of struct padding. Doubles are IEEE 754 binary64 bit patterns.
#include "grid/GridFile.h"

#include "base/Portable.h"
#include "geodesy/Constants.h"
#include "geodesy/TransverseMercator.h"

#include <cmath>

#include <limits>

namespace hte::grid {

using namespace hte::geodesy;

namespace {

static_assert(sizeof(std::int16_t) == 2 && sizeof(std::int32_t) == 4 && sizeof(double) == 8);
static_assert(std::numeric_limits<double>::is_iec559, "the grid file stores IEEE 754 doubles");
static_assert(GridHeaderSize == 32 && NodeRecordSize == 4);

template <typename T> struct UnsignedOf;
template <> struct UnsignedOf<std::int16_t> { using Type = std::uint16_t; };
template <> struct UnsignedOf<std::int32_t> { using Type = std::uint32_t; };
template <> struct UnsignedOf<double> { using Type = std::uint64_t; };

// Reads the little-endian value of type T that starts at bytes[offset].
template <typename T, std::size_t N>
T LoadLittleEndian(std::span<const std::byte, N> bytes, std::size_t offset) {
    using U = typename UnsignedOf<T>::Type;
    static_assert(sizeof(U) == sizeof(T));
    U bits = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) {
        bits = static_cast<U>(bits |
                              (static_cast<U>(std::to_integer<std::uint8_t>(bytes[offset + i])) << (8 * i)));
    }
    return base::portable::BitCast<T>(bits);
}

// Writes value as little-endian bytes starting at bytes[offset].
template <typename T, std::size_t N>
void StoreLittleEndian(std::array<std::byte, N>& bytes, std::size_t offset, T value) {
    using U = typename UnsignedOf<T>::Type;
    static_assert(sizeof(U) == sizeof(T));
    const U bits = base::portable::BitCast<U>(value);
    for (std::size_t i = 0; i < sizeof(U); ++i) {
        bytes[offset + i] = static_cast<std::byte>((bits >> (8 * i)) & 0xFFU);
    }
}

// Field offsets within the header and within a node record.
constexpr std::size_t RowCountAt = 0;
constexpr std::size_t ColCountAt = 4;
constexpr std::size_t SpacingAt = 8;
constexpr std::size_t OriginNorthAt = 16;
constexpr std::size_t OriginEastAt = 24;
constexpr std::size_t DnCodeAt = 0;
constexpr std::size_t DeCodeAt = 2;
static_assert(OriginEastAt + sizeof(double) == GridHeaderSize);
static_assert(DeCodeAt + sizeof(std::int16_t) == NodeRecordSize);

} // namespace

GridHeader DecodeHeader(std::span<const std::byte, 32> bytes) {
    GridHeader header;
    header.RowCount = LoadLittleEndian<std::int32_t>(bytes, RowCountAt);
    header.ColCount = LoadLittleEndian<std::int32_t>(bytes, ColCountAt);
    header.Spacing = LoadLittleEndian<double>(bytes, SpacingAt);
    header.OriginNorth = LoadLittleEndian<double>(bytes, OriginNorthAt);
    header.OriginEast = LoadLittleEndian<double>(bytes, OriginEastAt);
    return header;
}

NodeRecord DecodeNode(std::span<const std::byte, 4> bytes) {
    NodeRecord node;
    node.DnCode = LoadLittleEndian<std::int16_t>(bytes, DnCodeAt);
    node.DeCode = LoadLittleEndian<std::int16_t>(bytes, DeCodeAt);
    return node;
}

std::array<std::byte, 32> EncodeHeader(const GridHeader& header) {
    std::array<std::byte, 32> bytes{};
    StoreLittleEndian(bytes, RowCountAt, header.RowCount);
    StoreLittleEndian(bytes, ColCountAt, header.ColCount);
    StoreLittleEndian(bytes, SpacingAt, header.Spacing);
    StoreLittleEndian(bytes, OriginNorthAt, header.OriginNorth);
    StoreLittleEndian(bytes, OriginEastAt, header.OriginEast);
    return bytes;
}

std::array<std::byte, 4> EncodeNode(const NodeRecord& node) {
    std::array<std::byte, 4> bytes{};
    StoreLittleEndian(bytes, DnCodeAt, node.DnCode);
    StoreLittleEndian(bytes, DeCodeAt, node.DeCode);
    return bytes;
}

// The checks run in this order, and the first that fails is reported:
//   1. Spacing is exactly 2000.0 (the one test the file format itself demands; NaN fails it too);
//   2. at least 2 rows and 2 columns, so that a cell with four corners exists;
//   3. the records end within 2^31 - 1 bytes;
//   4. the file holds all the records its counts promise (extra bytes after them are allowed).
// The node count is formed in 64 bits from two positive 32-bit counts, so it cannot overflow (below 2^62),
// and it is compared with the largest count that fits before it is multiplied by the record size.
HeaderCheck CheckHeader(const GridHeader& header, std::int64_t fileSize) {
    if (!(header.Spacing == RequiredSpacing)) {
        return HeaderCheck::WrongSpacing;
    }
    if (header.RowCount < 2 || header.ColCount < 2) {
        return HeaderCheck::TooFewNodes;
    }
    constexpr std::int64_t MaxNodes = (MaxGridFileBytes - GridHeaderSize) / NodeRecordSize;
    const std::int64_t nodes = std::int64_t{header.RowCount} * std::int64_t{header.ColCount};
    if (nodes > MaxNodes) {
        return HeaderCheck::TooLarge;
    }
    const std::int64_t needed = GridHeaderSize + NodeRecordSize * nodes;
    if (fileSize < needed) {
        return HeaderCheck::FileTooShort;
    }
    return HeaderCheck::Ok;
}

// The south-west node and the north-east node span the grid; the nodes between lie between them.
bool WithinProjection(const GridHeader& header) {
    const double eastEdge = header.OriginEast + (header.ColCount - 1) * header.Spacing;
    const double northEdge = header.OriginNorth + (header.RowCount - 1) * header.Spacing;
    for (const double east : {header.OriginEast, eastEdge}) {
        if (!(std::fabs(east - tm::FalseEasting) <= MaxGridEastOffset)) {
            return false;
        }
    }
    for (const double north : {header.OriginNorth, northEdge}) {
        if (!(std::fabs(FromTm07Northing(north)) <= MaxGridNorthing)) {
            return false;
        }
    }
    return true;
}

// Node (1, 1) is the south-west corner; rows grow northwards and columns eastwards, and the records are
// stored row by row from row 1, each row from column 1 eastwards. So node (row, col) is record number
// (row - 1) * ColCount + (col - 1), counted from 0, and its first byte lies at 32 + 4 * that number.
// All of it is in 64 bits: for any 32-bit row, column and ColCount the record number stays below 2^63 in
// magnitude; only the final scaling could leave the 64-bit range, and then -1 is returned, an offset that
// every reader refuses.
std::int64_t NodeOffset(const GridHeader& header, std::int32_t row, std::int32_t col) {
    const std::int64_t record =
        (std::int64_t{row} - 1) * std::int64_t{header.ColCount} + (std::int64_t{col} - 1);
    constexpr std::int64_t MaxRecord =
        (std::numeric_limits<std::int64_t>::max() - GridHeaderSize) / NodeRecordSize;
    constexpr std::int64_t MinRecord = std::numeric_limits<std::int64_t>::min() / NodeRecordSize;
    if (record > MaxRecord || record < MinRecord) {
        return -1;
    }
    return GridHeaderSize + NodeRecordSize * record;
}

// Only nodes inside the grid are read: an index beyond the last column would otherwise address a node of
// the next row, and one outside the rows another part of the file or nothing at all.
std::optional<NodeRecord> ReadNode(RecordReader& reader, const GridHeader& header, std::int32_t row,
                                   std::int32_t col) {
    if (row < 1 || row > header.RowCount || col < 1 || col > header.ColCount) {
        return std::nullopt;
    }
    const std::int64_t offset = NodeOffset(header, row, col);
    if (offset < GridHeaderSize) {
        return std::nullopt;
    }
    std::array<std::byte, 4> bytes{};
    if (!reader.ReadRecord(offset, bytes)) {
        return std::nullopt;
    }
    return DecodeNode(bytes);
}

} // namespace hte::grid
