// Survey files through the converter and the grid tool's check, end to end: each dialect or column layout
// gives the row of the plain form of the same point; latitude and longitude give the row of the HTRS07 X, Y,
// Z or TM87 E, N, H they turn into; the output for Greek spreadsheets reads back through our own reader; the
// record on standard error names the demo grid.
#include "apps/convert/ConvertCommand.h"
#include "grid/DemoGrid.h"
#include "apps/grid/GridTool.h"
#include "survey/FieldSplitter.h"
#include "batch/GridNotice.h"

#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"
#include "tests/support/DemoGridSuite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hte::tools {
namespace {

using namespace std::string_literals;
using test::Lines;

class SurveyFilesConvertTest : public test::DemoGridSuite {
protected:
    static test::ToolResult Convert(const std::vector<std::string>& options, const std::string& input) {
        std::vector<std::string> args{"--grid", grid_, "--quiet"};
        args.insert(args.end(), options.begin(), options.end());
        return test::RunTool(ConvertMain, args, input);
    }
};

struct DialectCase {
    const char* Name;
    std::vector<std::string> Options;
    std::string Line;
    const char* Id; // the id of the row, as UTF-8
    std::vector<std::string> PlainOptions;
    const char* PlainLine; // the same point in the plain form
};

// A TM07 point of the demo grid, 476543.210, 2205432.100, 150.000, in the forms that files bring.
const DialectCase DialectCases[] = {
    {"Greek spreadsheet: BOM, CRLF, decimal commas",
     {"--from", "tm07"},
     "\xEF\xBB\xBF"
     "Σ1;476543,210;2205432,100;150,000\r\n",
     "Σ1",
     {"--from", "tm07"},
     "Σ1,476543.210,2205432.100,150.000\n"},
    {"Greek spreadsheet in the Windows code page",
     {"--from", "tm07", "--encoding", "cp1253"},
     "\xD3\x31;476543,210;2205432,100;150,000\r\n", // Σ1 in cp1253
     "Σ1",
     {"--from", "tm07"},
     "Σ1,476543.210,2205432.100,150.000\n"},
    {"ISO 8859-7 id",
     {"--from", "tm07", "--encoding", "iso-8859-7"},
     "\xD3\x31,476543.210,2205432.100,150.000\n",
     "Σ1",
     {"--from", "tm07"},
     "Σ1,476543.210,2205432.100,150.000\n"},
    {"the column-shift line: semicolons with a decimal comma",
     {"--from", "tm07"},
     "476543,5;2205432;150\n",
     "",
     {"--from", "tm07"},
     "476543.5,2205432,150\n"},
    {"2D with id",
     {"--from", "tm07"},
     "P1,476543.210,2205432.100\n",
     "P1",
     {"--from", "tm07"},
     "P1,476543.210,2205432.100,0\n"},
    {"2D without id",
     {"--from", "tm07"},
     "476543.210 2205432.100\n",
     "",
     {"--from", "tm07"},
     "476543.210,2205432.100,0\n"},
    {"2D by the column list, a code column skipped",
     {"--from", "tm07", "--columns", "id,e,n,-"},
     "P1,476543.210,2205432.100,TREE\n",
     "P1",
     {"--from", "tm07"},
     "P1,476543.210,2205432.100,0\n"},
    {"a code column skipped",
     {"--from", "tm07", "--columns", "id,-,e,n,h"},
     "P1,TREE,476543.210,2205432.100,150.000\n",
     "P1",
     {"--from", "tm07"},
     "P1,476543.210,2205432.100,150.000\n"},
    {"columns in another order, extras ignored",
     {"--from", "tm07", "--columns", "h,n,e,id,..."},
     "150.000,2205432.100,476543.210,P1,x,y\n",
     "P1",
     {"--from", "tm07"},
     "P1,476543.210,2205432.100,150.000\n"},
    {"projection tools' output: a tab, then a blank",
     {"--from", "tm07"},
     "476543.210\t2205432.100 150.000\n",
     "",
     {"--from", "tm07"},
     "476543.210,2205432.100,150.000\n"},
    {"a quoted id over two lines",
     {"--from", "tm07"},
     "\"P\n1\",476543.210,2205432.100,150.000\n",
     "P\n1",
     {"--from", "tm07"},
     "\"P\n1\",476543.210,2205432.100,150.000\n"},
};

TEST_F(SurveyFilesConvertTest, EachDialectGivesTheRowOfThePlainForm) {
    for (const DialectCase& c : DialectCases) {
        SCOPED_TRACE(c.Name);
        const test::ToolResult r = Convert(c.Options, c.Line);
        const test::ToolResult plain = Convert(c.PlainOptions, c.PlainLine);
        ASSERT_EQ(plain.Status, 0) << plain.Err;
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Out, plain.Out);
        const std::vector<std::string> lines = Lines(r.Out);
        ASSERT_EQ(lines.size(), 2U + (std::string(c.Id).find('\n') != std::string::npos ? 1U : 0U)) << r.Out;
        input::RecordFields row;
        std::string record = r.Out.substr(r.Out.find('\n') + 1);
        record.pop_back();
        input::SplitRecord(record, row);
        ASSERT_FALSE(row.Fields.empty());
        EXPECT_EQ(row.Fields[0], c.Id);
        EXPECT_EQ(row.Fields.back(), "ok");
    }
}

