/*
 * Answers questions about coordinate forms and output formats from one constant table, without
 * calling GDAL. A format is found by its name or by a path's extension, and the entry found then
 * decides whether a path means one file or a folder.
 */
#include "gis/LayerForms.h"

#include "survey/AsciiCase.h"

#include <array>

namespace hte::gis {

using namespace hte::engine;

namespace {

// clang-format off
constexpr std::array<LayerFormat, 8> Formats{{
    {"gpkg", "GPKG", ".gpkg", true, false},
    {"shp", "ESRI Shapefile", ".shp", false, false},
    {"geojson", "GeoJSON", ".geojson", false, false},
    {"dxf", "DXF", ".dxf", false, false},
    {"kml", "KML", ".kml", true, true},
    {"gpx", "GPX", ".gpx", true, true},
    {"fgb", "FlatGeobuf", ".fgb", false, false},
    {"csv", "CSV", ".csv", false, false},
}};
// clang-format on

bool EndsWith(const std::string& text, std::string_view end) {
    // The size test comes first, as the subtraction would wrap on a shorter text. It is strict, so
    // a bare ".shp" has no match, while "out.SHP" does.
    return text.size() > end.size() &&
           survey::SameIgnoringAsciiCase(std::string_view(text).substr(text.size() - end.size()), end);
}

} // namespace

bool IsLayerForm(InputForm form) {
    return form != InputForm::Xyz07;
}

bool IsGeographic(InputForm form) {
    return form == InputForm::Geo07 || form == InputForm::Geo87;
}

// The order is x, y, height, hence longitude before latitude.
std::vector<std::string> TargetColumnNames(InputForm to) {
    switch (to) {
    case InputForm::Tm07:
        return {"E07", "N07", "H07"};
    case InputForm::Tm87:
        return {"E87", "N87", "H87"};
    case InputForm::Geo07:
        return {"lon07", "lat07", "H07"};
    case InputForm::Geo87:
        return {"lon87", "lat87", "H87"};
    case InputForm::Xyz07:
        break;
    }
    return {"X07", "Y07", "Z07"};
}

// Names match by exact case, unlike extensions. The pointer leads into the constant table and
// stays valid for the whole run.
const LayerFormat* FindLayerFormat(std::string_view name) {
    for (const LayerFormat& format : Formats) {
        if (format.Name == name) {
            return &format;
        }
    }
    return nullptr;
}

const LayerFormat* FormatOfPath(const std::string& path) {
    // The table holds only ".geojson" for this format, so the shorter extension needs its own
    // test.
    if (EndsWith(path, ".json")) {
        return FindLayerFormat("geojson");
    }
    for (const LayerFormat& format : Formats) {
        if (EndsWith(path, format.Extension)) {
            return &format;
        }
    }
    return nullptr;
}

bool NamesOneFile(const LayerFormat& format, const std::string& path) {
    if (format.Name == "geojson") {
        return true; // a folder of GeoJSON files is not one of GDAL's datasets
    }
    // "out" is one file for gpkg, kml, gpx and dxf, whatever its extension, but a folder for shp,
    // fgb and csv, which need "out.shp" and the like.
    return format.ManyLayers || format.Name == "dxf" || EndsWith(path, format.Extension);
}

std::string Geo07OnlyProblem(const LayerFormat& format) {
    // Every format but kml is called GPX here, so call this only for entries with Geo07Only set.
    return std::string(format.Name == "kml" ? "KML" : "GPX") +
           " holds WGS 84 latitude and longitude: use --to geo07 (HTRS07, which lies within about a metre "
           "of what web maps use)";
}

} // namespace hte::gis
