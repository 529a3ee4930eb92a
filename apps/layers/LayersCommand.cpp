#include "apps/layers/LayersCommand.h"

#include "base/ShortestText.h"
#include "batch/ProgressLine.h"
#include "cli/Cores.h"
#include "cli/GridVariable.h"
#include "cli/Options.h"
#include "cli/OutputFile.h"
#include "cli/ProgramMessages.h"
#include "engine/Forms.h"
#include "gis/DxfFile.h"
#include "gis/LayerFormats.h"
#include "gis/LayerOutput.h"
#include "gis/VertexConverter.h"
#include "survey/AsciiCase.h"
#include "survey/Csv.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>
#include <unordered_set>

#include <sys/stat.h>

namespace hte::apps {

using namespace hte::base;
using namespace hte::cli;
using namespace hte::engine;
using namespace hte::gis;

using namespace hte::survey;

const char* const LayersHelp =
    R"(htrs-egsa-layers - converts GIS and CAD layers between HTRS07 and EGSA-87 as the window does

Usage: htrs-egsa-layers --grid FILE --from FORM --to FORM [OPTION]... IN OUT [LAYER]...

Reads every layer of IN, or the LAYERs named (any vector dataset that GDAL/OGR opens: GeoPackage,
Shapefile, GeoJSON, DXF, KML, GPX, FlatGeobuf, CSV, ...) and writes it to OUT with every feature, its
attributes (names, types, text) and its layer name, every vertex of every geometry converted with the
same commands, the same correction grid and the same numbers as the window and htrs-egsa-convert: E, N
and H to the millimetre, latitude and longitude to 1e-9 degree, exactly the values that
htrs-egsa-convert prints for that point. Points, lines, polygons with their holes, the multi- types,
collections and the control points of curves all go through it, vertex by vertex.

  --grid FILE      the correction grid file (for example the synthetic demo grid, which is NOT the
                   official grid); without it, the file that the environment variable
                   HTRS_EGSA_GRID names
  --from FORM      what IN's coordinates are, and --to FORM what OUT's are:
                     tm07   TM07 E, N (false northing -2,000,000 m), H (HTRS07 ellipsoidal height)
                     tm87   TM87 E, N, H (EGSA-87 ellipsoidal height)
                     geo07  HTRS07 longitude, latitude (degrees), ellipsoidal height
                     geo87  EGSA-87 longitude, latitude (degrees), ellipsoidal height
  --format NAME    OUT's format: gpkg (GeoPackage), shp (Shapefile), geojson, dxf, kml, gpx, fgb
                   (FlatGeobuf) or csv (geometry as WKT); by default the one of OUT's extension (.gpkg,
                   .shp, .geojson or .json, .dxf, .kml, .gpx, .fgb, .csv). A Shapefile, FlatGeobuf or
                   CSV OUT without its extension is a folder with one file per layer.
  --height MODE    the heights written: ellipsoidal (default), the model's ellipsoidal heights on
                   GRS80 (H07 and H87 differ by the datum shift), which fit heights that are
                   ellipsoidal already; or keep: every H or Z unchanged, which fits orthometric heights
                   from drawings and levelling, and flat drawings whose Z is 0
  --overwrite      replace OUT's files when they exist (without it, an existing one is refused)
  --nln NAME       the name of the one layer converted, in OUT
  --where EXPR     convert only the features that the OGR SQL attribute filter EXPR selects
  --nlt TYPE       OUT's geometry type: POINT, LINESTRING, POLYGON, MULTIPOINT, MULTILINESTRING,
                   MULTIPOLYGON, GEOMETRYCOLLECTION or GEOMETRY (Z after it for 3D), or PROMOTE_TO_MULTI
  --lco NAME=VALUE a layer creation option for GDAL's driver (again for more)
  --dsco NAME=VALUE a dataset creation option for GDAL's driver (again for more)
  --threads N      convert the vertices of a batch of features with N threads in all (default: the
                   number of cores this process may run on); the output is the same at every count
  -q, --quiet      no grid line or summary on standard error; refused features and errors still shown
  -h, --help       show this text and exit
      --version    show the version and exit

OUT's spatial reference is written: EPSG:2100 for tm87, the TM07 well-known text (the one that
htrs-egsa-grid export writes) for tm07, ETRS89 geographic (EPSG:4258, of which HTRS07 is the Greek
realisation) for geo07, EPSG:4121 for geo87 (a DXF file has no place for it). KML and GPX hold WGS 84
latitude and longitude only: they take --to geo07, whose HTRS07 coordinates lie within about a metre of
what web maps use, and refuse any other target.

A layer of IN whose spatial reference is clearly another system than --from (geographic where --from
is projected, another false northing, another datum or ellipsoid) is refused with the reason, and
nothing is written; a layer without one is taken as --from.

A geometry without H (2D) stays 2D: it is converted with H = 0, as htrs-egsa-convert does for a 2D
point, and the summary counts such features. A feature with any vertex that cannot be converted (outside
the grid, a first or second coordinate of 0, not finite) is not written: standard error names its layer,
feature id and vertex (counted from 1 in the geometry's order) with the reason, and the rest are
written.

Curves stay curves in a GeoPackage; elsewhere GDAL's linear approximation (segments of 4 degrees of
arc, off the arc by at most 0.061% of its radius) is made before the vertices are converted, and the
summary counts such features. A Shapefile's polygons and lines are written as multi-polygons and
multi-lines.

DXF: OGR's DXF writer writes one layer of entities, in metres ($INSUNITS 6), in the code page of a
DXF IN where that has every name and text, else in ANSI_1253 when a name or text needs Greek; each
entity keeps its DXF layer (the Layer field, or the name of the layer it came from), and a point with
an id (a field named id, name, label or text) stays a POINT with its id as a TEXT entity 0.5 m high
beside it; a drawing's texts stay TEXT (those of several lines MTEXT). Blocks (inserted as their
entities), arcs and splines (as polylines) and hatches (as outlines) are counted in the summary;
attributes other than DXF's own fields and line widths are not carried; see the README's "GIS and
CAD files".

Files: OUT is written into a temporary folder beside it and moved into place only when GDAL has
closed it, every write succeeded and the output read back holds every feature written, Shapefile
sidecars (.shp .shx .dbf .prj .cpg) and all; a failure or a signal leaves nothing of it. A terminal,
FIFO or device is written into (GeoJSON, KML, GPX, CSV, DXF), never replaced; a folder OUT keeps the
files that the run does not write. A file of the run that is IN (or one of its files) or the grid is
refused.

Exit status: 0 every feature written, 1 some features refused (the others are written), 2 usage error, a
grid that cannot be loaded, a layer in another system, or input or output that cannot be read or
written (the reason is shown).
)";

