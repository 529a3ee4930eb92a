// export-proj and compare-routes judged by PROJ's own programs (proj-bin's cct and cs2cs, gdal-bin's
// ogr2ogr, gdalinfo and gdallocationinfo): every exported route gives the model's numbers within 1 mm, the
// figures of deviation.txt are never below what they measure, and compare-routes names the route that made
// a set of points. The test grid has a smooth field and sharp node values, and reaches 4.3 degrees west of
// the central meridian, where PROJ's tmerc and the model's series differ by about a millimetre.
#include "apps/grid/GridTool.h"
#include "geodesy/Constants.h"
#include "geodesy/TransverseMercator.h"
#include "projexport/Model.h"
#include "tests/support/DemoGridSuite.h"
#include "tests/support/GridFixture.h"
#include "tests/support/ToolProcess.h"
#include "tests/support/ToolRun.h"

#include <proj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hte::geodesy;
using namespace hte::grid;
using namespace hte::projexport;

// Runs export-proj on a small made-up grid, has outside programs apply exported routes to points,
// and compares their output with Model, the converter and the figures of deviation.txt. The
// suite's setup writes the grid, runs the tool and makes the points that the tests share. A test
// usually passes points through ModelOf, which drops those without a result, writes the rest with
// WritePoints, starts a program with RunProgram and splits its output with NumberRows, so that row
// i belongs to point i. The later tests cover compare-routes, refused arguments and a grid of full
// size.
extern char** environ;

namespace hte::projexport {
namespace {

using Triple = std::array<double, 3>;

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test itself. The loop stops at the first program that is not on the path.
#define REQUIRE_PROGRAMS(...)                                                                                \
    for (const char* program : {__VA_ARGS__}) {                                                              \
        if (!test::OnPath(program)) {                                                                        \
            GTEST_SKIP() << program << " is not installed";                                                  \
        }                                                                                                    \
    }

// Runs a program of the system with more environment, its standard input from a file; its exit status and
// standard output.
std::pair<int, std::string> RunProgram(const std::vector<std::string>& args, const std::string& folder,
                                       const std::vector<std::string>& environment,
                                       const std::string& input = "/dev/null") {
    // Each run overwrites this file, so two runs with the same folder must not overlap; the text
    // is read back before the function returns.
    const std::string outPath = folder + "/run.out";
    // The spawn call wants pointers to writable characters, hence the copy. It is complete before
    // any pointer is taken, because a vector that grows may move its strings and leave earlier
    // pointers dangling.
    std::vector<std::string> storage = args;
    std::vector<char*> argv;
    for (std::string& arg : storage) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    // The caller's variables come before the inherited ones, so a lookup from the front, as getenv
    // does it, finds the test's PROJ_DATA before one from the user's environment. The pointers are
    // again taken only after the last string is added.
    std::vector<std::string> envStorage = environment;
    for (char** e = environ; *e != nullptr; ++e) {
        envStorage.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : envStorage) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    // Descriptors 0, 1 and 2 are set up in the child only. The program's error output is dropped,
    // so a failing run shows just its exit status.
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // Looks the program up on the PATH and passes the arguments without a shell, so pipelines with
    // spaces or signs need no quoting. Failure comes back as the result, not in errno.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: pid and status mean something only after a good spawn. A program ended by
    // a signal has no exit status and gives -1 too, which no test takes for success.
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return {-1, {}};
    }
    return {WEXITSTATUS(status), test::ReadFile(outPath)};
}

std::vector<std::vector<double>> NumberRows(const std::string& text) {
    std::vector<std::vector<double>> rows;
    for (const std::string& line : test::Lines(text)) {
        std::istringstream in(line);
        std::vector<double> row;
        std::string word;
        while (in >> word) {
            char* end = nullptr;
            const double v = std::strtod(word.c_str(), &end);
            // A word that is not a number through to its end becomes NAN instead of being skipped,
            // so the later columns keep their places. Largest turns such a value into an infinite
            // deviation, so it cannot pass unseen.
            row.push_back(end != word.c_str() && *end == '\0' ? v : NAN);
        }
        // A blank line has no words and is left out, and so is a comment line. The row is tested
        // first, which guarantees that line[0] exists.
        if (!row.empty() && line[0] != '#') {
            rows.push_back(row);
        }
    }
    return rows;
}

// 12 rows x 16 columns from E 120000, N 2000000 (TM07): a smooth field, and sharp values at a few nodes
// and a checkerboard patch, so that some cells are cut into sub-cells.
constexpr int Rows = 12;
constexpr int Cols = 16;
// Rows run from N 2000000 to 2022000 and columns from E 120000 to 150000, which makes 11 x 15 =
// 165 cells.
GridHeader TestHeader() {
    return GridHeader{Rows, Cols, 2000.0, 2000000.0, 120000.0};
}

// The codes are in units of 0.0001 m, so the lone node (5, 6) is pushed 0.9 m east, (8, 3) 1.2 m
// south, and the patch alternates by 0.25 m either way. The largest size is 800 + 12000 = 12800,
// well inside 16 bits. Row and column count from 1, and the northing code comes first in the
// result.
test::NodeCodes TestCodes(int row, int col) {
    double de = 1500.0 * std::sin(0.05 * col + 0.03 * row) + 700.0 * std::cos(0.04 * row);
    double dn = -1200.0 * std::cos(0.045 * col - 0.035 * row) + 400.0;
    if (row == 5 && col == 6) {
        de += 9000.0;
    }
    if (row == 8 && col == 3) {
        dn -= 12000.0;
    }
    if (row >= 9 && row <= 11 && col >= 10 && col <= 13) {
        de += ((row + col) % 2 == 0 ? 2500.0 : -2500.0);
    }
    return {static_cast<std::int16_t>(std::lround(dn)), static_cast<std::int16_t>(std::lround(de))};
}

// The HTRS07 latitude, longitude (degrees) and height of a TM07 position through the model's series.
Triple GeoOf(const Triple& tm07) {
    // FromTm gives radians, hence the factor 180 / Pi. The result is in the order latitude,
    // longitude, which is also the order in which the tests hand it to cs2cs and to the converter.
    const LatLon g = FromTm(tm07[0], FromTm07Northing(tm07[1]));
    return {g.Lat * 180.0 / Pi, g.Lon * 180.0 / Pi, tm07[2]};
}

// projinfo through the database lists the model's own transformation first in each direction between
// HTRSEGSA:HTRS07 and EPSG:2100 (and not the inverse of the other direction's).
void ExpectTheModelsOperationsFirst(const std::string& folder, const std::vector<std::string>& env) {
    for (const auto& [source, target, code] :
         {std::tuple{"HTRSEGSA:HTRS07", "EPSG:2100", "HTRSEGSA:HTRS07_TO_TM87"},
          std::tuple{"EPSG:2100", "HTRSEGSA:HTRS07", "HTRSEGSA:TM87_TO_HTRS07"}}) {
        // The first line of the summary is not an operation, so the best candidate is lines[1] and
        // at least two lines are needed.
        const auto [s, listed] =
            RunProgram({"projinfo", "-s", source, "-t", target, "--summary"}, folder, env);
        ASSERT_EQ(s, 0);
        const std::vector<std::string> lines = test::Lines(listed);
        ASSERT_GE(lines.size(), 2u) << listed;
        // rfind with position 0 tests only the start of the line, and the comma keeps a longer
        // code with the same beginning from matching.
        EXPECT_EQ(lines[1].rfind(std::string(code) + ",", 0), 0u) << listed;
    }
}

class ProjExportTest : public ::testing::Test {
protected:
    // Runs once for the suite, since the export is the costly part. The tests share its results
    // and must leave the folder out_ and the points as they are; those that need other points take
    // a copy.
    static void SetUpTestSuite() {
        folder_ = new test::TempDir();
        grid_ = folder_->File("sharp.dne");
        test::WriteGrid(grid_, TestHeader(), TestCodes);
        out_ = folder_->File("out");
        const test::ToolResult r = test::RunTool(apps::GridToolMain, {"export-proj", grid_, out_});
        // The status and messages are kept and not judged here, so that each test that depends on
        // the export can assert the status itself and show what the tool said.
        status_ = r.Status;
        message_ = r.Out + r.Err;
        // The points: random ones in every cell, and the centres of the cells.
        std::mt19937_64 random(2027);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        points_ = new std::vector<Triple>();
        // 165 cells with 13 points each give 2145, which leaves room above the 1000 that the tests
        // ask for after the model has dropped what it cannot convert. The fixed seed gives the
        // same points at each run of a build.
        for (int r = 0; r + 1 < Rows; ++r) {
            for (int c = 0; c + 1 < Cols; ++c) {
                const double e = 120000.0 + 2000.0 * c;
                const double n = 2000000.0 + 2000.0 * r;
                points_->push_back({e + 1000.0, n + 1000.0, 0.0});
                for (int k = 0; k < 12; ++k) {
                    // Values in braces are evaluated from left to right, so the three draws always
                    // go to easting, northing and height in that order. Random heights show
                    // whether a route handles them as it claims.
                    points_->push_back(
                        {e + 2000.0 * unit(random), n + 2000.0 * unit(random), 1500.0 * unit(random)});
                }
            }
        }
    }
    static void TearDownTestSuite() {
        delete points_;
        delete folder_;
    }

