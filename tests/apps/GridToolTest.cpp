// The grid tool on grids written by the tests: info, export, check, render and the demo grid.
#include "apps/grid/GridTool.h"

#include "apps/convert/ConvertCommand.h"
#include "grid/DemoGrid.h"
#include "grid/GridFile.h"
#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace hte::apps;
using namespace hte::grid;

namespace hte::test {
namespace {

using Result = test::ToolResult;
using test::Lines;
using test::ReadFile;

Result RunGridTool(const std::vector<std::string>& args, const std::string& input = "") {
    return test::RunTool(GridToolMain, args, input);
}

class GridToolTest : public ::testing::Test {
protected:
    void SetUp() override { test::WriteGrid(grid_, test::SmallGridHeader(), test::SmallGridCodes); }
    test::TempDir dir_;
    std::string grid_ = dir_.File("small.dne");
};

TEST_F(GridToolTest, InfoShowsHeaderExtentStatisticsAndLength) {
    const Result r = RunGridTool({"info", grid_});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // The small grid: 3 rows, 4 columns, origin E 400000, N 2100000; DeCode = 100 row + col,
    // DnCode = -(10 row + col).
    EXPECT_NE(r.Out.find("rows:          3 "), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("columns:       4 "), std::string::npos);
    EXPECT_NE(r.Out.find("nodes:         12\n"), std::string::npos);
    EXPECT_NE(r.Out.find("file length:   80 bytes, header says 80: matches"), std::string::npos);
    EXPECT_NE(r.Out.find("south-west:    E 400000.000, N 2100000.000"), std::string::npos);
    EXPECT_NE(r.Out.find("north-east:    E 406000.000, N 2104000.000"), std::string::npos);
    EXPECT_NE(r.Out.find("lat 37."), std::string::npos); // TM07 N 2100000 lies near 37 degrees north
    EXPECT_NE(r.Out.find("de:            min 0.0101, max 0.0304, mean 0.02025 (m)"), std::string::npos);
    EXPECT_NE(r.Out.find("dn:            min -0.0034, max -0.0011, mean -0.00225 (m)"), std::string::npos);

    test::WriteGrid(dir_.File("long.dne"), test::SmallGridHeader(), test::SmallGridCodes, 6);
    EXPECT_NE(RunGridTool({"info", dir_.File("long.dne")}).Out.find("6 bytes more than the records"),
              std::string::npos);
}

TEST_F(GridToolTest, InfoRefusesWhatIsNotAValidGrid) {
    test::WriteGrid(dir_.File("short.dne"), test::SmallGridHeader(), test::SmallGridCodes, -4);
    const Result shortFile = RunGridTool({"info", dir_.File("short.dne")});
    EXPECT_EQ(shortFile.Status, 2);
    EXPECT_EQ(shortFile.Out, "");
    EXPECT_NE(
        shortFile.Err.find("not a valid grid: the file is shorter than its header says: 76 bytes, needs 80"),
        std::string::npos)
        << shortFile.Err;

    GridHeader wrong = test::SmallGridHeader();
    wrong.Spacing = 2000.0000001;
    test::WriteGrid(dir_.File("spacing.dne"), wrong, test::SmallGridCodes);
    EXPECT_EQ(RunGridTool({"info", dir_.File("spacing.dne")}).Status, 2);

    test::WriteBytes(dir_.File("tiny.dne"), "0123456789");
    EXPECT_EQ(RunGridTool({"info", dir_.File("tiny.dne")}).Status, 2);
    EXPECT_EQ(RunGridTool({"info", dir_.File("absent.dne")}).Status, 2);
    EXPECT_EQ(RunGridTool({"info"}).Status, 2);
    EXPECT_EQ(RunGridTool({"frobnicate"}).Status, 2);
}

TEST_F(GridToolTest, ExportWritesAnAsciiRasterNorthFirst) {
    const std::string asc = dir_.File("de.asc");
    ASSERT_EQ(RunGridTool({"export", grid_, "--component", "de", asc}).Status, 0);
    EXPECT_EQ(ReadFile(asc), "ncols 4\n"
                             "nrows 3\n"
                             "xllcenter 400000\n"
                             "yllcenter 2100000\n"
                             "cellsize 2000\n"
                             "NODATA_value -9999\n"
                             "0.0301 0.0302 0.0303 0.0304\n"
                             "0.0201 0.0202 0.0203 0.0204\n"
                             "0.0101 0.0102 0.0103 0.0104\n");
    const std::string dn = dir_.File("dn.asc");
    ASSERT_EQ(RunGridTool({"export", grid_, "--component", "dn", dn}).Status, 0);
    const auto lines = Lines(ReadFile(dn));
    ASSERT_EQ(lines.size(), 9U);
    EXPECT_EQ(lines[6], "-0.0031 -0.0032 -0.0033 -0.0034");
    EXPECT_EQ(lines[8], "-0.0011 -0.0012 -0.0013 -0.0014");

    EXPECT_EQ(RunGridTool({"export", grid_, "--component", "dx", asc}).Status, 2);
    EXPECT_EQ(RunGridTool({"export", grid_, asc}).Status, 2);
}

TEST_F(GridToolTest, CheckTellsCoverageAndCell) {
    const Result r = RunGridTool({"check", grid_, "--from", "tm07", "-"}, "id,E,N,H\n"
                                                                          "in,403500,2102500,0\n"
                                                                          "west,399999.999,2102000,0\n"
                                                                          "bad,403500,north,0\n");
    EXPECT_EQ(r.Status, 1);
    const auto lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0], "id,E07,N07,i,j,u,v,status");
    EXPECT_EQ(lines[1], "in,403500,2102500,2,2,1500.000,500.000,covered");
    EXPECT_EQ(lines[2], "west,399999.999,2102000,2,,1999.999,.000,out-of-grid"); // column 0 shows as empty
    EXPECT_EQ(lines[3], "bad,,,,,,,bad-input");
    EXPECT_NE(r.Err.find("line 3: "), std::string::npos);
    EXPECT_NE(r.Err.find("line 4: "), std::string::npos);