// Angles in every form that surveyors type give the same row, and that row is the window's row for the
// HTRS07 X, Y, Z (geo07) or TM87 E, N, H (geo87) that it shows.
TEST_F(SurveyFilesConvertTest, LatitudeAndLongitudeRunTheWindowsCommandOnTheirCoordinates) {
    const std::vector<std::string> forms{
        "G,37°58'31.5\"N,23°43'12.25\"E,152.318", "G,37 58 31.5,23 43 12.25,152.318",
        "G,37:58:31.5,23:43:12.25,152.318", "G,37d58m31.5s,23d43m12.25s,152.318",
        "G;37°58'31,5\";23°43'12,25\";152,318"};
    for (const char* form : {"geo07", "geo87"}) {
        SCOPED_TRACE(form);
        std::string first;
        for (const std::string& line : forms) {
            SCOPED_TRACE(line);
            const test::ToolResult r =
                Convert({"--from", form, "--select", "id,X07,Y07,Z07,E87,N87,H87,status"}, line + "\n");
            ASSERT_EQ(r.Status, 0) << r.Err;
            const std::string row = Lines(r.Out).at(1);
            if (first.empty()) {
                first = row;
            }
            EXPECT_EQ(row, first);
        }
        input::RecordFields cells;
        input::SplitRecord(first, cells);
        ASSERT_EQ(cells.Fields.size(), 8U) << first;
        const bool geo07 = std::string(form) == "geo07";
        const std::string plain =
            geo07 ? "G," + cells.Fields[1] + "," + cells.Fields[2] + "," + cells.Fields[3]
                  : "G," + cells.Fields[4] + "," + cells.Fields[5] + "," + cells.Fields[6];
        if (!geo07) {
            EXPECT_EQ(cells.Fields[6], "152.318") << "the EGSA-87 height goes to the TM87 command as given";
        }
        const test::ToolResult again =
            Convert({"--from", geo07 ? "xyz07" : "tm87", "--select", "id,X07,Y07,Z07,E87,N87,H87,status"},
                    plain + "\n");
        EXPECT_EQ(Lines(again.Out).at(1), first);
    }
    // The input angles are kept, as given, in lat_in and lon_in.
    const test::ToolResult kept = Convert({"--from", "geo07", "--select", "lat_in,lon_in"}, forms[0] + "\n");
    EXPECT_EQ(Lines(kept.Out).at(1), R"("37°58'31.5""N","23°43'12.25""E")");
}

