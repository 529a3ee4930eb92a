// Cell location in the correction grid: the node index of a coordinate along one axis and its offset from
// that node, and whether a cell lies inside the grid. (The cell step and the bilinear interpolation over the
// WorkingSet are engine/Routines.cpp.)
//
// The cell of a point is found along each axis as floor((coordinate - origin) / spacing) + 1, the index (from
// 1) of the node at or just south / west of the point; node (1, 1) is the grid's south-west corner.
#include "grid/Cell.h"

#include <cmath>
#include <limits>

namespace hte {

// The quotient is floored and incremented in double precision, and the result is tested against the int32
// range before it is converted: a point far outside any grid (or a NaN or infinite coordinate) has no index.
std::optional<std::int32_t> NodeIndexOf(double coordinate, double origin, double spacing) {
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

// (index - 1) is formed in double, where it is exact for every int32 index and cannot overflow.
double OffsetInCell(double coordinate, std::int32_t index, double origin, double spacing) {
    const double product = (static_cast<double>(index) - 1.0) * spacing;
    return (coordinate - product) - origin;
}

// Row and column stop one short of the counts, so that the north-east node lies inside the grid too.
bool CellInsideGrid(const GridHeader& grid, std::int32_t row, std::int32_t col) {
    return row >= 1 && row <= grid.RowCount - 1 && col >= 1 && col <= grid.ColCount - 1;
}

} // namespace hte
