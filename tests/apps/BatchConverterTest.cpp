// The batch converter: the window's values, statuses, exit codes, nothing lost, threads, round trip and
// geodetic columns, on small grids written by the tests.
#include "apps/convert/ConvertCommand.h"
#include "batch/Batch.h"

#include "engine/Messages.h"
#include "geodesy/Constants.h"
#include "geodesy/TransverseMercator.h"
#include "survey/Csv.h"
#include "tests/support/GridFixture.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ToolRun.h"
#include "window/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace hte::apps;
using namespace hte::engine;
using namespace hte::geodesy;
using namespace hte::grid;
using namespace hte::survey;
using namespace hte::window;

namespace hte::test {
namespace {

using Result = test::ToolResult;
using test::Lines;

// Hands args and input to the converter's own main function through RunTool, so a test reads back
// the exit status, the CSV in Out and the reports in Err as one value.
Result Convert(const std::vector<std::string>& args, const std::string& input) {
    return test::RunTool(ConvertMain, args, input);
}

// Splits one CSV row of the converter whose id holds no comma.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(row);
    // getline yields nothing after a final comma: "a,b," gives just "a" and "b". The check after
    // the loop adds the empty last cell, so a row whose last column is empty still has its full
    // number of cells.
    while (std::getline(in, cell, ',')) {
        cells.push_back(cell);
    }
    if (!row.empty() && row.back() == ',') {
        cells.emplace_back();
    }
    return cells;
}

// Twenty columns, and the tests index cells by position in this list: 4 and 5 are E07 and N07, 7
// to 9 the TM87 values, 14 is j, 17 dE, 19 status. Columns added by an option begin at 20.
const char* const Header = "id,X07,Y07,Z07,E07,N07,H07,E87,N87,H87,X87,Y87,Z87,i,j,u,v,dE,dN,status";

// GoogleTest builds a new fixture object for each test, so each test has its own folder and its
// own freshly written grid, and grids that one test adds cannot reach another.
class BatchConverterTest : public ::testing::Test {
protected:
    void SetUp() override { test::WriteGrid(grid_, test::SmallGridHeader(), test::SmallGridCodes); }

