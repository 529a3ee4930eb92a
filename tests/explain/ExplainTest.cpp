// The worked steps of one point: the same tables as the docs generator, the stops of the commands, the
// self-check, both languages and both formats, and the program's command line.
#include "explain/Explain.h"
#include "apps/explain/ExplainTool.h"
#include "apps/grid/GridTool.h"
#include "base/NumberText.h"
#include "engine/Messages.h"
#include "explain/Document.h"
#include "geodesy/Constants.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "grid/DemoGrid.h"
#include "grid/GridFile.h"
#include "survey/FieldSplitter.h"
#include "survey/InputPoint.h"
#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <span>
#include <sstream>

namespace hte::explain {
namespace {

using test::Lines;
using test::TempDir;

// The lines of a Markdown text that are table rows, from the line that starts with `from` up to the next
// heading of the same level (or the end).
std::vector<std::string> TableRows(const std::string& text, const std::string& from) {
    std::vector<std::string> rows;
    bool inside = false;
    for (const std::string& line : Lines(text)) {
        if (line.rfind("## ", 0) == 0) {
            inside = line.rfind(from, 0) == 0;
            continue;
        }
        if (inside && !line.empty() && line[0] == '|') {
            rows.push_back(line);
        }
    }
    return rows;
}

// The numbers of a line, in order, with a decimal comma read as a point: what must agree between the two
// languages, of which the Greek writes its decimals with a comma.
std::vector<std::string> Numbers(const std::string& line) {
    static const std::regex number(R"(-?[0-9]+([.,][0-9]+)?)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator();
         ++it) {
        std::string n = it->str();
        std::replace(n.begin(), n.end(), ',', '.');
        found.push_back(n);
    }
    return found;
}

// A small well-formedness check of XML: every tag closed in order, attributes quoted, '&' only in an
// entity, no '<' in text. Returns an empty string or what is wrong.
std::string XmlProblem(const std::string& text) {
    std::vector<std::string> open;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '&') {
            const std::size_t end = text.find(';', pos);
            static const std::regex entity("&(amp|lt|gt|quot|apos|#[0-9]+);");
            if (end == std::string::npos || !std::regex_match(text.substr(pos, end - pos + 1), entity)) {
                return "a bare & at byte " + std::to_string(pos);
            }
            pos = end + 1;
            continue;
        }
        if (c == '>') {
            return "a bare > at byte " + std::to_string(pos);
        }
        if (c != '<') {
            ++pos;
            continue;
        }
        const std::size_t end = text.find('>', pos);
        if (end == std::string::npos) {
            return "a tag without its end at byte " + std::to_string(pos);
        }
        const std::string tag = text.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        if (tag.rfind("!DOCTYPE", 0) == 0) {
            continue;
        }
        if (!tag.empty() && tag[0] == '/') {
            if (open.empty() || open.back() != tag.substr(1)) {
                return "</" + tag.substr(1) + "> closes " +
                       (open.empty() ? std::string("nothing") : "<" + open.back() + ">");
            }
            open.pop_back();
            continue;
        }
        static const std::regex element(R"(([a-z][a-z0-9]*)((\s+[a-z:]+="[^"<>]*")*)\s*(/?))");
        std::smatch m;
        if (!std::regex_match(tag, m, element)) {
            return "a malformed tag <" + tag + ">";
        }
        if (m[4].str().empty()) {
            open.push_back(m[1].str());
        }
    }
    return open.empty() ? std::string() : "<" + open.back() + "> is never closed";
}

class ExplainTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(tools::WriteDemoGrid(demo_), "");
        test::WriteGrid(small_, test::SmallGridHeader(), test::SmallGridCodes);
    }

    static ExplainResult Explain(const std::string& grid, std::string_view form,
                                 std::array<std::string, 3> texts, Lang lang = Lang::En,
                                 Format format = Format::Md) {
        ExplainOptions options;
        options.Language = lang;
        options.Output = format;
        options.DocDir = "/usr/share/doc/htrs-egsa";
        options.ReadGeodetic = ReadGeodeticTexts;
        return ExplainPoint(GridFromFile(grid), form, texts, options);
    }

    TempDir dir_;
    std::string demo_ = dir_.File("demo.dne");
    std::string small_ = dir_.File("small.dne");
};

