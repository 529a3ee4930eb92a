// The GeoTIFF file of the grid tool read back through GDAL's library: size, bands, values, georeference
// and coordinate system. Built only where the build found GDAL.
#include "apps/grid/GridTool.h"

#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"

#include <gdal.h>
#include <ogr_srs_api.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hte::apps;

namespace hte::test {
namespace {

using Result = test::ToolResult;

Result RunGridTool(const std::vector<std::string>& args) {
    return test::RunTool(GridToolMain, args);
}

class GeoTiffReadBackTest : public ::testing::Test {
protected:
    void SetUp() override { test::WriteGrid(grid_, test::SmallGridHeader(), test::SmallGridCodes); }
    test::TempDir dir_;
    std::string grid_ = dir_.File("small.dne");
};

TEST_F(GeoTiffReadBackTest, HoldsBothComponentsNorthFirstInTm07) {
    const std::string tif = dir_.File("both.tif");
    const Result r = RunGridTool({"export", grid_, "--format", "gtiff", tif});
    ASSERT_EQ(r.Status, 0) << r.Err;
    GDALAllRegister();
    GDALDatasetH dataset = GDALOpen(tif.c_str(), GA_ReadOnly);
    ASSERT_NE(dataset, nullptr);
    EXPECT_EQ(GDALGetRasterXSize(dataset), 4);
    EXPECT_EQ(GDALGetRasterYSize(dataset), 3);
    ASSERT_EQ(GDALGetRasterCount(dataset), 2);
    double transform[6] = {};
    ASSERT_EQ(GDALGetGeoTransform(dataset, transform), CE_None);
    // Pixel centres on the nodes: the corner half a spacing west and north of node (3, 1).
    EXPECT_EQ(transform[0], 399000.0);
    EXPECT_EQ(transform[1], 2000.0);
    EXPECT_EQ(transform[3], 2105000.0);
    EXPECT_EQ(transform[5], -2000.0);

    OGRSpatialReferenceH srs = OSRNewSpatialReference(GDALGetProjectionRef(dataset));
    ASSERT_NE(srs, nullptr);
    OGRErr error = OGRERR_NONE;
    EXPECT_EQ(OSRGetProjParm(srs, SRS_PP_CENTRAL_MERIDIAN, 0.0, &error), 24.0);
    EXPECT_EQ(OSRGetProjParm(srs, SRS_PP_SCALE_FACTOR, 0.0, &error), 0.9996);
    EXPECT_EQ(OSRGetProjParm(srs, SRS_PP_FALSE_EASTING, 0.0, &error), 500000.0);
    EXPECT_EQ(OSRGetProjParm(srs, SRS_PP_FALSE_NORTHING, 0.0, &error), -2000000.0);
    EXPECT_DOUBLE_EQ(OSRGetInvFlattening(srs, &error), 298.257222101);
    OSRDestroySpatialReference(srs);

    // Band 1 de, band 2 dn; the first line of pixels is the northern row (row 3).
    for (const int band : {1, 2}) {
        std::vector<float> values(12);
        ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(dataset, band), GF_Read, 0, 0, 4, 3, values.data(), 4, 3,
                               GDT_Float32, 0, 0),
                  CE_None);
        for (int line = 0; line < 3; ++line) {
            for (int col = 1; col <= 4; ++col) {
                const test::NodeCodes codes = test::SmallGridCodes(3 - line, col);
                const double expected = (band == 1 ? codes.DeCode : codes.DnCode) / 10000.0;
                EXPECT_FLOAT_EQ(values[static_cast<std::size_t>(line * 4 + col - 1)],
                                static_cast<float>(expected))
                    << "band " << band << " line " << line << " col " << col;
            }
        }
    }
    GDALClose(dataset);
}

} // namespace
} // namespace hte::test
