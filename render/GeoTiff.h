// Both corrections of a grid as one GeoTIFF raster: band 1 de, band 2 dn, in metres (32-bit floats), rows
// from north to south, in TM07. Written through GDAL's library, loaded when a GeoTIFF file is asked for.
#pragma once

#include "grid/ToolGrid.h"

#include <string>

namespace hte::tools {

// Empty when GDAL's library can be loaded, else the message that says why not.
std::string GeoTiffUnsupported();

// The bytes of the GeoTIFF file of the grid; empty string on success, else the reason.
std::string EncodeGeoTiff(const ToolGrid& grid, std::string& bytes);

} // namespace hte::tools