// The three points of docs/examples.md, explained one by one, give the generator's own tables, in both
// languages.
TEST_F(ExplainTest, EachFormGivesTheGeneratorsTables) {
    struct Case {
        const char* Form;
        std::array<std::string, 3> Texts;
        const char* SectionEn;
        const char* SectionEl;
    };
    const Case cases[] = {
        {"xyz07", {"4608439.946", "2026303.003", "3903411.446"}, "## 1. ", "## 1. "},
        {"tm07", {"410695.888", "2498442.826", "45.000"}, "## 2. ", "## 2. "},
        {"tm87", {"603980.393", "3911205.236", "60.000"}, "## 3. ", "## 3. "},
    };
    for (const Lang lang : {Lang::En, Lang::El}) {
        const ExplainResult examples = WriteExamples(GridFromFile(demo_), lang);
        ASSERT_TRUE(examples.Ok) << examples.Error;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Form) + (lang == Lang::El ? " el" : " en"));
            const ExplainResult one = Explain(demo_, c.Form, c.Texts, lang);
            ASSERT_TRUE(one.Ok) << one.Error;
            EXPECT_EQ(one.Outcome, CommandOutcome::Done);
            const std::vector<std::string> want =
                TableRows(examples.Text, lang == Lang::El ? c.SectionEl : c.SectionEn);
            ASSERT_GT(want.size(), 40U);
            EXPECT_EQ(TableRows(one.Text, "## "), want);
        }
    }
}

TEST_F(ExplainTest, BothLanguagesCarryTheSameNumbers) {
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
TEST_F(ExplainTest, LatitudeAndLongitudeGoThroughTheConvertersTexts) {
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
        tools::survey::RecordFields fields;
        tools::survey::SplitRecord(c.Typed[0] + " " + c.Typed[1] + " " + c.Typed[2], fields);
        tools::survey::InputPoint point;
        tools::survey::ReadInputPoint("", fields, nullptr,
                                      std::string(c.Form) == "geo07" ? tools::survey::InputKind::Geodetic07
                                                                     : tools::survey::InputKind::Geodetic87,
                                      point);
        ASSERT_TRUE(point.Ok) << point.Error;
        EXPECT_EQ(ReadGeodeticTexts(c.Form, c.Typed).CommandTexts, point.Texts);
    }

    // The same forms outside the command line need the angle reader; the library alone refuses them.
    const ExplainResult alone = ExplainPoint(GridFromFile(demo_), "geo07", {"37", "23", "0"}, {});
    EXPECT_FALSE(alone.Ok);
    EXPECT_FALSE(alone.BadInput);
}

