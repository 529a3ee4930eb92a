// How the tools load a grid: once, whole, into memory, so that a file cut short during a run changes no row;
// and with one set of rules and English reasons for every command that reads a grid.
#include "grid/ToolGrid.h"

#include "apps/convert/ConvertCommand.h"
#include "apps/grid/GridTool.h"
#include "batch/Batch.h"
#include "grid/GridFile.h"
#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace hte::apps;
using namespace hte::batch;
using namespace hte::grid;

namespace hte::test {
namespace {

// Four rows of 1024 columns: one 4096-byte page per row, so that a cut a little past row 3 leaves row 4 in
// the zero-filled tail of the last page of a mapping. No code is zero.
GridHeader LongHeader() {
    // Spacing and origin stay those of the small grid. A node takes 4 bytes, two 16-bit codes, so
    // 1024 columns make a row of 4096 bytes.
    GridHeader header = test::SmallGridHeader();
    header.RowCount = 4;
    header.ColCount = 1024;
    return header;
}

// Corrections of decimetres that differ by row, so that zeros read for row 4 change the corrected values.
test::NodeCodes LongCodes(int row, int col) {
    // With rows counted from 0 the first code runs from -7 to -3007. The remainder keeps the
    // second between 3000 and 3999, well inside 16 bits.
    return test::NodeCodes{static_cast<std::int16_t>(-(1000 * row + 7)),
                           static_cast<std::int16_t>(3000 + col % 1000)};
}

// Points in cell row 3, across its columns, whose north corners are nodes of row 4.
std::string Row3Points() {
    std::string points;
    // The eastings run twice from 401000 to 2399000 in steps of 2000 m. The remainder by 7 moves
    // the northing by 0 to 6 m, so the second pass gives other points: k = 0 has 2105000 and k =
    // 1000 has 2105006.
    for (int k = 0; k < 2000; ++k) {
        points +=
            std::to_string(401000 + 2000 * (k % 1000)) + "," + std::to_string(2105000 + k % 7) + ",10\n";
    }
    return points;
}

// Takes engines that are already built, which leaves the caller a gap between loading the grid and
// converting, where the file can be cut.
std::string RunLoaded(std::vector<std::unique_ptr<PointEngine>>& engines, const BatchOptions& options,
                      const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunBatch(options, engines, in, out, err), 0) << err.str();
    return out.str();
}

TEST(ToolGridTest, AGridCutShortAfterLoadingGivesTheRowsOfTheIntactGrid) {
    test::TempDir dir;
    const std::string path = dir.File("long.dne");
    test::WriteGrid(path, LongHeader(), LongCodes);
    const std::string input = Row3Points();
    // One thread and eight, since the rows must not depend on how the work is shared out.
    for (const int threads : {1, 8}) {
        BatchOptions options;
        options.GridPath = path;
        options.Threads = threads;
        std::ostringstream err;
        std::vector<std::unique_ptr<PointEngine>> intact = CreateEngines(options, err);
        ASSERT_FALSE(intact.empty()) << err.str();
        // The reference rows are produced while the file is still whole.
        const std::string expected = RunLoaded(intact, options, input);

        // A second set is loaded before the cut. Built after it, these engines would meet a file
        // shorter than its header says, which is refused.
        std::vector<std::unique_ptr<PointEngine>> engines = CreateEngines(options, err);
        ASSERT_FALSE(engines.empty()) << err.str();
        // Keeps the header, three full rows and 8 bytes, the first two nodes of the fourth row.
        // The points need that row, so an engine that went back to the file would give other
        // results.
        std::filesystem::resize_file(path, GridHeaderSize + 3 * 4096 + 8);
        EXPECT_EQ(RunLoaded(engines, options, input), expected) << threads << " threads";
        // Restores the full length, because the next round loads the same path again.
        test::WriteGrid(path, LongHeader(), LongCodes);
    }
}

// One bad grid, the reason every command gives for it, and the commands.
struct BadToolGrid {
    // Also becomes part of the test's name, so it must be unique and made of characters GoogleTest
    // accepts there.
    const char* Name;
    GridHeader Header;
    // Bytes added to the file's regular length, negative to cut it. CutShort has 3 x 4 nodes of 4
    // bytes, 48 of its 80 bytes, and -4 leaves 76.
    std::int64_t ExtraBytes;
    // Searched for within the error output, so it may stop before the message ends, as HugeOrigin
    // does after "to E ".
    const char* Reason;
};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The header values are rows, columns, spacing, origin northing and origin easting, while the
// messages name E first. The far corner is the origin plus (count - 1) spacings: FarEdge ends at
// 400000 + 59999 x 2000 = 120398000 east and 2100000 + 2 x 2000 = 2104000 north. Both corners
// matter, as an acceptable origin may still have its last row or column outside.
const BadToolGrid BadToolGrids[] = {
    {"NaNOrigin", {3, 4, 2000.0, NaN, 400000.0}, 0, "the origin is not a finite number (E 400000, N nan)"},
    {"InfiniteOrigin",
     {3, 4, 2000.0, 2100000.0, Inf},
     0,
     "the origin is not a finite number (E inf, N 2100000)"},
    {"HugeOrigin", {3, 4, 2000.0, 2100000.0, 4e19}, 0, "its nodes, from E 4e+19, N 2100000 to E "},
    {"HugeNegativeOrigin", {3, 4, 2000.0, -1e300, 400000.0}, 0, "its nodes, from E 400000, N -1e+300"},
    {"FarEdge",
     {3, 60000, 2000.0, 2100000.0, 400000.0},
     0,
     "its nodes, from E 400000, N 2100000 to E 120398000, N 2104000 m (TM07), leave the projection's domain"},
    // Just beyond the pole (9998 km on the projection) and just beyond 5000 km from the central meridian.
    {"BeyondThePole",
     {3, 4, 2000.0, 12000000.0, 400000.0},
     0,
     "its nodes, from E 400000, N 12000000 to E 406000, N 12004000 m (TM07), leave the projection's domain: "
     "a "
     "northing beyond the pole (more than 10000 km from the equator) or an easting more than 5000 km from "
     "the "
     "central meridian"},
    {"NorthEdgeBeyondThePole",
     {3, 4, 2000.0, 7998000.0, 400000.0},
     0,
     "its nodes, from E 400000, N 7998000 to E 406000, N 8002000 m (TM07), leave"},
    {"SouthOfTheSouthPole",
     {3, 4, 2000.0, -12000002.0, 400000.0},
     0,
     "its nodes, from E 400000, N -12000002 to"},
    {"FarEast",
     {3, 4, 2000.0, 2100000.0, 5496000.0},
     0,
     "its nodes, from E 5496000, N 2100000 to E 5502000, N 2104000 m (TM07), leave"},
    {"FarWest", {3, 4, 2000.0, 2100000.0, -4500002.0}, 0, "its nodes, from E -4500002, N 2100000 to"},
    {"CutShort",
     {3, 4, 2000.0, 2100000.0, 400000.0},
     -4,
     "the file is shorter than its header says: 76 bytes, needs 80"},
    {"WrongSpacing", {3, 4, 1999.5, 2100000.0, 400000.0}, 0, "the node spacing is 1999.5 m, not 2000 m"},
    {"OneRow",
     {1, 4, 2000.0, 2100000.0, 400000.0},
     0,
     "1 rows and 4 columns; a grid needs at least 2 of each"},
};

// GoogleTest finds this by its name and argument type; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const BadToolGrid& bad, std::ostream* out) {
    *out << bad.Name;
}

