// The routines of a conversion, each over the WorkingSet alone: the geodesy's formulas (geodesy/) and the
// grid's cell step (grid/) read their inputs from fixed members and write their results to others, so that
// the order of the calls inside a command is part of its meaning.
#pragma once

#include "engine/WorkingSet.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "grid/Cell.h"
#include "grid/GridFile.h"
#include "grid/Readers.h"

#include <array>

namespace hte::engine {

// CurX, CurY, CurZ -> Lat, Lon, Height, and back.
void XyzToGeodetic(WorkingSet& ws);
void GeodeticToXyz(WorkingSet& ws);
// XyzToGeodetic, then GeodeticToTm of the latitude and longitude it found: the same members and bits as the
// two calls, with the latitude's sine, cosine and tangent taken once for both.
void XyzToGeodeticAndTm(WorkingSet& ws);
// What XyzToGeodeticAndTm gives for a position: Lat, Lon, Height and E (CurX), N (CurY).
struct GeodeticAndTm {
    geodesy::Geodetic At;
    geodesy::Projected Tm;
};
// XyzToGeodeticAndTm of CurX, CurY, CurZ into ws, and of ShiftX, ShiftY, ShiftZ into shifted, the two
// evaluated side by side (each exactly as alone), for a command that takes the shifted position later.
void XyzToGeodeticAndTmWithShifted(WorkingSet& ws, GeodeticAndTm& shifted);
// The members that XyzToGeodeticAndTm writes, from its known result for the position CurX, CurY, CurZ.
void TakeGeodeticAndTm(WorkingSet& ws, const GeodeticAndTm& known);
// Lat, Lon -> CurX (E), CurY (N); and CurX, CurY -> Lat, Lon.
void GeodeticToTm(WorkingSet& ws);
void TmToGeodetic(WorkingSet& ws);
// CurX, CurY, CurZ -> ShiftX, ShiftY, ShiftZ; CurX, CurY, CurZ are left as they were.
void ShiftHtrsToEgsa(WorkingSet& ws);
void ShiftEgsaToHtrs(WorkingSet& ws);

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

// The cell of the TM07 position CurX (E), CurY (N) in the grid of ws.Header: CellRow, CellCol (a point on
// the last node row or column belongs to the cell below or left of it) and CellU, CellV, the offsets from
// its south-west node. On NonFinite or FarOutside the WorkingSet is left as it was.
grid::CellOutcome LocateCell(WorkingSet& ws);

// The four corner records of cell (CellRow, CellCol), SW, SE, NW, NE, into records; NodeDe and NodeDn in
// centimetres; and the interpolated corrections CorrDe, CorrDn in metres (NodeDe then holds the northing
// values, which BilinearValue reads from there). On OutOfGrid or ReadFailed the WorkingSet is left as it was.
grid::CellOutcome ReadCellAndInterpolate(WorkingSet& ws, grid::RecordReader& reader,
                                         std::array<grid::NodeRecord, 4>& records);

} // namespace hte::engine
