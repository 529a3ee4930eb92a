// LoadGrid: the dialog, the header checks, the labels and the state after each outcome.
#include "engine/Messages.h"
#include "grid/GridFile.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace hte::grid;
using namespace hte::window;

namespace hte::test {
namespace {

// The header alone as a byte string, so that a test can write a file that has no records or that
// is cut inside its header.
std::string HeaderBytes(const GridHeader& header) {
    const auto bytes = EncodeHeader(header);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Only the spacing differs from the small grid's header, so a refusal can come from nothing else
// in it.
GridHeader WithSpacing(double spacing) {
    GridHeader header = SmallGridHeader();
    header.Spacing = spacing;
    return header;
}

GridHeader WithCounts(std::int32_t rows, std::int32_t cols) {
    GridHeader header = SmallGridHeader();
    header.RowCount = rows;
    header.ColCount = cols;
    return header;
}

// The full picture after a good load. The later tests check only what differs from it.
TEST(LoadGrid, GoodGridShowsItsHeaderAndStaysOpen) {
    auto log = std::make_shared<ReadLog>();
    AppHarness h(AppOptions{".", RecordingOpener(log)});
    const std::string path = h.Dir.File("small.dne");
    WriteGrid(path, SmallGridHeader(), SmallGridCodes);
    h.Window.DialogAnswers.emplace_back(path);
    h.App.LoadGrid();
    EXPECT_TRUE(h.App.GridLoaded());
    EXPECT_EQ(h.App.GridPath(), path);
    EXPECT_TRUE(h.Window.Messages.empty());
    // Asserted, not just expected, because the next line indexes the first entry.
    ASSERT_EQ(h.Window.DialogFilters.size(), 1U);
    EXPECT_EQ(h.Window.DialogFilters[0], "All Files|*.*|Text Files|*.txt|DTM Files|*.dtm");
    EXPECT_EQ(h.Window.Label(LabelId::Label1), path);
    EXPECT_EQ(h.Window.Label(LabelId::Label13_0), "3 x 4");
    EXPECT_EQ(h.Window.Label(LabelId::Label13_1), "2000");
    // Easting first, then northing: the reverse of GridHeader, whose initialisers give the north
    // origin before the east one.
    EXPECT_EQ(h.Window.Label(LabelId::Label13_2), "400000, 2100000");
    EXPECT_EQ(h.App.Ws().CellWidth, 2000.0);
    EXPECT_EQ(h.App.Ws().CellHeight, 2000.0);
    EXPECT_EQ(h.App.Ws().Header.OriginNorth, 2100000.0);
    EXPECT_EQ(log->Opened, 1);
    // Still open after the load: the reader stays with the application for the node records that
    // conversions read later.
    EXPECT_EQ(log->Closed, 0);
    EXPECT_TRUE(h.Window.Writes.empty()); // no field is touched by a load
}

TEST(LoadGrid, SecondLoadIsRefusedWithoutDialog) {
    AppHarness h;
    ASSERT_TRUE(h.LoadSmallGrid());
    const std::string first = h.App.GridPath();
    // This answer is never used. The refusal comes before the dialog, which is why no filter is
    // recorded below.
    h.Window.DialogAnswers.emplace_back(h.Dir.File("other.dne"));
    h.App.LoadGrid();
    EXPECT_EQ(h.Window.Messages, std::vector<std::string>{" Το αρχείο υπάρχει ήδη"});
    EXPECT_TRUE(h.Window.DialogFilters.empty());
    EXPECT_TRUE(h.App.GridLoaded());
    EXPECT_EQ(h.App.GridPath(), first);
}

TEST(LoadGrid, CancelledDialogChangesNothing) {
    for (const std::optional<std::string>& answer :
         {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        AppHarness h;
        // A refused file first, so that there is a GridPath to keep.
        const std::string bad = h.Dir.File("bad.dne");
        // A refused file leaves its path in GridPath while GridLoaded stays false. The check at
        // the end can therefore tell a kept path from a cleared one.
        WriteGrid(bad, WithSpacing(1000.0), SmallGridCodes);
        h.Window.DialogAnswers.emplace_back(bad);
        h.App.LoadGrid();
        // Drops the message and the dialog filter of the refused load, so the counts below belong
        // to the cancelled one alone.
        h.Window.ForgetRecords();
        h.Window.DialogAnswers.push_back(answer);
        h.App.LoadGrid();
        EXPECT_EQ(h.Window.DialogFilters.size(), 1U);
        EXPECT_TRUE(h.Window.Messages.empty());
        EXPECT_FALSE(h.App.GridLoaded());
        EXPECT_EQ(h.App.GridPath(), bad);
        EXPECT_EQ(h.Window.Label(LabelId::Label1), "");
    }
}

TEST(LoadGrid, MissingFileIsReportedWithItsPath) {
    AppHarness h;
    const std::string path = h.Dir.File("no-such-grid.dne");
    h.Window.DialogAnswers.emplace_back(path);
    h.App.LoadGrid();
    EXPECT_FALSE(h.App.GridLoaded());
    ASSERT_EQ(h.Window.Messages.size(), 1U);
    // With position 0, rfind can match only at the very start, so this is a prefix test. The
    // message must begin with this text, and whatever follows it may differ between systems.
    EXPECT_EQ(h.Window.Messages[0].rfind(engine::Msg::CannotOpenGrid(path, ""), 0), 0U)
        << h.Window.Messages[0];
    EXPECT_EQ(h.Window.Label(LabelId::Label1), "");
    // The gate stays shut.
    h.Window.ForgetRecords();
    // A failed open must leave the conversions refused, just as if no load had been tried.
    EXPECT_EQ(h.App.ConvertFromTm07(), engine::CommandOutcome::NoGrid);
}

// One file for HeaderChecks. Accepted selects which set of expectations applies, and ExtraBytes
// plays no part when HeaderOnly is set.
struct LoadCase {
    const char* Name;
    GridHeader Header;
    std::int64_t ExtraBytes; // appended to the records; negative cuts bytes off
    bool HeaderOnly;         // write the 32 header bytes and no records
    bool Accepted;
};

// Every ordered comparison with NaN is false, so a check that only turned away spacings that are
// too small or too large would let it through.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// The far edges come from the origin and the counts. North: 7996000 + (3 - 1) x 2000 = 8000000
// lies exactly on the limit and loads, while 7998000 + 4000 = 8002000 does not. East: 5496000 + (4
// - 1) x 2000 = 5502000 passes 500000 + 5000000 = 5500000. The spacings 1e-7 either side of 2000
// show that the comparison is exact, with no tolerance.
const LoadCase LoadCases[] = {
    {"spacing 2000.0", SmallGridHeader(), 0, false, true},
    {"a longer file is accepted", SmallGridHeader(), 100, false, true},
    {"2 x 2 nodes, the smallest grid", WithCounts(2, 2), 0, false, true},
    {"spacing 1000", WithSpacing(1000.0), 0, false, false},
    {"spacing 2000.0000001", WithSpacing(2000.0000001), 0, false, false},
    {"spacing 1999.9999999", WithSpacing(1999.9999999), 0, false, false},
    {"spacing 0", WithSpacing(0.0), 0, false, false},
    {"spacing NaN", WithSpacing(NaN), 0, false, false},
    {"one row", WithCounts(1, 4), 0, false, false},
    {"one column", WithCounts(3, 1), 0, false, false},
    {"negative row count", WithCounts(-3, 4), 0, true, false},
    {"one byte short of its last record", SmallGridHeader(), -1, false, false},
    {"records beyond 2^31 - 1 bytes", WithCounts(30000, 30000), 0, true, false},
    {"origin not finite", GridHeader{3, 4, 2000.0, Inf, 400000.0}, 0, false, false},
    // The projection's domain: a northing up to 10000 km from the equator (TM07 N 8000000), an easting
    // within 5000 km of the central meridian.
    {"north edge on the domain's edge", GridHeader{3, 4, 2000.0, 7996000.0, 400000.0}, 0, false, true},
    {"origin beyond the pole", GridHeader{3, 4, 2000.0, 12000000.0, 400000.0}, 0, false, false},
    {"north edge beyond the pole", GridHeader{3, 4, 2000.0, 7998000.0, 400000.0}, 0, false, false},
    {"east edge beyond 5000 km", GridHeader{3, 4, 2000.0, 2100000.0, 5496000.0}, 0, false, false},
    // A grid 10^13 m away, where every real point would lie too far for a cell index, loads no more.
    {"origin 10^13 m west", GridHeader{3, 4, 2000.0, 2100000.0, -1e13}, 0, false, false},
};

TEST(LoadGrid, HeaderChecks) {
    for (const LoadCase& c : LoadCases) {
        SCOPED_TRACE(c.Name);
        auto log = std::make_shared<ReadLog>();
        AppHarness h(AppOptions{".", RecordingOpener(log)});
        const std::string path = h.Dir.File("grid.dne");
        // Negative or huge counts have no sensible set of records to write, so those cases stop
        // after the header.
        if (c.HeaderOnly) {
            WriteBytes(path, HeaderBytes(c.Header));
        } else {
            WriteGrid(path, c.Header, SmallGridCodes, c.ExtraBytes);
        }
        h.Window.DialogAnswers.emplace_back(path);
        h.App.LoadGrid();
        EXPECT_EQ(h.App.GridLoaded(), c.Accepted);
        // The path is kept for refused files too. Only GridLoaded tells whether the grid can be
        // used.
        EXPECT_EQ(h.App.GridPath(), path);
        EXPECT_EQ(log->Opened, 1);
        if (c.Accepted) {
            EXPECT_TRUE(h.Window.Messages.empty());
            EXPECT_EQ(log->Closed, 0);
            EXPECT_EQ(h.Window.Label(LabelId::Label1), path);
        } else {
            EXPECT_EQ(h.Window.Messages, std::vector<std::string>{std::string(engine::Msg::WrongGridData)});
            // A refused file is closed at once, while an accepted one stays open.
            EXPECT_EQ(log->Closed, 1);
            // The labels are filled only after every check has passed, so a refusal shows no part
            // of the rejected header.
            for (const LabelId id :
                 {LabelId::Label1, LabelId::Label13_0, LabelId::Label13_1, LabelId::Label13_2}) {
                EXPECT_EQ(h.Window.Label(id), "");
            }
        }
    }
}

TEST(LoadGrid, FileShorterThanItsHeaderIsWrongData) {
    AppHarness h;
    const std::string path = h.Dir.File("tiny.dne");
    // 10 of the 32 header bytes. The file opens, so the outcome is the wrong-data message and not
    // the one for a file that cannot be opened.
    WriteBytes(path, HeaderBytes(SmallGridHeader()).substr(0, 10));
    h.Window.DialogAnswers.emplace_back(path);
    h.App.LoadGrid();
    EXPECT_FALSE(h.App.GridLoaded());
    EXPECT_EQ(h.Window.Messages, std::vector<std::string>{std::string(engine::Msg::WrongGridData)});
}

TEST(LoadGrid, RefusedFileThenGoodFileIsAccepted) {
    auto log = std::make_shared<ReadLog>();
    AppHarness h(AppOptions{".", RecordingOpener(log)});
    const std::string bad = h.Dir.File("bad.dne");
    const std::string good = h.Dir.File("good.dne");
    WriteGrid(bad, WithSpacing(2000.0000001), SmallGridCodes);
    WriteGrid(good, SmallGridHeader(), SmallGridCodes);
    h.Window.DialogAnswers = {bad, good};
    h.App.LoadGrid();
    // Asserted because a grid loaded here would make the second call refuse before its dialog, and
    // the checks below would then fail for another reason.
    ASSERT_FALSE(h.App.GridLoaded());
    EXPECT_EQ(h.App.Ws().CellWidth, 2000.0000001); // the rejected value stays until the next load
    h.App.LoadGrid();
    EXPECT_TRUE(h.App.GridLoaded());
    EXPECT_EQ(h.Window.DialogFilters.size(), 2U);
    EXPECT_EQ(h.Window.Messages, std::vector<std::string>{std::string(engine::Msg::WrongGridData)});
    EXPECT_EQ(h.App.GridPath(), good);
    EXPECT_EQ(h.App.Ws().CellWidth, 2000.0);
    EXPECT_EQ(h.Window.Label(LabelId::Label13_0), "3 x 4");
    EXPECT_EQ(log->Opened, 2);
    // Two opens and one close: the bad file was closed on refusal and the good one is still in
    // use.
    EXPECT_EQ(log->Closed, 1);
}

} // namespace
} // namespace hte::test
