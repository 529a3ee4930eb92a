// The tools' output files: an output that is one of the run's own files is refused, a run that cannot start
// or fails leaves an existing output as it was, and a completed run replaces it.
#include "cli/OutputFile.h"
#include "apps/convert/ConvertCommand.h"
#include "apps/grid/GridTool.h"
#include "batch/Batch.h"

#include "tests/support/GridFixture.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace hte::apps;
using namespace hte::cli;
using namespace hte::engine;

namespace hte::test {
namespace {

namespace fs = std::filesystem;

using Result = test::ToolResult;
using test::ReadFile;

Result Convert(const std::vector<std::string>& args, const std::string& input = "") {
    return test::RunTool(ConvertMain, args, input);
}

Result Grid(const std::vector<std::string>& args) {
    return test::RunTool(GridToolMain, args);
}

const char* const Points = "p1,403500,2102500,0\np2,1,2\n"; // one ok point, one bad line

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteGrid(grid_, test::SmallGridHeader(), test::SmallGridCodes);
        gridBytes_ = ReadFile(grid_);
        test::WriteBytes(input_, Points);
    }

    std::vector<std::string> Args(const std::string& output, const std::string& grid = "") const {
        return {"--grid", grid.empty() ? grid_ : grid, "--from", "tm07", input_, "-o", output};
    }

    // The names in the folder, so that a test sees that no temporary file is left behind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.Path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    test::TempDir dir_;
    std::string grid_ = dir_.File("small.dne");
    std::string input_ = dir_.File("pts.txt");
    std::string gridBytes_;
};

TEST_F(OutputFileTest, ConverterRefusesAnOutputThatIsItsInputOrItsGrid) {
    fs::create_symlink(input_, dir_.File("link-to-input.csv"));
    fs::create_hard_link(grid_, dir_.File("hard-link-to-grid.dne"));
    const struct {
        const char* Name;
        std::string Output;
        const char* Says;
    } cases[] = {
        {"the input itself", input_, "the same file as the input"},
        {"the input by another spelling", dir_.File("./pts.txt"), "the same file as the input"},
        {"a symbolic link to the input", dir_.File("link-to-input.csv"), "the same file as the input"},
        {"the grid itself", grid_, "the same file as the grid"},
        {"a hard link to the grid", dir_.File("hard-link-to-grid.dne"), "the same file as the grid"},
    };
    const std::set<std::string> before = Names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Result r = Convert(Args(c.Output));
        EXPECT_EQ(r.Status, 2);
        EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find(c.Output), std::string::npos) << r.Err;
        EXPECT_EQ(ReadFile(input_), Points);
        EXPECT_TRUE(ReadFile(grid_) == gridBytes_);
        EXPECT_EQ(Names(), before);
    }
    EXPECT_TRUE(fs::is_symlink(dir_.File("link-to-input.csv")));
}

TEST_F(OutputFileTest, RunThatCannotStartOrFailsLeavesAnExistingOutputUntouched) {
    const std::string output = dir_.File("existing.csv");
    test::WriteBytes(output, "the previous results\n");
    test::WriteBytes(dir_.File("broken.dne"), "not a grid");
    fs::create_directory(dir_.File("folder"));
    const struct {
        const char* Name;
        std::vector<std::string> Args;
    } cases[] = {
        {"grid missing", Args(output, dir_.File("absent.dne"))},
        {"grid not valid", Args(output, dir_.File("broken.dne"))},
        {"input missing", {"--grid", grid_, "--from", "tm07", dir_.File("absent.txt"), "-o", output}},
        // A folder opens but cannot be read: the run starts and then fails with status 2.
        {"input unreadable", {"--grid", grid_, "--from", "tm07", dir_.File("folder"), "-o", output}},
    };
    const std::set<std::string> before = Names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Result r = Convert(c.Args);
        EXPECT_EQ(r.Status, 2) << r.Err;
        EXPECT_EQ(ReadFile(output), "the previous results\n");
        EXPECT_EQ(Names(), before);
    }
}

