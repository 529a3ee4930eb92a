#include "render/GeoTiff.h"

#include "grid/GridFile.h"
#include "render/Tm07Wkt.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gdal_frmts.h>

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace hte::render {

using namespace hte::grid;

namespace {

// GDAL's library is loaded only when a GeoTIFF file is asked for: linked into the program, it and the
// hundred libraries it needs would be loaded at every start of every command (about 50 ms here, against
// 3 ms). The declarations come from GDAL's own headers, so the
// calls keep their types.
struct GdalLibrary {
    decltype(&GDALRegister_GTiff) RegisterGTiff = nullptr;
    decltype(&GDALGetDriverByName) GetDriverByName = nullptr;
    decltype(&GDALCreate) Create = nullptr;
    decltype(&GDALSetGeoTransform) SetGeoTransform = nullptr;
    decltype(&GDALSetProjection) SetProjection = nullptr;
    decltype(&GDALGetRasterBand) GetRasterBand = nullptr;
    decltype(&GDALSetDescription) SetDescription = nullptr;
    decltype(&GDALRasterIO) RasterIO = nullptr;
    decltype(&GDALClose) Close = nullptr;
    decltype(&CPLSetErrorHandler) SetErrorHandler = nullptr;
    decltype(&CPLQuietErrorHandler) QuietErrorHandler = nullptr;
    decltype(&CPLErrorReset) ErrorReset = nullptr;
    decltype(&CPLGetLastErrorType) GetLastErrorType = nullptr;
    decltype(&CPLGetLastErrorMsg) GetLastErrorMsg = nullptr;
    decltype(&VSIGetMemFileBuffer) GetMemFileBuffer = nullptr;
    decltype(&VSIUnlink) Unlink = nullptr;
    decltype(&GDALSetMetadataItem) SetMetadataItem = nullptr;
    decltype(&GDALSetRasterUnitType) SetRasterUnitType = nullptr;
};

// The library, loaded and set up once per process; nullptr and the reason when it cannot be loaded.
const GdalLibrary* LoadGdal(std::string& problem) {
    static std::once_flag once;
    static GdalLibrary library;
    static std::string failure;
    static bool loaded = false;
    std::call_once(once, [] {
        const std::string missing = "GeoTIFF output needs GDAL's library " HTE_GDAL_SONAME
                                    " (Debian package libgdal" HTE_GDAL_SOVERSION "), which ";
        void* handle = ::dlopen(HTE_GDAL_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = ::dlerror();
            failure = missing + "cannot be loaded: " + (reason != nullptr ? reason : "unknown reason");
            return;
        }
        bool complete = true;
        auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
            if (function == nullptr && complete) {
                complete = false;
                failure = missing + "lacks " + name;
            }
        };
        find(library.RegisterGTiff, "GDALRegister_GTiff");
        find(library.GetDriverByName, "GDALGetDriverByName");
        find(library.Create, "GDALCreate");
        find(library.SetGeoTransform, "GDALSetGeoTransform");
        find(library.SetProjection, "GDALSetProjection");
        find(library.GetRasterBand, "GDALGetRasterBand");
        find(library.SetDescription, "GDALSetDescription");
        find(library.RasterIO, "GDALRasterIO");
        find(library.Close, "GDALClose");
        find(library.SetErrorHandler, "CPLSetErrorHandler");
        find(library.QuietErrorHandler, "CPLQuietErrorHandler");
        find(library.ErrorReset, "CPLErrorReset");
        find(library.GetLastErrorType, "CPLGetLastErrorType");
        find(library.GetLastErrorMsg, "CPLGetLastErrorMsg");
        find(library.GetMemFileBuffer, "VSIGetMemFileBuffer");
        find(library.Unlink, "VSIUnlink");
        find(library.SetMetadataItem, "GDALSetMetadataItem");
        find(library.SetRasterUnitType, "GDALSetRasterUnitType");
        if (!complete) {
            return; // the handle stays open: nothing of it is called
        }
        // Only the GeoTIFF driver; GDAL's messages are collected, not printed.
        library.RegisterGTiff();
        library.SetErrorHandler(library.QuietErrorHandler);
        loaded = true;
    });
    problem = failure;
    return loaded ? &library : nullptr;
}

std::string LastGdalError(const GdalLibrary& gdal, const std::string& what) {
    const char* message = gdal.GetLastErrorMsg();
    return message != nullptr && *message != '\0' ? what + ": " + message : what;
}

// The file lives in GDAL's in-memory file system while it is written, then its bytes are taken out, so that
// the tool writes them with its own output rules (a temporary file renamed when complete, or the standard
// output). Each call has a name of its own.
std::string MemoryPath() {
    static std::atomic<unsigned> counter{0};
    return "/vsimem/htrs-egsa-grid-" + std::to_string(counter++) + ".tif";
}

// The nodes' de and dn in metres into bands 1 and 2, the northernmost row first; empty on success, else the
// reason.
std::string WriteBands(const GdalLibrary& gdal, const ToolGrid& grid, GDALRasterBandH de,
                       GDALRasterBandH dn) {
    const GridHeader& h = grid.Header;
    std::vector<std::byte> row(static_cast<std::size_t>(h.ColCount) * NodeRecordSize);
    std::vector<float> deRow(static_cast<std::size_t>(h.ColCount));
    std::vector<float> dnRow(static_cast<std::size_t>(h.ColCount));
    for (std::int32_t r = h.RowCount; r >= 1; --r) {
        if (!grid.Reader->ReadAt(NodeOffset(h, r, 1), row)) {
            return "cannot read the node records";
        }
        for (std::int32_t c = 0; c < h.ColCount; ++c) {
            const auto k = static_cast<std::size_t>(c);
            const NodeRecord n =
                DecodeNode(std::span<const std::byte, 4>(row.data() + k * NodeRecordSize, 4));
            deRow[k] = static_cast<float>(n.DeCode / 10000.0);
            dnRow[k] = static_cast<float>(n.DnCode / 10000.0);
        }
        const int line = h.RowCount - r;
        if (gdal.RasterIO(de, GF_Write, 0, line, h.ColCount, 1, deRow.data(), h.ColCount, 1, GDT_Float32, 0,
                          0) != CE_None ||
            gdal.RasterIO(dn, GF_Write, 0, line, h.ColCount, 1, dnRow.data(), h.ColCount, 1, GDT_Float32, 0,
                          0) != CE_None) {
            return LastGdalError(gdal, "cannot write the GeoTIFF file");
        }
    }
    return {};
}

} // namespace