    // PROJ_DATA with the export's folder first, then PROJ's own data.
    static std::string ProjData() {
        // The pipelines name their files without a folder, so PROJ has to find them through this
        // path. Its own folders must follow, or it would lose its main database; the fixed folder
        // is used when the library reports none.
        const char* own = proj_info().searchpath;
        return "PROJ_DATA=" + out_ + ":" + (own != nullptr ? own : "/usr/share/proj");
    }
    static std::string Pipeline(const std::string& name) {
        std::string text = test::ReadFile(out_ + "/" + name);
        // The files end in a newline, which is taken off so that the text can be used as one line.
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return text;
    }
    static std::string WritePoints(const std::string& name, const std::vector<Triple>& points) {
        const std::string path = folder_->File(name);
        std::ofstream file(path);
        // 17 significant digits give back the same double when read, so the program and the model
        // start from equal numbers.
        file.precision(17);
        for (const Triple& p : points) {
            file << p[0] << " " << p[1] << " " << p[2] << "\n";
        }
        return path;
    }
    // The model's numbers of the points in one direction; the points it does not convert are dropped
    // from both lists.
    static std::vector<Triple> ModelOf(std::vector<Triple>& points, bool forward) {
        // The grid is loaded from its file at each call, independently of the export under test.
        // An unreadable grid is reported here, with the loader's message.
        ToolGrid grid;
        EXPECT_EQ(LoadToolGrid(grid_, grid), "");
        Model model(grid);
        std::vector<Triple> kept;
        std::vector<Triple> values;
        for (const Triple& p : points) {
            const std::optional<Triple> m = forward ? model.Tm07ToTm87(p) : model.Tm87ToTm07(p);
            if (m) {
                kept.push_back(p);
                values.push_back(*m);
            }
        }
        // The caller's list is replaced, so index i means the same point in both. The input file
        // for a program therefore has to be written after this call, or its rows would not match
        // the results.
        points = kept;
        return values;
    }
    // The largest |PROJ - model| in E and in N, and in H where the route gives the model's heights.
    static std::array<double, 3> Largest(const std::vector<std::vector<double>>& proj,
                                         const std::vector<Triple>& model, std::size_t firstColumn = 0) {
        // A wrong number of rows is reported but does not stop the loop, which goes only as far as
        // the shorter list. A row with too few columns makes at() throw, which also fails the
        // test.
        EXPECT_EQ(proj.size(), model.size());
        std::array<double, 3> largest{};
        for (std::size_t i = 0; i < std::min(proj.size(), model.size()); ++i) {
            for (std::size_t k = 0; k < 3; ++k) {
                const double d = std::abs(proj[i].at(firstColumn + k) - model[i][k]);
                // std::max(largest, NAN) would keep the old value and hide a point the program
                // could not convert. Infinity fails every limit instead.
                largest[k] = std::isnan(d) ? INFINITY : std::max(largest[k], d);
            }
        }
        return largest;
    }
    // The TM87 positions of the points through the model, as the way back's inputs.
    static std::vector<Triple> Tm87Points() {
        // A copy, because ModelOf shortens the list it is given and the suite's points are shared.
        std::vector<Triple> points = *points_;
        return ModelOf(points, true);
    }
    // deviation.txt's figure for a route and component ("E", "N", "H"), in metres.
    static double Figure(const std::string& route, const std::string& component) {
        const std::string text = test::ReadFile(out_ + "/deviation.txt");
        // Takes the first place where the route is named, and below it the first line for the
        // component. Callers add a colon to a pipeline's name, so that only a name followed by a
        // colon is matched.
        const std::size_t at = text.find(route);
        EXPECT_NE(at, std::string::npos) << route;
        const std::regex line("\n  " + component + " ([0-9.]+) mm");
        std::smatch m;
        // The match refers into the text searched, so the text needs a name and has to live until
        // the number has been read.
        const std::string rest = text.substr(at);
        EXPECT_TRUE(std::regex_search(rest, m, line)) << route << " " << component;
        // From millimetres to metres: a line with 0.412 mm gives 0.000412.
        return std::stod(m[1]) / 1000.0;
    }