// A conversion that stops is explained as far as the command got; the rows of steps it never reached are
// not there, and the window's message is quoted.
TEST_F(ExplainTest, StopsAreExplainedAsFarAsTheCommandGot) {
    struct Case {
        const char* Name;
        const char* Form;
        std::array<std::string, 3> Texts;
        CommandOutcome Outcome;
        std::string_view Message;
        std::vector<std::string> Present; // rows or texts that must be there
        std::vector<std::string> Absent;  // rows of steps that were not computed
    };
    const Case cases[] = {
        {"outside the grid, west of node (1, 1)",
         "tm07",
         {"398000", "2101000", "10"},
         CommandOutcome::OutOfGrid,
         Msg::OutOfRange,
         {"| 2 | cell row i", "TM87 E, N: no Δe, Δn", "| TM87 H = h′ |",
          "| TM87 E | *(empty)* | `Text4(2)` |"},
         {"node k = 0, (", "| Δe interpolated | 0", "TM87 E = E′ + Δe"}},
        {"outside the grid, the way back",
         "tm87",
         {"603980.393", "3911205.236", "60"},
         CommandOutcome::OutOfGrid,
         Msg::OutOfRange,
         {"TM07 E, N: no Δe, Δn", "| HTRS07 X | *(empty)* | `Text2(0)` |"},
         {"node k = 0, (", "TM07 E = E″ − Δe", "HTRS07 X, with h″"}},
        {"zero input",
         "xyz07",
         {"0", "2026303.003", "3903411.446"},
         CommandOutcome::ZeroInput,
         Msg::ZeroXyz,
         {"| 1 | X typed, as read | `0` → 0.0000 m |", "X or Y reads as 0"},
         {"| 2 |", "X′ (ΕΓΣΑ-87)"}},
        {"an input too large for a number",
         "tm87",
         {"1e400", "4205144.739", "0"},
         CommandOutcome::NonFinite,
         Msg::NonFinite,
         {"`1e400` → inf", "The command stops after step 1: a typed value is not a finite number."},
         {"| 2 |"}},
        {"a result that is not finite",
         "xyz07",
         {"1e308", "1e308", "1e308"},
         CommandOutcome::NonFinite,
         Msg::NonFinite,
         {"| 4 | ν = a / √(1 − e² · sin²φ) [4.4] | nan |", "|  | E, TM series [4.4] | nan |",
          "TM07 E is not a finite number"},
         {"cell row i = floor", "| TM07 E | `"}},
        {"far from any grid",
         "tm07",
         {"1e13", "1e13", "0"},
         CommandOutcome::FarOutside,
         Msg::FarOutside,
         {"does not fit a 32-bit integer"},
         {"cell row i = floor", "HTRS07 X [3.2]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ExplainResult r = Explain(small_, c.Form, c.Texts);
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(r.Outcome, c.Outcome);
        EXPECT_NE(r.Text.find("> The window shows the message “" + std::string(c.Message) + "”"),
                  std::string::npos)
            << r.Text;
        for (const std::string& p : c.Present) {
            EXPECT_NE(r.Text.find(p), std::string::npos) << "missing: " << p << "\n" << r.Text;
        }
        for (const std::string& a : c.Absent) {
            EXPECT_EQ(r.Text.find(a), std::string::npos) << "should not be there: " << a << "\n" << r.Text;
        }
        // The window's table closes every explanation.
        EXPECT_NE(r.Text.find("| `Text4(1)` |\n"), std::string::npos);
    }
    // The reason is in the reader's language.
    const ExplainResult el = Explain(small_, "tm07", {"398000", "2101000", "10"}, Lang::El);
    ASSERT_TRUE(el.Ok) << el.Error;
    EXPECT_NE(el.Text.find("βρίσκεται έξω από τον κάναβο"), std::string::npos);
    EXPECT_NE(el.Text.find("> Το παράθυρο δείχνει το μήνυμα «" + std::string(Msg::OutOfRange) + "»"),
              std::string::npos);
}

// The steps follow the command wherever it goes: at the grid's corners and edges, with signed zeros,
// underflow, overflow and text that is not a number. Every row must explain (no disagreement with the
// command) and end as the command ends.
TEST_F(ExplainTest, StepsFollowTheCommandAtTheEdges) {
    struct Case {
        const char* Form;
        std::array<std::string, 3> Texts;
        CommandOutcome Outcome;
    };
    const Case cases[] = {
        {"tm07", {"40000", "1840000", "0"}, CommandOutcome::Done},            // node (1, 1)
        {"tm07", {"39999.999", "1840000", "0"}, CommandOutcome::OutOfGrid},   // 1 mm west of it
        {"tm07", {"1020000", "2640000", "0"}, CommandOutcome::Done},          // the last node: last cell
        {"tm07", {"1020000.001", "2640000", "0"}, CommandOutcome::OutOfGrid}, // 1 mm east of it
        {"tm07", {"500000", "-0", "0"}, CommandOutcome::ZeroInput},           // -0 is 0
        {"tm07", {"1e-400", "2205432.1", "0"}, CommandOutcome::ZeroInput},    // underflows to 0
        {"tm07", {"abc", "def", "ghi"}, CommandOutcome::ZeroInput},           // no number reads as 0
        {"tm07", {"4.3e12", "4.3e12", "0"}, CommandOutcome::FarOutside},
        {"xyz07", {"-1e308", "1e308", "-1e308"}, CommandOutcome::NonFinite},
        {"xyz07", {"1", "1", "1"}, CommandOutcome::OutOfGrid}, // near the earth's centre
        {"tm87", {"1e7", "1e7", "1e7"}, CommandOutcome::OutOfGrid},
        {"tm87", {"500000", "10000000", "0"}, CommandOutcome::OutOfGrid}, // north of the pole's latitude
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Form) + " " + c.Texts[0] + " " + c.Texts[1] + " " + c.Texts[2]);
        for (const Lang lang : {Lang::En, Lang::El}) {
            const ExplainResult r = Explain(demo_, c.Form, c.Texts, lang);
            ASSERT_TRUE(r.Ok) << r.Error;
            EXPECT_EQ(r.Outcome, c.Outcome);
        }
    }
}

