// The coordinate system of the grid tool's GIS outputs, as well-known text (WKT 1, the form that a .prj
// file beside an ASCII raster holds), and the name of that .prj file.
#pragma once

#include <string>

namespace hte::render {

// TM07 on HTRS07: Transverse Mercator on GRS80, central meridian 24 degrees east, scale factor 0.9996,
// false easting 500000 m and false northing -2000000 m, in metres, easting then northing. One line, no
// line end.
const std::string& Tm07Wkt();

// The .prj file that GIS programs look for beside a raster: the raster's path with the extension of its
// file name (the part from the last '.', if any) replaced by ".prj", or ".prj" appended.
std::string PrjPathFor(const std::string& rasterPath);

} // namespace hte::render
