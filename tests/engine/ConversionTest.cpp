// Convert on the known-field grid, as a table: each row a point in one form, the outcome and the cell it
// must give, and reference values of its stages. The TM07 rows and the corrections are checked against the
// affine field of the grid, which bilinear interpolation reproduces exactly (KnownCorrection); the other
// reference values are those of the independent chain of the geodesy formulas in the window's conversion
// test (tests/window/ConversionTest.cpp), to the tenth of a millimetre.
#include "engine/Conversion.h"
#include "engine/Worksheet.h"
#include "grid/Readers.h"
#include "tests/support/GridFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace hte::base;
using namespace hte::engine;
using namespace hte::grid;

namespace hte::test {
namespace {

// Bound for comparing the trace's cell offset with the one a second conversion gives, both in
// metres.
constexpr double Mm = 0.001;       // coordinates: 1 mm
constexpr double Tolerance = 2e-4; // references printed to 0.1 mm, some from inputs given to 0.1 mm
constexpr double Micro = 1e-6;     // corrections, metres

// One value to look up in a conversion by its identifier, with the number it must come to. A row
// lists just the values it has references for, so an empty list checks the outcome and the cell
// state alone.
struct Reference {
    Value Of;
    double Is;
};

// One row of the table. The round trip and trace tests pick rows from Cases by position, so a new
// row belongs at the end, or their indices must be changed with it.
struct Case {
    const char* Name;
    InputForm Form;
    std::array<double, 3> Input;
    Outcome Result;
    // Kept apart from Result because two cell states share one outcome: a point with an index
    // beyond the grid and a point too far for any index both end as Outcome::OutOfGrid.
    CellState Cell;
    // Counted from 1 at the south-west node, and free to fall outside the grid. For the row far
    // north, floor((2166589.843 - 2096000) / 2000) + 1 = 36 and floor((472236.9369 - 496000) /
    // 2000) + 1 = -11. Rows that reach no cell carry 0, 0.
    std::int32_t Row, Col;             // i, j when the cell is known
    std::vector<Reference> References; // within Tolerance
};

// The known-field grid covers TM07 E 496000 .. 506000, N 2096000 .. 2106000.
const std::vector<Case> Cases{
    {"tm07 inside the grid",
     InputForm::Tm07,
     {500123.456, 2101234.567, 123.456},
     Outcome::Ok,
     CellState::Interpolated,
     3,
     3,
     {{Value::X07, 4655613.7488},
      {Value::Y07, 2072947.9848},
      {Value::Z07, 3822548.7474},
      {Value::E87, 499974.0762},
      {Value::N87, 4100946.7521},
      {Value::H87, 99.2656},
      {Value::X87, 4655815.4114},
      {Value::U, 123.456},
      {Value::V, 1234.567}}},
    {"tm87 inside the grid: the cell of the uncorrected TM07 position",
     InputForm::Tm87,
     {500035.0, 4101227.0, 95.0},
     Outcome::Ok,
     CellState::Interpolated,
     3,
     3,
     {{Value::X07, 4655431.5085},
      {Value::E07, 500184.3797},
      {Value::N07, 2101514.8141},
      {Value::H07, 119.2045},
      {Value::X87, 4655633.1650},
      {Value::U, 184.3921},
      {Value::V, 1514.8163}}},
    {"xyz07 of the tm07 row's point",
     InputForm::Xyz07,
     {4655613.7488, 2072947.9848, 3822548.7474},
     Outcome::Ok,
     CellState::Interpolated,
     3,
     3,
     {{Value::E07, 500123.456}, {Value::N07, 2101234.567}, {Value::E87, 499974.0762}}},
    {"geo07: X, Y, Z rounded to the millimetre, then xyz07",
     InputForm::Geo07,
     {37.1, 24.0, 50.0},
     Outcome::Ok,
     CellState::Interpolated,
     5,
     3,
     {{Value::X07, 4653003.475},
      {Value::Y07, 2071650.620},
      {Value::Z07, 3826280.631},
      {Value::E07, 500000.0001}}},
    {"xyz07 far north of the grid: no corrections, TM87 E, N absent",
     InputForm::Xyz07,
     {4594487.2, 2015432.1, 3844000.5},
     Outcome::OutOfGrid,
     CellState::OutOfGrid,
     36,
     -11,
     {{Value::E07, 472236.9369}, {Value::N07, 2166589.8430}, {Value::H87, -49815.1665}}},
    {"geo87 north of the grid: TM87 E, N rounded, no corrections",
     InputForm::Geo87,
     {37.1, 24.0, 50.0},
     Outcome::OutOfGrid,
     CellState::OutOfGrid,
     6,
     3,
     {{Value::E87, 500000.0}, {Value::N87, 4105965.789}, {Value::H07, 74.4187}}},
    {"zero northing",
     InputForm::Tm07,
     {500000.0, 0.0, 10.0},
     Outcome::ZeroInput,
     CellState::NotReached,
     0,
     0,
     {}},
    {"zero X", InputForm::Xyz07, {0.0, 2.0e6, 3.8e6}, Outcome::ZeroInput, CellState::NotReached, 0, 0, {}},
    {"infinite height",
     InputForm::Tm87,
     {500000.0, 4100000.0, std::numeric_limits<double>::infinity()},
     Outcome::NonFinite,
     CellState::NotReached,
     0,
     0,
     {}},
    {"an easting too far for a cell index",
     InputForm::Tm07,
     {1e15, 2101000.0, 0.0},
     Outcome::OutOfGrid,
     CellState::FarOutside,
     0,
     0,
     {}},
};

// Gives each test the known-field grid, written to a temporary file and opened through the
// in-memory reader.
class ConversionTable : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = dir_.File("known.dne");
        WriteGrid(path, KnownFieldHeader(), KnownFieldCodes);
        reader_ = OpenInMemoryReader(path).Reader;
        // A fatal failure in SetUp keeps the test body from running, so no test converts with a
        // null reader.
        ASSERT_NE(reader_, nullptr);
        // The header must be the one the file was written with. The grid gets a plain pointer
        // while reader_ keeps the ownership.
        grid_ = ConversionGrid{KnownFieldHeader(), reader_.get()};
    }
    // Members are destroyed in reverse order, so the grid goes before the reader it points to, and
    // the reader before the directory of its file.
    TempDir dir_;
    std::unique_ptr<RecordReader> reader_;
    ConversionGrid grid_;
};

