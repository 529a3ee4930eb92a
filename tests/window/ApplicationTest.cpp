// Start-up, the gate, the zero tests, the input fields, ClearFields and ExitProgram.
#include "base/NumberText.h"
#include "engine/Messages.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <regex>
#include <string>

using namespace hte::base;
using namespace hte::engine;
using namespace hte::geodesy;
using namespace hte::window;

namespace hte::test {
namespace {

using Command = CommandOutcome (Application::*)();

// One row per conversion command, so that a test can loop over the commands and call each through
// its member pointer as (h.App.*c.Run)() on a fresh harness. Other tables in this file address the
// rows by position.
struct CommandInfo {
    const char* Name;
    Command Run;
    // In the order the command takes them. The zero tests look at the first two; the third may be
    // empty or zero.
    std::array<FieldId, 3> Inputs;
    std::string_view ZeroMessage;
};

// The order matters: ZeroTest cases pick a row by index 0, 1 or 2, and InputFields pairs row n
// with typed[n]. A new row in the middle would shift both.
const CommandInfo Commands[] = {
    {"ConvertFromHtrs07Xyz",
     &Application::ConvertFromHtrs07Xyz,
     {Text2(0), Text2(1), Text2(4)},
     engine::Msg::ZeroXyz},
    {"ConvertFromTm07", &Application::ConvertFromTm07, {Text2(5), Text2(6), Text2(7)}, engine::Msg::ZeroTm07},
    {"ConvertFromTm87", &Application::ConvertFromTm87, {Text4(2), Text4(3), Text4(4)}, engine::Msg::ZeroTm87},
};

// Fixed-point text of a computed value, so that it can be typed as input: Fixed(2.25, 1) has one
// decimal, whatever the size of the number. Text beyond 63 characters would be cut, far above what
// coordinates need.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Goes through Put, not Type. The tests that follow it compare the whole Writes or Log with what
// the command alone should produce, so the filling itself must leave no entry there.
void FillAll(RecordingWindow& window, const std::string& text) {
    for (const FieldId id : MemoryWindow::AllFields()) {
        window.Put(id, text);
    }
}

// The zeros checked here are what later tests rely on when they read 0 in CurX, CorrDe or CellRow
// as "never stored".
TEST(StartUp, NoGridAndAnEmptyWorkingSet) {
    AppHarness h;
    EXPECT_FALSE(h.App.GridLoaded());
    EXPECT_EQ(h.App.GridPath(), "");
    const WorkingSet& ws = h.App.Ws();
    EXPECT_EQ(ws.CurX, 0.0);
    EXPECT_EQ(ws.CorrDe, 0.0);
    EXPECT_EQ(ws.CellRow, 0);
    EXPECT_EQ(ws.CellWidth, 0.0);
    EXPECT_EQ(ws.Header.RowCount, 0);
    EXPECT_TRUE(h.Window.Log.empty());
    EXPECT_TRUE(h.Window.DialogFilters.empty());
}

TEST(Gate, EveryConversionNeedsAGrid) {
    for (const CommandInfo& c : Commands) {
        SCOPED_TRACE(c.Name);
        AppHarness h;
        // A non-zero number in every field, so that the zero test has nothing to stop at and the
        // missing grid is the one reason left for refusing.
        FillAll(h.Window, "4234567.8");
        EXPECT_EQ((h.App.*c.Run)(), CommandOutcome::NoGrid);
        EXPECT_EQ(h.Window.Messages, std::vector<std::string>{"Βάλε πρώτα το όνομα αρχείου"});
        EXPECT_TRUE(h.Window.Writes.empty());
        EXPECT_TRUE(h.Window.Sketch.empty());
        EXPECT_EQ(h.App.Ws().CurX, 0.0); // not even read
    }
}

// A grid is loaded in each case, which takes the gate out of the way. Comparing the whole message
// list also proves that exactly one message is shown, the one belonging to the command.
TEST(ZeroTest, FirstOrSecondInputOfZeroStopsBeforeAnyOutput) {
    struct Case {
        // Index into Commands.
        int Command;
        std::array<const char*, 3> Inputs;
    };
    const Case cases[] = {
        {0, {"4600000", "", "4000000"}},                    // X filled, Y empty
        {0, {"", "2000000", "4000000"}},                    // X empty
        {0, {"abc", "2000000", "1"}},                       // no number reads as 0
        {0, {"4600000", "0.000", "1"}},                     // a written zero
        {1, {"500000", "0", "100"}},                        // N given as 0
        {1, {"", "2101000", "100"}},     {2, {"", "", ""}}, // empty fields
        {2, {"520000", "-0", "10"}},                        // minus zero is zero
    };
    for (const Case& c : cases) {
        const CommandInfo& command = Commands[c.Command];
        SCOPED_TRACE(std::string(command.Name) + " " + c.Inputs[0] + " / " + c.Inputs[1]);
        AppHarness h;
        ASSERT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
        for (int k = 0; k < 3; ++k) {
            h.Type(command.Inputs[k], c.Inputs[k]);
        }
        EXPECT_EQ((h.App.*command.Run)(), CommandOutcome::ZeroInput);
        EXPECT_EQ(h.Window.Messages, std::vector<std::string>{std::string(command.ZeroMessage)});
        EXPECT_TRUE(h.Window.Writes.empty());
        EXPECT_TRUE(h.Window.Sketch.empty());
    }
}

// A zero input after a converted point: the message, and no output of that point left beside the new input.
TEST(ZeroTest, AfterAConvertedPointEveryComputedFieldIsEmptied) {
    // The first conversion is from TM07 for each command, so for the other two the form about to
    // be used holds computed values, not typed ones.
    for (const CommandInfo& command : Commands) {
        SCOPED_TRACE(command.Name);
        AppHarness h;
        ASSERT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
        h.Type(Text2(5), "500123.456");
        h.Type(Text2(6), "2101234.567");
        h.Type(Text2(7), "100");
        ASSERT_EQ(h.App.ConvertFromTm07(), CommandOutcome::Done); // fills every form, the cell and nodes
        // Drops the records of the successful conversion; the message comparison below must see
        // the second run alone.
        h.Window.ForgetRecords();
        h.Type(command.Inputs[1], "0");
        // Taken after the 0 is typed, and read back from the window because the contents depend on
        // the command. For ConvertFromHtrs07Xyz they are the computed X, the typed 0 and the
        // computed Z; all three now count as input and must survive.
        std::array<std::string, 3> typed;
        for (int k = 0; k < 3; ++k) {
            typed[k] = h.Text(command.Inputs[k]);
        }
        EXPECT_EQ((h.App.*command.Run)(), CommandOutcome::ZeroInput);
        EXPECT_EQ(h.Window.Messages, std::vector<std::string>{std::string(command.ZeroMessage)});
        for (const FieldId id : MemoryWindow::AllFields()) {
            // The position found in Inputs is also the index into typed. A field that is not among
            // the inputs gives end() and must be empty.
            const auto input = std::find(command.Inputs.begin(), command.Inputs.end(), id);
            EXPECT_EQ(h.Text(id), input == command.Inputs.end() ? "" : typed[input - command.Inputs.begin()])
                << FieldName(id);
        }
    }
}

// Both blocks leave the third field untouched in a new harness, so it is empty and reads as 0.
TEST(ZeroTest, ThirdInputMayBeEmptyOrZero) {
    // HTRS07 X, Y of a point near 37 N 24 E, Z empty: runs with Z = 0 (a point far below the grid).
    {
        AppHarness h;
        ASSERT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
        h.Type(Text2(0), "4658000");
        h.Type(Text2(1), "2073000");
        // The outcome itself is left open, since a point with Z = 0 need not fall in the grid. The
        // shifted Z is checked instead, which shows that the conversion went on with 0.
        EXPECT_NE(h.App.ConvertFromHtrs07Xyz(), CommandOutcome::ZeroInput);
        const Cartesian shifted = Shift(HtrsToEgsa, 4658000.0, 2073000.0, 0.0);
        EXPECT_NEAR(ParseNumber(h.Text(Text4(7))), shifted.Z, 0.001);
    }
    // TM07 with H empty: the Cartesian position has height 0.
    {
        AppHarness h;
        ASSERT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
        h.Type(Text2(5), "500123.456");
        h.Type(Text2(6), "2101234.567");
        EXPECT_EQ(h.App.ConvertFromTm07(), CommandOutcome::Done);
        // The typed northing is 2000000 m less than the full one that FromTm takes: 2101234.567
        // becomes 4101234.567.
        const LatLon g = FromTm(500123.456, 4101234.567);
        const Cartesian c = ToCartesian(g.Lat, g.Lon, 0.0);
        EXPECT_NEAR(ParseNumber(h.Text(Text2(0))), c.X, 0.001);
        EXPECT_NEAR(ParseNumber(h.Text(Text2(4))), c.Z, 0.001);
    }
}

// Only a zero stops a command, not a sign. The point is still refused, but later and with the
// range message, after its column has been written.
TEST(ZeroTest, NegativeCoordinatesAreAccepted) {
    AppHarness h;
    ASSERT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
    h.Type(Text2(5), "-5000");
    h.Type(Text2(6), "2101000");
    h.Type(Text2(7), "-12.5");
    EXPECT_EQ(h.App.ConvertFromTm07(), CommandOutcome::OutOfGrid);
    EXPECT_EQ(h.Window.Messages, std::vector<std::string>{std::string(engine::Msg::OutOfRange)});
    // The quotient is -250.5, so floor gives -251 and the column is -250. Truncation toward zero
    // would give -249, which is what this value guards against.
    EXPECT_EQ(h.Text(Text3(1)), "-250"); // floor((-5000 - 496000) / 2000) + 1
}

TEST(InputFields, KeepTheTypedTextWhileOutputsShowThreeDecimals) {
    // One point, typed in each command's own form with one decimal or with blanks.
    const LatLon g = FromTm(500123.4, 4101234.5);
    const Cartesian xyz = ToCartesian(g.Lat, g.Lon, 100.0);
    const std::array<std::array<std::string, 3>, 3> typed{{
        {Fixed(xyz.X, 1), Fixed(xyz.Y, 1), "  " + Fixed(xyz.Z, 1)},
        {"500123.4", " 2101234.5", "100"},
        {"500400.0", "4101000.1", "60"},
    }};
    // The digits before the point are optional because values below one may be shown without a
    // leading zero, as in ".500". regex_match takes the whole text, so a fourth decimal or a blank
    // fails.
    const std::regex threeDecimals(R"(-?[0-9]*\.[0-9]{3})");
    for (int n = 0; n < 3; ++n) {
        const CommandInfo& command = Commands[n];
        SCOPED_TRACE(command.Name);
        AppHarness h;
        ASSERT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
        for (int k = 0; k < 3; ++k) {
            h.Type(command.Inputs[k], typed[n][k]);
        }
        ASSERT_EQ((h.App.*command.Run)(), CommandOutcome::Done);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(h.Text(command.Inputs[k]), typed[n][k]);
        }
        // The twelve coordinate fields of the four forms. Without the three inputs, nine remain
        // that the command must have computed.
        for (const FieldId id : {Text2(0), Text2(1), Text2(4), Text2(5), Text2(6), Text2(7), Text4(2),
                                 Text4(3), Text4(4), Text4(5), Text4(6), Text4(7)}) {
            if (id != command.Inputs[0] && id != command.Inputs[1] && id != command.Inputs[2]) {
                EXPECT_TRUE(std::regex_match(h.Text(id), threeDecimals))
                    << FieldName(id) << " " << h.Text(id);
            }
        }
        // Stricter than comparing the texts: an input written back with identical text would pass
        // that check but fail here.
        for (const FieldId written : h.Window.Writes) {
            EXPECT_FALSE(written == command.Inputs[0] || written == command.Inputs[1] ||
                         written == command.Inputs[2])
                << FieldName(written);
        }
    }
}

// The log is compared in order, so the fields must be emptied in pairs: Text2(0), Text4(0),
// Text2(1), Text4(1) and so on. Changing that order breaks the test even if the same fields end up
// empty.
TEST(ClearFields, EmptiesTheSixteenCoordinateFieldsOnly) {
    AppHarness h;
    ASSERT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
    // Filled after loading, so each field holds "7" whatever the load wrote, and an untouched
    // field can be told from an emptied one.
    FillAll(h.Window, "7");
    h.App.ClearFields();
    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i) {
        expected.push_back(FieldName(Text2(i)));
        expected.push_back(FieldName(Text4(i)));
    }
    EXPECT_EQ(h.Window.Log, expected);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(h.Text(Text2(i)), "");
        EXPECT_EQ(h.Text(Text4(i)), "");
        EXPECT_EQ(h.Text(Text1(i)), "7");
    }
    EXPECT_EQ(h.Text(Text3(0)), "7");
    EXPECT_EQ(h.Text(Text3(1)), "7");
    EXPECT_EQ(h.Window.Label(LabelId::Label13_0), "6 x 6");
    EXPECT_TRUE(h.App.GridLoaded());
    // The next conversion finds its inputs empty.
    h.Window.ForgetRecords();
    // ZeroInput rather than NoGrid also shows that clearing leaves the grid usable.
    EXPECT_EQ(h.App.ConvertFromTm07(), CommandOutcome::ZeroInput);
    EXPECT_EQ(h.Window.Messages, std::vector<std::string>{std::string(engine::Msg::ZeroTm07)});
}

TEST(ExitProgram, WithoutGridEndsSilently) {
    AppHarness h;
    h.App.ExitProgram();
    EXPECT_EQ(h.Window.EndCount(), 1);
    EXPECT_TRUE(h.Window.Messages.empty());
}

TEST(ExitProgram, ClosesTheGridFileThenEnds) {
    auto log = std::make_shared<ReadLog>();
    AppHarness h(AppOptions{".", RecordingOpener(log)});
    // The log needs the window to note its end count at the moment of closing. It can be set only
    // once the harness exists, and must be set before the exit closes the file.
    log->Window = &h.Window;
    ASSERT_TRUE(h.LoadSmallGrid());
    h.App.ExitProgram();
    EXPECT_EQ(log->Closed, 1);
    EXPECT_EQ(log->EndCountAtClose, 0); // closed before the program was ended
    EXPECT_EQ(h.Window.EndCount(), 1);
    EXPECT_TRUE(h.Window.Messages.empty());
}

} // namespace
} // namespace hte::test
