// The picture of a correction grid: the length of the correction as a colour map with a colour bar, axes
// in TM07 kilometres and arrows for its direction on a coarser lattice.
#pragma once

#include "grid/GridFile.h"
#include "grid/GridHeader.h"
#include "render/Png.h"

#include <string>

namespace hte::render {

// Draws the grid of a validated header (at least 2 x 2 nodes, records all present). Under the title goes the
// caption "path: details", the path elided in the middle when it is too long. The text is drawn in DejaVu
// Sans (FindDejaVuSans). Empty string on success, else the reason (a missing font among them).
std::string RenderGrid(grid::RecordReader& reader, const grid::GridHeader& header, const std::string& path,
                       const std::string& details, Image& image);

} // namespace hte::render