class BadToolGridTest : public ::testing::TestWithParam<BadToolGrid> {
protected:
    void SetUp() override {
        const BadToolGrid& bad = GetParam();
        test::WriteGrid(
            grid_, bad.Header,
            [](int, int) {
                // The codes are ordinary and equal, so the refusal has to come from the header or
                // the length.
                return test::NodeCodes{5, 5};
            },
            bad.ExtraBytes);
    }
    // Must stay above the two paths: members are initialised in order of declaration, and both
    // call dir_.File.
    test::TempDir dir_;
    std::string grid_ = dir_.File("bad.dne");
    // Nothing in the fixture creates this file, so if it exists after a run, the command wrote it.
    std::string out_ = dir_.File("out");
};

TEST_P(BadToolGridTest, EveryCommandRefusesItWithTheSameReasonAndWritesNothing) {
    const std::string reason = grid_ + " is not a valid grid: " + GetParam().Reason;
    const std::vector<std::vector<std::string>> gridCommands{
        {"info", grid_},
        {"export", grid_, "--component", "de", out_},
        {"render", grid_, out_},
        {"check", grid_, "--from", "tm07"},
    };
    for (const auto& args : gridCommands) {
        // Each command gets the same input row, and the refusal has to come before anything
        // reaches standard output.
        const test::ToolResult r = test::RunTool(GridToolMain, args, "401000,2101000,0\n");
        EXPECT_EQ(r.Status, 2) << args[0];
        EXPECT_EQ(r.Out, "") << args[0];
        EXPECT_NE(r.Err.find("htrs-egsa-grid: " + reason), std::string::npos) << args[0] << ": " << r.Err;
        EXPECT_FALSE(std::filesystem::exists(out_)) << args[0];
    }
    // The converter is a separate entry point: its own name leads the message, but the reason must
    // match the grid tool's word for word.
    const test::ToolResult r =
        test::RunTool(ConvertMain, {"--grid", grid_, "--from", "tm07", "-o", out_}, "401000,2101000,0\n");
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("htrs-egsa-convert: " + reason), std::string::npos) << r.Err;
    EXPECT_FALSE(std::filesystem::exists(out_));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, BadToolGridTest, ::testing::ValuesIn(BadToolGrids),
                         [](const ::testing::TestParamInfo<BadToolGrid>& info) { return info.param.Name; });

TEST(ToolGridTest, AFileThatCannotBeOpenedGivesTheSystemsReason) {
    test::TempDir dir;
    const test::ToolResult info = test::RunTool(GridToolMain, {"info", dir.File("none.dne")});
    EXPECT_EQ(info.Status, 2);
    EXPECT_EQ(info.Err,
              "htrs-egsa-grid: cannot open " + dir.File("none.dne") + ": No such file or directory\n");
    // On Linux a folder can be opened for reading and fails when it is read, so this is a
    // different path to an error from the missing file.
    const test::ToolResult folder = test::RunTool(GridToolMain, {"info", dir.Path().string()});
    EXPECT_EQ(folder.Err, "htrs-egsa-grid: cannot open " + dir.Path().string() + ": Is a directory\n");
}

} // namespace
} // namespace hte::test
