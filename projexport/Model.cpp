/*
 * Wraps the engine's Convert so that the export sees plain triples of E, N, H or degrees. Each
 * call sends one position through the same engine grid, names its input form, and returns a triple
 * only when the outcome is Ok, so callers test a single optional. The methods share the engine
 * grid, built once in the constructor.
 */
#include "projexport/Model.h"

#include "engine/Conversion.h"
#include "geodesy/Constants.h"

namespace hte::projexport {

using namespace hte::engine;
using namespace hte::geodesy;

using namespace hte::grid;

struct Model::Engine {
    explicit Engine(const ToolGrid& grid) : Grid(GridOf(grid)) {}
    ConversionGrid Grid;
};

Model::Model(const ToolGrid& grid) : engine_(std::make_unique<Engine>(grid)) {}

// Defined here because unique_ptr can destroy an Engine only where the type is complete; the
// header just declares it.
Model::~Model() = default;

std::optional<Triple> Model::Tm07ToTm87(const Triple& tm07) {
    const Conversion c = Convert(engine_->Grid, InputForm::Tm07, tm07[0], tm07[1], tm07[2]);
    if (c.Result != Outcome::Ok) {
        return std::nullopt;
    }
    return Triple{c.Tm87.E, c.Tm87.N, c.Tm87.H};
}

std::optional<Triple> Model::Tm87ToTm07(const Triple& tm87) {
    const Conversion c = Convert(engine_->Grid, InputForm::Tm87, tm87[0], tm87[1], tm87[2]);
    if (c.Result != Outcome::Ok) {
        return std::nullopt;
    }
    return Triple{c.Tm07.E, c.Tm07.N, c.Tm07.H};
}

std::optional<Triple> Model::Geo07ToTm87(const Triple& geo07, bool rounded) {
    Conversion c;
    if (rounded) {
        c = Convert(engine_->Grid, InputForm::Geo07, geo07[0], geo07[1], geo07[2]);
    } else {
        // The X, Y, Z that the converter rounds to the millimetre, unrounded.
        std::array<double, 3> x{};
        if (!GeodeticCommandInput(InputForm::Geo07, geo07[0], geo07[1], geo07[2], x)) {
            return std::nullopt;
        }
        // These X, Y, Z are already full-precision values, so entering at the Xyz07 form skips the
        // rounding step.
        c = Convert(engine_->Grid, InputForm::Xyz07, x[0], x[1], x[2]);
    }
    if (c.Result != Outcome::Ok) {
        return std::nullopt;
    }
    return Triple{c.Tm87.E, c.Tm87.N, c.Tm87.H};
}

std::optional<Triple> Model::Tm87ToGeo07(const Triple& tm87) {
    const Conversion c = Convert(engine_->Grid, InputForm::Tm87, tm87[0], tm87[1], tm87[2]);
    if (c.Result != Outcome::Ok) {
        return std::nullopt;
    }
    // Lat and Lon leave the engine in radians; degrees match what Geo07ToTm87 takes.
    return Triple{c.Geo07.Lat * 180.0 / Pi, c.Geo07.Lon * 180.0 / Pi, c.Geo07.Height};
}

} // namespace hte::projexport