TEST_F(OutputFileTest, CompletedRunReplacesTheOutputKeepingItsModeAndOwner) {
    const Result expected = Convert({"--grid", grid_, "--from", "tm07"}, Points);
    ASSERT_EQ(expected.Status, 1); // the bad line still gives its row, and the file is still written
    const std::string output = dir_.File("existing.csv");
    test::WriteBytes(output, std::string(10000, 'x')); // longer than the new contents
    ::chmod(output.c_str(), 0600);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(output.c_str(), 4321, 4322), 0);
    }
    const std::set<std::string> before = Names();

    const mode_t saved = ::umask(027);
    const Result r = Convert(Args(output));
    ::umask(saved);
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_EQ(ReadFile(output), expected.Out);
    EXPECT_EQ(Names(), before);
    struct stat st {};
    ASSERT_EQ(::stat(output.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600U) << "the existing file's mode, not that of a new file";
    if (root) {
        EXPECT_EQ(st.st_uid, 4321U);
        EXPECT_EQ(st.st_gid, 4322U);
    }

    // A new file gets the mode of a new file.
    const mode_t again = ::umask(027);
    EXPECT_EQ(Convert(Args(dir_.File("new.csv"))).Status, 1);
    ::umask(again);
    ASSERT_EQ(::stat(dir_.File("new.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640U);

    // A new file in another folder.
    fs::create_directory(dir_.File("out"));
    EXPECT_EQ(Convert(Args(dir_.File("out/new.csv"))).Status, 1);
    EXPECT_EQ(ReadFile(dir_.File("out/new.csv")), expected.Out);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.File("out")), fs::directory_iterator()), 1);
}

TEST_F(OutputFileTest, ThroughSymbolicLinksTheFileTheyNameIsWrittenAndALoopFails) {
    const std::string expected = Convert({"--grid", grid_, "--from", "tm07"}, Points).Out;
    // A link to an existing file: the file gets the results and keeps its mode, and the link stays.
    const std::string output = dir_.File("target.csv");
    test::WriteBytes(output, "old\n");
    ::chmod(output.c_str(), 0640);
    fs::create_symlink(output, dir_.File("link.csv"));
    EXPECT_EQ(Convert(Args(dir_.File("link.csv"))).Status, 1);
    EXPECT_TRUE(fs::is_symlink(dir_.File("link.csv")));
    EXPECT_EQ(ReadFile(output), expected);
    EXPECT_EQ(fs::status(output).permissions() & fs::perms::all, fs::perms(0640));

    // A link to a file that does not exist yet: it is created where the link points.
    fs::create_symlink(dir_.File("later.csv"), dir_.File("dangling.csv"));
    EXPECT_EQ(Convert(Args(dir_.File("dangling.csv"))).Status, 1);
    EXPECT_TRUE(fs::is_symlink(dir_.File("dangling.csv")));
    EXPECT_EQ(ReadFile(dir_.File("later.csv")), expected);

    // A loop: refused with the system's reason, and both links stay.
    fs::create_symlink(dir_.File("loop-b"), dir_.File("loop-a"));
    fs::create_symlink(dir_.File("loop-a"), dir_.File("loop-b"));
    const std::set<std::string> before = Names();
    const Result loop = Convert(Args(dir_.File("loop-a")));
    EXPECT_EQ(loop.Status, 2);
    EXPECT_NE(loop.Err.find("Too many levels of symbolic links"), std::string::npos) << loop.Err;
    EXPECT_TRUE(fs::is_symlink(dir_.File("loop-a")));
    EXPECT_EQ(Names(), before);
}

// Descriptor 0 is the input file for the length of a test, as with `< FILE` in a shell.
class StandardInputIs {
public:
    explicit StandardInputIs(const std::string& path)
        : saved_(::dup(0)), file_(::open(path.c_str(), O_RDONLY)) {
        ::dup2(file_, 0);
    }
    ~StandardInputIs() {
        ::dup2(saved_, 0);
        ::close(saved_);
        ::close(file_);
    }
    StandardInputIs(const StandardInputIs&) = delete;
    StandardInputIs& operator=(const StandardInputIs&) = delete;

private:
    int saved_;
    int file_;
};

TEST_F(OutputFileTest, AnOutputThatIsTheStandardInputIsRefused) {
    for (const std::string& output : {input_, std::string("/dev/stdin")}) {
        SCOPED_TRACE(output);
        const StandardInputIs redirected(input_);
        const Result r = Convert({"--grid", grid_, "--from", "tm07", "-o", output}, Points);
        EXPECT_EQ(r.Status, 2);
        EXPECT_NE(r.Err.find("is the same file as the standard input; nothing was written"),
                  std::string::npos)
            << r.Err;
        EXPECT_EQ(ReadFile(input_), Points);
    }
}