    // Static because the suite's setup has no fixture object to store them in. Until it has run,
    // the pointers are null and the status is -1, which the tests take for failure.
    static inline test::TempDir* folder_ = nullptr;
    static inline std::string grid_;
    static inline std::string out_;
    static inline int status_ = -1;
    static inline std::string message_;
    static inline std::vector<Triple>* points_ = nullptr;
};

TEST_F(ProjExportTest, WritesEveryFileWithTheTriangulationsUnderPROJsLimit) {
    ASSERT_EQ(status_, 0) << message_;
    for (const char* name :
         {"htrs-egsa-tinshift.json", "htrs-egsa-tinshift-87.json", "htrs-egsa-tinshift-geo.json",
          "htrs-egsa-tinshift-87-geo.json", "geo07-to-tm87.pipeline", "tm87-to-geo07.pipeline",
          "tm07-to-tm87.pipeline", "tm87-to-tm07.pipeline", "tm07-to-tm87-keep-heights.pipeline",
          "tm87-to-tm07-keep-heights.pipeline", "htrs-egsa-gridshift.tif", "tm07-to-tm87-gridshift.pipeline",
          "htrs-egsa.db", "deviation.txt", "README.txt"}) {
        EXPECT_FALSE(test::ReadFile(out_ + "/" + name).empty()) << name;
    }
    // One line each, naming the tinshift by its file name alone.
    const std::string forward = test::ReadFile(out_ + "/tm07-to-tm87.pipeline");
    // The other tests split a pipeline into words and pass them on as arguments, which works only
    // if the file holds nothing but the pipeline.
    EXPECT_EQ(std::count(forward.begin(), forward.end(), '\n'), 1);
    EXPECT_NE(forward.find("+proj=tinshift +file=htrs-egsa-tinshift.json +step +inv +proj=tmerc"),
              std::string::npos);
    EXPECT_NE(test::ReadFile(out_ + "/tm87-to-tm07.pipeline")
                  .find("+step +proj=tinshift +file=htrs-egsa-tinshift-87.json"),
              std::string::npos);
    EXPECT_NE(test::ReadFile(out_ + "/tm07-to-tm87-keep-heights.pipeline").find("+proj=push +v_3"),
              std::string::npos);
    // The sharp nodes cut cells into sub-cells; the smooth rest is merged into blocks.
    const std::string deviation = test::ReadFile(out_ + "/deviation.txt");
    const std::regex cut(
        "htrs-egsa-tinshift.json: [0-9]+ vertices, [0-9]+ triangles; ([0-9]+) planar blocks of whole "
        "cells, ([0-9]+) cells cut");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(deviation, m, cut)) << deviation;
    EXPECT_GT(std::stoi(m[2]), 0);
    // Each of the 165 cells is either cut or part of a block. If no block held more than one cell,
    // the two numbers would add up to 165, so a smaller sum shows that cells were merged.
    EXPECT_LT(std::stoi(m[1]) + std::stoi(m[2]), (Rows - 1) * (Cols - 1));
}

// Each pipeline through cct against the model at full precision, within 1 mm and within deviation.txt.
TEST_F(ProjExportTest, CctGivesTheModelsNumbersInEachDirection) {
    REQUIRE_PROGRAMS("cct");
    ASSERT_EQ(status_, 0) << message_;
    struct Case {
        const char* Pipeline;
        bool Forward;
        bool Heights; // the pipeline gives the model's heights (not the input's)
    };
    for (const Case& c :
         {Case{"tm07-to-tm87.pipeline", true, true}, Case{"tm07-to-tm87-keep-heights.pipeline", true, false},
          Case{"tm87-to-tm07.pipeline", false, true},
          Case{"tm87-to-tm07-keep-heights.pipeline", false, false}}) {
        // The way back starts from the model's own TM87 results, so both directions cover the same
        // ground.
        std::vector<Triple> points = c.Forward ? *points_ : Tm87Points();
        const std::vector<Triple> model = ModelOf(points, c.Forward);
        ASSERT_GT(points.size(), 1000u);
        const std::string input = WritePoints("points.txt", points);
        // Seven decimals are a tenth of a micrometre, so the printed rounding plays no part beside
        // the 1 mm limit.
        std::vector<std::string> args{"cct", "-d", "7"};
        std::istringstream words(Pipeline(c.Pipeline));
        // Each part of the pipeline becomes an argument of its own, and the file of points has to
        // follow as the last one.
        for (std::string w; words >> w;) {
            args.push_back(w);
        }
        args.push_back(input);
        const auto [status, out] = RunProgram(args, folder_->Path().string(), {ProjData()});
        ASSERT_EQ(status, 0) << c.Pipeline;
        const auto rows = NumberRows(out);
        const std::array<double, 3> largest = Largest(rows, model);
        EXPECT_LE(largest[0], 0.001) << c.Pipeline;
        EXPECT_LE(largest[1], 0.001) << c.Pipeline;
        const std::string route = c.Pipeline;
        // The figure has to be an upper bound for any point and not just for those the exporter
        // tried; these random points put that to the test.
        EXPECT_LE(largest[0], Figure(route + ":", "E")) << c.Pipeline;
        EXPECT_LE(largest[1], Figure(route + ":", "N")) << c.Pipeline;
        if (c.Heights) {
            EXPECT_LE(largest[2], 0.001) << c.Pipeline;
            EXPECT_LE(largest[2], Figure(route + ":", "H")) << c.Pipeline;
        } else {
            // The routes that keep heights are compared with the input's height instead, since the
            // model's would differ.
            for (std::size_t i = 0; i < rows.size(); ++i) {
                ASSERT_NEAR(rows[i].at(2), points[i][2], 1e-6) << c.Pipeline;
            }
        }
    }
}

