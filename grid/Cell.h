// Cell location and bilinear interpolation in the correction grid.
#pragma once

#include "grid/GridFile.h"
#include "grid/GridHeader.h"

#include <array>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace hte::grid {

// floor((coordinate - origin) / spacing) + 1: the node index of the cell's south-west node along one axis.
// Nothing when the value is not finite or does not fit a signed 32-bit integer.
// Inline, as OffsetInCell, because the cell step of every conversion takes both twice: so the optional
// stays in registers.
//
// The quotient is floored and incremented in double precision, and the result is tested against the int32
// range before it is converted: a point far outside any grid (or a NaN or infinite coordinate) has no index.
inline std::optional<std::int32_t> NodeIndexOf(double coordinate, double origin, double spacing) {
    const double index = std::floor((coordinate - origin) / spacing) + 1.0;
    if (!std::isfinite(index)) {
        return std::nullopt;
    }
    constexpr auto Lowest = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr auto Highest = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    if (index < Lowest || index > Highest) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(index);
}

// Offset of the coordinate from node index (from 1): (coordinate - (index - 1) * spacing) - origin,
// evaluated in that order; (index - 1) is formed in double, where it is exact for every int32 index and
// cannot overflow.
inline double OffsetInCell(double coordinate, std::int32_t index, double origin, double spacing) {
    const double product = (static_cast<double>(index) - 1.0) * spacing;
    return (coordinate - product) - origin;
}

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

} // namespace hte::grid
