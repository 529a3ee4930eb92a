// Cell location and bilinear interpolation in the correction grid.
#pragma once

#include "grid/GridFile.h"
#include "grid/GridHeader.h"

#include <array>

#include <cstdint>
#include <optional>

namespace hte {

// floor((coordinate - origin) / spacing) + 1: the node index of the cell's south-west node along one axis.
// Nothing when the value is not finite or does not fit a signed 32-bit integer.
std::optional<std::int32_t> NodeIndexOf(double coordinate, double origin, double spacing);

// Offset of the coordinate from node index (from 1): (coordinate - (index - 1) * spacing) - origin,
// evaluated in that order.
double OffsetInCell(double coordinate, std::int32_t index, double origin, double spacing);

// How a cell step ended.
enum class CellOutcome : std::uint8_t {
    Done,
    NonFinite,  // the position is not finite
    FarOutside, // a node index beyond the 32-bit range
    OutOfGrid,  // the cell or its north-east node lies outside the grid
    ReadFailed, // a node record could not be read
};

// Whether cell (row, col), whose south-west node is (row, col), has all four corners inside the grid.
bool CellInsideGrid(const GridHeader& grid, std::int32_t row, std::int32_t col);

} // namespace hte
