// What the layer tools share without GDAL: the forms of a layer's coordinates, the converter's columns that
// hold them, and the table of the formats written, so that htrs-egsa-convert parses --format and --to
// without loading GDAL's libraries.
#pragma once

#include "batch/PointEngine.h"

#include <string>
#include <string_view>
#include <vector>

namespace hte::gis {

// The forms of a layer's coordinates: projected E, N or longitude, latitude (x east, y north), and H.
bool IsLayerForm(engine::InputForm form);
// "tm07|tm87|geo07|geo87", for messages.
inline constexpr const char* LayerForms = "tm07|tm87|geo07|geo87";
bool IsGeographic(engine::InputForm form);
// The converter's column names that hold the form's x, y and H (E, N, H, or longitude, latitude, H).
std::vector<std::string> TargetColumnNames(engine::InputForm to);

struct LayerFormat {
    std::string_view Name;      // as --format names it
    const char* Driver;         // GDAL's driver
    std::string_view Extension; // of a file of this format
    bool ManyLayers;            // one file holds several layers
    bool Geo07Only;             // the format's coordinates are WGS 84 latitude and longitude (KML, GPX)
};

// The formats that htrs-egsa-convert --format writes, for messages.
inline constexpr const char* PointLayerFormats = "gpkg|shp|geojson|dxf|kml|gpx|fgb";
// "gpkg|shp|geojson|dxf|kml|gpx|fgb|csv", for messages.
inline constexpr const char* LayerFormatNames = "gpkg|shp|geojson|dxf|kml|gpx|fgb|csv";
// The format named so, or nullptr.
const LayerFormat* FindLayerFormat(std::string_view name);
// The format of an output path's extension (.gpkg, .shp, .geojson or .json, ...), or nullptr.
const LayerFormat* FormatOfPath(const std::string& path);
// Whether a path names one file of the format (out.shp) rather than a folder of files, one per layer.
bool NamesOneFile(const LayerFormat& format, const std::string& path);

// The reason that KML and GPX take only geo07, as the help gives it.
std::string Geo07OnlyProblem(const LayerFormat& format);

} // namespace hte::gis