    EXPECT_EQ(RunGridTool({"check", grid_, "--from", "tm07"}, "a 403500 2102500 0\n").Status, 0);
    EXPECT_EQ(RunGridTool({"check", grid_}, "").Status, 2);
}

// Splits a CSV row whose fields hold no comma.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::string::size_type start = 0;
    for (std::string::size_type comma = row.find(','); comma != std::string::npos;
         comma = row.find(',', start)) {
        cells.push_back(row.substr(start, comma - start));
        start = comma + 1;
    }
    cells.push_back(row.substr(start));
    return cells;
}

// Each row of the check must be what the full conversion of the same line shows in those columns (ok written
// as covered), with the same reports: for every input form, over points inside the grid, on its last node row
// and column, just outside, far outside, and lines that stop early.
TEST_F(GridToolTest, CheckRowsAreTheConversionsCellColumnsForEveryForm) {
    const std::string tm07 = "id,E,N,H\n"
                             "in,403500,2102500,10\n"
                             "corner,406000,2104000,0\n"
                             "origin,400000,2100000,5\n"
                             "west,399999.999,2102000,0\n"
                             "north,402000,2104000.5,0\n"
                             "far,500000,-1e12,0\n"
                             "huge,1e300,1e300,0\n"
                             "zero,0,2102000,0\n"
                             "bad,403500,north,0\n";
    const Result converted = test::RunTool(ConvertMain, {"--grid", grid_, "--from", "tm07", "-"}, tm07);
    // The same points in the other two forms, from the conversion's columns; near the grid's edges by TM87
    // position, and lines that stop at the zero test or on a result that is not finite.
    std::string xyz07 = "id,X,Y,Z\n";
    std::string tm87 = "id,E,N,H\n";
    for (const std::string& row : Lines(converted.Out)) {
        const std::vector<std::string> c = Cells(row);
        if (c.size() >= 20 && !c[1].empty() && c[0] != "id") {
            xyz07 += c[0] + "," + c[1] + "," + c[2] + "," + c[3] + "\n";
            tm87 += c[0] + "," + c[4] + "," + std::to_string(std::stod(c[5]) + 2000000.0) + "," + c[9] + "\n";
        }
    }
    for (std::string* input : {&xyz07, &tm87}) {
        *input += "zero,0,5,0\nhuge,1e300,1e300,0\nfar,-1e9,2e9,3\nbad,1,two,3\n";
    }

    for (const auto& [form, input] : {std::pair{"tm07", tm07}, {"xyz07", xyz07}, {"tm87", tm87}}) {
        SCOPED_TRACE(form);
        const Result convert = test::RunTool(ConvertMain, {"--grid", grid_, "--from", form, "-"}, input);
        const Result check = RunGridTool({"check", grid_, "--from", form, "-"}, input);
        EXPECT_EQ(check.Status, convert.Status);
        std::string reports = convert.Err; // the same reports under the grid tool's name
        for (auto at = reports.find("htrs-egsa-convert:"); at != std::string::npos;
             at = reports.find("htrs-egsa-convert:", at)) {
            reports.replace(at, std::strlen("htrs-egsa-convert"), "htrs-egsa-grid");
        }
        // The check's summary counts covered points where the converter's counts ok ones.
        if (const auto at = reports.find(" points read: "); at != std::string::npos) {
            if (const auto ok = reports.find(" ok,", at); ok != std::string::npos) {
                reports.replace(ok, std::strlen(" ok,"), " covered,");
            }
        }
        EXPECT_EQ(check.Err, reports);
        const auto convertRows = Lines(convert.Out);
        const auto checkRows = Lines(check.Out);
        ASSERT_EQ(checkRows.size(), convertRows.size());
        std::set<std::string> statuses;
        for (std::size_t k = 1; k < checkRows.size(); ++k) {
            const std::vector<std::string> c = Cells(convertRows[k]);
            ASSERT_EQ(c.size(), 20U) << convertRows[k];
            const std::string status = c[19] == "ok" ? "covered" : c[19];
            statuses.insert(status);
            const std::string expected = c[0] + "," + c[4] + "," + c[5] + "," + c[13] + "," + c[14] + "," +
                                         c[15] + "," + c[16] + "," + status;
            EXPECT_EQ(checkRows[k], expected);
        }
        for (const char* status : {"covered", "out-of-grid", "zero-input", "bad-input"}) {
            EXPECT_EQ(statuses.count(status), 1U) << "no " << status << " row: the table has lost a case";
        }
    }
}

