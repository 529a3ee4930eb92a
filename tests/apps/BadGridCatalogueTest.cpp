// A catalogue of broken grid files. Each is offered to Application::LoadGrid (through the window's reader and
// through the batch converter's mapped reader) and to the grid tool's `info` command. Every one must give its
// message, leave the program without a grid (so the next LoadGrid asks again and a conversion is refused by
// the gate), and crash nothing. A grid deleted after it was loaded must go on serving conversions from the
// open file.
#include "engine/Messages.h"
#include "grid/GridFile.h"
#include "tests/support/GridFixture.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ToolProcess.h"
#include "window/Application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace hte::engine;
using namespace hte::grid;
using namespace hte::window;

namespace hte::test {
namespace {

namespace fs = std::filesystem;
using test::RecordingWindow;
using test::TempDir;

// What the broken file is made of.
enum class Make { Bytes, Grid, Folder, Missing, Unreadable };

struct BadGrid {
    const char* Name;
    Make How;
    GridHeader Header;       // for Make::Grid
    std::int64_t ExtraBytes; // for Make::Grid: appended (or cut off when negative)
    std::string RawBytes;    // for Make::Bytes
    std::string Reason; // for files that cannot be opened: the reason in the message; empty: WrongGridData
};

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr std::int32_t MaxInt = std::numeric_limits<std::int32_t>::max();

GridHeader WithCounts(std::int32_t rows, std::int32_t cols) {
    GridHeader h = test::SmallGridHeader();
    h.RowCount = rows;
    h.ColCount = cols;
    return h;
}

GridHeader WithSpacing(double spacing) {
    GridHeader h = test::SmallGridHeader();
    h.Spacing = spacing;
    return h;
}

std::string HeaderBytes(const GridHeader& h, std::size_t keep) {
    const auto bytes = EncodeHeader(h);
    return std::string(reinterpret_cast<const char*>(bytes.data()), keep);
}

const BadGrid Catalogue[] = {
    {"EmptyFile", Make::Bytes, {}, 0, "", ""},
    {"HeaderCutShort", Make::Bytes, {}, 0, HeaderBytes(test::SmallGridHeader(), 20), ""},
    {"HeaderOnly", Make::Bytes, {}, 0, HeaderBytes(test::SmallGridHeader(), 32), ""},
    {"RecordsCutShortByOneByte", Make::Grid, test::SmallGridHeader(), -1, "", ""},
    {"RecordsCutShortByOneRecord", Make::Grid, test::SmallGridHeader(), -4, "", ""},
    {"ZeroRows", Make::Grid, WithCounts(0, 4), 0, "", ""},
    {"ZeroColumns", Make::Grid, WithCounts(3, 0), 0, "", ""},
    {"OneRow", Make::Grid, WithCounts(1, 4), 0, "", ""},
    {"NegativeRows", Make::Grid, WithCounts(-3, 4), 0, "", ""},
    {"NegativeColumns", Make::Grid, WithCounts(3, -4), 0, "", ""},
    {"BothNegative", Make::Grid, WithCounts(-2, -2), 0, "", ""},
    {"HugeRows", Make::Grid, WithCounts(MaxInt, 4), -1, "", ""},
    {"HugeColumns", Make::Grid, WithCounts(3, MaxInt), -1, "", ""},
    {"ProductOverflows32Bits", Make::Grid, WithCounts(65536, 65536), -1, "", ""},
    {"ProductTimesFourOverflows64Bits", Make::Grid, WithCounts(MaxInt, MaxInt), -1, "", ""},
    {"RecordsPass2GiB", Make::Grid, WithCounts(23171, 23171), -1, "", ""},
    {"MinimumCounts", Make::Grid, WithCounts(std::numeric_limits<std::int32_t>::min(), -1), 0, "", ""},
    {"SpacingNaN", Make::Grid, WithSpacing(std::nan("")), 0, "", ""},
    {"SpacingPlusInfinity", Make::Grid, WithSpacing(Inf), 0, "", ""},
    {"SpacingMinusInfinity", Make::Grid, WithSpacing(-Inf), 0, "", ""},
    {"SpacingZero", Make::Grid, WithSpacing(0.0), 0, "", ""},
    {"SpacingNegative", Make::Grid, WithSpacing(-2000.0), 0, "", ""},
    {"Spacing1999_9999999", Make::Grid, WithSpacing(1999.9999999), 0, "", ""},
    {"Spacing2000_0000001", Make::Grid, WithSpacing(2000.0000001), 0, "", ""},
    {"Folder", Make::Folder, {}, 0, "", "είναι φάκελος, όχι αρχείο"},
    {"MissingFile", Make::Missing, {}, 0, "", "δεν υπάρχει"},
    {"NoReadPermission", Make::Unreadable, {}, 0, "", "δεν επιτρέπεται η ανάγνωση"},
};

// Makes the broken file inside dir; returns its path.
std::string MakeBadGrid(const BadGrid& bad, const TempDir& dir) {
    const std::string path = dir.File("bad.dne");
    switch (bad.How) {
    case Make::Bytes:
        test::WriteBytes(path, bad.RawBytes);
        break;
    case Make::Grid: {
        // Records are written only for grids small enough to write; the huge ones get a few bytes past the
        // header, far fewer than their counts promise.
        const GridHeader& h = bad.Header;
        const bool writable =
            h.RowCount > 0 && h.ColCount > 0 && static_cast<std::int64_t>(h.RowCount) * h.ColCount <= 64;
        if (writable) {
            test::WriteGrid(path, h, test::SmallGridCodes, bad.ExtraBytes);
        } else {
            test::WriteBytes(path, HeaderBytes(h, 32) + std::string(64, '\x01'));
        }
        break;
    }
    case Make::Folder:
        fs::create_directory(path);
        break;
    case Make::Missing:
        break;
    case Make::Unreadable:
        test::WriteGrid(path, test::SmallGridHeader(), test::SmallGridCodes);
        fs::permissions(path, fs::perms::none);
        break;
    }
    return path;
}

std::string ExpectedMessage(const BadGrid& bad, const std::string& path) {
    return bad.Reason.empty() ? std::string(engine::Msg::WrongGridData)
                              : engine::Msg::CannotOpenGrid(path, bad.Reason);
}

struct Reader {
    const char* Name;
    GridOpener Open;
};

const Reader Readers[] = {{"Pread", OpenPreadReader}, {"InMemory", OpenInMemoryReader}};

// Test reports name the case instead of dumping its bytes.
void PrintTo(const BadGrid& bad, std::ostream* os) {
    *os << bad.Name;
}
void PrintTo(const Reader& reader, std::ostream* os) {
    *os << reader.Name;
}

class BadGridLoad : public testing::TestWithParam<std::tuple<BadGrid, Reader>> {};

TEST_P(BadGridLoad, RefusedWithItsMessageAndNoGridLeft) {
    const auto& [bad, reader] = GetParam();
    if (bad.How == Make::Unreadable && ::geteuid() == 0) {
        GTEST_SKIP() << "running as root, which reads any file whatever its permissions";
    }
    TempDir dir;
    const std::string path = MakeBadGrid(bad, dir);

    RecordingWindow window;
    Application app(window, AppOptions{".", reader.Open});
    app.StartUp();
    window.DialogAnswers.push_back(path);
    app.LoadGrid();

    EXPECT_FALSE(app.GridLoaded());
    ASSERT_EQ(window.Messages.size(), 1U);
    EXPECT_EQ(window.Messages[0], ExpectedMessage(bad, path));
    for (const LabelId label :
         {LabelId::Label1, LabelId::Label13_0, LabelId::Label13_1, LabelId::Label13_2}) {
        EXPECT_EQ(window.Label(label), "") << "labels are written only for an accepted grid";
    }

    // Without a grid: the gate refuses a conversion, and the next LoadGrid asks for a file again.
    window.Put(Text2(5), "401000");
    window.Put(Text2(6), "2101000");
    EXPECT_EQ(app.ConvertFromTm07(), CommandOutcome::NoGrid);
    EXPECT_EQ(window.Messages.back(), engine::Msg::NoGrid);
    app.LoadGrid();
    EXPECT_EQ(window.DialogFilters.size(), 2U);
    app.ExitProgram();
    EXPECT_EQ(window.EndCount(), 1);
}

// The grid tool's `info`, run as the program the user runs: exit status 2 with a reason, nothing on stdout
// pretending to describe a grid, and no crash.
test::ProcessEnd RunGridToolInfo(const std::string& gridPath, const TempDir& dir) {
    return test::RunToolProcess("htrs-egsa-grid", {"info", gridPath}, dir.Path().string());
}

class BadGridTool : public testing::TestWithParam<BadGrid> {};

TEST_P(BadGridTool, InfoRefusesWithStatus2) {
    const BadGrid& bad = GetParam();
    if (bad.How == Make::Unreadable && ::geteuid() == 0) {
        GTEST_SKIP() << "running as root, which reads any file whatever its permissions";
    }
    TempDir dir;
    const std::string path = MakeBadGrid(bad, dir);
    const test::ProcessEnd run = RunGridToolInfo(path, dir);
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_FALSE(run.Err.empty()) << "a refusal says why";
}

TEST(BadGridTool, InfoAcceptsTheGoodGrid) {
    TempDir dir;
    const std::string path = dir.File("good.dne");
    test::WriteGrid(path, test::SmallGridHeader(), test::SmallGridCodes);
    const test::ProcessEnd run = RunGridToolInfo(path, dir);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("3"), std::string::npos);
}

// A grid deleted after it was loaded: the open file keeps serving the four node records of every conversion.
class DeletedGrid : public testing::TestWithParam<Reader> {};

TEST_P(DeletedGrid, KeepsWorkingFromTheOpenFile) {
    TempDir dir;
    const std::string path = dir.File("grid.dne");
    test::WriteGrid(path, test::SmallGridHeader(), test::SmallGridCodes);

    RecordingWindow window;
    Application app(window, AppOptions{".", GetParam().Open});
    app.StartUp();
    window.DialogAnswers.push_back(path);
    app.LoadGrid();
    ASSERT_TRUE(app.GridLoaded());

    auto convert = [&] {
        window.Reset();
        window.Put(Text2(5), "403000.5");
        window.Put(Text2(6), "2101000.25");
        window.Put(Text2(7), "100");
        return app.ConvertFromTm07();
    };
    ASSERT_EQ(convert(), CommandOutcome::Done);
    const auto before = window.Snapshot();
    ASSERT_NE(before[FieldSlot(Text1(0))], "");

    ASSERT_TRUE(fs::remove(path));
    EXPECT_EQ(convert(), CommandOutcome::Done);
    EXPECT_EQ(window.Snapshot(), before);
    EXPECT_TRUE(window.Messages.empty());
}

std::string BadName(const BadGrid& bad) {
    return bad.Name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, BadGridLoad,
                         testing::Combine(testing::ValuesIn(Catalogue), testing::ValuesIn(Readers)),
                         [](const auto& info) {
                             return BadName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name;
                         });
INSTANTIATE_TEST_SUITE_P(Catalogue, BadGridTool, testing::ValuesIn(Catalogue),
                         [](const auto& info) { return BadName(info.param); });
INSTANTIATE_TEST_SUITE_P(Readers, DeletedGrid, testing::ValuesIn(Readers),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace hte::test