    // Puts the grid and the input form first and appends the extra options after them, so a test
    // names just what differs from a plain run.
    std::vector<std::string> Args(const char* from, std::vector<std::string> more = {}) const {
        std::vector<std::string> args{"--grid", grid_, "--from", from};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // Must stay declared before grid_, whose initializer calls dir_.File; members are initialized
    // in the order of declaration.
    test::TempDir dir_;
    std::string grid_ = dir_.File("small.dne");
};

// The window itself, over the recording fake with the grid read by positioned reads: the texts of its
// fields after one command on an empty window.
std::array<std::string, TotalFieldCount> WindowAfter(const std::string& grid, const std::string& from,
                                                     const std::array<std::string, 3>& values) {
    test::RecordingWindow window;
    // The answer has to be queued before LoadGrid, which takes the path from the file dialog.
    window.DialogAnswers.push_back(grid);
    Application app(window);
    app.StartUp();
    app.LoadGrid();
    // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which does not
    // compile in a function that returns the snapshot.
    EXPECT_TRUE(app.GridLoaded());
    // The three input fields of the form. Any text other than "xyz07" and "tm07" falls through to
    // the TM87 fields, here and in the choice of command below, so a misspelt form would silently
    // be run as TM87.
    const std::array<FieldId, 3> fields = from == "xyz07"  ? std::array{Text2(0), Text2(1), Text2(4)}
                                          : from == "tm07" ? std::array{Text2(5), Text2(6), Text2(7)}
                                                           : std::array{Text4(2), Text4(3), Text4(4)};
    for (std::size_t k = 0; k < 3; ++k) {
        window.Put(fields[k], values[k]);
    }
    if (from == "xyz07") {
        app.ConvertFromHtrs07Xyz();
    } else if (from == "tm07") {
        app.ConvertFromTm07();
    } else {
        app.ConvertFromTm87();
    }
    return window.Snapshot();
}

// Sends the same three values through the converter and through the window and compares the
// results as texts, not as numbers. A difference in rounding, or an empty cell against a filled
// field, therefore fails the test.
TEST_F(BatchConverterTest, EveryValueIsTheTextTheWindowShows) {
    // One TM07 point inside the small grid gives the inputs of the other two forms.
    const auto tm07 = WindowAfter(grid_, "tm07", {"403210.5", "2102345.25", "123.4"});
    struct Case {
        const char* From;
        std::array<std::string, 3> Values;
    };
    // The last two rows take their inputs from the snapshot of the first TM07 conversion, so they
    // describe that same point as X, Y, Z and as TM87, with the digits the window shows.
    const Case cases[] = {
        {"tm07", {"403210.5", "2102345.25", "123.4"}},
        {"tm07", {"4.0e5", "2103999.999", "0"}},  // on the west edge, near the north edge
        {"tm07", {"399999.999", "2102000", "5"}}, // 1 mm west of the grid: out of range
        {"tm07", {"403000", "0", "5"}},           // zero northing
        {"xyz07", {tm07[FieldSlot(Text2(0))], tm07[FieldSlot(Text2(1))], tm07[FieldSlot(Text2(4))]}},
        {"tm87", {tm07[FieldSlot(Text4(2))], tm07[FieldSlot(Text4(3))], tm07[FieldSlot(Text4(4))]}},
    };
    // The window fields in the order of the CSV columns after id: columns[k] belongs to cells[k +
    // 1]. For k = 6, Text4(2) is held against cells[7], E87. A change to the column order of
    // Header needs the same change here.
    const FieldId columns[] = {Text2(0), Text2(1), Text2(4), Text2(5), Text2(6), Text2(7),
                               Text4(2), Text4(3), Text4(4), Text4(5), Text4(6), Text4(7),
                               Text3(0), Text3(1), Text2(2), Text2(3), Text4(0), Text4(1)};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.From) + " " + c.Values[0] + " " + c.Values[1]);
        // The input has no header line. The point's coordinates are numbers, so its line is read
        // as a point, and the output is the CSV header and one row.
        const Result r =
            Convert(Args(c.From), "P," + c.Values[0] + "," + c.Values[1] + "," + c.Values[2] + "\n");
        const auto lines = Lines(r.Out);
        ASSERT_EQ(lines.size(), 2U);
        const auto cells = Cells(lines[1]);
        ASSERT_EQ(cells.size(), 20U) << lines[1];
        const auto window = WindowAfter(grid_, c.From, c.Values);
        // Eighteen of the twenty cells are compared; id and status, at the two ends of the row,
        // are left out.
        for (std::size_t k = 0; k < 18; ++k) {
            EXPECT_EQ(cells[k + 1], window[static_cast<std::size_t>(FieldSlot(columns[k]))])
                << "column " << Cells(Header)[k + 1];
        }
    }
}

// --height keep: H07 and H87 both hold the height as given, for every form that has one (geo07's command
// takes X, Y, Z, so its height is the one on the line); xyz07 has none and is refused.
TEST_F(BatchConverterTest, HeightKeepWritesTheHeightAsGivenInBothHeightColumns) {
    // A first run turns one TM07 point into the positions that the other forms need. The cells
    // follow the order of --select and hold no id: p[0] and p[1] are lat07 and lon07, p[2] and
    // p[3] lat87 and lon87, p[4] and p[5] E87 and N87.
    const Result where = Convert(Args("tm07", {"--geodetic", "--select", "lat07,lon07,lat87,lon87,E87,N87"}),
                                 "P,403210.5,2102345.25,123.4\n");
    ASSERT_EQ(where.Status, 0) << where.Err;
    const std::vector<std::string> p = Cells(Lines(where.Out).at(1));
    ASSERT_EQ(p.size(), 6U);
    // All four lines describe the same place, but with the height 98.76 instead of the 123.4 of
    // the first run, so a height carried over from there would show.
    const std::pair<const char*, std::string> cases[] = {
        {"tm07", "P,403210.5,2102345.25,98.76"},
        {"tm87", "P," + p[4] + "," + p[5] + ",98.76"},
        {"geo07", "P " + p[0] + " " + p[1] + " 98.76"},
        {"geo87", "P " + p[2] + " " + p[3] + " 98.76"},
    };
    for (const auto& [from, line] : cases) {
        SCOPED_TRACE(from);
        const Result kept =
            Convert(Args(from, {"--height", "keep", "--select", "H07,H87,status"}), line + "\n");
        EXPECT_EQ(kept.Status, 0) << kept.Err;
        EXPECT_EQ(Lines(kept.Out).at(1), "98.76,98.76,ok");
        // The control run: without keep at least one of the two heights must differ from 98.76.
        // Otherwise the check above would pass even if the option did nothing.
        const Result model = Convert(Args(from, {"--select", "H07,H87"}), line + "\n");
        EXPECT_NE(Lines(model.Out).at(1), "98.76,98.76");
    }
    EXPECT_EQ(Convert(Args("xyz07", {"--height", "keep"}), "P,1,2,3\n").Status, 2);
}

