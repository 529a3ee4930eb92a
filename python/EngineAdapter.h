// The Python module's one way into the engine: a grid loaded as the tools load it, and the points converted
// as htrs-egsa-convert converts them. Everything the bindings need goes through this file, so that the
// module follows the engine wherever the engine goes; the bindings themselves know nothing of windows,
// fields or rows.
//
// The converter's own rows (batch/PointEngine) give the texts, its ConvertNumbers the layer converter's
// numbers, and the engine's Convert (engine/Conversion.h) the unrounded values of the columns.
#pragma once

#include "engine/Forms.h"
#include "engine/WorkingSet.h"
#include "grid/GridFile.h"
#include "grid/ToolGrid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hte::batch {
class PointEngine;
}

namespace hte::python {

// What the H07 and H87 columns hold: the model's ellipsoidal heights (what the window shows), or the input
// H carried unchanged into both (for orthometric heights, or drawings at Z = 0).
enum class Height : std::uint8_t { Ellipsoidal, Keep };

// A point's status, in the order of the converter's words (ok, out-of-grid, zero-input, bad-input,
// non-finite).
using Status = std::uint8_t;
std::string_view StatusWord(Status status);
inline constexpr Status StatusCount = 5;

// The converter's numeric columns, in its order: X07 Y07 Z07 E07 N07 H07 E87 N87 H87 X87 Y87 Z87 i j u v dE
// dN.
inline constexpr std::size_t ValueCount = 18;
const std::array<std::string_view, ValueCount>& ValueNames();

// The names of the three columns that hold a form's coordinates, in the form's input order (E, N, H; X, Y,
// Z; latitude, longitude, H).
std::array<std::string_view, 3> FormColumnNames(engine::InputForm form);

// Points given as rows of Dims numbers (3, or 2 for a 2D point with H = 0), one after another.
struct Points {
    const double* Numbers = nullptr;
    std::size_t Count = 0;
    std::size_t Dims = 3;
    double At(std::size_t row, std::size_t k) const { return k < Dims ? Numbers[row * Dims + k] : 0.0; }
};

// Where the statuses of many points go, and the converter's reason for each one that is not ok (what it
// writes on standard error after "line N: "), by row.
struct Outcomes {
    Status* Statuses = nullptr;
    std::vector<std::pair<std::size_t, std::string>> Reasons;
};

class Engine {
public:
    // Nothing, with the converter's reason in error ("g.dne is not a valid grid: ..."), when the grid is
    // refused.
    static std::unique_ptr<Engine> Load(const std::string& path, std::string& error);
    ~Engine();

    const std::string& Path() const { return path_; }
    const grid::GridHeader& Header() const { return grid_.Header; }
    std::int64_t Size() const { return grid_.Size; }
    bool Synthetic() const { return synthetic_; }
    // The converter's grid line without its program name: "grid g.dne: 401 rows x 491 columns, ...".
    std::string Summary() const;
    // The node record at row i, column j (from 1; node (1, 1) is the south-west one), or nothing outside.
    std::optional<grid::NodeRecord> Node(std::int32_t row, std::int32_t col) const;

    // One point as the converter's row: every column's name and text after the id (status included, and
    // rt_mm and the latitude and longitude columns when asked for), and the reason when it is not ok.
    // numbers holds 3 values, or 2 for a 2D point.
    struct Row {
        std::vector<std::pair<std::string, std::string>> Cells;
        std::string Reason;
    };
    Row ConvertRow(engine::InputForm form, const std::vector<double>& numbers, Height height, bool geodetic,
                   bool roundTrip);

    // Many points into the 18 numeric columns (each an array of points.Count values, NaN where the
    // converter writes nothing): the values themselves, of which the converter's texts are the rounding.
    // threads workers in all. Runs without touching Python; safe to call from several threads at once.
    void ConvertValues(engine::InputForm form, const Points& points, Height height, int threads,
                       const std::array<double*, ValueCount>& columns, Outcomes& outcomes) const;

    // Many points into the three columns of form to, exactly as htrs-egsa-layers converts the vertices of a
    // layer: the converter's texts of those columns read back as the nearest doubles (NaN for a point that
    // is not ok). With Height::Keep the third is the input H itself.
    void ConvertCoordinates(engine::InputForm from, engine::InputForm to, const Points& points, Height height,
                            int threads, const std::array<double*, 3>& columns, Outcomes& outcomes) const;

private:
    Engine() = default;
    batch::PointEngine& RowEngine(engine::InputForm form, bool geodetic, bool roundTrip);

    std::string path_;
    grid::ToolGrid grid_;
    bool synthetic_ = false;
    // The engines of ConvertRow, by form and options, made when first asked for.
    std::vector<std::pair<std::uint32_t, std::unique_ptr<batch::PointEngine>>> rowEngines_;
};

} // namespace hte::python