namespace {

constexpr const char* Program = "htrs-egsa-layers";

// A coordinate in a message as the user would write it, 400000 rather than 4e+05; with an exponent only
// where the fixed text would run to more than fifteen digits before the point.
std::string CoordinateText(double value) {
    return std::fabs(value) < 1e15 ? ShortestFixedText(value) : ShortestText(value);
}

int UsageError(std::ostream& err, const std::string& problem) {
    return cli::UsageError(err, Program, problem);
}

int Fail(std::ostream& err, const std::string& problem) {
    return cli::Fail(err, Program, problem);
}

struct CommandLine {
    std::string GridPath;
    std::optional<InputForm> From;
    std::optional<InputForm> To;
    const LayerFormat* Format = nullptr;
    bool Overwrite = false;
    bool KeepHeight = false;
    bool HeightGiven = false;
    std::vector<std::string> Layers;        // the layers of IN to convert, by name; all when empty
    std::string NewName;                    // --nln
    std::string Where;                      // --where
    std::optional<OGRwkbGeometryType> Type; // --nlt, but PROMOTE_TO_MULTI
    bool PromoteToMulti = false;
    std::vector<std::string> LayerOptions;   // --lco
    std::vector<std::string> DatasetOptions; // --dsco
    int Threads = 1;
    CommonFlags Common; // -q, -h, --version
    std::string InputPath;
    std::string OutputPath;
};

enum Key : int {
    GridKey = 256,
    FromKey,
    ToKey,
    FormatKey,
    OverwriteKey,
    ThreadsKey,
    HeightKey,
    NlnKey,
    WhereKey,
    NltKey,
    LcoKey,
    DscoKey
};

// The geometry type of --nlt, as ogr2ogr names them (POINT, LINESTRING, POLYGON, their MULTI forms,
// GEOMETRYCOLLECTION, GEOMETRY; a Z at the end for 3D), or nothing.
std::optional<OGRwkbGeometryType> GeometryTypeNamed(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    const bool z = name.size() > 1 && name.back() == 'Z';
    const std::string flat = z ? name.substr(0, name.size() - 1) : name;
    static const std::pair<const char*, OGRwkbGeometryType> Types[] = {
        {"POINT", wkbPoint},
        {"LINESTRING", wkbLineString},
        {"POLYGON", wkbPolygon},
        {"MULTIPOINT", wkbMultiPoint},
        {"MULTILINESTRING", wkbMultiLineString},
        {"MULTIPOLYGON", wkbMultiPolygon},
        {"GEOMETRYCOLLECTION", wkbGeometryCollection},
        {"GEOMETRY", wkbUnknown},
    };
    for (const auto& [each, type] : Types) {
        if (flat == each) {
            return z ? OGR_GT_SetZ(type) : type;
        }
    }
    return std::nullopt;
}

std::string NameValue(const std::string& option, const std::string& value, std::vector<std::string>& into) {
    if (value.find('=') == std::string::npos || value.front() == '=') {
        return option + " needs NAME=VALUE";
    }
    into.push_back(value);
    return {};
}

std::string ParseForm(const std::string& option, const std::string& value, std::optional<InputForm>& form) {
    const Form* named = FindForm(value);
    if (named == nullptr || !IsLayerForm(named->Id)) {
        return option + " needs " + LayerForms;
    }
    form = named->Id;
    return {};
}

// Takes one option into line; empty, or the problem with its value.
std::string ApplyOption(int key, const OptionParser& parser, CommandLine& line) {
    switch (key) {
    case GridKey:
        line.GridPath = parser.Value();
        return {};
    case FromKey:
        return ParseForm("--from", parser.Value(), line.From);
    case ToKey:
        return ParseForm("--to", parser.Value(), line.To);
    case FormatKey:
        line.Format = FindLayerFormat(parser.Value());
        return line.Format == nullptr ? std::string("--format needs ") + LayerFormatNames : std::string();
    case OverwriteKey:
        line.Overwrite = true;
        return {};
    case ThreadsKey:
        return ParseThreads(parser.Value(), line.Threads);
    case NlnKey:
        line.NewName = parser.Value();
        return line.NewName.empty() ? "--nln needs a layer name" : "";
    case WhereKey:
        line.Where = parser.Value();
        return {};
    case NltKey:
        if (parser.Value() == "PROMOTE_TO_MULTI") {
            line.PromoteToMulti = true;
            return {};
        }
        line.Type = GeometryTypeNamed(parser.Value());
        return line.Type ? ""
                         : "--nlt needs POINT, LINESTRING, POLYGON, MULTIPOINT, MULTILINESTRING, "
                           "MULTIPOLYGON, GEOMETRYCOLLECTION, GEOMETRY (each with Z for 3D) or "
                           "PROMOTE_TO_MULTI";
    case LcoKey:
        return NameValue("--lco", parser.Value(), line.LayerOptions);
    case DscoKey:
        return NameValue("--dsco", parser.Value(), line.DatasetOptions);
    case HeightKey:
        if (parser.Value() != "ellipsoidal" && parser.Value() != "keep") {
            return "--height needs ellipsoidal or keep";
        }
        line.KeepHeight = parser.Value() == "keep";
        line.HeightGiven = true;
        return {};
    default:
        return parser.Problem();
    }
}

// The operands and what the options must give together; empty, or the usage problem.
std::string CheckCommandLine(const std::vector<std::string>& operands, CommandLine& line) {
    TakeGridVariable(line.GridPath);
    if (line.GridPath.empty()) {
        return GridRequired;
    }
    if (!line.From) {
        return std::string("--from ") + LayerForms + " is required";
    }
    if (!line.To) {
        return std::string("--to ") + LayerForms + " is required";
    }
    if (operands.size() < 2) {
        return "IN and OUT are required";
    }
    line.InputPath = operands[0];
    line.OutputPath = operands[1];
    line.Layers.assign(operands.begin() + 2, operands.end());
    if (line.InputPath.empty() || line.OutputPath.empty()) {
        return "an empty file name";
    }
    if (line.OutputPath == "-") {
        return "OUT must be a file: a layer is not written to the standard output";
    }
    if (line.Format == nullptr) {
        line.Format = FormatOfPath(line.OutputPath);
        if (line.Format == nullptr) {
            return std::string("the format of ") + line.OutputPath +
                   " is not known by its extension; name it with --format " + LayerFormatNames;
        }
    }
    if (line.Format->Geo07Only && *line.To != InputForm::Geo07) {
        return Geo07OnlyProblem(*line.Format);
    }
    return {};
}

std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& line) {
    line.Threads = UsableCores(MaxThreads);
    OptionParser parser(args, "",
                        {{"grid", required_argument, nullptr, GridKey},
                         {"from", required_argument, nullptr, FromKey},
                         {"to", required_argument, nullptr, ToKey},
                         {"format", required_argument, nullptr, FormatKey},
                         {"overwrite", no_argument, nullptr, OverwriteKey},
                         {"threads", required_argument, nullptr, ThreadsKey},
                         {"height", required_argument, nullptr, HeightKey},
                         {"nln", required_argument, nullptr, NlnKey},
                         {"where", required_argument, nullptr, WhereKey},
                         {"nlt", required_argument, nullptr, NltKey},
                         {"lco", required_argument, nullptr, LcoKey},
                         {"dsco", required_argument, nullptr, DscoKey}},
                        HelpAndVersion | Quiet);
    for (int key = parser.Next(); key != -1; key = parser.Next()) {
        if (std::string problem = ApplyOption(key, parser, line); !problem.empty()) {
            return problem;
        }
    }
    line.Common = parser.Common();
    if (line.Common.Help || line.Common.Version) {
        return {};
    }
    return CheckCommandLine(parser.Operands(), line);
}

