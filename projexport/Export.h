// export-proj: the model of a grid file in the forms PROJ reads (and so GDAL, QGIS and PostGIS), each
// measured against the model itself.
#pragma once

#include "grid/ToolGrid.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace hte::projexport {

struct ExportedFile {
    std::string Name;  // the file name in the export's folder
    std::string Bytes; // its content
};

struct ExportOptions {
    // The largest error, per component, that the triangulations are built for, metres; the deviation
    // measured through PROJ adds the rounding of the targets to the micrometre and PROJ's own arithmetic.
    double Tolerance = 0.0009;
    // Random points per cell for the deviation, besides its centre, nodes and edge midpoints.
    int RandomPerCell = 2;
    // Workers for the measurement.
    int Threads = 1;
};

struct ProjExport {
    std::vector<ExportedFile> Files;
    // What was built, a few lines for the standard output.
    std::string Summary;
};

// Builds every file of the export for the grid (named gridName in the files' texts), measuring each route
// through PROJ in a scratch folder of its own; empty on success, else the reason. progress, when set, is
// told what is being done.
std::string BuildProjExport(const grid::ToolGrid& grid, const std::string& gridName,
                            const ExportOptions& options, ProjExport& result,
                            const std::function<void(const std::string&)>& progress = {});

} // namespace hte::projexport