TEST_F(GridToolTest, RenderWritesAPng) {
    const std::string png = dir_.File("small.png");
    const Result r = RunGridTool({"render", grid_, png});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::string bytes = ReadFile(png);
    ASSERT_GT(bytes.size(), 33U);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_GT(be32(16), 700U); // width: the plot, its axes and the colour bar
    EXPECT_GT(be32(20), 500U); // height
    EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND");
    EXPECT_EQ(RunGridTool({"render", dir_.File("absent.dne"), png}).Status, 2);
}

TEST_F(GridToolTest, MakeDemoWritesTheSyntheticGridTheSameEveryTime) {
    const std::string a = dir_.File("a.dne");
    const std::string b = dir_.File("b.dne");
    ASSERT_EQ(RunGridTool({"make-demo", a}).Status, 0);
    ASSERT_EQ(RunGridTool({"make-demo", b}).Status, 0);
    const std::string bytes = ReadFile(a);
    EXPECT_TRUE(bytes == ReadFile(b));
    ASSERT_EQ(bytes.size(), 32U + 4U * 491U * 401U);
    std::array<std::byte, 32> head{};
    std::memcpy(head.data(), bytes.data(), head.size());
    const GridHeader h = DecodeHeader(head);
    EXPECT_EQ(h.RowCount, 401);
    EXPECT_EQ(h.ColCount, 491);
    EXPECT_EQ(h.Spacing, 2000.0);
    EXPECT_EQ(h.OriginNorth, 1840000.0);
    EXPECT_EQ(h.OriginEast, 40000.0);
    EXPECT_EQ(CheckHeader(h, static_cast<std::int64_t>(bytes.size())), HeaderCheck::Ok);

    // Every node holds its field value to 0.1 mm, within a few decimetres.
    int largest = 0;
    for (int k = 0; k < 491 * 401; ++k) {
        std::array<std::byte, 4> rec{};
        std::memcpy(rec.data(), bytes.data() + 32 + 4 * k, 4);
        const NodeRecord n = DecodeNode(rec);
        largest =
            std::max({largest, std::abs(static_cast<int>(n.DeCode)), std::abs(static_cast<int>(n.DnCode))});
    }
    EXPECT_GT(largest, 2000);
    EXPECT_LE(largest, 4000);
    const DemoCorrection c = DemoField(40000.0 + 17 * 2000.0, 1840000.0 + 9 * 2000.0);
    std::array<std::byte, 4> rec{};
    std::memcpy(rec.data(), bytes.data() + 32 + 4 * (9 * 491 + 17), 4);
    EXPECT_NEAR(DecodeNode(rec).DeCode / 10000.0, c.De, 0.00005);
    EXPECT_NEAR(DecodeNode(rec).DnCode / 10000.0, c.Dn, 0.00005);

    EXPECT_NE(RunGridTool({"--help"}).Out.find("NOT the official correction grid"), std::string::npos);
}

} // namespace
} // namespace hte::test