std::string GeoTiffUnsupported() {
    std::string problem;
    LoadGdal(problem);
    return problem;
}

namespace {

// A two-band 32-bit float GeoTIFF in TM07 of cols x rows pixels whose centres are nodes spacing apart, the
// north-west one at (west, north): set up by prepare (metadata, band descriptions), filled by fill, then
// its bytes. Empty on success, else the reason.
template <typename Prepare, typename Fill>
std::string EncodeTm07Raster(int cols, int rows, double west, double north, double spacing, Prepare prepare,
                             Fill fill, std::string& bytes) {
    std::string problem;
    const GdalLibrary* loaded = LoadGdal(problem);
    if (loaded == nullptr) {
        return problem;
    }
    const GdalLibrary& gdal = *loaded;
    GDALDriverH driver = gdal.GetDriverByName("GTiff");
    if (driver == nullptr) {
        return "GDAL has no GeoTIFF driver";
    }
    const std::string path = MemoryPath();
    // Deflate with the floating-point predictor: smooth fields shrink well, and every reader of GeoTIFF
    // knows both.
    const char* options[] = {"COMPRESS=DEFLATE", "PREDICTOR=3", nullptr};
    GDALDatasetH dataset =
        gdal.Create(driver, path.c_str(), cols, rows, 2, GDT_Float32, const_cast<char**>(options));
    if (dataset == nullptr) {
        return LastGdalError(gdal, "cannot create the GeoTIFF file");
    }
    GDALRasterBandH first = gdal.GetRasterBand(dataset, 1);
    GDALRasterBandH second = gdal.GetRasterBand(dataset, 2);
    prepare(gdal, dataset, first, second);
    // Node-centred: each node is the centre of its pixel, so the raster's corner lies half a spacing outside
    // the north-west node.
    double transform[6] = {west - spacing / 2, spacing, 0.0, north + spacing / 2, 0.0, -spacing};
    if (gdal.SetGeoTransform(dataset, transform) != CE_None ||
        gdal.SetProjection(dataset, Tm07Wkt().c_str()) != CE_None) {
        problem = LastGdalError(gdal, "cannot set the coordinate system of the GeoTIFF file");
    }
    if (problem.empty()) {
        problem = fill(gdal, first, second);
    }
    // Closing writes what GDAL still holds; its failure shows only as the last error.
    gdal.ErrorReset();
    gdal.Close(dataset);
    if (problem.empty() && gdal.GetLastErrorType() >= CE_Failure) {
        problem = LastGdalError(gdal, "cannot complete the GeoTIFF file");
    }
    if (problem.empty()) {
        vsi_l_offset length = 0;
        GByte* data = gdal.GetMemFileBuffer(path.c_str(), &length, FALSE);
        if (data == nullptr) {
            problem = "cannot read back the GeoTIFF file";
        } else {
            bytes.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
        }
    }
    gdal.Unlink(path.c_str());
    return problem;
}

} // namespace

