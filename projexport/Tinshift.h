// The correction of a grid as a triangulation in PROJ's tinshift format (triangulation_file 1.0, read by
// PROJ >= 7.2): vertices with a source position in TM07 and the target that the vertex is moved to, and
// triangles over them, inside which PROJ interpolates the displacement linearly.
//
// The triangles follow the grid: blocks of whole cells where the displacement is planar within the
// tolerance, two triangles each, found by halving blocks from 64 x 64 cells down; a single cell whose twist
// needs it is cut into k x k sub-cells. Inside one cell the model's correction is bilinear, so the error of
// a triangle's plane there is the bilinear interpolation of its errors at the cell's four corners: never
// larger than the largest of them, and on the diagonal of a triangle that halves the cell, the quadratic
// through them, whose largest value is taken in closed form. A cell's twist d (the difference of the sums of
// its diagonal corners) thus costs |d| / 4 with two triangles, and |d| / (4 k^2) when cut k x k. Blocks
// meet with vertices on one side's edge that the other lacks; PROJ needs no conforming triangulation, and
// the displacement along a grid line is linear in each cell, so the two sides agree there within the
// tolerance.
#pragma once

#include "grid/GridFile.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hte::projexport {

// The target position (E, N, metres) of a source position in TM07; nothing where there is none.
using TargetFunction = std::function<std::optional<std::array<double, 2>>(double east, double north)>;

struct TinshiftText {
    std::string Name;
    std::string Description;
};

// A rectangle of two triangles that moves every position in it by one displacement (E, N, metres).
struct ConstantRectangle {
    double West = 0.0;
    double South = 0.0;
    double East = 0.0;
    double North = 0.0;
    double DeltaE = 0.0;
    double DeltaN = 0.0;
};

// How a triangulation is laid out in its file: the grid's triangles with every source moved east by
// SourceOffsetEast (their targets as they are), and the rectangles after them. Two files so laid out make
// one triangulation too large for one file: the first moves its part of the grid and sends the rest far
// east, the second leaves the first's part where it is and moves the rest from far east to its targets.
struct TinshiftLayout {
    double SourceOffsetEast = 0.0;
    std::vector<ConstantRectangle> Rectangles;
};

struct Tinshift {
    std::string Json;
    std::size_t Vertices = 0;
    std::size_t Triangles = 0;
    std::size_t Blocks = 0;       // merged blocks of whole cells (one cell counts as a block of one)
    std::size_t RefinedCells = 0; // cells cut into sub-cells
    int LargestCut = 1;           // the largest k of a cell cut k x k
    double Bound = 0.0;           // the largest error that the construction allows anywhere, metres
    double LargestTwist = 0.0;    // the largest |twist| of a cell's displacement, metres
    // The smallest and largest target E and N of the grid's vertices: west, south, east, north.
    std::array<double, 4> TargetBox{};
    // The displacement at every node, E and N in metres, row by row from the south-west node.
    std::vector<std::array<double, 2>> NodeDisplacements;
};

// The triangulation of the displacement target(P) - P over the grid's rectangle, every component within
// tolerance (metres) of the displacement, which is taken to be bilinear inside each cell. Empty, with the
// reason in error, when target gives nothing at a node nor at positions inside its cells to extrapolate from.
std::optional<Tinshift> BuildTinshift(const grid::GridHeader& header, const TargetFunction& target,
                                      double tolerance, const TinshiftText& text, std::string& error,
                                      const TinshiftLayout& layout = {});

} // namespace hte::projexport
