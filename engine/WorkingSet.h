// The one record of working values that the routines of a conversion read and write (engine/Routines.h),
// each taking it by reference; a conversion holds one of its own.
#pragma once

#include "grid/GridHeader.h"

#include <array>
#include <cstdint>

namespace hte::engine {

struct WorkingSet {
    double CellWidth = 0.0;   // metres; the grid's Spacing, set at load
    double CellHeight = 0.0;  // metres; the grid's Spacing, set at load
    double CellU = 0.0;       // metres: easting offset of the point from node (CellRow, CellCol)
    double CellV = 0.0;       // metres: northing offset of the point from node (CellRow, CellCol)
    std::int32_t CellRow = 0; // row i of the cell's south-west node, from 1, growing northwards
    std::int32_t CellCol = 0; // column j of the cell's south-west node, from 1, growing eastwards
    double CurX = 0.0;        // metres: Cartesian X, or projected easting, by stage
    double CurY = 0.0;        // metres: Cartesian Y, or projected northing, by stage
    double CurZ = 0.0;        // metres: Cartesian Z
    double ShiftX = 0.0;      // metres: Cartesian X after the datum shift
    double ShiftY = 0.0;      // metres
    double ShiftZ = 0.0;      // metres
    // Corrections at the nodes (i, j), (i, j+1), (i+1, j), (i+1, j+1), in centimetres. NodeDe doubles as the
    // input of BilinearValue, so after an interpolation it holds the northing values as well.
    std::array<double, 4> NodeDe{};
    std::array<double, 4> NodeDn{};
    double CorrDe = 0.0;     // metres: interpolated easting correction
    double CorrDn = 0.0;     // metres: interpolated northing correction
    double Lat = 0.0;        // radians, positive north
    double Lon = 0.0;        // radians, positive east of Greenwich
    double Height = 0.0;     // metres above the ellipsoid
    grid::GridHeader Header; // header of the grid file read last
};

} // namespace hte::engine