TEST_F(BatchConverterTest, StatusesExitCodesAndReportsByLineNumber) {
    // One point for each way a line can end. The northing of "text" has the letter O among its
    // digits; 1e400 is beyond the range of a double, while 1e300 is a valid number that lies too
    // far away for a cell index.
    const std::string input = "name,E,N,H\n"             // line 1: header
                              "good,403000,2102000,10\n" // 2
                              "# comment\n"              // 3
                              "\n"                       // 4
                              "zero,403000,0,10\n"       // 5
                              "text,403000,21O2000,10\n" // 6
                              "west,399000,2102000,10\n" // 7
                              "huge,1e400,2102000,10\n"  // 8
                              "far,1e300,1e300,0\n";     // 9
    const Result r = Convert(Args("tm07"), input);
    // Status 1 means that the run finished but some points are not ok; the rows are all written
    // nevertheless.
    EXPECT_EQ(r.Status, 1);
    const auto lines = Lines(r.Out);
    ASSERT_EQ(lines.size(), 7U);
    EXPECT_EQ(lines[0], Header);
    const std::pair<const char*, const char*> expected[] = {{"good", "ok"},        {"zero", "zero-input"},
                                                            {"text", "bad-input"}, {"west", "out-of-grid"},
                                                            {"huge", "bad-input"}, {"far", "out-of-grid"}};
    for (std::size_t k = 0; k < 6; ++k) {
        const auto cells = Cells(lines[k + 1]);
        ASSERT_EQ(cells.size(), 20U) << lines[k + 1];
        EXPECT_EQ(cells[0], expected[k].first);
        EXPECT_EQ(cells[19], expected[k].second);
    }
    // Corrected values are empty where no correction was found; a bad line carries no values at all.
    const auto west = Cells(lines[4]);
    EXPECT_EQ(west[7], "");  // E87
    EXPECT_EQ(west[17], ""); // dE
    EXPECT_EQ(west[4], "399000");
    const auto text = Cells(lines[3]);
    // Columns 1 to 18 are empty, the inputs E07 and N07 too, although the easting of this line
    // could be read; id and status remain.
    for (std::size_t k = 1; k < 19; ++k) {
        EXPECT_EQ(text[k], "");
    }
    auto errLines = Lines(r.Err);
    // Eight lines: the grid, the header note, five reports for the points that are not ok, and the
    // summary.
    ASSERT_EQ(errLines.size(), 8U) << r.Err;
    EXPECT_TRUE(errLines[0].starts_with("htrs-egsa-convert: grid ")) << errLines[0];
    EXPECT_EQ(errLines[1], "htrs-egsa-convert: line 1 taken as the header (no field is a number)");
    EXPECT_EQ(errLines[7],
              "htrs-egsa-convert: 6 points read: 1 ok, 2 out-of-grid, 2 bad-input, 1 zero-input, "
              "0 non-finite; header line 1 skipped; 1 blank line skipped");
    errLines.erase(errLines.begin(), errLines.begin() + 2);
    EXPECT_TRUE(errLines[0].starts_with("line 5: "));
    EXPECT_TRUE(errLines[1].starts_with("line 6: "));
    EXPECT_NE(errLines[1].find("'21O2000'"), std::string::npos);
    // The cell in plain integers, column 0 included (the CSV's j column shows it empty, as the window does);
    // a point too far for a cell index has none.
    EXPECT_EQ(errLines[2], "line 7: the point lies outside the grid; no corrections (cell i 2, j 0)");
    EXPECT_EQ(west[14], "");
    EXPECT_EQ(errLines[3], "line 8: field 2 '1e400' is too large to be read");
    EXPECT_EQ(errLines[4], "line 9: the point lies too far from the grid for a cell index; no corrections");

    // Three numbers separated by spaces are a point without an id. With no header and no bad
    // point, stderr holds just the grid line and the summary, and --quiet removes both.
    const Result allGood = Convert(Args("tm07"), "403000 2102000 10\n403500.25 2101000 0\n");
    EXPECT_EQ(allGood.Status, 0);
    EXPECT_EQ(Lines(allGood.Err).size(), 2U) << "the grid and the summary: " << allGood.Err;
    EXPECT_NE(allGood.Err.find("2 points read: 2 ok,"), std::string::npos) << allGood.Err;
    const Result quiet = Convert(Args("tm07", {"--quiet"}), "403000 2102000 10\n");
    EXPECT_EQ(quiet.Err, "");
    EXPECT_EQ(Lines(allGood.Out).size(), 3U);
}

