// Latitude and longitude input: the texts handed to the window's commands, against known positions and
// against what the window itself shows for the same point.
#include "survey/GeodeticInput.h"

#include "base/NumberText.h"
#include "geodesy/Constants.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "tests/support/AppFixture.h"
#include "tests/support/GridFixture.h"
#include "tests/support/RecordingWindow.h"
#include "window/Application.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

using namespace hte::base;
using namespace hte::engine;
using namespace hte::geodesy;
using namespace hte::survey;
using namespace hte::window;

namespace hte::test {
namespace {

struct Known {
    const char* Name;
    double Lat;
    double Lon;
    double H;
    std::array<const char*, 3> Texts;
};

// Positions whose Cartesian coordinates follow from the GRS80 axes alone (a = 6378137 m, b = 6356752.314 m).
// The window's pattern "#######.000" writes 0 as ".000".
const Known KnownXyz[] = {
    {"equator, prime meridian", 0.0, 0.0, 0.0, {"6378137.000", ".000", ".000"}},
    {"equator, 90 E, 100 m up", 0.0, 90.0, 100.0, {".000", "6378237.000", ".000"}},
    {"equator, 90 W", 0.0, -90.0, 0.0, {".000", "-6378137.000", ".000"}},
    {"north pole", 90.0, 0.0, 0.0, {".000", ".000", "6356752.314"}},
    {"south pole, 10 m down", -90.0, 0.0, -10.0, {".000", ".000", "-6356742.314"}},
};

TEST(GeodeticInputTest, Geo07GivesTheCartesianTextsOfKnownPositions) {
    for (const Known& k : KnownXyz) {
        SCOPED_TRACE(k.Name);
        const CommandTexts t = Geo07ToXyz07(k.Lat, k.Lon, k.H);
        ASSERT_TRUE(t.Ok());
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(t.Texts[i], k.Texts[i]);
        }
    }
}

TEST(GeodeticInputTest, Geo87OnTheCentralMeridianGivesTheFalseEastingAndTheScaledArc) {
    // On the central meridian E is the false easting and N is k0 times the meridian arc.
    const CommandTexts equator = Geo87ToTm87(0.0, 24.0, 12.5);
    ASSERT_TRUE(equator.Ok());
    EXPECT_EQ(equator.Texts[0], "500000.000");
    EXPECT_EQ(equator.Texts[1], ".000");
    EXPECT_EQ(equator.Texts[2], "12.5"); // the given height, not rounded
    const CommandTexts athens = Geo87ToTm87(38.0, 24.0, 0.1234);
    EXPECT_EQ(athens.Texts[0], "500000.000");
    EXPECT_EQ(athens.Texts[1],
              FormatNumber(tm::ScaleFactor * MeridianArc(RadiansOf(38.0)), Pattern::Coordinate));
    EXPECT_EQ(athens.Texts[2], "0.1234");
}

TEST(GeodeticInputTest, APositionWithoutFiniteCoordinatesIsRefused) {
    EXPECT_TRUE(Geo07ToXyz07(38.0, 23.0, std::numeric_limits<double>::infinity()).NonFinite);
    EXPECT_FALSE(Geo07ToXyz07(38.0, 23.0, 1e6).NonFinite);
    EXPECT_TRUE(Geo87ToTm87(38.0, 23.0, std::numeric_limits<double>::infinity()).NonFinite);
}

// The window over a grid around the central meridian.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteGrid(grid_, test::KnownFieldHeader(), test::KnownFieldCodes);
        window_.DialogAnswers.push_back(grid_);
        app_.StartUp();
        app_.LoadGrid();
        ASSERT_TRUE(app_.GridLoaded());
    }
    void Type(std::array<FieldId, 3> ids, const std::array<std::string, 3>& texts) {
        window_.Reset();
        for (std::size_t k = 0; k < 3; ++k) {
            window_.Put(ids[k], texts[k]);
        }
    }

    test::TempDir dir_;
    std::string grid_ = dir_.File("known.dne");
    test::RecordingWindow window_;
    Application app_{window_};
};

// TM07 points inside the grid (E 496000..506000, N 2096000..2106000), heights of several sizes.
const std::array<std::array<const char*, 3>, 4> Tm07Points{{
    {"497123.456", "2097654.321", "0.000"},
    {"500000.000", "2100000.000", "150.250"},
    {"503210.987", "2104321.012", "-35.125"},
    {"505999.999", "2096000.001", "2917.000"},
}};

