// The sketch of the point in its cell: the cell, Spacing metres square, is mapped onto 900 x 800 units with
// its south-west node at the area's lower-left corner (0, 800); easting runs right, northing up.
#include "window/CellSketch.h"

namespace hte::window {

using namespace hte::engine;

void DrawCellPoint(const WorkingSet& ws, WindowInterface& window) {
    DrawCellPoint(ws.CellU, ws.CellV, ws.Header.Spacing, window);
}

void DrawCellPoint(double cellU, double cellV, double spacing, WindowInterface& window) {
    // 1. Units per metre: 0.45 across and 0.4 up for a spacing of 2000 m.
    const double kx = SketchCellWidth / spacing;
    const double ky = SketchHeight / spacing;
    // 2. Only the last point is shown.
    window.ClearSketch();
    // 3. The point's position in the area, y downward.
    const double x = cellU * kx;
    const double y = SketchHeight - cellV * ky;
    // 4, 5. A red circle with a blue point at its centre.
    window.DrawCircle(x, y, SketchCircleRadius, SketchCircleColour);
    window.SetPoint(x, y, SketchPointColour);
}

} // namespace hte::window
