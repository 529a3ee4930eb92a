// A small map of Greece that shows where a point lies: the land outline, the extent of the correction grid
// and the point, as an SVG drawing in TM07 (east to the right, north up, a kilometre a unit), offline and
// without a script, for the sheets, the key and the browser page.
#pragma once

#include "teaching/ExerciseFields.h"

#include <cstdint>
#include <string>

namespace hte::teaching {

// A rectangle in TM07, whole metres (N as TM07 writes it).
struct MapExtent {
    std::int64_t West = 0, South = 0, East = 0, North = 0;
};

// The rectangle of a grid's nodes: from node (1, 1) at the origin (TM07 metres) over rows and columns of
// nodes spacing metres apart, rounded to the metre; an origin far out is held at 10^12 m.
MapExtent NodeExtent(double originEast, double originNorth, std::int32_t rows, std::int32_t cols,
                     double spacing);

// The land outline as one SVG path ("M x y L ... Z" for each ring), in the map's units.
std::string LandPath();

// The id that LandDefinition gives the outline, for maps that refer to it.
inline constexpr std::string_view LandId = "hte-land";
// An invisible SVG that defines the outline once, for a page with many maps.
std::string LandDefinition();

// The map of the point (TM07, millimetres) and the grid's extent. The map shows the outline and the grid,
// with the grid cut to the region around Greece when it reaches far beyond it. With sharedLand the outline
// is the page's LandDefinition, else the map holds it itself.
std::string LocatorMapSvg(const MapExtent& grid, std::int64_t eastMm, std::int64_t northMm, Lang lang,
                          bool sharedLand);

} // namespace hte::teaching