// Status 2 stands for a run that could not start, as against 1 for a run with points that are not
// ok. The cases are a missing --grid, a missing --from, an unknown form, zero threads, an unknown
// option and an input file that does not exist.
TEST_F(BatchConverterTest, UsageErrorsAndAnUnloadableGridExitWith2) {
    EXPECT_EQ(Convert({"--from", "tm07"}, "").Status, 2);
    EXPECT_EQ(Convert({"--grid", grid_}, "").Status, 2);
    EXPECT_EQ(Convert(Args("tm88"), "").Status, 2);
    EXPECT_EQ(Convert(Args("tm07", {"--threads", "0"}), "").Status, 2);
    EXPECT_EQ(Convert(Args("tm07", {"--bogus"}), "").Status, 2);
    EXPECT_EQ(Convert(Args("tm07", {dir_.File("missing.txt")}), "").Status, 2);

    const Result missing = Convert({"--grid", dir_.File("none.dne"), "--from", "tm07"}, "403000,2102000,0\n");
    EXPECT_EQ(missing.Status, 2);
    EXPECT_EQ(missing.Out, "");
    // The whole of stderr is compared, so a second message, such as a summary after the refusal,
    // would fail the test.
    EXPECT_EQ(missing.Err,
              "htrs-egsa-convert: cannot open " + dir_.File("none.dne") + ": No such file or directory\n");

    // The small grid with one header value changed, so the spacing is the one thing the converter
    // can object to.
    GridHeader wrong = test::SmallGridHeader();
    wrong.Spacing = 1000.0;
    test::WriteGrid(dir_.File("wrong.dne"), wrong, test::SmallGridCodes);
    const Result refused =
        Convert({"--grid", dir_.File("wrong.dne"), "--from", "tm07"}, "403000,2102000,0\n");
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Err, "htrs-egsa-convert: " + dir_.File("wrong.dne") +
                               " is not a valid grid: the node spacing is 1000 m, not 2000 m\n");
}

