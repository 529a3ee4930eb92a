// Cell location and bilinear interpolation in the correction grid.
//
// The cell of a point is found along each axis as floor((coordinate - origin) / spacing) + 1, the index (from
// 1) of the node at or just south / west of the point; node (1, 1) is the grid's south-west corner. The
// correction inside the cell is the standard bilinear interpolation of its four corner values (see e.g.
// Press et al., Numerical Recipes, section 3.6), written out in expanded form:
//   ((1 - h) - l + m) S0 + (h - m) S1 + (l - m) S2 + m S3,   h = u / w, l = v / H, m = ((v u) / w) / H,
// with S0 .. S3 the south-west, south-east, north-west and north-east corners. The expanded form and its
// order of evaluation are kept term for term, because the last digit of a correction depends on them.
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

// h, l: the point's offsets as fractions of the cell's width and height; m: their product, formed as
// ((CellV * CellU) / CellWidth) / CellHeight.
double BilinearValue(const WorkingSet& ws) {
    const double h = ws.CellU / ws.CellWidth;
    const double l = ws.CellV / ws.CellHeight;
    const double m = ((ws.CellV * ws.CellU) / ws.CellWidth) / ws.CellHeight;
    const double w0 = ((1.0 - h) - l) + m;
    const double w1 = h - m;
    const double w2 = l - m;
    const double w3 = m;
    double result = w0 * ws.NodeDe[0];
    result = result + w1 * ws.NodeDe[1];
    result = result + w2 * ws.NodeDe[2];
    result = result + w3 * ws.NodeDe[3];
    return result;
}

} // namespace hte