TEST_F(ConversionTable, EveryRowGivesItsOutcomeCellAndValues) {
    for (const Case& row : Cases) {
        SCOPED_TRACE(row.Name);
        const Conversion c = Convert(grid_, row.Form, row.Input[0], row.Input[1], row.Input[2]);
        EXPECT_EQ(c.Result, row.Result);
        EXPECT_EQ(c.Cell, row.Cell);
        EXPECT_EQ(c.Form, row.Form);
        // The command is compared as well as the form, because a latitude and longitude form runs
        // under the command of another form, as geo07 does under xyz07.
        EXPECT_EQ(c.Command, FormOf(row.Form).Command);
        if (c.Has(Stage::Cell)) {
            EXPECT_EQ(c.CellRow, row.Row);
            EXPECT_EQ(c.CellCol, row.Col);
        }
        for (const Reference& r : row.References) {
            const std::optional<double> v = ValueOf(c, r.Of);
            // Fatal, since the next line dereferences the optional. It ends the whole test, so the
            // rows after a missing value are not tried.
            ASSERT_TRUE(v.has_value()) << NameOf(r.Of);
            EXPECT_NEAR(*v, r.Is, Tolerance) << NameOf(r.Of);
        }
        // The corrections: the grid's affine field at the located TM07 position, or none at all.
        if (c.Corrected()) {
            // The field has to be evaluated where the cell was located. On the way from TM87 that
            // is the position before the corrections were taken off, not the final TM07 one.
            const Tm& located = c.Command == InputForm::Tm87 ? c.Tm07Uncorrected : c.Tm07;
            const Correction known = KnownCorrection(located.E, located.N);
            EXPECT_NEAR(c.CorrDe, known.De, Micro);
            EXPECT_NEAR(c.CorrDn, known.Dn, Micro);
            const bool fromTm87 = c.Command == InputForm::Tm87;
            // Corrections are added on the way to TM87 and subtracted on the way back, so the
            // operands swap to give +CorrDe both times. In the tm87 row, 500184.3921 - 500184.3797
            // = 0.0124 m. The bound leaves room for rounding, as neighbouring doubles near 500000
            // lie about 6e-11 apart.
            EXPECT_NEAR(fromTm87 ? c.Tm07Uncorrected.E - c.Tm07.E : c.Tm87.E - c.Tm87Uncorrected.E, c.CorrDe,
                        1e-9);
        } else {
            // Exact zeros, because without corrections nothing is computed here that could round.
            EXPECT_EQ(c.CorrDe, 0.0);
            EXPECT_EQ(c.CorrDn, 0.0);
            // The lookup must report the correction as absent, so that an uncorrected point cannot
            // be taken for one whose correction happens to be zero.
            EXPECT_FALSE(ValueOf(c, Value::DE).has_value());
        }
        // Only the inputs are left after a stop; the corrected position needs the corrections.
        const bool stopped = c.Result == Outcome::ZeroInput || c.Result == Outcome::NonFinite ||
                             c.Cell == CellState::FarOutside;
        // The easting on the far side of the corrections: TM07 when the command starts from TM87,
        // otherwise TM87.
        const Value corrected = c.Command == InputForm::Tm87 ? Value::E07 : Value::E87;
        EXPECT_EQ(ValueOf(c, corrected).has_value(), c.Corrected() || InputIndex(c.Command, corrected) >= 0);
        // A point merely outside the grid still has its row index, such as 36, but one too far has
        // none: 1e15 / 2000 is about 5e11, beyond 32 bits. The outcome is the same for both, which
        // is why stopped also looks at the cell state.
        EXPECT_EQ(ValueOf(c, Value::I).has_value(), !stopped);
    }
}