TEST_F(BatchConverterTest, NothingIsLostAndOddIdsAreWrittenSafely) {
    using namespace std::string_literals;
    std::string input;
    std::vector<std::string> ids;
    for (int k = 0; k < 300; ++k) {
        std::string id = "p";
        id += std::to_string(k);
        ids.push_back(id);
        // Five kinds of line in turn: a good point; a word for a number; semicolons with a CRLF
        // end and an easting near 390000, west of the grid; a comment and a blank line before a
        // point split by spaces; too few fields. Each adds one id and must give one row, in input
        // order.
        switch (k % 5) {
        case 0:
            input += id + ",403000," + std::to_string(2101000 + k) + ",1\n";
            break;
        case 1:
            input += id + ",403000,oops,1\n";
            break;
        case 2:
            input += id + ";" + std::to_string(390000 + k) + ";2102000;1\r\n";
            break;
        case 3:
            input += "# not a point\n\n" + id + " 403000.5 2102000.5 2\n";
            break;
        case 4:
            input += id + ",1,2\n";
            break;
        }
    }
    // The id is a,"b" in CSV quoting: quotes around it because of the comma, and each inner quote
    // doubled. The row must begin with the same quoted form, so that a CSV reader gets the id
    // back.
    input += "\"a,\"\"b\"\"\",403000,2102000,1\n";
    ids.push_back("\"a,\"\"b\"\"\"");
    // The s suffix makes a std::string with the full length of the literal; as a plain C string it
    // would end at the NUL. In the output the NUL and the byte FF each become U+FFFD, the bytes EF
    // BF BD in UTF-8.
    input += "nul\0id\xFF,403000,2102000,1\n"s;
    ids.push_back("nul\xEF\xBF\xBDid\xEF\xBF\xBD");
    input += std::string(1024 * 1024, '7') + "\n"; // a 1 MB line
    // The line is far over the limit of 65536 bytes, so no id is taken from it, but its row is
    // still written, with an empty id and bad-input.
    ids.emplace_back("");
    input += "last,403000,2102000,1"; // no line end

    const Result r = Convert(Args("tm07"), input);
    EXPECT_EQ(r.Status, 1);
    const auto lines = Lines(r.Out);
    // ids holds 300 + 3 entries and leaves out "last", so there are 305 lines: the header, 303
    // rows and the row of "last". The row of the 1 MB line is therefore lines[303], which is
    // lines[ids.size()].
    ASSERT_EQ(lines.size(), ids.size() + 2);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        EXPECT_TRUE(lines[k + 1].starts_with(ids[k] + ",")) << k << ": " << lines[k + 1].substr(0, 60);
    }
    EXPECT_TRUE(lines[ids.size()].ends_with(",bad-input"));
    EXPECT_TRUE(lines.back().starts_with("last,") && lines.back().ends_with(",ok"));
    EXPECT_TRUE(IsSafeText(r.Out));
    EXPECT_NE(r.Err.find("longer than 65536 bytes"), std::string::npos);
}

TEST_F(BatchConverterTest, ClassicCrLineEndsGiveOneRowPerPoint) {
    // The third point has too few fields on purpose: its report carries a line number, so
    // comparing stderr also shows that lines ended by a lone CR are counted like those ended by
    // LF.
    const std::string points[] = {"a,403000,2101000,0", "b,403000,2101001,0", "c,1,2", "d,403500,2102500,1"};
    std::string lf;
    std::string cr;
    for (const std::string& p : points) {
        lf += p + "\n";
        cr += p + "\r";
    }
    const Result expected = Convert(Args("tm07"), lf);
    ASSERT_EQ(Lines(expected.Out).size(), 5U);
    ASSERT_NE(expected.Err.find("line 3: "), std::string::npos);
    const Result r = Convert(Args("tm07"), cr);
    EXPECT_EQ(r.Status, expected.Status);
    EXPECT_EQ(r.Out, expected.Out);
    EXPECT_EQ(r.Err, expected.Err);
}