std::string EncodeGeoTiff(const ToolGrid& grid, std::string& bytes) {
    const GridHeader& h = grid.Header;
    const double northEdge = h.OriginNorth + (h.RowCount - 1) * h.Spacing;
    return EncodeTm07Raster(
        h.ColCount, h.RowCount, h.OriginEast, northEdge, h.Spacing,
        [](const GdalLibrary& gdal, GDALDatasetH, GDALRasterBandH de, GDALRasterBandH dn) {
            gdal.SetDescription(de, "de (m)");
            gdal.SetDescription(dn, "dn (m)");
        },
        [&grid](const GdalLibrary& gdal, GDALRasterBandH de, GDALRasterBandH dn) {
            return WriteBands(gdal, grid, de, dn);
        },
        bytes);
}

std::string EncodeOffsetGeoTiff(const OffsetRaster& raster, std::string& bytes) {
    const auto cells = static_cast<std::size_t>(raster.Cols) * static_cast<std::size_t>(raster.Rows);
    if (raster.Cols < 1 || raster.Rows < 1 || raster.East.size() != cells || raster.North.size() != cells) {
        return "the offsets do not fill the raster";
    }
    return EncodeTm07Raster(
        raster.Cols, raster.Rows, raster.West, raster.North0, raster.Spacing,
        [](const GdalLibrary& gdal, GDALDatasetH dataset, GDALRasterBandH east, GDALRasterBandH north) {
            gdal.SetMetadataItem(dataset, "AREA_OR_POINT", "Point", nullptr);
            gdal.SetMetadataItem(dataset, "TYPE", "HORIZONTAL_OFFSET", nullptr);
            gdal.SetDescription(east, "easting_offset");
            gdal.SetDescription(north, "northing_offset");
            gdal.SetRasterUnitType(east, "metre");
            gdal.SetRasterUnitType(north, "metre");
        },
        [&raster](const GdalLibrary& gdal, GDALRasterBandH east, GDALRasterBandH north) -> std::string {
            if (gdal.RasterIO(east, GF_Write, 0, 0, raster.Cols, raster.Rows,
                              const_cast<float*>(raster.East.data()), raster.Cols, raster.Rows, GDT_Float32,
                              0, 0) != CE_None ||
                gdal.RasterIO(north, GF_Write, 0, 0, raster.Cols, raster.Rows,
                              const_cast<float*>(raster.North.data()), raster.Cols, raster.Rows, GDT_Float32,
                              0, 0) != CE_None) {
                return LastGdalError(gdal, "cannot write the GeoTIFF file");
            }
            return {};
        },
        bytes);
}

} // namespace hte::render
