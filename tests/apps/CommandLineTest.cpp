// The tools' command lines: the spellings getopt_long accepts give the same run, --version and --help in
// the form manual-page generators read, and usage errors that name the option.
#include "apps/convert/ConvertCommand.h"
#include "apps/exercises/ExercisesCommand.h"
#include "apps/explain/ExplainTool.h"
#include "apps/grid/GridTool.h"
#include "apps/layers/LayersCommand.h"
#include "cli/ToolMain.h"
#include "grid/DemoGrid.h"

#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace hte::apps;
using namespace hte::cli;
using namespace hte::grid;

namespace hte::test {
namespace {

// Each test gets its own temporary folder holding a small grid and a two-point input. SetUp writes
// both files, so a test can run a tool on them at once.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteGrid(grid_, test::SmallGridHeader(), test::SmallGridCodes);
        // Both points must lie inside the small grid, E 400000 to 406000 and N 2100000 to 2104000.
        // A point outside would make the converter's status non-zero and break the tests that
        // expect 0.
        test::WriteBytes(input_, "p1,403000,2102000,10\np2,403500,2102500,10\n");
    }
    // Must stay the first member: members are initialised in declaration order, and the three
    // paths below call dir_.File in their initialisers.
    test::TempDir dir_;
    std::string grid_ = dir_.File("small.dne");
    std::string input_ = dir_.File("points.txt");
    // A path only. Nothing exists there until a tool is told to write it.
    std::string output_ = dir_.File("out.csv");
};

TEST_F(CommandLineTest, EverySpellingOfTheSameOptionsGivesTheSameRun) {
    // The reference run, with options in their long form and values as separate arguments. It is
    // asserted because every later comparison uses its output.
    const test::ToolResult plain = test::RunTool(ConvertMain, {"--grid", grid_, "--from", "tm07", input_});
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    // These vary the joined value, the operand's place, shortened names, "--" before the operand,
    // "-o-" for standard output, and "-" for standard input together with three threads. The
    // thread count must not change the bytes either.
    const std::vector<std::vector<std::string>> spellings{
        {"--grid=" + grid_, "--from=tm07", input_},
        {input_, "--from", "tm07", "--grid", grid_},
        {"--gr", grid_, "--fr=tm07", input_}, // unambiguous abbreviations
        {"--grid", grid_, "--from", "tm07", "--", input_},
        {"--grid", grid_, "--from", "tm07", "-o-", input_},
        {"--grid", grid_, "--from", "tm07", "--threads=3", "-"},
    };
    for (const auto& args : spellings) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        // Only the last spelling ends in "-", so it alone gets the points through standard input.
        // The others get an empty stream, so a run that read it in place of the file would not
        // match.
        const bool fromStdin = args.back() == "-";
        const test::ToolResult r =
            test::RunTool(ConvertMain, args, fromStdin ? test::ReadFile(input_) : std::string());
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Out, plain.Out);
    }
    // A short option with its value joined on, "-o" directly followed by the path. The rows then
    // go to the file, so the file is compared instead of the captured output.
    const test::ToolResult toFile =
        test::RunTool(ConvertMain, {"-o" + output_, "--grid", grid_, "--from", "tm07", input_});
    EXPECT_EQ(toFile.Status, 0) << toFile.Err;
    EXPECT_EQ(test::ReadFile(output_), plain.Out);
}

