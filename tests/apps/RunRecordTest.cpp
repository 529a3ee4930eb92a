// The run's record on standard error: the grid named (the demo grid recognised by its bytes), the closing
// summary, and the progress line drawn on a terminal only.
#include "batch/GridNotice.h"
#include "batch/ProgressLine.h"
#include "batch/RunSummary.h"

#include "apps/grid/GridTool.h"
#include "grid/DemoGrid.h"
#include "grid/GridFile.h"
#include "tests/support/GridFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace hte::apps;
using namespace hte::batch;
using namespace hte::grid;

namespace hte::test {
namespace {

// Tells whether the file at path holds the demo grid, by opening it and passing the reader to
// IsDemoGrid. A file that can't be opened returns false without the null reader being
// dereferenced, but the EXPECT_TRUE has already failed the test, so an EXPECT_FALSE on the result
// can't pass for that reason.
bool DemoByBytes(const std::string& path) {
    OpenResult opened = OpenInMemoryReader(path);
    EXPECT_TRUE(opened.Reader);
    return opened.Reader && IsDemoGrid(*opened.Reader);
}

TEST(GridNoticeTest, TheDemoGridIsRecognisedByItsBytesAndNoOtherGridIs) {
    test::TempDir dir;
    const std::string demo = dir.File("demo.dne");
    ASSERT_EQ(WriteDemoGrid(demo), "");
    EXPECT_TRUE(DemoByBytes(demo));

    // One node changed by 0.1 mm: the same size and header, not the demo grid.
    std::ifstream in(demo, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Must hold before the next step: an empty or short read would make the index at the middle
    // meaningless.
    ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), DemoGridSize);
    // XOR with 1 flips the lowest bit, so the byte differs whatever its value was, and the length
    // stays the same.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    const std::string changed = dir.File("changed.dne");
    test::WriteBytes(changed, bytes);
    EXPECT_FALSE(DemoByBytes(changed));

    const std::string small = dir.File("small.dne");
    test::WriteGrid(small, test::SmallGridHeader(), test::SmallGridCodes);
    EXPECT_FALSE(DemoByBytes(small));
}

TEST(GridNoticeTest, TheStartLineNamesTheGridAndWarnsOnlyForTheDemoGrid) {
    // Both edges count as nodes: (2640000 - 1840000) / 2000 + 1 = 401 rows and (1020000 - 40000) /
    // 2000 + 1 = 491 columns.
    EXPECT_EQ(GridStartLine("htrs-egsa-convert", "data/demo.dne", DemoHeader(), true),
              "htrs-egsa-convert: grid data/demo.dne: 401 rows x 491 columns, 2000 m apart; TM07 E 40000 to "
              "1020000 m, N 1840000 to 2640000 m; SYNTHETIC demo grid: not for survey work\n");
    EXPECT_EQ(GridStartLine("htrs-egsa-grid", "small.dne", test::SmallGridHeader(), false),
              "htrs-egsa-grid: grid small.dne: 3 rows x 4 columns, 2000 m apart; TM07 E 400000 to 406000 m, "
              "N 2100000 to 2104000 m\n");
}

TEST(RunSummaryTest, CountsEveryStatusAndMentions2DPointsAndTheHeader) {
    RunCounts c;
    // The five statuses below add up to Read: 1180 + 12 + 5 + 2 + 1 = 1200.
    c.Read = 1200;
    c.Ok = 1180;
    c.OutOfGrid = 12;
    c.BadInput = 5;
    c.ZeroInput = 2;
    c.NonFinite = 1;
    EXPECT_EQ(SummaryLine("htrs-egsa-convert", c),
              "htrs-egsa-convert: 1200 points read: 1180 ok, 12 out-of-grid, 5 bad-input, 2 zero-input, 1 "
              "non-finite\n");
    // Still zero in the line above, which therefore ends after the statuses; once set, each adds
    // its own clause after a semicolon.
    c.TwoD = 40;
    c.HeaderLine = 1;
    EXPECT_EQ(SummaryLine("htrs-egsa-grid", c, "covered"),
              "htrs-egsa-grid: 1200 points read: 1180 covered, 12 out-of-grid, 5 bad-input, 2 zero-input, 1 "
              "non-finite; 40 2D points given H = 0; header line 1 skipped\n");
    // Counts of one take the singular, while statuses at zero are still printed.
    RunCounts one;
    one.Read = 1;
    one.Ok = 1;
    one.TwoD = 1;
    EXPECT_EQ(SummaryLine("p", one), "p: 1 point read: 1 ok, 0 out-of-grid, 0 bad-input, 0 zero-input, 0 "
                                     "non-finite; 1 2D point given H = 0\n");
    one.BlankLines = 3;
    one.LookNumbered = 1;
    EXPECT_EQ(SummaryLine("p", one), "p: 1 point read: 1 ok, 0 out-of-grid, 0 bad-input, 0 zero-input, 0 "
                                     "non-finite; 1 2D point given H = 0; 3 blank lines skipped; 1 row looks "
                                     "like point number, E, N: if the first column is a point number, use "
                                     "--columns id,e,n\n");
}

using Clock = ProgressLine::Clock;
using std::chrono::milliseconds;

TEST(ProgressLineTest, DrawnAfterASecondThrottledAndErased) {
    // Times are passed in, so the test steps the clock from here without sleeping.
    const Clock::time_point t0{};
    ProgressLine p(true, 1000, t0);
    EXPECT_EQ(p.Update(100, 50, t0 + milliseconds(999)), ""); // a short run shows nothing
    EXPECT_EQ(p.Finish(), "");                                // and erases nothing
    // 200000 points in 2 s make 100000 points/s, and 250 of 1000 makes 25%. The carriage return
    // redraws in place and the escape sequence clears what a longer earlier line left behind.
    EXPECT_EQ(p.Update(200000, 250, t0 + milliseconds(2000)), "\r200000 points, 100000 points/s, 25%\x1b[K");
    EXPECT_EQ(p.Update(200100, 260, t0 + milliseconds(2100)), ""); // too soon after the last drawing
    EXPECT_EQ(p.Update(400000, 1000, t0 + milliseconds(4000)),
              "\r400000 points, 100000 points/s, 100%\x1b[K");
    EXPECT_EQ(p.Finish(), "\r\x1b[K");
}

TEST(ProgressLineTest, NeverDrawnOffATerminalAndWithoutPercentForAStream) {
    const Clock::time_point t0{};
    ProgressLine pipe(false, 1000, t0);
    // Five seconds is well past the first-second delay, so only the false flag keeps this empty.
    EXPECT_EQ(pipe.Update(1000, 500, t0 + milliseconds(5000)), "");
    EXPECT_EQ(pipe.Finish(), "");
    // With no total there is nothing to divide 500 by, so the percentage is dropped; the rate
    // remains, 3000 points in 1.5 s.
    ProgressLine stream(true, std::nullopt, t0);
    EXPECT_EQ(stream.Update(3000, 500, t0 + milliseconds(1500)), "\r3000 points, 2000 points/s\x1b[K");
}

} // namespace
} // namespace hte::test
