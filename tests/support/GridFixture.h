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
void WriteGrid(const std::string& path, const GridHeader& header,
               const std::function<NodeCodes(int row, int col)>& codes, std::int64_t extraBytes = 0);

// Writes raw bytes.
void WriteBytes(const std::string& path, const std::string& bytes);

// A 3 x 4 grid (3 rows, 4 columns), spacing 2000, origin E 400000, N 2100000 (TM07), with
// DeCode = 100 * row + col and DnCode = -(10 * row + col), distinct at every node.
GridHeader SmallGridHeader();
NodeCodes SmallGridCodes(int row, int col);

} // namespace hte::test
