#include "gis/LayerOutput.h"

#include "gis/CheckedFiles.h"
#include "gis/DxfFile.h"

#include <cpl_string.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace hte::gis {

using namespace hte::cli;

using namespace hte::engine;

namespace {

// The files beside a Shapefile's .shp that the output writes, and those that an older one may have left.
const std::vector<std::string> ShapefileSidecars{".shx", ".dbf", ".prj", ".cpg"};
const std::vector<std::string> StaleShapefileSidecars{".shx", ".dbf", ".prj", ".cpg",    ".qix",
                                                      ".sbn", ".sbx", ".qpj", ".shp.xml"};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string StemOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Where GDAL writes before the output is put in place: beside the target, or, for a target written in
// place (nothing is ever created beside /dev/null), in the folder for temporary files.
std::string WorkName(const LayerFormat& format, const std::string& target) {
    if (!IsWrittenInPlace(target)) {
        return target;
    }
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/htrs-egsa-layer" +
           std::string(format.Extension);
}

// The entities that OGR's DXF writer makes of a geometry: one per point, line and ring (a polygon is
// written as its closed outlines), the parts of the multi- types and collections each on their own.
std::uint64_t DxfEntities(const OGRGeometry* geometry) {
    if (geometry == nullptr || geometry->IsEmpty()) {
        return 0;
    }
    const OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
    if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
        std::uint64_t count = 0;
        for (const OGRGeometry* part : *geometry->toGeometryCollection()) {
            count += DxfEntities(part);
        }
        return count;
    }
    if (type == wkbPolygon) {
        return static_cast<std::uint64_t>(geometry->toPolygon()->getNumInteriorRings()) + 1;
    }
    return 1;
}

// Every file in folder (and one level of folders in it) on the disk: a full disk shows at the latest here.
std::string SyncFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return std::strerror(errno);
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(folder + "/" + name);
        }
    }
    ::closedir(dir);
    for (const std::string& path : names) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            return std::strerror(errno);
        }
        if (S_ISDIR(st.st_mode)) {
            if (std::string problem = SyncFiles(path); !problem.empty()) {
                return problem;
            }
            continue;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            const int error = errno;
            if (fd >= 0) {
                ::close(fd);
            }
            return std::strerror(error);
        }
        ::close(fd);
    }
    return {};
}

// Starts the disk's writing of every file under folder (nothing waits for it), so that the fsync of each
// file at the end finds most of it written. A hint only: where the system has no such call, or it fails,
// the fsync does all the work.
void StartWritingFiles(const std::string& folder) {
#ifdef SYNC_FILE_RANGE_WRITE
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        // Not SQLite's journal, which the commit deletes: writing it out would only hold that up.
        if (entry->d_type != DT_REG || std::string_view(entry->d_name).ends_with("-journal")) {
            continue;
        }
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            ::close(fd);
        }
    }
    ::closedir(dir);
#else
    (void)folder;
#endif
}

// SQLite says "database or disk is full" for a full disk and for the file-size limit alike; the system's
// reason is told from the folder's free space.
std::string SystemReasonOf(const std::string& failure, const std::string& folder) {
    if (failure.find("database or disk is full") == std::string::npos) {
        return {};
    }
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail * disk.f_frsize < (1u << 20)) {
        return std::strerror(ENOSPC);
    }
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        return std::strerror(EFBIG);
    }
    return {};
}

// The user's NAME=VALUE options over the program's own.
void SetOptions(CPLStringList& options, const std::vector<std::string>& given) {
    for (const std::string& option : given) {
        const std::size_t equals = option.find('=');
        options.SetNameValue(option.substr(0, equals).c_str(),
                             equals == std::string::npos ? "" : option.c_str() + equals + 1);
    }
}

bool Streams(const LayerFormat& format) {
    return format.Name == "geojson" || format.Name == "kml" || format.Name == "gpx" || format.Name == "csv" ||
           format.Name == "dxf";
}

