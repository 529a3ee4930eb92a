// A GIS or CAD dataset written through GDAL into a temporary folder beside its target and put in place only
// when GDAL has closed it without a failure, every write, flush and close has succeeded, the files are on
// the disk and the output read back holds every feature written: every sidecar of a Shapefile, the journal
// of a GeoPackage, the files of a folder output. A run that fails, or a signal, leaves nothing of it, and an
// existing OUT stays as it was.
//
// OUT is one file (a GeoPackage, out.shp with its sidecars, a GeoJSON file...) or a folder of one file per
// layer (a Shapefile, FlatGeobuf or CSV OUT without its extension). One file replaces the file its symbolic
// links lead to, keeping its mode and owner, as the converter's CSV output does; a terminal, FIFO, socket,
// character device or open stream as OUT is written into, never replaced, by the formats that stream
// (GeoJSON, KML, GPX, CSV, DXF). A folder keeps every file that the run does not write.
#pragma once

#include "cli/OutputFile.h"
#include "gis/LayerFormats.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hte::gis {

class LayerOutput {
public:
    LayerOutput(const LayerFormat& format, std::string target);
    ~LayerOutput();
    LayerOutput(const LayerOutput&) = delete;
    LayerOutput& operator=(const LayerOutput&) = delete;

    // Creates the dataset; labelField names the field that KML takes as each placemark's name, options are
    // the user's NAME=VALUE creation options. Empty on success, else the reason.
    std::string Open(GdalMessages& messages, const std::string& labelField,
                     const std::vector<std::string>& options = {});
    // A new layer of the output (for DXF, whose file holds one layer of entities, the same one each time,
    // each entity keeping its own layer name in the Layer field). Nullptr, with the reason, on failure.
    // GeoJSON's coordinates are written with decimals places after the point, the converter's own.
    OGRLayer* CreateLayer(const std::string& name, OGRwkbGeometryType type, OGRSpatialReference* srs,
                          int decimals, GdalMessages& messages, std::string& problem,
                          const std::vector<std::string>& options = {});
    // The input's table of named styles (KML's <Style> elements), for the formats that keep one.
    void SetStyleTable(OGRStyleTable* table);
    // Writes one feature into layer and counts what the output then holds. Empty, or the reason (the
    // system's own where a write failed). When refused is given, a feature that the driver turns down for
    // what it is (a line in a Shapefile of polygons), with no write failing, sets it and gives GDAL's
    // reason: the feature is refused, and the output goes on.
    std::string Write(OGRLayer& layer, OGRFeature& feature, GdalMessages& messages, const std::string& what,
                      bool* refused = nullptr);
    // Writes the text label of a DXF point written just before: a TEXT entity of its layer, DxfTextHeight
    // high, its baseline starting DxfLabelOffset to the east and north of the point.
    std::string WriteLabel(OGRLayer& layer, const OGRFeature& point, const std::string& text,
                           GdalMessages& messages);
    // A transaction around a layer's features, where the format has them; End's failure is the run's
    // (empty, or the reason).
    void Begin(OGRLayer& layer);
    std::string End(OGRLayer& layer, GdalMessages& messages);
    // Starts the disk's writing of what GDAL has written so far, which goes on beside the run, so that the
    // files' fsync at the end waits for less of it.
    void StartWriting() const;
    // Closes the dataset, checks it and puts it in place. Empty on success, else the reason (and nothing is
    // left).
    std::string Commit(GdalMessages& messages);

    // The input drawing's code page (DxfCodePageOf), which a DXF output keeps where it has every character.
    void KeepCodePage(std::string codePage) { inputCodePage_ = std::move(codePage); }

    const LayerFormat& Format() const { return format_; }
    // Whether OUT is one file rather than a folder of one file per layer.
    bool OneFile() const { return oneFile_; }

private:
    std::string CheckWritten(GdalMessages& messages);
    // "what: reason", with the system's reason where one is known.
    std::string Failure(GdalMessages& messages, const std::string& what);
    std::string Place();

    const LayerFormat& format_;
    std::string target_;
    bool oneFile_;
    cli::OutputFolder folder_;
    std::unique_ptr<GDALDataset> dataset_;
    OGRLayer* single_ = nullptr;          // the DXF entities layer, once made
    std::string dxfHeader_;               // the DXF header template in metres
    std::string inputCodePage_;           // the input drawing's, or empty
    std::string driverName_;              // GDAL's driver that writes it
    std::uint64_t expected_ = 0;          // the features (DXF: entities) that the output must hold
    std::vector<std::string> made_;       // the layers made, by their names in the output
    std::vector<OGRLayer*> transactions_; // the layers in a transaction
};

// Whether OUT, for format, is one file: its name has the format's extension, the format holds many layers
// or only one file (GeoJSON, DXF), or OUT is written in place.
bool IsOneFileOutput(const LayerFormat& format, const std::string& target);

// The names that the layers get as files of a folder output: a name that is not a file name (empty, "." or
// "..", with '/', '\\', a control byte, or too long) has each such character replaced by '_', and names
// that would give one file (case aside) are told apart by a number. renamed gets (from, to) for each one
// changed.
std::vector<std::string> FileLayerNames(const std::vector<std::string>& names,
                                        std::vector<std::pair<std::string, std::string>>& renamed);

// Why OUT may not be written, empty when it may: a file the run would write (a layer's file or one of its
// sidecars) is one of the files read (reads: IN's files and the grid) or exists and overwrite was not
// asked for; OUT is a block device, or a target written in place that the format cannot stream into.
// layers are the names of the layers' files in a folder output (FileLayerNames).
std::string OutputPlanProblem(const LayerFormat& format, const std::string& target,
                              const std::vector<std::string>& layers, bool overwrite,
                              const std::vector<cli::ReadFile>& reads);

// The height of a DXF point's label and the offset of its insertion point from the point, east and north,
// in metres: 2.5 mm and 1.5 mm on a plan at 1:200.
inline constexpr double DxfTextHeight = 0.5;
inline constexpr double DxfLabelOffset = 0.3;

// The OGR label style that shows text at a point, DxfTextHeight high (DXF writes it as a TEXT entity).
std::string LabelStyle(const std::string& text);

} // namespace hte::gis