TEST_F(BatchConverterTest, ThreadsGiveTheSameBytesAsOneThread) {
    std::string input = "id,E,N,H\n";
    // Every 997th record, from k = 0 on, is bad, which makes 31 in all. The others are spread over
    // eastings from 399000 to 406999, so some lie west of the grid's edge at 400000: k = 1 gives
    // "P1,399007.1,2099513,10". Rows and reports of several kinds must thus come out in order.
    for (int k = 0; k < 30000; ++k) {
        if (k % 997 == 0) {
            input += "bad";
            input += std::to_string(k);
            input += ",x,y,z\n";
        } else {
            input += 'P';
            input += std::to_string(k);
            input += ',';
            input += std::to_string(399000 + (k * 7) % 8000);
            input += '.';
            input += std::to_string(k % 1000);
            input += ',';
            input += std::to_string(2099500 + (k * 13) % 5000);
            input += ",10\n";
        }
    }
    const Result one = Convert(Args("tm07", {"--round-trip", "--geodetic", "--threads", "1"}), input);
    ASSERT_EQ(one.Status, 1);
    ASSERT_EQ(Lines(one.Out).size(), 30001U);
    // Two and five threads, and the default: one per core this process may run on.
    for (const char* threads : {"2", "5", ""}) {
        std::vector<std::string> options{"--round-trip", "--geodetic"};
        // The empty string stands for the default: no --threads option is passed at all.
        if (*threads != '\0') {
            options.insert(options.end(), {"--threads", threads});
        }
        const Result many = Convert(Args("tm07", options), input);
        EXPECT_EQ(many.Status, one.Status);
        // Compared inside EXPECT_TRUE, so a failure prints the thread count and not two outputs of
        // 30001 lines each.
        EXPECT_TRUE(many.Out == one.Out) << (*threads != '\0' ? threads : "default") << " threads";
        EXPECT_TRUE(many.Err == one.Err) << (*threads != '\0' ? threads : "default") << " threads";
    }
}

// The note on ids that are not UTF-8 stands in front of the reports of the group of records that holds the
// first such id (4096 records, or fewer when their text reaches 1 MiB), after every report of the groups
// before it, at every thread count; also where plain lines, which the reading thread hands over whole, and
// lines it splits itself (quoted ids, CRLF ends) share blocks and groups, and blank lines stand among the
// records.
TEST_F(BatchConverterTest, TheNoteOnIdsNotUtf8StandsBeforeTheReportsOfItsGroup) {
    const struct {
        const char* Name;
        int QuoteEvery;          // a quoted id on every QuoteEvery-th record, 0 for none
        int CrlfEvery;           // a CRLF end, likewise
        int BlankEvery;          // a blank line before every BlankEvery-th record
        std::size_t RecordBytes; // each record padded to this length, 0 for none
        int GroupStart;          // the first record of the group that holds record 6500 (from 0)
    } inputs[] = {{"plain lines", 0, 0, 0, 0, 4096},
                  {"quoted ids and CRLF now and then", 700, 1100, 0, 0, 4096},
                  {"a quoted id every 3 records, blank lines", 3, 0, 5, 0, 4096},
                  // 1 MiB of text is 2048 records: groups begin at records 4096 and 6144.
                  {"records of 512 bytes", 0, 0, 0, 512, 6144}};
    // The one record with a byte FF in its id. It must lie in the group that begins at GroupStart:
    // 4096 <= 6500 < 8192 for groups of 4096 records, and 6144 <= 6500 < 8192 for groups of 2048.
    constexpr int NoteRecord = 6500;
    for (const auto& form : inputs) {
        SCOPED_TRACE(form.Name);
        // A zero n means "none", and testing it first also avoids a remainder by zero. For any
        // other n record 0 counts too.
        const auto every = [](int n, int k) { return n != 0 && k % n == 0; };
        std::string input = "id,E,N,H\n";
        std::uint64_t lineNumber = 1;
        std::uint64_t groupStart = 0; // the line of record GroupStart
        std::uint64_t noteLine = 0;
        for (int k = 0; k < 10000; ++k) {
            if (every(form.BlankEvery, k)) {
                input += "\n";
                ++lineNumber;
            }
            ++lineNumber;
            groupStart = k == form.GroupStart ? lineNumber : groupStart;
            noteLine = k == NoteRecord ? lineNumber : noteLine;
            // These records have "x" as their easting, so each of them gives a report. Record 6500
            // is not one of them, since 6500 % 31 is 21.
            const bool bad = k % 31 == 0;
            std::string id = (bad ? "bad" : "P") + std::to_string(k) + (k == NoteRecord ? "\xff" : "");
            const std::string rest = ',' +
                                     (bad ? std::string("x") : std::to_string(399000 + (k * 7) % 8000)) +
                                     ',' + std::to_string(2099500 + (k * 13) % 5000) + ",10";
            if (form.RecordBytes != 0) {
                // Pads the id, so the other fields keep their values. The subtraction is unsigned:
                // a RecordBytes other than 0 but below the unpadded length, at most 24 bytes here,
                // would wrap to a huge count.
                id.append(form.RecordBytes - id.size() - rest.size(), 'a');
            }
            input += every(form.QuoteEvery, k) ? "\"" + id + "\"" : id;
            input += rest;
            input += every(form.CrlfEvery, k) ? "\r\n" : "\n";
        }
        // "P6500" takes columns 1 to 5, so the byte is at column 6, or 7 after an opening quote.
        // None of the present inputs quotes this record: 6500 % 700 is 200 and 6500 % 3 is 2.
        const std::string wantNote = "line " + std::to_string(noteLine) + ": the byte at column " +
                                     (every(form.QuoteEvery, NoteRecord) ? "7" : "6");
        // Stays empty until the run with one thread fills it; the later thread counts are compared
        // with that run. It needs "1" to be first in the list.
        std::string first;
        for (const char* threads : {"1", "2", "3", "8"}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            const Result run = Convert(Args("tm07", {"--threads", threads}), input);
            ASSERT_EQ(run.Status, 1);
            const std::vector<std::string> lines = Lines(run.Err);
            std::size_t note = lines.size();
            for (std::size_t k = 0; k < lines.size(); ++k) {
                if (lines[k].find(wantNote + " is not UTF-8") != std::string::npos) {
                    note = k;
                }
            }
            ASSERT_LT(note, lines.size()) << run.Err.substr(0, 2000);
            std::vector<std::uint64_t> reported;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                if (lines[k].starts_with("line ")) {
                    const std::uint64_t line = std::stoull(lines[k].substr(5));
                    // Checks both directions at once: a report from an earlier group must stand
                    // before the note, and one from the note's group or a later group after it.
                    EXPECT_EQ(line < groupStart, k < note) << lines[k];
                    reported.push_back(line);
                }
            }
            EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
            // Makes sure the case is a real one: there must be reports on lines before the noted
            // line but in its group, which the note has to precede. The records with "x" alone
            // give 77 of them for groups from 4096 and 11 for the group from 6144.
            EXPECT_GT(std::count_if(reported.begin(), reported.end(),
                                    [&](auto n) { return n >= groupStart && n < noteLine; }),
                      5);
            if (first.empty()) {
                first = run.Err;
            }
            EXPECT_TRUE(run.Err == first) << "not the bytes of one thread";
        }
    }
}