// The files that one layer file of the format at path comes with.
std::vector<std::string> FilesOf(const LayerFormat& format, const std::string& path) {
    std::vector<std::string> files{path};
    if (format.Name == "shp") {
        const std::string stem = FolderOf(path) + StemOf(NameOf(path));
        for (const std::string& sidecar : ShapefileSidecars) {
            files.push_back(stem + sidecar);
        }
    }
    return files;
}

} // namespace

bool IsOneFileOutput(const LayerFormat& format, const std::string& target) {
    return NamesOneFile(format, target) || IsWrittenInPlace(target);
}

LayerOutput::LayerOutput(const LayerFormat& format, std::string target)
    : format_(format), target_(std::move(target)), oneFile_(IsOneFileOutput(format_, target_)),
      folder_(WorkName(format_, target_)) {}

LayerOutput::~LayerOutput() {
    if (dataset_) {
        GDALClose(GDALDataset::ToHandle(dataset_.release())); // GDAL lets go of its files first
    }
    folder_.Discard();
    ResetWriteFailures();
    CPLSetConfigOption("LIBKML_NAME_FIELD", nullptr);
    CPLSetConfigOption("DXF_WRITE_HATCH", nullptr);
}

std::string LayerOutput::Open(GdalMessages& messages, const std::string& labelField,
                              const std::vector<std::string>& userOptions) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format_.Driver);
    // KML through LIBKML where GDAL has it: it carries styles, styleUrl, altitude modes and extrusion.
    if (GDALDriver* libkml = GetGDALDriverManager()->GetDriverByName("LIBKML");
        format_.Name == "kml" && libkml) {
        driver = libkml;
    }
    driverName_ = driver != nullptr ? driver->GetDescription() : format_.Driver;
    if (driver == nullptr) {
        return std::string("this GDAL has no ") + format_.Driver + " driver";
    }
    if (std::string problem = folder_.Open(); !problem.empty()) {
        return problem;
    }
    CPLStringList options;
    if (format_.Name == "kml" && !labelField.empty()) {
        if (driverName_ == "KML") {
            options.SetNameValue("NameField", labelField.c_str());
        }
        // LIBKML takes it from a configuration option, which its reader heeds too: set for this output only,
        // and for the whole process, since the features may be written from any thread of the block pool.
        CPLSetConfigOption("LIBKML_NAME_FIELD", labelField.c_str());
    }
    if (format_.Name == "dxf") {
        // Polygons as closed polylines, each vertex with its own height, rather than solid hatches at one
        // elevation: a parcel keeps its outline and its heights in the CAD program.
        CPLSetConfigOption("DXF_WRITE_HATCH", "NO"); // for every thread that writes, as above
    }
    if (format_.Name == "gpx") {
        options.SetNameValue("GPX_USE_EXTENSIONS", "YES");
    }
    if (format_.Name == "dxf") {
        // The drawing in metres; outside the output's own name, so that it is not put in place with it.
        dxfHeader_ = FolderOf(folder_.Path()) + ".header-in-metres.dxf";
        if (std::string problem = WriteMetreDxfHeader(dxfHeader_); !problem.empty()) {
            folder_.Discard();
            return "cannot create " + target_ + ": " + problem;
        }
        options.SetNameValue("HEADER", dxfHeader_.c_str());
    }
    SetOptions(options, userOptions);
    ResetWriteFailures();
    // A GeoPackage's database checks its own writes and reports them; every other driver writes through
    // the checking file system.
    // A GeoPackage's database checks its own writes and reports them (its pages do not go well through a
    // file system of ours); every other driver writes through the checking one.
    const std::string path = format_.Name == "gpkg" ? folder_.Path() : CheckedPath(folder_.Path());
    dataset_.reset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, options.List()));
    if (!dataset_) {
        const std::string problem = messages.Failure("cannot create " + target_);
        folder_.Discard();
        return problem;
    }
    return {};
}

OGRLayer* LayerOutput::CreateLayer(const std::string& name, OGRwkbGeometryType type, OGRSpatialReference* srs,
                                   int decimals, GdalMessages& messages, std::string& problem,
                                   const std::vector<std::string>& userOptions) {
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
    SetOptions(options, userOptions);
    OGRLayer* layer = dataset_->CreateLayer(name.c_str(), srs, type, options.List());
    if (layer == nullptr) {
        problem = messages.Failure("cannot create the layer " + name + " in " + target_);
        return nullptr;
    }
    if (format_.Name == "dxf") {
        single_ = layer;
    }
    made_.push_back(layer->GetName());
    return layer;
}

