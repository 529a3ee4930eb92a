// The grid named once for every command-line program: without --grid, the file that the environment
// variable HTRS_EGSA_GRID names, the way PROJ_DATA names the folder of PROJ's grids.
#pragma once

#include <cstdlib>
#include <string>

namespace hte::cli {

// The usage problem when neither --grid nor HTRS_EGSA_GRID names a grid.
inline constexpr const char* GridRequired = "--grid FILE is required (or name the grid in HTRS_EGSA_GRID)";

// An empty path (no --grid) becomes the one HTRS_EGSA_GRID names, when it is set and not empty.
inline void TakeGridVariable(std::string& path) {
    if (const char* named = std::getenv("HTRS_EGSA_GRID"); path.empty() && named != nullptr) {
        path = named;
    }
}

} // namespace hte::cli
