// The grid tool's GIS outputs: the .prj file beside an ASCII raster, and the two-band GeoTIFF file where the
// build has GDAL (or the refusal where it has not; the file read back is in tests/gis).
#include "apps/grid/GridTool.h"
#include "render/GeoTiff.h"
#include "render/Tm07Wkt.h"

#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace hte::apps;
using namespace hte::render;

namespace hte::test {
namespace {

using Result = test::ToolResult;

Result RunGridTool(const std::vector<std::string>& args) {
    return test::RunTool(GridToolMain, args);
}

class GisExportTest : public ::testing::Test {
protected:
    void SetUp() override { test::WriteGrid(grid_, test::SmallGridHeader(), test::SmallGridCodes); }
    test::TempDir dir_;
    std::string grid_ = dir_.File("small.dne");
};

TEST(PrjPathTest, ReplacesTheExtensionOfTheFileNameOnly) {
    const struct {
        const char* Raster;
        const char* Prj;
    } cases[] = {
        {"de.asc", "de.prj"},
        {"out/de.asc", "out/de.prj"},
        {"de", "de.prj"},
        {"maps.v2/de", "maps.v2/de.prj"},
        {"de.2026.asc", "de.2026.prj"},
        {"Δέλτα.asc", "Δέλτα.prj"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrjPathFor(c.Raster), c.Prj) << c.Raster;
    }
}

TEST_F(GisExportTest, WritesTheTm07WktBesideTheRaster) {
    const std::string asc = dir_.File("de.asc");
    const Result r = RunGridTool({"export", grid_, "--component", "de", asc});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find(dir_.File("de.prj")), std::string::npos) << r.Out;
    const std::string prj = test::ReadFile(dir_.File("de.prj"));
    EXPECT_EQ(prj, Tm07Wkt() + "\n");
    for (const char* part :
         {R"(SPHEROID["GRS 1980",6378137,298.257222101])", R"(PROJECTION["Transverse_Mercator"])",
          R"(PARAMETER["latitude_of_origin",0])", R"(PARAMETER["central_meridian",24])",
          R"(PARAMETER["scale_factor",0.9996])", R"(PARAMETER["false_easting",500000])",
          R"(PARAMETER["false_northing",-2000000])", R"(UNIT["metre",1])"}) {
        EXPECT_NE(prj.find(part), std::string::npos) << part;
    }
    // Only the two files, no temporary left behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"de.asc", "de.prj", "small.dne"}));
}

TEST_F(GisExportTest, WritesNoPrjForTheStandardOutputAndSaysSo) {
    const Result r = RunGridTool({"export", grid_, "--component", "dn", "-"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_TRUE(r.Out.starts_with("ncols 4\n")) << r.Out;
    EXPECT_NE(r.Err.find("no .prj file is written for the standard output"), std::string::npos) << r.Err;
    EXPECT_FALSE(std::filesystem::exists("-.prj"));
    EXPECT_FALSE(std::filesystem::exists(".prj"));

    const Result device = RunGridTool({"export", grid_, "--component", "dn", "/dev/null"});
    ASSERT_EQ(device.Status, 0) << device.Err;
    EXPECT_NE(device.Err.find("no .prj file is written for /dev/null"), std::string::npos) << device.Err;
    EXPECT_FALSE(std::filesystem::exists("/dev/null.prj"));
}

TEST_F(GisExportTest, APrjThatCannotBeWrittenLeavesTheOldRasterAsItWas) {
    const std::string asc = dir_.File("de.asc");
    test::WriteBytes(asc, "older raster\n");
    std::filesystem::create_directory(dir_.File("de.prj"));
    const Result r = RunGridTool({"export", grid_, "--component", "de", asc});
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("de.prj"), std::string::npos) << r.Err;
    EXPECT_EQ(test::ReadFile(asc), "older raster\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 3)
        << "no temporary file left";
}

TEST_F(GisExportTest, RefusesAPrjThatWouldReplaceTheRasterOrTheGrid) {
    const Result same = RunGridTool({"export", grid_, "--component", "de", dir_.File("de.prj")});
    EXPECT_EQ(same.Status, 2);
    EXPECT_NE(same.Err.find("may not end in .prj"), std::string::npos) << same.Err;
    EXPECT_FALSE(std::filesystem::exists(dir_.File("de.prj")));

    // A grid named like the .prj file of the raster stays as it was, and no raster is written either.
    const std::string grid = dir_.File("g.prj");
    std::filesystem::copy_file(grid_, grid);
    const std::string before = test::ReadFile(grid);
    const Result onGrid = RunGridTool({"export", grid, "--component", "de", dir_.File("g.asc")});
    EXPECT_EQ(onGrid.Status, 2);
    EXPECT_NE(onGrid.Err.find("is the same file as the grid"), std::string::npos) << onGrid.Err;
    EXPECT_EQ(test::ReadFile(grid), before);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("g.asc")));
}

TEST_F(GisExportTest, GeoTiffOptionsAreChecked) {
    const std::string tif = dir_.File("both.tif");
    EXPECT_EQ(RunGridTool({"export", grid_, "--format", "gtiff", "--component", "de", tif}).Status, 2);
    EXPECT_EQ(RunGridTool({"export", grid_, "--format", "png", tif}).Status, 2);
    EXPECT_EQ(RunGridTool({"export", grid_, "--format", "asc", tif}).Status, 2); // asc needs --component
    EXPECT_FALSE(std::filesystem::exists(tif));
}

// Where GDAL's library loads, the GeoTIFF file goes to the standard output as it goes to a file; elsewhere
// both are refused with the reason.
TEST_F(GisExportTest, GeoTiffIsWrittenOrRefusedWithTheReason) {
    const std::string tif = dir_.File("both.tif");
    const std::string unsupported = GeoTiffUnsupported();
    const Result toFile = RunGridTool({"export", grid_, "--format=gtiff", tif});
    const Result toOutput = RunGridTool({"export", grid_, "--format", "gtiff", "-"});
    if (!unsupported.empty()) {
        for (const Result& r : {toFile, toOutput}) {
            EXPECT_EQ(r.Status, 2);
            EXPECT_EQ(r.Err, "htrs-egsa-grid: " + unsupported + "\n");
            EXPECT_EQ(r.Out, "");
        }
        EXPECT_FALSE(std::filesystem::exists(tif));
        return;
    }
    ASSERT_EQ(toFile.Status, 0) << toFile.Err;
    ASSERT_EQ(toOutput.Status, 0) << toOutput.Err;
    EXPECT_EQ(toOutput.Out, test::ReadFile(tif));
    EXPECT_TRUE(toOutput.Out.starts_with("II*")) << "a little-endian TIFF file";
}

} // namespace
} // namespace hte::test