std::string LayerOutput::Write(OGRLayer& layer, OGRFeature& feature, GdalMessages& messages,
                               const std::string& what, bool* refused) {
    if (layer.CreateFeature(&feature) != OGRERR_NONE) {
        std::string failure = TakeWriteFailure();
        // A database's failure may be its disk's: a GeoPackage's ends the run.
        if (refused != nullptr && failure.empty() && format_.Name != "gpkg") {
            *refused = true;
            return messages.Failure("the " + std::string(format_.Name) + " driver does not take it");
        }
        if (!failure.empty()) {
            return "cannot write " + what + " to " + target_ + ": " + failure;
        }
        return Failure(messages, "cannot write " + what + " to " + target_);
    }
    if (format_.Name == "dxf") {
        expected_ += DxfEntities(feature.GetGeometryRef());
    } else if (format_.Name == "kml" && driverName_ == "KML") {
        // OGR's KML reader reads back the placemarks that have a geometry.
        const OGRGeometry* geometry = feature.GetGeometryRef();
        expected_ += geometry != nullptr && !geometry->IsEmpty() ? 1 : 0;
    } else {
        ++expected_;
    }
    return {};
}

std::string LayerOutput::Failure(GdalMessages& messages, const std::string& what) {
    if (std::string failure = TakeWriteFailure(); !failure.empty()) {
        return what + ": " + failure;
    }
    std::string failure = messages.Failure(what);
    if (std::string reason = SystemReasonOf(failure, FolderOf(folder_.Path()) + "."); !reason.empty()) {
        return what + ": " + reason + " (" + failure.substr(what.size() + 2) + ")";
    }
    return failure;
}

void LayerOutput::Begin(OGRLayer& layer) {
    if (layer.StartTransaction() == OGRERR_NONE) {
        transactions_.push_back(&layer);
    } else {
        CPLErrorReset(); // a format without transactions
    }
}

std::string LayerOutput::End(OGRLayer& layer, GdalMessages& messages) {
    const auto found = std::find(transactions_.begin(), transactions_.end(), &layer);
    if (found == transactions_.end()) {
        return {};
    }
    transactions_.erase(found);
    if (layer.CommitTransaction() != OGRERR_NONE) {
        return Failure(messages, "cannot write " + target_);
    }
    return {};
}

void LayerOutput::StartWriting() const {
    StartWritingFiles(FolderOf(folder_.Path()) + ".");
}

void LayerOutput::SetStyleTable(OGRStyleTable* table) {
    if (table != nullptr && dataset_ && format_.Name == "kml") {
        dataset_->SetStyleTable(table);
    }
}

std::string LayerOutput::WriteLabel(OGRLayer& layer, const OGRFeature& point, const std::string& text,
                                    GdalMessages& messages) {
    const OGRGeometry* geometry = point.GetGeometryRef();
    if (geometry == nullptr || wkbFlatten(geometry->getGeometryType()) != wkbPoint) {
        return {};
    }
    const OGRPoint* at = geometry->toPoint();
    std::unique_ptr<OGRFeature> label(point.Clone());
    auto place = std::make_unique<OGRPoint>(at->getX() + DxfLabelOffset, at->getY() + DxfLabelOffset);
    if (at->Is3D()) {
        place->setZ(at->getZ());
    }
    place->assignSpatialReference(geometry->getSpatialReference());
    label->SetGeometryDirectly(place.release());
    label->SetFID(OGRNullFID);
    label->SetStyleString(LabelStyle(text).c_str());
    return Write(layer, *label, messages, "the label " + text);
}

