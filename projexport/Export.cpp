#include "projexport/Export.h"

#include "geodesy/Constants.h"
#include "geodesy/TransverseMercator.h"
#include "grid/GridFile.h"
#include "projexport/AuxDatabase.h"
#include "projexport/Model.h"
#include "projexport/Pipelines.h"
#include "projexport/Proj.h"
#include "projexport/Text.h"
#include "projexport/Tinshift.h"
#include "render/GeoTiff.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <thread>

#include <unistd.h>

namespace hte::projexport {

using namespace hte::geodesy;

using namespace hte::grid;

namespace {

// A value in millimetres, rounded up to the micrometre, so that a figure is never below what it stands for.
std::string MillimetresUp(double metres) {
    return Fixed(std::ceil(std::abs(metres) * 1e6) / 1e3, 3);
}

// A scratch folder of the export's own, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/htrs-egsa-proj-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchFolder() {
        for (const std::string& name : files_) {
            ::unlink((path_ + "/" + name).c_str());
        }
        if (!path_.empty()) {
            ::rmdir(path_.c_str());
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string Add(const std::string& name) {
        files_.push_back(name);
        return path_ + "/" + name;
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream file(Add(name), std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        return file ? std::string() : "cannot write " + name + " into the scratch folder " + path_;
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

bool ReadWhole(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return static_cast<bool>(file) || file.eof();
}

// The position whose image through chain is wanted (E, N): found by fixed-point steps, since chain moves a
// position by about the same amount everywhere near it (its derivative is the identity within 1e-5).
std::optional<std::array<double, 2>> Preimage(const ProjOperation& chain, const std::array<double, 2>& start,
                                              const std::array<double, 2>& wanted) {
    Triple q{start[0], start[1], 0.0};
    for (int step = 0; step < 12; ++step) {
        const std::optional<Triple> image = chain.Forward(q);
        if (!image) {
            return std::nullopt;
        }
        const double dE = wanted[0] - (*image)[0];
        const double dN = wanted[1] - (*image)[1];
        q[0] += dE;
        q[1] += dN;
        if (std::max(std::abs(dE), std::abs(dN)) < 1e-10) {
            break;
        }
    }
    return std::array<double, 2>{q[0], q[1]};
}

// One route's largest differences from the model, per component, with where they occur.
struct Largest {
    double Value = 0.0;
    Triple At{};
};

struct RouteFigures {
    std::array<Largest, 3> Components{}; // E, N, H, metres
    std::uint64_t Points = 0;
    std::uint64_t Refused = 0; // points the model converts and PROJ does not

    void Add(const Triple& at, const Triple& model, const std::optional<Triple>& proj) {
        ++Points;
        if (!proj) {
            ++Refused;
            return;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            const double d = std::abs((*proj)[k] - model[k]);
            if (d > Components[k].Value) {
                Components[k] = {d, at};
            }
        }
    }
    void Merge(const RouteFigures& other) {
        Points += other.Points;
        Refused += other.Refused;
        for (std::size_t k = 0; k < 3; ++k) {
            if (other.Components[k].Value > Components[k].Value) {
                Components[k] = other.Components[k];
            }
        }
    }
};

enum Route : std::size_t {
    ForwardRoute,
    ForwardKeepRoute,
    GridshiftRoute,
    ForwardDatabaseRoute,
    BackwardRoute,
    BackwardKeepRoute,
    BackwardDatabaseRoute,
    GeoForwardRoute,
    GeoForwardDatabaseRoute,
    GeoBackwardRoute,
    GeoBackwardDatabaseRoute,
    RouteCount
};

// The triangulation that a route goes through.
enum Triangulation : std::size_t { ForwardTin, BackwardTin, GeoForwardTin, GeoBackwardTin, TinCount };

struct RouteInfo {
    const char* Name;
    const char* Use;
    const char* Needs;
    bool Backward;   // from TM87
    bool Geographic; // to or from HTRS07 latitude and longitude
    Triangulation Tin;
};

constexpr std::array<RouteInfo, RouteCount> Routes{{
    {"tm07-to-tm87.pipeline", "TM07 -> TM87 (cct, ogr2ogr -ct, QGIS OPERATION, PostGIS)", "PROJ >= 7.2",
     false, false, ForwardTin},
    {"tm07-to-tm87-keep-heights.pipeline", "TM07 -> TM87, heights kept", "PROJ >= 7.2", false, false,
     ForwardTin},
    {"tm07-to-tm87-gridshift.pipeline", "TM07 -> TM87 through htrs-egsa-gridshift.tif", "PROJ >= 9.4", false,
     false, TinCount},
    {"htrs-egsa.db", "HTRSEGSA:TM07 -> EPSG:2100 (cs2cs, projinfo, ogr2ogr, QGIS with PROJ_AUX_DB)",
     "PROJ >= 8.1", false, false, ForwardTin},
    {"tm87-to-tm07.pipeline", "TM87 -> TM07", "PROJ >= 7.2", true, false, BackwardTin},
    {"tm87-to-tm07-keep-heights.pipeline", "TM87 -> TM07, heights kept", "PROJ >= 7.2", true, false,
     BackwardTin},
    {"htrs-egsa.db", "EPSG:2100 -> HTRSEGSA:TM07 (cs2cs, projinfo, ogr2ogr, QGIS with PROJ_AUX_DB)",
     "PROJ >= 8.1", true, false, BackwardTin},
    {"geo07-to-tm87.pipeline", "HTRS07 latitude, longitude -> TM87 (as --from geo07)", "PROJ >= 7.2", false,
     true, GeoForwardTin},
    {"htrs-egsa.db", "HTRSEGSA:HTRS07 -> EPSG:2100 (cs2cs, projinfo, ogr2ogr, QGIS with PROJ_AUX_DB)",
     "PROJ >= 8.1", false, true, GeoForwardTin},
    {"tm87-to-geo07.pipeline", "TM87 -> HTRS07 latitude, longitude (as lat07, lon07)", "PROJ >= 7.2", true,
     true, GeoBackwardTin},
    {"htrs-egsa.db", "EPSG:2100 -> HTRSEGSA:HTRS07 (cs2cs, projinfo, ogr2ogr, QGIS with PROJ_AUX_DB)",
     "PROJ >= 8.1", true, true, GeoBackwardTin},
}};

// The gridshift of PROJ >= 9.4 as it reads htrs-egsa-gridshift.tif: the offsets of the four nodes around a
// TM07 position, interpolated bilinearly, added to it; then the forward chain. Debian's PROJ (9.1) has no
// gridshift operation, so the measurement does it here on the 32-bit values that the file holds.
class GridshiftEmulation {
public:
    GridshiftEmulation(const GridHeader& h, const std::vector<float>& east, const std::vector<float>& north)
        : h_(h), east_(east), north_(north) {}
    std::optional<Triple> Apply(const ProjOperation& chain, const Triple& p) const {
        const double x = (p[0] - h_.OriginEast) / h_.Spacing;
        const double y = (p[1] - h_.OriginNorth) / h_.Spacing;
        if (!(x >= 0.0 && y >= 0.0 && x <= h_.ColCount - 1 && y <= h_.RowCount - 1)) {
            return std::nullopt;
        }
        const int c = std::min(static_cast<int>(x), h_.ColCount - 2);
        const int r = std::min(static_cast<int>(y), h_.RowCount - 2);
        const double u = x - c;
        const double v = y - r;
        auto at = [&](const std::vector<float>& band, int row, int col) {
            // The raster's rows run from north to south.
            return static_cast<double>(
                band[static_cast<std::size_t>(h_.RowCount - 1 - row) * static_cast<std::size_t>(h_.ColCount) +
                     col]);
        };
        auto bilinear = [&](const std::vector<float>& band) {
            return (1 - u) * (1 - v) * at(band, r, c) + u * (1 - v) * at(band, r, c + 1) +
                   (1 - u) * v * at(band, r + 1, c) + u * v * at(band, r + 1, c + 1);
        };
        return chain.Forward({p[0] + bilinear(east_), p[1] + bilinear(north_), p[2]});
    }

private:
    const GridHeader& h_;
    const std::vector<float>& east_;
    const std::vector<float>& north_;
};

struct Measurement {
    std::array<RouteFigures, RouteCount> Figures{};
    std::string DatabaseForward; // the PROJ string that PROJ chose through the database, each way
    std::string DatabaseBackward;
    std::string DatabaseGeoForward;
    std::string DatabaseGeoBackward;
};

// The difference between two HTRS07 latitudes, longitudes (degrees) as E, N on the ground in metres, and the
// heights as they are: the way back to latitude and longitude measured as the others.
Triple GroundOf(const Triple& geo, const Triple& reference) {
    const double lat = reference[0] * Pi / 180.0;
    const double w = std::sqrt(1.0 - grs80::EccentricitySquared * std::sin(lat) * std::sin(lat));
    const double meridian = grs80::SemiMajorAxis * (1.0 - grs80::EccentricitySquared) / (w * w * w);
    const double normal = grs80::SemiMajorAxis / w;
    return {(geo[1] - reference[1]) * Pi / 180.0 * normal * std::cos(lat),
            (geo[0] - reference[0]) * Pi / 180.0 * meridian, geo[2]};
}

// The HTRS07 latitude, longitude (degrees) and height of a TM07 position through the model's series, as a
// user who has the position as latitude and longitude gives it.
Triple GeoOfTm07(const Triple& tm07) {
    const LatLon g = FromTm(tm07[0], FromTm07Northing(tm07[1]));
    return {g.Lat * 180.0 / Pi, g.Lon * 180.0 / Pi, tm07[2]};
}

// Every route at the sample points of rows [rowBegin, rowEnd) of cells (and the nodes of those rows; the
// last worker also the grid's northern row of nodes).
std::string MeasureRows(const ToolGrid& grid, const std::string& folder, const GridshiftEmulation& gridshift,
                        bool geoSplit, int randomPerCell, int rowBegin, int rowEnd, Measurement& out) {
    const GridHeader& h = grid.Header;
    Model model(grid);
    const ProjContext ctx({folder}, folder + "/" + AuxDatabaseFile);
    std::string error;
    std::array<std::unique_ptr<ProjOperation>, RouteCount> ops;
    ops[ForwardRoute] = ProjOperation::FromString(ctx, ForwardPipeline(false), error);
    ops[ForwardKeepRoute] = ProjOperation::FromString(ctx, ForwardPipeline(true), error);
    ops[GridshiftRoute] = ProjOperation::FromString(ctx, Pipeline(ForwardChain(false)), error);
    ops[ForwardDatabaseRoute] = ProjOperation::BetweenCrs(ctx, "HTRSEGSA:TM07", "EPSG:2100", error);
    ops[BackwardRoute] = ProjOperation::FromString(ctx, BackwardPipeline(false), error);
    ops[BackwardKeepRoute] = ProjOperation::FromString(ctx, BackwardPipeline(true), error);
    ops[BackwardDatabaseRoute] = ProjOperation::BetweenCrs(ctx, "EPSG:2100", "HTRSEGSA:TM07", error);
    ops[GeoForwardRoute] = ProjOperation::FromString(ctx, GeoForwardPipeline(geoSplit), error);
    ops[GeoForwardDatabaseRoute] = ProjOperation::BetweenCrs(ctx, "HTRSEGSA:HTRS07", "EPSG:2100", error);
    ops[GeoBackwardRoute] = ProjOperation::FromString(ctx, GeoBackwardPipeline(geoSplit), error);
    ops[GeoBackwardDatabaseRoute] = ProjOperation::BetweenCrs(ctx, "EPSG:2100", "HTRSEGSA:HTRS07", error);
    for (const auto& op : ops) {
        if (!op) {
            return error;
        }
    }
    // The operations that PROJ chooses through the database, at the grid's centre.
    const double centreE = h.OriginEast + 0.5 * (h.ColCount - 1) * h.Spacing;
    const double centreN = h.OriginNorth + 0.5 * (h.RowCount - 1) * h.Spacing;
    out.DatabaseForward = ops[ForwardDatabaseRoute]->UsedAt({centreE, centreN, 0.0});
    if (const std::optional<Triple> c87 = model.Tm07ToTm87({centreE, centreN, 0.0})) {
        out.DatabaseBackward = ops[BackwardDatabaseRoute]->UsedAt(*c87);
        out.DatabaseGeoBackward = ops[GeoBackwardDatabaseRoute]->UsedAt(*c87);
    }
    out.DatabaseGeoForward = ops[GeoForwardDatabaseRoute]->UsedAt(GeoOfTm07({centreE, centreN, 0.0}));
    auto sample = [&](double east, double north, double height) {
        const Triple p{east, north, height};
        const std::optional<Triple> to87 = model.Tm07ToTm87(p);
        if (!to87) {
            return;
        }
        out.Figures[ForwardRoute].Add(p, *to87, ops[ForwardRoute]->Forward(p));
        std::optional<Triple> kept = ops[ForwardKeepRoute]->Forward(p);
        out.Figures[ForwardKeepRoute].Add(p, *to87, kept);
        out.Figures[GridshiftRoute].Add(p, *to87, gridshift.Apply(*ops[GridshiftRoute], p));
        out.Figures[ForwardDatabaseRoute].Add(p, *to87, ops[ForwardDatabaseRoute]->Forward(p));
        // The same position as latitude and longitude, through the converter's --from geo07.
        const Triple geo = GeoOfTm07(p);
        if (const std::optional<Triple> geoTo87 = model.Geo07ToTm87(geo)) {
            out.Figures[GeoForwardRoute].Add(geo, *geoTo87, ops[GeoForwardRoute]->Forward(geo));
            out.Figures[GeoForwardDatabaseRoute].Add(geo, *geoTo87,
                                                     ops[GeoForwardDatabaseRoute]->Forward(geo));
        }
        // The way back from the model's own TM87 position of the point.
        const std::optional<Triple> to07 = model.Tm87ToTm07(*to87);
        if (!to07) {
            return;
        }
        out.Figures[BackwardRoute].Add(*to87, *to07, ops[BackwardRoute]->Forward(*to87));
        out.Figures[BackwardKeepRoute].Add(*to87, *to07, ops[BackwardKeepRoute]->Forward(*to87));
        out.Figures[BackwardDatabaseRoute].Add(*to87, *to07, ops[BackwardDatabaseRoute]->Forward(*to87));
        if (const std::optional<Triple> geo07 = model.Tm87ToGeo07(*to87)) {
            const Triple reference = GroundOf(*geo07, *geo07);
            for (const Route route : {GeoBackwardRoute, GeoBackwardDatabaseRoute}) {
                const std::optional<Triple> got = ops[route]->Forward(*to87);
                out.Figures[route].Add(*to87, reference,
                                       got ? std::optional<Triple>(GroundOf(*got, *geo07)) : std::nullopt);
            }
        }
    };
    const double s = h.Spacing;
    for (int r = rowBegin; r < rowEnd; ++r) {
        const double n = h.OriginNorth + r * s;
        const bool lastRow = r == h.RowCount - 2;
        for (int c = 0; c + 1 < h.ColCount; ++c) {
            const double e = h.OriginEast + c * s;
            const bool lastCol = c == h.ColCount - 2;
            // Its south-west node, its centre, and the midpoints of its south and west edges; the cells of
            // the last row and column also the nodes and midpoints of their north and east edges.
            sample(e, n, 0.0);
            sample(e + s / 2, n + s / 2, 0.0);
            sample(e + s / 2, n, 0.0);
            sample(e, n + s / 2, 0.0);
            if (lastCol) {
                sample(e + s, n, 0.0);
                sample(e + s, n + s / 2, 0.0);
            }
            if (lastRow) {
                sample(e, n + s, 0.0);
                sample(e + s / 2, n + s, 0.0);
                if (lastCol) {
                    sample(e + s, n + s, 0.0);
                }
            }
            // Random points with random heights, the same on every run and with any number of workers.
            std::mt19937_64 random(static_cast<std::uint64_t>(r) * 1000003u + static_cast<std::uint64_t>(c));
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            for (int k = 0; k < randomPerCell; ++k) {
                const double u = unit(random);
                const double v = unit(random);
                sample(e + u * s, n + v * s, 3000.0 * unit(random));
            }
        }
    }
    return {};
}

// The grid's area in HTRS07 degrees, from the model's projection of every node on its outline, widened by
// 0.01 degrees.
Extent GridExtent(const GridHeader& h) {
    Extent x{90.0, -90.0, 180.0, -180.0};
    auto add = [&](double east, double north) {
        const LatLon g = FromTm(east, FromTm07Northing(north));
        x.South = std::min(x.South, g.Lat * 180.0 / Pi);
        x.North = std::max(x.North, g.Lat * 180.0 / Pi);
        x.West = std::min(x.West, g.Lon * 180.0 / Pi);
        x.East = std::max(x.East, g.Lon * 180.0 / Pi);
    };
    for (int c = 0; c < h.ColCount; ++c) {
        add(h.OriginEast + c * h.Spacing, h.OriginNorth);
        add(h.OriginEast + c * h.Spacing, h.OriginNorth + (h.RowCount - 1) * h.Spacing);
    }
    for (int r = 0; r < h.RowCount; ++r) {
        add(h.OriginEast, h.OriginNorth + r * h.Spacing);
        add(h.OriginEast + (h.ColCount - 1) * h.Spacing, h.OriginNorth + r * h.Spacing);
    }
    return {std::max(-90.0, x.South - 0.01), std::min(90.0, x.North + 0.01), std::max(-180.0, x.West - 0.01),
            std::min(180.0, x.East + 0.01)};
}

std::string Where(const RouteInfo& route, const Triple& at) {
    if (route.Geographic && !route.Backward) {
        return "at HTRS07 latitude " + Fixed(at[0], 9) + ", longitude " + Fixed(at[1], 9) + ", H " +
               Fixed(at[2], 1);
    }
    return std::string("at ") + (route.Backward ? "TM87" : "TM07") + " E " + Fixed(at[0], 3) + ", N " +
           Fixed(at[1], 3) + ", H " + Fixed(at[2], 1);
}

using Tinshifts = std::array<Tinshift, TinCount>;

// What the grid's area does to the figures of the routes to and from latitude and longitude.
struct AreaEffects {
    // The largest change of TM87 E, N and of H that the converter's rounding of X, Y, Z to the millimetre
    // makes: each of X, Y, Z off by up to 0.5 mm, seen along the grid's E and N (turned from the local east
    // and north by the meridian convergence) and the local up, times the largest scale of the projection
    // there (spherical, with a thousandth to spare).
    Triple Rounding{};
    // The largest cos g + |sin g| of the meridian convergence g: how much a difference in TM07's E or N can
    // grow in the local east or north.
    double Turn = 1.0;
};

AreaEffects AreaEffectsOf(const Extent& x) {
    constexpr double HalfMillimetre = 0.0005;
    constexpr int Steps = 40;
    AreaEffects worst;
    for (int i = 0; i <= Steps; ++i) {
        for (int j = 0; j <= Steps; ++j) {
            const double lat = (x.South + (x.North - x.South) * i / Steps) * Pi / 180.0;
            const double lon = (x.West + (x.East - x.West) * j / Steps) * Pi / 180.0;
            const double g = std::atan(std::tan(lon - tm::CentralMeridian) * std::sin(lat));
            const std::array<double, 3> east{-std::sin(lon), std::cos(lon), 0.0};
            const std::array<double, 3> north{-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon),
                                              std::cos(lat)};
            const std::array<double, 3> up{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon),
                                           std::sin(lat)};
            const double b = std::cos(lat) * std::sin(lon - tm::CentralMeridian);
            const double scale = tm::ScaleFactor / std::sqrt(std::max(1e-12, 1.0 - b * b)) * 1.001;
            double gridE = 0.0;
            double gridN = 0.0;
            double height = 0.0;
            for (std::size_t k = 0; k < 3; ++k) {
                gridE += std::abs(std::cos(g) * east[k] - std::sin(g) * north[k]);
                gridN += std::abs(std::sin(g) * east[k] + std::cos(g) * north[k]);
                height += std::abs(up[k]);
            }
            worst.Rounding[0] = std::max(worst.Rounding[0], HalfMillimetre * gridE * scale);
            worst.Rounding[1] = std::max(worst.Rounding[1], HalfMillimetre * gridN * scale);
            worst.Rounding[2] = std::max(worst.Rounding[2], HalfMillimetre * height);
            worst.Turn = std::max(worst.Turn, std::cos(g) + std::abs(std::sin(g)));
        }
    }
    return worst;
}

// What a route's E or N (component c) differs from the model by at most anywhere in the grid, besides what
// was sampled: its triangulation's bound, plus a micrometre for the rounding of its targets and PROJ's
// arithmetic; for the routes from latitude and longitude also the converter's own rounding of X, Y, Z to the
// millimetre, which no pipeline follows; for the way back to latitude and longitude the bound on the ground,
// where TM07's scale (never below 0.9996) and the meridian convergence make it larger. Nothing for the
// gridshift route.
std::optional<double> BoundOf(Route k, std::size_t c, const Tinshifts& tins, const AreaEffects& area) {
    const RouteInfo& route = Routes[k];
    if (route.Tin == TinCount || c > 1) {
        return std::nullopt;
    }
    const double bound = tins[route.Tin].Bound + 1e-6;
    if (!route.Geographic) {
        return bound;
    }
    return route.Backward ? bound * area.Turn / tm::ScaleFactor : bound + area.Rounding[c];
}

std::string DeviationText(const std::string& gridName, const GridHeader& h, const ExportOptions& options,
                          const Measurement& m, const Tinshifts& tins, const AreaEffects& area,
                          double orderEffect, const Triple& orderAt, double fold, const Triple& foldAt) {
    std::string t;
    t += "Deviation of the exported PROJ files from the model (htrs-egsa-convert)\n";
    t += "Grid: " + gridName + " (" + std::to_string(h.RowCount) + " x " + std::to_string(h.ColCount) +
         " nodes); measured with PROJ " + ProjVersion() + ".\n\n";
    t += "Each route was run through PROJ's library at every cell of the grid: its nodes, its centre, the\n"
         "midpoints of its edges (height 0 m) and " +
         std::to_string(options.RandomPerCell) +
         " random points in it (random heights from 0 to 3000 m), and compared\n"
         "with the model's own numbers at full precision. Figures are in millimetres, rounded up to the\n"
         "micrometre. For E and N of the routes through a triangulation the first figure holds anywhere in\n"
         "the grid: the larger of the triangulation's bound (plus a micrometre for the rounding of its\n"
         "targets) and the largest difference sampled, which follows with the point where it occurs. The "
         "ways\n"
         "back start at the model's TM87 position of each point.\n";
    t += "The triangulations are built so that no point differs from the model's correction by more than " +
         MillimetresUp(options.Tolerance) +
         " mm\n"
         "in E or N (the bound below), before the rounding of their targets to the micrometre.\n\n";
    for (std::size_t k = 0; k < RouteCount; ++k) {
        const RouteInfo& route = Routes[k];
        const RouteFigures& f = m.Figures[k];
        t += route.Name;
        t += ": ";
        t += route.Use;
        t += "; needs ";
        t += route.Needs;
        t += "\n";
        static constexpr const char* Names[] = {"E", "N", "H"};
        // A route through a triangulation is never further from the model in E or N than the
        // triangulation's bound, plus a micrometre for the rounding of its targets and PROJ's arithmetic; the
        // figure is the larger of that and the largest sampled.
        for (std::size_t c = 0; c < 3; ++c) {
            const double sampled = f.Components[c].Value;
            if (const std::optional<double> bound = BoundOf(static_cast<Route>(k), c, tins, area)) {
                t += "  " + std::string(Names[c]) + " " + MillimetresUp(std::max(sampled, *bound)) +
                     " mm anywhere; largest sampled " + MillimetresUp(sampled) + " mm " +
                     Where(route, f.Components[c].At) + "\n";
            } else {
                t += "  " + std::string(Names[c]) + " " + MillimetresUp(sampled) + " mm, largest sampled, " +
                     Where(route, f.Components[c].At) + "\n";
            }
        }
        t += "  points: " + std::to_string(f.Points) +
             ", not converted by PROJ: " + std::to_string(f.Refused) + "\n";
        if (k == ForwardKeepRoute || k == BackwardKeepRoute) {
            t += "  (H is the input height, kept: it differs from the model's ellipsoidal height by the\n"
                 "  datum shift's change of height, by design.)\n";
        }
        if (k == GridshiftRoute) {
            t += "  (Debian's PROJ has no gridshift operation: the offsets of the file were interpolated\n"
                 "  bilinearly here, as PROJ 9.4's gridshift does, before the rest of the pipeline.)\n";
        }
        if (k == GeoForwardRoute || k == GeoForwardDatabaseRoute) {
            t += "  (The converter rounds X, Y, Z to the millimetre before it converts them: that alone "
                 "moves its\n"
                 "  numbers by up to " +
                 MillimetresUp(area.Rounding[0]) + " mm in E, " + MillimetresUp(area.Rounding[1]) +
                 " mm in N and " + MillimetresUp(area.Rounding[2]) +
                 " mm in H in this grid's area, and is part of\n"
                 "  the figure anywhere. The points are the TM07 sample points as latitude and longitude.)\n";
        }
        if (k == GeoBackwardRoute || k == GeoBackwardDatabaseRoute) {
            t += "  (E and N: the differences of longitude and latitude on the ground, in millimetres.)\n";
        }
    }
    t += "\nThrough the database, PROJ chose for HTRSEGSA:TM07 -> EPSG:2100:\n  " + m.DatabaseForward +
         "\nfor EPSG:2100 -> HTRSEGSA:TM07:\n  " + m.DatabaseBackward +
         "\nfor HTRSEGSA:HTRS07 -> EPSG:2100:\n  " + m.DatabaseGeoForward +
         "\nand for EPSG:2100 -> HTRSEGSA:HTRS07:\n  " + m.DatabaseGeoBackward + "\n";
    t += "\nThe triangulations\n";
    auto describe = [&](const char* name, const Tinshift& tin) {
        t += std::string("  ") + name + ": " + std::to_string(tin.Vertices) + " vertices, " +
             std::to_string(tin.Triangles) + " triangles; " + std::to_string(tin.Blocks) +
             " planar blocks of whole cells, " + std::to_string(tin.RefinedCells) +
             " cells cut into sub-cells (at most " + std::to_string(tin.LargestCut) + " x " +
             std::to_string(tin.LargestCut) + "); largest twist of a cell " +
             MillimetresUp(tin.LargestTwist) + " mm; bound " + MillimetresUp(tin.Bound) + " mm\n";
    };
    describe(TinshiftFile, tins[ForwardTin]);
    describe(Tinshift87File, tins[BackwardTin]);
    describe(TinshiftGeoFile, tins[GeoForwardTin]);
    describe(Tinshift87GeoFile, tins[GeoBackwardTin]);
    t += "\nTwo effects that the targets of the triangulations absorb (measured at every node):\n";
    t += "  The correction applied in TM07 before the shift instead of added in TM87 moves a point by at "
         "most\n  " +
         MillimetresUp(orderEffect) + " mm (" + Where(Routes[ForwardRoute], orderAt) + ").\n";
    t += "  Each target differs from the node plus its correction by at most " + MillimetresUp(fold) +
         " mm (" + Where(Routes[ForwardRoute], foldAt) +
         "):\n  the difference between PROJ's tmerc and the model's series, folded in.\n";
    return t;
}

// The larger of a route's E and N figures that hold anywhere (BoundOf), or the largest sampled where that is
// larger.
std::string RouteFigure(const Measurement& m, Route route, const Tinshifts& tins, const AreaEffects& area) {
    const RouteFigures& f = m.Figures[route];
    double worst = std::max(f.Components[0].Value, f.Components[1].Value);
    for (std::size_t c = 0; c < 2; ++c) {
        worst = std::max(worst, BoundOf(route, c, tins, area).value_or(0.0));
    }
    return MillimetresUp(worst);
}

std::string ReadmeText(const std::string& gridName, const Measurement& m, const Tinshifts& tins,
                       const AreaEffects& area) {
    auto figure = [&](Route r) { return RouteFigure(m, r, tins, area); };
    std::string t;
    t += "The model of the grid file " + gridName + " for PROJ, GDAL, QGIS and PostGIS\n\n";
    t += "Made by htrs-egsa-grid export-proj from the grid file above, not from any official grid. Each\n"
         "file reproduces htrs-egsa-convert within the figures of deviation.txt.\n\n";
    t +=
        "Files\n"
        "  htrs-egsa-tinshift.json      the correction as a triangulation (PROJ's tinshift, PROJ >= 7.2), "
        "TM07 -> TM87\n"
        "  htrs-egsa-tinshift-87.json   the same for the way back, TM87 -> TM07\n"
        "  htrs-egsa-tinshift-geo.json, htrs-egsa-tinshift-87-geo.json\n"
        "                               the same from HTRS07 latitude, longitude and back to them (with\n"
        "                               -geo-2.json and -87-geo-2.json, their second halves, where one file\n"
        "                               would be beyond PROJ's limit of 10 MB)\n"
        "  tm07-to-tm87.pipeline        the PROJ pipeline TM07 -> TM87, one line (ellipsoidal heights, as "
        "the model)\n"
        "  tm87-to-tm07.pipeline        the PROJ pipeline TM87 -> TM07\n"
        "  geo07-to-tm87.pipeline       HTRS07 latitude, longitude (degrees), height -> TM87\n"
        "  tm87-to-geo07.pipeline       TM87 -> HTRS07 latitude, longitude, height\n"
        "  tm07-to-tm87-keep-heights.pipeline, tm87-to-tm07-keep-heights.pipeline\n"
        "                               the same, the third coordinate passed through (--height keep)\n"
        "  htrs-egsa-gridshift.tif      the correction as a GeoTIFF offset grid, for PROJ >= 9.4\n"
        "  tm07-to-tm87-gridshift.pipeline  its pipeline\n"
        "  htrs-egsa.db                 an auxiliary PROJ database (PROJ >= 8.1): HTRSEGSA:HTRS07,\n"
        "                               HTRSEGSA:TM07 and the transformations between each of them\n"
        "                               and EPSG:2100\n"
        "  deviation.txt                how far each route is from the model, and where\n\n";
    t +=
        "PROJ finds the .json and .tif files as it finds its grids: put them in a folder named by PROJ_DATA\n"
        "(or in PROJ's user folder, ~/.local/share/proj), or run from this folder with PROJ_DATA set to it\n"
        "and to PROJ's own data, for example:\n"
        "  export PROJ_DATA=\"$PWD:/usr/share/proj\"      (PROJ_LIB for PROJ before 9.1)\n\n";
    t += "cct (TM07 E N H in, TM87 E N H out; within " + figure(ForwardRoute) +
         " mm of the model):\n"
         "  cct -d 4 $(cat tm07-to-tm87.pipeline) points07.txt\n"
         "  cct -d 4 $(cat tm87-to-tm07.pipeline) points87.txt\n\n";
    t += "cs2cs through the database (within " + figure(ForwardDatabaseRoute) + " mm TM07 -> TM87, " +
         figure(BackwardDatabaseRoute) +
         " mm back):\n"
         "  export PROJ_AUX_DB=\"$PWD/htrs-egsa.db\"\n"
         "  echo 412000 2236000 0 | cs2cs -d 4 HTRSEGSA:TM07 EPSG:2100\n"
         "  echo 411850 4235712 0 | cs2cs -d 4 EPSG:2100 HTRSEGSA:TM07\n"
         "  projinfo -s HTRSEGSA:TM07 -t EPSG:2100     lists the operations PROJ finds\n\n";
    t += "HTRS07 latitude, longitude (degrees, in that order) and height, as htrs-egsa-convert --from geo07\n"
         "takes them (within " +
         figure(GeoForwardDatabaseRoute) + " mm; " + figure(GeoBackwardDatabaseRoute) +
         " mm back to them, on the ground):\n"
         "  echo 38.2 23.0 0 | cs2cs -d 4 HTRSEGSA:HTRS07 EPSG:2100\n"
         "  echo 411850 4235712 0 | cs2cs -d 10 EPSG:2100 HTRSEGSA:HTRS07\n"
         "  cct -d 4 $(cat geo07-to-tm87.pipeline) points-lat-lon.txt\n"
         "  The converter rounds the X, Y, Z of a latitude and longitude to the millimetre before it "
         "converts\n"
         "  them; no pipeline can follow that rounding, and deviation.txt's figures include it.\n\n";
    t += "ogr2ogr (GDAL), a layer in TM07 to EPSG:2100:\n"
         "  ogr2ogr -s_srs \"+proj=tmerc +lat_0=0 +lon_0=24 +k=0.9996 +x_0=500000 +y_0=-2000000 "
         "+ellps=GRS80\" \\\n"
         "          -t_srs EPSG:2100 -ct \"$(cat tm07-to-tm87.pipeline)\" out87.gpkg in07.gpkg\n"
         "  or, with PROJ_AUX_DB set as above:\n"
         "  ogr2ogr -s_srs HTRSEGSA:TM07 -t_srs EPSG:2100 out87.gpkg in07.gpkg\n\n";
    t += "QGIS:\n"
         "  Processing, \"Reproject layer\" (native:reprojectlayer): target CRS EPSG:2100, and under\n"
         "  \"Coordinate operation\" (OPERATION) the line of tm07-to-tm87.pipeline. In Python:\n"
         "    processing.run(\"native:reprojectlayer\", {\"INPUT\": layer, \"TARGET_CRS\": \"EPSG:2100\",\n"
         "        \"OPERATION\": open(\"tm07-to-tm87.pipeline\").read().strip(), \"OUTPUT\": "
         "\"out87.gpkg\"})\n"
         "  Or start QGIS with PROJ_AUX_DB (and PROJ_DATA) set as above, give the layer the CRS\n"
         "  HTRSEGSA:TM07 (or HTRSEGSA:HTRS07 for latitude and longitude), and QGIS offers the model's\n"
         "  transformation to EPSG:2100 by itself.\n\n";
    t += "PostGIS (3.4 or later), with the .json file where the server's PROJ finds it:\n"
         "  SELECT ST_TransformPipeline(geom, '<the line of tm07-to-tm87.pipeline>', 2100) FROM layer07;\n"
         "  SELECT ST_TransformPipeline(geom, '<the line of tm87-to-tm07.pipeline>') FROM layer87;\n\n";
    t += "Heights: the pipelines give ellipsoidal heights on GRS80, as the model does; the keep-heights\n"
         "pipelines pass the third coordinate through unchanged.\n"
         "Outside the grid the tinshift has no triangle, and PROJ gives no result (cct prints inf).\n";
    return t;
}

} // namespace

// The triangulation of the grid in two files (TinshiftLayout): the western half of the columns, which sends
// the rest far east, and the eastern half from there, which leaves the first's targets where they are; the
// first file's text returned in the record of both, the second's in second.
std::optional<Tinshift> BuildInTwo(const GridHeader& h, const TargetFunction& target, double tolerance,
                                   const TinshiftText& text, std::string& second, std::string& error) {
    const int middle = std::max(1, (h.ColCount - 1) / 2);
    constexpr double FarEast = 1e7;  // metres
    constexpr double Margin = 0.001; // metres, as the outline's vertices have it
    const GridHeader west{h.RowCount, middle + 1, h.Spacing, h.OriginNorth, h.OriginEast};
    const GridHeader east{h.RowCount, h.ColCount - middle, h.Spacing, h.OriginNorth,
                          h.OriginEast + middle * h.Spacing};
    const double south = h.OriginNorth - Margin;
    const double north = h.OriginNorth + (h.RowCount - 1) * h.Spacing + Margin;
    const double eastEdge = h.OriginEast + (h.ColCount - 1) * h.Spacing + Margin;
    std::optional<Tinshift> first =
        BuildTinshift(west, target, tolerance, text, error,
                      {0.0, {{east.OriginEast, south, eastEdge, north, FarEast, 0.0}}});
    if (!first) {
        return std::nullopt;
    }
    const std::array<double, 4>& box = first->TargetBox;
    std::optional<Tinshift> rest =
        BuildTinshift(east, target, tolerance, text, error,
                      {FarEast, {{box[0] - 1.0, box[1] - 1.0, box[2] + 1.0, box[3] + 1.0, 0.0, 0.0}}});
    if (!rest) {
        return std::nullopt;
    }
    first->Vertices += rest->Vertices;
    first->Triangles += rest->Triangles;
    first->Blocks += rest->Blocks;
    first->RefinedCells += rest->RefinedCells;
    first->LargestCut = std::max(first->LargestCut, rest->LargestCut);
    first->Bound = std::max(first->Bound, rest->Bound);
    first->LargestTwist = std::max(first->LargestTwist, rest->LargestTwist);
    second = std::move(rest->Json);
    return first;
}

std::string BuildProjExport(const ToolGrid& grid, const std::string& gridName, const ExportOptions& options,
                            ProjExport& result, const std::function<void(const std::string&)>& progress) {
    auto tell = [&](const std::string& what) {
        if (progress) {
            progress(what);
        }
    };
    const GridHeader& h = grid.Header;
    ScratchFolder scratch;
    if (scratch.Path().empty()) {
        return std::string("cannot make a scratch folder: ") + std::strerror(errno);
    }
    std::string error;
    Model model(grid);
    const ProjContext ctx({scratch.Path()});
    const std::unique_ptr<ProjOperation> forwardChain =
        ProjOperation::FromString(ctx, Pipeline(ForwardChain(false)), error);
    const std::unique_ptr<ProjOperation> backwardChain =
        ProjOperation::FromString(ctx, Pipeline(BackwardChain(false)), error);
    if (!forwardChain || !backwardChain) {
        return error;
    }

    // TM07 -> TM87: the target of a TM07 position is the position that the rest of the pipeline takes to
    // the model's TM87 E, N of it.
    tell("triangulating " + std::string(TinshiftFile));
    const TargetFunction forwardTarget = [&](double east,
                                             double north) -> std::optional<std::array<double, 2>> {
        const std::optional<Triple> tm87 = model.Tm07ToTm87({east, north, 0.0});
        if (!tm87) {
            return std::nullopt;
        }
        return Preimage(*forwardChain, {east, north}, {(*tm87)[0], (*tm87)[1]});
    };
    const std::string note =
        " Made by htrs-egsa-grid export-proj from the grid file " + gridName + ", not from an official grid.";
    std::optional<Tinshift> forward =
        BuildTinshift(h, forwardTarget, options.Tolerance,
                      {"HTRS07 TM07 to EGSA-87 TM87: the correction grid before the shift",
                       "The model's correction, applied in TM07 before the seven-parameter shift, with the "
                       "difference between "
                       "PROJ's tmerc and the model's series folded into each target." +
                           note},
                      error);
    if (!forward) {
        return "cannot triangulate the correction TM07 -> TM87: " + error;
    }
    // TM87 -> TM07: the source of a vertex is an uncorrected TM07 position as the pipeline computes it, and
    // its target the model's TM07 E, N of the TM87 position that the pipeline takes there.
    tell("triangulating " + std::string(Tinshift87File));
    const TargetFunction backwardTarget = [&](double east,
                                              double north) -> std::optional<std::array<double, 2>> {
        const std::optional<std::array<double, 2>> tm87 =
            Preimage(*backwardChain, {east, north}, {east, north});
        if (!tm87) {
            return std::nullopt;
        }
        const std::optional<Triple> tm07 = model.Tm87ToTm07({(*tm87)[0], (*tm87)[1], 0.0});
        if (!tm07) {
            return std::nullopt;
        }
        return std::array<double, 2>{(*tm07)[0], (*tm07)[1]};
    };
    std::optional<Tinshift> backward =
        BuildTinshift(h, backwardTarget, options.Tolerance,
                      {"EGSA-87 TM87 to HTRS07 TM07: the correction grid after the shift",
                       "The model's way back: the correction subtracted in TM07 after the inverse shift, at "
                       "the uncorrected "
                       "position, with the difference between PROJ's tmerc and the model's series folded "
                       "into each target." +
                           note},
                      error);
    if (!backward) {
        return "cannot triangulate the correction TM87 -> TM07: " + error;
    }

    // HTRS07 latitude, longitude -> TM87: the source of a vertex is a TM07 position as PROJ's tmerc gives it
    // for a latitude and longitude, and its target the position that the forward chain takes to the model's
    // TM87 E, N of that latitude and longitude (the converter's --from geo07 without its rounding of X, Y,
    // Z, which no pipeline can follow). The converter's rounding alone moves its numbers by up to
    // AreaEffects::Rounding, so this triangulation is built to what is left of the millimetre: in one file,
    // or in two (BuildInTwo) where one is beyond PROJ's limit, or, where two are too, to the least tolerance
    // that fits in two.
    const Extent extent = GridExtent(h);
    const AreaEffects area = AreaEffectsOf(extent);
    const std::unique_ptr<ProjOperation> tm07ToGeo = ProjOperation::FromString(
        ctx,
        Pipeline("+step +inv " + Tm07Step() +
                 " +step +proj=unitconvert +xy_in=rad +xy_out=deg +step +proj=axisswap +order=2,1"),
        error);
    const std::unique_ptr<ProjOperation> geoToTm07 = ProjOperation::FromString(
        ctx,
        Pipeline("+step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad +step " +
                 Tm07Step()),
        error);
    if (!tm07ToGeo || !geoToTm07) {
        return error;
    }
    tell("triangulating " + std::string(TinshiftGeoFile));
    const TargetFunction geoForwardTarget = [&](double east,
                                                double north) -> std::optional<std::array<double, 2>> {
        const std::optional<Triple> geo = tm07ToGeo->Forward({east, north, 0.0});
        if (!geo) {
            return std::nullopt;
        }
        const std::optional<Triple> tm87 = model.Geo07ToTm87({(*geo)[0], (*geo)[1], 0.0}, false);
        if (!tm87) {
            return std::nullopt;
        }
        return Preimage(*forwardChain, {east, north}, {(*tm87)[0], (*tm87)[1]});
    };
    const TinshiftText geoText{
        "HTRS07 latitude, longitude to EGSA-87 TM87: the correction grid before the shift",
        "The model of an HTRS07 latitude and longitude (the converter's --from geo07): its correction, "
        "applied in TM07 as PROJ's tmerc gives it, with the difference between PROJ's tmerc and the model's "
        "series "
        "folded into each target." +
            note};
    std::optional<Tinshift> geoForward;
    std::string geoForward2; // the second file, where the triangulation is in two
    constexpr double Millimetre = 0.001;
    constexpr std::size_t TinshiftLimit =
        10u * 1000u * 1000u; // bytes; PROJ 9.1.1 refuses a tinshift file over 10 MB
    for (double tolerance =
             std::min(options.Tolerance, Millimetre - 2e-6 - std::max(area.Rounding[0], area.Rounding[1]));
         ; tolerance = std::min(options.Tolerance, tolerance * 1.25)) {
        tolerance = std::max(tolerance, 1e-5);
        geoForward = BuildTinshift(h, geoForwardTarget, tolerance, geoText, error);
        if (!geoForward) {
            return "cannot triangulate the correction from HTRS07 latitude and longitude: " + error;
        }
        if (geoForward->Json.size() <= TinshiftLimit || tolerance >= options.Tolerance) {
            break;
        }
        std::optional<Tinshift> first =
            BuildInTwo(h, geoForwardTarget, tolerance, geoText, geoForward2, error);
        if (!first) {
            return "cannot triangulate the correction from HTRS07 latitude and longitude: " + error;
        }
        if (first->Json.size() <= TinshiftLimit && geoForward2.size() <= TinshiftLimit) {
            first->NodeDisplacements = std::move(geoForward->NodeDisplacements);
            geoForward = std::move(first);
            break;
        }
        geoForward2.clear();
    }
    const bool geoSplit = !geoForward2.empty();
    // TM87 -> HTRS07 latitude, longitude: as the way back to TM07, with the target the TM07 position that
    // PROJ's inverse tmerc takes to the model's latitude and longitude.
    tell("triangulating " + std::string(Tinshift87GeoFile));
    const TargetFunction geoBackwardTarget = [&](double east,
                                                 double north) -> std::optional<std::array<double, 2>> {
        const std::optional<std::array<double, 2>> tm87 =
            Preimage(*backwardChain, {east, north}, {east, north});
        if (!tm87) {
            return std::nullopt;
        }
        const std::optional<Triple> geo = model.Tm87ToGeo07({(*tm87)[0], (*tm87)[1], 0.0});
        if (!geo) {
            return std::nullopt;
        }
        const std::optional<Triple> tm07 = geoToTm07->Forward(*geo);
        if (!tm07) {
            return std::nullopt;
        }
        return std::array<double, 2>{(*tm07)[0], (*tm07)[1]};
    };
    const TinshiftText geoBackText{
        "EGSA-87 TM87 to HTRS07 latitude, longitude: the correction grid after the shift",
        "The model's way back to HTRS07 latitude and longitude: the correction subtracted in TM07 after the "
        "inverse shift, at the uncorrected position, with the difference between PROJ's inverse tmerc and "
        "the "
        "model's series folded into each target." +
            note};
    // Where the way there is in two files, so is the way back: between a transformation and the inverse of
    // the other, PROJ 9.1 lets the direct one win only when their pipelines have as many tinshift steps.
    std::string geoBackward2;
    std::optional<Tinshift> geoBackward =
        geoSplit ? BuildInTwo(h, geoBackwardTarget, options.Tolerance, geoBackText, geoBackward2, error)
                 : BuildTinshift(h, geoBackwardTarget, options.Tolerance, geoBackText, error);
    if (!geoBackward) {
        return "cannot triangulate the correction TM87 -> HTRS07 latitude, longitude: " + error;
    }

    // The gridshift file: the forward displacements at the nodes, rows from north to south.
    tell("writing " + std::string(GridshiftFile));
    render::OffsetRaster raster;
    raster.Cols = h.ColCount;
    raster.Rows = h.RowCount;
    raster.West = h.OriginEast;
    raster.North0 = h.OriginNorth + (h.RowCount - 1) * h.Spacing;
    raster.Spacing = h.Spacing;
    for (int r = h.RowCount - 1; r >= 0; --r) {
        for (int c = 0; c < h.ColCount; ++c) {
            const std::array<double, 2>& d =
                forward
                    ->NodeDisplacements[static_cast<std::size_t>(r) * static_cast<std::size_t>(h.ColCount) +
                                        c];
            raster.East.push_back(static_cast<float>(d[0]));
            raster.North.push_back(static_cast<float>(d[1]));
        }
    }
    std::string tiff;
    if (std::string problem = render::EncodeOffsetGeoTiff(raster, tiff); !problem.empty()) {
        return problem;
    }

    // What the targets absorb, at every node: the order of correction and shift, and the fold.
    double orderEffect = 0.0;
    double fold = 0.0;
    Triple orderAt{};
    Triple foldAt{};
    for (int r = 0; r < h.RowCount; ++r) {
        for (int c = 0; c < h.ColCount; ++c) {
            const std::optional<NodeRecord> node = ReadNode(*grid.Reader, h, r + 1, c + 1);
            if (!node) {
                return "cannot read the node records of " + gridName;
            }
            const double e = h.OriginEast + c * h.Spacing;
            const double n = h.OriginNorth + r * h.Spacing;
            const double de = node->DeCode / 10000.0;
            const double dn = node->DnCode / 10000.0;
            const std::optional<Triple> before = forwardChain->Forward({e + de, n + dn, 0.0});
            const std::optional<Triple> plain = forwardChain->Forward({e, n, 0.0});
            if (before && plain) {
                const double d = std::max(std::abs((*before)[0] - ((*plain)[0] + de)),
                                          std::abs((*before)[1] - ((*plain)[1] + dn)));
                if (d > orderEffect) {
                    orderEffect = d;
                    orderAt = {e, n, 0.0};
                }
            }
            const std::array<double, 2>& disp =
                forward
                    ->NodeDisplacements[static_cast<std::size_t>(r) * static_cast<std::size_t>(h.ColCount) +
                                        c];
            const double f = std::max(std::abs(disp[0] - de), std::abs(disp[1] - dn));
            if (f > fold) {
                fold = f;
                foldAt = {e, n, 0.0};
            }
        }
    }

    // The files in the scratch folder, where PROJ finds them for the measurement.
    std::vector<ExportedFile>& files = result.Files;
    files.push_back({TinshiftFile, std::move(forward->Json)});
    files.push_back({Tinshift87File, std::move(backward->Json)});
    files.push_back({TinshiftGeoFile, std::move(geoForward->Json)});
    if (geoSplit) {
        files.push_back({TinshiftGeo2File, std::move(geoForward2)});
    }
    files.push_back({Tinshift87GeoFile, std::move(geoBackward->Json)});
    if (geoSplit) {
        files.push_back({Tinshift87Geo2File, std::move(geoBackward2)});
    }
    files.push_back({"tm07-to-tm87.pipeline", ForwardPipeline(false) + "\n"});
    files.push_back({"tm87-to-tm07.pipeline", BackwardPipeline(false) + "\n"});
    files.push_back({"tm07-to-tm87-keep-heights.pipeline", ForwardPipeline(true) + "\n"});
    files.push_back({"tm87-to-tm07-keep-heights.pipeline", BackwardPipeline(true) + "\n"});
    files.push_back({"geo07-to-tm87.pipeline", GeoForwardPipeline(geoSplit) + "\n"});
    files.push_back({"tm87-to-geo07.pipeline", GeoBackwardPipeline(geoSplit) + "\n"});
    files.push_back({GridshiftFile, std::move(tiff)});
    files.push_back({"tm07-to-tm87-gridshift.pipeline", GridshiftPipeline() + "\n"});
    for (const ExportedFile& file : files) {
        if (std::string problem = scratch.Write(file.Name, file.Bytes); !problem.empty()) {
            return problem;
        }
    }
    const std::string dbPath = scratch.Add(AuxDatabaseFile);
    if (std::string problem = WriteAuxDatabase(dbPath,
                                               {ForwardPipeline(false), BackwardPipeline(false),
                                                GeoForwardPipeline(geoSplit), GeoBackwardPipeline(geoSplit)},
                                               extent);
        !problem.empty()) {
        return problem;
    }
    ExportedFile db{AuxDatabaseFile, {}};
    if (!ReadWhole(dbPath, db.Bytes)) {
        return "cannot read back " + dbPath;
    }
    files.push_back(std::move(db));

    tell("measuring every route against the model");
    std::vector<float> east = raster.East;
    std::vector<float> north = raster.North;
    const GridshiftEmulation gridshift(h, east, north);
    const int cellRows = h.RowCount - 1;
    const int workers = std::max(1, std::min(options.Threads, cellRows));
    std::vector<Measurement> parts(static_cast<std::size_t>(workers));
    std::vector<std::string> problems(static_cast<std::size_t>(workers));
    {
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back([&, w] {
                const int begin = static_cast<int>(static_cast<long>(cellRows) * w / workers);
                const int end = static_cast<int>(static_cast<long>(cellRows) * (w + 1) / workers);
                problems[static_cast<std::size_t>(w)] =
                    MeasureRows(grid, scratch.Path(), gridshift, geoSplit, options.RandomPerCell, begin, end,
                                parts[static_cast<std::size_t>(w)]);
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
    }
    Measurement m = parts[0];
    for (std::size_t w = 0; w < parts.size(); ++w) {
        if (!problems[w].empty()) {
            return "cannot measure the routes: " + problems[w];
        }
        if (w > 0) {
            for (std::size_t k = 0; k < RouteCount; ++k) {
                m.Figures[k].Merge(parts[w].Figures[k]);
            }
        }
    }
    const Tinshifts tins{std::move(*forward), std::move(*backward), std::move(*geoForward),
                         std::move(*geoBackward)};
    files.push_back({"deviation.txt",
                     DeviationText(gridName, h, options, m, tins, area, orderEffect, orderAt, fold, foldAt)});
    files.push_back({"README.txt", ReadmeText(gridName, m, tins, area)});

    std::string& s = result.Summary;
    for (const ExportedFile& file : files) {
        s += "  " + file.Name + " (" + std::to_string(file.Bytes.size()) + " bytes)\n";
    }
    s += "largest deviation from the model, E or N: " + RouteFigure(m, ForwardRoute, tins, area) +
         " mm TM07 -> TM87, " + RouteFigure(m, BackwardRoute, tins, area) + " mm TM87 -> TM07, " +
         RouteFigure(m, GeoForwardRoute, tins, area) + " mm HTRS07 -> TM87, " +
         RouteFigure(m, GeoBackwardRoute, tins, area) + " mm TM87 -> HTRS07 (deviation.txt)\n";
    return {};
}

} // namespace hte::projexport
