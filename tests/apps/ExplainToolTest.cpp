// htrs-egsa-explain: the latitude and longitude forms through the command line's angle reader (the
// converter's), both languages with the same numbers, the command line and its usage errors, the typed texts
// as the program notes them, and the grids it refuses with the converter's reason.
#include "apps/explain/ExplainTool.h"
#include "explain/Explain.h"
#include "survey/FieldSplitter.h"
#include "survey/InputPoint.h"
#include "tests/support/ExplainFixture.h"
#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace hte::apps;
using namespace hte::engine;
using namespace hte::explain;
using namespace hte::grid;

namespace hte::explain {
namespace {

using test::Numbers;
using test::TableRows;

// The worked steps as the program gives them, the latitude and longitude forms read as the converter reads
// them.
class ExplainToolTest : public test::ExplainTest {
protected:
    ExplainToolTest() { readGeodetic_ = apps::ReadGeodeticTexts; }
};

TEST_F(ExplainToolTest, BothLanguagesCarryTheSameNumbers) {
    const std::pair<const char*, std::array<std::string, 3>> points[] = {
        {"tm07", {"476543.21", "2205432.1", "150"}},
        {"tm87", {"476393.640", "4205144.739", "121.639"}},
        {"geo07", {"37 58 31.5", "23°43'39\"E", "150"}},
        {"geo87", {"35.3", "25.1", "60"}},
    };
    for (const auto& [form, texts] : points) {
        SCOPED_TRACE(form);
        const ExplainResult en = Explain(demo_, form, texts, Lang::En);
        const ExplainResult el = Explain(demo_, form, texts, Lang::El);
        ASSERT_TRUE(en.Ok && el.Ok) << en.Error << el.Error;
        const std::vector<std::string> rowsEn = TableRows(en.Text, "## ");
        const std::vector<std::string> rowsEl = TableRows(el.Text, "## ");
        ASSERT_EQ(rowsEn.size(), rowsEl.size());
        for (std::size_t k = 0; k < rowsEn.size(); ++k) {
            EXPECT_EQ(Numbers(rowsEn[k]), Numbers(rowsEl[k])) << rowsEn[k] << "\n" << rowsEl[k];
        }
        EXPECT_NE(en.Text, el.Text);
    }
}

// The text of a Markdown explanation from the window's table on: the window, and after tm87 the way there.
std::string WindowPart(const std::string& text) {
    const std::size_t at = text.find("The window after the click");
    return at == std::string::npos ? std::string() : text.substr(at);
}

// The step rows of an explanation's first table, with the step numbers moved by shift.
std::vector<std::string> StepRows(const std::string& text, int shift) {
    std::vector<std::string> rows;
    static const std::regex numbered(R"(^\| ([0-9]+) \|)");
    for (const std::string& line : TableRows(text, "## From")) {
        if (line.rfind("| Step |", 0) == 0 || line.rfind("|---", 0) == 0) {
            continue;
        }
        if (line.find("| `Text") != std::string::npos) {
            break; // the window's table, whose last column is the control's name
        }
        std::smatch m;
        rows.push_back(std::regex_search(line, m, numbered)
                           ? "| " + std::to_string(std::stoi(m[1].str()) + shift) + " |" + m.suffix().str()
                           : line);
    }
    return rows;
}

// A point given as latitude, longitude and height is explained as the batch converter converts it: the
// texts it computes (here the converter's own row for that point) are explained as the window's form, the
// window ends the same, and the steps of that form follow the three of the angles and the rounding.
TEST_F(ExplainToolTest, LatitudeAndLongitudeGoThroughTheConvertersTexts) {
    struct Case {
        const char* Form;
        std::array<std::string, 3> Typed;
        const char* Via;
        std::array<std::string, 3> ConverterTexts; // X07, Y07, Z07 or E87, N87, H87 of htrs-egsa-convert
        std::size_t Rounded;                       // how many of them the converter rounds
        const char* AngleRow;
    };
    const Case cases[] = {
        {"geo07",
         {"37°58'31.5\"N", "23.7275", "150"},
         "xyz07",
         {"4608681.639", "2025708.604", "3903385.695"},
         3,
         "| 1 | φ typed, as read; radians with the shortened π [2] | `37°58'31.5\"N` → 37.9754166667° = "},
        {"geo87",
         {"35.3", "25.1", "60.0"},
         "tm87",
         {"600011.149", "3906867.554", "60.0"},
         2,
         "| 1 | φ typed, as read; radians with the shortened π [2] | `35.3` → 35.3000000000° = "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Form);
        const ExplainResult geo = Explain(demo_, c.Form, c.Typed);
        const ExplainResult via = Explain(demo_, c.Via, c.ConverterTexts);
        ASSERT_TRUE(geo.Ok && via.Ok) << geo.Error << via.Error;
        EXPECT_EQ(geo.Outcome, CommandOutcome::Done);
        EXPECT_NE(geo.Text.find(c.AngleRow), std::string::npos);
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string& t = c.ConverterTexts[k];
            // geo87 hands the height on as typed.
            const std::string row = k < c.Rounded ? " rounded to 1 mm, as the window writes it [9] | `"
                                                  : " = h as typed, not rounded | `";
            EXPECT_NE(geo.Text.find(row + t + "` |"), std::string::npos) << t;
        }
        ASSERT_FALSE(WindowPart(via.Text).empty());
        EXPECT_EQ(WindowPart(geo.Text), WindowPart(via.Text));
        const std::vector<std::string> viaSteps = StepRows(via.Text, 3);
        const std::vector<std::string> geoSteps = StepRows(geo.Text, 0);
        ASSERT_GT(geoSteps.size(), viaSteps.size());
        EXPECT_EQ(std::vector<std::string>(geoSteps.end() - static_cast<std::ptrdiff_t>(viaSteps.size()),
                                           geoSteps.end()),
                  viaSteps);

        // The texts are those of the converter's record reader for the same fields.
        survey::RecordFields fields;
        survey::SplitRecord(c.Typed[0] + " " + c.Typed[1] + " " + c.Typed[2], fields);
        survey::InputPoint point;
        survey::ReadInputPoint("", fields, nullptr,
                               std::string(c.Form) == "geo07" ? survey::InputKind::Geodetic07
                                                              : survey::InputKind::Geodetic87,
                               point);
        ASSERT_TRUE(point.Ok) << point.Error;
        EXPECT_EQ(apps::ReadGeodeticTexts(c.Form, c.Typed).CommandTexts, point.Texts);
    }
}

// ---- The program's command line --------------------------------------------------------------------------

test::ToolResult RunExplain(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    test::ToolResult r;
    r.Status = ExplainMain(args, out, err);
    r.Out = out.str();
    r.Err = err.str();
    return r;
}

TEST_F(ExplainToolTest, CommandLine) {
    const test::ToolResult ok =
        RunExplain({"--grid", small_, "--from=tm07", "--lang", "en", "401234.5", "2101234.5", "10"});
    EXPECT_EQ(ok.Status, 0) << ok.Err;
    ExplainOptions options;
    options.DocDir = FindDocDir();
    EXPECT_EQ(ok.Out,
              ExplainPoint(GridFromFile(small_), "tm07", {"401234.5", "2101234.5", "10"}, options).Text);
    EXPECT_NE(ok.Out.find("| TM87 E | `"), std::string::npos);
    EXPECT_EQ(ok.Err, "");

    const test::ToolResult html =
        RunExplain({"--format", "html", "--grid", small_, "--from", "tm07", "401234.5", "2101234.5", "-10"});
    EXPECT_EQ(html.Status, 0) << html.Err;
    EXPECT_EQ(html.Out.rfind("<!DOCTYPE html>", 0), 0U);
    EXPECT_NE(html.Out.find("<code>-10</code>"), std::string::npos);

    struct Usage {
        std::vector<std::string> Args;
        int Status;
        const char* Err;
    };
    const Usage usages[] = {
        {{"--from", "tm07", "1", "2", "3"}, 2, "--grid FILE is required"},
        {{"--grid", small_, "--from", "geo08", "1", "2", "3"},
         2,
         "--from needs xyz07, tm07, tm87, geo07 or geo87"},
        // An angle or a height of the latitude and longitude forms that does not read, as the converter
        // reports it, before the grid is opened.
        {{"--grid", dir_.File("missing.dne"), "--from", "geo07", "37°60'", "23", "1"},
         2,
         "htrs-egsa-explain: field 1: '37°60'': minutes must be below 60\n"},
        {{"--grid", small_, "--from", "geo87", "37.5", "23 X", "1"}, 2, "field 2: '23 X' is not an angle"},
        {{"--grid", small_, "--from", "geo87", "37.5", "23", "1 m"}, 2, "field 3 '1 m' is not a number"},
        {{"--grid", small_, "--from", "tm07", "1", "2"}, 2, "three values A B C are needed, 2 given"},
        {{"--grid", small_, "--from", "tm07", "--lang", "de", "1", "2", "3"}, 2, "--lang needs el or en"},
        {{"--grid", small_, "--from", "tm07", "--format", "pdf", "1", "2", "3"},
         2,
         "--format needs md or html"},
        {{"--grid", small_, "--frm", "tm07", "1", "2", "3"}, 2, "unknown or ambiguous option '--frm'"},
        {{"--grid"}, 2, "option '--grid' needs a value"},
        // A negative number is a value, not a cluster of short options, before "--" as after it.
        {{"--grid", small_, "--from", "tm07", "-1", "-2"}, 2, "three values A B C are needed, 2 given"},
        {{"--grid", small_, "-x", "--from", "tm07", "1", "2", "3"}, 2, "unknown option '-x'"},
        {{"--grid", dir_.File("missing.dne"), "--from", "tm07", "1", "2", "3"}, 1, "missing.dne"},
    };
    for (const Usage& u : usages) {
        SCOPED_TRACE(u.Err);
        const test::ToolResult r = RunExplain(u.Args);
        EXPECT_EQ(r.Status, u.Status);
        EXPECT_EQ(r.Out, "");
        EXPECT_NE(r.Err.find(u.Err), std::string::npos) << r.Err;
    }

    const test::ToolResult version = RunExplain({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, std::string("htrs-egsa-explain ") + HTE_VERSION + "\n");
    const test::ToolResult help = RunExplain({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(help.Out.rfind("htrs-egsa-explain - ", 0), 0U);
    EXPECT_NE(help.Out.find("\nUsage: htrs-egsa-explain --grid FILE"), std::string::npos);
}
// Typed texts are read with the window's rule, a decimal comma included, as a Greek student types them; a
// text that holds more than its number, or no number, is read as the window reads it, and both the program's
// standard error and the worked step say so.
TEST_F(ExplainToolTest, TypedTextsAreReadAsTheWindowReadsThem) {
    struct Case {
        std::array<std::string, 3> Texts;
        const char* Row;  // the input step's row of the first value
        const char* Note; // on standard error, or nothing
    };
    const Case cases[] = {
        {{"410512,337", "2205432.1", "10"},
         "| 1 | E typed, as read | `410512,337` → 410512.3370 m |",
         nullptr},
        {{"410512.337", "2205432.1", "10"},
         "| 1 | E typed, as read | `410512.337` → 410512.3370 m |",
         nullptr},
        {{" 410 512.337 ", "2205432.1", "10"}, "→ 410512.3370 m |", nullptr},
        {{"476543.21abc", "2205432.1", "10"},
         "`476543.21abc` → 476543.2100 m; *read only up to where the number ends* |",
         "htrs-egsa-explain: '476543.21abc' is read as 476543.21\n"},
        {{"410512,3.5", "2205432.1", "10"},
         "→ 410512.3000 m; *read only",
         "'410512,3.5' is read as 410512.3\n"},
        {{"4.1e5x", "2205432.1", "10"}, "→ 410000.0000 m; *read only", "'4.1e5x' is read as 410000\n"},
        {{"4.1e", "2205432.1", "10"}, "→ 4.1000 m; *read only", "'4.1e' is read as 4.1\n"},
        {{"410512.337", "2205432.1", "abc"},
         "`abc` → 0.0000 m; *no number at its front: read as 0* |",
         "'abc' is read as 0\n"},
        {{"410512.337", "2205432.1", ""}, "| H typed, as read | `` → 0.0000 m |", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Texts[0] + " " + c.Texts[2]);
        const test::ToolResult r = RunExplain(
            {"--grid", demo_, "--from", "tm07", "--lang", "en", c.Texts[0], c.Texts[1], c.Texts[2]});
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_NE(r.Out.find(c.Row), std::string::npos) << r.Out;
        if (c.Note == nullptr) {
            EXPECT_EQ(r.Err, "");
        } else {
            EXPECT_NE(r.Err.find(c.Note), std::string::npos) << r.Err;
        }
    }
    // In Greek the step says it in Greek; the window, as the Greek window, shows the comma it reads.
    const ExplainResult el = Explain(demo_, "tm07", {"410512,337", "2205432.1", "abc"}, Lang::El);
    ASSERT_TRUE(el.Ok) << el.Error;
    EXPECT_NE(el.Text.find("`410512,337` → 410512,3370 m |"), std::string::npos) << el.Text;
    EXPECT_NE(el.Text.find("`abc` → 0,0000 m· *δεν αρχίζει με αριθμό: διαβάζεται ως 0* |"),
              std::string::npos);
    EXPECT_EQ(el.Notes, std::vector<std::string>{"'abc' is read as 0"});
}

// A grid that the converter refuses is refused with the converter's reason, in the chosen language.
TEST_F(ExplainToolTest, ABadGridIsRefusedWithTheConvertersReason) {
    const std::string shortGrid = dir_.File("short.dne");
    {
        std::ofstream f(shortGrid, std::ios::binary);
        f << "0123456789";
    }
    const std::string spacing = dir_.File("spacing.dne");
    GridHeader h = test::SmallGridHeader();
    h.Spacing = 1000.0;
    test::WriteGrid(spacing, h, test::SmallGridCodes);
    struct Case {
        std::string Grid;
        std::string En;
        std::string El;
    };
    const Case cases[] = {
        {shortGrid, "is not a valid grid: 10 bytes, shorter than the 32-byte header",
         "δεν είναι έγκυρος κάναβος: 10 byte, λιγότερα από τα 32 byte της κεφαλίδας"},
        {spacing, "is not a valid grid: the node spacing is 1000 m, not 2000 m",
         "το βήμα του κανάβου είναι 1000 m, όχι 2000 m"},
        {dir_.File("missing.dne"), "cannot open " + dir_.File("missing.dne") + ": No such file or directory",
         "δεν ανοίγει το " + dir_.File("missing.dne") + ": δεν υπάρχει"},
        {dir_.File(""), "Is a directory", "είναι φάκελος"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Grid);
        const test::ToolResult en =
            RunExplain({"--grid", c.Grid, "--from", "tm07", "--lang", "en", "1", "2", "3"});
        EXPECT_EQ(en.Status, 1);
        EXPECT_EQ(en.Out, "");
        EXPECT_NE(en.Err.find(c.En), std::string::npos) << en.Err;
        EXPECT_EQ(en.Err.find("αρχείο"), std::string::npos) << en.Err;
        const test::ToolResult el =
            RunExplain({"--grid", c.Grid, "--from", "tm07", "--lang", "el", "1", "2", "3"});
        EXPECT_EQ(el.Status, 1);
        EXPECT_NE(el.Err.find(c.El), std::string::npos) << el.Err;
        EXPECT_EQ(el.Err.find("valid grid"), std::string::npos) << el.Err;
        EXPECT_EQ(el.Err.find("cannot open"), std::string::npos) << el.Err;
    }
}

} // namespace
} // namespace hte::explain