TEST_F(WindowTest, Geo07TextsAreTheXyzThatTheWindowShowsForTheSamePosition) {
    for (const auto& p : Tm07Points) {
        SCOPED_TRACE(p[0]);
        // The window's TM07 command shows the HTRS07 X, Y, Z of the position; its latitude and longitude are
        // those of the inverse projection.
        Type({Text2(5), Text2(6), Text2(7)}, {p[0], p[1], p[2]});
        ASSERT_EQ(app_.ConvertFromTm07(), CommandOutcome::Done);
        const std::array<std::string, 3> shown{std::string(window_.Field(Text2(0))),
                                               std::string(window_.Field(Text2(1))),
                                               std::string(window_.Field(Text2(4)))};
        const LatLon g = FromTm(ParseNumber(p[0]), ParseNumber(p[1]) + 2000000.0);
        const double h = ParseNumber(p[2]);

        const CommandTexts t = Geo07ToXyz07(g.Lat * DegreesPerRadian, g.Lon * DegreesPerRadian, h);
        ASSERT_TRUE(t.Ok());
        EXPECT_EQ(t.Texts, shown);

        // And those texts through the window's HTRS07 command land on the TM07 point typed, to the millimetre
        // that the rounding of X, Y, Z allows (at most half a millimetre on each axis).
        Type({Text2(0), Text2(1), Text2(4)}, t.Texts);
        ASSERT_EQ(app_.ConvertFromHtrs07Xyz(), CommandOutcome::Done);
        EXPECT_NEAR(ParseNumber(window_.Field(Text2(5))), ParseNumber(p[0]), 0.0011);
        EXPECT_NEAR(ParseNumber(window_.Field(Text2(6))), ParseNumber(p[1]), 0.0011);
        EXPECT_NEAR(ParseNumber(window_.Field(Text2(7))), h, 0.0011);
    }
}

TEST(GeodeticInputTest, Geo87TextsAreTheTm87PositionToTheMillimetre) {
    for (const auto& p : Tm07Points) {
        SCOPED_TRACE(p[0]);
        // A TM87 position near the central meridian, its EGSA-87 latitude and longitude by the inverse
        // projection, and back: within the 0.1 mm of the projection pair, so the texts agree to the
        // millimetre.
        const double e = ParseNumber(p[0]);
        const double n = ParseNumber(p[1]) + 2000000.0;
        const LatLon g = FromTm(e, n);
        const CommandTexts t =
            Geo87ToTm87(g.Lat * DegreesPerRadian, g.Lon * DegreesPerRadian, ParseNumber(p[2]));
        ASSERT_TRUE(t.Ok());
        EXPECT_NEAR(ParseNumber(t.Texts[0]), e, 0.0006);
        EXPECT_NEAR(ParseNumber(t.Texts[1]), n, 0.0006);
        EXPECT_EQ(ParseNumber(t.Texts[2]), ParseNumber(p[2]));
    }
}

struct FieldsCase {
    const char* Name;
    std::array<const char*, 3> Values;
    bool TwoD;
    bool DecimalComma;
    bool Ok;
    double Lat, Lon, H;
    const char* ErrorPart;
};

const FieldsCase FieldsCases[] = {
    {"DMS and height",
     {"37°58'31.5\"N", "23°43'12\"E", "150.25"},
     false,
     false,
     true,
     37.0 + 58.0 / 60 + 31.5 / 3600,
     23.72,
     150.25,
     ""},
    {"decimal comma", {"37,5", "23 30 0", "150,25"}, false, true, true, 37.5, 23.5, 150.25, ""},
    {"2D gets height 0", {"37.5", "23.5", ""}, true, false, true, 37.5, 23.5, 0.0, ""},
    {"bad latitude", {"37 60 0", "23.5", "1"}, false, false, false, 0, 0, 0, "field 2: '37 60 0': minutes"},
    {"bad longitude", {"37.5", "23.5 N", "1"}, false, false, false, 0, 0, 0, "field 3: '23.5 N': N does not"},
    {"bad height", {"37.5", "23.5", "1,5"}, false, false, false, 0, 0, 0, "field 4 '1,5' is not a number"},
};

TEST(GeodeticInputTest, ReadsTheFieldsOfAPointAndNamesTheBadOne) {
    for (const FieldsCase& c : FieldsCases) {
        SCOPED_TRACE(c.Name);
        PointFields f;
        f.Ok = true;
        f.TwoD = c.TwoD;
        f.Values = {c.Values[0], c.Values[1], c.Values[2]};
        f.FieldNumbers = {2, 3, 4};
        GeodeticPoint p;
        ASSERT_EQ(ReadGeodeticPoint(f, c.DecimalComma, p), c.Ok) << f.Error;
        if (c.Ok) {
            EXPECT_NEAR(p.LatDegrees, c.Lat, 1e-12);
            EXPECT_NEAR(p.LonDegrees, c.Lon, 1e-12);
            EXPECT_EQ(p.Height, c.H);
        } else {
            EXPECT_NE(f.Error.find(c.ErrorPart), std::string::npos) << f.Error;
        }
    }
}

} // namespace
} // namespace hte::test