TEST_F(SurveyFilesConvertTest, BadAnglesAreBadInputWithTheirReason) {
    const struct {
        const char* Line;
        const char* Says;
    } cases[] = {
        {"P,91,23,0", "field 2"},   {"P,37 60 0,23,0", "minutes"}, {"P,37 58 60,23,0", "seconds"},
        {"P,-37N,23,0", "field 2"}, {"P,37,23E5,0", "field 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        const test::ToolResult r = Convert({"--from", "geo07"}, std::string(c.Line) + "\n");
        EXPECT_EQ(r.Status, 1);
        EXPECT_TRUE(Lines(r.Out).at(1).ends_with(",bad-input,,")) << r.Out;
        EXPECT_TRUE(r.Err.starts_with("line 1: ")) << r.Err;
        EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    }
}

// A height too large for a double is no number: a bad-input row without values, never a value read as
// infinite.
TEST_F(SurveyFilesConvertTest, AHeightTooLargeForADoubleIsBadInput) {
    const test::ToolResult r =
        Convert({"--from", "geo07", "--select", "id,X07,E87,status"}, "Q,37.9,23.7,1e400\n");
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(Lines(r.Out).at(1), "Q,,,bad-input");
    EXPECT_EQ(r.Err, "line 1: field 4 '1e400' is too large to be read\n");
}

// Written with ';' and decimal commas, then read by our own reader: every cell comes back, numbers as the
// same numbers, the id and the status as the same text.
TEST_F(SurveyFilesConvertTest, SpreadsheetOutputReadsBackThroughOurReader) {
    const std::string input =
        "\"Κ;1 \"\"β\"\"\",476543.210,2205432.100,150.000\nP2,476601.874,2205498.350,-3.5\n"
        "far,2000000,2205432.100,10\nbad,1\n";
    const test::ToolResult plain = Convert({"--from", "tm07", "--round-trip", "--geodetic"}, input);
    const test::ToolResult greek = Convert(
        {"--from", "tm07", "--round-trip", "--geodetic", "--delimiter", ";", "--decimal-comma"}, input);
    EXPECT_EQ(greek.Status, plain.Status);
    EXPECT_EQ(greek.Err, plain.Err);
    const std::vector<std::string> plainRows = Lines(plain.Out);
    const std::vector<std::string> greekRows = Lines(greek.Out);
    ASSERT_EQ(greekRows.size(), 5U);
    ASSERT_EQ(plainRows.size(), greekRows.size());
    for (std::size_t k = 0; k < plainRows.size(); ++k) {
        SCOPED_TRACE(greekRows[k]);
        input::RecordFields p;
        input::RecordFields g;
        input::SplitRecord(plainRows[k], p);
        input::SplitRecord(greekRows[k], g);
        ASSERT_EQ(g.Sep, input::Separator::Semicolon);
        ASSERT_EQ(g.Fields.size(), p.Fields.size());
        for (std::size_t c = 0; c < p.Fields.size(); ++c) {
            const std::optional<double> number = input::ReadFieldNumber(p.Fields[c], false);
            if (k > 0 && c > 0 && number) {
                EXPECT_EQ(input::ReadFieldNumber(g.Fields[c], true), number) << "column " << c;
                EXPECT_EQ(g.Fields[c].find('.'), std::string::npos) << "column " << c;
            } else if (c > 0 && p.Fields[c].find('.') != std::string::npos) {
                EXPECT_EQ(input::WithDecimalPoint(g.Fields[c]), p.Fields[c]); // degrees, minutes, seconds
            } else {
                EXPECT_EQ(g.Fields[c], p.Fields[c]) << "column " << c;
            }
        }
    }
}

TEST_F(SurveyFilesConvertTest, SelectPicksColumnsAndRefusesAnUnknownNameListingThem) {
    const test::ToolResult r =
        Convert({"--from", "tm07", "--select", "status,id,E87,E87"}, "P1,476543.210,2205432.100,150.000\n");
    EXPECT_EQ(r.Out, "status,id,E87,E87\nok,P1,476393.640,476393.640\n");
    const test::ToolResult bad = Convert({"--from", "tm07", "--select", "id,E88"}, "");
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find("'E88'"), std::string::npos) << bad.Err;
    EXPECT_NE(bad.Err.find("id, X07, Y07"), std::string::npos) << bad.Err;
    const test::ToolResult comma = Convert({"--from", "tm07", "--decimal-comma"}, "");
    EXPECT_EQ(comma.Status, 2);
    EXPECT_NE(comma.Err.find("--delimiter"), std::string::npos) << comma.Err;
    const test::ToolResult noZ = Convert({"--from", "xyz07", "--columns", "id,x,y"}, "");
    EXPECT_EQ(noZ.Status, 2);
}