TEST_F(CommandLineTest, UsageErrorsNameTheOptionAndExitWith2) {
    struct Case {
        std::vector<std::string> Args;
        const char* Says;
    };
    // Says is a fragment looked for in the error text, not the whole message. In the two "needs a
    // value" cases the option stands last, so no following argument can be taken as its value. The
    // last case names the same file twice, which still counts as two inputs.
    const Case cases[] = {
        {{"--grid", grid_, "--from", "tm07", "--bogus"}, "unknown or ambiguous option '--bogus'"},
        {{"--grid", grid_, "--from", "tm07", "-x"}, "unknown option '-x'"},
        {{"--from", "tm07", "--grid"}, "option '--grid' needs a value"},
        {{"--grid", grid_, "--from", "tm07", "-o"}, "option '-o' needs a value"},
        {{"--grid", grid_, "--from", "tm88"}, "--from needs xyz07, tm07, tm87, geo07 or geo87"},
        {{"--grid", grid_, "--from", "tm07", "--threads=0"}, "--threads needs a whole number from 1 to 256"},
        {{"--grid", grid_, "--from", "tm07", "--round-trip=yes"}, "option '--round-trip' takes no value"},
        {{"--grid", grid_, "--from", "tm07", input_, input_}, "more than one input file"},
    };
    for (const Case& c : cases) {
        const test::ToolResult r = test::RunTool(ConvertMain, c.Args);
        EXPECT_EQ(r.Status, 2) << c.Says;
        EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find("Try 'htrs-egsa-convert --help'."), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
}

// HTRS_EGSA_GRID names the grid of every program that takes --grid, the way PROJ_DATA works for PROJ; a
// --grid given still wins, and without either the usage error names both.
TEST_F(CommandLineTest, TheEnvironmentNamesTheGridWhenGridIsNotGiven) {
    using Main = int (*)(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&);
    // One runnable command line per program, each without --grid. The same arguments serve three
    // runs: no grid named, grid named by the environment, and both named.
    const struct {
        const char* Program;
        Main Run;
        std::vector<std::string> Args;
    } cases[] = {
        {"htrs-egsa-convert", ConvertMain, {"--from", "tm07", "-q", input_}},
        {"htrs-egsa-explain",
         [](const std::vector<std::string>& a, std::istream&, std::ostream& out, std::ostream& err) {
             // ExplainMain takes no input stream, so the lambda drops it to fit the Main
             // signature.
             return apps::ExplainMain(a, out, err);
         },
         {"--from", "tm07", "403000", "2102000", "10"}},
        {"htrs-egsa-exercises",
         ExercisesMain,
         {"make", "--count", "1", "--seed", "1", "--out", dir_.File("x")}},
        {"htrs-egsa-layers", LayersMain, {"--from", "tm07", "--to", "tm87", dir_.File("none.gpkg"), output_}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Program);
        // The variable may already be set in the shell that runs the tests, which would hide the
        // missing-grid error.
        unsetenv("HTRS_EGSA_GRID");
        const test::ToolResult without = test::RunTool(c.Run, c.Args);
        EXPECT_EQ(without.Status, 2);
        EXPECT_NE(without.Err.find("--grid FILE is required (or name the grid in HTRS_EGSA_GRID)"),
                  std::string::npos)
            << without.Err;
        setenv("HTRS_EGSA_GRID", grid_.c_str(), 1);
        const test::ToolResult with = test::RunTool(c.Run, c.Args);
        // The variable still names the good grid during this run, so an error about missing.dne
        // shows that the option was the one used.
        std::vector<std::string> given{"--grid", dir_.File("missing.dne")};
        given.insert(given.end(), c.Args.begin(), c.Args.end());
        const test::ToolResult overridden = test::RunTool(c.Run, given);
        // The variable belongs to the whole process, so it is cleared before the checks and does
        // not reach later tests.
        unsetenv("HTRS_EGSA_GRID");
        EXPECT_EQ(with.Err.find("is required"), std::string::npos) << with.Err;
        EXPECT_NE(overridden.Status, 0);
        // The layers program fails in both runs because none.gpkg does not exist. For it the
        // checks stop at the missing "is required" message and the non-zero status.
        if (std::string(c.Program) !=
            "htrs-egsa-layers") { // its input layer does not exist, and says so first
            EXPECT_EQ(with.Status, 0) << with.Err;
            EXPECT_NE(overridden.Err.find("missing.dne"), std::string::npos) << overridden.Err;
        }
    }
}

TEST(ToolVersionAndHelp, BothToolsPrintTheirVersionAndAManualPageShapedHelp) {
    struct Case {
        const char* Program;
        int (*Main)(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&);
    };
    for (const Case& c : {Case{"htrs-egsa-convert", ConvertMain}, Case{"htrs-egsa-grid", GridToolMain}}) {
        SCOPED_TRACE(c.Program);
        const test::ToolResult version = test::RunTool(c.Main, {"--version"});
        EXPECT_EQ(version.Status, 0);
        EXPECT_EQ(version.Out, std::string(c.Program) + " " + HTE_VERSION + "\n");
        const test::ToolResult help = test::RunTool(c.Main, {"--help"});
        EXPECT_EQ(help.Status, 0);
        const std::vector<std::string> lines = test::Lines(help.Out);
        // Guards the indexing below, which reads lines[0] for the name and lines[2] for the usage.
        ASSERT_GE(lines.size(), 3U);
        EXPECT_TRUE(lines[0].starts_with(std::string(c.Program) + " - ")) << lines[0];
        EXPECT_TRUE(lines[2].starts_with(std::string("Usage: ") + c.Program + " ")) << lines[2];
        // The line break and two spaces pin the option to the start of an indented line, so a
        // mention inside a sentence does not count.
        EXPECT_NE(help.Out.find("\n  -h, --help"), std::string::npos);
        EXPECT_NE(help.Out.find("--version"), std::string::npos);
    }
}

// Gives ExplainMain the four-argument signature of the other programs, so that it fits the Main
// pointer in the table below. The input stream is ignored.
int ExplainWithInput(const std::vector<std::string>& args, std::istream&, std::ostream& out,
                     std::ostream& err) {
    return apps::ExplainMain(args, out, err);
}

// -h, --help, --version and -q are read by one rule in every program that takes options: a usage error in the
// line wins, then --help over --version, and either needs none of the required options.
TEST(CommonOptions, EveryProgramReadsThemByOneRule) {
    // TakesQuiet is false for a program where -q is itself a usage error, which turns the expected
    // status from 0 to 2 and the expected output to nothing.
    struct Case {
        const char* Program;
        int (*Main)(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&);
        bool TakesQuiet;
    };
    for (const Case& c :
         {Case{"htrs-egsa-convert", ConvertMain, true}, Case{"htrs-egsa-exercises", ExercisesMain, true},
          Case{"htrs-egsa-layers", LayersMain, true}, Case{"htrs-egsa-explain", ExplainWithInput, false}}) {
        SCOPED_TRACE(c.Program);
        const std::string version = std::string(c.Program) + " " + HTE_VERSION + "\n";
        const test::ToolResult help = test::RunTool(c.Main, {"--help"});
        ASSERT_EQ(help.Status, 0);
        EXPECT_TRUE(help.Out.starts_with(std::string(c.Program) + " - ")) << help.Out;
        EXPECT_EQ(help.Err, "");
        // Both orders of -h and --version are tried, since help must win whichever comes first.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"-h"}, {"--hel"}, {"--version", "-h"}, {"-h", "--version"}}) {
            const test::ToolResult r = test::RunTool(c.Main, args);
            EXPECT_EQ(r.Status, 0) << args[0];
            EXPECT_EQ(r.Out, help.Out) << args[0];
        }
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"--version"}, {"--vers"}, {"--version", "--version"}}) {
            const test::ToolResult r = test::RunTool(c.Main, args);
            EXPECT_EQ(r.Status, 0);
            EXPECT_EQ(r.Out, version);
        }
        // After "--" the text "-h" is no longer an option, so no help may appear and the run ends
        // as a usage error.
        const test::ToolResult operand = test::RunTool(c.Main, {"--", "-h"}); // an operand after "--"
        EXPECT_EQ(operand.Status, 2);
        EXPECT_EQ(operand.Out, "");
        // The bad option comes after -h, so a program that printed help as soon as it met -h would
        // fail here.
        const test::ToolResult bad = test::RunTool(c.Main, {"-h", "--bogus"});
        EXPECT_EQ(bad.Status, 2);
        EXPECT_EQ(bad.Out, "");
        EXPECT_NE(bad.Err.find("unknown or ambiguous option '--bogus'"), std::string::npos) << bad.Err;
        EXPECT_EQ(test::RunTool(c.Main, {"--help=yes"}).Status, 2);
        // Two short options in one argument. Where -q is known this reads as -q -h and gives the
        // help; otherwise the unknown q is refused and nothing is printed.
        const test::ToolResult quiet = test::RunTool(c.Main, {"-qh"});
        EXPECT_EQ(quiet.Status, c.TakesQuiet ? 0 : 2);
        EXPECT_EQ(quiet.Out, c.TakesQuiet ? help.Out : "");
        EXPECT_EQ(test::RunTool(c.Main, {"--quiet", "--version"}).Out, c.TakesQuiet ? version : "");
    }
}