TEST_F(OutputFileTest, AFailedWriteNamesTheSystemsReason) {
    const Result r = Convert(Args("/dev/full"));
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("No space left on device"), std::string::npos) << r.Err;
}

TEST_F(OutputFileTest, GridToolRefusesToWriteOverTheGrid) {
    fs::create_symlink(grid_, dir_.File("link-to-grid"));
    const std::string link = dir_.File("link-to-grid");
    const struct {
        const char* Name;
        std::vector<std::string> Args;
    } cases[] = {
        {"export onto the grid", {"export", grid_, "--component", "de", grid_}},
        {"export onto a link to the grid", {"export", grid_, "--component", "dn", link}},
        {"render onto the grid", {"render", grid_, grid_}},
        {"render onto a link to the grid", {"render", link, grid_}},
    };
    const std::set<std::string> before = Names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Result r = Grid(c.Args);
        EXPECT_EQ(r.Status, 2);
        EXPECT_NE(r.Err.find("is the same file as the grid"), std::string::npos) << r.Err;
        EXPECT_TRUE(ReadFile(grid_) == gridBytes_);
        EXPECT_EQ(Names(), before);
    }
}

TEST_F(OutputFileTest, GridToolReplacesExistingOutputsOnlyWhenItSucceeds) {
    const std::string asc = dir_.File("de.asc");
    const std::string png = dir_.File("grid.png");
    const std::string demo = dir_.File("demo.dne");
    for (const std::string& path : {asc, png, demo}) {
        test::WriteBytes(path, "older contents\n");
    }
    const std::set<std::string> before = Names();
    // A grid that is not valid: nothing replaced.
    test::WriteBytes(dir_.File("broken.dne"), "not a grid");
    EXPECT_EQ(Grid({"export", dir_.File("broken.dne"), "--component", "de", asc}).Status, 2);
    EXPECT_EQ(Grid({"render", dir_.File("broken.dne"), png}).Status, 2);
    EXPECT_EQ(ReadFile(asc), "older contents\n");
    EXPECT_EQ(ReadFile(png), "older contents\n");
    fs::remove(dir_.File("broken.dne"));
    EXPECT_EQ(Names(), before);

    ASSERT_EQ(Grid({"export", grid_, "--component", "de", asc}).Status, 0);
    EXPECT_EQ(ReadFile(asc).substr(0, 8), "ncols 4\n");
    ASSERT_EQ(Grid({"render", grid_, png}).Status, 0);
    EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG");
    ASSERT_EQ(Grid({"make-demo", demo}).Status, 0);
    EXPECT_EQ(ReadFile(demo).size(), 32U + 4U * 491U * 401U);
    std::set<std::string> after = before;
    after.insert("de.prj"); // the coordinate system beside the raster, and no temporary file left
    EXPECT_EQ(Names(), after);
}

// All that a descriptor gives until its writer closes it.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n = ::read(fd, buffer, sizeof buffer); n > 0; n = ::read(fd, buffer, sizeof buffer)) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// An output that is one of the process's open streams is written through it, in place: appended where it
// was opened for appending (">> log"), into a pipe or a socket, and /dev/stdout exactly as "-"; nothing is
// created beside it.
TEST_F(OutputFileTest, AnOutputThatIsAnOpenStreamOrASocketIsWrittenInPlace) {
    const std::vector<std::string> toDash{"--grid", grid_, "--from", "tm07", "-q", input_};
    const Result dash = Convert(toDash);
    ASSERT_EQ(dash.Status, 1) << dash.Err; // Points holds one bad line
    const auto args = [&](const std::string& output) {
        std::vector<std::string> a = toDash;
        a.insert(a.end(), {"-o", output});
        return a;
    };
    const std::string log = dir_.File("log");
    for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
        SCOPED_TRACE(prefix);
        test::WriteBytes(log, "kept\n");
        const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::set<std::string> before = Names();
        const Result r = Convert(args(prefix + std::to_string(fd)));
        ::close(fd);
        EXPECT_EQ(r.Status, 1) << r.Err;
        EXPECT_EQ(ReadFile(log), "kept\n" + dash.Out);
        EXPECT_EQ(Names(), before);
    }
    int pipeFds[2] = {-1, -1};
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    const Result piped = Convert(args("/dev/fd/" + std::to_string(pipeFds[1])));
    ::close(pipeFds[1]);
    EXPECT_EQ(piped.Status, 1) << piped.Err;
    EXPECT_EQ(ReadAll(pipeFds[0]), dash.Out);
    ::close(pipeFds[0]);

    const std::string socketPath = dir_.File("out.sock");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    const Result socketed = Convert(args(socketPath)); // connected, written and closed before the accept
    ASSERT_EQ(socketed.Status, 1) << socketed.Err;     // else nothing connected, and accept would wait
    const int connection = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(connection, 0);
    EXPECT_EQ(ReadAll(connection), dash.Out);
    ::close(connection);
    ::close(listener);

    const Result toStdout = Convert(args("/dev/stdout"));
    EXPECT_EQ(toStdout.Status, 1) << toStdout.Err;
    EXPECT_EQ(toStdout.Out, dash.Out);
}

