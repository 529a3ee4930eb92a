/*
 * Finds out which transformation a set of known points went through, by running each candidate
 * route over them and measuring how far its TM87 result is from the one given. CandidateRoutes
 * turns Helmert parameters looked up in PROJ's database into pipeline strings and puts the model
 * first and the caller's own routes last. ReadKnownPoints brings the input to TM07 E, N, so that
 * the comparison has one kind of source position. CompareRoutes takes both lists, gathers
 * residuals for each route, prints them and picks the smallest RMS among the routes that convert
 * all the points.
 */
#include "projexport/CompareRoutes.h"

#include "geodesy/Constants.h"
#include "geodesy/TransverseMercator.h"
#include "projexport/Model.h"
#include "projexport/Pipelines.h"
#include "projexport/Proj.h"
#include "projexport/Text.h"

#include <proj.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

namespace hte::projexport {

using namespace hte::geodesy;

using namespace hte::grid;

namespace {

// Gives the shortest text that reads back as the same double, with a point whatever the locale, as
// a PROJ string needs. Such text takes at most 24 characters, so the buffer is never too short.
std::string Number(double value) {
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), written.ptr);
}

// The seven parameters of a Helmert transformation in PROJ's database as WKT1's TOWGS84 gives them (metres,
// arcseconds, ppm, position vector); nothing when the database lacks it.
std::optional<std::array<double, 7>> Towgs84Of(const char* code) {
    // A context of its own, so that silencing the log for a code that may be absent affects no
    // other PROJ work.
    PJ_CONTEXT* ctx = proj_context_create();
    proj_log_level(ctx, PJ_LOG_NONE);
    std::optional<std::array<double, 7>> values;
    PJ* op = proj_create_from_database(ctx, "EPSG", code, PJ_CATEGORY_COORDINATE_OPERATION, 0, nullptr);
    if (op != nullptr) {
        std::array<double, 7> v{};
        if (proj_coordoperation_get_towgs84_values(ctx, op, v.data(), 7, 0) != 0) {
            values = v;
        }
        proj_destroy(op);
    }
    proj_context_destroy(ctx);
    return values;
}

// TM07 -> TM87 with a towgs84 of EPSG:2100: HTRS07 taken as WGS 84 / ETRS89, and the shift from there to
// GGRS87 the inverse of the towgs84 (position vector), as PROJ applies it.
std::string TowgsRoute(const std::array<double, 7>& p) {
    // With only the three shifts nonzero, the inverse Helmert step subtracts them from X, Y, Z;
    // the route with flipped signs therefore adds them.
    return Pipeline("+step +inv " + Tm07Step() +
                    " +step +proj=cart +ellps=GRS80 +step +inv +proj=helmert +x=" + Number(p[0]) +
                    " +y=" + Number(p[1]) + " +z=" + Number(p[2]) + " +rx=" + Number(p[3]) +
                    " +ry=" + Number(p[4]) + " +rz=" + Number(p[5]) + " +s=" + Number(p[6]) +
                    " +convention=position_vector +step +inv +proj=cart +ellps=GRS80 +step " + Tm87Step());
}

// The fields of a line: split at commas or semicolons where it has them, else at runs of blanks and tabs;
// the blanks around a field are not part of it.
std::vector<std::string> SplitFields(std::string_view line) {
    // std::getline leaves the carriage return of a CRLF line in place, and ReadNumber would refuse
    // a last field that ended in it.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    const bool separated = line.find_first_of(",;") != std::string_view::npos;
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The limit is inclusive so that a separator at the very end still yields its empty field:
    // "1,2," gives three fields, not two.
    while (start <= line.size()) {
        const std::size_t end = line.find_first_of(separated ? ",;" : " \t", start);
        std::string_view field =
            line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) {
            field.remove_prefix(1);
        }
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) {
            field.remove_suffix(1);
        }
        // An empty field between commas keeps its place, so "P1,,5" has three fields; between
        // blanks it only means a run of them and is dropped.
        if (separated || !field.empty()) {
            fields.emplace_back(field);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    if (fields.size() == 1 && fields[0].empty()) {
        fields.clear();
    }
    return fields;
}

