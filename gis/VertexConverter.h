// One vertex of a GIS layer through the window's own command for its form: the coordinates go to Convert
// as the numbers they are, and each value written is the number that the converter's text of the target
// form's column reads back as, so that a layer and the converter's CSV of the same points agree digit for
// digit. A projected vertex takes the values straight from the conversion, rounded as the row's texts round
// them; a geodetic one, and every one that is not converted in full, goes through the batch engine's row
// texts (PointEngine::ConvertNumbers), which also give the reason.
#pragma once

#include "base/NumberText.h"
#include "engine/Conversion.h"
#include "engine/Worksheet.h"
#include "gis/LayerForms.h"
#include "grid/ToolGrid.h"

#include <ogr_spatialref.h>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace hte::gis {

class VertexConverter {
public:
    // One converter per thread, all over the one grid loaded once; nothing, with the reason on err, when the
    // grid cannot be loaded. The grid line goes to err unless quiet.
    static std::vector<std::unique_ptr<VertexConverter>>
    Create(const std::string& gridPath, engine::InputForm from, engine::InputForm to, int threads,
           const std::string& program, bool quiet, std::ostream& err, bool keepHeight = false);

    // x, y, z (E, N, H, or longitude, latitude, H in degrees and metres) in the from form to the to form in
    // place. False, with the reason and the point left as it was, when the point cannot be converted.
    bool Convert(double& x, double& y, double& z, std::string& reason);

private:
    VertexConverter() = default;
    // The path through the engine's texts of the row's columns.
    bool ConvertByTexts(double& x, double& y, double& z, std::string& reason);

    std::unique_ptr<batch::PointEngine> engine_;
    grid::ToolGrid grid_; // keeps the grid that conversion reads
    engine::ConversionGrid conversionGrid_;
    engine::Conversion conversion_; // reused for every vertex
    engine::InputForm command_ = engine::InputForm::Tm07;
    bool direct_ = false;                       // a projected form: values from the conversion
    std::array<engine::Value, 3> columns_{};    // the row's columns of the target form (lat, lon: not used)
    std::array<base::NumberFormat, 3> formats_; // their formats
    std::array<int, 3> typed_{};                // the command's input that each of them repeats, or -1
    bool geographicIn_ = false;
    bool geographicOut_ = false;
    engine::InputForm to_ = engine::InputForm::Tm87;
    bool keepHeight_ = false;           // --height keep: H or Z leaves as it came
    std::array<std::string, 3> values_; // the engine's texts of the target form's columns
};

// The converter as a coordinate transformation of GDAL's, so that OGRGeometry::transform carries every
// vertex of every kind of geometry (points, lines, polygons and their rings, the multi- types, collections,
// the control points of curves) through it. It remembers the first vertex that failed and why.
class EngineTransformation final : public OGRCoordinateTransformation {
public:
    EngineTransformation(VertexConverter& converter, OGRSpatialReference* source, OGRSpatialReference* target)
        : converter_(converter), source_(source), target_(target) {}

    // Before each geometry: vertex numbers start at 1 again.
    void Start() {
        vertex_ = 0;
        failedVertex_ = 0;
        reason_.clear();
        heightNotZero_ = false;
    }
    // Whether a vertex given since Start had a height (Z) other than 0: for a geometry whose vertices
    // were all given, what the Z range of its envelope says, without a pass of its own.
    bool HeightNotZero() const { return heightNotZero_; }
    // The vertex (from 1, in the geometry's own order) that could not be converted, 0 when none; its input
    // position and the reason.
    std::uint64_t FailedVertex() const { return failedVertex_; }
    const std::string& Reason() const { return reason_; }
    double FailedX() const { return failedX_; }
    double FailedY() const { return failedY_; }

    OGRSpatialReference* GetSourceCS() override { return source_; }
    OGRSpatialReference* GetTargetCS() override { return target_; }
    int Transform(int count, double* x, double* y, double* z, double* t, int* success) override;
    OGRCoordinateTransformation* Clone() const override { return new EngineTransformation(*this); }
    OGRCoordinateTransformation* GetInverse() const override { return nullptr; }

private:
    VertexConverter& converter_;
    OGRSpatialReference* source_;
    OGRSpatialReference* target_;
    std::uint64_t vertex_ = 0;
    std::uint64_t failedVertex_ = 0;
    double failedX_ = 0.0;
    double failedY_ = 0.0;
    std::string reason_;
    bool heightNotZero_ = false;
};

} // namespace hte::gis