// The converter itself, as a user runs it, to the millimetre it prints: cct, and cs2cs through the database
// from latitude and longitude, within 1 mm plus its rounding.
TEST_F(ProjExportTest, TheRoutesAgreeWithTheConverter) {
    REQUIRE_PROGRAMS("cct", "cs2cs");
    ASSERT_EQ(status_, 0) << message_;
    // Points are stored cell by cell, so 300 of them cover the first row of 15 cells and about
    // half of the second.
    std::vector<Triple> tm07(points_->begin(), points_->begin() + 300);
    std::vector<Triple> geo;
    for (const Triple& p : tm07) {
        geo.push_back(GeoOf(p));
    }
    std::vector<std::string> cct{"cct", "-d", "4"};
    std::istringstream words(Pipeline("tm07-to-tm87.pipeline"));
    for (std::string w; words >> w;) {
        cct.push_back(w);
    }
    const std::vector<std::string> env{ProjData(), "PROJ_AUX_DB=" + out_ + "/htrs-egsa.db"};
    // Points is a reference, which works because both lists are made before the loop and outlive
    // it.
    struct Case {
        const char* Form;
        const std::vector<Triple>& Points;
        std::vector<std::string> Program;
        bool FileArgument; // the points as the program's last argument, else on its standard input
    };
    for (const Case& c : {Case{"tm07", tm07, cct, true},
                          Case{"geo07", geo, {"cs2cs", "-d", "4", "HTRSEGSA:HTRS07", "EPSG:2100"}, false}}) {
        std::string csv;
        for (const Triple& p : c.Points) {
            std::ostringstream line;
            line.precision(17);
            line << p[0] << "," << p[1] << "," << p[2] << "\n";
            csv += line.str();
        }
        test::WriteBytes(folder_->File("points.csv"), csv);
        // The converter runs as a separate process on the same points, with the three TM87 columns
        // picked out in the order in which PROJ prints them.
        const test::ProcessEnd converted = test::RunToolProcess(
            "htrs-egsa-convert",
            {"--grid", grid_, "--from", c.Form, "--select", "E87,N87,H87", "-q", folder_->File("points.csv")},
            folder_->Path().string());
        ASSERT_EQ(converted.Status, 0) << converted.Err;
        std::vector<std::string> lines = test::Lines(converted.Out);
        // One line more than the points, for the header; lines[i + 1] therefore belongs to point
        // i.
        ASSERT_EQ(lines.size(), c.Points.size() + 1);
        std::vector<std::string> args = c.Program;
        const std::string input = WritePoints("points.txt", c.Points);
        if (c.FileArgument) {
            args.push_back(input);
        }
        const auto [status, out] =
            RunProgram(args, folder_->Path().string(), env, c.FileArgument ? "/dev/null" : input);
        ASSERT_EQ(status, 0) << c.Form;
        const auto rows = NumberRows(out);
        ASSERT_EQ(rows.size(), c.Points.size()) << c.Form;
        for (std::size_t i = 0; i < c.Points.size(); ++i) {
            // Commas become spaces so that the stream can read the three numbers one after the
            // other.
            std::replace(lines[i + 1].begin(), lines[i + 1].end(), ',', ' ');
            std::istringstream in(lines[i + 1]);
            Triple v{};
            in >> v[0] >> v[1] >> v[2];
            for (std::size_t k = 0; k < 3; ++k) {
                // 1 mm for the route and 0.5 mm for the converter's rounding to the millimetre.
                EXPECT_LE(std::abs(rows[i][k] - v[k]), 0.0015)
                    << c.Form << " point " << i << " component " << k;
            }
        }
    }
}

// cs2cs through the auxiliary database picks the model's own transformation in each direction.
TEST_F(ProjExportTest, Cs2csThroughTheDatabase) {
    REQUIRE_PROGRAMS("cs2cs");
    ASSERT_EQ(status_, 0) << message_;
    // The auxiliary database adds the HTRSEGSA codes to PROJ's own. It names its grid files
    // without a folder, so ProjData is needed along with it.
    const std::string aux = "PROJ_AUX_DB=" + out_ + "/htrs-egsa.db";
    for (const bool forward : {true, false}) {
        std::vector<Triple> points = forward ? *points_ : Tm87Points();
        const std::vector<Triple> model = ModelOf(points, forward);
        const std::string input = WritePoints("points.txt", points);
        std::vector<std::string> args{"cs2cs", "-d", "7"};
        // Only the two systems are named; which transformation is used is left to PROJ. A wrong
        // pick, such as a plain datum shift, would show as a deviation far above the limit.
        args.push_back(forward ? "HTRSEGSA:TM07" : "EPSG:2100");
        args.push_back(forward ? "EPSG:2100" : "HTRSEGSA:TM07");
        const auto [status, out] = RunProgram(args, folder_->Path().string(), {ProjData(), aux}, input);
        ASSERT_EQ(status, 0);
        const std::array<double, 3> largest = Largest(NumberRows(out), model);
        EXPECT_LE(largest[0], 0.001) << forward;
        EXPECT_LE(largest[1], 0.001) << forward;
        EXPECT_LE(largest[2], 0.001) << forward;
        const std::string route = forward ? "HTRSEGSA:TM07 -> EPSG:2100" : "EPSG:2100 -> HTRSEGSA:TM07";
        EXPECT_LE(largest[0], Figure(route, "E"));
        EXPECT_LE(largest[1], Figure(route, "N"));
    }
}

