/*
 * Computes a smooth correction field from sums of sines and cosines, writes it out as a complete
 * grid file, and recognises that file again. For each node the position goes through DemoField, is
 * rounded to a 16-bit code and is appended row by row after the header. Recognition hashes a file
 * in chunks and compares the result with a stored digest, so a change to the field, rounding or
 * node order breaks the match.
 */
#include "grid/DemoGrid.h"

#include "geodesy/Trigonometry.h"
#include "grid/GridFile.h"
#include "grid/Readers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace hte::grid {

using namespace hte::geodesy;

namespace {

// A full-precision 2 pi: the demo field is ours and not part of the transformation model, so it does not use
// the model's shortened pi.
constexpr double FullTwoPi = 6.283185307179586;

double Wave(double wavelengthKm) {
    return FullTwoPi / wavelengthKm;
}

std::int16_t ToCode(double metres) {
    // 0.1 mm codes; the field stays within +-0.4 m, so the code fits well inside 16 bits.
    const double code = std::round(metres * 10000.0);
    // Written as a negated range test so that NaN also gives 0; converting an out-of-range double
    // to int16 would be undefined.
    if (!(code >= -32768.0 && code <= 32767.0)) {
        return 0;
    }
    return static_cast<std::int16_t>(code);
}

double NodeEast(std::int32_t col) {
    return DemoOriginEast + (col - 1) * DemoSpacing;
}
double NodeNorth(std::int32_t row) {
    return DemoOriginNorth + (row - 1) * DemoSpacing;
}

} // namespace

GridHeader DemoHeader() {
    GridHeader header;
    header.RowCount = DemoRowCount;
    header.ColCount = DemoColCount;
    header.Spacing = DemoSpacing;
    header.OriginNorth = DemoOriginNorth;
    header.OriginEast = DemoOriginEast;
    return header;
}

DemoCorrection DemoField(double easting, double northing) {
    const double x = (easting - 500000.0) / 1000.0;
    const double y = (northing - 2240000.0) / 1000.0;
    DemoCorrection c;
    c.De = 0.20 * Sin(Wave(420.0) * x) * Cos(Wave(310.0) * y) +
           0.12 * Cos(Wave(260.0) * (x + 0.6 * y) + 0.7) + 0.05 * Sin(Wave(530.0) * y);
    c.Dn = 0.18 * Cos(Wave(360.0) * x) * Sin(Wave(450.0) * y) + 0.10 * Sin(Wave(300.0) * (x - y) + 1.1) +
           0.06 * Cos(Wave(610.0) * x);
    return c;
}

// At row 201, column 231 the position is E 500000, N 2240000, so x = y = 0 and De is 0.12 cos(0.7)
// = 0.09178 m, code 918.
std::int16_t DemoDeCode(std::int32_t row, std::int32_t col) {
    return ToCode(DemoField(NodeEast(col), NodeNorth(row)).De);
}

std::int16_t DemoDnCode(std::int32_t row, std::int32_t col) {
    return ToCode(DemoField(NodeEast(col), NodeNorth(row)).Dn);
}

std::vector<std::byte> DemoGridFile() {
    const auto header = EncodeHeader(DemoHeader());
    std::vector<std::byte> bytes(header.begin(), header.end());
    // 32 + 4 * 401 * 491 = 787596 bytes, equal to DemoGridSize.
    bytes.reserve(static_cast<std::size_t>(GridHeaderSize + NodeRecordSize * DemoRowCount * DemoColCount));
    for (std::int32_t row = 1; row <= DemoRowCount; ++row) {
        for (std::int32_t col = 1; col <= DemoColCount; ++col) {
            const auto node = EncodeNode(NodeRecord{DemoDnCode(row, col), DemoDeCode(row, col)});
            bytes.insert(bytes.end(), node.begin(), node.end());
        }
    }
    return bytes;
}

// Passing the digest of one part as the start for the next gives the digest of the whole; the
// multiplication wraps modulo 2^64.
std::uint64_t Fnv1a64(std::span<const std::byte> bytes, std::uint64_t digest) {
    for (const std::byte b : bytes) {
        digest ^= static_cast<std::uint64_t>(b);
        digest *= 0x100000001b3;
    }
    return digest;
}

bool IsDemoGrid(RecordReader& reader) {
    if (reader.Size() != DemoGridSize) {
        return false;
    }
    std::vector<std::byte> chunk(std::size_t{64} * 1024);
    std::uint64_t digest = 0xcbf29ce484222325;
    for (std::int64_t offset = 0; offset < DemoGridSize;) {
        // The last chunk is shorter: twelve of 65536 bytes leave 1164.
        const auto length = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(chunk.size()), DemoGridSize - offset));
        const std::span<std::byte> part(chunk.data(), length);
        // A failed read counts as not being the demo grid.
        if (!reader.ReadAt(offset, part)) {
            return false;
        }
        digest = Fnv1a64(part, digest);
        offset += static_cast<std::int64_t>(length);
    }
    return digest == DemoGridDigest;
}

} // namespace hte::grid
