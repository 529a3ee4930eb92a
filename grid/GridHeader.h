// The header of a correction grid file: node counts, spacing and the TM07 position of node (1, 1).
#pragma once

#include <cstdint>

namespace hte::grid {

// Header of a correction grid file, as read from its first 32 bytes.
struct GridHeader {
    std::int32_t RowCount = 0; // node rows, counted northwards from the south-west node
    std::int32_t ColCount = 0; // node columns, counted eastwards
    double Spacing = 0.0;      // metres between neighbouring nodes, both directions
    double OriginNorth = 0.0;  // metres: TM07 northing of node (1, 1), false northing -2,000,000 m applied
    double OriginEast = 0.0;   // metres: TM07 easting of node (1, 1)
};

} // namespace hte::grid
