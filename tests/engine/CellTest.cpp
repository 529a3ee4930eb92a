// Cell location along one axis and the bilinear interpolation inside a cell.
#include "grid/Cell.h"
#include "engine/Routines.h"

#include "tests/support/GridFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace hte::engine;
using namespace hte::grid;

namespace hte::test {
namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();

struct IndexCase {
    const char* Name;
    double Coordinate;
    double Origin;
    double Spacing;
    std::optional<std::int32_t> Expected;
};

TEST(CellTest, NodeIndexOfTable) {
    const IndexCase cases[] = {
        // The easting origin of the small test grid, E 400000 m, spacing 2000 m.
        {"on the origin node", 400000.0, 400000.0, 2000.0, 1},
        {"1 mm west of the origin (floor, not truncation)", 399999.999, 400000.0, 2000.0, 0},
        {"one spacing west of the origin", 398000.0, 400000.0, 2000.0, 0},
        {"just beyond one spacing west", 397999.999, 400000.0, 2000.0, -1},
        {"inside the first cell", 401999.999, 400000.0, 2000.0, 1},
        {"exactly on node 3", 404000.0, 400000.0, 2000.0, 3},
        {"1 mm short of node 3", 403999.999, 400000.0, 2000.0, 2},
        {"negative origin", -2000.0, -5000.0, 2000.0, 2},
        {"NaN coordinate", Nan, 400000.0, 2000.0, std::nullopt},
        {"NaN origin", 400000.0, Nan, 2000.0, std::nullopt},
        {"+inf", Inf, 400000.0, 2000.0, std::nullopt},
        {"-inf", -Inf, 400000.0, 2000.0, std::nullopt},
        {"1e300", 1e300, 400000.0, 2000.0, std::nullopt},
        {"-1e300", -1e300, 400000.0, 2000.0, std::nullopt},
        {"spacing 0, point away from the origin", 1.0, 0.0, 0.0, std::nullopt},
        {"spacing 0, point on the origin", 0.0, 0.0, 0.0, std::nullopt},
        // Unit spacing and origin 0 put the index at coordinate + 1.
        {"largest int32 index", 2147483646.0, 0.0, 1.0, Int32Max},
        {"one past the largest", 2147483647.0, 0.0, 1.0, std::nullopt},
        {"just below one past the largest", 2147483646.5, 0.0, 1.0, Int32Max},
        {"smallest int32 index", -2147483649.0, 0.0, 1.0, Int32Min},
        {"just inside the smallest", -2147483648.5, 0.0, 1.0, Int32Min},
        {"one below the smallest", -2147483649.5, 0.0, 1.0, std::nullopt},
        {"largest index at 2000 m", 2000.0 * 2147483646.0 + 1999.0, 0.0, 2000.0, Int32Max},
        {"beyond it at 2000 m", 2000.0 * 2147483647.0, 0.0, 2000.0, std::nullopt},
    };
    for (const IndexCase& c : cases) {
        EXPECT_EQ(NodeIndexOf(c.Coordinate, c.Origin, c.Spacing), c.Expected) << c.Name;
    }
}

TEST(CellTest, OffsetInCell) {
    EXPECT_EQ(OffsetInCell(401500.0, 1, 400000.0, 2000.0), 1500.0);
    EXPECT_EQ(OffsetInCell(404000.0, 3, 400000.0, 2000.0), 0.0);
    // 399999.999 is not a double; its rounding (about 6e-11 m at this magnitude) carries into the offset.
    EXPECT_NEAR(OffsetInCell(399999.999, 0, 400000.0, 2000.0), 1999.999, 1e-9); // tolerance 1 nm
    // The order of evaluation shows in the last bit: (669763.1892588991 - 335 * 2000) - (-1234.567) is
    // 0x1.f2e0cd17736a8p+9, while subtracting the origin first, or the sum of product and origin, gives
    // 0x1.f2e0cd1773800p+9.
    EXPECT_EQ(OffsetInCell(669763.1892588991, 336, -1234.567, 2000.0), 0x1.f2e0cd17736a8p+9);
    // Index - 1 is formed without 32-bit overflow at the bottom of the range.
    EXPECT_EQ(OffsetInCell(0.0, Int32Min, 0.0, 1.0), 2147483649.0);
    EXPECT_EQ(OffsetInCell(0.0, Int32Max, 0.0, 1.0), -2147483646.0);
}

WorkingSet CellWith(double u, double v, double s0, double s1, double s2, double s3) {
    WorkingSet ws;
    ws.CellWidth = 2000.0;
    ws.CellHeight = 2000.0;
    ws.CellU = u;
    ws.CellV = v;
    ws.NodeDe = {s0, s1, s2, s3};
    return ws;
}

struct BilinearCase {
    const char* Name;
    WorkingSet Ws;
    double Expected; // centimetres, exact unless Tolerance says otherwise
    double Tolerance;
};

TEST(CellTest, BilinearValueTable) {
    const BilinearCase cases[] = {
        {"on the south-west node gives S0", CellWith(0.0, 0.0, -2.03, 7.0, 11.0, 13.0), -2.03, 0.0},
        {"centre gives the mean", CellWith(1000.0, 1000.0, 4.0, 8.0, 12.0, 20.0), 11.0, 0.0},
        {"CellU 1500 on the south edge, only SE non-zero", CellWith(1500.0, 0.0, 0.0, -2.5, 0.0, 0.0), -1.875,
         0.0},
        {"CellV 1500 on the west edge, only NW non-zero", CellWith(0.0, 1500.0, 0.0, 0.0, 40.0, 0.0), 30.0,
         0.0},
        {"only SE non-zero, point on the NW side", CellWith(0.0, 1500.0, 0.0, 40.0, 0.0, 0.0), 0.0, 0.0},
        {"far corner gives S3", CellWith(2000.0, 2000.0, 1.0, 2.0, 3.0, 4.0), 4.0, 0.0},
        {"SE corner gives S1", CellWith(2000.0, 0.0, 1.0, 2.0, 3.0, 4.0), 2.0, 0.0},
        {"equal corners give that value", CellWith(1234.567, 876.543, -2.5, -2.5, -2.5, -2.5), -2.5, 1e-15},
        // A cell where the last bit tells the expanded form, evaluated in its order, from every near variant:
        // any one weight in factored form ((1 - h)(1 - l), h(1 - l), (1 - h) l, h l), m formed as
        // (u v) / (w H), w0 as (1 - h) - (l - m), or the four products summed pairwise or from the right.
        {"expanded form, last bit", CellWith(679.744, 1733.551, 14.78, 5.3, -14.47, -23.27),
         -0x1.b308fc54ddc07p+3, 0.0},
    };
    for (const BilinearCase& c : cases) {
        EXPECT_NEAR(BilinearValue(c.Ws), c.Expected, c.Tolerance) << c.Name;
    }
}

TEST(CellTest, BilinearWeightsAreTheProductWeightsAndSumToOne) {
    // Each corner alone with the value 1 yields its weight; over a lattice of offsets inside the cell the
    // weights lie in [0, 1], match (1 - h)(1 - l), h(1 - l), (1 - h) l, h l, and sum to 1 within 1e-15.
    for (double u = 0.0; u <= 2000.0; u += 125.0) {
        for (double v = 0.0; v <= 2000.0; v += 125.0) {
            const double h = u / 2000.0;
            const double l = v / 2000.0;
            const double product[4] = {(1 - h) * (1 - l), h * (1 - l), (1 - h) * l, h * l};
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                WorkingSet ws = CellWith(u, v, 0.0, 0.0, 0.0, 0.0);
                ws.NodeDe[static_cast<std::size_t>(k)] = 1.0;
                const double weight = BilinearValue(ws);
                EXPECT_GE(weight, 0.0) << u << " " << v << " corner " << k;
                EXPECT_LE(weight, 1.0) << u << " " << v << " corner " << k;
                EXPECT_NEAR(weight, product[k], 1e-15) << u << " " << v << " corner " << k;
                sum += weight;
            }
            EXPECT_NEAR(sum, 1.0, 1e-15) << u << " " << v;
            EXPECT_NEAR(BilinearValue(CellWith(u, v, 1.0, 1.0, 1.0, 1.0)), 1.0, 1e-15) << u << " " << v;
        }
    }
}

