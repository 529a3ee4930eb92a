// The cell steps of a conversion (cell location, the four node reads, the interpolation, the sketch), driven
// through ConvertFromTm07, whose TM07 input is the located position itself.
#include "base/NumberText.h"
#include "engine/Messages.h"
#include "tests/support/AppFixture.h"
#include "window/CellSketch.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace hte::base;
using namespace hte::engine;
using namespace hte::window;

namespace hte::test {
namespace {

// The eight node values and the two corrections. They are emptied together whenever a conversion
// gets no values from the cell, so the tests check them as one group.
constexpr std::array<FieldId, 10> CellFields{Text1(0), Text1(1), Text1(2), Text1(3), Text1(4),
                                             Text1(5), Text1(6), Text1(7), Text4(0), Text4(1)};

// Types the point and runs the conversion; the caller must have loaded a grid first. The height is
// a fixed 100, as it plays no part in finding the cell.
CommandOutcome ConvertTm07(AppHarness& h, const std::string& e, const std::string& n) {
    h.Type(Text2(5), e);
    h.Type(Text2(6), n);
    h.Type(Text2(7), "100");
    return h.App.ConvertFromTm07();
}

// Row, Col, U and V are the texts expected in the window. U and V are metres east and north of the
// cell's south-west node: E 403000 lies 3000 m from the origin, so with 2000 m spacing it is in
// column 2 with U 1000. A row or column of 0 shows as empty text.
struct CellCase {
    const char* Name;
    const char* E; // TM07 easting typed
    const char* N; // TM07 northing typed
    CommandOutcome Outcome;
    const char* Row;
    const char* Col;
    const char* U;
    const char* V;
    // Zero in the cases outside the grid, where the test does not look at it.
    int CornerRow; // south-west node of the cell read, when Done
    int CornerCol;
    double CorrDe; // metres, when Done
    double CorrDn;
};

// SmallGrid: 3 rows x 4 columns from E 400000, N 2100000; DeCode 100 r + c, DnCode -(10 r + c).
const CellCase CellCases[] = {
    {"inner node (2, 2): its own codes / 10000 m", "402000", "2102000", CommandOutcome::Done, "2", "2",
     ".000", ".000", 2, 2, 0.0202, -0.0022},
    {"centre of cell (2, 2): mean of the corners", "403000", "2103000", CommandOutcome::Done, "2", "2",
     "1000.000", "1000.000", 2, 2, (202 + 203 + 302 + 303) / 4.0 / 10000.0,
     -(22 + 23 + 32 + 33) / 4.0 / 10000.0},
    {"exactly on the last row: edge of cell (2, 1)", "401000", "2104000", CommandOutcome::Done, "2", "1",
     "1000.000", "2000.000", 2, 1, (301 + 302) / 2.0 / 10000.0, -(31 + 32) / 2.0 / 10000.0},
    {"exactly on the last column: edge of cell (1, 3)", "406000", "2101000", CommandOutcome::Done, "1", "3",
     "2000.000", "1000.000", 1, 3, (104 + 204) / 2.0 / 10000.0, -(14 + 24) / 2.0 / 10000.0},
    {"north-east corner node (3, 4)", "406000", "2104000", CommandOutcome::Done, "2", "3", "2000.000",
     "2000.000", 2, 3, 0.0304, -0.0034},
    {"1 mm west of the origin: column 0", "399999.999", "2101000", CommandOutcome::OutOfGrid, "1", "",
     "1999.999", "1000.000", 0, 0, 0, 0},
    {"1 mm south of the origin: row 0", "401000", "2099999.999", CommandOutcome::OutOfGrid, "", "1",
     "1000.000", "1999.999", 0, 0, 0, 0},
    {"row RowCount + 1", "401000", "2106500", CommandOutcome::OutOfGrid, "4", "1", "1000.000", "500.000", 0,
     0, 0, 0},
    {"band beyond the last row", "401000", "2104000.5", CommandOutcome::OutOfGrid, "3", "1", "1000.000",
     ".500", 0, 0, 0, 0},
    {"band beyond the last column", "406000.5", "2101000", CommandOutcome::OutOfGrid, "1", "4", ".500",
     "1000.000", 0, 0, 0, 0},
};

// A point exactly on the last row or column belongs to the cell before it, with an offset of the
// full 2000 m. Half a metre further gets no such treatment: N 2104000.5 gives row 3, V .500 and is
// out of the grid.
TEST(CellSteps, LocateReadAndInterpolateOnSmallGrid) {
    for (const CellCase& c : CellCases) {
        SCOPED_TRACE(c.Name);
        AppHarness h;
        ASSERT_TRUE(h.LoadSmallGrid());
        for (const FieldId id : CellFields) {
            // Leftover text in the cell fields, so that finding them empty later proves they were
            // cleared and not merely never written.
            h.Type(id, "old");
        }
        EXPECT_EQ(ConvertTm07(h, c.E, c.N), c.Outcome);
        // Checked before the outcomes part ways, because row, column and offsets are shown for
        // points outside the grid too.
        EXPECT_EQ(h.Text(Text3(0)), c.Row);
        EXPECT_EQ(h.Text(Text3(1)), c.Col);
        EXPECT_EQ(h.Text(Text2(2)), c.U);
        EXPECT_EQ(h.Text(Text2(3)), c.V);
        const WorkingSet& ws = h.App.Ws();
        if (c.Outcome != CommandOutcome::Done) {
            EXPECT_EQ(h.Window.Messages, std::vector<std::string>{std::string(engine::Msg::OutOfRange)});
            for (const FieldId id : CellFields) {
                EXPECT_EQ(h.Text(id), "") << FieldName(id);
            }
            // Still the start value of a new harness: no correction is stored for a point outside.
            EXPECT_EQ(ws.CorrDe, 0.0);
            EXPECT_EQ(ws.CorrDn, 0.0);
            continue;
        }
        EXPECT_TRUE(h.Window.Messages.empty());
        EXPECT_EQ(ws.CellRow, c.CornerRow);
        EXPECT_EQ(ws.CellCol, c.CornerCol);
        EXPECT_NEAR(ws.CorrDe, c.CorrDe, 1e-12);
        EXPECT_NEAR(ws.CorrDn, c.CorrDn, 1e-12);
        // The four corners SW, SE, NW, NE of the cell read, in metres.
        const std::array<std::array<int, 2>, 4> corners{{{c.CornerRow, c.CornerCol},
                                                         {c.CornerRow, c.CornerCol + 1},
                                                         {c.CornerRow + 1, c.CornerCol},
                                                         {c.CornerRow + 1, c.CornerCol + 1}}};
        // The same k counts corners, easting fields Text1(0) to Text1(3) and northing fields
        // Text1(4) to Text1(7).
        for (int k = 0; k < 4; ++k) {
            const NodeCodes codes = SmallGridCodes(corners[k][0], corners[k][1]);
            EXPECT_NEAR(ParseNumber(h.Text(Text1(k))), codes.DeCode / 10000.0, 1e-9) << k;
            EXPECT_NEAR(ParseNumber(h.Text(Text1(4 + k))), codes.DnCode / 10000.0, 1e-9) << k;
            // The working set holds hundredths of a metre while the fields show metres: code -22
            // is -0.22 here and -0.0022 in the window.
            EXPECT_DOUBLE_EQ(ws.NodeDn[k], codes.DnCode / 100.0);
        }
        // The field is rounded to three decimals, so it may differ from the exact correction by
        // half a millimetre. The full precision is checked in the working set above.
        EXPECT_NEAR(ParseNumber(h.Text(Text4(0))), c.CorrDe, 0.0005);
        EXPECT_NEAR(ParseNumber(h.Text(Text4(1))), c.CorrDn, 0.0005);
    }
}

// A single non-zero corner makes the weight visible, and a swap of the south-east and north-west
// nodes would give 0 instead of 0.075.
TEST(CellSteps, SouthEastCornerWeightAndNodeFieldPatterns) {
    // De 0 everywhere but node (1, 2), the south-east corner of cell (1, 1); Dn -250 codes everywhere.
    AppHarness h;
    ASSERT_TRUE(h.Load(SmallGridHeader(), [](int row, int col) {
        // The northing code comes first in NodeCodes. The cast is needed because braces do not
        // allow narrowing an int that is not a constant.
        return NodeCodes{-250, static_cast<std::int16_t>(row == 1 && col == 2 ? 1000 : 0)};
    }));
    ASSERT_EQ(ConvertTm07(h, "401500", "2100000"), CommandOutcome::Done);
    EXPECT_EQ(h.Text(Text2(2)), "1500.000");
    EXPECT_EQ(h.Text(Text2(3)), ".000");
    // U is 1500 of 2000 m and V is 0, so the south-east weight is 0.75 times 1. Code 1000 is 0.1
    // m, which gives 0.075.
    EXPECT_NEAR(h.App.Ws().CorrDe, 0.75 * 0.1, 1e-12);
    EXPECT_NEAR(h.App.Ws().CorrDn, -0.025, 1e-12);
    // Eastings of the four corners, then northings. Node fields have four decimals and no leading
    // zero, unlike the corrections below, which show "0.075".
    const std::array<const char*, 8> node{".0000",  ".1000",  ".0000",  ".0000",
                                          "-.0250", "-.0250", "-.0250", "-.0250"};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(h.Text(Text1(k)), node[k]) << k;
    }
    EXPECT_EQ(h.Text(Text4(0)), "0.075");
    EXPECT_EQ(h.Text(Text4(1)), "-0.025");
    // NodeDe serves as the interpolation's input and ends with the northing values.
    for (int k = 0; k < 4; ++k) {
        // Code -250 divided by 100.
        EXPECT_EQ(h.App.Ws().NodeDe[k], -2.5);
        EXPECT_EQ(h.App.Ws().NodeDn[k], -2.5);
    }
}

// The drawing area is 900 wide and 800 high for one cell, with Y growing downwards. At 2000 m
// spacing X is 0.45 U and Y is 800 - 0.4 V: E 405950 has U 1950 and lands at 877.5.
TEST(CellSteps, SketchOperationsAndPositions) {
    struct Case {
        const char* Name;
        const char* E;
        const char* N;
        double X;
        double Y;
    };
    const Case cases[] = {
        {"cell middle", "403000", "2103000", 450.0, 400.0},
        {"south-west node", "402000", "2102000", 0.0, 800.0},
        {"on the last row: top edge", "401000", "2104000", 450.0, 0.0},
        {"east strip beyond the area", "405950", "2100000", 877.5, 800.0},
        {"outside the grid: drawn all the same", "401000", "2106500", 450.0, 600.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AppHarness h;
        ASSERT_TRUE(h.LoadSmallGrid());
        // The outcome is not checked, since the last case is out of the grid and is drawn
        // nevertheless.
        ConvertTm07(h, c.E, c.N);
        // The order counts: the old drawing is cleared first, and the point comes after the circle
        // around it so that it is drawn on top.
        ASSERT_EQ(h.Window.Sketch.size(), 3U);
        EXPECT_EQ(h.Window.Sketch[0].What, SketchOp::Kind::Clear);
        const SketchOp& circle = h.Window.Sketch[1];
        EXPECT_EQ(circle.What, SketchOp::Kind::Circle);
        EXPECT_NEAR(circle.X, c.X, 1e-9);
        EXPECT_NEAR(circle.Y, c.Y, 1e-9);
        EXPECT_EQ(circle.Radius, 50.0);
        EXPECT_EQ(circle.Colour, (Rgb{255, 0, 0}));
        const SketchOp& point = h.Window.Sketch[2];
        EXPECT_EQ(point.What, SketchOp::Kind::Point);
        EXPECT_NEAR(point.X, c.X, 1e-9);
        EXPECT_NEAR(point.Y, c.Y, 1e-9);
        EXPECT_EQ(point.Colour, (Rgb{0, 0, 255}));
    }
}

TEST(CellSteps, TwoConversionsLeaveOnlyTheSecondPoint) {
    AppHarness h;
    ASSERT_TRUE(h.LoadSmallGrid());
    ConvertTm07(h, "403000", "2103000");
    // Forgets only the recorded operations. The second conversion must therefore issue its own
    // Clear to remove the first point.
    h.Window.Sketch.clear();
    ConvertTm07(h, "402000", "2102000");
    ASSERT_EQ(h.Window.Sketch.size(), 3U);
    EXPECT_EQ(h.Window.Sketch[0].What, SketchOp::Kind::Clear);
    EXPECT_EQ(h.Window.Sketch[2].X, 0.0);
}

TEST(CellSteps, EachConversionReadsExactlyTheFourCornerRecordsInOrder) {
    auto log = std::make_shared<ReadLog>();
    AppHarness h(AppOptions{".", RecordingOpener(log)});
    ASSERT_TRUE(h.LoadSmallGrid());
    // Loading reads the 32 header bytes and no node, so the records that follow come from
    // conversions.
    ASSERT_EQ(log->Reads.size(), 1U); // the header
    EXPECT_EQ(log->Reads[0], (std::pair<std::int64_t, std::size_t>{0, 32}));
    // Cell (2, 2) of 4 columns: nodes (2, 2), (2, 3), (3, 2), (3, 3) at 32 + 4 ((r - 1) 4 + (c - 1)).
    const std::vector<std::pair<std::int64_t, std::size_t>> cell22{{52, 4}, {56, 4}, {68, 4}, {72, 4}};
    for (int run = 0; run < 2; ++run) { // nothing is cached between conversions
        log->Reads.clear();
        ASSERT_EQ(ConvertTm07(h, "403000", "2103000"), CommandOutcome::Done);
        EXPECT_EQ(log->Reads, cell22);
    }
    // The edge cell of a point on the north-east node: (2, 3), (2, 4), (3, 3), (3, 4).
    log->Reads.clear();
    // The last record starts at 76 and ends at byte 80, exactly the end of a file of 12 nodes.
    ASSERT_EQ(ConvertTm07(h, "406000", "2104000"), CommandOutcome::Done);
    EXPECT_EQ(log->Reads,
              (std::vector<std::pair<std::int64_t, std::size_t>>{{56, 4}, {60, 4}, {72, 4}, {76, 4}}));
    // A cell outside the grid reads nothing.
    log->Reads.clear();
    EXPECT_EQ(ConvertTm07(h, "401000", "2106500"), CommandOutcome::OutOfGrid);
    EXPECT_TRUE(log->Reads.empty());
}

// The node values are taken over only after all four reads succeed. A failure halfway must not
// leave a mix of two points in the working set.
TEST(CellSteps, FailedNodeReadEmptiesCellFieldsAndKeepsCorrections) {
    auto log = std::make_shared<ReadLog>();
    AppHarness h(AppOptions{".", RecordingOpener(log)});
    ASSERT_TRUE(h.LoadSmallGrid());
    ASSERT_EQ(ConvertTm07(h, "403000", "2103000"), CommandOutcome::Done);
    // A copy, since Ws() is bound again below to compare the state after the failure. The first
    // point has a correction of 0.02525 m and the second would have 0.0202, so a wrongly updated
    // value is noticed.
    const WorkingSet before = h.App.Ws();
    h.Window.ForgetRecords();
    // The third record of the next conversion fails.
    log->FailFromRead = static_cast<int>(log->Reads.size()) + 2;
    // Five reads have been made so far, one header and four nodes, so FailFromRead is 7. Counted
    // from 0, reads 5 and 6 succeed and read 7 fails.
    EXPECT_EQ(ConvertTm07(h, "402000", "2102000"), CommandOutcome::ReadFailed);
    // The failed read is counted, and the fourth node is not tried after it.
    EXPECT_EQ(log->Reads.size(), 1U + 4U + 3U);
    EXPECT_EQ(h.Window.Messages, std::vector<std::string>{std::string(engine::Msg::GridReadFailed)});
    for (const FieldId id : CellFields) {
        EXPECT_EQ(h.Text(id), "") << FieldName(id);
    }
    // TM87 E and N need the corrections and stay empty. The next two fields do not depend on the
    // cell and keep their computed values.
    EXPECT_EQ(h.Text(Text4(2)), "");
    EXPECT_EQ(h.Text(Text4(3)), "");
    EXPECT_NE(h.Text(Text4(4)), "");
    EXPECT_NE(h.Text(Text2(0)), "");
    const WorkingSet& ws = h.App.Ws();
    EXPECT_EQ(ws.NodeDe, before.NodeDe);
    EXPECT_EQ(ws.NodeDn, before.NodeDn);
    EXPECT_EQ(ws.CorrDe, before.CorrDe);
    EXPECT_EQ(ws.CorrDn, before.CorrDn);
    EXPECT_TRUE(h.App.GridLoaded());
}

// Unlike a point just outside the grid, this one is stopped before its row is shown or anything is
// drawn, and the working set keeps its start values.
TEST(CellSteps, FarPointStopsBeforeAnyCellField) {
    AppHarness h;
    ASSERT_TRUE(h.LoadSmallGrid());
    EXPECT_EQ(ConvertTm07(h, "1e15", "2101000"), CommandOutcome::FarOutside);
    EXPECT_EQ(h.Window.Messages, std::vector<std::string>{std::string(engine::Msg::FarOutside)});
    EXPECT_EQ(h.Text(Text3(0)), "");
    EXPECT_TRUE(h.Window.Sketch.empty());
    EXPECT_EQ(h.App.Ws().CellRow, 0);
    EXPECT_EQ(h.App.Ws().CurX, 0.0);
}

// Calls the drawing routine directly with the three values it needs, without a grid or a
// conversion. X is 500 times 0.9, and Y is 800 less 250 times 0.8.
TEST(CellSketch, DrawCellPointScalesBySpacing) {
    RecordingWindow window;
    WorkingSet ws;
    ws.Header.Spacing = 1000.0; // the routine scales by any spacing: 0.9 across, 0.8 up per metre
    ws.CellU = 500.0;
    ws.CellV = 250.0;
    DrawCellPoint(ws, window);
    ASSERT_EQ(window.Log, (std::vector<std::string>{"Clear", "Circle", "Point"}));
    EXPECT_DOUBLE_EQ(window.Sketch[1].X, 450.0);
    EXPECT_DOUBLE_EQ(window.Sketch[1].Y, 600.0);
}

} // namespace
} // namespace hte::test