// The first point lies inside the grid and fills every stage up to the corrections; the second
// lies east of its edge at 506000 and must clear them from the same object.
TEST_F(ConversionTable, NothingOfAnEarlierPointRemainsInAReusedValue) {
    Conversion c;
    Convert(grid_, InputForm::Tm07, 500123.456, 2101234.567, 123.456, {}, c);
    ASSERT_TRUE(c.Corrected());
    Convert(grid_, InputForm::Tm07, 520000.0, 2101234.567, 123.456, {}, c);
    EXPECT_EQ(c.Result, Outcome::OutOfGrid);
    EXPECT_EQ(c.CorrDe, 0.0);
    EXPECT_EQ(c.CorrDn, 0.0);
    EXPECT_FALSE(c.Has(Stage::Nodes));
    EXPECT_FALSE(c.Has(Stage::Tm87));
    EXPECT_EQ(c.Ws.CorrDe, 0.0); // the conversion's own WorkingSet starts from zero
    // The same point converted into a new object is the reference. Equality is exact because both
    // runs do the same arithmetic on the same input.
    const Conversion fresh = Convert(grid_, InputForm::Tm07, 520000.0, 2101234.567, 123.456);
    EXPECT_EQ(fresh.Tm87Uncorrected.E, c.Tm87Uncorrected.E);
    EXPECT_EQ(fresh.Xyz87.X, c.Xyz87.X);
}

TEST_F(ConversionTable, TheRoundTripComesBackWithinAMillimetre) {
    for (const InputForm form : {InputForm::Xyz07, InputForm::Tm07, InputForm::Tm87}) {
        // Cases[0] is the tm07 row, Cases[1] the tm87 row and Cases[2] the xyz07 row.
        const Case& row = form == InputForm::Tm87 ? Cases[1] : form == InputForm::Tm07 ? Cases[0] : Cases[2];
        const Conversion c =
            Convert(grid_, form, row.Input[0], row.Input[1], row.Input[2], ConvertOptions{true, nullptr});
        ASSERT_TRUE(c.Has(Stage::RoundTrip)) << FormOf(form).Name;
        EXPECT_LT(c.RoundTripMm, 1.0) << FormOf(form).Name;
        EXPECT_GE(c.RoundTripMm, 0.0);
        // The round trip is computed on request only: with default options its stage must be
        // missing.
        EXPECT_FALSE(Convert(grid_, form, row.Input[0], row.Input[1], row.Input[2]).Has(Stage::RoundTrip));
    }
}

TEST_F(ConversionTable, TheTraceFollowsTheCommandsSteps) {
    // In the order of rows below: xyz07, tm07, tm87. A typed TM07 position can be located at once,
    // so its cell stage comes first; the other two need two stages to reach TM07, so theirs is
    // third. The index into the trace further down, 0 or 2, relies on this.
    const std::vector<std::vector<Stage>> expected{
        {Stage::Xyz87, Stage::Tm07, Stage::Cell, Stage::Nodes, Stage::Tm87},
        {Stage::Cell, Stage::Nodes, Stage::Xyz07, Stage::Xyz87, Stage::Tm87},
        {Stage::Xyz87, Stage::Tm07Uncorrected, Stage::Cell, Stage::Nodes, Stage::Tm07, Stage::Xyz07},
    };
    const std::array<const Case*, 3> rows{&Cases[2], &Cases[0], &Cases[1]};
    for (std::size_t n = 0; n < rows.size(); ++n) {
        // A new vector for each row, so that the stages of one command are not mixed with those of
        // the one before.
        std::vector<StageRecord> trace;
        const Case& row = *rows[n];
        Convert(grid_, row.Form, row.Input[0], row.Input[1], row.Input[2], ConvertOptions{false, &trace});
        std::vector<Stage> stages;
        for (const StageRecord& r : trace) {
            stages.push_back(r.At);
        }
        EXPECT_EQ(stages, expected[n]) << row.Name;
        // The cell record holds the located position: for TM87 the uncorrected TM07 one.
        EXPECT_NEAR(
            trace[n == 1 ? 0 : 2].Ws.CellU,
            ValueOf(Convert(grid_, row.Form, row.Input[0], row.Input[1], row.Input[2]), Value::U).value(),
            Mm);
    }
}

} // namespace
} // namespace hte::test