// cs2cs through the database from HTRSEGSA:HTRS07 latitude, longitude to EPSG:2100, against the converter's
// --from geo07 (X, Y, Z rounded to the millimetre), and back to latitude and longitude, against its lat07,
// lon07: within 1 mm on the ground, and within deviation.txt; projinfo lists the model's operation first.
TEST_F(ProjExportTest, Cs2csBetweenLatitudeLongitudeAndTm87ThroughTheDatabase) {
    REQUIRE_PROGRAMS("cs2cs", "projinfo");
    ASSERT_EQ(status_, 0) << message_;
    ToolGrid grid;
    ASSERT_EQ(LoadToolGrid(grid_, grid), "");
    Model model(grid);
    const std::vector<std::string> env{ProjData(), "PROJ_AUX_DB=" + out_ + "/htrs-egsa.db"};
    const std::string folder = folder_->Path().string();
    // There: the test points as latitude and longitude.
    std::vector<Triple> geo;
    std::vector<Triple> to87;
    for (const Triple& p : *points_) {
        const Triple g = GeoOf(p);
        // The same filter as in ModelOf, written out because the input to keep is the geographic
        // position and not the TM07 one.
        if (const std::optional<Triple> m = model.Geo07ToTm87(g)) {
            geo.push_back(g);
            to87.push_back(*m);
        }
    }
    ASSERT_GT(geo.size(), 1000u);
    // Not const, since the way back assigns to the same two variables. Ten decimals apply to the
    // metres that come out.
    auto [status, out] = RunProgram({"cs2cs", "-d", "10", "HTRSEGSA:HTRS07", "EPSG:2100"}, folder, env,
                                    WritePoints("geo.txt", geo));
    ASSERT_EQ(status, 0);
    const std::array<double, 3> there = Largest(NumberRows(out), to87);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_LE(there[k], 0.001) << k;
        EXPECT_LE(there[k], Figure("HTRSEGSA:HTRS07 -> EPSG:2100", k == 0 ? "E" : k == 1 ? "N" : "H")) << k;
    }
    // Back: from the model's TM87 positions of the points.
    std::vector<Triple> tm87 = Tm87Points();
    std::vector<Triple> back;
    std::vector<Triple> kept;
    for (const Triple& p : tm87) {
        if (const std::optional<Triple> g = model.Tm87ToGeo07(p)) {
            kept.push_back(p);
            back.push_back(*g);
        }
    }
    // Twelve decimals because the output is in degrees: 1 mm on the ground is about 9e-9 of a
    // degree.
    std::tie(status, out) = RunProgram({"cs2cs", "-d", "12", "EPSG:2100", "HTRSEGSA:HTRS07"}, folder, env,
                                       WritePoints("tm87.txt", kept));
    ASSERT_EQ(status, 0);
    const auto rows = NumberRows(out);
    ASSERT_EQ(rows.size(), back.size());
    std::array<double, 3> largest{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double lat = back[i][0] * Pi / 180.0;
        // Degrees to metres on the ground, with radii a little above GRS80's there.
        const double metre = 6.41e6 * Pi / 180.0;
        // Column 1 is the longitude, which counts as easting. A degree of it shrinks with the
        // cosine of the latitude, while a degree of latitude does not.
        largest[0] = std::max(largest[0], std::abs(rows[i].at(1) - back[i][1]) * metre * std::cos(lat));
        largest[1] = std::max(largest[1], std::abs(rows[i].at(0) - back[i][0]) * metre);
        largest[2] = std::max(largest[2], std::abs(rows[i].at(2) - back[i][2]));
    }
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_LE(largest[k], 0.001) << k;
    }
    // The radius used is a little too large and so overstates the distance; the 0.01 mm makes up
    // for that against a figure that may be just met.
    EXPECT_LE(largest[0], Figure("EPSG:2100 -> HTRSEGSA:HTRS07", "E") + 1e-5);
    EXPECT_LE(largest[1], Figure("EPSG:2100 -> HTRSEGSA:HTRS07", "N") + 1e-5);
    ExpectTheModelsOperationsFirst(folder, env);
}