// What GDAL closed must be whole: no failure on any write, flush or close, the files on the disk, and the
// output, read back, holds as many features as were written.
std::string LayerOutput::CheckWritten(GdalMessages& messages) {
    CPLErrorReset();
    const std::uint64_t failures = messages.Failures();
    // Closing writes what GDAL still holds; its failure shows only as an error.
    GDALClose(GDALDataset::ToHandle(dataset_.release()));
    if (std::string failure = TakeWriteFailure(); !failure.empty()) {
        return "cannot write " + target_ + ": " + failure;
    }
    if (messages.Failures() != failures) {
        return Failure(messages, "cannot complete " + target_);
    }
    if (format_.Name == "dxf") {
        ::unlink(dxfHeader_.c_str());
        std::string codePage;
        if (std::string problem = RewriteDxfForCad(folder_.Path(), inputCodePage_, codePage);
            !problem.empty()) {
            return "cannot write " + target_ + ": " + problem;
        }
    }
    if (std::string problem = SyncFiles(FolderOf(folder_.Path()) + "."); !problem.empty()) {
        return "cannot write " + target_ + ": " + problem;
    }
    const char* drivers[] = {driverName_.c_str(), nullptr};
    std::unique_ptr<GDALDataset> back(
        GDALDataset::Open(folder_.Path().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers));
    if (!back) {
        return messages.Failure("cannot complete " + target_ + ": the output cannot be read back");
    }
    std::uint64_t held = 0;
    for (OGRLayer* layer : back->GetLayers()) {
        const std::string name = layer->GetName();
        // GPX lists the points of routes and tracks once more as layers of their own.
        if (format_.Name == "gpx" && (name == "route_points" || name == "track_points")) {
            continue;
        }
        const GIntBig count = layer->GetFeatureCount(TRUE);
        held += count > 0 ? static_cast<std::uint64_t>(count) : 0;
    }
    if (held != expected_) {
        return "cannot complete " + target_ + ": it holds " + std::to_string(held) + " features where " +
               std::to_string(expected_) + " were written";
    }
    return {};
}

std::string LayerOutput::Place() {
    if (!oneFile_) {
        std::vector<std::string> written;
        if (format_.Name == "shp") {
            if (DIR* dir = ::opendir(folder_.Path().c_str())) {
                while (const dirent* entry = ::readdir(dir)) {
                    const std::string name = entry->d_name;
                    if (name.size() > 4 && name.ends_with(".shp")) {
                        written.push_back(name);
                    }
                }
                ::closedir(dir);
            }
        }
        std::set<std::string> moved;
        if (DIR* dir = ::opendir(folder_.Path().c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                moved.insert(entry->d_name);
            }
            ::closedir(dir);
        }
        if (std::string problem = folder_.Commit(); !problem.empty()) {
            return problem;
        }
        // A Shapefile that replaces an older one takes its sidecars along: an old index would not fit it.
        for (const std::string& shp : written) {
            for (const std::string& sidecar : StaleShapefileSidecars) {
                const std::string name = StemOf(shp) + sidecar;
                if (moved.count(name) == 0) {
                    ::unlink((target_ + "/" + name).c_str());
                }
            }
        }
        return {};
    }
    OutputFile place(target_);
    if (std::string problem = place.Open(); !problem.empty()) {
        return problem;
    }
    const std::string work = folder_.Path();
    if (format_.Name == "shp" && !place.Destination().empty()) {
        // The sidecars first, beside the file that the target names, the .shp last: whoever finds it finds
        // them complete.
        const std::string stem = FolderOf(place.Destination()) + StemOf(NameOf(place.Destination()));
        const std::string workStem = FolderOf(work) + StemOf(NameOf(work));
        for (const std::string& sidecar : ShapefileSidecars) {
            struct stat st {};
            if (::lstat((workStem + sidecar).c_str(), &st) == 0 &&
                std::rename((workStem + sidecar).c_str(), (stem + sidecar).c_str()) != 0) {
                return "cannot write " + stem + sidecar + ": " + std::strerror(errno);
            }
        }
        if (std::string problem = place.CommitFile(work); !problem.empty()) {
            return problem;
        }
        // A Shapefile that replaces an older one takes its sidecars along: an old index would not fit it.
        for (const std::string& sidecar : StaleShapefileSidecars) {
            struct stat st {};
            if (::lstat((workStem + sidecar).c_str(), &st) != 0 &&
                std::find(ShapefileSidecars.begin(), ShapefileSidecars.end(), sidecar) ==
                    ShapefileSidecars.end()) {
                ::unlink((stem + sidecar).c_str());
            }
        }
        folder_.Discard();
        return {};
    }
    if (std::string problem = place.CommitFile(work); !problem.empty()) {
        return problem;
    }
    folder_.Discard();
    return {};
}

