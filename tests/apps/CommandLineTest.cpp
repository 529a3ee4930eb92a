// The tools' command lines: the spellings getopt_long accepts give the same run, --version and --help in
// the form manual-page generators read, and usage errors that name the option.
#include "apps/convert/ConvertCommand.h"
#include "apps/grid/GridTool.h"

#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hte::tools {
namespace {

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteGrid(grid_, test::SmallGridHeader(), test::SmallGridCodes);
        test::WriteBytes(input_, "p1,403000,2102000,10\np2,403500,2102500,10\n");
    }
    test::TempDir dir_;
    std::string grid_ = dir_.File("small.dne");
    std::string input_ = dir_.File("points.txt");
    std::string output_ = dir_.File("out.csv");
};

TEST_F(CommandLineTest, EverySpellingOfTheSameOptionsGivesTheSameRun) {
    const test::ToolResult plain = test::RunTool(ConvertMain, {"--grid", grid_, "--from", "tm07", input_});
    ASSERT_EQ(plain.Status, 0) << plain.Err;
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
        const bool fromStdin = args.back() == "-";
        const test::ToolResult r =
            test::RunTool(ConvertMain, args, fromStdin ? test::ReadFile(input_) : std::string());
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Out, plain.Out);
    }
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
        ASSERT_GE(lines.size(), 3U);
        EXPECT_TRUE(lines[0].starts_with(std::string(c.Program) + " - ")) << lines[0];
        EXPECT_TRUE(lines[2].starts_with(std::string("Usage: ") + c.Program + " ")) << lines[2];
        EXPECT_NE(help.Out.find("\n  -h, --help"), std::string::npos);
        EXPECT_NE(help.Out.find("--version"), std::string::npos);
    }
}

TEST_F(CommandLineTest, GridToolWritesToStandardOutputForADashAndNeverAFileNamedDash) {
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
    EXPECT_FALSE(std::filesystem::exists("-"));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("-")));
}

} // namespace
} // namespace hte::tools