// ogr2ogr with PROJ_AUX_DB converts a GeoPackage in HTRSEGSA:TM07 to EPSG:2100 with the model's numbers.
TEST_F(ProjExportTest, Ogr2ogrConvertsAGeoPackageThroughTheDatabase) {
    REQUIRE_PROGRAMS("ogr2ogr");
    ASSERT_EQ(status_, 0) << message_;
    std::vector<Triple> points(points_->begin(), points_->begin() + 200);
    // The CSV layer carries no height, so the model is asked for the same points at height 0.
    for (Triple& p : points) {
        p[2] = 0.0;
    }
    std::string csv = "id,E,N\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
        std::ostringstream line;
        line.precision(17);
        line << i << "," << points[i][0] << "," << points[i][1] << "\n";
        csv += line.str();
    }
    test::WriteBytes(folder_->File("layer.csv"), csv);
    const std::string folder = folder_->Path().string();
    const std::vector<std::string> env{ProjData(), "PROJ_AUX_DB=" + out_ + "/htrs-egsa.db"};
    // Three runs: -a_srs only labels the points as TM07, -t_srs in the second run does the
    // conversion, and the third writes the result as text. Each needs the output of the one
    // before, hence the ASSERTs.
    ASSERT_EQ(RunProgram({"ogr2ogr", "-f", "GPKG", folder + "/in07.gpkg", folder + "/layer.csv", "-oo",
                          "X_POSSIBLE_NAMES=E", "-oo", "Y_POSSIBLE_NAMES=N", "-a_srs", "HTRSEGSA:TM07",
                          "-nln", "points"},
                         folder, env)
                  .first,
              0);
    ASSERT_EQ(RunProgram({"ogr2ogr", "-f", "GPKG", "-t_srs", "EPSG:2100", folder + "/out87.gpkg",
                          folder + "/in07.gpkg"},
                         folder, env)
                  .first,
              0);
    ASSERT_EQ(RunProgram({"ogr2ogr", "-f", "CSV", folder + "/out87.csv", folder + "/out87.gpkg", "-lco",
                          "GEOMETRY=AS_XY"},
                         folder, env)
                  .first,
              0);
    const std::vector<Triple> model = ModelOf(points, true);
    // ModelOf may drop points, and the layer holds all 200; with one missing, the later lines
    // would be compared with the wrong results.
    ASSERT_EQ(model.size(), points.size());
    const std::vector<std::string> lines = test::Lines(test::ReadFile(folder + "/out87.csv"));
    ASSERT_EQ(lines.size(), points.size() + 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // X,Y,id,E,N: the geometry first.
        const double x = std::stod(lines[i + 1].substr(0, lines[i + 1].find(',')));
        // stod stops at the next comma, so the rest of the line does no harm.
        const double y = std::stod(lines[i + 1].substr(lines[i + 1].find(',') + 1));
        EXPECT_NEAR(x, model[i][0], 0.001) << i;
        EXPECT_NEAR(y, model[i][1], 0.001) << i;
    }
}

// gdalinfo reads the GeoTIFF's tags and bands; its node values are the grid's corrections with PROJ's
// tmerc folded in, and equal the tinshift's displacements.
TEST_F(ProjExportTest, GdalinfoReadsTheGridshiftGeoTiff) {
    REQUIRE_PROGRAMS("gdalinfo", "gdallocationinfo");
    ASSERT_EQ(status_, 0) << message_;
    const std::string tif = out_ + "/htrs-egsa-gridshift.tif";
    const std::string folder = folder_->Path().string();
    const auto [status, info] = RunProgram({"gdalinfo", tif}, folder, {});
    ASSERT_EQ(status, 0);
    for (const char* expected :
         {"Size is 16, 12", "AREA_OR_POINT=Point", "TYPE=HORIZONTAL_OFFSET", "Description = easting_offset",
          "Description = northing_offset", "Unit Type: metre", "Type=Float32",
          "Pixel Size = (2000.000000000000000,-2000.000000000000000)",
          "PARAMETER[\"False northing\",-2000000"}) {
        EXPECT_NE(info.find(expected), std::string::npos) << expected << "\n" << info;
    }
    // The first vertices of the tinshift that are nodes, by position.
    const std::string json = test::ReadFile(out_ + "/htrs-egsa-tinshift.json");
    // Matches lists of exactly four numbers, which are the vertices: source easting and northing,
    // then target easting and northing. The triangles' lists do not have that form.
    const std::regex vertex("\\[([0-9.]+),([0-9.]+),([0-9.]+),([0-9.]+)\\]");
    std::map<std::pair<long, long>, std::array<double, 2>> displacements;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), vertex); it != std::sregex_iterator();
         ++it) {
        const double e = std::stod((*it)[1]);
        const double n = std::stod((*it)[2]);
        // The key is the position rounded to the metre, so that a node can be looked up without
        // comparing doubles. The value is the target minus the source.
        displacements[{std::lround(e), std::lround(n)}] = {std::stod((*it)[3]) - e, std::stod((*it)[4]) - n};
    }
    const std::regex foldLine(
        "Each target differs from the node plus its correction by at most ([0-9.]+) mm");
    std::smatch m;
    const std::string deviation = test::ReadFile(out_ + "/deviation.txt");
    ASSERT_TRUE(std::regex_search(deviation, m, foldLine));
    const double fold = std::stod(m[1]) / 1000.0;
    // The grid reaches far enough west for the two projections to differ by more than half a
    // millimetre. A smaller figure would mean that the difference had not been folded in, a larger
    // one than 5 mm that something else had.
    EXPECT_GT(fold, 0.0005);
    EXPECT_LT(fold, 0.005);
    int checked = 0;
    // Rows 2, 5, 8 and 11 with columns 2, 5, 8, 11 and 14 make 20 nodes, all off the grid's edge;
    // (11, 11) is in the checkerboard patch.
    for (int r = 2; r <= Rows - 1; r += 3) {
        for (int c = 2; c <= Cols - 1; c += 3) {
            const double e = 120000.0 + 2000.0 * (c - 1);
            const double n = 2000000.0 + 2000.0 * (r - 1);
            const auto [s, values] = RunProgram(
                {"gdallocationinfo", "-valonly", "-geoloc", tif, std::to_string(e), std::to_string(n)},
                folder, {});
            ASSERT_EQ(s, 0);
            const auto rows = NumberRows(values);
            // The program prints one value per band, each on its own line, with the easting offset
            // first.
            ASSERT_EQ(rows.size(), 2u);
            const test::NodeCodes codes = TestCodes(r, c);
            // Within the fold of PROJ's tmerc, as deviation.txt gives it.
            EXPECT_NEAR(rows[0][0], codes.DeCode / 10000.0, fold) << r << "," << c;
            EXPECT_NEAR(rows[1][0], codes.DnCode / 10000.0, fold) << r << "," << c;
            const auto found = displacements.find({std::lround(e), std::lround(n)});
            // Where cells were merged into a block, the nodes inside are no vertices of the
            // triangulation, so not finding one is normal.
            if (found != displacements.end()) {
                EXPECT_NEAR(rows[0][0], found->second[0], 1e-5);
                EXPECT_NEAR(rows[1][0], found->second[1], 1e-5);
                ++checked;
            }
        }
    }
    // Without this the comparison with the tinshift could pass by finding no vertex at all.
    EXPECT_GT(checked, 0);
}

