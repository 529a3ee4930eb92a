// The tools run as processes, for what only a process shows: a signal that ends a run leaves no temporary
// file, and a closed standard input is not read as the points.
#include "tests/support/ToolProcess.h"
#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

namespace hte::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Waits until the folder holds a name that it did not hold before; false if none comes within a minute,
// which only a broken tool takes.
bool NewNameAppears(const fs::path& folder, const std::set<std::string>& before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Names(folder).size() > before.size()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A folder holding the small grid, and another for the tool's standard output and error.
class RunFolders {
protected:
    RunFolders() { WriteGrid(grid_, SmallGridHeader(), SmallGridCodes); }
    TempDir dir_;
    TempDir logs_;
    std::string grid_ = dir_.File("small.dne");
};

class SignalEndsRun : public ::testing::TestWithParam<int>, protected RunFolders {};
class ToolRun : public ::testing::Test, protected RunFolders {};

TEST_P(SignalEndsRun, RemovesTheTemporaryFileAndEndsAsTheSignalDoes) {
    const std::string output = dir_.File("out.csv");
    WriteBytes(output, "old contents\n");
    const std::set<std::string> before = Names(dir_.Path());

    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        ToolProcess run("htrs-egsa-convert",
                        {"--grid", grid_, "--from", "tm07", "--threads", threads, "-o", output},
                        logs_.Path().string(), ToolProcess::Input::Pipe);
        run.Write("p1,403000,2102000,10\np2,403500,2102500,10\n"); // the input stays open: the run waits
        ASSERT_TRUE(NewNameAppears(dir_.Path(), before)) << "the temporary output file";
        run.Kill(GetParam());
        const ProcessEnd end = run.Wait();
        EXPECT_EQ(end.Signal, GetParam()) << end.Err;
        EXPECT_EQ(Names(dir_.Path()), before);
        EXPECT_EQ(ReadFile(output), "old contents\n");
    }
}

// Signals whose default action ends a program, sent by another process (SIGXFSZ too: only the kernel's own
// SIGXFSZ, at a file-size limit, is taken as a failed write).
INSTANTIATE_TEST_SUITE_P(Signals, SignalEndsRun,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                           SIGVTALRM, SIGPROF, SIGPIPE, SIGXCPU, SIGXFSZ, SIGPWR, SIGABRT,
                                           SIGRTMIN),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const char* abbreviation = sigabbrev_np(info.param);
                             std::string name = "SIG";
                             name.append(info.param == SIGRTMIN ? "RTMIN" : abbreviation);
                             return name;
                         });

