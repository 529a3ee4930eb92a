// gdalinfo on the grid tool's exports: it must see the coordinate system, and its corner coordinates in
// degrees must be those of the tool's own inverse projection.
#include "apps/grid/GridTool.h"

#include "geodesy/Constants.h"
#include "geodesy/TransverseMercator.h"
#include "tests/support/GridFixture.h"
#include "tests/support/ToolProcess.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hte::apps;
using namespace hte::geodesy;

namespace hte::test {
namespace {

// Runs gdalinfo FILE with its standard output into a file of folder; the exit status and that output.
std::pair<int, std::string> GdalInfo(const std::string& file, const std::string& folder) {
    // The name is fixed, so a second call with the same folder overwrites the first output; each
    // caller passes its own test's temporary directory.
    const std::string outPath = folder + "/gdalinfo.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only standard output goes to the file; gdalinfo's error messages stay on the test's own
        // stderr. The child leaves through _exit, so it never runs the exit handlers or flushes
        // the stdio buffers it inherited from the test process.
        const int fd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, 1) < 0) {
            ::_exit(127);
        }
        ::execlp("gdalinfo", "gdalinfo", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // -1 means that the fork or the wait failed or a signal ended the child. 127 comes from the
    // child itself, when the redirection or the exec failed.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return {-1, {}};
    }
    return {WEXITSTATUS(status), test::ReadFile(outPath)};
}

// 18d27'10.83"E as degrees.
double Degrees(const std::string& d, const std::string& m, const std::string& s) {
    // 18 + 27/60 + 10.83/3600 = 18.453008... There is no sign or hemisphere here, so the parts
    // must be of an east longitude or a north latitude.
    return std::stod(d) + std::stod(m) / 60.0 + std::stod(s) / 3600.0;
}

class GdalInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no grid is written and no
        // export is tried.
        if (!test::OnPath("gdalinfo")) {
            GTEST_SKIP() << "gdalinfo (package gdal-bin) is not installed";
        }
        test::WriteGrid(grid_, test::SmallGridHeader(), test::SmallGridCodes);
    }

    // Every corner that gdalinfo prints, in TM07 and in degrees, checked against FromTm.
    void ExpectCornersInDegrees(const std::string& info) {
        // Groups 1 and 2 are easting and northing, 3 to 5 the longitude, 6 to 8 the latitude. A
        // negative coordinate or a W or S hemisphere does not match, and then the count below
        // falls short.
        const std::regex corner(
            R"(\(\s*([0-9.]+),\s*([0-9.]+)\)\s*\(\s*(\d+)d\s*(\d+)'\s*([0-9.]+)\"E,\s*(\d+)d\s*(\d+)'\s*([0-9.]+)\"N\))");
        int corners = 0;
        for (auto it = std::sregex_iterator(info.begin(), info.end(), corner); it != std::sregex_iterator();
             ++it) {
            const std::smatch& m = *it;
            // FromTm expects a false northing of 0, so the one of TM07 is taken off first: with
            // -2000000, a printed 2099000 becomes 4099000.
            const LatLon g = FromTm(std::stod(m[1]), std::stod(m[2]) - tm::Tm07FalseNorthing);
            constexpr double DegreesPerRadian = 180.0 / Pi;
            // A hundredth of an arc second, the last decimal of the printed seconds.
            EXPECT_NEAR(Degrees(m[3], m[4], m[5]), g.Lon * DegreesPerRadian, 0.01 / 3600.0) << m[0];
            EXPECT_NEAR(Degrees(m[6], m[7], m[8]), g.Lat * DegreesPerRadian, 0.01 / 3600.0) << m[0];
            ++corners;
        }
        EXPECT_EQ(corners, 5) << info; // four corners and the centre
    }

    // Must stay declared before grid_, whose initialiser calls it.
    test::TempDir dir_;
    std::string grid_ = dir_.File("small.dne");
};

TEST_F(GdalInfoTest, SeesTheCoordinateSystemOfTheAsciiRaster) {
    const std::string asc = dir_.File("de.asc");
    ASSERT_EQ(test::RunTool(GridToolMain, {"export", grid_, "--component", "de", asc}).Status, 0);
    const auto [status, info] = GdalInfo(asc, dir_.Path().string());
    ASSERT_EQ(status, 0) << info;
    // The raster itself is de.asc, so this name in the output shows that GDAL found the projection
    // file beside it.
    EXPECT_NE(info.find("de.prj"), std::string::npos) << info;
    EXPECT_NE(info.find("Transverse Mercator"), std::string::npos) << info;
    EXPECT_NE(info.find(R"(PARAMETER["False northing",-2000000,)"), std::string::npos) << info;
    EXPECT_NE(info.find(R"(ELLIPSOID["GRS 1980",6378137,298.257222101,)"), std::string::npos) << info;
    // The raster's corner is half a spacing outside the south-west node (400000, 2100000).
    EXPECT_NE(info.find("Lower Left  (  399000.000, 2099000.000)"), std::string::npos) << info;
    ExpectCornersInDegrees(info);
}

TEST_F(GdalInfoTest, SeesTheTwoBandsAndCoordinateSystemOfTheGeoTiff) {
    const std::string tif = dir_.File("both.tif");
    const test::ToolResult r = test::RunTool(GridToolMain, {"export", grid_, "--format", "gtiff", tif});
    // Only this status together with this message skips the test; any other failed export reaches
    // the assertion below.
    if (r.Status == 2 && r.Err.find("no GeoTIFF support") != std::string::npos) {
        GTEST_SKIP() << "this build has no GeoTIFF support";
    }
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto [status, info] = GdalInfo(tif, dir_.Path().string());
    ASSERT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Driver: GTiff/GeoTIFF"), std::string::npos) << info;
    // Columns first, then rows.
    EXPECT_NE(info.find("Size is 4, 3"), std::string::npos) << info;
    EXPECT_NE(info.find("Band 2 "), std::string::npos) << info;
    EXPECT_NE(info.find("Description = dn (m)"), std::string::npos) << info;
    EXPECT_NE(info.find(R"(PARAMETER["Longitude of natural origin",24,)"), std::string::npos) << info;
    EXPECT_NE(info.find(R"(PARAMETER["False northing",-2000000,)"), std::string::npos) << info;
    ExpectCornersInDegrees(info);
}

} // namespace
} // namespace hte::test
