// Cell location in the correction grid: the node index of a coordinate along one axis and its offset from
// that node, and whether a cell lies inside the grid. (The cell step and the bilinear interpolation over the
// WorkingSet are engine/Routines.cpp.)
//
// The cell of a point is found along each axis as floor((coordinate - origin) / spacing) + 1, the index (from
// 1) of the node at or just south / west of the point; node (1, 1) is the grid's south-west corner.
#include "grid/Cell.h"

namespace hte::grid {

// Row and column stop one short of the counts, so that the north-east node lies inside the grid too.
bool CellInsideGrid(const GridHeader& grid, std::int32_t row, std::int32_t col) {
    return row >= 1 && row <= grid.RowCount - 1 && col >= 1 && col <= grid.ColCount - 1;
}

} // namespace hte::grid