// Points made with each route: compare-routes names that route.
TEST_F(ProjExportTest, CompareRoutesNamesTheRouteThatMadeThePoints) {
    REQUIRE_PROGRAMS("cct");
    std::vector<Triple> points;
    for (int k = 0; k < 20; ++k) {
        // The last point is at E 149030, N 2020190, so the whole diagonal line stays inside the
        // grid and the model can convert each point.
        points.push_back({123000.0 + 1370.0 * k, 2001000.0 + 1010.0 * k, 0.0});
    }
    const std::string input = WritePoints("routes.txt", points);
    // The two strings differ only in the false northing, -2000000 against 0. That is why the
    // identity route below is a plain shift of 2000000 in northing.
    const std::string tm07 =
        "+proj=tmerc +lat_0=0 +lon_0=24 +k=0.9996 +x_0=500000 +y_0=-2000000 +ellps=GRS80";
    const std::string tm87 = "+proj=tmerc +lat_0=0 +lon_0=24 +k=0.9996 +x_0=500000 +y_0=0 +ellps=GRS80";
    // The shift of EPSG:1272 from WGS 84 to GGRS87 (the reverse of its GGRS87 to WGS 84), and with the
    // signs that a towgs84 written the wrong way round gives.
    auto shifted = [&](const std::string& helmert) {
        // Undoes the TM07 projection, goes to geocentric coordinates, where the three-part shift
        // applies, and comes back through latitude and longitude to TM87.
        return "+proj=pipeline +step +inv " + tm07 + " +step +proj=cart +ellps=GRS80 +step " + helmert +
               " +step +inv +proj=cart +ellps=GRS80 +step " + tm87;
    };
    const std::vector<std::pair<std::string, std::string>> made{
        {"EPSG:1272 (towgs84)", shifted("+proj=helmert +x=199.87 +y=-74.79 +z=-246.62")},
        {"towgs84 of EPSG:1272, signs flipped", shifted("+proj=helmert +x=-199.87 +y=74.79 +z=246.62")},
        {"identity", "+proj=affine +yoff=2000000"},
    };
    auto compare = [&](const std::vector<Triple>& given) {
        // Pairs point i with given[i], so the list handed in needs an entry for each point, in the
        // same order.
        std::string text = "id,E07,N07,E87,N87\n";
        for (std::size_t i = 0; i < points.size(); ++i) {
            std::ostringstream line;
            line.precision(12);
            line << "p" << i << "," << points[i][0] << "," << points[i][1] << "," << given[i][0] << ","
                 << given[i][1] << "\n";
            text += line.str();
        }
        return test::RunTool(apps::GridToolMain, {"compare-routes", grid_}, text);
    };
    for (const auto& [name, pipeline] : made) {
        std::vector<std::string> args{"cct", "-d", "4"};
        std::istringstream words(pipeline);
        for (std::string w; words >> w;) {
            args.push_back(w);
        }
        args.push_back(input);
        const auto [status, out] = RunProgram(args, folder_->Path().string(), {});
        ASSERT_EQ(status, 0);
        std::vector<Triple> given;
        for (const auto& row : NumberRows(out)) {
            given.push_back({row.at(0), row.at(1), 0.0});
        }
        const test::ToolResult r = compare(given);
        EXPECT_EQ(r.Status, 0) << r.Out << r.Err;
        // Only the start of the RMS is compared: cct prints four decimals, and that rounding may
        // leave a small remainder. Anything below 0.01 m is accepted.
        EXPECT_NE(r.Out.find("fits: " + name + " (RMS 0.00"), std::string::npos) << name << "\n" << r.Out;
    }
    std::vector<Triple> byModel = points;
    // Works on a copy; the size check that follows makes sure that no point was dropped, since
    // compare pairs by index.
    const std::vector<Triple> model = ModelOf(byModel, true);
    ASSERT_EQ(model.size(), points.size());
    const test::ToolResult r = compare(model);
    EXPECT_EQ(r.Status, 0) << r.Out << r.Err;
    EXPECT_NE(r.Out.find("fits: model (RMS 0.0000 m over 20 points)"), std::string::npos) << r.Out;
    // The same points given as HTRS07 latitude and longitude.
    std::string geographic = "id;lat07;lon07;E87;N87\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
        const LatLon g = FromTm(points[i][0], FromTm07Northing(points[i][1]));
        std::ostringstream line;
        line.precision(15);
        // Semicolons separate the columns here, and the header names lat07 and lon07, to go with
        // --from geo07.
        line << "p" << i << ";" << g.Lat * 180.0 / Pi << ";" << g.Lon * 180.0 / Pi << ";" << model[i][0]
             << ";" << model[i][1] << "\n";
        geographic += line.str();
    }
    const test::ToolResult geo =
        test::RunTool(apps::GridToolMain, {"compare-routes", grid_, "--from", "geo07", "-"}, geographic);
    EXPECT_EQ(geo.Status, 0) << geo.Out << geo.Err;
    EXPECT_NE(geo.Out.find("fits: model (RMS 0.0"), std::string::npos) << geo.Out;
    // A route of the user's own joins the candidates: the identity 60 cm further east.
    std::string text;
    for (const Triple& p : points) {
        std::ostringstream line;
        line.precision(12);
        // No header and no ids: four numbers separated by spaces are accepted too.
        line << p[0] << " " << p[1] << " " << p[0] + 0.6 << " " << p[1] + 2000000.0 << "\n";
        text += line.str();
    }
    const test::ToolResult own =
        test::RunTool(apps::GridToolMain,
                      {"compare-routes", grid_, "--route=mine=+proj=affine +xoff=0.6 +yoff=2000000"}, text);
    EXPECT_EQ(own.Status, 0) << own.Out << own.Err;
    EXPECT_NE(own.Out.find("fits: mine (RMS 0.0000 m over 20 points)"), std::string::npos) << own.Out;
    // Points made by none of them: no route fits, and the nearest is named.
    std::vector<Triple> off = model;
    for (Triple& p : off) {
        // 0.6 m is far above the 0.050 m within which a route counts as fitting, yet the model is
        // still closer than the other candidates.
        p[0] += 0.6;
    }
    const test::ToolResult none = compare(off);
    // Status 1 means that the points were compared and nothing fitted; wrong arguments or input
    // give 2, as the next test shows.
    EXPECT_EQ(none.Status, 1);
    EXPECT_NE(none.Out.find("no route fits within 0.050 m; the nearest is model"), std::string::npos)
        << none.Out;
}