// The number must fill the whole field: "12.5m" is refused, and so is "+5", since from_chars takes
// no leading plus. It does read "inf" and "nan", hence the test for finite values.
std::optional<double> ReadNumber(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::vector<CandidateRoute> CandidateRoutes(const std::vector<CandidateRoute>& extra) {
    std::vector<CandidateRoute> routes;
    // CompareRoutes knows the model by this exact name together with the empty pipeline; under
    // another name the route would be reported as absent.
    routes.push_back({"model", "", ""});
    const std::optional<std::array<double, 7>> epsg1272 = Towgs84Of("1272");
    if (epsg1272) {
        routes.push_back({"EPSG:1272 (towgs84)", TowgsRoute(*epsg1272), ""});
    } else {
        routes.push_back({"EPSG:1272 (towgs84)", "", "not in this PROJ's database"});
    }
    if (const std::optional<std::array<double, 7>> epsg12204 = Towgs84Of("12204")) {
        routes.push_back({"EPSG:12204 (7 parameters)", TowgsRoute(*epsg12204), ""});
    } else {
        routes.push_back({"EPSG:12204 (7 parameters)", "",
                          "not in the database of PROJ " + ProjVersion() +
                              "; give its pipeline with --route NAME=PIPELINE"});
    }
    if (epsg1272) {
        std::array<double, 7> flipped = *epsg1272;
        for (double& v : flipped) {
            v = -v;
        }
        routes.push_back({"towgs84 of EPSG:1272, signs flipped", TowgsRoute(flipped), ""});
    }
    // Only the northing changes: N 2236000 in TM07 becomes 4236000.
    routes.push_back({"identity", Pipeline("+step +proj=affine +yoff=2000000"), ""});
    routes.insert(routes.end(), extra.begin(), extra.end());
    return routes;
}

// Points are appended, and those read before a failing line stay in the vector. A missing id is
// the point's position in the vector, counted from 1.
std::string ReadKnownPoints(std::istream& in, const std::string& name, bool geographic,
                            std::vector<KnownPoint>& points) {
    std::string line;
    std::uint64_t number = 0;
    bool first = true;
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> fields = SplitFields(line);
        // Skipped before the header test, so comments and blank lines above a header do not use up
        // its one exemption.
        if (fields.empty() || fields[0].rfind('#', 0) == 0) {
            continue;
        }
        const bool withId = fields.size() == 5;
        std::array<std::optional<double>, 4> values{};
        bool numbers = fields.size() == 4 || fields.size() == 5;
        for (std::size_t k = 0; numbers && k < 4; ++k) {
            values[k] = ReadNumber(fields[k + (withId ? 1 : 0)]);
            numbers = values[k].has_value();
        }
        if (!numbers) {
            // One line that does not parse is let through, and only before the first point; a
            // second one, or one after a point, ends the reading with an error.
            if (first) {
                first = false;
                continue;
            }
            return name + ": line " + std::to_string(number) + ": needs [id,] " +
                   (geographic ? "lat07, lon07" : "E07, N07") + ", E87, N87 as numbers";
        }
        first = false;
        KnownPoint p;
        p.Id = withId ? fields[0] : std::to_string(points.size() + 1);
        if (geographic) {
            // Uses the model's own projection, not PROJ's; it takes radians, while the file has
            // degrees.
            const Projected tm = ToTm(*values[0] * Pi / 180.0, *values[1] * Pi / 180.0);
            p.East07 = tm.E;
            p.North07 = ToTm07Northing(tm.N);
        } else {
            p.East07 = *values[0];
            p.North07 = *values[1];
        }
        p.East87 = *values[2];
        p.North87 = *values[3];
        points.push_back(p);
    }
    // The loop ends alike at the end of the input and on a read error; only bad() tells the second
    // apart.
    if (in.bad()) {
        return "cannot read " + name;
    }
    if (points.empty()) {
        return name + " holds no points";
    }
    return {};
}

