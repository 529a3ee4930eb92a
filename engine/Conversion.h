// One point through the model: the three conversion commands of the window (HTRS07 X, Y, Z; TM07 E, N, H;
// TM87 E, N, H) run over a WorkingSet of their own, every stage returned as a value. Every front end (the
// window, the batch converter, the grid tool's check, the worked steps, the exercise keys, the layers, the
// page, the Python module) converts through Convert and reads the stages it shows from the value; nothing
// is carried from one point to the next.
#pragma once

#include "engine/Forms.h"
#include "engine/WorkingSet.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "grid/GridFile.h"
#include "grid/Readers.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace hte::grid {
struct ToolGrid;
}

namespace hte::engine {

// How a conversion ended.
enum class Outcome : std::uint8_t {
    Ok,        // every stage computed
    OutOfGrid, // no corrections for the point (see CellState); the corrected stages are absent
    ZeroInput, // the first or second input is 0; nothing computed
    NonFinite, // an input or a stage is not finite; the conversion stopped there
};

// How the cell step went.
enum class CellState : std::uint8_t {
    NotReached,   // the conversion stopped before it
    NonFinite,    // the TM07 position to locate is not finite (Outcome NonFinite)
    FarOutside,   // a node index beyond the 32-bit range: no cell (Outcome OutOfGrid; the conversion stops)
    OutOfGrid,    // the cell (i, j, u, v) is known, but it or its north-east node lies outside the grid
    ReadFailed,   // the cell is known; a node record could not be read
    Interpolated, // the four node records read and the corrections interpolated
};

// The stages of a Conversion, for Has().
enum class Stage : std::uint8_t {
    Xyz07,           // HTRS07 Cartesian X, Y, Z
    Geo07,           // HTRS07 latitude, longitude, ellipsoidal height
    Tm07,            // TM07 E, N (false northing -2,000,000 m), H
    Tm07Uncorrected, // TM87 input only: the TM07 position of the inverse shift before the correction
    Cell,            // i, j, u, v
    Nodes,           // the four node records
    Corrections,     // CorrDe, CorrDn
    Xyz87,           // EGSA-87 Cartesian X, Y, Z
    Geo87,           // EGSA-87 latitude, longitude, ellipsoidal height
    Tm87,            // TM87 E, N, H (TM87 E, N corrected)
    Tm87Uncorrected, // HTRS07 inputs only: the projection of the shifted point before the correction
    RoundTrip,       // RoundTripMm
};

// A projected position with its ellipsoidal height.
struct Tm {
    double E = 0.0; // metres, false easting included
    double N = 0.0; // metres; TM07: false northing -2,000,000 m included; TM87: none
    double H = 0.0; // metres above the ellipsoid of the position's system
};

// The WorkingSet as the command held it when it reached a stage that the window shows.
struct StageRecord {
    Stage At;
    WorkingSet Ws;
};

struct ConvertOptions {
    bool RoundTrip = false; // RoundTripMm: to the other system and back
    // When set, receives the WorkingSet at each stage the window shows, in the command's order (the cell
    // even when it has none); the window's record of its working values follows it.
    std::vector<StageRecord>* Trace = nullptr;
};

// The grid that a conversion reads: its header and a reader of its node records.
struct ConversionGrid {
    grid::GridHeader Header;
    grid::RecordReader* Reader = nullptr;
};
ConversionGrid GridOf(const grid::ToolGrid& grid);

struct Conversion {
    InputForm Form = InputForm::Xyz07;    // as given
    InputForm Command = InputForm::Xyz07; // the command run: Xyz07, Tm07 or Tm87
    std::array<double, 3> Input{};        // the three numbers as given
    // What the command took: Input, or for geo07 the X, Y, Z and for geo87 the TM87 E, N of the given
    // position rounded to the millimetre (the height as given).
    std::array<double, 3> CommandInput{};
    Outcome Result = Outcome::NonFinite;
    CellState Cell = CellState::NotReached;

