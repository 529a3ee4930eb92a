// Small grid files written by the tests themselves into a temporary folder.
#pragma once

#include "grid/GridHeader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace hte::test {

// A temporary folder removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

struct NodeCodes {
    std::int16_t DnCode = 0; // 0.1 mm
    std::int16_t DeCode = 0; // 0.1 mm
};

// Writes a grid file: the header, then RowCount x ColCount records, codes(row, col) with both from 1.
// extraBytes are appended; a negative value cuts that many bytes off the end.
void WriteGrid(const std::string& path, const grid::GridHeader& header,
               const std::function<NodeCodes(int row, int col)>& codes, std::int64_t extraBytes = 0);

// Writes raw bytes.
void WriteBytes(const std::string& path, const std::string& bytes);

// A 3 x 4 grid (3 rows, 4 columns), spacing 2000, origin E 400000, N 2100000 (TM07), with
// DeCode = 100 * row + col and DnCode = -(10 * row + col), distinct at every node.
grid::GridHeader SmallGridHeader();
NodeCodes SmallGridCodes(int row, int col);

// A 6 x 6 grid over the central meridian, TM07 E 496000 .. 506000, N 2096000 .. 2106000, whose corrections
// are an affine field of the node position; bilinear interpolation reproduces such a field exactly, so
// KnownCorrection gives the correction at any point of the grid independently of the interpolation code.
inline grid::GridHeader KnownFieldHeader() {
    return grid::GridHeader{6, 6, 2000.0, 2096000.0, 496000.0};
}
inline NodeCodes KnownFieldCodes(int row, int col) {
    return NodeCodes{static_cast<std::int16_t>(-50 + 5 * col + 15 * row),
                     static_cast<std::int16_t>(100 + 20 * col - 10 * row)};
}
struct Correction {
    double De = 0.0; // metres
    double Dn = 0.0; // metres
};
inline Correction KnownCorrection(double e07, double n07) {
    const double col = 1.0 + (e07 - 496000.0) / 2000.0;
    const double row = 1.0 + (n07 - 2096000.0) / 2000.0;
    return Correction{(100.0 + 20.0 * col - 10.0 * row) / 10000.0,
                      (-50.0 + 5.0 * col + 15.0 * row) / 10000.0};
}

} // namespace hte::test