std::string LayerOutput::Commit(GdalMessages& messages) {
    std::string problem = CheckWritten(messages);
    if (problem.empty()) {
        problem = Place();
    }
    if (!problem.empty()) {
        folder_.Discard();
    }
    return problem;
}

std::vector<std::string> FileLayerNames(const std::vector<std::string>& names,
                                        std::vector<std::pair<std::string, std::string>>& renamed) {
    constexpr std::size_t MaxName = 200; // bytes, leaving room for the extension within 255
    std::vector<std::string> files;
    std::set<std::string> taken;
    for (const std::string& name : names) {
        std::string file;
        for (const char c : name) {
            const auto byte = static_cast<unsigned char>(c);
            file += byte < 0x20 || byte == 0x7f || c == '/' || c == '\\' ? '_' : c;
        }
        if (file.size() > MaxName) {
            // Cut before the character that the limit would cut in two: back from the first byte past the
            // limit to the start of its character.
            std::size_t cut = MaxName;
            while (cut > 0 && (static_cast<unsigned char>(file[cut]) & 0xC0) == 0x80) {
                --cut;
            }
            file.resize(cut);
        }
        if (file.empty() || file == "." || file == "..") {
            file = "layer";
        }
        if (file.front() == '.') {
            file.front() = '_'; // neither hidden nor a climb out of the folder
        }
        std::string lowered = file;
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        std::string unique = file;
        for (int k = 2; taken.count(lowered) != 0; ++k) {
            unique = file + "_" + std::to_string(k);
            lowered = unique;
            std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) {
                return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            });
        }
        taken.insert(lowered);
        if (unique != name) {
            renamed.emplace_back(name, unique);
        }
        files.push_back(unique);
    }
    return files;
}

std::string OutputPlanProblem(const LayerFormat& format, const std::string& target,
                              const std::vector<std::string>& layers, bool overwrite,
                              const std::vector<ReadFile>& reads) {
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISBLK(st.st_mode)) {
        return "cannot write " + target + ": it is a block device, which the tools do not write to";
    }
    if (IsWrittenInPlace(target)) {
        if (!Streams(format)) {
            return "cannot write " + target + ": a " + std::string(format.Name) +
                   " output needs a file that can be read and rewritten (a regular file), and this is not "
                   "one";
        }
        if (layers.size() > 1 && format.Name == "csv") {
            return "cannot write " + target + ": it takes one CSV file, and the input has " +
                   std::to_string(layers.size()) + " layers";
        }
        return SameFileProblem(target, reads);
    }
    std::vector<std::string> files;
    if (IsOneFileOutput(format, target)) {
        files = FilesOf(format, target);
    } else {
        if (exists && !S_ISDIR(st.st_mode)) {
            return target + " exists and is not a folder; nothing was written (" + std::string(format.Name) +
                   " layers of several files go into a folder)";
        }
        std::string folder = target;
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        for (const std::string& layer : layers) {
            for (const std::string& file :
                 FilesOf(format, folder + "/" + layer + std::string(format.Extension))) {
                files.push_back(file);
            }
        }
    }
    for (const std::string& file : files) {
        if (std::string problem = SameFileProblem(file, reads); !problem.empty()) {
            return problem;
        }
    }
    if (!overwrite) {
        for (const std::string& file : files) {
            struct stat each {};
            if (::lstat(file.c_str(), &each) == 0) {
                return file + " exists; nothing was written (--overwrite replaces it)";
            }
        }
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
    char height[32];
    // Anchored at its bottom left (p:1), which becomes the baseline's start of a TEXT entity.
    std::snprintf(height, sizeof height, "\",s:%gg,p:1)", DxfTextHeight);
    style += height;
    return style;
}

} // namespace hte::gis
