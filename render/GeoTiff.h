// Both corrections of a grid as one GeoTIFF raster: band 1 de, band 2 dn, in metres (32-bit floats), rows
// from north to south, in TM07. Written through GDAL's library, loaded when a GeoTIFF file is asked for.
#pragma once

#include "grid/ToolGrid.h"

#include <string>
#include <vector>

namespace hte::render {

// Empty when GDAL's library can be loaded, else the message that says why not.
std::string GeoTiffUnsupported();

// The bytes of the GeoTIFF file of the grid; empty string on success, else the reason.
std::string EncodeGeoTiff(const grid::ToolGrid& grid, std::string& bytes);

// Two offsets per node as a GeoTIFF grid of PROJ's horizontal offsets (TYPE=HORIZONTAL_OFFSET, bands
// easting_offset and northing_offset in metres, point-registered: each node a pixel centre) in TM07.
struct OffsetRaster {
    int Cols = 0;
    int Rows = 0;
    double West = 0.0;   // TM07 easting of the western column of nodes, metres
    double North0 = 0.0; // TM07 northing of the northern row of nodes, metres
    double Spacing = 0.0;
    std::vector<float> East;  // metres, rows from north to south
    std::vector<float> North; // metres, likewise
};
std::string EncodeOffsetGeoTiff(const OffsetRaster& raster, std::string& bytes);

} // namespace hte::render