// A command result that differs from the worked steps, in the last digit or in a field that the command
// should have left empty, makes the explanation refuse to write anything.
TEST_F(ExplainTest, SelfCheckRefusesABrokenStep) {
    struct Case {
        const char* Name;
        std::array<std::string, 3> Texts;
        FieldId Broken;
        const char* Text;
    };
    const Case cases[] = {
        {"TM87 E one millimetre off", {"401234.5", "2101234.5", "10"}, Text4(2), "+1 mm"},
        {"a corrected field filled outside the grid", {"398000", "2101000", "10"}, Text4(2), "0.000"},
        {"a node value changed", {"401234.5", "2101234.5", "10"}, Text1(3), "-.0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExplainOptions options;
        options.AlterCommandOutput = [&c](FieldId id, std::string& text) {
            if (!(id == c.Broken)) {
                return;
            }
            if (std::string(c.Text) == "+1 mm") {
                text.back() = text.back() == '9' ? '0' : static_cast<char>(text.back() + 1);
            } else {
                text = c.Text;
            }
        };
        const ExplainResult r = ExplainPoint(GridFromFile(small_), "tm07", c.Texts, options);
        EXPECT_FALSE(r.Ok);
        EXPECT_TRUE(r.Text.empty());
        EXPECT_NE(r.Error.find(FieldName(c.Broken)), std::string::npos) << r.Error;
    }
    // Without the seam the same points explain.
    EXPECT_TRUE(Explain(small_, "tm07", {"401234.5", "2101234.5", "10"}).Ok);
}

// An intermediate value that the command held, different from the step's in the last digit the row prints
// (an angle, a northing, the weights, a node value, the way there again), makes the explanation refuse too,
// naming the step; the window's fields alone would not show any of these.
TEST_F(ExplainTest, SelfCheckRefusesAnAlteredIntermediateValue) {
    struct Case {
        const char* Name;
        const char* Form;
        std::array<std::string, 3> Texts;
        FieldId At;
        std::function<void(WorkingSet&)> Alter;
        const char* Step;
    };
    const std::array<std::string, 3> tm07 = {"410695.888", "2498442.826", "45.000"};
    const Case cases[] = {
        {"HTRS07 latitude by 1e-11 rad", "tm07", tm07, Text2(0), [](WorkingSet& ws) { ws.Lat += 1e-11; },
         "step 6:"},
        {"TM07 northing by 0.1 mm",
         "xyz07",
         {"4608439.946", "2026303.003", "3903411.446"},
         Text2(5),
         [](WorkingSet& ws) { ws.CurY += 1e-4; },
         "step 4:"},
        {"the offset behind the weights", "tm07", tm07, Text4(0), [](WorkingSet& ws) { ws.CellU += 0.01; },
         "step 4:"},
        {"a node's northing correction by 0.1 mm", "tm07", tm07, Text4(0),
         [](WorkingSet& ws) { ws.NodeDn[2] += 0.01; }, "step 3:"},
        {"the X the command shifted, behind the Helmert's difference terms, by 1 km",
         "xyz07",
         {"4608439.946", "2026303.003", "3903411.446"},
         Text4(5),
         [](WorkingSet& ws) { ws.CurX += 1000.0; },
         "step 2:"},
        {"the way there again by 1 mm",
         "tm87",
         {"603980.393", "3911205.236", "60.000"},
         Text4(4),
         [](WorkingSet& ws) { ws.Height += 1e-3; },
         "the steps give"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExplainOptions options;
        options.AlterRecorded = [&c](FieldId id, WorkingSet& ws) {
            if (id == c.At) {
                c.Alter(ws);
            }
        };
        const ExplainResult r = ExplainPoint(GridFromFile(demo_), c.Form, c.Texts, options);
        EXPECT_FALSE(r.Ok);
        EXPECT_TRUE(r.Text.empty());
        EXPECT_NE(r.Error.find(c.Step), std::string::npos) << r.Error;
        EXPECT_TRUE(Explain(demo_, c.Form, c.Texts).Ok);
    }
}

// The value cell of the first row whose quantity starts with label, and the number at its front (for an
// angle, the radians at its end).
double RowNumber(const std::string& text, const std::string& label) {
    const std::size_t at = text.find("| " + label);
    EXPECT_NE(at, std::string::npos) << label;
    if (at == std::string::npos) {
        return std::nan("");
    }
    const std::size_t cell = text.find(" | ", at + 2) + 3;
    const std::string value = text.substr(cell, text.find(" |", cell) - cell);
    const std::size_t rad = value.rfind(" = ");
    return value.find(" rad") != std::string::npos ? std::stod(value.substr(rad + 3)) : std::stod(value);
}

// The rows that a student checks on a calculator, against the formulas of docs/formulas.md evaluated here
// with the C library's functions, at the precision each row prints.
TEST_F(ExplainTest, IntermediateRowsAreTheFormulasValues) {
    constexpr double a = grs80::SemiMajorAxis;
    constexpr double b = grs80::SemiMinorAxis;
    constexpr double e2 = grs80::EccentricitySquared;
    constexpr double ep2 = grs80::SecondEccentricitySquared;
    constexpr double k0 = tm::ScaleFactor;
    const ExplainResult xyz = Explain(demo_, "xyz07", {"4608439.946", "2026303.003", "3903411.446"});
    ASSERT_TRUE(xyz.Ok) << xyz.Error;
    const std::string& t = xyz.Text;
    const double X = 4608439.946, Y = 2026303.003, Z = 3903411.446;
    // Bowring [3.1]
    const double p = std::hypot(X, Y);
    const double theta = std::atan(Z * a / (p * b));
    EXPECT_NEAR(RowNumber(t, "p = √(X² + Y²)"), p, 1e-4);
    EXPECT_NEAR(RowNumber(t, "θ = atan("), theta, 1e-12);
    const double lat =
        std::atan((Z + ep2 * b * std::pow(std::sin(theta), 3)) / (p - e2 * a * std::pow(std::cos(theta), 3)));
    const double lon = std::atan(Y / X);
    // The Helmert as differences [5.2]: ΔX = tX + ds · X + rZ · Y − rY · Z.
    const HelmertParameters& h = HtrsToEgsa;
    const double dX = h.tX + (h.s - 1) * X + h.rZ * Y - h.rY * Z;
    const std::string dXRow = t.substr(t.find("| ΔX = "));
    EXPECT_NE(dXRow.find("= " + FormatNumber(dX, "0.0000") + " m |"), std::string::npos)
        << dXRow.substr(0, 120);
    // The forward series [4.4]
    const double nu = a / std::sqrt(1 - e2 * std::pow(std::sin(lat), 2));
    const double T = std::pow(std::tan(lat), 2);
    const double C = ep2 * std::pow(std::cos(lat), 2);
    const double A = std::cos(lat) * (lon - tm::CentralMeridian);
    const double M = MeridianArc(lat);
    EXPECT_NEAR(RowNumber(t, "ν = a / √(1 − e² · sin²φ) [4.4]"), nu, 1e-4);
    EXPECT_NEAR(RowNumber(t, "T = tan²φ"), T, 1e-12);
    EXPECT_NEAR(RowNumber(t, "C = e′² · cos²φ"), C, 1e-12);
    EXPECT_NEAR(RowNumber(t, "A = cos φ · (λ − λ0)"), A, 1e-12);
    EXPECT_NEAR(RowNumber(t, "M(φ), meridian arc"), M, 1e-4);
    EXPECT_NEAR(RowNumber(t, "E term 1:"), k0 * nu * A, 1e-4);
    EXPECT_NEAR(RowNumber(t, "E term 2:"), k0 * nu * (1 - T + C) * A * A * A / 6, 1e-4);
    EXPECT_NEAR(RowNumber(t, "N term 1:"), k0 * M, 1e-4);
    EXPECT_NEAR(RowNumber(t, "N term 2:"), k0 * nu * std::tan(lat) * A * A / 2, 1e-4);
    EXPECT_NEAR(RowNumber(t, "N term 3:"),
                k0 * nu * std::tan(lat) * (5 - T + 9 * C + 4 * C * C) * std::pow(A, 4) / 24, 1e-4);
    // Δe and Δn to 5 decimals, and the scale factor of example 1 as the documents quote it.
    EXPECT_NE(t.find("| Δe interpolated | 0.03939 m |"), std::string::npos);
    EXPECT_NEAR(RowNumber(t, "k = k0"), 0.99960668, 5e-9);

    // The inverse series [4.5], on the tm07 example.
    const ExplainResult inv = Explain(demo_, "tm07", {"410695.888", "2498442.826", "45.000"});
    ASSERT_TRUE(inv.Ok) << inv.Error;
    const std::string& u = inv.Text;
    const double E = 410695.888, N = 2498442.826 + 2000000.0;
    const double mu = (N / k0) / (a * (1 - e2 / 4 - 3 * e2 * e2 / 64 - 5 * e2 * e2 * e2 / 256));
    const double e1 = (1 - std::sqrt(1 - e2)) / (1 + std::sqrt(1 - e2));
    const double phi1 = mu + (3 * e1 / 2 - 27 * std::pow(e1, 3) / 32) * std::sin(2 * mu) +
                        (21 * e1 * e1 / 16 - 55 * std::pow(e1, 4) / 32) * std::sin(4 * mu) +
                        (151 * std::pow(e1, 3) / 96) * std::sin(6 * mu);
    const double w = 1 - e2 * std::pow(std::sin(phi1), 2);
    const double nu1 = a / std::sqrt(w);
    const double rho1 = a * (1 - e2) / std::sqrt(w * w * w);
    const double D = (E - 500000) / (nu1 * k0);
    EXPECT_NEAR(RowNumber(u, "μ = (N / k0)"), mu, 1e-12);
    EXPECT_NEAR(RowNumber(u, "e1 = "), e1, 1e-12);
    EXPECT_NEAR(RowNumber(u, "φ1, footpoint"), phi1, 1e-12);
    EXPECT_NEAR(RowNumber(u, "ν1 = "), nu1, 1e-4);
    EXPECT_NEAR(RowNumber(u, "ρ1 = "), rho1, 1e-4);
    EXPECT_NEAR(RowNumber(u, "D = "), D, 1e-12);
    EXPECT_NEAR(RowNumber(u, "φ term 1"), nu1 * std::tan(phi1) / rho1 * D * D / 2, 1e-12);
    EXPECT_NEAR(RowNumber(u, "λ term 1"), D / std::cos(phi1), 1e-12);
    EXPECT_NEAR(RowNumber(u, "λ term 2"),
                (1 + 2 * std::pow(std::tan(phi1), 2) + ep2 * std::pow(std::cos(phi1), 2)) * D * D * D / 6 /
                    std::cos(phi1),
                1e-12);
}

// The page parses as XML in both languages, also with typed texts that hold markup characters and for a
// stop, and each section link points to an anchor that both formulas documents have.
TEST_F(ExplainTest, HtmlIsWellFormedAndLinksIntoTheFormulas) {
    const std::string formulasEn = test::ReadFile(HTE_SOURCE_DIR "/docs/formulas.md");
    const std::string formulasEl = test::ReadFile(HTE_SOURCE_DIR "/docs/el/formulas.md");
    ASSERT_FALSE(formulasEn.empty());
    ASSERT_FALSE(formulasEl.empty());
    struct Case {
        const char* Form;
        std::array<std::string, 3> Texts;
    };
    const Case cases[] = {
        {"tm87", {"603980.393", "3911205.236", "60.000"}},
        {"tm07", {"401234.5|`<&>\"", "2101234.5", "10"}},
        {"tm07", {"398000", "2101000", "10"}},
    };
    for (const Lang lang : {Lang::En, Lang::El}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Form) + " " + c.Texts[0]);
            const ExplainResult r = Explain(std::string(c.Texts[0]) == "603980.393" ? demo_ : small_, c.Form,
                                            c.Texts, lang, Format::Html);
            ASSERT_TRUE(r.Ok) << r.Error;
            EXPECT_EQ(XmlProblem(r.Text), "");
            EXPECT_NE(r.Text.find(lang == Lang::El ? "lang=\"el\"" : "lang=\"en\""), std::string::npos);
            static const std::regex link(R"re(href="([^"#]*)#(s[0-9-]+)")re");
            int links = 0;
            for (auto it = std::sregex_iterator(r.Text.begin(), r.Text.end(), link);
                 it != std::sregex_iterator(); ++it, ++links) {
                // The formulas as the page installed beside formulas.md, which a browser opens at the
                // section.
                EXPECT_EQ((*it)[1].str(), lang == Lang::El ? "/usr/share/doc/htrs-egsa/el/formulas.html"
                                                           : "/usr/share/doc/htrs-egsa/formulas.html");
                const std::string anchor = "<a id=\"" + (*it)[2].str() + "\"></a>";
                EXPECT_NE(formulasEn.find(anchor), std::string::npos) << anchor;
                EXPECT_NE(formulasEl.find(anchor), std::string::npos) << anchor;
            }
            EXPECT_GE(links, 3);
        }
    }
    // The Markdown of a typed text with a bar keeps the table's three columns.
    const ExplainResult md = Explain(small_, "tm07", {"401234.5|x", "2101234.5", "10"});
    ASSERT_TRUE(md.Ok) << md.Error;
    EXPECT_NE(
        md.Text.find("| 1 | E typed, as read | `401234.5\\|x` → 401234.5000 m; *read only up to where the "
                     "number ends* |"),
        std::string::npos);
}

// A grid held in memory explains as the same grid read from its file (the browser edition has no files),
// and only the demo grid's header brings the warning that its corrections are made up.
TEST_F(ExplainTest, GridInMemoryAndTheDemoWarning) {
    for (const std::string& path : {demo_, small_}) {
        SCOPED_TRACE(path);
        const std::string bytes = test::ReadFile(path);
        const std::array<std::string, 3> texts = {"401234.5", "2101234.5", "10"};
        ExplainOptions options;
        const ExplainResult fromFile = ExplainPoint(GridFromFile(path), "tm07", texts, options);
        const ExplainResult fromBytes =
            ExplainPoint(GridFromBytes(path, std::as_bytes(std::span(bytes.data(), bytes.size()))), "tm07",
                         texts, options);
        ASSERT_TRUE(fromFile.Ok && fromBytes.Ok) << fromFile.Error << fromBytes.Error;
        EXPECT_EQ(fromBytes.Text, fromFile.Text);
        EXPECT_EQ(fromFile.Text.find("synthetic demonstration grid") != std::string::npos, path == demo_);
    }
}

// A node record that cannot be read: the command goes on without corrections, and so do the steps.
TEST_F(ExplainTest, NodeReadFailureIsExplained) {
    // Reads of the header succeed, reads of node records fail, as with a file cut short after it was opened.
    class HeaderOnly : public RecordReader {
    public:
        explicit HeaderOnly(std::string bytes) : bytes_(std::move(bytes)) {}
        bool ReadAt(std::int64_t offset, std::span<std::byte> out) override {
            if (offset != 0 || out.size() > bytes_.size()) {
                return false;
            }
            std::memcpy(out.data(), bytes_.data(), out.size());
            return true;
        }
        std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }

    private:
        std::string bytes_;
    };
    const std::string bytes = test::ReadFile(small_);
    const GridSource grid{small_, [&bytes](const std::string&) {
                              return OpenResult{std::make_unique<HeaderOnly>(bytes), {}};
                          }};
    const ExplainResult r = ExplainPoint(grid, "tm07", {"401234.5", "2101234.5", "10"}, {});
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Outcome, CommandOutcome::ReadFailed);
    EXPECT_NE(r.Text.find("could not be read from the grid file"), std::string::npos);
    EXPECT_NE(r.Text.find(std::string(Msg::GridReadFailed)), std::string::npos);
    EXPECT_EQ(r.Text.find("node k = 0, ("), std::string::npos);
    EXPECT_NE(r.Text.find("| TM87 E | *(empty)* | `Text4(2)` |"), std::string::npos);
}

