/*
 * Holds one constant projection text and derives the path of its companion file, by string work
 * alone: neither function touches the file system.
 */
#include "render/Tm07Wkt.h"

namespace hte::render {

// The text is built on the first call and shared by later ones, so callers get a reference that
// stays valid until static objects are destroyed at exit.
const std::string& Tm07Wkt() {
    // GRS80: a = 6378137 m, 1/f = 298.257222101 (Moritz 1980). The angular unit is the degree in radians.
    static const std::string wkt = R"(PROJCS["HTRS07 / TM07",)"
                                   R"(GEOGCS["HTRS07",DATUM["Hellenic_Terrestrial_Reference_System_2007",)"
                                   R"(SPHEROID["GRS 1980",6378137,298.257222101]],PRIMEM["Greenwich",0],)"
                                   R"(UNIT["degree",0.0174532925199433]],)"
                                   R"(PROJECTION["Transverse_Mercator"],)"
                                   R"(PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",24],)"
                                   R"(PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],)"
                                   R"(PARAMETER["false_northing",-2000000],)"
                                   R"(UNIT["metre",1],AXIS["Easting",EAST],AXIS["Northing",NORTH]])";
    return wkt;
}

std::string PrjPathFor(const std::string& rasterPath) {
    const std::size_t slash = rasterPath.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = rasterPath.find_last_of('.');
    // A dot before the file name belongs to a directory: "out.d/grid" has its dot at 3 and its
    // name at 6, and becomes "out.d/grid.prj", not "out.prj".
    if (dot == std::string::npos || dot < nameStart) {
        return rasterPath + ".prj";
    }
    return rasterPath.substr(0, dot) + ".prj";
}

} // namespace hte::render