TEST_F(ProjExportTest, RefusesWhatItCannotUse) {
    struct Case {
        std::vector<std::string> Args;
        std::string Input;
        int Status;
        std::string Message;
    };
    // An existing plain file serves twice: as an output path that is not a folder and as a grid
    // that cannot be loaded.
    const std::string file = folder_->File("a-file");
    test::WriteBytes(file, "x");
    for (const Case& c : std::vector<Case>{
             {{"export-proj", grid_}, "", 2, "export-proj takes FILE DIR"},
             {{"export-proj", grid_, file}, "", 2, "is not a folder"},
             {{"export-proj", file, folder_->File("x")}, "", 2, "a-file"},
             {{"compare-routes", grid_, "--from", "xyz07"}, "", 2, "--from needs tm07 or geo07"},
             {{"compare-routes", grid_, "--route", "nopipeline"}, "", 2, "--route needs NAME=PIPELINE"},
             {{"compare-routes", grid_, "--fit", "-1"}, "", 2, "--fit needs a positive number"},
             {{"compare-routes", grid_}, "E,N,E87,N87\n1,2,3\n", 2, "line 2: needs [id,] E07, N07, E87, N87"},
             {{"compare-routes", grid_}, "# nothing\n", 2, "holds no points"},
             {{"compare-routes", grid_, "--route", "bad=+proj=nosuchthing"},
              "130000 2010000 1 2\n",
              2,
              "route bad"},
         }) {
        const test::ToolResult r = test::RunTool(apps::GridToolMain, c.Args, c.Input);
        EXPECT_EQ(r.Status, c.Status) << c.Message << "\n" << r.Err;
        // Each message is looked for as a part of the error output, so the tool may put its own
        // words around it.
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    }
}

// The demo grid, the size of the real one: both triangulations well under PROJ 9.1.1's 10 MB limit on a
// tinshift file, read by cct, and the whole export within 1 mm of the model.
using DemoExportTest = test::DemoGridSuite;

TEST_F(DemoExportTest, TheTriangulationsOfAGridOfGreeceFitPROJsLimit) {
    REQUIRE_PROGRAMS("cct", "projinfo");
    const std::string out = dir_->File("proj");
    const test::ToolResult r = test::RunTool(apps::GridToolMain, {"export-proj", grid_, out});
    ASSERT_EQ(r.Status, 0) << r.Err;
    for (const char* name : {"htrs-egsa-tinshift.json", "htrs-egsa-tinshift-87.json"}) {
        const std::size_t size = test::ReadFile(out + "/" + name).size();
        // The lower bound catches a file that is empty or all but empty, which would pass the
        // upper one with ease.
        EXPECT_GT(size, 100000u) << name;
        EXPECT_LT(size, 5u * 1000 * 1000) << name;
    }
    // The triangulation from latitude and longitude, built tighter for the converter's rounding of X, Y, Z:
    // in two files under PROJ 9.1.1's limit, and so the way back.
    for (const char* name : {"htrs-egsa-tinshift-geo.json", "htrs-egsa-tinshift-geo-2.json",
                             "htrs-egsa-tinshift-87-geo.json", "htrs-egsa-tinshift-87-geo-2.json"}) {
        const std::size_t size = test::ReadFile(out + "/" + name).size();
        EXPECT_GT(size, 100000u) << name;
        EXPECT_LT(size, 10u * 1000 * 1000) << name;
    }
    const std::regex summary("largest deviation from the model, E or N: ([0-9.]+) mm TM07 -> TM87, ([0-9.]+) "
                             "mm TM87 -> TM07, ([0-9.]+) mm HTRS07 -> TM87, ([0-9.]+) mm TM87 -> HTRS07");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.Out, m, summary)) << r.Out;
    // Groups 1 to 4 are the four routes in the order of the summary line; group 0 is the whole
    // match and no number.
    for (std::size_t k = 1; k <= 4; ++k) {
        EXPECT_LE(std::stod(m[k]), 1.0) << k;
    }
    const char* own = proj_info().searchpath;
    // The same search path as ProjData builds, written out because this test uses another fixture
    // and another output folder.
    const std::vector<std::string> env{"PROJ_DATA=" + out + ":" + (own != nullptr ? own : "/usr/share/proj"),
                                       "PROJ_AUX_DB=" + out + "/htrs-egsa.db"};
    ExpectTheModelsOperationsFirst(dir_->Path().string(), env);
    std::vector<std::string> args{"cct", "-d", "4"};
    std::istringstream words(test::ReadFile(out + "/tm07-to-tm87.pipeline"));
    for (std::string w; words >> w;) {
        args.push_back(w);
    }
    test::WriteBytes(dir_->File("one.txt"), "476543.210 2205432.100 150\n");
    args.push_back(dir_->File("one.txt"));
    // A successful run also shows that cct can load a triangulation of this size, which the file
    // sizes alone do not prove.
    const auto [status, text] = RunProgram(args, dir_->Path().string(), env);
    ASSERT_EQ(status, 0);
    const auto rows = NumberRows(text);
    ASSERT_EQ(rows.size(), 1u);
    ToolGrid grid;
    ASSERT_EQ(LoadToolGrid(grid_, grid), "");
    // The Model is a temporary that ends with this statement; the result is held by value and
    // stays valid.
    const std::optional<Triple> model = Model(grid).Tm07ToTm87({476543.210, 2205432.100, 150.0});
    ASSERT_TRUE(model);
    EXPECT_NEAR(rows[0].at(0), (*model)[0], 0.001);
    EXPECT_NEAR(rows[0].at(1), (*model)[1], 0.001);
}

} // namespace
} // namespace hte::projexport
