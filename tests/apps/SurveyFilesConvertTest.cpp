// Survey files through the converter and the grid tool's check, end to end: each dialect or column layout
// gives the row of the plain form of the same point; latitude and longitude give the row of the HTRS07 X, Y,
// Z or TM87 E, N, H they turn into; the output for Greek spreadsheets reads back through our own reader; the
// record on standard error names the demo grid.
#include "apps/convert/ConvertCommand.h"
#include "apps/grid/GridTool.h"
#include "batch/GridNotice.h"
#include "grid/DemoGrid.h"
#include "survey/FieldSplitter.h"

#include "tests/support/DemoGridSuite.h"
#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hte::apps;
using namespace hte::grid;

namespace hte::test {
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
        survey::RecordFields row;
        std::string record = r.Out.substr(r.Out.find('\n') + 1);
        record.pop_back();
        survey::SplitRecord(record, row);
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
        survey::RecordFields cells;
        survey::SplitRecord(first, cells);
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
        survey::RecordFields p;
        survey::RecordFields g;
        survey::SplitRecord(plainRows[k], p);
        survey::SplitRecord(greekRows[k], g);
        ASSERT_EQ(g.Sep, survey::Separator::Semicolon);
        ASSERT_EQ(g.Fields.size(), p.Fields.size());
        for (std::size_t c = 0; c < p.Fields.size(); ++c) {
            const std::optional<double> number = survey::ReadFieldNumber(p.Fields[c], false);
            if (k > 0 && c > 0 && number) {
                EXPECT_EQ(survey::ReadFieldNumber(g.Fields[c], true), number) << "column " << c;
                EXPECT_EQ(g.Fields[c].find('.'), std::string::npos) << "column " << c;
            } else if (c > 0 && p.Fields[c].find('.') != std::string::npos) {
                EXPECT_EQ(survey::WithDecimalPoint(g.Fields[c]), p.Fields[c]); // degrees, minutes, seconds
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

// Each field read as what it is, and every line accounted for: a file as users and a hostile tester write
// it, the id and status of each row, and what standard error must and must not say.
struct EdgeCase {
    const char* Name;
    std::vector<std::string> Options;
    std::string Input;
    int Status;
    std::vector<std::string> Rows; // "id|status" of each row, in order
    std::vector<std::string> ErrSays;
    std::vector<std::string> ErrNeverSays;
};

std::string NinesOf(std::size_t n) {
    return std::string(n, '9');
}

// 150 good TM87 points after a line whose quote is never closed.
std::string AfterAStrayQuote() {
    std::string input = "P0,\"open,476543.210,4205432.100,150\n";
    for (int k = 1; k <= 150; ++k) {
        input += 'P';
        input += std::to_string(k);
        input += ",476543.210,4205432.100,150\n";
    }
    return input;
}

std::vector<std::string> AfterAStrayQuoteRows() {
    std::vector<std::string> rows{"|bad-input"};
    for (int k = 1; k <= 150; ++k) {
        rows.push_back(std::string(1, 'P').append(std::to_string(k)).append("|ok"));
    }
    return rows;
}

const EdgeCase EdgeCases[] = {
    // 1. A value that is not a number is never part of an id.
    {"blanks: a bad value after the id is named, not taken into the id",
     {"--from", "tm07"},
     "p2 48x000 2150000 100\nT3 abc 476543.21 2205432.1\n",
     1,
     {"p2|bad-input", "T3|bad-input"},
     {"line 1: field 2 '48x000' is not a number\n", "line 2: field 2 'abc' is not a number\n"},
     {"outside the grid"}},
    {"blanks: a byte that is not UTF-8 in a value's place is named, with the --encoding hint",
     {"--from", "tm07"},
     "p3 \xff\xfe 2150000 100\n",
     1,
     {"p3|bad-input"},
     {"line 1: field 2 '\xEF\xBF\xBD\xEF\xBF\xBD' is not a number; the line holds bytes that are not UTF-8 "
      "(for a "
      "file in the Windows Greek code page try --encoding cp1253"},
     {}},
    {"blanks: five fields are no point, and the reason names --columns",
     {"--from", "tm07"},
     "trig point 12 476543.21 2205432.1\n",
     1,
     {"trig|bad-input"},
     {"line 1: expected two or three numbers, optionally preceded by an id; found 5 fields; name the columns "
      "with --columns (for example --columns id,e,n,h,...)\n"},
     {}},
    {"blanks: an id with blanks is quoted",
     {"--from", "tm07"},
     "\"trig point 12\" 476543.210 2205432.100 150\n",
     0,
     {"trig point 12|ok"},
     {},
     {}},
    // 2. A numbered 2D file read as E, N, H: the report says how to read it.
    {"point number, E, N read as E, N, H",
     {"--from", "tm87"},
     "1;476543,210;4205432,100\n2;476601,874;4205498,350\n",
     1,
     {"|out-of-grid", "|out-of-grid"},
     {"line 1: the point lies outside the grid; no corrections (cell i -1681, j -19); if the first column is "
      "a "
      "point number, use --columns id,e,n\n",
      "; 2 rows look like point number, E, N: if the first column is a point number, use --columns id,e,n\n"},
     {}},
    {"read with the columns it names, the same file is converted",
     {"--from", "tm87", "--columns", "id,e,n"},
     "1;476543,210;4205432,100\n",
     0,
     {"1|ok"},
     {},
     {"point number"}},
    {"a point outside the grid with a height of metres gets no such hint",
     {"--from", "tm07"},
     "7,30000,2205432.1,150\n",
     1,
     {"7|out-of-grid"},
     {},
     {"point number"}},
    // 3. An angle part too large for a double is refused, never read as 0.
    {"309 nines of seconds",
     {"--from", "geo07"},
     "P1,37°58'" + NinesOf(309) + "\",23,100\n",
     1,
     {"P1|bad-input"},
     {"is too large to be read"},
     {}},
    // 4. A ';' in a text field of a ',' file: the first line is data, and so is a later one.
    {"a code FENCE;GATE on the first line",
     {"--from", "tm87", "--columns", "id,e,n,-"},
     "101,476543.210,4205432.100,FENCE;GATE\n102,476560.480,4205440.925,FENCE\n"
     "103,476571.032,4205418.377,GATE;POST\n",
     0,
     {"101|ok", "102|ok", "103|ok"},
     {},
     {"header"}},
    // 8. A stray quote costs its own line and no other.
    {"a quote never closed, then 150 good lines",
     {"--from", "tm87"},
     AfterAStrayQuote(),
     1,
     AfterAStrayQuoteRows(),
     {"line 1: a quoted field that begins on line 1 is not closed"},
     {"line 2:"}},
    {"a quote never closed before the end of the input",
     {"--from", "tm87"},
     "P1,476543.210,4205432.100,150\n\"P2,1,2,3\nP3,476543.210,4205432.100,150\n\nP4,476543.210,4205432.100,"
     "150\n",
     1,
     {"P1|ok", "|bad-input", "P3|ok", "P4|ok"},
     {"line 2: the input ends inside a quoted field that begins on line 2\n"},
     {"line 3:", "line 5:"}},
    {"a stray quote that a later line seems to close",
     {"--from", "tm87"},
     "P1,\"stray,476543.210,4205432.100,150\nP2,476543.210,4205432.100,150\nP3,\"x\"y,476543.210,4205432.100,"
     "150\n"
     "P4,476543.210,4205432.100,150\n",
     1,
     {"|bad-input", "P2|ok", "|bad-input", "P4|ok"},
     {"line 1: a quoted field that begins on line 1 ends on line 3 with text after a closing quote\n",
      "line 3: text after a closing quote\n"},
     {"line 2:", "line 4:"}},
    // 9. Spreadsheet padding.
    {"empty cells after the values and rows of separators only",
     {"--from", "tm87"},
     "Τ1;476543,210;4205432,100;150,000;;\r\n;;;;\r\n Τ2;476601,874;4205498,350;148,731;;;\r\n",
     0,
     {"Τ1|ok", "Τ2|ok"},
     {"2 points read: 2 ok, 0 out-of-grid, 0 bad-input, 0 zero-input, 0 non-finite; 1 blank line skipped\n"},
     {"\nline "}},
    {"empty cells after the columns a list names",
     {"--from", "tm87", "--columns", "id,e,n,h"},
     "Τ1;476543,210;4205432,100;150,000;;\r\n",
     0,
     {"Τ1|ok"},
     {},
     {"\nline "}},
    // 10. Tabs with decimal commas.
    {"a tab export with decimal commas, read with --input-decimal-comma",
     {"--from", "tm87", "--input-decimal-comma"},
     "Τ1\t476543,210\t4205432,100\t150,000\n",
     0,
     {"Τ1|ok"},
     {},
     {"\nline "}},
    {"the same file without it: the refusal names the option",
     {"--from", "tm87"},
     "Τ1\t476543,210\t4205432,100\t150,000\n",
     1,
     {"Τ1\t476543|bad-input"}, // the id and the values as ',' splits them
     {"line 1: field 2 '210\\x094205432' is not a number; if ',' is the decimal mark of this tab- or "
      "blank-separated file, use --input-decimal-comma\n"},
     {}},
    // 11. Bytes that are not UTF-8, read without --encoding.
    {"a header in the Windows code page",
     {"--from", "tm87"},
     "\xD3\xE7\xEC\xE5\xDF\xEF;X;Y;H\nT1;476543,210;4205432,100;150,000\n",
     1,
     {"T1|ok"},
     {"line 1 taken as the header", "line 1: the byte at column 1 is not UTF-8"},
     {}},
    {"a NUL in an id",
     {"--from", "tm87"},
     "A\0B,476543.210,4205432.100,150\n"s,
     1,
     {"A\xEF\xBF\xBD"
      "B|ok"},
     {"line 1: the byte at column 2 is NUL (such bytes are written as U+FFFD)\n"},
     {}},
    {"a NUL in an id of a file in a code page",
     {"--from", "tm87", "--encoding", "cp1253"},
     "\xD3\0,476543.210,4205432.100,150\n"s,
     1,
     {"Σ\xEF\xBF\xBD|ok"},
     {"line 1: the byte at column 2 is NUL (such bytes are written as U+FFFD)\n"},
     {}},
    {"a byte that the code page leaves undefined keeps the id readable",
     {"--from", "tm87", "--encoding", "cp1253"},
     "\xD3\xAA,476543.210,4205432.100,150\n",
     1,
     {"Σ\xEF\xBF\xBD|bad-input"},
     {"line 1: the line is not cp1253 text: byte 0xAA at column 2 is not a character of cp1253\n"},
     {}},
};

// "id|status" of each row of a default CSV.
std::vector<std::string> IdsAndStatuses(const std::string& csv) {
    std::vector<std::string> rows;
    std::vector<std::string> lines = Lines(csv);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        survey::RecordFields fields;
        survey::SplitRecord(lines[k], fields);
        rows.push_back(fields.Fields.front() + "|" + fields.Fields.at(19));
    }
    return rows;
}

TEST_F(SurveyFilesConvertTest, EveryFieldIsReadAsWhatItIsAndEveryLineIsAccountedFor) {
    for (const EdgeCase& c : EdgeCases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args{"--grid", grid_, "--threads", "1"};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const test::ToolResult r = test::RunTool(ConvertMain, args, c.Input);
        EXPECT_EQ(r.Status, c.Status) << r.Err;
        EXPECT_EQ(IdsAndStatuses(r.Out), c.Rows) << r.Out;
        for (const std::string& says : c.ErrSays) {
            EXPECT_NE(r.Err.find(says), std::string::npos) << says << "\nin\n" << r.Err;
        }
        for (const std::string& never : c.ErrNeverSays) {
            EXPECT_EQ(r.Err.find(never), std::string::npos) << never << "\nin\n" << r.Err;
        }
    }
}

// 14 and 15: what the output must be where it goes.
TEST_F(SurveyFilesConvertTest, OneColumnRowsAreNeverEmptyAndTheSpreadsheetFormHasItsMarkAndLineEnds) {
    const std::string input = "P1,476543.210,2205432.100,150\nP2,1,2,3\nP3,476543.210,2205432.100,150\n";
    const test::ToolResult one = Convert({"--from", "tm07", "--select", "E87"}, input);
    EXPECT_EQ(one.Out, "E87\n476393.640\n\"\"\n476393.640\n");

    const test::ToolResult bom = Convert({"--from", "tm07", "--bom", "--select", "id,E87"}, input);
    EXPECT_EQ(bom.Out, "\xEF\xBB\xBFid,E87\nP1,476393.640\nP2,\nP3,476393.640\n");
    const test::ToolResult plainBom = Convert({"--from", "tm07", "--bom"}, input);
    const test::ToolResult plain = Convert({"--from", "tm07"}, input);
    EXPECT_EQ(plainBom.Out, "\xEF\xBB\xBF" + plain.Out);

    const test::ToolResult sheet =
        Convert({"--from", "tm07", "--spreadsheet", "--select", "id,E87,status"}, input);
    EXPECT_EQ(sheet.Out,
              "\xEF\xBB\xBFid;E87;status\r\nP1;476393,640;ok\r\nP2;;out-of-grid\r\nP3;476393,640;ok\r\n");
    const test::ToolResult spelled = Convert(
        {"--from", "tm07", "--delimiter", ";", "--decimal-comma", "--bom", "--select", "id,E87,status"},
        input);
    EXPECT_EQ(spelled.Out,
              "\xEF\xBB\xBFid;E87;status\nP1;476393,640;ok\nP2;;out-of-grid\nP3;476393,640;ok\n");
}

// A spreadsheet never runs an id as a formula: --spreadsheet writes it with a leading apostrophe, a negative
// number as it is; the default CSV keeps every id as it came.
TEST_F(SurveyFilesConvertTest, TheSpreadsheetFormRunsNoIdAsAFormula) {
    const std::string input = "\"=cmd|' /C calc'!A0\";476543,210;2205432,100;150\n"
                              "@SUM(A1);476543,210;2205432,100;150\n-7;476543,210;2205432,100;150\n";
    const test::ToolResult sheet =
        Convert({"--from", "tm07", "--spreadsheet", "--select", "id,status"}, input);
    EXPECT_EQ(sheet.Out, "\xEF\xBB\xBFid;status\r\n'=cmd|' /C calc'!A0;ok\r\n'@SUM(A1);ok\r\n-7;ok\r\n");
    const test::ToolResult plain = Convert({"--from", "tm07", "--select", "id"}, input);
    EXPECT_EQ(plain.Out, "id\n=cmd|' /C calc'!A0\n@SUM(A1)\n-7\n");
}

// The grid tool's check reads a tab export with decimal commas with the same option.
TEST_F(SurveyFilesConvertTest, CheckTakesTheInputDecimalComma) {
    const test::ToolResult plain = test::RunTool(GridToolMain, {"check", grid_, "--from", "tm07", "-q"},
                                                 "P1,476543.210,2205432.100,0\n");
    const test::ToolResult tabs =
        test::RunTool(GridToolMain, {"check", grid_, "--from", "tm07", "--input-decimal-comma", "-q"},
                      "P1\t476543,210\t2205432,100\t0\n");
    EXPECT_EQ(tabs.Status, 0) << tabs.Err;
    EXPECT_EQ(tabs.Out, plain.Out);
}

} // namespace
} // namespace hte::test
