// The EGSA-87 latitude and longitude of a row (--geodetic's lat87, lon87; --to geo87) are the geodetic form
// of the row's corrected TM87 E, N, so that --to geo87 and --to tm87 give one place: to the millimetre, for
// every input form, on the demo grid (whose corrections are decimetres).
#include "base/NumberText.h"
#include "base/ShortestText.h"
#include "batch/PointEngine.h"
#include "geodesy/TransverseMercator.h"
#include "grid/DemoGrid.h"
#include "grid/ToolGrid.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace hte::base;
using namespace hte::batch;
using namespace hte::engine;
using namespace hte::geodesy;
using namespace hte::grid;

namespace hte::test {
namespace {

constexpr double Mm = 0.001; // metres

struct Case {
    InputForm From;
    std::array<double, 3> Numbers;
};

// One point of the demo grid's area in each form (TM07 E 463179.904, N 2585635.881, H 680.706).
const std::array<Case, 3> Cases{{
    {InputForm::Xyz07, {4390979.587, 1914665.479, 4198083.633}},
    {InputForm::Tm07, {463179.904, 2585635.881, 680.706}},
    {InputForm::Tm87, {463029.612, 4585350.430, 635.500}},
}};

TEST(OnePointOnePlace, Geo87AndTm87AgreeToTheMillimetre) {
    ToolGrid grid;
    ASSERT_EQ(LoadToolGrid("demo.dne", std::make_shared<const std::vector<std::byte>>(DemoGridFile()), grid),
              "");
    for (const Case& c : Cases) {
        SCOPED_TRACE(std::string(FormOf(c.From).Name));
        BatchOptions options;
        options.From = c.From;
        options.Quiet = true;
        std::string error;
        const std::unique_ptr<PointEngine> engine = PointEngine::Create(options, grid, error);
        ASSERT_NE(engine, nullptr) << error;
        std::array<std::string, 3> tm87;
        std::array<std::string, 3> geo87;
        std::string reason;
        ASSERT_EQ(engine->ConvertNumbers(c.Numbers, InputForm::Tm87, tm87, reason), PointStatus::Ok)
            << reason;
        ASSERT_EQ(engine->ConvertNumbers(c.Numbers, InputForm::Geo87, geo87, reason), PointStatus::Ok)
            << reason;
        // geo87 gives latitude, longitude (degrees, 9 decimals) and H87.
        const Projected p =
            ToTm(ParseNumber(geo87[0]) / DegreesPerRadian, ParseNumber(geo87[1]) / DegreesPerRadian);
        EXPECT_NEAR(p.E, ParseNumber(tm87[0]), Mm);
        EXPECT_NEAR(p.N, ParseNumber(tm87[1]), Mm);
        EXPECT_EQ(geo87[2], tm87[2]);

        // The --geodetic columns of the row: lat87, lon87 are those of its E87, N87.
        options.Geodetic = true;
        const std::unique_ptr<PointEngine> rows = PointEngine::Create(options, grid, error);
        std::string line =
            ShortestText(c.Numbers[0]) + "," + ShortestText(c.Numbers[1]) + "," + ShortestText(c.Numbers[2]);
        std::string out;
        std::string err;
        ASSERT_EQ(rows->ConvertLine(1, line, false, out, err), PointStatus::Ok) << err;
        std::vector<std::string> cells(1);
        for (const char ch : out) {
            if (ch == ',') {
                cells.emplace_back();
            } else if (ch != '\n') {
                cells.back() += ch;
            }
        }
        // id, X07 .. dN (18), status, lat07, lon07, lat07_dms, lon07_dms, lat87, lon87, ...
        ASSERT_GE(cells.size(), 26U);
        const Projected q =
            ToTm(ParseNumber(cells[24]) / DegreesPerRadian, ParseNumber(cells[25]) / DegreesPerRadian);
        EXPECT_NEAR(q.E, ParseNumber(cells[7]), Mm);
        EXPECT_NEAR(q.N, ParseNumber(cells[8]), Mm);
    }
}

} // namespace
} // namespace hte::test