// A grid of 4 x 4 nodes around a TM07 position, with a tilted correction field of a few decimetres.
void WriteGridAround(const std::string& path, double east, double north) {
    GridHeader h;
    h.RowCount = 4;
    h.ColCount = 4;
    h.Spacing = 2000.0;
    // Four nodes 2000 m apart span 6000 m, so an origin 3000 m back on both axes puts the position
    // in the middle of the centre cell. For an easting of 500000 the nodes run from 497000 to
    // 503000.
    h.OriginEast = east - 3000.0;
    h.OriginNorth = north - 3000.0;
    test::WriteGrid(path, h, [](int row, int col) {
        // The first code runs from -1770 to -900 and the second from 2050 to 2860. Both fit 16
        // bits, and neither reaches zero, so no point of the grid has a zero correction. The casts
        // are needed because braces do not allow narrowing from int.
        return test::NodeCodes{static_cast<std::int16_t>(-1500 + 200 * row - 90 * col),
                               static_cast<std::int16_t>(2500 - 150 * row + 120 * col)};
    });
}

// Checks the round trip in two ways: by the residue that the converter itself reports with
// --round-trip, and by feeding the TM87 texts of the first run into a second run.
TEST_F(BatchConverterTest, Tm07ToTm87AndBackWithinOneMillimetre) {
    // TM07 points on the central meridian and 2.5 degrees west of it (latitude 37: about 222 km).
    struct Case {
        const char* Name;
        double East;
        double North;
    };
    const Case cases[] = {{"central meridian", 500000.0, 2100000.0},
                          {"2.5 degrees west", 278000.0, 2100000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string grid = dir_.File(std::string(c.Name) + ".dne");
        WriteGridAround(grid, c.East, c.North);
        // Off the middle of the grid but still in its centre cell: 500123.456 and 2099345.679 in
        // the first case, where that cell spans 499000 to 501000 and 2099000 to 2101000.
        const std::string point =
            std::to_string(c.East + 123.456) + "," + std::to_string(c.North - 654.321) + ",250";
        const Result there = Convert({"--grid", grid, "--from", "tm07", "--round-trip"}, "P," + point + "\n");
        ASSERT_EQ(there.Status, 0) << there.Err;
        const auto cells = Cells(Lines(there.Out)[1]);
        // The twenty usual columns and the residue in millimetres, which --round-trip adds at
        // index 20.
        ASSERT_EQ(cells.size(), 21U);
        const double residue = std::strtod(cells[20].c_str(), nullptr);
        EXPECT_LT(residue, 1.0) << "rt_mm " << cells[20];
        EXPECT_GE(residue, 0.0);
        EXPECT_NE(cells[17], "0.000"); // the correction is applied

        // The way a user goes back: the TM87 texts shown, converted from TM87.
        const Result back = Convert({"--grid", grid, "--from", "tm87", "--round-trip"},
                                    "P," + cells[7] + "," + cells[8] + "," + cells[9] + "\n");
        ASSERT_EQ(back.Status, 0) << back.Err;
        const auto backCells = Cells(Lines(back.Out)[1]);
        const double dE = std::strtod(backCells[4].c_str(), nullptr) - std::strtod(cells[4].c_str(), nullptr);
        const double dN = std::strtod(backCells[5].c_str(), nullptr) - std::strtod(cells[5].c_str(), nullptr);
        // Rounding to 1 mm moves a coordinate by up to 0.5 mm and a pair by up to 0.5 times the
        // square root of 2, about 0.71 mm. The extra 0.0008 m covers that on top of the 1 mm
        // allowed.
        EXPECT_LT(std::hypot(dE, dN), 0.001 + 0.0008) << "rounding of the shown values to 1 mm included";
        EXPECT_LT(std::strtod(backCells[20].c_str(), nullptr), 1.0);
    }
}

TEST_F(BatchConverterTest, GeodeticColumnsGiveDegreesAndDms) {
    const std::string grid = dir_.File("cm.dne");
    WriteGridAround(grid, 500000.0, 2100000.0);
    const Result r = Convert({"--grid", grid, "--from", "tm07", "--geodetic"}, "P,500000,2100000,0\n");
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto lines = Lines(r.Out);
    EXPECT_EQ(lines[0],
              std::string(Header) + ",lat07,lon07,lat07_dms,lon07_dms,lat87,lon87,lat87_dms,lon87_dms");
    const auto cells = Cells(lines[1]);
    ASSERT_EQ(cells.size(), 28U);
    // The converter's northing 2100000 goes into FromTm as 4100000: the two differ by a constant
    // 2000000 m, which the test must add itself.
    const LatLon g = FromTm(500000.0, 4100000.0);
    std::string lat;
    // Written with nine decimals like the column, so the cell can be compared as text.
    AppendFixed(lat, g.Lat * 180.0 / Pi, 9);
    EXPECT_EQ(cells[20], lat);
    EXPECT_EQ(cells[21], "24.000000000"); // on the central meridian
    EXPECT_EQ(cells[23], "24°00′00.00000″");
    // EGSA-87 lies a few arc-seconds away from HTRS07.
    const double dLat = std::strtod(cells[24].c_str(), nullptr) - std::strtod(cells[20].c_str(), nullptr);
    const double dLon = std::strtod(cells[25].c_str(), nullptr) - 24.0;
    // The distance is taken in plain degrees, without scaling the longitude by the latitude, since
    // the limits are wide: more than 1 and less than 30 arc-seconds. The lower one would catch
    // columns 24 and 25 repeating the HTRS07 position.
    EXPECT_GT(std::hypot(dLat, dLon), 1.0 / 3600.0);
    EXPECT_LT(std::hypot(dLat, dLon), 30.0 / 3600.0);
    EXPECT_TRUE(cells[26].ends_with("″"));
}

} // namespace
} // namespace hte::test
