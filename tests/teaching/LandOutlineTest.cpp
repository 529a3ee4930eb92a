// The land outline of Greece and the draw on it: places known to be on land or not, the integer test against
// a winding number in floating point, and every point of a class of 1,000 inside.
#include "teaching/LandOutline.h"

#include "geodesy/TransverseMercator.h"
#include "grid/ToolGrid.h"
#include "teaching/Exercises.h"
#include "teaching/LocatorMap.h"
#include "tests/support/DemoGridSuite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace hte::geodesy;
using namespace hte::grid;
using namespace hte::teaching;

namespace hte::test {
namespace {

// TM07 of a latitude and longitude in degrees, millimetres.
std::pair<std::int64_t, std::int64_t> Tm07Mm(double latDeg, double lonDeg) {
    const double rad = 3.1415926535898 / 180.0;
    const Projected p = ToTm(latDeg * rad, lonDeg * rad);
    return {std::llround(p.E * 1000.0), std::llround(ToTm07Northing(p.N) * 1000.0)};
}

// The winding number of the rings around a point, in floating point: another method than OnLand's.
bool InsideByWinding(double x, double y) {
    for (const LandRing& ring : LandRings()) {
        const std::span<const LandVertex> v = LandVertices().subspan(ring.First, ring.Count);
        double turned = 0.0;
        for (std::size_t k = 0; k < v.size(); ++k) {
            const LandVertex& a = v[k];
            const LandVertex& b = v[(k + 1) % v.size()];
            turned += std::atan2((a.E - x) * (b.N - y) - (a.N - y) * (b.E - x),
                                 (a.E - x) * (b.E - x) + (a.N - y) * (b.N - y));
        }
        if (std::fabs(turned) > 3.0) { // 2 pi inside, 0 outside
            return true;
        }
    }
    return false;
}

// The distance in metres from a point to the nearest edge of the outline.
double DistanceToEdge(double x, double y) {
    double best = 1e300;
    for (const LandRing& ring : LandRings()) {
        const std::span<const LandVertex> v = LandVertices().subspan(ring.First, ring.Count);
        for (std::size_t k = 0; k < v.size(); ++k) {
            const double ax = v[k].E, ay = v[k].N;
            const double bx = v[(k + 1) % v.size()].E, by = v[(k + 1) % v.size()].N;
            const double dx = bx - ax, dy = by - ay;
            const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
        }
    }
    return best;
}

TEST(LandOutline, PlacesOnLandAndOffIt) {
    const struct {
        const char* Place;
        double Lat, Lon;
        bool Land;
    } cases[] = {
        {"Athens", 37.984, 23.728, true},
        {"Thessaloniki", 40.640, 22.944, true},
        {"Ioannina", 39.665, 20.853, true},
        {"Heraklion, Crete", 35.30, 25.10, true},
        {"Rhodes", 36.25, 28.00, true},
        {"Lesvos", 39.20, 26.25, true},
        {"Corfu", 39.60, 19.88, true},
        {"Tripoli, Peloponnese", 37.51, 22.37, true},
        {"Tirana, Albania", 41.33, 19.82, false},
        {"Gjirokaster, Albania", 40.08, 20.14, false},
        {"Izmir, Turkey", 38.42, 27.14, false},
        {"Edirne, Turkey", 41.68, 26.56, false},
        {"Bitola, North Macedonia", 41.03, 21.33, false},
        {"Plovdiv, Bulgaria", 42.14, 24.75, false},
        {"the Aegean between Chios and Mykonos", 37.90, 25.80, false},
        {"the Ionian, west of Zakynthos", 37.70, 20.20, false},
        {"the Sea of Crete", 36.00, 24.50, false},
        {"the Gulf of Corinth", 38.20, 22.50, false},
    };
    for (const auto& c : cases) {
        const auto [e, n] = Tm07Mm(c.Lat, c.Lon);
        EXPECT_EQ(OnLand(e, n), c.Land) << c.Place;
    }
    EXPECT_FALSE(OnLand(INT64_MAX, INT64_MIN));
    EXPECT_FALSE(OnLand(0, 0));
}

// On a lattice of 10 km over the outline's extent the integer test and the winding number agree wherever
// the point is more than a metre from an edge (nearer, the two roundings may differ).
TEST(LandOutline, TheIntegerTestAgreesWithAWindingNumber) {
    int land = 0;
    int compared = 0;
    for (std::int64_t e = 0; e <= 1'100'000; e += 10'000) {
        for (std::int64_t n = 1'800'000; n <= 2'700'000; n += 10'000) {
            const auto x = static_cast<double>(e);
            const auto y = static_cast<double>(n);
            if (DistanceToEdge(x, y) < 1.0) {
                continue;
            }
            ++compared;
            const bool inside = OnLand(e * 1000 + 1, n * 1000 + 1);
            land += inside ? 1 : 0;
            ASSERT_EQ(inside, InsideByWinding(x + 0.001, y + 0.001)) << e << " " << n;
        }
    }
    // Greece's land is about 132,000 km2: some 1,320 lattice points of 100 km2.
    EXPECT_GT(land, 1150);
    EXPECT_LT(land, 1500);
    EXPECT_GT(compared, 9000);
}

class LandDraw : public test::DemoGridSuite {};

// Every point of a class of 1,000 lies on land, in each form it may be given in.
TEST_F(LandDraw, EveryPointOfAThousandStudentsLiesInside) {
    ToolGrid grid;
    ASSERT_EQ(LoadToolGrid(grid_, grid), "");
    for (const std::optional<hte::engine::InputForm> from :
         {std::optional<hte::engine::InputForm>{}, std::optional{hte::engine::InputForm::Tm87}}) {
        std::vector<Exercise> sheet;
        ASSERT_EQ(DrawExercises({grid_, 1000, 2027, from}, grid, sheet), "");
        ASSERT_EQ(ComputeKeys(grid_, grid, sheet), "");
        ASSERT_EQ(sheet.size(), 1000U);
        for (const Exercise& e : sheet) {
            // The key's TM07 position, which the converter computed from the given point.
            const double east = std::strtod(e.Key[3].c_str(), nullptr);
            const double north = std::strtod(e.Key[4].c_str(), nullptr);
            ASSERT_TRUE(InsideByWinding(east, north))
                << "student " << e.Student << ": " << e.Key[3] << " " << e.Key[4];
        }
    }
}

// The map draws the point where it lies: Athens on the outline's Attica, inside the map, and the grid's
// extent; a grid far larger than Greece is cut near the outline instead of shrinking the country to a dot.
TEST(LocatorMap, ThePointAndTheGridWhereTheyLie) {
    const auto [e, n] = Tm07Mm(37.984, 23.728);
    const std::string svg = LocatorMapSvg({40'000, 1'840'000, 1'020'000, 2'640'000}, e, n, Lang::El, false);
    const std::string cx = "cx=\"" + std::to_string((e / 1000 + 500) / 1000) + "\"";
    const std::string cy = "cy=\"-" + std::to_string((n / 1000 + 500) / 1000) + "\"";
    EXPECT_NE(svg.find(cx + " " + cy), std::string::npos) << svg.substr(svg.size() - 400);
    EXPECT_NE(svg.find("viewBox=\"20 -2660 1020 840\""), std::string::npos) << svg.substr(0, 200);
    EXPECT_NE(svg.find("<rect x=\"40\" y=\"-2640\" width=\"980\" height=\"800\""), std::string::npos);
    EXPECT_NE(svg.find("<path d=\"M"), std::string::npos);
    EXPECT_NE(svg.find("Πού βρίσκεται το σημείο"), std::string::npos);
    const std::string huge =
        LocatorMapSvg({-1'000'000'000, -1'000'000'000, 1'000'000'000, 1'000'000'000}, e, n, Lang::En, true);
    EXPECT_NE(huge.find("viewBox=\"-193 -2944 1393 1398\""), std::string::npos) << huge.substr(0, 200);
    EXPECT_NE(huge.find("<use href=\"#hte-land\""), std::string::npos);
}

} // namespace
} // namespace hte::test