// The field that names a point, for its DXF label and its KML placemark: the first one called id, name,
// label or text; -1 for none.
int LabelField(OGRFeatureDefn& definition) {
    for (const char* wanted : {"id", "name", "label", "text"}) {
        for (int k = 0; k < definition.GetFieldCount(); ++k) {
            if (survey::SameIgnoringAsciiCase(definition.GetFieldDefn(k)->GetNameRef(), wanted)) {
                return k;
            }
        }
    }
    return -1;
}

// Whether IN is a DXF drawing of R2007 or later ($ACADVER AC1021 on), whose text is UTF-8 whatever its
// $DWGCODEPAGE says; GDAL's reader goes by the code page unless told.
bool IsUtf8Drawing(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(1 << 16, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const std::size_t at = head.find("$ACADVER");
    if (at == std::string::npos) {
        return false;
    }
    const std::size_t version = head.find("AC1", at);
    return version != std::string::npos && version < at + 40 && head.compare(version, 6, "AC1021") >= 0;
}

// A DXF drawing's strings with its \U+XXXX escapes read as the characters they stand for.
void DecodeDxfStrings(OGRFeature& feature) {
    for (int k = 0; k < feature.GetFieldCount(); ++k) {
        if (feature.GetFieldDefnRef(k)->GetType() == OFTString && feature.IsFieldSetAndNotNull(k)) {
            const std::string text = feature.GetFieldAsString(k);
            if (text.find("\\U+") != std::string::npos) {
                feature.SetField(k, DecodeDxfUnicode(text).c_str());
            }
        }
    }
    if (const char* style = feature.GetStyleString();
        style != nullptr && std::strstr(style, "\\U+") != nullptr) {
        feature.SetStyleString(DecodeDxfUnicode(style).c_str());
    }
}

// The reason of a point outside the grid without its cell numbers when the cell lies far beyond any grid
// of the country (more than 1000 cells, 2000 km at the grid's spacing, away): "(cell i 152065, j -25989)"
// says nothing to the user then.
std::string WithoutFarCell(const std::string& reason) {
    const std::size_t open = reason.find(" (cell i ");
    const std::size_t close = open == std::string::npos ? open : reason.find(')', open);
    if (close == std::string::npos) {
        return reason;
    }
    long i = 0;
    long j = 0;
    if (std::sscanf(reason.c_str() + open, " (cell i %ld, j %ld)", &i, &j) != 2 ||
        (std::labs(i) <= 1000 && std::labs(j) <= 1000)) {
        return reason;
    }
    return reason.substr(0, open) + " (far from it)" + reason.substr(close + 1);
}

struct LayerCounts {
    std::uint64_t Read = 0;
    std::uint64_t Written = 0;
    std::uint64_t Refused = 0;
    std::uint64_t TwoD = 0;
    // What a drawing holds that GDAL's DXF reader gives as plain geometry.
    std::uint64_t Blocks = 0;        // inserts, given as the entities of their block
    std::uint64_t Arcs = 0;          // arcs, circles and ellipses, as polylines
    std::uint64_t Splines = 0;       // as polylines
    std::uint64_t Hatches = 0;       // as their outlines
    std::uint64_t Linearised = 0;    // curves written as lines
    std::uint64_t LeftFields = 0;    // geometry fields that the output has no place for
    std::uint64_t HeightNotZero = 0; // features with a Z other than 0
    std::uint64_t OutsideGrid = 0;   // refused for a vertex outside the grid
    std::uint64_t Tables = 0;        // layers without geometry, copied as tables
    std::uint64_t NewIds = 0;        // features whose id an earlier one had, given a new one
    void Add(const LayerCounts& other) {
        NewIds += other.NewIds;
        OutsideGrid += other.OutsideGrid;
        Tables += other.Tables;
        HeightNotZero += other.HeightNotZero;
        Linearised += other.Linearised;
        LeftFields += other.LeftFields;
        Read += other.Read;
        Written += other.Written;
        Refused += other.Refused;
        TwoD += other.TwoD;
        Blocks += other.Blocks;
        Arcs += other.Arcs;
        Splines += other.Splines;
        Hatches += other.Hatches;
    }
    // Counts the entity of a drawing by its DXF subclasses ("AcDbEntity:AcDbCircle:AcDbArc").
    void AddDrawn(const std::string& subclasses) {
        if (subclasses.find("AcDbBlockReference") != std::string::npos) {
            ++Blocks;
        } else if (subclasses.find("AcDbCircle") != std::string::npos ||
                   subclasses.find("AcDbEllipse") != std::string::npos) {
            ++Arcs;
        } else if (subclasses.find("AcDbSpline") != std::string::npos) {
            ++Splines;
        } else if (subclasses.find("AcDbHatch") != std::string::npos) {
            ++Hatches;
        }
    }
};

// The formats whose writer leaves out, or cannot write, a feature without a geometry: such a feature is
// refused by name before it reaches them.
const char* NoGeometryProblem(const LayerFormat& format) {
    if (format.Name == "fgb") {
        return "it has no geometry, which OGR's FlatGeobuf writer leaves out of the file";
    }
    if (format.Name == "dxf") {
        return "it has no geometry, and a DXF file has no entity without coordinates";
    }
    if (format.Name == "gpx") {
        return "it has no geometry, and a GPX file has no element without a position";
    }
    return nullptr;
}

bool HasGeometry(OGRFeature& feature) {
    for (int g = 0; g < feature.GetGeomFieldCount(); ++g) {
        const OGRGeometry* geometry = feature.GetGeomFieldRef(g);
        if (geometry != nullptr && !geometry->IsEmpty()) {
            return true;
        }
    }
    return false;
}

std::string CountsText(const LayerCounts& counts) {
    std::string text = std::to_string(counts.Read) + " features read: " + std::to_string(counts.Written) +
                       " written, " + std::to_string(counts.Refused) + " refused";
    if (counts.TwoD != 0) {
        text += "; " + std::to_string(counts.TwoD) + " 2D given H = 0";
    }
    const auto drawn = [&text](std::uint64_t count, const char* one, const char* many) {
        if (count != 0) {
            text += "; " + std::to_string(count) + " " + (count == 1 ? one : many);
        }
    };
    drawn(counts.Blocks, "block inserted as its entities", "blocks inserted as their entities");
    drawn(counts.Arcs, "arc or circle written as a polyline", "arcs or circles written as polylines");
    drawn(counts.Splines, "spline written as a polyline", "splines written as polylines");
    drawn(counts.Hatches, "hatch written as its outline", "hatches written as their outlines");
    drawn(counts.Linearised, "curve written as lines", "curves written as lines");
    drawn(counts.NewIds, "repeated feature id given a new one", "repeated feature ids given new ones");
    return text;
}

// What became of one feature's geometries: converted, or refused with the report that names it.
struct FeatureOutcome {
    bool Refused = false;
    bool OutsideGrid = false; // refused for a vertex outside the grid
    bool TwoD = false;
    bool Linearised = false;
    bool HeightNotZero = false; // some vertex came with a Z other than 0
    std::string Report;
};

// How the geometries of a layer are made fit for the output before their vertices are converted.
struct GeometryPlan {
    bool Linearise = false;     // the output holds no curves: arcs become lines, each vertex then converted
    bool ToMulti = false;       // polygons and multipolygons (lines and multilines) mixed, as Shapefiles are
    bool NoCollections = false; // a Shapefile holds no geometry collection
    std::optional<OGRwkbGeometryType> ForceTo; // --nlt
};

// One run: the input open, the output being written, one converter per thread.
class LayerRun {
public:
    LayerRun(const CommandLine& line, GDALDataset& input, LayerOutput& output,
             std::vector<std::unique_ptr<VertexConverter>>& converters, GdalMessages& messages,
             std::ostream& err, std::vector<OGRLayer*> layers, std::vector<std::string> outputNames)
        : line_(line), input_(input), output_(output), converters_(converters), messages_(messages),
          err_(err), target_(FormSpatialReference(*line.To, line.Format->Geo07Only)),
          layers_(std::move(layers)), outputNames_(std::move(outputNames)) {
        for (OGRLayer* layer : layers_) {
            total_ += static_cast<std::uint64_t>(std::max<GIntBig>(0, layer->GetFeatureCount(FALSE)));
        }
        // The progress line counts features; its share is of the features that the layers say they hold.
        progress_.emplace(!line.Common.Quiet && &err == &std::cerr && batch::IsTerminal(2),
                          total_ != 0 ? std::optional<std::uint64_t>(total_) : std::nullopt,
                          batch::ProgressLine::Clock::now());
    }

    // Empty when every layer is written (features may be refused), else the reason the run failed.
    std::string CopyLayers(LayerCounts& total);

private:
    // A refusal's line on standard error: the first MaxNamed of them; the rest are counted (Unnamed).
    void Report(const std::string& line);
    static constexpr std::uint64_t MaxNamed = 50;
    std::uint64_t named_ = 0;
    std::uint64_t unnamed_ = 0;
    void Progress();
    std::uint64_t read_ = 0;  // features read in all layers so far
    std::uint64_t total_ = 0; // and in all, as far as the drivers know quickly

public:
    std::uint64_t Unnamed() const { return unnamed_; }

private:
    std::string CopyLayer(OGRLayer& source, const std::string& outputName, LayerCounts& counts);
    void Refuse(const std::string& layerName, const OGRFeature& feature, const std::string& reason,
                LayerCounts& counts);
    std::string MapFields(OGRFeatureDefn& from, OGRLayer& layer, bool dxf, const char* name,
                          std::vector<int>& map);
    static std::string PointLabel(OGRFeature& feature, int label, OGRFeature& out);
    struct Batch;
    std::string WriteBatch(Batch& batch, OGRLayer& layer, const std::string& layerName, LayerCounts& counts);
    // Every vertex of the feature's geometries through the converter, in place.
    FeatureOutcome Convert(OGRFeature& feature, const std::string& layerName, VertexConverter& converter);
    GeometryPlan plan_;
    // A batch of features, their outcomes, and the threads converting it while this thread reads the next
    // batch and writes the one before.
    struct Batch {
        std::vector<std::unique_ptr<OGRFeature>> Features;
        std::vector<std::string> Labels; // of each feature, a DXF point's text label, or empty
        std::vector<FeatureOutcome> Outcomes;
        std::vector<std::thread> Workers;
        void Join() {
            for (std::thread& worker : Workers) {
                worker.join();
            }
            Workers.clear();
        }
        ~Batch() { Join(); }
    };
    // Starts the batch's conversion: each thread takes every n-th feature.
    void StartBatch(Batch& batch, const std::string& layerName);
    void Warnings();

    const CommandLine& line_;
    GDALDataset& input_;
    LayerOutput& output_;
    std::vector<std::unique_ptr<VertexConverter>>& converters_;
    GdalMessages& messages_;
    std::ostream& err_;
    std::unique_ptr<OGRSpatialReference> target_;
    std::vector<OGRLayer*> layers_;        // the layers converted
    std::vector<std::string> outputNames_; // each layer's name in the output
    std::optional<batch::ProgressLine> progress_;
    std::unordered_set<GIntBig> usedIds_; // the feature ids of the layer being written
};

void LayerRun::Report(const std::string& line) {
    if (named_ < MaxNamed) {
        ++named_;
        err_ << line;
    } else {
        ++unnamed_;
    }
}

void LayerRun::Progress() {
    const std::string text = progress_->Update(read_, read_, batch::ProgressLine::Clock::now());
    if (!text.empty()) {
        err_ << text << std::flush;
    }
}

void LayerRun::Warnings() {
    for (const std::string& warning : messages_.TakeWarnings()) {
        err_ << Program << ": note: GDAL: " << warning << "\n";
    }
}

std::string LayerRun::CopyLayers(LayerCounts& total) {
    std::size_t index = 0;
    for (OGRLayer* layer : layers_) {
        LayerCounts counts;
        std::string problem = CopyLayer(*layer, outputNames_[index++], counts);
        err_ << progress_->Finish();
        if (!problem.empty()) {
            return problem;
        }
        Warnings();
        if (!line_.Common.Quiet) {
            err_ << Program << ": layer " << SafeText(layer->GetName()) << ": " << CountsText(counts) << "\n";
        }
        if (layer->GetLayerDefn()->GetGeomFieldCount() == 0) {
            // Numbers in columns are not coordinates to this program: they are copied as they are.
            ++counts.Tables;
            err_ << Program << ": note: the layer " << SafeText(layer->GetName())
                 << " has no geometry: it is copied as a table, its values unchanged; for points in "
                    "columns (E, N, H) use htrs-egsa-convert\n";
        }
        total.Add(counts);
    }
    return {};
}

FeatureOutcome LayerRun::Convert(OGRFeature& feature, const std::string& layerName,
                                 VertexConverter& converter) {
    FeatureOutcome outcome;
    EngineTransformation transformation(converter, nullptr, target_.get());
    bool any = false;
    bool all2D = true;
    for (int g = 0; g < feature.GetGeomFieldCount(); ++g) {
        OGRGeometry* geometry = feature.GetGeomFieldRef(g);
        if (geometry == nullptr || geometry->IsEmpty()) {
            continue; // no vertex: nothing to convert, and not a 2D point given H = 0
        }
        any = true;
        all2D = all2D && !geometry->Is3D();
        // Whether a height is not 0: from the conversion of the vertices where it is given every vertex of
        // the geometry as it is (no curve made into segments, no type forced), else from its envelope.
        const bool heightsByVertex = geometry->Is3D() && !geometry->hasCurveGeometry() && !plan_.ForceTo;
        if (geometry->Is3D() && !heightsByVertex) {
            OGREnvelope3D extent;
            geometry->getEnvelope(&extent);
            outcome.HeightNotZero = outcome.HeightNotZero || extent.MinZ != 0.0 || extent.MaxZ != 0.0;
        }
        const OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
        if (plan_.NoCollections && type == wkbGeometryCollection) {
            outcome.Refused = true;
            outcome.Report = std::string(Program) + ": layer " + layerName + ", feature " +
                             std::to_string(feature.GetFID()) +
                             ": a geometry collection, which a Shapefile cannot hold; not written\n";
            return outcome;
        }
        if (plan_.Linearise && geometry->hasCurveGeometry()) {
            // GDAL's linear approximation (segments of 4 degrees of arc) before the conversion, so that every
            // vertex written is one that the converter gave.
            geometry = feature.StealGeometry(g);
            feature.SetGeomFieldDirectly(g, geometry->getLinearGeometry());
            delete geometry;
            geometry = feature.GetGeomFieldRef(g);
            outcome.Linearised = true;
        }
        if (plan_.ToMulti && (type == wkbPolygon || type == wkbLineString || type == wkbPoint)) {
            OGRGeometry* single = feature.StealGeometry(g);
            feature.SetGeomFieldDirectly(
                g, type == wkbPolygon      ? OGRGeometryFactory::forceToMultiPolygon(single)
                   : type == wkbLineString ? OGRGeometryFactory::forceToMultiLineString(single)
                                           : OGRGeometryFactory::forceToMultiPoint(single));
            geometry = feature.GetGeomFieldRef(g);
        }
        if (plan_.ForceTo && wkbFlatten(*plan_.ForceTo) != wkbUnknown) {
            OGRGeometry* given = feature.StealGeometry(g);
            OGRGeometry* made = OGRGeometryFactory::forceTo(given, wkbFlatten(*plan_.ForceTo));
            if (made == nullptr || wkbFlatten(made->getGeometryType()) != wkbFlatten(*plan_.ForceTo)) {
                delete made;
                outcome.Refused = true;
                outcome.Report = std::string(Program) + ": layer " + layerName + ", feature " +
                                 std::to_string(feature.GetFID()) + ": its geometry cannot be made a " +
                                 OGRGeometryTypeToName(wkbFlatten(*plan_.ForceTo)) +
                                 " (--nlt); not written\n";
                return outcome;
            }
            feature.SetGeomFieldDirectly(g, made);
            geometry = feature.GetGeomFieldRef(g);
        }
        transformation.Start();
        const OGRErr result = geometry->transform(&transformation);
        if (result == OGRERR_NONE && transformation.FailedVertex() == 0) {
            outcome.HeightNotZero =
                outcome.HeightNotZero || (heightsByVertex && transformation.HeightNotZero());
            continue;
        }
        outcome.Refused = true;
        outcome.Report =
            std::string(Program) + ": layer " + layerName + ", feature " + std::to_string(feature.GetFID());
        if (transformation.FailedVertex() != 0) {
            outcome.Report += ", vertex " + std::to_string(transformation.FailedVertex()) + " (" +
                              CoordinateText(transformation.FailedX()) + ", " +
                              CoordinateText(transformation.FailedY()) +
                              "): " + WithoutFarCell(transformation.Reason());
            outcome.OutsideGrid = transformation.Reason().find("outside the grid") != std::string::npos;
        } else {
            outcome.Report += ": " + messages_.Failure("GDAL could not carry the geometry through");
        }
        outcome.Report += "; not written\n";
        return outcome;
    }
    outcome.TwoD = any && all2D;
    return outcome;
}

void LayerRun::StartBatch(Batch& batch, const std::string& layerName) {
    batch.Outcomes.assign(batch.Features.size(), {});
    const std::size_t threads = std::min(converters_.size(), batch.Features.size());
    for (std::size_t t = 0; t < threads; ++t) {
        batch.Workers.emplace_back([this, &batch, &layerName, t, threads] {
            for (std::size_t k = t; k < batch.Features.size(); k += threads) {
                batch.Outcomes[k] = Convert(*batch.Features[k], layerName, *converters_[t]);
            }
        });
    }
}

// Features are read and written in input order, on this thread, in batches; the vertices of a batch are
// converted by the worker threads while this thread reads the next batch and writes the one before.
// A batch is at most 512 features or 1 MiB of geometry for each converting thread, and never more than 2048
// features or 6 MiB: each thread has enough of a batch, and a run on few threads holds little memory and
// touches few new pages.
constexpr std::size_t BatchFeaturesEach = 512;
constexpr std::size_t BatchBytesEach = 1 << 20;
constexpr std::size_t MaxBatchFeatures = 2048;
constexpr std::size_t MaxBatchBytes = 6 << 20;

// The fields of from, in order, each mapped to where it went in layer; DXF has fields of its own only,
// which a field of the same name fills. Empty, or the problem.
std::string LayerRun::MapFields(OGRFeatureDefn& from, OGRLayer& layer, bool dxf, const char* name,
                                std::vector<int>& map) {
    map.assign(static_cast<std::size_t>(from.GetFieldCount()), -1);
    for (int k = 0; k < from.GetFieldCount(); ++k) {
        OGRFieldDefn* field = from.GetFieldDefn(k);
        // A field that the output layer has of its own (GPX's name, ele, desc...) takes the input's field
        // of that name.
        if (const int own = layer.GetLayerDefn()->GetFieldIndex(field->GetNameRef());
            output_.Format().Name == "gpx" && own >= 0) {
            map[static_cast<std::size_t>(k)] = own;
            continue;
        }
        if (!dxf) {
            const int before = layer.GetLayerDefn()->GetFieldCount();
            // GPX writes a real number in all its binary digits (4606988.401999999769032); as text it keeps
            // the shortest digits that give the number back.
            OGRFieldDefn text(field->GetNameRef(), OFTString);
            const bool asText = output_.Format().Name == "gpx" && field->GetType() == OFTReal;
            if (layer.CreateField(asText ? &text : field, TRUE) != OGRERR_NONE ||
                layer.GetLayerDefn()->GetFieldCount() != before + 1) {
                return messages_.Failure(std::string("cannot create the field ") + field->GetNameRef() +
                                         " of the layer " + name);
            }
            map[static_cast<std::size_t>(k)] = before;
            // A name that the driver had to shorten or change (a Shapefile's hold ten bytes) is listed.
            if (const char* made = layer.GetLayerDefn()->GetFieldDefn(before)->GetNameRef();
                std::string_view(made) != field->GetNameRef()) {
                err_ << Program << ": note: layer " << SafeText(name) << ": the field "
                     << SafeText(field->GetNameRef()) << " is written as " << SafeText(made) << "\n";
            }
        } else {
            map[static_cast<std::size_t>(k)] = layer.GetLayerDefn()->GetFieldIndex(field->GetNameRef());
        }
    }
    return {};
}

// A DXF point keeps its id as a text label beside it, so that the CAD program shows point numbers: the
// label's text, or empty for none.
std::string LayerRun::PointLabel(OGRFeature& feature, int label, OGRFeature& out) {
    const OGRGeometry* geometry = out.GetGeometryRef();
    if (label >= 0 && feature.GetStyleString() == nullptr && geometry != nullptr &&
        wkbFlatten(geometry->getGeometryType()) == wkbPoint && feature.IsFieldSetAndNotNull(label)) {
        return feature.GetFieldAsString(label);
    }
    return {};
}

// A GPX point in 3D gets its height as <ele>, in the converter's digits, unless an ele field gave one.
void SetGpxElevation(OGRFeature& feature) {
    const int ele = feature.GetFieldIndex("ele");
    const OGRGeometry* geometry = feature.GetGeometryRef();
    if (ele < 0 || feature.IsFieldSetAndNotNull(ele) || geometry == nullptr || !geometry->Is3D() ||
        wkbFlatten(geometry->getGeometryType()) != wkbPoint) {
        return;
    }
    feature.SetField(ele, ShortestText(geometry->toPoint()->getZ()).c_str());
}

// Waits for a batch's conversion and writes its features in order; empty, or the problem.
std::string LayerRun::WriteBatch(Batch& batch, OGRLayer& layer, const std::string& layerName,
                                 LayerCounts& counts) {
    batch.Join();
    for (std::size_t k = 0; k < batch.Features.size(); ++k) {
        if (batch.Outcomes[k].Refused) {
            counts.OutsideGrid += batch.Outcomes[k].OutsideGrid ? 1 : 0;
            Report(batch.Outcomes[k].Report);
            ++counts.Refused;
            continue;
        }
        counts.TwoD += batch.Outcomes[k].TwoD ? 1 : 0;
        counts.Linearised += batch.Outcomes[k].Linearised ? 1 : 0;
        counts.HeightNotZero += batch.Outcomes[k].HeightNotZero ? 1 : 0;
        SetGpxElevation(*batch.Features[k]);
        const GIntBig fid = batch.Features[k]->GetFID();
        if (output_.Format().Name == "dxf") {
            // Each entity gets a handle of the writer's own: the input's feature ids are no DXF handles (0 is
            // none, and two layers repeat them).
            batch.Features[k]->SetFID(OGRNullFID);
        }
        // A GeoPackage keys its rows by the feature id: an id that an earlier feature of the layer has
        // (GeoJSON allows repeats) is left to the GeoPackage to give.
        const bool keyed = output_.Format().Name == "gpkg" && fid != OGRNullFID;
        if (keyed && usedIds_.count(fid) != 0) {
            batch.Features[k]->SetFID(OGRNullFID);
            ++counts.NewIds;
        }
        bool refused = false;
        if (std::string problem =
                output_.Write(layer, *batch.Features[k], messages_,
                              "the feature " + std::to_string(fid) + " of the layer " + layerName, &refused);
            refused) {
            Report(std::string(Program) + ": layer " + layerName + ", feature " + std::to_string(fid) + ": " +
                   problem + "; not written\n");
            ++counts.Refused;
            continue;
        } else if (!problem.empty()) {
            return problem;
        }
        if (keyed) {
            usedIds_.insert(batch.Features[k]->GetFID());
        }
        if (!batch.Labels[k].empty()) {
            if (std::string problem =
                    output_.WriteLabel(layer, *batch.Features[k], batch.Labels[k], messages_);
                !problem.empty()) {
                return problem;
            }
        }
        ++counts.Written;
    }
    batch.Features.clear();
    batch.Labels.clear();
    output_.StartWriting();
    return {};
}

void LayerRun::Refuse(const std::string& layerName, const OGRFeature& feature, const std::string& reason,
                      LayerCounts& counts) {
    Report(std::string(Program) + ": layer " + layerName + ", feature " + std::to_string(feature.GetFID()) +
           ": " + reason + "; not written\n");
    ++counts.Refused;
}

std::string LayerRun::CopyLayer(OGRLayer& source, const std::string& outputName, LayerCounts& counts) {
    OGRFeatureDefn* from = source.GetLayerDefn();
    const bool dxf = output_.Format().Name == "dxf";
    const char* noGeometry = NoGeometryProblem(output_.Format());
    const bool dxfInput = std::string_view(input_.GetDriver()->GetDescription()) == "DXF";
    const int subclasses = from->GetFieldIndex("SubClasses");
    const bool gpx = output_.Format().Name == "gpx";
    std::string problem;
    const OGRwkbGeometryType sourceType = from->GetGeomType();
    plan_ = {};
    usedIds_.clear();
    plan_.Linearise = output_.Format().Name != "gpkg";
    plan_.NoCollections = output_.Format().Name == "shp";
    // A Shapefile's polygon or line layer mixes single and multiple parts; each becomes multi, as ogr2ogr's
    // -nlt PROMOTE_TO_MULTI does, so that the output layer's type fits every feature.
    const bool shapefileIn = std::string_view(input_.GetDriver()->GetDescription()) == "ESRI Shapefile";
    plan_.ToMulti = (shapefileIn || line_.PromoteToMulti) &&
                    (wkbFlatten(sourceType) == wkbPolygon || wkbFlatten(sourceType) == wkbLineString ||
                     (line_.PromoteToMulti && wkbFlatten(sourceType) == wkbPoint));
    plan_.ForceTo = line_.Type;
    OGRwkbGeometryType type = sourceType;
    if (plan_.Linearise) {
        type = OGR_GT_GetLinear(type);
    }
    if (plan_.ToMulti) {
        type = OGR_GT_GetCollection(type);
    }
    if (plan_.ForceTo) {
        type = *plan_.ForceTo;
        if (!OGR_GT_HasZ(type) && OGR_GT_HasZ(sourceType)) {
            type = OGR_GT_SetZ(type); // the heights stay
        }
    }
    for (int g = 1; g < from->GetGeomFieldCount(); ++g) {
        err_ << Program << ": layer " << SafeText(source.GetName()) << ": the geometry field "
             << SafeText(from->GetGeomFieldDefn(g)->GetNameRef()) << " is not written: a "
             << output_.Format().Name << " layer holds one geometry field\n";
        ++counts.LeftFields;
    }
    std::vector<std::string> layerOptions;
    // A Shapefile keeps the code page of the Shapefile it came from (its .cpg), so that a field name of ten
    // Greek letters keeps them all (in UTF-8 they take twenty bytes of the ten).
    if (const char* encoding = source.GetMetadataItem("SOURCE_ENCODING", "SHAPEFILE");
        shapefileIn && output_.Format().Name == "shp" && encoding != nullptr && *encoding != '\0' &&
        !survey::SameIgnoringAsciiCase(encoding, "UTF-8")) {
        layerOptions.push_back(std::string("ENCODING=") + encoding);
    }
    // A field called fid (GeoJSON's properties often have one) stays an attribute: a GeoPackage's key
    // column takes another name, and the field may disagree with the feature's id.
    if (output_.Format().Name == "gpkg" && from->GetFieldIndex("fid") >= 0) {
        layerOptions.emplace_back(from->GetFieldIndex("ogc_fid") >= 0 ? "FID=gpkg_fid" : "FID=ogc_fid");
    }
    layerOptions.insert(layerOptions.end(), line_.LayerOptions.begin(), line_.LayerOptions.end());
    OGRLayer* layer = output_.CreateLayer(outputName, type, target_.get(), IsGeographic(*line_.To) ? 9 : 3,
                                          messages_, problem, layerOptions);
    if (layer == nullptr) {
        return problem;
    }
    std::vector<int> map;
    if (problem = MapFields(*from, *layer, dxf, source.GetName(), map); !problem.empty()) {
        return problem;
    }
    OGRFeatureDefn* to = layer->GetLayerDefn();
    const int label = LabelField(*from);
    const int dxfLayer = dxf ? to->GetFieldIndex("Layer") : -1;
    const bool sourceHasLayer = from->GetFieldIndex("Layer") >= 0;
    const std::string layerName = SafeText(source.GetName());
    output_.Begin(*layer);
    std::array<Batch, 2> batches;
    std::size_t reading = 0;
    // The batch just read is started once the one before has been converted, then the one before is written.
    const auto turn = [&]() -> std::string {
        Batch& previous = batches[1 - reading];
        previous.Join();
        StartBatch(batches[reading], layerName);
        std::string problem = WriteBatch(previous, *layer, layerName, counts);
        reading = 1 - reading;
        return problem;
    };
    std::size_t bytes = 0;
    const std::size_t batchFeatures = std::min(MaxBatchFeatures, BatchFeaturesEach * converters_.size());
    const std::size_t batchBytes = std::min(MaxBatchBytes, BatchBytesEach * converters_.size());
    source.ResetReading();
    for (;;) {
        // A failure that GDAL reports while reading ends the run when no feature comes of it (a damaged
        // file: the rest of the layer cannot be read), and refuses the feature when one does (a geometry
        // that cannot be read).
        const std::uint64_t failures = messages_.Failures();
        std::unique_ptr<OGRFeature> feature(source.GetNextFeature());
        const bool failed = messages_.Failures() != failures;
        if (!feature) {
            if (failed) {
                return messages_.Failure("cannot read the layer " + layerName + " of " + line_.InputPath);
            }
            break;
        }
        ++counts.Read;
        ++read_;
        if ((read_ & 1023) == 0) {
            Progress();
        }
        if (failed) {
            Refuse(layerName, *feature, messages_.Failure("GDAL could not read it"), counts);
            continue;
        }
        if (noGeometry != nullptr && !HasGeometry(*feature)) {
            Refuse(layerName, *feature, noGeometry, counts);
            continue;
        }
        auto out = std::make_unique<OGRFeature>(to);
        // The one geometry moves to the output feature, which SetFrom would give a copy of it (with one
        // geometry field each side it takes the input's first, whatever its name); nothing reads the
        // input's geometry after this.
        std::unique_ptr<OGRGeometry> geometry;
        if (to->GetGeomFieldCount() == 1 && from->GetGeomFieldCount() == 1) {
            geometry.reset(feature->StealGeometry(0));
        }
        if (out->SetFrom(feature.get(), map.data(), TRUE) != OGRERR_NONE) {
            return messages_.Failure("cannot copy the feature " + std::to_string(feature->GetFID()) +
                                     " of the layer " + layerName);
        }
        if (geometry) {
            out->SetGeomFieldDirectly(0, geometry.release());
        }
        out->SetFID(feature->GetFID());
        if (gpx) {
            for (int k = 0; k < from->GetFieldCount(); ++k) {
                if (map[static_cast<std::size_t>(k)] >= 0 && from->GetFieldDefn(k)->GetType() == OFTReal &&
                    feature->IsFieldSetAndNotNull(k)) {
                    out->SetField(map[static_cast<std::size_t>(k)],
                                  ShortestText(feature->GetFieldAsDouble(k)).c_str());
                }
            }
        }
        if (dxfInput) {
            DecodeDxfStrings(*out);
            if (subclasses >= 0 && feature->IsFieldSetAndNotNull(subclasses)) {
                counts.AddDrawn(feature->GetFieldAsString(subclasses));
            }
        }
        if (dxfLayer >= 0 && !sourceHasLayer) {
            out->SetField(dxfLayer, source.GetName());
        }
        batches[reading].Labels.push_back(dxf ? PointLabel(*feature, label, *out) : std::string());
        // The size of its geometries measures a feature's share of the batch, close to 24 bytes a vertex.
        for (int g = 0; g < out->GetGeomFieldCount(); ++g) {
            if (const OGRGeometry* each = out->GetGeomFieldRef(g)) {
                bytes += each->WkbSize();
            }
        }
        batches[reading].Features.push_back(std::move(out));
        if (batches[reading].Features.size() >= batchFeatures || bytes >= batchBytes) {
            if (std::string problem = turn(); !problem.empty()) {
                return problem;
            }
            bytes = 0;
        }
    }
    for (int last = 0; last < 2; ++last) {
        if (std::string problem = turn(); !problem.empty()) {
            return problem;
        }
    }
    return output_.End(*layer, messages_);
}

// Whether a layer said to be geographic holds coordinates that cannot be degrees: a GeoJSON file without a
// "crs" member is read as WGS 84, however projected its coordinates are.
bool NotDegrees(OGRLayer& layer, const OGRSpatialReference& srs) {
    OGREnvelope extent;
    return srs.IsGeographic() && layer.GetExtent(&extent, TRUE) == OGRERR_NONE &&
           (extent.MinX < -360.0 || extent.MaxX > 360.0 || extent.MinY < -90.0 || extent.MaxY > 90.0);
}

// Refuses the run when a layer is in another system than --from; the reason names the layer.
std::string CheckLayers(const std::vector<OGRLayer*>& layers, InputForm from, std::ostream& err) {
    for (OGRLayer* layer : layers) {
        const OGRSpatialReference* srs = layer->GetSpatialRef();
        // A GeoPackage's "Undefined geographic SRS" and "Undefined Cartesian SRS" say nothing either.
        if (srs == nullptr ||
            (srs->GetName() != nullptr && std::string(srs->GetName()).starts_with("Undefined "))) {
            continue;
        }
        if (!IsGeographic(from) && NotDegrees(*layer, *srs)) {
            err << Program << ": note: the layer " << SafeText(layer->GetName()) << " says "
                << SafeText(srs->GetName() != nullptr ? srs->GetName() : "it is geographic")
                << ", but its coordinates are not degrees: taken as --from\n";
            continue;
        }
        if (std::string problem = SpatialReferenceProblem(*srs, from); !problem.empty()) {
            return "the layer " + SafeText(layer->GetName()) + " of the input is refused: " + problem;
        }
    }
    return {};
}

// The label field of the first layer that has one, for KML's placemark names.
std::string FirstLabelField(const std::vector<OGRLayer*>& layers) {
    for (OGRLayer* layer : layers) {
        OGRFeatureDefn* definition = layer->GetLayerDefn();
        if (const int k = LabelField(*definition); k >= 0) {
            return definition->GetFieldDefn(k)->GetNameRef();
        }
    }
    return {};
}

int Run(const CommandLine& line, std::ostream& err) {
    GdalMessages messages;
    GDALAllRegister();
    if (IsUtf8Drawing(line.InputPath)) {
        CPLSetConfigOption("DXF_ENCODING", "UTF-8");
    }
    std::unique_ptr<GDALDataset> input(
        GDALDataset::Open(line.InputPath.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!input) {
        if (struct stat st{}; ::stat(line.InputPath.c_str(), &st) != 0) {
            return Fail(err, "cannot open " + line.InputPath + ": " + std::strerror(errno));
        }
        return Fail(err, messages.Failure(line.InputPath + " is not a vector dataset that GDAL/OGR opens"));
    }
    const LayerFormat& format = *line.Format;
    // The layers named after IN and OUT, or all of them.
    std::vector<OGRLayer*> chosen;
    for (const std::string& name : line.Layers) {
        OGRLayer* layer = input->GetLayerByName(name.c_str());
        if (layer == nullptr) {
            return Fail(err, line.InputPath + " has no layer " + SafeText(name) + "; nothing was written");
        }
        chosen.push_back(layer);
    }
    if (line.Layers.empty()) {
        for (OGRLayer* layer : input->GetLayers()) {
            chosen.push_back(layer);
        }
    }
    if (!line.NewName.empty() && chosen.size() != 1) {
        return UsageError(err, "--nln names the one layer converted, and " + std::to_string(chosen.size()) +
                                   " are; name one after IN and OUT");
    }
    if (!line.Where.empty()) {
        for (OGRLayer* layer : chosen) {
            if (layer->SetAttributeFilter(line.Where.c_str()) != OGRERR_NONE) {
                return Fail(err, messages.Failure("--where " + line.Where + " does not fit the layer " +
                                                  SafeText(layer->GetName())));
            }
        }
    }
    const std::vector<std::string> layers = [&] {
        std::vector<std::string> names;
        for (OGRLayer* layer : chosen) {
            names.emplace_back(line.NewName.empty() ? layer->GetName() : line.NewName);
        }
        return names;
    }();
    // The files the run writes: none of them may be a file it reads, nor exist without --overwrite.
    std::vector<std::pair<std::string, std::string>> renamed;
    const std::vector<std::string> outputNames =
        IsOneFileOutput(format, line.OutputPath) ? layers : FileLayerNames(layers, renamed);
    std::vector<ReadFile> reads{{"input", line.InputPath}, {"grid", line.GridPath}};
    if (char** files = input->GetFileList()) {
        for (char** file = files; *file != nullptr; ++file) {
            reads.push_back({"input", *file});
        }
        CSLDestroy(files);
    }
    if (std::string problem = OutputPlanProblem(format, line.OutputPath, outputNames, line.Overwrite, reads);
        !problem.empty()) {
        return Fail(err, problem);
    }
    if (std::string problem = CheckLayers(chosen, *line.From, err); !problem.empty()) {
        return Fail(err, problem + "; nothing was written");
    }
    if (layers.size() > 1 && !format.ManyLayers && format.Name != "dxf" &&
        IsOneFileOutput(format, line.OutputPath)) {
        return Fail(err, "the input has " + std::to_string(layers.size()) + " layers and one " +
                             std::string(format.Name) +
                             " file holds one; write a GeoPackage, which holds them all" +
                             (format.Name == "geojson" ? std::string()
                                                       : ", or name a folder without the extension as OUT"));
    }
    if (!FormSpatialReference(*line.To, format.Geo07Only)) {
        return Fail(err, messages.Failure("cannot make the spatial reference of the output"));
    }
    std::vector<std::unique_ptr<VertexConverter>> converters = VertexConverter::Create(
        line.GridPath, *line.From, *line.To, line.Threads, Program, line.Common.Quiet, err, line.KeepHeight);
    if (converters.empty()) {
        return 2;
    }
    LayerOutput output(format, line.OutputPath);
    if (std::string problem = output.Open(messages, FirstLabelField(chosen), line.DatasetOptions);
        !problem.empty()) {
        return Fail(err, problem);
    }
    output.SetStyleTable(input->GetStyleTable());
    if (std::string_view(input->GetDriver()->GetDescription()) == "DXF") {
        output.KeepCodePage(DxfCodePageOf(line.InputPath));
    }
    LayerCounts total;
    for (const auto& [from, to] : renamed) {
        err << Program << ": note: the layer " << SafeText(from) << " is written as " << SafeText(to)
            << ", a name that the file system takes\n";
    }
    LayerRun run(line, *input, output, converters, messages, err, chosen, outputNames);
    if (std::string problem = run.CopyLayers(total); !problem.empty()) {
        return Fail(err, problem + "; nothing was written");
    }
    if (total.Written == 0 && total.OutsideGrid != 0 && total.OutsideGrid == total.Refused) {
        err << Program << ": note: no feature lies within the grid; check that --from "
            << FormOf(*line.From).Name << " is what IN holds\n";
    }
    if (run.Unnamed() != 0) {
        err << Program << ": " << run.Unnamed() << " more refused features, not named here\n";
    }
    if (std::string problem = output.Commit(messages); !problem.empty()) {
        return Fail(err, problem);
    }
    if (!line.Common.Quiet) {
        err << Program << ": " << layers.size() << (layers.size() == 1 ? " layer, " : " layers, ")
            << CountsText(total) << "; written to " << SafeText(line.OutputPath) << "\n";
        if (std::string_view(input->GetDriver()->GetDescription()) == "DXF" && !line.HeightGiven &&
            total.Written != 0 && total.HeightNotZero == 0) {
            err << Program
                << ": note: every Z of the drawing is 0, and the model's ellipsoidal heights were written; "
                   "--height keep would keep them at 0\n";
        }
    }
    return total.Refused == 0 && total.LeftFields == 0 ? 0 : 1;
}

} // namespace

int LayersMain(const std::vector<std::string>& args, std::istream&, std::ostream& standardOutput,
               std::ostream& err) {
    CommandLine line;
    if (const std::string problem = ParseCommandLine(args, line); !problem.empty()) {
        return UsageError(err, problem);
    }
    if (const auto answered = AnswerHelpOrVersion(line.Common, LayersHelp, Program, standardOutput)) {
        return *answered;
    }
    return Run(line, err);
}

} // namespace hte::apps
