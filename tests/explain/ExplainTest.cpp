// The worked steps of one point: the same tables as the docs generator, the stops of the commands, the
// self-check, both languages and both formats (the latitude and longitude forms and the program's command
// line: tests/apps/ExplainToolTest.cpp).
#include "explain/Explain.h"
#include "base/NumberText.h"
#include "engine/Messages.h"
#include "explain/Document.h"
#include "geodesy/Constants.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "grid/DemoGrid.h"
#include "grid/GridFile.h"
#include "tests/support/ExplainFixture.h"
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

using namespace hte::base;
using namespace hte::engine;
using namespace hte::explain;
using namespace hte::geodesy;
using namespace hte::grid;

namespace hte::explain {
namespace {

using test::ExplainTest;
using test::Lines;
using test::TableRows;
using test::TempDir;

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
// The latitude and longitude forms need the angle reader, which the command line gives; the library alone
// refuses them (tests/apps/ExplainToolTest.cpp explains them through the command line's reader).
TEST_F(ExplainTest, GeodeticFormsNeedTheAngleReader) {
    for (const char* form : {"geo07", "geo87"}) {
        const ExplainResult alone = ExplainPoint(GridFromFile(demo_), form, {"37", "23", "0"}, {});
        EXPECT_FALSE(alone.Ok) << form;
        EXPECT_FALSE(alone.BadInput) << form;
        EXPECT_NE(alone.Error.find("needs a reader of latitude and longitude"), std::string::npos)
            << alone.Error;
    }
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
         engine::Msg::OutOfRange,
         {"| 2 | cell row i", "TM87 E, N: no Δe, Δn", "| TM87 H = h′ |",
          "| TM87 E | *(empty)* | `Text4(2)` |"},
         {"node k = 0, (", "| Δe interpolated | 0", "TM87 E = E′ + Δe"}},
        {"outside the grid, the way back",
         "tm87",
         {"603980.393", "3911205.236", "60"},
         CommandOutcome::OutOfGrid,
         engine::Msg::OutOfRange,
         {"TM07 E, N: no Δe, Δn", "| HTRS07 X | *(empty)* | `Text2(0)` |"},
         {"node k = 0, (", "TM07 E = E″ − Δe", "HTRS07 X, with h″"}},
        {"zero input",
         "xyz07",
         {"0", "2026303.003", "3903411.446"},
         CommandOutcome::ZeroInput,
         engine::Msg::ZeroXyz,
         {"| 1 | X typed, as read | `0` → 0.0000 m |", "X or Y reads as 0"},
         {"| 2 |", "X′ (ΕΓΣΑ-87)"}},
        {"an input too large for a number",
         "tm87",
         {"1e400", "4205144.739", "0"},
         CommandOutcome::NonFinite,
         engine::Msg::NonFinite,
         {"`1e400` → inf", "The command stops after step 1: a typed value is not a finite number."},
         {"| 2 |"}},
        {"a result that is not finite",
         "xyz07",
         {"1e308", "1e308", "1e308"},
         CommandOutcome::NonFinite,
         engine::Msg::NonFinite,
         {"| 4 | ν = a / √(1 − e² · sin²φ) [4.4] | nan |", "|  | E, TM series [4.4] | nan |",
          "TM07 E is not a finite number"},
         {"cell row i = floor", "| TM07 E | `"}},
        {"far from any grid",
         "tm07",
         {"1e13", "1e13", "0"},
         CommandOutcome::FarOutside,
         engine::Msg::FarOutside,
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
    EXPECT_NE(el.Text.find("> Το παράθυρο δείχνει το μήνυμα «" + std::string(engine::Msg::OutOfRange) + "»"),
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
    EXPECT_NE(r.Text.find(std::string(engine::Msg::GridReadFailed)), std::string::npos);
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