// A run that reaches the file-size limit (ulimit -f) says so and leaves no temporary file and the old
// output as it was, whether it writes an output file, the standard output or the demo grid.
TEST_F(ToolRun, PastTheFileSizeLimitSaysFileTooLargeAndLeavesNoTemporaryFile) {
    std::string points;
    for (int k = 0; k < 2000; ++k) {
        const std::string number = std::to_string(k);
        points.append("p").append(number).append(",403500,2102500,").append(number).append("\n");
    }
    const std::string input = dir_.File("points.txt");
    WriteBytes(input, points);
    const std::string output = dir_.File("out.csv");
    WriteBytes(output, "old contents\n");
    const std::set<std::string> before = Names(dir_.Path());
    const struct {
        const char* Name;
        const char* Tool;
        std::vector<std::string> Args;
    } cases[] = {
        {"output file", "htrs-egsa-convert", {"--grid", grid_, "--from", "tm07", "-q", input, "-o", output}},
        {"standard output", "htrs-egsa-convert", {"--grid", grid_, "--from", "tm07", "-q", input}},
        {"demo grid", "htrs-egsa-grid", {"make-demo", dir_.File("out.csv")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ToolProcess run(c.Tool, c.Args, logs_.Path().string(), ToolProcess::Input::File, "/dev/null",
                        ToolProcess::Output::File, 16384);
        const ProcessEnd end = run.Wait();
        EXPECT_EQ(end.Signal, 0);
        EXPECT_EQ(end.Status, 2);
        EXPECT_NE(end.Err.find("File too large"), std::string::npos) << end.Err;
        EXPECT_EQ(end.Err.find("cannot write", end.Err.find("cannot write") + 1), std::string::npos)
            << "said once: " << end.Err;
        EXPECT_EQ(Names(dir_.Path()), before);
        EXPECT_EQ(ReadFile(output), "old contents\n");
    }
}

// An output that names the standard output is written as "-" is: appended to what ">>" opened, with nothing
// created beside it (no temporary file, no .prj under /dev). A folder as the standard input is refused by
// name with the system's reason.
TEST_F(ToolRun, AnOutputNamingTheStandardOutputIsWrittenInPlace) {
    const std::string input = dir_.File("points.txt");
    WriteBytes(input, "p1,403500,2102500,10\n");
    const std::string log = logs_.File("process.out");
    const struct {
        const char* Name;
        const char* Tool;
        std::vector<std::string> Args;
        const char* Starts;
    } cases[] = {
        {"convert",
         "htrs-egsa-convert",
         {"--grid", grid_, "--from", "tm07", input, "-o", "/dev/stdout"},
         "id,X07"},
        {"export", "htrs-egsa-grid", {"export", grid_, "--component", "de", "/dev/stdout"}, "ncols 4\n"},
        {"make-demo", "htrs-egsa-grid", {"make-demo", "/dev/fd/1"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(log, "earlier log line\n");
        WriteBytes(logs_.File("process.err"), "");
        const std::set<std::string> before = Names(logs_.Path());
        ToolProcess run(c.Tool, c.Args, logs_.Path().string(), ToolProcess::Input::File, "/dev/null",
                        ToolProcess::Output::Append);
        const ProcessEnd end = run.Wait();
        EXPECT_EQ(end.Status, 0) << end.Err;
        EXPECT_EQ(end.Out.rfind(std::string("earlier log line\n") + c.Starts, 0), 0U)
            << end.Out.substr(0, 80);
        EXPECT_GT(end.Out.size(), 40U);
        EXPECT_EQ(Names(logs_.Path()), before);
        EXPECT_FALSE(fs::exists("/dev/stdout.prj"));
        fs::remove("/dev/stdout.prj"); // what the fault left, as root
    }
    ToolProcess folder("htrs-egsa-convert", {"--grid", grid_, "--from", "tm07"}, logs_.Path().string(),
                       ToolProcess::Input::File, dir_.Path().string());
    const ProcessEnd refused = folder.Wait();
    EXPECT_EQ(refused.Status, 2);
    EXPECT_NE(refused.Err.find("cannot read the standard input: Is a directory"), std::string::npos)
        << refused.Err;
}

TEST(ClosedStandardStreams, AClosedInputIsRefusedAndNeverTakenForAnotherFile) {
    TempDir dir;
    const std::string grid = dir.File("small.dne");
    WriteGrid(grid, SmallGridHeader(), SmallGridCodes);
    struct Case {
        const char* Tool;
        std::vector<std::string> Args;
    };
    const Case cases[] = {
        {"htrs-egsa-convert", {"--grid", grid, "--from", "tm07"}},
        {"htrs-egsa-convert", {"--grid", grid, "--from", "tm07", "-o", dir.File("out.csv")}},
        {"htrs-egsa-grid", {"check", grid, "--from", "tm07"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tool);
        ToolProcess run(c.Tool, c.Args, dir.Path().string(), ToolProcess::Input::Closed);
        const ProcessEnd end = run.Wait();
        EXPECT_EQ(end.Status, 2) << end.Err;
        EXPECT_EQ(end.Out, "");
        EXPECT_NE(end.Err.find("the standard input is closed"), std::string::npos) << end.Err;
        EXPECT_FALSE(fs::exists(dir.File("out.csv")));
    }
}

TEST(ClosedStandardStreams, AClosedOutputIsRefusedAndAnOutputFileStillWorks) {
    TempDir dir;
    const std::string grid = dir.File("small.dne");
    WriteGrid(grid, SmallGridHeader(), SmallGridCodes);
    const std::string input = dir.File("points.txt");
    WriteBytes(input, "p1,403000,2102000,10\n");

    ToolProcess toStdout("htrs-egsa-convert", {"--grid", grid, "--from", "tm07", input}, dir.Path().string(),
                         ToolProcess::Input::File, "/dev/null", ToolProcess::Output::Closed);
    const ProcessEnd refused = toStdout.Wait();
    EXPECT_EQ(refused.Status, 2);
    EXPECT_NE(refused.Err.find("the standard output is closed"), std::string::npos) << refused.Err;

    ToolProcess toFile(
        "htrs-egsa-convert", {"--grid", grid, "--from", "tm07", input, "-o", dir.File("out.csv")},
        dir.Path().string(), ToolProcess::Input::File, "/dev/null", ToolProcess::Output::Closed);
    const ProcessEnd written = toFile.Wait();
    EXPECT_EQ(written.Status, 0) << written.Err;
    EXPECT_EQ(Lines(ReadFile(dir.File("out.csv"))).size(), 2U);
}

} // namespace
} // namespace hte::test