    // The stages, each set when the command computes it (0 when it was not reached); Has(stage) says that it
    // is complete and finite. The corrected position (TM87 E, N after an HTRS07 input; TM07 E, N and HTRS07
    // X, Y, Z after a TM87 input) is there only when Corrected(); its height is there all the same.
    geodesy::Cartesian Xyz07;
    geodesy::Geodetic Geo07; // radians
    Tm Tm07;
    Tm Tm07Uncorrected;
    std::int32_t CellRow = 0;                // i, from 1, northwards
    std::int32_t CellCol = 0;                // j, from 1, eastwards
    double CellU = 0.0;                      // metres from node (i, j), east
    double CellV = 0.0;                      // metres from node (i, j), north
    std::array<grid::NodeRecord, 4> Nodes{}; // (i, j), (i, j+1), (i+1, j), (i+1, j+1); codes of 0.1 mm
    double CorrDe = 0.0;                     // metres; 0 unless Cell is Interpolated
    double CorrDn = 0.0;                     // metres; 0 unless Cell is Interpolated
    geodesy::Cartesian Xyz87;
    geodesy::Geodetic Geo87; // radians
    Tm Tm87;
    Tm Tm87Uncorrected;
    // Millimetres: the horizontal distance between the input and the point converted to the other system
    // and back (HTRS07 inputs back from TM87 through the TM87 command, TM87 back from TM07 through the TM07
    // command); with ConvertOptions::RoundTrip, when both ways are Ok.
    double RoundTripMm = 0.0;
    // The command's WorkingSet as it ended (as it was before the stop, for a conversion that stopped on a
    // value that is not finite), for the worked steps.
    WorkingSet Ws;

    std::uint32_t Present = 0; // a bit per Stage
    bool Has(Stage stage) const { return (Present >> static_cast<unsigned>(stage) & 1U) != 0; }
    void Set(Stage stage) { Present |= 1U << static_cast<unsigned>(stage); }
    // Whether the corrected stages hold the grid's corrections.
    bool Corrected() const { return Cell == CellState::Interpolated; }
};

// The inputs, unrounded, of the command that a position in a geodetic form reaches: for geo07 its HTRS07 X,
// Y, Z; for geo87 its TM87 E, N and the height as given. Latitude and longitude in degrees, taken to radians
// with the model's shortened pi. False when one of the three is not finite. (Convert rounds them to the
// millimetre, as the window shows them; the converter's reader writes them as the window's texts.)
bool GeodeticCommandInput(InputForm form, double latDegrees, double lonDegrees, double height,
                          std::array<double, 3>& command);

// The HTRS07 and the EGSA-87 latitude and longitude (radians) that a row's geodetic columns give for a
// conversion: each system's position that its projected E, N give, for HTRS07 the input's and for EGSA-87
// the corrected TM87 E, N (not the shifted position before the grid correction), so that the geodetic and
// the projected columns of a row name one place. The input's own position is the conversion's stage of it
// where the conversion computed it from the input (the same function of the same numbers), and computed
// here where it stopped before. The input system's position is there when the point was located (converted
// in full, or outside the grid), the other system's when it was converted in full; neither for a geodetic
// command, which no conversion runs.
std::array<std::optional<geodesy::LatLon>, 2> GeodeticPositions(const Conversion& c, bool located, bool ok);

// Converts one point given in form. Never throws; every failure is in the value.
Conversion Convert(const ConversionGrid& grid, InputForm form, double a, double b, double c,
                   const ConvertOptions& options = {});
Conversion Convert(const grid::ToolGrid& grid, InputForm form, double a, double b, double c,
                   const ConvertOptions& options = {});
// The same into out, for a caller that converts many points into one value; every member is written, so
// nothing of the point before remains.
void Convert(const ConversionGrid& grid, InputForm form, double a, double b, double c,
             const ConvertOptions& options, Conversion& out);

} // namespace hte::engine