// The Greek formulas have the sections of the English ones, in the same order, so that a section number means
// the same in both and every link of the worked steps finds its section.
TEST(FormulasDocuments, BothLanguagesHaveTheSameSections) {
    static const std::regex anchor(R"re(<a id="(s[0-9-]+)"></a>\n#+ ([0-9.]+) )re");
    auto sections = [](const std::string& text) {
        std::vector<std::string> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), anchor); it != std::sregex_iterator();
             ++it) {
            found.push_back((*it)[1].str() + " " + (*it)[2].str());
        }
        return found;
    };
    const std::vector<std::string> en = sections(test::ReadFile(HTE_SOURCE_DIR "/docs/formulas.md"));
    EXPECT_EQ(en.size(), 23U);
    EXPECT_EQ(sections(test::ReadFile(HTE_SOURCE_DIR "/docs/el/formulas.md")), en);
}

TEST(DocumentMarkup, MarksWithoutTheirEndStayText) {
    const Inline spans = Markup("a `b [6.2] [x] c*");
    ASSERT_EQ(spans.size(), 3U);
    EXPECT_EQ(spans[0].Text, "a `b ");
    EXPECT_EQ(spans[1].K, Span::Kind::Ref);
    EXPECT_EQ(spans[1].Text, "6.2");
    EXPECT_EQ(spans[2].Text, " [x] c*");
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

TEST_F(ExplainTest, CommandLine) {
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

TEST(ExplainLanguage, GreekUnderAGreekLocale) {
    struct Case {
        const char* LcAll;
        const char* LcMessages;
        const char* Lang;
        explain::Lang Want;
    };
    const Case cases[] = {
        {"", "", "el_GR.UTF-8", Lang::El},
        {"", "", "en_GB.UTF-8", Lang::En},
        {"C", "", "el_GR.UTF-8", Lang::En},           // LC_ALL wins
        {"", "el_GR.UTF-8", "en_US.UTF-8", Lang::El}, // then LC_MESSAGES
        {"", "", "", Lang::En},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.LcAll) + "/" + c.LcMessages + "/" + c.Lang);
        setenv("LC_ALL", c.LcAll, 1);
        setenv("LC_MESSAGES", c.LcMessages, 1);
        setenv("LANG", c.Lang, 1);
        EXPECT_EQ(LanguageFromEnvironment(), c.Want);
    }
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
}

} // namespace
} // namespace hte::explain

