// An auxiliary PROJ database (PROJ_AUX_DB, PROJ >= 8.1) with the project's own authority HTRSEGSA: the
// geographic CRS HTRSEGSA:HTRS07, the projected HTRSEGSA:TM07 on it, and the model's pipelines as the
// transformations between each of them and EPSG:2100 (GGRS87 / Greek Grid), one for each direction.
//
// The tables have the layout of PROJ's own database, whose schema (tables and views, not its triggers,
// which check against EPSG's rows) is copied from the database that the library uses. An own authority,
// and not a transformation registered against EPSG's CRSs, because between two EPSG CRSs the main
// database's own operations are preferred.
#pragma once

#include <string>

namespace hte::projexport {

inline constexpr const char* AuxDatabaseFile = "htrs-egsa.db";
inline constexpr const char* Authority = "HTRSEGSA";

// The area of use of the CRSs and transformations: the grid's, in degrees.
struct Extent {
    double South = 0.0;
    double North = 0.0;
    double West = 0.0;
    double East = 0.0;
};

// The PROJ strings of the four transformations.
struct ModelPipelines {
    std::string Forward;     // HTRSEGSA:TM07 -> EPSG:2100
    std::string Backward;    // EPSG:2100 -> HTRSEGSA:TM07
    std::string GeoForward;  // HTRSEGSA:HTRS07 -> EPSG:2100
    std::string GeoBackward; // EPSG:2100 -> HTRSEGSA:HTRS07
};

// Writes the database to path (a new file); empty on success, else the reason.
std::string WriteAuxDatabase(const std::string& path, const ModelPipelines& pipelines, const Extent& extent);

} // namespace hte::projexport
