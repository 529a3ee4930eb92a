// The sketch of the point inside its grid cell.
#pragma once

#include "engine/WorkingSet.h"
#include "window/WindowInterface.h"

namespace hte::window {

// The drawing area is 855 x 800 units and shows the western 95 % of the cell, mapped 900 x 800.
inline constexpr double SketchWidth = 855.0;
inline constexpr double SketchHeight = 800.0;
inline constexpr double SketchCellWidth = 900.0;
inline constexpr double SketchCircleRadius = 50.0;
inline constexpr Rgb SketchBackground{255, 255, 0};
inline constexpr Rgb SketchCircleColour{255, 0, 0};
inline constexpr Rgb SketchPointColour{0, 0, 255};

// Clears the area and draws a red circle of radius 50 with a blue point at (CellU, CellV).
void DrawCellPoint(const engine::WorkingSet& ws, WindowInterface& window);
// The same for offsets cellU, cellV (metres) in a cell of spacing metres.
void DrawCellPoint(double cellU, double cellV, double spacing, WindowInterface& window);

} // namespace hte::window