TEST_F(SurveyFilesConvertTest, QuotesLeftOpenAndIdsNotUtf8AreReported) {
    // A quote never closed: one bad-input row with the reason for its line, the points before it kept, and
    // the line after it read on its own (a 2D point 4, 5, outside the grid).
    const test::ToolResult open =
        Convert({"--from", "tm07"}, "P1,476543.210,2205432.100,150\n\"P2,1,2,3\n4,5\n");
    EXPECT_EQ(open.Status, 1);
    const std::vector<std::string> rows = Lines(open.Out);
    ASSERT_EQ(rows.size(), 4U) << open.Out;
    EXPECT_TRUE(rows[1].ends_with(",ok"));
    EXPECT_TRUE(rows[2].ends_with(",bad-input"));
    EXPECT_TRUE(rows[3].ends_with(",out-of-grid"));
    EXPECT_TRUE(open.Err.starts_with("line 2: the input ends inside a quoted field")) << open.Err;

    // A cp1253 id read as UTF-8: the row is kept, standard error suggests the encoding once, and the run
    // is not all ok.
    const test::ToolResult greek =
        test::RunTool(ConvertMain, {"--grid", grid_, "--from", "tm07"},
                      "\xD3\x31,476543.210,2205432.100,150\n\xD3\x32,476543.210,2205432.100,150\n");
    EXPECT_EQ(greek.Status, 1);
    EXPECT_NE(greek.Err.find("line 1: the byte at column 1 is not UTF-8"), std::string::npos) << greek.Err;
    EXPECT_NE(greek.Err.find("--encoding cp1253"), std::string::npos);
    EXPECT_EQ(greek.Err.find("line 2"), std::string::npos) << "said once";
}

// The start line names the grid and calls the demo grid what it is; another grid is not called so.
TEST_F(SurveyFilesConvertTest, TheDemoGridIsNamedAsSyntheticAndNoOtherGridIs) {
    const std::string point = "P1,476543.210,2205432.100,150.000\n";
    const test::ToolResult demo = test::RunTool(ConvertMain, {"--grid", grid_, "--from", "tm07"}, point);
    const std::vector<std::string> lines = Lines(demo.Err);
    ASSERT_EQ(lines.size(), 2U) << demo.Err;
    EXPECT_EQ(lines[0], "htrs-egsa-convert: grid " + grid_ +
                            ": 401 rows x 491 columns, 2000 m apart; TM07 E 40000 to 1020000 m, N 1840000 to "
                            "2640000 m; " +
                            std::string(DemoGridWarning));
    EXPECT_EQ(lines[1], "htrs-egsa-convert: 1 point read: 1 ok, 0 out-of-grid, 0 bad-input, 0 zero-input, 0 "
                        "non-finite");

    const std::string small = dir_->File("small.dne");
    test::WriteGrid(small, test::SmallGridHeader(), test::SmallGridCodes);
    const test::ToolResult other =
        test::RunTool(ConvertMain, {"--grid", small, "--from", "tm07"}, "P1,403000,2102000,10\n");
    EXPECT_EQ(other.Status, 0) << other.Err;
    EXPECT_TRUE(other.Err.starts_with("htrs-egsa-convert: grid " + small + ": 3 rows x 4 columns"))
        << other.Err;
    EXPECT_EQ(other.Err.find("SYNTHETIC"), std::string::npos) << other.Err;
}

// The grid tool's check reads the same files with the same options.
TEST_F(SurveyFilesConvertTest, CheckTakesTheSameInputOptions) {
    const test::ToolResult plain = test::RunTool(GridToolMain, {"check", grid_, "--from", "tm07", "-q"},
                                                 "P1,476543.210,2205432.100,0\n");
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    EXPECT_EQ(plain.Err, "");
    const test::ToolResult greek = test::RunTool(
        GridToolMain,
        {"check", grid_, "--from", "tm07", "--encoding", "cp1253", "--columns", "id,-,e,n", "-q"},
        "P1;\xD3;476543,210;2205432,100\r\n");
    EXPECT_EQ(greek.Out, plain.Out);
    const test::ToolResult told =
        test::RunTool(GridToolMain, {"check", grid_, "--from", "geo07"}, "G,37°58'31.5\"N,23°43'12.25\"E\n");
    EXPECT_EQ(told.Status, 0) << told.Err;
    EXPECT_EQ(Lines(told.Out).at(0), "id,E07,N07,i,j,u,v,status,lat_in,lon_in");
    EXPECT_NE(told.Err.find("1 point read: 1 covered,"), std::string::npos) << told.Err;
    EXPECT_NE(told.Err.find("1 2D point given H = 0"), std::string::npos) << told.Err;
    EXPECT_NE(told.Err.find(DemoGridWarning), std::string::npos) << told.Err;
}

} // namespace
} // namespace hte::tools
