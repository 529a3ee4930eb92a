#include "gis/LayerOutput.h"

#include <cpl_string.h>

#include <sys/stat.h>

namespace hte::tools {

LayerOutput::LayerOutput(const LayerFormat& format, std::string target)
    : format_(format), target_(std::move(target)), folder_(target_) {}

LayerOutput::~LayerOutput() {
    if (dataset_) {
        GDALClose(GDALDataset::ToHandle(dataset_.release())); // GDAL lets go of its files first
    }
    folder_.Discard();
}

std::string LayerOutput::Open(GdalMessages& messages, const std::string& labelField) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format_.Driver);
    if (driver == nullptr) {
        return std::string("this GDAL has no ") + format_.Driver + " driver";
    }
    if (std::string problem = folder_.Open(); !problem.empty()) {
        return problem;
    }
    CPLStringList options;
    if (format_.Name == "kml" && !labelField.empty()) {
        options.SetNameValue("NameField", labelField.c_str());
    }
    if (format_.Name == "dxf") {
        // Polygons as closed polylines, each vertex with its own height, rather than solid hatches at one
        // elevation: a parcel keeps its outline and its heights in the CAD program.
        CPLSetThreadLocalConfigOption("DXF_WRITE_HATCH", "NO");
    }
    if (format_.Name == "gpx") {
        options.SetNameValue("GPX_USE_EXTENSIONS", "YES");
    }
    dataset_.reset(driver->Create(folder_.Path().c_str(), 0, 0, 0, GDT_Unknown, options.List()));
    if (!dataset_) {
        const std::string problem = messages.Failure("cannot create " + target_);
        folder_.Discard();
        return problem;
    }
    return {};
}

OGRLayer* LayerOutput::CreateLayer(const std::string& name, OGRwkbGeometryType type, OGRSpatialReference* srs,
                                   int decimals, GdalMessages& messages, std::string& problem) {
    if (single_ != nullptr) {
        return single_;
    }
    CPLStringList options;
    if (format_.Name == "shp") {
        options.SetNameValue("ENCODING", "UTF-8"); // the .cpg file says so to every reader
    }
    if (format_.Name == "geojson") {
        options.SetNameValue("COORDINATE_PRECISION", std::to_string(decimals).c_str());
        // Numbers of attributes in 15 digits, which give back the converter's text (37.958413071, not
        // 37.958413071000003).
        options.SetNameValue("SIGNIFICANT_FIGURES", "15");
    }
    if (format_.Name == "csv") {
        options.SetNameValue("GEOMETRY", "AS_WKT");
    }
    OGRLayer* layer = dataset_->CreateLayer(name.c_str(), srs, type, options.List());
    if (layer == nullptr) {
        problem = messages.Failure("cannot create the layer " + name + " in " + target_);
        return nullptr;
    }
    if (format_.Name == "dxf") {
        single_ = layer;
    }
    return layer;
}

std::string LayerOutput::Commit(GdalMessages& messages) {
    CPLErrorReset();
    // Closing writes what GDAL still holds; its failure shows only as the last error.
    GDALClose(GDALDataset::ToHandle(dataset_.release()));
    if (CPLGetLastErrorType() >= CE_Failure) {
        folder_.Discard();
        return messages.Failure("cannot complete " + target_);
    }
    // A Shapefile replacing an older one takes its sidecars along: an old index would not fit the new file.
    if (format_.Name == "shp") {
        return folder_.Commit({".shx", ".dbf", ".prj", ".cpg", ".qix", ".sbn", ".sbx", ".qpj"});
    }
    return folder_.Commit();
}

std::string OutputPathProblem(const std::string& target, bool overwrite, const std::vector<ReadFile>& reads) {
    if (std::string problem = SameFileProblem(target, reads); !problem.empty()) {
        return problem;
    }
    struct stat st {};
    if (!overwrite && ::lstat(target.c_str(), &st) == 0) {
        return target + " exists; nothing was written (--overwrite replaces it)";
    }
    return {};
}

std::string LabelStyle(const std::string& text) {
    std::string style = "LABEL(f:\"Arial\",t:\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            style += '\\';
        }
        style += c;
    }
    style += "\")";
    return style;
}

} // namespace hte::tools
