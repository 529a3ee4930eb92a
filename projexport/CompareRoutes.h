// "Which transformation did my data get?": points with known TM07 E, N (or HTRS07 latitude, longitude) and
// the TM87 E, N that some program gave them, against each route that programs commonly take from HTRS07
// (or ETRS89) to EPSG:2100, and the route that fits.
#pragma once

#include "grid/ToolGrid.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace hte::projexport {

struct KnownPoint {
    std::string Id;
    double East07 = 0.0; // TM07, metres (false northing -2,000,000 m)
    double North07 = 0.0;
    double East87 = 0.0; // TM87 as the program gave it, metres
    double North87 = 0.0;
};

struct CandidateRoute {
    std::string Name;
    std::string Pipeline; // a PROJ pipeline from TM07 E, N to TM87 E, N; empty for the model itself
    std::string Note;     // why the route is not there, when Pipeline is empty and it is not the model
};

// The candidates: the model; EPSG:1272 (towgs84, 3 parameters) and EPSG:12204 (7 parameters) as PROJ's
// database gives them, where it has them; the towgs84 of EPSG:1272 with its signs flipped; the identity (the
// same E, N, TM07's false northing taken off); then the extra ones given.
std::vector<CandidateRoute> CandidateRoutes(const std::vector<CandidateRoute>& extra);

// Reads the points: one a line, "[id,] E07, N07, E87, N87" (or latitude, longitude in degrees for
// geographic), separated by commas, semicolons, tabs or blanks; blank lines, lines starting with '#' and a
// first line that is not numbers (a header) are skipped. Empty on success, else the reason with the line.
std::string ReadKnownPoints(std::istream& in, const std::string& name, bool geographic,
                            std::vector<KnownPoint>& points);

// The residuals of every point for every route, each route's RMS, and the route that fits, into out.
// Returns 0 when a route fits within fitLimit (metres, RMS of the horizontal residual), 1 when none does,
// 2 with the reason in error when a route cannot be run.
int CompareRoutes(const grid::ToolGrid& grid, const std::vector<KnownPoint>& points,
                  const std::vector<CandidateRoute>& routes, double fitLimit, std::ostream& out,
                  std::string& error);

} // namespace hte::projexport
