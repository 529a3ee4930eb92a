// Whole conversions on the known-field grid, checked against an independent chain of the geodesy formulas
// and the affine correction field; the order of field writes; the round trip; the out-of-range and
// non-finite stops.
#include "base/NumberText.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "tests/support/AppFixture.h"
#include "window/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

void SetCell(Expected& x, double e07, double n07) {
    const GridHeader grid = KnownFieldHeader();
    x.CellRow = static_cast<std::int32_t>(std::floor((n07 - grid.OriginNorth) / grid.Spacing)) + 1;
    x.CellCol = static_cast<std::int32_t>(std::floor((e07 - grid.OriginEast) / grid.Spacing)) + 1;
    x.CellU = e07 - grid.OriginEast - (x.CellCol - 1) * grid.Spacing;
    x.CellV = n07 - grid.OriginNorth - (x.CellRow - 1) * grid.Spacing;
    x.Corr = KnownCorrection(e07, n07);
    x.Set(Text2(2), x.CellU);
    x.Set(Text2(3), x.CellV);
    x.Set(Text4(0), x.Corr.De);
    x.Set(Text4(1), x.Corr.Dn);
}

Expected FromHtrs07Xyz(double X, double Y, double Z) {
    Expected x;
    x.Shifted = Shift(HtrsToEgsa, X, Y, Z);
    const Geodetic g07 = ToGeodetic(X, Y, Z);
    const Projected t07 = ToTm(g07.Lat, g07.Lon);
    const double n07 = t07.N - FalseNorthing;
    SetCell(x, t07.E, n07);
    const Geodetic g87 = ToGeodetic(x.Shifted.X, x.Shifted.Y, x.Shifted.Z);
    const Projected t87 = ToTm(g87.Lat, g87.Lon);
    x.Set(Text4(5), x.Shifted.X);
    x.Set(Text4(6), x.Shifted.Y);
    x.Set(Text4(7), x.Shifted.Z);
    x.Set(Text2(5), t07.E);
    x.Set(Text2(6), n07);
    x.Set(Text2(7), g07.Height);
    x.Set(Text4(2), t87.E + x.Corr.De);
    x.Set(Text4(3), t87.N + x.Corr.Dn);
    x.Set(Text4(4), g87.Height);
    x.CurX = t87.E + x.Corr.De;
    x.CurY = t87.N + x.Corr.Dn;
    x.CurZ = x.Shifted.Z;
    x.Lat = g87.Lat;
    x.Lon = g87.Lon;
    x.Height = g87.Height;
    return x;
}

Expected FromTm07(double E, double N, double H) {
    Expected x;
    SetCell(x, E, N);
    const LatLon g07 = FromTm(E, N + FalseNorthing);
    const Cartesian c07 = ToCartesian(g07.Lat, g07.Lon, H);
    x.Shifted = Shift(HtrsToEgsa, c07.X, c07.Y, c07.Z);
    const Geodetic g87 = ToGeodetic(x.Shifted.X, x.Shifted.Y, x.Shifted.Z);
    const Projected t87 = ToTm(g87.Lat, g87.Lon);
    x.Set(Text2(0), c07.X);
    x.Set(Text2(1), c07.Y);
    x.Set(Text2(4), c07.Z);
    x.Set(Text4(5), x.Shifted.X);
    x.Set(Text4(6), x.Shifted.Y);
    x.Set(Text4(7), x.Shifted.Z);
    x.Set(Text4(2), t87.E + x.Corr.De);
    x.Set(Text4(3), t87.N + x.Corr.Dn);
    x.Set(Text4(4), g87.Height);
    x.CurX = t87.E + x.Corr.De;
    x.CurY = t87.N + x.Corr.Dn;
    x.CurZ = x.Shifted.Z;
    x.Lat = g87.Lat;
    x.Lon = g87.Lon;
    x.Height = g87.Height;
    return x;
}

Expected FromTm87(double E, double N, double H) {
    Expected x;
    const LatLon g87 = FromTm(E, N);
    const Cartesian c87 = ToCartesian(g87.Lat, g87.Lon, H);
    x.Shifted = Shift(EgsaToHtrs, c87.X, c87.Y, c87.Z);
    const Geodetic g07 = ToGeodetic(x.Shifted.X, x.Shifted.Y, x.Shifted.Z);
    const Projected t07 = ToTm(g07.Lat, g07.Lon);
    const double n07 = t07.N - FalseNorthing; // before the correction: the cell is located here
    SetCell(x, t07.E, n07);
    const double e07c = t07.E - x.Corr.De;
    const double n07c = n07 - x.Corr.Dn;
    const LatLon g = FromTm(e07c, n07c + FalseNorthing);
    const Cartesian c07 = ToCartesian(g.Lat, g.Lon, g07.Height);
    x.Set(Text4(5), c87.X);
    x.Set(Text4(6), c87.Y);
    x.Set(Text4(7), c87.Z);
    x.Set(Text2(5), e07c);
    x.Set(Text2(6), n07c);
    x.Set(Text2(7), g07.Height);
    x.Set(Text2(0), c07.X);
    x.Set(Text2(1), c07.Y);
    x.Set(Text2(4), c07.Z);
    x.CurX = c07.X;
    x.CurY = c07.Y;
    x.CurZ = c07.Z;
    x.Lat = g.Lat;
    x.Lon = g.Lon;
    x.Height = g07.Height;
    return x;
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
    const Expected forward = FromTm07(e07, n07, h07);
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

TEST(Conversion, AllThreeAgreeWithTheFormulaChainAndLeaveTheDocumentedWorkingSet) {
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
        EXPECT_EQ(h.Window.Messages, std::vector<std::string>{std::string(Msg::OutOfRange)});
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
    {"InfiniteXyz", 0, {"1e999", "1984002", "3821903"}, CommandOutcome::NonFinite, Msg::NonFinite},
    {"InfiniteTm07H", 1, {"500123", "2101234", "-1e999"}, CommandOutcome::NonFinite, Msg::NonFinite},
    {"InfiniteTm87N", 2, {"500123", "1e999", "10"}, CommandOutcome::NonFinite, Msg::NonFinite},
    {"OverflowingXyz", 0, {"1e308", "1e308", "10"}, CommandOutcome::NonFinite, Msg::NonFinite},
    {"FarTm07E", 1, {"1e308", "2101234", "10"}, CommandOutcome::FarOutside, Msg::FarOutside},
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
