// Cell location and bilinear interpolation in the correction grid.
#pragma once

#include "core/WorkingSet.h"

#include <cstdint>
#include <optional>

namespace hte {

// floor((coordinate - origin) / spacing) + 1: the node index of the cell's south-west node along one axis.
// Nothing when the value is not finite or does not fit a signed 32-bit integer.
std::optional<std::int32_t> NodeIndexOf(double coordinate, double origin, double spacing);

// Offset of the coordinate from node index (from 1): (coordinate - (index - 1) * spacing) - origin,
// evaluated in that order.
double OffsetInCell(double coordinate, std::int32_t index, double origin, double spacing);

// Bilinear value of the four slots NodeDe[0..3] (corners SW, SE, NW, NE) at CellU, CellV in a cell of
// CellWidth x CellHeight, in the expanded form ((1 - h) - l + m) S0 + (h - m) S1 + (l - m) S2 + m S3.
double BilinearValue(const WorkingSet& ws);

} // namespace hte