namespace hte::explain {
namespace {

// Typed texts are read with the window's rule, a decimal comma included, as a Greek student types them; a
// text that holds more than its number, or no number, is read as the window reads it, and both the program's
// standard error and the worked step say so.
TEST_F(ExplainTest, TypedTextsAreReadAsTheWindowReadsThem) {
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

// The window's table leads with what each field holds and ends with the control's name; the Greek text
// writes its decimals with a comma everywhere but in typed texts and the section numbers.
TEST_F(ExplainTest, TablesLeadWithTheMeaningAndGreekWritesADecimalComma) {
    const std::array<std::string, 3> texts = {"603980.393", "3911205.236", "60.000"};
    const ExplainResult en = Explain(demo_, "tm87", texts, Lang::En);
    ASSERT_TRUE(en.Ok) << en.Error;
    EXPECT_NE(en.Text.find("| Field | Text | Control |\n|---|---|---|\n| HTRS07 X | `"), std::string::npos);
    EXPECT_NE(en.Text.find("| TM87 E | `603980.393` *typed* | `Text4(2)` |"), std::string::npos);
    const ExplainResult el = Explain(demo_, "tm87", texts, Lang::El);
    ASSERT_TRUE(el.Ok) << el.Error;
    EXPECT_NE(el.Text.find("| Πεδίο | Κείμενο | Στοιχείο ελέγχου |"), std::string::npos);
    // Without the code spans and the section numbers, no decimal point is left.
    const std::string prose = std::regex_replace(std::regex_replace(el.Text, std::regex("`[^`]*`"), ""),
                                                 std::regex(R"(\[[0-9.]+\])"), "");
    std::smatch point;
    EXPECT_FALSE(std::regex_search(prose, point, std::regex("[0-9]\\.[0-9]"))) << point.str();
    EXPECT_NE(el.Text.find("603980,3930 m"), std::string::npos) << el.Text;
    // The window's own texts are the Greek window's.
    static const std::regex greekField(R"(\| HTRS07 X \| `[0-9]+,[0-9]{3}` \|)");
    EXPECT_TRUE(std::regex_search(el.Text, greekField));
}

// A grid that the converter refuses is refused with the converter's reason, in the chosen language.
TEST_F(ExplainTest, ABadGridIsRefusedWithTheConvertersReason) {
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

// On the last node row or column the index that the formula gives is that node's, and the step shows the
// last-cell rule that takes it one back, to the number that it prints.
TEST_F(ExplainTest, TheLastCellRuleIsShownOnTheLastNodeRowOrColumn) {
    struct Case {
        std::array<std::string, 3> Texts;
        std::vector<std::string> Present;
        std::vector<std::string> Absent;
    };
    const Case cases[] = {
        {{"1020000", "2640000", "0"},
         {"+ 1 = 401, the last node row: the point lies on the north edge of the last cell, i = 401 − 1 "
          "[6.2] | 400 |",
          "+ 1 = 491, the last node column: the point lies on the east edge of the last cell, j = 491 − 1 | "
          "490 |"},
         {}},
        {{"1020000", "2000000", "0"},
         {"j = 491 − 1 | 490 |", "cell row i = floor((N07 − 1840000) / 2000) + 1 [6.2] | 81 |"},
         {"last node row"}},
        {{"1019999.999", "2639999.99", "0"}, {"+ 1 [6.2] | 400 |", "+ 1 | 490 |"}, {"last node"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Texts[0] + " " + c.Texts[1]);
        const ExplainResult r = Explain(demo_, "tm07", c.Texts);
        ASSERT_TRUE(r.Ok) << r.Error;
        for (const std::string& p : c.Present) {
            EXPECT_NE(r.Text.find(p), std::string::npos) << p << "\n" << r.Text;
        }
        for (const std::string& a : c.Absent) {
            EXPECT_EQ(r.Text.find(a), std::string::npos) << a;
        }
    }
    const ExplainResult el = Explain(demo_, "tm07", {"1020000", "2640000", "0"}, Lang::El);
    ASSERT_TRUE(el.Ok) << el.Error;
    EXPECT_NE(el.Text.find("η τελευταία γραμμή κόμβων"), std::string::npos);
}

} // namespace
} // namespace hte::explain
