// Cell location and bilinear interpolation in the correction grid.
#pragma once

#include "core/WorkingSet.h"
#include "grid/GridFile.h"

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

// The bilinear weights at CellU, CellV in a cell of CellWidth x CellHeight, with the fractions they are
// formed from: H = CellU / CellWidth, L = CellV / CellHeight, M = ((CellV * CellU) / CellWidth) / CellHeight,
// and W = ((1 - H) - L + M, H - M, L - M, M) for the corners SW, SE, NW, NE.
struct BilinearWeights {
    double H = 0.0;
    double L = 0.0;
    double M = 0.0;
    std::array<double, 4> W{};
};
BilinearWeights WeightsAt(const WorkingSet& ws);

// Bilinear value of the four slots NodeDe[0..3] (corners SW, SE, NW, NE) at CellU, CellV in a cell of
// CellWidth x CellHeight, in the expanded form ((1 - h) - l + m) S0 + (h - m) S1 + (l - m) S2 + m S3.
double BilinearValue(const WorkingSet& ws);

// How a cell step ended.
enum class CellOutcome : std::uint8_t {
    Done,
    NonFinite,  // the position is not finite
    FarOutside, // a node index beyond the 32-bit range
    OutOfGrid,  // the cell or its north-east node lies outside the grid
    ReadFailed, // a node record could not be read
};

// The cell of the TM07 position CurX (E), CurY (N) in the grid of ws.Header: CellRow, CellCol (a point on
// the last node row or column belongs to the cell below or left of it) and CellU, CellV, the offsets from
// its south-west node. On NonFinite or FarOutside the WorkingSet is left as it was.
CellOutcome LocateCell(WorkingSet& ws);

// Whether cell (row, col), whose south-west node is (row, col), has all four corners inside the grid.
bool CellInsideGrid(const GridHeader& grid, std::int32_t row, std::int32_t col);

// The four corner records of cell (CellRow, CellCol), SW, SE, NW, NE, into records; NodeDe and NodeDn in
// centimetres; and the interpolated corrections CorrDe, CorrDn in metres (NodeDe then holds the northing
// values, which BilinearValue reads from there). On OutOfGrid or ReadFailed the WorkingSet is left as it was.
CellOutcome ReadCellAndInterpolate(WorkingSet& ws, RecordReader& reader, std::array<NodeRecord, 4>& records);

} // namespace hte
