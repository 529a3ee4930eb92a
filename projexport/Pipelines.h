// The PROJ strings of the export: the model as PROJ pipelines between TM07 and TM87, and the routes that GIS
// programs commonly take instead, for compare-routes.
#pragma once

#include <string>

namespace hte::projexport {

// The file names of the export, as the pipelines and the database name them.
inline constexpr const char* TinshiftFile = "htrs-egsa-tinshift.json";
inline constexpr const char* Tinshift87File = "htrs-egsa-tinshift-87.json";
// The same for HTRS07 latitude and longitude: from them to TM87, and from TM87 to them.
inline constexpr const char* TinshiftGeoFile = "htrs-egsa-tinshift-geo.json";
inline constexpr const char* Tinshift87GeoFile = "htrs-egsa-tinshift-87-geo.json";
// The second half of htrs-egsa-tinshift-geo.json, where one file would be beyond PROJ's limit.
inline constexpr const char* TinshiftGeo2File = "htrs-egsa-tinshift-geo-2.json";
inline constexpr const char* Tinshift87Geo2File = "htrs-egsa-tinshift-87-geo-2.json";
inline constexpr const char* GridshiftFile = "htrs-egsa-gridshift.tif";

// TM07 and TM87 as PROJ's tmerc: GRS80, central meridian 24 E, k0 0.9996, false easting 500000 m, false
// northing -2,000,000 m (TM07) or 0 (TM87).
std::string Tm07Step();
std::string Tm87Step();

// TM07 -> TM87 after the correction: inverse TM07, to Cartesian, the model's seven parameters (coordinate
// frame, scale -0.294 ppm), back to geodetic, TM87. With keepHeights the third coordinate passes through.
std::string ForwardChain(bool keepHeights);
// TM87 -> uncorrected TM07: inverse TM87, to Cartesian, the model's inverse parameters (every sign reversed,
// as the model's first-order inverse has them), back to geodetic, TM07.
std::string BackwardChain(bool keepHeights);

// The one-line pipelines of the export: the tinshift (named by its file name, found where PROJ finds its
// grids) in TM07 before the forward chain, or after the backward chain; the gridshift of PROJ >= 9.4
// before the forward chain.
std::string ForwardPipeline(bool keepHeights);
std::string BackwardPipeline(bool keepHeights);
std::string GridshiftPipeline();
// HTRS07 latitude, longitude (degrees, in that order, as HTRSEGSA:HTRS07 has them) and height -> TM87: the
// TM07 projection, the tinshift of htrs-egsa-tinshift-geo.json, the forward chain. And TM87 -> HTRS07
// latitude, longitude: the backward chain, the tinshift of htrs-egsa-tinshift-87-geo.json, the inverse TM07
// projection. With split, the tinshift of the second file (-2.json) follows the first in each.
std::string GeoForwardPipeline(bool split);
std::string GeoBackwardPipeline(bool split);

// A pipeline of steps: "+proj=pipeline +step A +step B ...".
std::string Pipeline(const std::string& steps);

} // namespace hte::projexport
