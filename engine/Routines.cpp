// The routines of a conversion over the WorkingSet: each reads its members, calls the formula of geodesy/
// or grid/, and writes its members.
//
// The correction inside the cell is the standard bilinear interpolation of its four corner values (see e.g.
// Press et al., Numerical Recipes, section 3.6), written out in expanded form:
//   ((1 - h) - l + m) S0 + (h - m) S1 + (l - m) S2 + m S3,   h = u / w, l = v / H, m = ((v u) / w) / H,
// with S0 .. S3 the south-west, south-east, north-west and north-east corners. The expanded form and its
// order of evaluation are kept term for term, because the last digit of a correction depends on them.
#include "engine/Routines.h"

#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"

#include <cmath>

namespace hte::engine {

using namespace hte::geodesy;

using namespace hte::grid;

void XyzToGeodetic(WorkingSet& ws) {
    const Geodetic g = ToGeodetic(ws.CurX, ws.CurY, ws.CurZ);
    ws.Lat = g.Lat;
    ws.Lon = g.Lon;
    ws.Height = g.Height;
}

void GeodeticToXyz(WorkingSet& ws) {
    const Cartesian c = ToCartesian(ws.Lat, ws.Lon, ws.Height);
    ws.CurX = c.X;
    ws.CurY = c.Y;
    ws.CurZ = c.Z;
}

void XyzToGeodeticAndTm(WorkingSet& ws) {
    SinCosTan latTrig{};
    const Geodetic g = ToGeodetic(ws.CurX, ws.CurY, ws.CurZ, latTrig);
    ws.Lat = g.Lat;
    ws.Lon = g.Lon;
    ws.Height = g.Height;
    const Projected p = ToTm(ws.Lat, ws.Lon, latTrig);
    ws.CurX = p.E;
    ws.CurY = p.N;
}

void TakeGeodeticAndTm(WorkingSet& ws, const GeodeticAndTm& known) {
    ws.Lat = known.At.Lat;
    ws.Lon = known.At.Lon;
    ws.Height = known.At.Height;
    ws.CurX = known.Tm.E;
    ws.CurY = known.Tm.N;
}

void XyzToGeodeticAndTmWithShifted(WorkingSet& ws, GeodeticAndTm& shifted) {
    std::array<Geodetic, 2> at;
    std::array<SinCosTan, 2> latTrig{};
    ToGeodeticPair({Cartesian{ws.CurX, ws.CurY, ws.CurZ}, Cartesian{ws.ShiftX, ws.ShiftY, ws.ShiftZ}}, at,
                   latTrig);
    const std::array<Projected, 2> tm = ToTmPair(at, latTrig);
    shifted = {at[1], tm[1]};
    TakeGeodeticAndTm(ws, {at[0], tm[0]});
}

void GeodeticToTm(WorkingSet& ws) {
    const Projected p = ToTm(ws.Lat, ws.Lon);
    ws.CurX = p.E;
    ws.CurY = p.N;
}

void TmToGeodetic(WorkingSet& ws) {
    const LatLon g = FromTm(ws.CurX, ws.CurY);
    ws.Lat = g.Lat;
    ws.Lon = g.Lon;
}

void ShiftHtrsToEgsa(WorkingSet& ws) {
    const Cartesian c = Shift(HtrsToEgsa, ws.CurX, ws.CurY, ws.CurZ);
    ws.ShiftX = c.X;
    ws.ShiftY = c.Y;
    ws.ShiftZ = c.Z;
}

void ShiftEgsaToHtrs(WorkingSet& ws) {
    const Cartesian c = Shift(EgsaToHtrs, ws.CurX, ws.CurY, ws.CurZ);
    ws.ShiftX = c.X;
    ws.ShiftY = c.Y;
    ws.ShiftZ = c.Z;
}

// h, l: the point's offsets as fractions of the cell's width and height; m: their product, formed as
// ((CellV * CellU) / CellWidth) / CellHeight.
BilinearWeights WeightsAt(const WorkingSet& ws) {
    BilinearWeights w;
    w.H = ws.CellU / ws.CellWidth;
    w.L = ws.CellV / ws.CellHeight;
    w.M = ((ws.CellV * ws.CellU) / ws.CellWidth) / ws.CellHeight;
    w.W = {((1.0 - w.H) - w.L) + w.M, w.H - w.M, w.L - w.M, w.M};
    return w;
}

double BilinearValue(const WorkingSet& ws) {
    const std::array<double, 4> w = WeightsAt(ws).W;
    double result = w[0] * ws.NodeDe[0];
    result = result + w[1] * ws.NodeDe[1];
    result = result + w[2] * ws.NodeDe[2];
    result = result + w[3] * ws.NodeDe[3];
    return result;
}

CellOutcome LocateCell(WorkingSet& ws) {
    if (!std::isfinite(ws.CurX) || !std::isfinite(ws.CurY)) {
        return CellOutcome::NonFinite;
    }
    const GridHeader& grid = ws.Header;
    // Node indices of the cell's south-west node, from 1; floor, so a point just south or west of node
    // (1, 1) gets index 0.
    const std::optional<std::int32_t> row = NodeIndexOf(ws.CurY, grid.OriginNorth, grid.Spacing);
    const std::optional<std::int32_t> col = NodeIndexOf(ws.CurX, grid.OriginEast, grid.Spacing);
    if (!row || !col) {
        return CellOutcome::FarOutside;
    }
    ws.CellRow = *row;
    ws.CellCol = *col;
    // A point exactly on the last node row (column) lies on the north (east) edge of the last cell.
    if (ws.CellRow == grid.RowCount &&
        OffsetInCell(ws.CurY, ws.CellRow, grid.OriginNorth, grid.Spacing) <= 0.0) {
        ws.CellRow = grid.RowCount - 1;
    }
    if (ws.CellCol == grid.ColCount &&
        OffsetInCell(ws.CurX, ws.CellCol, grid.OriginEast, grid.Spacing) <= 0.0) {
        ws.CellCol = grid.ColCount - 1;
    }
    ws.CellU = OffsetInCell(ws.CurX, ws.CellCol, grid.OriginEast, grid.Spacing);
    ws.CellV = OffsetInCell(ws.CurY, ws.CellRow, grid.OriginNorth, grid.Spacing);
    return CellOutcome::Done;
}

CellOutcome ReadCellAndInterpolate(WorkingSet& ws, RecordReader& reader, std::array<NodeRecord, 4>& records) {
    const GridHeader& grid = ws.Header;
    // The cell and its north-east node must lie inside the grid.
    const std::int32_t i = ws.CellRow;
    const std::int32_t j = ws.CellCol;
    if (!CellInsideGrid(grid, i, j)) {
        return CellOutcome::OutOfGrid;
    }
    // The four corner records, k = 0 .. 3: SW, SE, NW, NE. Codes are 0.1 mm; / 100 gives centimetres.
    const std::array<std::array<std::int32_t, 2>, 4> corners{
        {{i, j}, {i, j + 1}, {i + 1, j}, {i + 1, j + 1}}};
    if (const std::span<const std::byte> bytes = reader.InMemory(); !bytes.empty()) {
        // The same records as ReadNode's, from the bytes in memory; the cell test above keeps all four
        // nodes inside the grid, and the offsets are checked against the bytes all the same.
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const std::int64_t offset = NodeOffset(grid, corners[k][0], corners[k][1]);
            if (offset < GridHeaderSize ||
                offset > static_cast<std::int64_t>(bytes.size()) - NodeRecordSize) {
                return CellOutcome::ReadFailed;
            }
            records[k] = DecodeNode(bytes.subspan(static_cast<std::size_t>(offset)).first<4>());
        }
    } else {
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const std::optional<NodeRecord> record = ReadNode(reader, grid, corners[k][0], corners[k][1]);
            if (!record) {
                return CellOutcome::ReadFailed;
            }
            records[k] = *record;
        }
    }
    for (std::size_t k = 0; k < records.size(); ++k) {
        ws.NodeDn[k] = records[k].DnCode / 100.0;
        ws.NodeDe[k] = records[k].DeCode / 100.0;
    }
    // Easting correction, metres; then the northing one, whose corner values BilinearValue reads from NodeDe.
    ws.CorrDe = BilinearValue(ws) / 100.0;
    ws.NodeDe = ws.NodeDn;
    ws.CorrDn = BilinearValue(ws) / 100.0;
    return CellOutcome::Done;
}

} // namespace hte::engine
