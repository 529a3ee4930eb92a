// Whole conversions on the known-field grid: the window shows the engine's conversion of the same numbers in
// its fields, ends with its WorkingSet, and its corrections are the grid's affine field; the order of field
// writes; the round trip; the out-of-range and non-finite stops.
#include "engine/Conversion.h"
#include "base/NumberText.h"
#include "engine/Messages.h"
#include "engine/Worksheet.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "grid/Readers.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace hte::base;
using namespace hte::engine;
using namespace hte::geodesy;
using namespace hte::grid;
using namespace hte::window;

namespace hte::test {
namespace {

constexpr double FalseNorthing = 2000000.0; // TM07's, metres (subtracted)
constexpr double Mm = 0.001;                // field tolerance: 1 mm
constexpr double Rad = 1e-10;               // angle tolerance, about 0.6 mm on the ground

// What a conversion should give: every output field and the WorkingSet's end state.
struct Expected {
    std::map<int, double> Fields; // by FieldSlot
    double CurX = 0, CurY = 0, CurZ = 0;
    Cartesian Shifted;
    double Lat = 0, Lon = 0, Height = 0;
    std::int32_t CellRow = 0, CellCol = 0;
    double CellU = 0, CellV = 0;
    Correction Corr;
    void Set(FieldId id, double value) { Fields[FieldSlot(id)] = value; }
    double Get(FieldId id) const { return Fields.at(FieldSlot(id)); }
};

// The window's field of each worksheet value it checks (the node values aside).
struct Shown {
    Value Of;
    FieldId Field;
};
const std::array<Shown, 16> ShownFields{{
    {Value::X07, Text2(0)},
    {Value::Y07, Text2(1)},
    {Value::Z07, Text2(4)},
    {Value::E07, Text2(5)},
    {Value::N07, Text2(6)},
    {Value::H07, Text2(7)},
    {Value::E87, Text4(2)},
    {Value::N87, Text4(3)},
    {Value::H87, Text4(4)},
    {Value::X87, Text4(5)},
    {Value::Y87, Text4(6)},
    {Value::Z87, Text4(7)},
    {Value::U, Text2(2)},
    {Value::V, Text2(3)},
    {Value::DE, Text4(0)},
    {Value::DN, Text4(1)},
}};

// What the window must show after its command on these numbers: the conversion of the engine (tested
// against reference values in tests/engine/ConversionTest.cpp), the outputs and the WorkingSet it ends
// with; the corrections are those of the grid's affine field.
Conversion ConvertKnown(InputForm form, double a, double b, double c) {
    static TempDir dir;
    static const std::unique_ptr<RecordReader> reader = [] {
        const std::string path = dir.File("known.dne");
        WriteGrid(path, KnownFieldHeader(), KnownFieldCodes);
        return OpenInMemoryReader(path).Reader;
    }();
    return hte::engine::Convert(ConversionGrid{KnownFieldHeader(), reader.get()}, form, a, b, c);
}

Expected ExpectedFor(InputForm form, double a, double b, double c) {
    const Conversion conversion = ConvertKnown(form, a, b, c);
    Expected x;
    for (const Shown& shown : ShownFields) {
        const std::optional<double> value = ValueOf(conversion, shown.Of);
        if (value && InputIndex(form, shown.Of) < 0) {
            x.Set(shown.Field, *value);
        }
    }
    const WorkingSet& ws = conversion.Ws;
    x.CurX = ws.CurX;
    x.CurY = ws.CurY;
    x.CurZ = ws.CurZ;
    x.Shifted = Cartesian{ws.ShiftX, ws.ShiftY, ws.ShiftZ};
    x.Lat = ws.Lat;
    x.Lon = ws.Lon;
    x.Height = ws.Height;
    x.CellRow = conversion.CellRow;
    x.CellCol = conversion.CellCol;
    x.CellU = conversion.CellU;
    x.CellV = conversion.CellV;
    const Tm& located = form == InputForm::Tm87 ? conversion.Tm07Uncorrected : conversion.Tm07;
    x.Corr = KnownCorrection(located.E, located.N);
    return x;
}

Expected FromHtrs07Xyz(double X, double Y, double Z) {
    return ExpectedFor(InputForm::Xyz07, X, Y, Z);
}
Expected FromTm07(double E, double N, double H) {
    return ExpectedFor(InputForm::Tm07, E, N, H);
}
Expected FromTm87(double E, double N, double H) {
    return ExpectedFor(InputForm::Tm87, E, N, H);
}

// The field of a dense slot (the inverse of FieldSlot).
FieldId FieldAt(int slot) {
    if (slot < 8) {
        return Text1(slot);
    }
    if (slot < 16) {
        return Text2(slot - 8);
    }
    if (slot < 18) {
        return Text3(slot - 16);
    }
    return Text4(slot - 18);
}

std::string Fixed3(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

using Command = CommandOutcome (Application::*)();

struct CommandCase {
    const char* Name;
    Command Run;
    std::array<FieldId, 3> Inputs;
    Expected (*Expect)(double, double, double);
    std::vector<FieldId> NeedCorrection; // outputs formed with the grid correction
};

const std::array<CommandCase, 3> Commands{{
    {"ConvertFromHtrs07Xyz",
     &Application::ConvertFromHtrs07Xyz,
     {Text2(0), Text2(1), Text2(4)},
     FromHtrs07Xyz,
     {Text4(2), Text4(3)}},
    {"ConvertFromTm07",
     &Application::ConvertFromTm07,
     {Text2(5), Text2(6), Text2(7)},
     FromTm07,
     {Text4(2), Text4(3)}},
    {"ConvertFromTm87",
     &Application::ConvertFromTm87,
     {Text4(2), Text4(3), Text4(4)},
     FromTm87,
     {Text2(5), Text2(6), Text2(0), Text2(1), Text2(4)}},
}};

// The inputs of each command for one TM07 point, as text with three decimals.
std::array<std::string, 3> InputsFor(int command, double e07, double n07, double h07) {
    if (command == 0) {
        const LatLon g = FromTm(e07, n07 + FalseNorthing);
        const Cartesian c = ToCartesian(g.Lat, g.Lon, h07);
        return {Fixed3(c.X), Fixed3(c.Y), Fixed3(c.Z)};
    }
    if (command == 1) {
        return {Fixed3(e07), Fixed3(n07), Fixed3(h07)};
    }
    // The TM87 position of the point, corrected inside the grid, as projected outside it.
    const Expected forward = FromTm07(e07, n07, h07);
    if (forward.Fields.count(FieldSlot(Text4(2))) == 0) {
        const Conversion outside = ConvertKnown(InputForm::Tm07, e07, n07, h07);
        return {Fixed3(outside.Tm87Uncorrected.E), Fixed3(outside.Tm87Uncorrected.N),
                Fixed3(outside.Tm87Uncorrected.H)};
    }
    return {Fixed3(forward.Get(Text4(2))), Fixed3(forward.Get(Text4(3))), Fixed3(forward.Get(Text4(4)))};
}

Expected Convert(AppHarness& h, int command, const std::array<std::string, 3>& inputs,
                 CommandOutcome& outcome) {
    const CommandCase& c = Commands[command];
    for (int k = 0; k < 3; ++k) {
        h.Type(c.Inputs[k], inputs[k]);
    }
    outcome = (h.App.*c.Run)();
    return c.Expect(std::stod(inputs[0]), std::stod(inputs[1]), std::stod(inputs[2]));
}

// A point near the central meridian, inside the known-field grid.
constexpr double PointE = 500123.456, PointN = 2101234.567, PointH = 123.456;
// The same northing 14 km east of the grid.
constexpr double OutsideE = 520000.0;

TEST(Conversion, AllThreeShowTheConversionAndLeaveItsWorkingSet) {
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(Commands[n].Name);
        AppHarness h;
        ASSERT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
        CommandOutcome outcome{};
        const Expected x = Convert(h, n, InputsFor(n, PointE, PointN, PointH), outcome);
        ASSERT_EQ(outcome, CommandOutcome::Done);
        EXPECT_TRUE(h.Window.Messages.empty());
        for (const auto& [slot, value] : x.Fields) {
            const FieldId field = FieldAt(slot);
            EXPECT_NEAR(ParseNumber(h.Text(field)), value, Mm) << FieldName(field) << " " << h.Text(field);
        }
        const WorkingSet& ws = h.App.Ws();
        EXPECT_NEAR(ws.CurX, x.CurX, Mm);
        EXPECT_NEAR(ws.CurY, x.CurY, Mm);
        EXPECT_NEAR(ws.CurZ, x.CurZ, Mm);
        EXPECT_NEAR(ws.ShiftX, x.Shifted.X, Mm);
        EXPECT_NEAR(ws.ShiftY, x.Shifted.Y, Mm);
        EXPECT_NEAR(ws.ShiftZ, x.Shifted.Z, Mm);
        EXPECT_NEAR(ws.Lat, x.Lat, Rad);
        EXPECT_NEAR(ws.Lon, x.Lon, Rad);
        EXPECT_NEAR(ws.Height, x.Height, Mm);
        EXPECT_EQ(ws.CellRow, x.CellRow);
        EXPECT_EQ(ws.CellCol, x.CellCol);
        EXPECT_NEAR(ws.CellU, x.CellU, Mm);
        EXPECT_NEAR(ws.CellV, x.CellV, Mm);
        EXPECT_NEAR(ws.CorrDe, x.Corr.De, 1e-6);
        EXPECT_NEAR(ws.CorrDn, x.Corr.Dn, 1e-6);
        EXPECT_EQ(h.Text(Text3(0)), std::to_string(x.CellRow));
        EXPECT_EQ(h.Text(Text3(1)), std::to_string(x.CellCol));
    }
}

TEST(Conversion, FieldsAreWrittenInTheOrderOfTheSteps) {
    const std::vector<std::string> cell{"Text3(0)", "Text3(1)", "Clear",    "Circle",   "Point",
                                        "Text2(2)", "Text2(3)", "Text1(0)", "Text1(1)", "Text1(2)",
                                        "Text1(3)", "Text1(4)", "Text1(5)", "Text1(6)", "Text1(7)",
                                        "Text4(0)", "Text4(1)"};
    const auto join = [&cell](std::vector<std::string> before, const std::vector<std::string>& after) {
        before.insert(before.end(), cell.begin(), cell.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    const std::array<std::vector<std::string>, 3> expected{
        join({"Text4(5)", "Text4(6)", "Text4(7)", "Text2(5)", "Text2(6)", "Text2(7)"},
             {"Text4(2)", "Text4(3)", "Text4(4)"}),
        join({}, {"Text2(0)", "Text2(1)", "Text2(4)", "Text4(5)", "Text4(6)", "Text4(7)", "Text4(2)",
                  "Text4(3)", "Text4(4)"}),
        join({"Text4(5)", "Text4(6)", "Text4(7)", "Text2(5)", "Text2(6)", "Text2(7)"},
             {"Text2(5)", "Text2(6)", "Text2(7)", "Text2(0)", "Text2(1)", "Text2(4)"}),
    };
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(Commands[n].Name);
        AppHarness h;
        ASSERT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
        CommandOutcome outcome{};
        Convert(h, n, InputsFor(n, PointE, PointN, PointH), outcome);
        ASSERT_EQ(outcome, CommandOutcome::Done);
        EXPECT_EQ(h.Window.Log, expected[n]);
    }
}

TEST(Conversion, Tm87LocatesTheUncorrectedPositionAndShowsTheCorrectedOne) {
    AppHarness h;
    ASSERT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
    CommandOutcome outcome{};
    const Expected x = Convert(h, 2, InputsFor(2, PointE, PointN, PointH), outcome);
    ASSERT_EQ(outcome, CommandOutcome::Done);
    // u, v of the uncorrected position: the corrected one lies CorrDe, CorrDn (1 to 2 cm) further west/south.
    EXPECT_NEAR(ParseNumber(h.Text(Text2(2))), x.CellU, Mm);
    EXPECT_NEAR(ParseNumber(h.Text(Text2(3))), x.CellV, Mm);
    const double uncorrectedE = ParseNumber(h.Text(Text2(2))) + 496000.0 + (x.CellCol - 1) * 2000.0;
    EXPECT_NEAR(uncorrectedE - ParseNumber(h.Text(Text2(5))), x.Corr.De, Mm);
    EXPECT_GT(x.Corr.De, 0.005); // the test means something only if the correction is visible
    // The field was first written with the uncorrected value, then overwritten.
    int writes = 0;
    for (const FieldId id : h.Window.Writes) {
        writes += id == Text2(5) ? 1 : 0;
    }
    EXPECT_EQ(writes, 2);
}

TEST(Conversion, Tm07ToTm87AndBackUnderBothSeparators) {
    for (const std::string sep : {".", ","}) {
        SCOPED_TRACE("separator " + sep);
        AppHarness h(AppOptions{sep, {}});
        ASSERT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
        const auto typed = [&sep](const char* text) {
            std::string s = text;
            s.replace(s.find('.'), 1, sep);
            return s;
        };
        h.Type(Text2(5), typed("500123.456"));
        h.Type(Text2(6), typed("2101234.567"));
        h.Type(Text2(7), typed("123.456"));
        ASSERT_EQ(h.App.ConvertFromTm07(), CommandOutcome::Done);
        // The TM87 outputs are now the inputs of the reverse conversion, exactly as shown.
        EXPECT_NE(h.Text(Text4(2)).find(sep), std::string::npos) << h.Text(Text4(2));
        ASSERT_EQ(h.App.ConvertFromTm87(), CommandOutcome::Done);
        EXPECT_NEAR(ParseNumber(h.Text(Text2(5)), sep), 500123.456, Mm + 1e-9) << h.Text(Text2(5));
        EXPECT_NEAR(ParseNumber(h.Text(Text2(6)), sep), 2101234.567, Mm + 1e-9) << h.Text(Text2(6));
        EXPECT_NEAR(ParseNumber(h.Text(Text2(7)), sep), 123.456, Mm + 1e-9) << h.Text(Text2(7));
    }
}

TEST(OutOfGrid, NothingOfTheEarlierPointStandsBesideTheNewOne) {
    for (int n = 0; n < 3; ++n) {
        const CommandCase& c = Commands[n];
        SCOPED_TRACE(c.Name);
        AppHarness h;
        ASSERT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
        CommandOutcome outcome{};
        Convert(h, n, InputsFor(n, PointE, PointN, PointH), outcome);
        ASSERT_EQ(outcome, CommandOutcome::Done);
        const WorkingSet good = h.App.Ws();
        h.Window.ForgetRecords();

        const Expected x = Convert(h, n, InputsFor(n, OutsideE, PointN, PointH), outcome);
        EXPECT_EQ(outcome, CommandOutcome::OutOfGrid);
        EXPECT_EQ(h.Window.Messages, std::vector<std::string>{std::string(engine::Msg::OutOfRange)});
        std::vector<FieldId> emptied{Text1(0), Text1(1), Text1(2), Text1(3), Text1(4),
                                     Text1(5), Text1(6), Text1(7), Text4(0), Text4(1)};
        emptied.insert(emptied.end(), c.NeedCorrection.begin(), c.NeedCorrection.end());
        for (const FieldId id : emptied) {
            EXPECT_EQ(h.Text(id), "") << FieldName(id);
        }
        // Everything that needs no correction is shown for the new point.
        for (const auto& [slot, value] : x.Fields) {
            const FieldId id = FieldAt(slot);
            if (std::find(emptied.begin(), emptied.end(), id) != emptied.end() || id == Text2(2) ||
                id == Text2(3)) {
                continue;
            }
            EXPECT_NEAR(ParseNumber(h.Text(id)), value, Mm) << FieldName(id);
        }
        // The cell of the new point is shown, its corrections were never formed.
        EXPECT_EQ(h.Text(Text3(1)), std::to_string(x.CellCol));
        EXPECT_EQ(h.Window.Sketch.size(), 3U);
        const WorkingSet& ws = h.App.Ws();
        EXPECT_EQ(ws.NodeDe, good.NodeDe);
        EXPECT_EQ(ws.NodeDn, good.NodeDn);
        EXPECT_EQ(ws.CorrDe, good.CorrDe);
        EXPECT_EQ(ws.CorrDn, good.CorrDn);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(h.Text(c.Inputs[k]), InputsFor(n, OutsideE, PointN, PointH)[k]);
        }
    }
}

// After one of our stop messages (not finite, too far for a cell index) no field but the command's inputs
// keeps a text: neither an earlier point's results nor values computed on the way to the stop.
struct StopCase {
    const char* Name;
    int Command;
    std::array<const char*, 3> Inputs;
    CommandOutcome Outcome;
    std::string_view Message;
};

const StopCase StopCases[] = {
    {"InfiniteXyz", 0, {"1e999", "1984002", "3821903"}, CommandOutcome::NonFinite, engine::Msg::NonFinite},
    {"InfiniteTm07H", 1, {"500123", "2101234", "-1e999"}, CommandOutcome::NonFinite, engine::Msg::NonFinite},
    {"InfiniteTm87N", 2, {"500123", "1e999", "10"}, CommandOutcome::NonFinite, engine::Msg::NonFinite},
    {"OverflowingXyz", 0, {"1e308", "1e308", "10"}, CommandOutcome::NonFinite, engine::Msg::NonFinite},
    {"FarTm07E", 1, {"1e308", "2101234", "10"}, CommandOutcome::FarOutside, engine::Msg::FarOutside},
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.Name;
}

class StopMessage : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopMessage, EmptiesEveryFieldButTheInputsAndKeepsTheWorkingSet) {
    const StopCase& stop = GetParam();
    const CommandCase& c = Commands[static_cast<std::size_t>(stop.Command)];
    AppHarness h;
    ASSERT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
    for (const FieldId id : MemoryWindow::AllFields()) {
        h.Window.Put(id, "earlier");
    }
    const WorkingSet before = h.App.Ws();
    for (int k = 0; k < 3; ++k) {
        h.Type(c.Inputs[static_cast<std::size_t>(k)], stop.Inputs[static_cast<std::size_t>(k)]);
    }
    EXPECT_EQ((h.App.*c.Run)(), stop.Outcome);
    ASSERT_FALSE(h.Window.Messages.empty());
    EXPECT_EQ(h.Window.Messages.back(), stop.Message);
    for (int slot = 0; slot < TotalFieldCount; ++slot) {
        int input = -1;
        for (int k = 0; k < 3; ++k) {
            input = FieldSlot(c.Inputs[static_cast<std::size_t>(k)]) == slot ? k : input;
        }
        EXPECT_EQ(h.Window.Snapshot()[static_cast<std::size_t>(slot)],
                  input < 0 ? std::string() : std::string(stop.Inputs[static_cast<std::size_t>(input)]))
            << "slot " << slot;
    }
    EXPECT_EQ(h.App.Ws().CurX, before.CurX);
    EXPECT_EQ(h.App.Ws().CellCol, before.CellCol);
    EXPECT_EQ(h.App.Ws().CorrDe, before.CorrDe);
    EXPECT_TRUE(h.App.GridLoaded());
}

INSTANTIATE_TEST_SUITE_P(OurStops, StopMessage, ::testing::ValuesIn(StopCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.Name; });

} // namespace
} // namespace hte::test