// The grid tool writes a stream in place too, and gives no .prj to an output that is not a file, saying
// why. No output ever creates a file under /dev, whether named there or reached by a link.
TEST_F(OutputFileTest, NoSidecarBesideAStreamAndNothingCreatedUnderDev) {
    const std::string log = dir_.File("log");
    test::WriteBytes(log, "kept\n");
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string stream = "/dev/fd/" + std::to_string(fd);
    const std::set<std::string> before = Names();
    const Result exported = Grid({"export", grid_, "--component", "de", stream});
    ::close(fd);
    EXPECT_EQ(exported.Status, 0) << exported.Err;
    EXPECT_EQ(ReadFile(log).substr(0, 13), "kept\nncols 4\n");
    EXPECT_NE(exported.Err.find("no .prj file is written for " + stream + ", which is not a file"),
              std::string::npos)
        << exported.Err;
    EXPECT_EQ(Names(), before);
    EXPECT_FALSE(fs::exists(stream + ".prj"));

    const std::string underDev = "/dev/hte-edges-output-test";
    fs::create_symlink(underDev + ".csv", dir_.File("to-dev.csv"));
    const struct {
        const char* Name;
        Result Run;
    } cases[] = {
        {"convert to /dev", Convert(Args(underDev + ".csv"))},
        {"convert through a link", Convert(Args(dir_.File("to-dev.csv")))},
        {"export to /dev", Grid({"export", grid_, "--component", "de", underDev + ".asc"})},
        {"make-demo to /dev", Grid({"make-demo", underDev + ".dne"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Run.Status, 2);
        EXPECT_NE(c.Run.Err.find("no file is created under /dev"), std::string::npos) << c.Run.Err;
    }
    for (const char* extension : {".csv", ".asc", ".prj", ".dne"}) {
        EXPECT_FALSE(fs::exists(underDev + extension)) << extension;
        fs::remove(underDev + extension); // what the fault left, as root
    }
}

// An output of several files (a Shapefile): the file and its sidecars appear together, a stale sidecar of the
// old output goes, and a file of another name written beside them is refused rather than put in place.
TEST_F(OutputFileTest, AnOutputFolderPutsTheFileAndItsSidecarsInPlaceAndNothingElse) {
    test::WriteBytes(dir_.File("map.sbn"), "old index");
    test::WriteBytes(dir_.File("other.dbf"), "someone else's");
    {
        OutputFolder output(dir_.File("map.shp"));
        ASSERT_EQ(output.Open(), "");
        for (const char* name : {"map.shp", "map.shx", "map.dbf"}) {
            test::WriteBytes(fs::path(output.Path()).replace_filename(name).string(), name);
        }
        ASSERT_EQ(output.Commit({".shx", ".dbf", ".sbn"}), "");
    }
    const std::set<std::string> placed{"small.dne", "pts.txt", "map.shp", "map.shx", "map.dbf", "other.dbf"};
    EXPECT_EQ(Names(), placed);
    EXPECT_EQ(ReadFile(dir_.File("map.dbf")), "map.dbf");
    {
        OutputFolder output(dir_.File("map.shp"));
        ASSERT_EQ(output.Open(), "");
        test::WriteBytes(output.Path(), "new");
        test::WriteBytes(fs::path(output.Path()).replace_filename("other.dbf").string(), "stray");
        EXPECT_NE(output.Commit().find("files of other names"), std::string::npos);
    }
    EXPECT_EQ(ReadFile(dir_.File("map.shp")), "map.shp");
    EXPECT_EQ(ReadFile(dir_.File("other.dbf")), "someone else's");
    EXPECT_EQ(Names().size(), 6u) << "no temporary folder left";
}

} // namespace
} // namespace hte::test
