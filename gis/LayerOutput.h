// A GIS or CAD dataset written through GDAL into a temporary folder beside its target and moved into place
// only when GDAL has closed it without a failure: every sidecar of a Shapefile, the journal of a
// GeoPackage, the files of a folder output. A run that fails, or a signal, leaves nothing of it.
#pragma once

#include "cli/OutputFile.h"
#include "gis/LayerFormats.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <string>
#include <vector>

namespace hte::tools {

class LayerOutput {
public:
    LayerOutput(const LayerFormat& format, std::string target);
    ~LayerOutput();
    LayerOutput(const LayerOutput&) = delete;
    LayerOutput& operator=(const LayerOutput&) = delete;

    // Creates the dataset; labelField names the field that KML takes as each placemark's name. Empty on
    // success, else the reason.
    std::string Open(GdalMessages& messages, const std::string& labelField);
    // A new layer of the output (for DXF, whose file holds one layer of entities, the same one each time,
    // each entity keeping its own layer name in the Layer field). Nullptr, with the reason, on failure.
    // GeoJSON's coordinates are written with decimals places after the point, the converter's own.
    OGRLayer* CreateLayer(const std::string& name, OGRwkbGeometryType type, OGRSpatialReference* srs,
                          int decimals, GdalMessages& messages, std::string& problem);
    // Closes the dataset and puts it in place. Empty on success, else the reason (and nothing is left).
    std::string Commit(GdalMessages& messages);

    const LayerFormat& Format() const { return format_; }

private:
    const LayerFormat& format_;
    std::string target_;
    OutputFolder folder_;
    std::unique_ptr<GDALDataset> dataset_;
    OGRLayer* single_ = nullptr; // the DXF entities layer, once made
};

// Why OUT may not be written (it exists and overwrite was not asked for; it is the input or the grid);
// empty when it may.
std::string OutputPathProblem(const std::string& target, bool overwrite, const std::vector<ReadFile>& reads);

// The OGR label style that shows text at a point (DXF writes it as a TEXT entity).
std::string LabelStyle(const std::string& text);

} // namespace hte::tools