TEST_F(CommandLineTest, GridToolWritesToStandardOutputForADashAndNeverAFileNamedDash) {
    // The export to a real file gives the bytes that the dash runs below must send to standard
    // output.
    const test::ToolResult toFile =
        test::RunTool(GridToolMain, {"export", grid_, "--component", "de", output_});
    ASSERT_EQ(toFile.Status, 0) << toFile.Err;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", grid_, "--component", "de", "-"},
          std::vector<std::string>{"export", "--component=de", grid_, "-"}}) {
        const test::ToolResult r = test::RunTool(GridToolMain, args);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Out, test::ReadFile(output_));
    }
    const test::ToolResult demo = test::RunTool(GridToolMain, {"make-demo", "-"});
    EXPECT_EQ(demo.Status, 0) << demo.Err;
    const std::vector<std::byte> demoBytes = DemoGridFile();
    // Built from pointer and length because the grid is binary: a string made from the pointer
    // alone would stop at the first zero byte.
    EXPECT_EQ(demo.Out, std::string(reinterpret_cast<const char*>(demoBytes.data()), demoBytes.size()));
    // Looks in the working folder, where a relative path "-" would land, and then in the test's
    // own folder.
    EXPECT_FALSE(std::filesystem::exists("-"));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("-")));
}

// Messages name what they are about, and give a control byte of a path or a field as an escape, never raw
// to the terminal: a folder given as the input is named with the system's reason.
TEST_F(CommandLineTest, MessagesNameTheFileAndEscapeControlBytes) {
    // Terminal sequences that set the window title and clear the screen, with no slash, so the
    // text is a single file name. Each hex escape ends because the next character is not a hex
    // digit; keep that in mind when editing the text.
    const std::string escape = "x\x1b]0;owned\x07\x1b[2J";
    // The same text as it must be printed: the byte 0x1b becomes the four characters \x1b, and the
    // printable characters stay as they are.
    const std::string shown = "x\\x1b]0;owned\\x07\\x1b[2J";
    // The second point's easting holds a colour sequence, so it is not a number and the report has
    // to quote it.
    test::WriteBytes(dir_.File("bad.txt"), "p1,403000,2102000,10\np2,403\x1b[31m000,2102000,10\n");
    struct Case {
        const char* Name;
        ToolMainFunction Main;
        std::vector<std::string> Args;
        std::string Says;
    };
    // The paths with control bytes name files that were never created, so each run fails and must
    // print the path. In the last case the folder of the output file is missing, and the expected
    // text is the start of the printed path.
    const Case cases[] = {
        {"folder as input",
         ConvertMain,
         {"--grid", grid_, "--from", "tm07", dir_.Path().string()},
         "cannot read " + dir_.Path().string() + ": Is a directory"},
        {"folder to check",
         GridToolMain,
         {"check", grid_, "--from", "tm07", dir_.Path().string()},
         "cannot read " + dir_.Path().string() + ": Is a directory"},
        {"grid path", ConvertMain, {"--grid", dir_.File(escape), "--from", "tm07", input_}, dir_.File(shown)},
        {"field of a line",
         ConvertMain,
         {"--grid", grid_, "--from", "tm07", dir_.File("bad.txt")},
         "'403\\x1b[31m000'"},
        {"grid tool's file", GridToolMain, {"info", dir_.File(escape)}, dir_.File(shown)},
        {"grid tool's output",
         GridToolMain,
         {"export", grid_, "--component", "de", dir_.File(escape + "/o")},
         dir_.File(shown)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const test::ToolResult r = test::RunTool(c.Main, c.Args);
        EXPECT_NE(r.Status, 0);
        EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
        // Searches for either byte, ESC or BEL, anywhere in the errors, so one escaped copy does
        // not excuse a raw one elsewhere.
        EXPECT_EQ(r.Err.find_first_of("\x1b\x07"), std::string::npos) << r.Err;
    }
}

} // namespace
} // namespace hte::test
