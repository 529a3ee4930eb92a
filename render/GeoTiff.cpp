#include "render/GeoTiff.h"

#include "grid/GridFile.h"
#include "render/Tm07Wkt.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gdal_frmts.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace hte::tools {

namespace {

// Only the GeoTIFF driver is registered, once per process; GDAL's messages are kept for the reasons, not
// printed.
void RegisterGeoTiff() {
    static std::once_flag once;
    std::call_once(once, [] { GDALRegister_GTiff(); });
}

std::string LastGdalError(const std::string& what) {
    const char* message = CPLGetLastErrorMsg();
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
std::string WriteBands(const ToolGrid& grid, GDALRasterBandH de, GDALRasterBandH dn) {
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
        if (GDALRasterIO(de, GF_Write, 0, line, h.ColCount, 1, deRow.data(), h.ColCount, 1, GDT_Float32, 0,
                         0) != CE_None ||
            GDALRasterIO(dn, GF_Write, 0, line, h.ColCount, 1, dnRow.data(), h.ColCount, 1, GDT_Float32, 0,
                         0) != CE_None) {
            return LastGdalError("cannot write the GeoTIFF file");
        }
    }
    return {};
}

} // namespace

std::string EncodeGeoTiff(const ToolGrid& grid, std::string& bytes) {
    RegisterGeoTiff();
    const CPLErrorHandlerPusher quiet(CPLQuietErrorHandler);
    std::string problem;
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    if (driver == nullptr) {
        return "GDAL has no GeoTIFF driver";
    }
    const GridHeader& h = grid.Header;
    const std::string path = MemoryPath();
    // Deflate with the floating-point predictor: smooth fields shrink well, and every reader of GeoTIFF
    // knows both.
    const char* options[] = {"COMPRESS=DEFLATE", "PREDICTOR=3", nullptr};
    GDALDatasetH dataset =
        GDALCreate(driver, path.c_str(), h.ColCount, h.RowCount, 2, GDT_Float32, const_cast<char**>(options));
    if (dataset == nullptr) {
        return LastGdalError("cannot create the GeoTIFF file");
    }
    // Node-centred like the ASCII raster: each node is the centre of its pixel, so the raster's corner lies
    // half a spacing outside the north-west node.
    const double northEdge = h.OriginNorth + (h.RowCount - 1) * h.Spacing;
    double transform[6] = {h.OriginEast - h.Spacing / 2, h.Spacing, 0.0,
                           northEdge + h.Spacing / 2,    0.0,       -h.Spacing};
    if (GDALSetGeoTransform(dataset, transform) != CE_None ||
        GDALSetProjection(dataset, Tm07Wkt().c_str()) != CE_None) {
        problem = LastGdalError("cannot set the coordinate system of the GeoTIFF file");
    }
    GDALRasterBandH de = GDALGetRasterBand(dataset, 1);
    GDALRasterBandH dn = GDALGetRasterBand(dataset, 2);
    GDALSetDescription(de, "de (m)");
    GDALSetDescription(dn, "dn (m)");
    if (problem.empty()) {
        problem = WriteBands(grid, de, dn);
    }
    // Closing writes what GDAL still holds; its failure shows only as the last error.
    CPLErrorReset();
    GDALClose(dataset);
    if (problem.empty() && CPLGetLastErrorType() >= CE_Failure) {
        problem = LastGdalError("cannot complete the GeoTIFF file");
    }
    if (problem.empty()) {
        vsi_l_offset length = 0;
        GByte* data = VSIGetMemFileBuffer(path.c_str(), &length, FALSE);
        if (data == nullptr) {
            problem = "cannot read back the GeoTIFF file";
        } else {
            bytes.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
        }
    }
    VSIUnlink(path.c_str());
    return problem;
}

} // namespace hte::tools