// The cell steps over a WorkingSet and a reader of the small 3 x 4 grid: which outcome each position gets,
// and that a refused step leaves the WorkingSet as it was.
TEST(CellTest, LocateAndReadOverTheSmallGrid) {
    test::TempDir dir;
    const std::string path = dir.File("small.dne");
    test::WriteGrid(path, test::SmallGridHeader(), test::SmallGridCodes);
    OpenResult opened = OpenInMemoryReader(path);
    ASSERT_NE(opened.Reader, nullptr);
    ASSERT_FALSE(opened.Reader->InMemory().empty()); // the records come straight from the bytes
    OpenResult file = OpenPreadReader(path);         // one positioned read per record
    ASSERT_NE(file.Reader, nullptr);
    ASSERT_TRUE(file.Reader->InMemory().empty());
    struct Case {
        const char* Name;
        double E, N;
        CellOutcome Located, Read;
        std::int32_t Row, Col;
    };
    const Case cases[] = {
        {"inside cell (1, 2)", 403000.0, 2101000.0, CellOutcome::Done, CellOutcome::Done, 1, 2},
        {"on the north-east corner node", 406000.0, 2104000.0, CellOutcome::Done, CellOutcome::Done, 2, 3},
        {"west of the grid", 399000.0, 2101000.0, CellOutcome::Done, CellOutcome::OutOfGrid, 1, 0},
        {"far away", 1e300, 2101000.0, CellOutcome::FarOutside, CellOutcome::OutOfGrid, 7, 7},
        {"not finite", Inf, 2101000.0, CellOutcome::NonFinite, CellOutcome::OutOfGrid, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WorkingSet ws;
        ws.Header = test::SmallGridHeader();
        ws.CellWidth = ws.CellHeight = ws.Header.Spacing;
        ws.CellRow = ws.CellCol = 7; // as an earlier point left them
        ws.CurX = c.E;
        ws.CurY = c.N;
        ASSERT_EQ(engine::LocateCell(ws), c.Located);
        EXPECT_EQ(ws.CellRow, c.Row);
        EXPECT_EQ(ws.CellCol, c.Col);
        if (c.Located != CellOutcome::Done) {
            continue;
        }
        std::array<NodeRecord, 4> records{};
        ws.CorrDe = 99.0;
        ASSERT_EQ(engine::ReadCellAndInterpolate(ws, *opened.Reader, records), c.Read);
        if (c.Read != CellOutcome::Done) {
            EXPECT_EQ(ws.CorrDe, 99.0);
            continue;
        }
        // Both readers give the same records and corrections.
        WorkingSet viaFile = ws;
        std::array<NodeRecord, 4> fileRecords{};
        ASSERT_EQ(engine::ReadCellAndInterpolate(viaFile, *file.Reader, fileRecords), CellOutcome::Done);
        for (std::size_t k = 0; k < records.size(); ++k) {
            EXPECT_EQ(fileRecords[k].DeCode, records[k].DeCode);
            EXPECT_EQ(fileRecords[k].DnCode, records[k].DnCode);
        }
        EXPECT_EQ(viaFile.CorrDe, ws.CorrDe);
        EXPECT_EQ(viaFile.CorrDn, ws.CorrDn);
        // DeCode = 100 row + col: the SW corner's record, and a correction between the corners' values.
        EXPECT_EQ(records[0].DeCode, 100 * c.Row + c.Col);
        EXPECT_EQ(records[3].DnCode, -(10 * (c.Row + 1) + c.Col + 1));
        EXPECT_GE(ws.CorrDe, records[0].DeCode / 10000.0);
        EXPECT_LE(ws.CorrDe, records[3].DeCode / 10000.0);
    }
    // A reader whose records end early: the read fails and changes nothing.
    MemoryRecordReader header(std::vector<std::byte>(GridHeaderSize + 8));
    WorkingSet ws;
    ws.Header = test::SmallGridHeader();
    ws.CellRow = 2;
    ws.CellCol = 2;
    std::array<NodeRecord, 4> records{};
    EXPECT_EQ(engine::ReadCellAndInterpolate(ws, header, records), CellOutcome::ReadFailed);
    EXPECT_EQ(ws.NodeDe[0], 0.0);
}

} // namespace
} // namespace hte::test
