// htrs-egsa-exercises: the key against the converter, the draw's reproducibility, grading, and the pages'
// HTML.
#include "apps/exercises/ExercisesCommand.h"

#include "apps/convert/ConvertCommand.h"
#include "grid/DemoGrid.h"
#include "teaching/ExerciseFields.h"
#include "teaching/Exercises.h"
#include "teaching/Grading.h"
#include "tests/support/DemoGridSuite.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iconv.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace hte::apps;
using namespace hte::engine;
using namespace hte::grid;

namespace hte::test {
namespace {

using test::ReadFile;
using test::ToolResult;
namespace ex = teaching;

ToolResult RunExercises(const std::vector<std::string>& args, const std::string& input = "") {
    return test::RunTool(ExercisesMain, args, input);
}

std::vector<std::string> Split(const std::string& line, char sep = ',') {
    std::vector<std::string> fields;
    std::string field;
    for (const char c : line) {
        if (c == sep) {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

// key.csv as student -> field -> value ("from" included).
using KeyRows = std::map<int, std::map<std::string, std::string>>;
KeyRows ReadKeyRows(const std::string& path) {
    KeyRows rows;
    const std::vector<std::string> lines = test::Lines(ReadFile(path));
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "student,field,value");
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::vector<std::string> f = Split(lines[k]);
        EXPECT_EQ(f.size(), 3U) << lines[k];
        if (f.size() == 3) {
            rows[std::atoi(f[0].c_str())][f[1]] = f[2];
        }
    }
    return rows;
}

// The answer file that copies the key: every field of every student, long form.
std::string PerfectAnswers(const KeyRows& key) {
    std::string out = "student,field,value\n";
    for (const auto& [student, fields] : key) {
        for (const auto& [field, value] : fields) {
            if (field != "from") {
                out += std::to_string(student) + "," + field + "," + value + "\n";
            }
        }
    }
    return out;
}

// Whether every tag of the page is closed in order: <!DOCTYPE> and the void <meta/> aside, every start tag
// has its end tag, nested as written.
std::string UnbalancedTag(const std::string& html) {
    std::vector<std::string> open;
    for (std::size_t pos = html.find('<'); pos != std::string::npos; pos = html.find('<', pos + 1)) {
        const std::size_t end = html.find('>', pos);
        if (end == std::string::npos) {
            return "a '<' that never closes at " + std::to_string(pos);
        }
        std::string tag = html.substr(pos + 1, end - pos - 1);
        if (tag.rfind("!DOCTYPE", 0) == 0 || (!tag.empty() && tag.back() == '/')) {
            continue;
        }
        const bool closing = !tag.empty() && tag.front() == '/';
        std::string name = tag.substr(closing ? 1 : 0, tag.find_first_of(" \t\n") - (closing ? 1 : 0));
        if (name.empty() ||
            name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos) {
            return "a bad tag <" + tag + ">";
        }
        if (name == "meta" || name == "br") {
            continue;
        }
        if (!closing) {
            open.push_back(name);
        } else if (open.empty() || open.back() != name) {
            return "</" + name + "> closes " +
                   (open.empty() ? std::string("nothing") : "<" + open.back() + ">");
        } else {
            open.pop_back();
        }
    }
    return open.empty() ? "" : "<" + open.back() + "> is never closed";
}

class ExercisesTest : public test::DemoGridSuite {
protected:
    // make into dir (created, with a folder above it that does not exist yet).
    ToolResult Make(const std::string& dir, const std::string& seed, const std::string& from = "mixed",
                    const std::string& count = "6", const std::string& lang = "el") {
        return RunExercises({"make", "--grid", grid_, "--count", count, "--seed", seed, "--from", from,
                             "--lang", lang, "--out", dir});
    }
    test::TempDir out_;
};

// The sheet gives the four node records of each student's cell, as the grid file holds them, and every
// point lies within --within degrees of the central meridian.
TEST_F(ExercisesTest, SheetsGiveTheCellsNodeRecordsAndKeepWithinTheBand) {
    for (const char* within : {"0.5", "3"}) {
        SCOPED_TRACE(within);
        const std::string dir = out_.File(std::string("band/") + within);
        const ToolResult made =
            RunExercises({"make", "--grid", grid_, "--count", "12", "--seed", "7", "--from", "mixed",
                          "--within", within, "--lang", "en", "--out", dir});
        ASSERT_EQ(made.Status, 0) << made.Err;
        const KeyRows key = ReadKeyRows(dir + "/key.csv");
        const std::string sheet = test::ReadFile(dir + "/sheet.html");
        std::size_t page = 0;
        for (const auto& [student, fields] : key) {
            EXPECT_LE(std::fabs(std::atof(fields.at("lon07").c_str()) - 24.0), std::atof(within) + 1e-6)
                << "student " << student;
            const int i = std::atoi(fields.at("i").c_str());
            const int j = std::atoi(fields.at("j").c_str());
            const std::array<std::pair<int, int>, 4> corners{
                {{i, j}, {i, j + 1}, {i + 1, j}, {i + 1, j + 1}}};
            page = sheet.find("Data: the node records of your cell", page);
            ASSERT_NE(page, std::string::npos);
            for (const auto& [row, col] : corners) {
                // A row of the data table: DnCode, DeCode, then both in metres (the unit in the heading).
                char expected[160];
                std::snprintf(
                    expected, sizeof expected,
                    "</td><td class=\"num\">%d</td><td class=\"num\">%d</td><td class=\"num\">%.4f</td>"
                    "<td class=\"num\">%.4f</td></tr>",
                    DemoDnCode(row, col), DemoDeCode(row, col), DemoDnCode(row, col) / 10000.0,
                    DemoDeCode(row, col) / 10000.0);
                page = sheet.find(expected, page);
                ASSERT_NE(page, std::string::npos) << "student " << student << ": " << expected;
            }
        }
    }
    // The band is a number of degrees more than 0 and at most 6.
    for (const char* bad : {"0", "-1", "7", "3x", ""}) {
        const ToolResult r = RunExercises({"make", "--grid", grid_, "--count", "1", "--seed", "1", "--within",
                                           bad, "--out", out_.File("bad")});
        EXPECT_EQ(r.Status, 2) << bad;
        EXPECT_NE(r.Err.find("--within needs a number of degrees"), std::string::npos) << r.Err;
    }
}

TEST_F(ExercisesTest, KeyNumbersAreTheConvertersForTheSheetsPoints) {
    const std::string dir = out_.File("class/a");
    const ToolResult made = Make(dir, "2026");
    ASSERT_EQ(made.Status, 0) << made.Err;
    const KeyRows key = ReadKeyRows(dir + "/key.csv");
    ASSERT_EQ(key.size(), 6U);
    std::set<std::string> forms;
    for (const auto& [student, fields] : key) {
        const std::string from = fields.at("from");
        forms.insert(from);
        const std::size_t first = ex::FirstGivenField(FindForm(from)->Id);
        std::string line = "p,";
        for (std::size_t k = 0; k < 3; ++k) {
            line += fields.at(std::string(ex::AnswerFields[first + k].Name)) + (k < 2 ? "," : "\n");
        }
        const ToolResult converted =
            test::RunTool(ConvertMain, {"--grid", grid_, "--from", from, "--geodetic", "-q"}, line);
        ASSERT_EQ(converted.Status, 0) << converted.Err;
        const std::vector<std::string> csv = test::Lines(converted.Out);
        ASSERT_EQ(csv.size(), 2U);
        const std::vector<std::string> names = Split(csv[0]);
        const std::vector<std::string> values = Split(csv[1]);
        ASSERT_EQ(names.size(), values.size());
        std::size_t compared = 0;
        for (std::size_t c = 0; c < names.size(); ++c) {
            if (const auto it = fields.find(names[c]); it != fields.end()) {
                if (names[c] == "dE" || names[c] == "dN") {
                    // Keyed to 0.1 mm, the grid's unit; the converter rounds them to 1 mm.
                    EXPECT_NEAR(std::atof(it->second.c_str()), std::atof(values[c].c_str()), 0.00055)
                        << "student " << student << " " << names[c];
                } else {
                    EXPECT_EQ(it->second, values[c]) << "student " << student << " " << names[c];
                }
                ++compared;
            }
        }
        EXPECT_EQ(compared, 22U);
        // The node corrections are the demo grid's codes at the cell's corners, in metres, and every value
        // has the decimals the sheet asks for.
        const int i = std::atoi(fields.at("i").c_str());
        const int j = std::atoi(fields.at("j").c_str());
        const std::array<std::pair<int, int>, 4> corners{{{i, j}, {i, j + 1}, {i + 1, j}, {i + 1, j + 1}}};
        for (std::size_t k = 0; k < 4; ++k) {
            const auto [row, col] = corners[k];
            EXPECT_NEAR(std::atof(fields.at(std::string(ex::AnswerFields[16 + k].Name)).c_str()),
                        DemoDeCode(row, col) / 10000.0, 1e-9);
            EXPECT_NEAR(std::atof(fields.at(std::string(ex::AnswerFields[20 + k].Name)).c_str()),
                        DemoDnCode(row, col) / 10000.0, 1e-9);
        }
        for (const ex::AnswerField& f : ex::AnswerFields) {
            EXPECT_EQ(ex::DecimalsOf(fields.at(std::string(f.Name))), f.Decimals) << f.Name;
        }
    }
    EXPECT_EQ(forms, (std::set<std::string>{"tm07", "tm87", "xyz07"}));
}

// On a grid of 3 rows and 4 columns of nodes every point lies in one of its 2 x 3 cells, never on the last
// row or column of nodes, whatever the form it is given in, and the node corrections are that cell's codes.
TEST(ExercisesSmallGrid, EveryPointLiesInACellWhoseFourNodesExist) {
    test::TempDir dir;
    const std::string grid = dir.File("small.dne");
    test::WriteGrid(grid, test::SmallGridHeader(), test::SmallGridCodes);
    for (const char* from : {"tm07", "tm87", "xyz07"}) {
        const std::string out = dir.File(from);
        const ToolResult r = RunExercises(
            {"make", "--grid", grid, "--count", "40", "--seed", "3", "--from", from, "--out", out});
        ASSERT_EQ(r.Status, 0) << r.Err;
        std::set<std::pair<int, int>> cells;
        for (const auto& [student, fields] : ReadKeyRows(out + "/key.csv")) {
            const int i = std::atoi(fields.at("i").c_str());
            const int j = std::atoi(fields.at("j").c_str());
            ASSERT_TRUE(i >= 1 && i <= 2 && j >= 1 && j <= 3)
                << from << " student " << student << ": " << i << ", " << j;
            cells.insert({i, j});
            EXPECT_NEAR(std::atof(fields.at("dE_NE").c_str()),
                        test::SmallGridCodes(i + 1, j + 1).DeCode / 1e4, 1e-9);
            EXPECT_NEAR(std::atof(fields.at("dN_SE").c_str()), test::SmallGridCodes(i, j + 1).DnCode / 1e4,
                        1e-9);
        }
        EXPECT_EQ(cells.size(), 6U) << from; // 40 points reach all six cells
    }
}

TEST_F(ExercisesTest, SameSeedGivesTheSameBytesAnotherSeedOtherPoints) {
    ASSERT_EQ(Make(out_.File("a"), "11").Status, 0);
    ASSERT_EQ(Make(out_.File("b"), "11").Status, 0);
    ASSERT_EQ(Make(out_.File("c"), "12").Status, 0);
    for (const char* name : {"/sheet.html", "/key.html", "/key.csv"}) {
        EXPECT_EQ(ReadFile(out_.File("a") + name), ReadFile(out_.File("b") + name)) << name;
        EXPECT_FALSE(ReadFile(out_.File("a") + name).empty());
    }
    const KeyRows a = ReadKeyRows(out_.File("a/key.csv"));
    const KeyRows c = ReadKeyRows(out_.File("c/key.csv"));
    for (const auto& [student, fields] : a) {
        EXPECT_NE(fields.at("E07"), c.at(student).at("E07")) << student;
    }
    // No two students of a sheet share a point.
    std::set<std::string> points;
    for (const auto& [student, fields] : a) {
        points.insert(fields.at("E07") + "," + fields.at("N07"));
    }
    EXPECT_EQ(points.size(), a.size());
}

// The draw is part of what a teacher relies on: a seed printed on last year's sheets must give the same
// points with every build. These are SplitMix64's published first outputs for seed 0, and the TM07 point
// its draw gives for seed 42 on the demo grid.
TEST_F(ExercisesTest, TheDrawIsFixedByTheSeed) {
    ex::SplitMix64 random(0);
    EXPECT_EQ(random.Next(), 0xe220a8397b1dcdafU);
    EXPECT_EQ(random.Next(), 0x6e789e6aa1b965f4U);
    EXPECT_EQ(random.Next(), 0x06c45d188009454fU);
    ASSERT_EQ(Make(out_.File("d"), "42", "tm07", "1").Status, 0);
    const KeyRows key = ReadKeyRows(out_.File("d/key.csv"));
    EXPECT_EQ(key.at(1).at("E07") + " " + key.at(1).at("N07") + " " + key.at(1).at("H07"),
              "332862.137 2254745.988 1054.956");
}

TEST(ExercisesCompare, AnAnswerIsRightAtTheDecimalsTheKeyShows) {
    struct Case {
        const char* Key;
        const char* Answer;
        bool DecimalComma;
        ex::Verdict Expected;
    };
    using V = ex::Verdict;
    const Case cases[] = {
        {"476543.210", "476543.210", false, V::Right},
        {"476543.210", "476543.21", false, V::Right},
        {"476543.210", "476543.2104", false, V::Right},
        {"476543.210", "476543,21", true, V::Right},
        {"476543.210", "476543.2105", false, V::LastDigit}, // rounds half away to .211
        {"476543.210", "476543.211", false, V::LastDigit},  // one unit of the last digit
        {"476543.210", "476543.209", false, V::LastDigit},
        {"476543.210", "476543.217", false, V::Wrong}, // seven units: 7 mm is not a slip
        {"476543.210", "476543.219", false, V::Wrong},
        {"4118695.466", "4118695.476", false, V::Wrong}, // 10 mm
        {"476543.210", "476543.2115", false, V::Wrong},  // rounds half away to .212
        {"0.001", "-0.000", false, V::LastDigit},
        {"476543.210", "-476543.210", false, V::Sign},
        {"476543.210", "476543.310", false, V::Wrong},
        {"476543.210", "476543.2", false, V::Wrong},
        {"476543.210", "476543,21", false, V::NotANumber},
        {"476543.210", "4765x", false, V::NotANumber},
        {"476543.210", "", false, V::Missing},
        {".0374", "0.0374", false, V::Right},
        {"-.1750", "-0.175", false, V::Right},
        {"-.1750", "0.1750", false, V::Sign},
        {".0374", "0.0375", false, V::LastDigit},
        {"0.000", "-0.0004", false, V::Right},
        {"214", "214", false, V::Right},
        {"214", "213", false, V::LastDigit},
        {"214", "241", false, V::Wrong},
        {"2.5e3", "2500", false, V::Right},
        // As students type them and spreadsheets save them.
        {"476543.210",
         "\xE2\x88\x92"
         "476543,210",
         true, V::Sign}, // U+2212 MINUS SIGN
        {"-.1750",
         "\xE2\x80\x92"
         "0,175",
         true, V::Right}, // U+2012 FIGURE DASH
        {"1181.241", "1181,241 m", true, V::Right},
        {"1181.241", "1181.242m", false, V::LastDigit},
        {"1181.241", "1181,241 μ", true, V::Right},
        {"3879253.684", "3 879 253,684", true, V::NotANumber},
        {"432378.106", "432.378,106", true, V::NotANumber},
        {"1181.241", "1181,241 km", true, V::NotANumber},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ex::Compare(c.Key, {c.Answer, c.DecimalComma}), c.Expected) << c.Key << " / " << c.Answer;
    }
}

// The marks weigh each field: a right answer earns its weight, a last-digit slip half, anything else none.
TEST(ExercisesMarks, FieldsCountByTheirWeights) {
    using V = ex::Verdict;
    const auto field = [](std::string_view name) { return *ex::FindAnswerField(name); };
    struct Row {
        const char* Field;
        const char* Key;
        const char* Answer;
        V Expected;
    };
    const Row rows[] = {
        {"E87", "476543.210", "476543.210", V::Right},       // a whole projection: 3
        {"N87", "4118695.466", "4118695.467", V::LastDigit}, // one unit off: half of 3
        {"E07", "476543.210", "476543.217", V::Wrong},       // seven units off
        {"X87", "4692733.828", "-4692733.828", V::Sign},     // wrong sign
        {"dE_SW", ".0158", "0.0158", V::Right},              // a node lookup: 1
        {"i", "140", "141", V::LastDigit},                   // half of 1
    };
    std::vector<ex::GradedField> graded;
    for (const Row& r : rows) {
        const V verdict = ex::Compare(r.Key, {r.Answer, false});
        EXPECT_EQ(verdict, r.Expected) << r.Field;
        graded.push_back({1, field(r.Field), r.Key, r.Answer, verdict});
    }
    const ex::GradeCounts c = ex::CountVerdicts(graded);
    EXPECT_EQ(c.Right, 2U);
    EXPECT_EQ(c.LastDigit, 2U);
    EXPECT_EQ(c.Sign, 1U);
    EXPECT_EQ(c.Wrong, 1U);
    EXPECT_EQ(ex::MarksText(c.HalfMarks), "6");     // 3 + 1.5 + 1 + 0.5
    EXPECT_EQ(ex::MarksText(c.MaxHalfMarks), "13"); // 3 + 3 + 3 + 2 + 1 + 1
    EXPECT_EQ(ex::MarksText(13, true), "6,5");      // in Greek text
    EXPECT_EQ(ex::MarksText(13), "6.5");
}

TEST_F(ExercisesTest, GradingPerfectAnswersOneWrongDigitAndAMissingRow) {
    const std::string dir = out_.File("g");
    ASSERT_EQ(Make(dir, "5", "tm07", "3").Status, 0);
    const std::string keyPath = dir + "/key.csv";
    const KeyRows key = ReadKeyRows(keyPath);
    const std::string perfect = PerfectAnswers(key);
    const std::size_t graded = 3 * (ex::AnswerFields.size() - 3);

    const ToolResult full =
        RunExercises({"grade", "--key", keyPath, "--html", dir + "/report.html"}, perfect);
    EXPECT_EQ(full.Status, 0) << full.Err;
    EXPECT_EQ(test::Lines(full.Out).size(), graded + 1);
    EXPECT_EQ(full.Out.find(",wrong\n"), std::string::npos);
    EXPECT_EQ(full.Out.find(",missing\n"), std::string::npos);
    EXPECT_NE(full.Err.find(std::to_string(graded) + " answers graded: " + std::to_string(graded) + " right"),
              std::string::npos)
        << full.Err;

    // Student 2's E87 with its last digit changed, and student 3's dN row left out.
    std::string answers;
    for (const std::string& line : test::Lines(perfect)) {
        if (line.rfind("3,dN,", 0) == 0) {
            continue;
        }
        std::string changed = line;
        if (line.rfind("2,E87,", 0) == 0) {
            // One unit of the last digit, down from a 9 so that no digit before it changes.
            changed.back() = changed.back() == '9' ? '8' : static_cast<char>(changed.back() + 1);
        }
        answers += changed + "\n";
    }
    const ToolResult wrong = RunExercises({"grade", "--key", keyPath, "-"}, answers);
    EXPECT_EQ(wrong.Status, 1);
    std::vector<std::string> notRight;
    for (const std::string& line : test::Lines(wrong.Out)) {
        if (line.size() < 6 || line.substr(line.size() - 6) != ",right") {
            notRight.push_back(line.substr(0, line.find(',', line.find(',') + 1)) + " " +
                               line.substr(line.rfind(',') + 1));
        }
    }
    EXPECT_EQ(notRight,
              (std::vector<std::string>{"student,field result", "2,E87 last-digit", "3,dN missing"}));
    EXPECT_NE(wrong.Err.find("1 last digit, 0 sign, 0 other mistakes, 1 missing"), std::string::npos)
        << wrong.Err;
}

// A key.csv of the release before the sheets asked for φ and λ: every field but lat07, lon07, lat87 and
// lon87. Its sheets are graded on the fields it has; a key with any other gap is refused as before.
TEST_F(ExercisesTest, AKeyOfTheReleaseBeforeIsGradedWithoutLatitudeAndLongitude) {
    const std::string dir = out_.File("old");
    ASSERT_EQ(Make(dir, "4", "mixed", "3").Status, 0);
    const KeyRows key = ReadKeyRows(dir + "/key.csv");
    const auto without = [&](const std::function<bool(int, const std::string&)>& drop) {
        std::string out = "student,field,value\n";
        for (const auto& [student, fields] : key) {
            for (const auto& [field, value] : fields) {
                if (!drop(student, field)) {
                    out += std::to_string(student) + "," + field + "," + value + "\n";
                }
            }
        }
        return out;
    };
    const auto geodetic = [](const std::string& field) {
        return field.rfind("lat", 0) == 0 || field.rfind("lon", 0) == 0;
    };
    const std::string oldKey = dir + "/key-before.csv";
    test::WriteBytes(oldKey, without([&](int, const std::string& field) { return geodetic(field); }));
    const std::size_t graded = 3 * (ex::FirstGeodeticField - 3);
    // The class's answers with φ and λ too: those are not graded, the rest are.
    const ToolResult old =
        RunExercises({"grade", "--key", oldKey, "--summary", dir + "/summary.csv", "-"}, PerfectAnswers(key));
    EXPECT_EQ(old.Status, 0) << old.Err;
    EXPECT_EQ(test::Lines(old.Out).size(), graded + 1);
    EXPECT_EQ(old.Out.find(",lat"), std::string::npos);
    EXPECT_EQ(old.Out.find(",lon"), std::string::npos);
    EXPECT_NE(old.Err.find(std::to_string(graded) + " answers graded: " + std::to_string(graded) + " right"),
              std::string::npos)
        << old.Err;
    EXPECT_NE(ReadFile(dir + "/summary.csv").find(";23;23;10,0\r\n"), std::string::npos)
        << ReadFile(dir + "/summary.csv");

    // Damaged keys: one geodetic field of one student gone, a field of the release before gone, and a key
    // whose first student has φ and λ and whose second has not.
    const std::vector<std::pair<std::string, std::function<bool(int, const std::string&)>>> damaged{
        {"student 2", [](int student, const std::string& field) { return student == 2 && field == "lon87"; }},
        {"student 1",
         [&](int student, const std::string& field) {
             return geodetic(field) || (student == 1 && field == "dE_SW");
         }},
        {"student 2", [&](int student, const std::string& field) { return student == 2 && geodetic(field); }},
    };
    for (const auto& [who, drop] : damaged) {
        const std::string path = dir + "/key-damaged.csv";
        test::WriteBytes(path, without(drop));
        const ToolResult refused = RunExercises({"grade", "--key", path, "-"}, PerfectAnswers(key));
        EXPECT_EQ(refused.Status, 2) << who;
        EXPECT_NE(refused.Err.find("key-damaged.csv lacks fields of " + who), std::string::npos)
            << refused.Err;
    }
}

TEST_F(ExercisesTest, WideAnswersFromAGreekSpreadsheet) {
    const std::string dir = out_.File("w");
    ASSERT_EQ(Make(dir, "9", "tm87", "2").Status, 0);
    const KeyRows key = ReadKeyRows(dir + "/key.csv");
    // A byte-order mark, ';' between fields, decimal commas, a quoted name holding a ';', CRLF line ends, the
    // columns in another order and in another case, and student 2's row without its last field.
    std::string answers = "\xEF\xBB\xBFname;STUDENT";
    std::vector<std::string> fields;
    for (const auto& [field, value] : key.at(1)) {
        if (field != "from") {
            fields.push_back(field);
            answers += ";" + (field == "dN" ? std::string("dn") : field);
        }
    }
    answers += "\r\n";
    for (const auto& [student, values] : key) {
        answers += "\"Παπαδόπουλος; Γ.\";" + std::to_string(student);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            std::string v = values.at(fields[k]);
            for (char& c : v) {
                c = c == '.' ? ',' : c;
            }
            if (!(student == 2 && k + 1 == fields.size())) {
                answers += ";" + v;
            }
        }
        answers += "\r\n";
    }
    const ToolResult r =
        RunExercises({"grade", "--key", dir + "/key.csv", "-q", "--html", dir + "/grades.html"}, answers);
    EXPECT_EQ(r.Status, 1) << r.Err;
    const std::vector<std::string> lines = test::Lines(r.Out);
    ASSERT_EQ(lines.size(), 2 * (ex::AnswerFields.size() - 3) + 1);
    std::size_t right = 0;
    for (const std::string& line : lines) {
        right += line.size() > 6 && line.substr(line.size() - 6) == ",right";
    }
    EXPECT_EQ(right, lines.size() - 2);
    EXPECT_NE(r.Out.find("\n2," + fields.back() + "," + key.at(2).at(fields.back()) + ",,missing\n"),
              std::string::npos)
        << r.Out;
    // The name column is the students' names, shown on the page; nothing else is reported.
    EXPECT_EQ(r.Err, "");
    EXPECT_NE(ReadFile(dir + "/grades.html").find("<tr><td>2 Παπαδόπουλος; Γ.</td>"), std::string::npos);
}

// UTF-8 text as the Windows Greek code page writes it.
std::string Cp1253(const std::string& utf8) {
    iconv_t cd = iconv_open("CP1253", "UTF-8");
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dest = out.data();
    std::size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &dest, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// A class's answers as a spreadsheet on a Greek PC saves them: the Windows code page, Greek column names,
// empty cells at the end of every row, a wrong sign, digits grouped in thousands, a unit after a number,
// and a name and an answer that a spreadsheet would run as formulas; graded with the messages in Greek,
// the marks out of 10 on the page and in the summary.
TEST_F(ExercisesTest, AClassFromAGreekSpreadsheet) {
    const std::string dir = out_.File("s");
    ASSERT_EQ(Make(dir, "21", "tm07", "2").Status, 0);
    const KeyRows key = ReadKeyRows(dir + "/key.csv");
    const std::vector<std::string> fields{
        "E87", "N87",   "H87",   "X07",   "Y07",   "Z07",   "X87",   "Y87",   "Z87",   "i",  "j", "u",
        "v",   "dE_SW", "dE_SE", "dE_NW", "dE_NE", "dN_SW", "dN_SE", "dN_NW", "dN_NE", "dE", "dN"};
    std::string answers = "Α.Μ.;Ονοματεπώνυμο";
    for (const std::string& f : fields) {
        answers += ";" + f;
    }
    answers += ";;\r\n";
    const std::map<std::pair<int, std::string>, std::string> typed{
        {{1, "E87"}, "-" + key.at(1).at("E87")},  // the right number with a minus: a sign mistake
        {{1, "N87"}, "4 118 695,466"},            // refused for its thousands
        {{1, "H87"}, key.at(1).at("H87") + " m"}, // read without its unit: right
        {{2, "i"}, "=1+2"},
    };
    for (int student : {1, 2}) {
        answers += std::to_string(student) + (student == 1 ? ";Παπαδοπούλου Μαρία" : ";=cmd|' /C calc'!A0");
        for (const std::string& f : fields) {
            const auto special = typed.find({student, f});
            std::string v = special != typed.end() ? special->second : key.at(student).at(f);
            for (char& c : v) {
                c = c == '.' ? ',' : c;
            }
            answers += ";" + v;
        }
        answers += ";;;\r\n";
    }
    const std::string path = dir + "/answers.csv";
    test::WriteBytes(path, Cp1253(answers));
    const ToolResult r = RunExercises({"grade", "--key", dir + "/key.csv", "--encoding", "cp1253", "--lang",
                                       "el", "-o", dir + "/grades.csv", "--html", dir + "/grades.html",
                                       "--summary", dir + "/summary.csv", path});
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_NE(r.Err.find(path + " γραμμή 2: φοιτητής 1, N87: '4 118 695,466' έχει τα ψηφία του σε ομάδες "
                                "χιλιάδων"),
              std::string::npos)
        << r.Err;
    std::string h87 = key.at(1).at("H87");
    h87[h87.find('.')] = ',';
    EXPECT_NE(r.Err.find(path + " γραμμή 2: φοιτητής 1, H87: '" + h87 + " m' διαβάζεται χωρίς τη μονάδα m"),
              std::string::npos)
        << r.Err;
    EXPECT_NE(r.Err.find("2 φοιτητές/τριες, 54 απαντήσεις βαθμολογήθηκαν: 43 σωστές"), std::string::npos)
        << r.Err;
    // The weighted marks in Greek words and with the decimal comma, on standard error and on the page.
    EXPECT_TRUE(std::regex_search(r.Err, std::regex("χωρίς απάντηση· μονάδες [0-9]+(,5)? από [0-9]+\n$")))
        << r.Err;
    EXPECT_EQ(r.Err.find("line"), std::string::npos) << r.Err;
    const std::string report = ReadFile(dir + "/grades.csv");
    EXPECT_NE(report.find("\n1,E87," + key.at(1).at("E87") + ",\"-"), std::string::npos) << report;
    EXPECT_NE(report.find(",sign\n"), std::string::npos);
    EXPECT_NE(report.find(",\"4 118 695,466\",not-a-number\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\n2,i," + key.at(2).at("i") + ",'=1+2,not-a-number\n"), std::string::npos)
        << report;
    const std::string page = ReadFile(dir + "/grades.html");
    EXPECT_NE(page.find("<tr><td>1 Παπαδοπούλου Μαρία</td>"), std::string::npos);
    // 27 asked each (the latitudes and longitudes among them, which these answers leave out).
    EXPECT_NE(page.find("<td class=\"num mark\">7,8</td>"), std::string::npos); // 21 of 27
    EXPECT_NE(page.find("<td class=\"num mark\">8,1</td>"), std::string::npos); // 22 of 27
    EXPECT_NE(page.find("Μέσος όρος: <strong>8,0</strong> / 10"), std::string::npos);
    EXPECT_NE(page.find("Κατανομή των βαθμών"), std::string::npos);
    EXPECT_TRUE(std::regex_search(page, std::regex("<td class=\"num\">[0-9]+(,5)? / [0-9]+</td>")));
    EXPECT_FALSE(std::regex_search(page, std::regex("[0-9][.][0-9] / [0-9]")));
    EXPECT_EQ(ReadFile(dir + "/summary.csv"), "\xEF\xBB\xBFstudent;name;right;of;mark10\r\n"
                                              "1;Παπαδοπούλου Μαρία;21;27;7,8\r\n"
                                              "2;'=cmd|' /C calc'!A0;22;27;8,1\r\n");
    // '-' sends the summary to standard output when the report has a file; only one output can go there.
    const ToolResult toOut = RunExercises({"grade", "--key", dir + "/key.csv", "--encoding", "cp1253", "-q",
                                           "-o", dir + "/grades2.csv", "--summary", "-", path});
    EXPECT_EQ(toOut.Out, ReadFile(dir + "/summary.csv"));
    EXPECT_FALSE(std::filesystem::exists("-"));
    const ToolResult both =
        RunExercises({"grade", "--key", dir + "/key.csv", "--encoding", "cp1253", "--summary", "-", path});
    EXPECT_EQ(both.Status, 2) << both.Err;
    EXPECT_NE(both.Err.find("only one of the report, --html and --summary"), std::string::npos) << both.Err;
    EXPECT_EQ(both.Out, "");

    // Without --encoding the bytes are named, as the converter names them, and the names are not lost
    // silently.
    const ToolResult plain = RunExercises({"grade", "--key", dir + "/key.csv", "-o", "/dev/null", path});
    EXPECT_NE(plain.Err.find(path +
                             " line 1: the byte at column 1 is not UTF-8 (such bytes are written as "
                             "U+FFFD); for a file in the Windows Greek code page try --encoding cp1253"),
              std::string::npos)
        << plain.Err;
    // Usage errors in Greek too.
    const ToolResult usage = RunExercises({"grade", "--lang", "el", "--count", "3"});
    EXPECT_EQ(usage.Status, 2);
    EXPECT_EQ(usage.Err, "htrs-egsa-exercises: --count είναι επιλογή της εντολής make, όχι της grade\n"
                         "Δείτε 'htrs-egsa-exercises --help'.\n");
    // make's reasons for a bad --within and a file that is not a grid.
    const ToolResult within = RunExercises({"make", "--lang", "el", "--grid", grid_, "--count", "1", "--seed",
                                            "1", "--within", "9", "--out", dir});
    EXPECT_EQ(within.Err, "htrs-egsa-exercises: --within θέλει αριθμό μοιρών μεγαλύτερο από 0 και έως 6\n"
                          "Δείτε 'htrs-egsa-exercises --help'.\n");
    const ToolResult notGrid = RunExercises(
        {"make", "--lang", "el", "--grid", path, "--count", "1", "--seed", "1", "--out", dir + "/x"});
    EXPECT_EQ(notGrid.Status, 2);
    EXPECT_NE(notGrid.Err.find(path + " δεν είναι έγκυρος κάναβος: "), std::string::npos) << notGrid.Err;
    EXPECT_EQ(notGrid.Err.find(" not "), std::string::npos) << notGrid.Err;
}

TEST_F(ExercisesTest, RowsTheKeyDoesNotHaveAreReportedNotGraded) {
    const std::string dir = out_.File("r");
    ASSERT_EQ(Make(dir, "3", "xyz07", "1").Status, 0);
    const KeyRows key = ReadKeyRows(dir + "/key.csv");
    const std::string answers = "7,E87,1\n1,E88,1\n1,E87,1,5\n1,E87," + key.at(1).at("E87") + "\n1,E87,2\n";
    const ToolResult r = RunExercises({"grade", "--key", dir + "/key.csv"}, answers);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("standard input line 1: the student '7' is not in the key"), std::string::npos)
        << r.Err;
    EXPECT_NE(r.Err.find("line 2: the field 'E88' is not one of the key's"), std::string::npos);
    EXPECT_NE(r.Err.find("line 3: 4 fields; a row holds student, field, value (a decimal comma needs ';'"),
              std::string::npos);
    EXPECT_NE(r.Err.find("line 5: a second answer of student 1 for E87; the first one is graded"),
              std::string::npos);
    EXPECT_NE(r.Out.find("1,E87," + key.at(1).at("E87") + "," + key.at(1).at("E87") + ",right\n"),
              std::string::npos);
}

TEST_F(ExercisesTest, PagesAreWellFormedA4OneStudentAPage) {
    const std::string dir = out_.File("h");
    ASSERT_EQ(Make(dir, "77", "mixed", "4", "en").Status, 0);
    const std::string keyPath = dir + "/key.csv";
    ASSERT_EQ(RunExercises({"grade", "--key", keyPath, "--html", dir + "/report.html", "-o", dir + "/r.csv"},
                           PerfectAnswers(ReadKeyRows(keyPath)))
                  .Status,
              0);
    for (const char* name : {"/sheet.html", "/key.html", "/report.html"}) {
        const std::string html = ReadFile(dir + name);
        EXPECT_EQ(UnbalancedTag(html), "") << name;
        EXPECT_NE(html.find("@page { size: A4;"), std::string::npos) << name;
    }
    const std::string sheet = ReadFile(dir + "/sheet.html");
    std::size_t pages = 0;
    for (std::size_t p = sheet.find("<section class=\"page\">"); p != std::string::npos;
         p = sheet.find("<section class=\"page\">", p + 1)) {
        ++pages;
    }
    EXPECT_EQ(pages, 4U);
    // Each student's map of where the point lies, over the outline that the page defines once.
    for (const char* name : {"/sheet.html", "/key.html"}) {
        const std::string html = ReadFile(dir + name);
        std::size_t maps = 0;
        for (std::size_t p = html.find("<svg class=\"locator\""); p != std::string::npos;
             p = html.find("<svg class=\"locator\"", p + 1)) {
            ++maps;
        }
        EXPECT_EQ(maps, 4U) << name;
        EXPECT_EQ(html.find("<path id=\"hte-land\" d=\"M"), html.rfind("<path id=\"hte-land\"")) << name;
        EXPECT_NE(html.find("<path id=\"hte-land\" d=\"M"), std::string::npos) << name;
        EXPECT_NE(html.find("<use href=\"#hte-land\""), std::string::npos) << name;
    }
    EXPECT_NE(sheet.find("Student no. 4"), std::string::npos);
    EXPECT_NE(sheet.find("<th>Δn (m)</th><th>Δe (m)</th>"), std::string::npos);
    // dE_SW: the unit at the end of the space to write in, 4 decimals, weight 1.
    EXPECT_NE(sheet.find("<code>dE_SW</code></td><td class=\"blank\">m</td><td class=\"dec\">4</td>"
                         "<td class=\"num\">1</td>"),
              std::string::npos);
    EXPECT_NE(ReadFile(dir + "/key.html").find("From TM87 E, N, H"), std::string::npos); // the worked steps
    EXPECT_NE(ReadFile(dir + "/key.html").find("<th>Step</th>"), std::string::npos);
    EXPECT_NE(ReadFile(dir + "/sheet.html").find("<html lang=\"en\">"), std::string::npos);
    // The default language is Greek.
    ASSERT_EQ(RunExercises({"make", "--grid", grid_, "--count", "1", "--seed", "1", "--out", dir}).Status, 0);
    EXPECT_NE(ReadFile(dir + "/sheet.html").find("Φοιτητής/τρια αρ. 1"), std::string::npos);
}

TEST_F(ExercisesTest, UsageErrorsAndAFailedRunLeaveTheFilesThatWereThere) {
    const std::string dir = out_.File("u");
    ASSERT_EQ(Make(dir, "1", "tm07", "2").Status, 0);
    const std::string before = ReadFile(dir + "/key.csv");
    const std::vector<std::vector<std::string>> bad{
        {},
        {"draw"},
        {"make", "--grid", grid_, "--count", "2", "--out", dir},
        {"make", "--grid", grid_, "--count", "0", "--seed", "1", "--out", dir},
        {"make", "--grid", grid_, "--count", "2", "--seed", "-1", "--out", dir},
        {"make", "--grid", grid_, "--count", "2", "--seed", "1", "--from", "geo07", "--out", dir},
        {"make", "--grid", grid_, "--count", "2", "--seed", "1", "--out", dir, "--key", "k.csv"},
        {"grade", "answers.csv"},
        {"grade", "--key", dir + "/key.csv", "--grid", grid_, "a.csv"},
    };
    for (const std::vector<std::string>& args : bad) {
        const ToolResult r = RunExercises(args);
        EXPECT_EQ(r.Status, 2) << (args.empty() ? "" : args[0]) << " " << r.Err;
        EXPECT_NE(r.Err.find("Try 'htrs-egsa-exercises --help'."), std::string::npos) << r.Err;
    }
    const ToolResult noGrid =
        RunExercises({"make", "--grid", out_.File("none.dne"), "--count", "2", "--seed", "9", "--out", dir});
    EXPECT_EQ(noGrid.Status, 2);
    EXPECT_NE(noGrid.Err.find("none.dne"), std::string::npos) << noGrid.Err;
    EXPECT_EQ(ReadFile(dir + "/key.csv"), before);
    EXPECT_EQ(RunExercises({"grade", "--key", out_.File("none.csv"), "-"}).Status, 2);
    const ToolResult help = RunExercises({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("Exit status:"), std::string::npos);
}

} // namespace
} // namespace hte::test
