// The WorkingSet routines of the geodesy layer: each reads its members, writes the formula's result into its
// own members and leaves every other member as it was.
#include "engine/Routines.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace hte::engine;
using namespace hte::geodesy;

namespace hte::test {
namespace {

using Snapshot = std::vector<std::pair<std::string, double>>;

// Every member of the record, by name.
Snapshot Take(const WorkingSet& ws) {
    // The order is fixed, so two snapshots can be compared index by index. Whole numbers such as
    // 15 are exact as doubles. A member added to WorkingSet must be added here too, or a stray
    // write to it goes unnoticed.
    Snapshot s = {
        {"CellWidth", ws.CellWidth},
        {"CellHeight", ws.CellHeight},
        {"CellU", ws.CellU},
        {"CellV", ws.CellV},
        {"CellRow", ws.CellRow},
        {"CellCol", ws.CellCol},
        {"CurX", ws.CurX},
        {"CurY", ws.CurY},
        {"CurZ", ws.CurZ},
        {"ShiftX", ws.ShiftX},
        {"ShiftY", ws.ShiftY},
        {"ShiftZ", ws.ShiftZ},
        {"CorrDe", ws.CorrDe},
        {"CorrDn", ws.CorrDn},
        {"Lat", ws.Lat},
        {"Lon", ws.Lon},
        {"Height", ws.Height},
        {"Header.RowCount", ws.Header.RowCount},
        {"Header.ColCount", ws.Header.ColCount},
        {"Header.Spacing", ws.Header.Spacing},
        {"Header.OriginNorth", ws.Header.OriginNorth},
        {"Header.OriginEast", ws.Header.OriginEast},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        // The corner number becomes part of the name, NodeDe0 to NodeDe3, so a failure tells which
        // corner was changed.
        s.emplace_back("NodeDe" + std::to_string(i), ws.NodeDe[i]);
        s.emplace_back("NodeDn" + std::to_string(i), ws.NodeDn[i]);
    }
    return s;
}

// A record with a distinct value in every member, and inputs that are sound for every routine.
WorkingSet Filled() {
    WorkingSet ws;
    // Distinct numbers make a mixed-up write visible: if CellV were copied into CellU, it would
    // read 14 instead of 13.
    ws.CellWidth = 11.0;
    ws.CellHeight = 12.0;
    ws.CellU = 13.0;
    ws.CellV = 14.0;
    ws.CellRow = 15;
    ws.CellCol = 16;
    // A geocentric position in metres, about 6370 km from the earth's centre and so near the
    // ellipsoid's surface.
    ws.CurX = 4614365.913;
    ws.CurY = 2025565.020;
    ws.CurZ = 3896783.585;
    ws.ShiftX = 17.0;
    ws.ShiftY = 18.0;
    ws.ShiftZ = 19.0;
    ws.NodeDe = {20.0, 21.0, 22.0, 23.0};
    ws.NodeDn = {24.0, 25.0, 26.0, 27.0};
    ws.CorrDe = 28.0;
    ws.CorrDn = 29.0;
    // Radians: about 37.8 degrees north and 23.5 degrees east.
    ws.Lat = 0.66;
    ws.Lon = 0.41;
    ws.Height = 150.0;
    ws.Header = {30, 31, 2000.0, 32.0, 33.0};
    return ws;
}

// Checks the members not named in written. It does not ask whether the named ones changed; each
// test compares those with the formula's result itself. A misspelt name excuses nothing, so the
// real member is then reported as changed.
void ExpectOnlyChanged(const WorkingSet& before, const WorkingSet& after,
                       const std::set<std::string>& written) {
    const Snapshot b = Take(before);
    const Snapshot a = Take(after);
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (written.count(b[i].first) == 0) {
            EXPECT_EQ(a[i].second, b[i].second) << b[i].first << " was changed";
        }
    }
}

TEST(GeodesyRoutines, XyzToGeodeticWritesLatLonHeightOnly) {
    const WorkingSet before = Filled();
    WorkingSet ws = before;
    XyzToGeodetic(ws);
    // The expected values come from the untouched copy and are compared exactly, so the routine
    // has to give the very bits of the plain function.
    const Geodetic g = ToGeodetic(before.CurX, before.CurY, before.CurZ);
    EXPECT_EQ(ws.Lat, g.Lat);
    EXPECT_EQ(ws.Lon, g.Lon);
    EXPECT_EQ(ws.Height, g.Height);
    ExpectOnlyChanged(before, ws, {"Lat", "Lon", "Height"});
}

TEST(GeodesyRoutines, GeodeticToXyzWritesTheCurrentTripleOnly) {
    const WorkingSet before = Filled();
    WorkingSet ws = before;
    GeodeticToXyz(ws);
    // Taken from before, as in the other tests, so that nothing the routine wrote can feed into
    // the expectation.
    const Cartesian c = ToCartesian(before.Lat, before.Lon, before.Height);
    EXPECT_EQ(ws.CurX, c.X);
    EXPECT_EQ(ws.CurY, c.Y);
    EXPECT_EQ(ws.CurZ, c.Z);
    ExpectOnlyChanged(before, ws, {"CurX", "CurY", "CurZ"});
}

// Easting and northing go into CurX and CurY, replacing the geocentric pair. CurZ and Height are
// not in the written set, so a routine that touched either would fail.
TEST(GeodesyRoutines, GeodeticToTmWritesEastingAndNorthingOnly) {
    const WorkingSet before = Filled();
    WorkingSet ws = before;
    GeodeticToTm(ws);
    const Projected p = ToTm(before.Lat, before.Lon);
    EXPECT_EQ(ws.CurX, p.E);
    EXPECT_EQ(ws.CurY, p.N);
    ExpectOnlyChanged(before, ws, {"CurX", "CurY"});
}

TEST(GeodesyRoutines, TmToGeodeticWritesLatLonOnly) {
    WorkingSet before = Filled();
    // Filled holds a geocentric X and Y in these members, while this routine reads them as easting
    // and northing. They are replaced before the copy is made, so they count as the starting state
    // and not as a change.
    before.CurX = 473625.046;
    before.CurY = 4194762.323;
    WorkingSet ws = before;
    TmToGeodetic(ws);
    const LatLon g = FromTm(before.CurX, before.CurY);
    EXPECT_EQ(ws.Lat, g.Lat);
    EXPECT_EQ(ws.Lon, g.Lon);
    ExpectOnlyChanged(before, ws, {"Lat", "Lon"});
}

// The result goes to the Shift members, so the triple that was shifted is still in CurX, CurY and
// CurZ afterwards.
TEST(GeodesyRoutines, ShiftsWriteTheShiftedTripleAndKeepTheInput) {
    // Each routine is paired with the parameter set of its own direction; a routine that used the
    // opposite set would miss the expected triple.
    const std::pair<void (*)(WorkingSet&), const HelmertParameters*> routines[] = {
        {&ShiftHtrsToEgsa, &HtrsToEgsa}, {&ShiftEgsaToHtrs, &EgsaToHtrs}};
    for (const auto& [routine, params] : routines) {
        const WorkingSet before = Filled();
        WorkingSet ws = before;
        routine(ws);
        const Cartesian c = Shift(*params, before.CurX, before.CurY, before.CurZ);
        EXPECT_EQ(ws.ShiftX, c.X);
        EXPECT_EQ(ws.ShiftY, c.Y);
        EXPECT_EQ(ws.ShiftZ, c.Z);
        ExpectOnlyChanged(before, ws, {"ShiftX", "ShiftY", "ShiftZ"});
    }
}

} // namespace
} // namespace hte::test
