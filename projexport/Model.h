// The model's own numbers for the export: one TM07 or TM87 position through the engine's Convert,
// every value at full precision. This is the one place where the export reaches the engine, so
// that it follows whatever the converter computes.
#pragma once

#include "grid/ToolGrid.h"

#include <array>
#include <memory>
#include <optional>

namespace hte::projexport {

// E, N, H in metres: TM07 with its false northing of -2,000,000 m, or TM87.
using Triple = std::array<double, 3>;

class Model {
public:
    explicit Model(const grid::ToolGrid& grid);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // TM87 E, N and the EGSA-87 height of a TM07 position (the window's ConvertFromTm07); nothing when the
    // point is outside the grid or is not converted in full.
    std::optional<Triple> Tm07ToTm87(const Triple& tm07);
    // TM07 E, N and the HTRS07 height of a TM87 position (ConvertFromTm87).
    std::optional<Triple> Tm87ToTm07(const Triple& tm87);
    // TM87 E, N and the EGSA-87 height of an HTRS07 latitude, longitude (degrees) and height, as the
    // converter's --from geo07 computes it: X, Y, Z rounded to the millimetre, then the X, Y, Z command. With
    // rounded false, the same without the rounding: the smooth function that a PROJ pipeline can follow.
    std::optional<Triple> Geo07ToTm87(const Triple& geo07, bool rounded = true);
    // HTRS07 latitude, longitude (degrees) and height of a TM87 position (ConvertFromTm87, as the converter's
    // lat07, lon07 columns).
    std::optional<Triple> Tm87ToGeo07(const Triple& tm87);

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

} // namespace hte::projexport