int CompareRoutes(const ToolGrid& grid, const std::vector<KnownPoint>& points,
                  const std::vector<CandidateRoute>& routes, double fitLimit, std::ostream& out,
                  std::string& error) {
    Model model(grid);
    const ProjContext ctx;
    // Route points into the caller's list. Residuals gets one entry for each point, empty where
    // the route gave nothing, so its index is the point's index. Sum holds squared lengths.
    struct Run {
        const CandidateRoute* Route;
        std::unique_ptr<ProjOperation> Op;
        std::vector<std::optional<std::array<double, 2>>> Residuals;
        double Sum = 0.0;
        std::size_t Count = 0;
        double Largest = 0.0;
    };
    std::vector<Run> runs;
    for (const CandidateRoute& route : routes) {
        if (route.Name != "model" && route.Pipeline.empty()) {
            out << "route " << route.Name << ": " << route.Note << "\n";
            continue;
        }
        Run run{&route, nullptr, {}};
        if (!route.Pipeline.empty()) {
            run.Op = ProjOperation::FromString(ctx, route.Pipeline, error);
            if (!run.Op) {
                // FromString leaves its reason in error; the route's name is put before it.
                error = "route " + route.Name + ": " + error;
                return 2;
            }
        }
        runs.push_back(std::move(run));
    }
    for (const KnownPoint& p : points) {
        const Triple at{p.East07, p.North07, 0.0};
        for (Run& run : runs) {
            // A run without an operation is the model itself. Both branches start from the same
            // TM07 position at height 0.
            const std::optional<Triple> got = run.Op ? run.Op->Forward(at) : model.Tm07ToTm87(at);
            if (!got) {
                run.Residuals.emplace_back();
                continue;
            }
            const std::array<double, 2> d{p.East87 - (*got)[0], p.North87 - (*got)[1]};
            const double length = std::hypot(d[0], d[1]);
            run.Sum += length * length;
            run.Largest = std::max(run.Largest, length);
            ++run.Count;
            run.Residuals.push_back(d);
        }
    }
    out << "Residuals, given TM87 minus each route's (dE, dN in metres; - where the route gives nothing):\n";
    out << "id";
    for (const Run& run : runs) {
        out << "\t" << run.Route->Name;
    }
    out << "\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
        out << points[i].Id;
        for (const Run& run : runs) {
            const auto& d = run.Residuals[i];
            out << "\t" << (d ? Fixed((*d)[0], 3) + " " + Fixed((*d)[1], 3) : std::string("-"));
        }
        out << "\n";
    }
    out << "\nroute\tpoints\tRMS (m)\tlargest (m)\n";
    const Run* best = nullptr;
    double bestRms = std::numeric_limits<double>::infinity();
    for (const Run& run : runs) {
        // The mean is over converted points only: residuals of 3 mm and 4 mm give sqrt((9 + 16) /
        // 2), about 3.5 mm.
        const double rms = run.Count > 0 ? std::sqrt(run.Sum / static_cast<double>(run.Count))
                                         : std::numeric_limits<double>::infinity();
        out << run.Route->Name << "\t" << run.Count << "\t" << (run.Count > 0 ? Fixed(rms, 4) : "-") << "\t"
            << (run.Count > 0 ? Fixed(run.Largest, 4) : "-") << "\n";
        // Only a route that converts every point can be the one the points were made with.
        if (run.Count == points.size() && rms < bestRms) {
            // The comparison is strict, so of equal routes the earlier in the list wins. With no
            // points the RMS is infinite, and best stays null.
            best = &run;
            bestRms = rms;
        }
    }
    out << "\n";
    if (best != nullptr && bestRms <= fitLimit) {
        out << "fits: " << best->Route->Name << " (RMS " << Fixed(bestRms, 4) << " m over " << points.size()
            << " points)\n";
        return 0;
    }
    out << "no route fits within " << Fixed(fitLimit, 3) << " m";
    // Null when no route converted all the points; then there is no nearest route to name.
    if (best != nullptr) {
        out << "; the nearest is " << best->Route->Name << " (RMS " << Fixed(bestRms, 4) << " m)";
    }
    out << "\n";
    return 1;
}

} // namespace hte::projexport
