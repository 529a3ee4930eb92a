// The three conversion commands over a WorkingSet of their own. Each body follows the numbered steps of its
// command in order, because every routine it calls reads and overwrites fixed members of the WorkingSet; a
// value is taken into the Conversion at the step where the window shows it, after the same finiteness test.
#include "engine/Conversion.h"
#include "engine/Routines.h"

#include "base/Finite.h"
#include "base/NumberText.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "geodesy/Trigonometry.h"
#include "grid/Cell.h"
#include "grid/ToolGrid.h"

#include <cmath>

namespace hte::engine {

using namespace hte::base;
using namespace hte::geodesy;

using namespace hte::grid;

namespace {

// One conversion: the WorkingSet, the value being filled in, and the grid.
class Pipeline {
public:
    // Works on out.Ws, which it starts as the record of a grid just loaded.
    Pipeline(const ConversionGrid& grid, Conversion& out, std::vector<StageRecord>* trace)
        : grid_(grid), out_(out), trace_(trace), ws_(out.Ws) {
        Start(ws_, grid);
    }
    // The WorkingSet of a grid just loaded: WorkingSet{} with the grid's header and spacing. Member by
    // member, which compiles to a few wide stores where the assignment of a whole WorkingSet{} is a string
    // store (rep stos) that costs the processor tens of cycles to start, on every point.
    static void Start(WorkingSet& ws, const ConversionGrid& grid) {
        static_assert(sizeof(WorkingSet) == 224, "a member added to WorkingSet is started here too");
        ws.CellWidth = grid.Header.Spacing;
        ws.CellHeight = grid.Header.Spacing;
        ws.CellU = 0.0;
        ws.CellV = 0.0;
        ws.CellRow = 0;
        ws.CellCol = 0;
        ws.CurX = 0.0;
        ws.CurY = 0.0;
        ws.CurZ = 0.0;
        ws.ShiftX = 0.0;
        ws.ShiftY = 0.0;
        ws.ShiftZ = 0.0;
        ws.NodeDe = {};
        ws.NodeDn = {};
        ws.CorrDe = 0.0;
        ws.CorrDn = 0.0;
        ws.Lat = 0.0;
        ws.Lon = 0.0;
        ws.Height = 0.0;
        ws.Header = grid.Header;
    }

    Outcome ConvertFromHtrs07Xyz();
    Outcome ConvertFromTm07();
    Outcome ConvertFromTm87();

private:
    // Step 2 of every command: the first two inputs must not be 0 (the third may be); then none may be
    // infinite.
    static Outcome CheckInputs(double first, double second, double third);
    // LocateCell with the cell's stage; false when the conversion stops there.
    bool LocateCell();
    // ReadCellAndInterpolate with the node and correction stages; false when the conversion stops there
    // (a correction that is not finite). Outside the grid the conversion goes on without corrections.
    bool ReadCellAndInterpolate();
    // The cell of the TM07 position in ws_ and its corrections (none outside the grid): Ok to go on, or the
    // outcome the conversion stops with.
    Outcome CellAndCorrections();
    // The EGSA-87 X, Y, Z of the HTRS07 position in ws_, by the datum shift; false when one is not finite.
    bool ShiftedToEgsa();
    // After a grid correction step: the corrected E, N (where corrected) and the height are finite.
    bool CorrectedFinite() const {
        return (!out_.Corrected() || AllFinite({ws_.CurX, ws_.CurY})) && std::isfinite(ws_.Height);
    }
    // Steps 10 to 13 of ConvertFromHtrs07Xyz and ConvertFromTm07: the shifted position as TM87 E, N, H,
    // corrected when the cell step gave corrections for this point.
    Outcome ShiftedAsTm87();
    Outcome CellResult() const { return out_.Corrected() ? Outcome::Ok : Outcome::OutOfGrid; }

    void Record(Stage stage) {
        if (trace_ != nullptr) {
            trace_->push_back({stage, ws_});
        }
    }

    const ConversionGrid& grid_;
    Conversion& out_;
    std::vector<StageRecord>* trace_;
    WorkingSet& ws_;
    GeodeticAndTm shifted_; // the shifted position's, when hasShifted_
    bool hasShifted_ = false;
};

Outcome Pipeline::CheckInputs(double first, double second, double third) {
    if (first == 0.0 || second == 0.0) {
        return Outcome::ZeroInput;
    }
    return AllFinite({first, second, third}) ? Outcome::Ok : Outcome::NonFinite;
}

Outcome Pipeline::CellAndCorrections() {
    if (!LocateCell()) {
        return out_.Cell == CellState::FarOutside ? Outcome::OutOfGrid : Outcome::NonFinite;
    }
    return ReadCellAndInterpolate() ? Outcome::Ok : Outcome::NonFinite;
}

bool Pipeline::ShiftedToEgsa() {
    ShiftHtrsToEgsa(ws_);
    out_.Xyz87 = {ws_.ShiftX, ws_.ShiftY, ws_.ShiftZ};
    Record(Stage::Xyz87);
    if (!AllFinite({ws_.ShiftX, ws_.ShiftY, ws_.ShiftZ})) {
        return false;
    }
    out_.Set(Stage::Xyz87);
    return true;
}

Outcome Pipeline::ConvertFromHtrs07Xyz() {
    // 1. HTRS07 X, Y, Z.
    ws_.CurX = out_.CommandInput[0];
    ws_.CurY = out_.CommandInput[1];
    ws_.CurZ = out_.CommandInput[2];
    // 2. X and Y must be given; Z may be 0.
    if (const Outcome checked = CheckInputs(ws_.CurX, ws_.CurY, ws_.CurZ); checked != Outcome::Ok) {
        return checked;
    }
    out_.Xyz07 = {ws_.CurX, ws_.CurY, ws_.CurZ};
    out_.Set(Stage::Xyz07);
    // 3, 4. EGSA-87 X, Y, Z.
    if (!ShiftedToEgsa()) {
        return Outcome::NonFinite;
    }
    // 5. HTRS07 latitude, longitude, height, and the projection; those of the EGSA-87 position of step 11
    // with them, side by side.
    XyzToGeodeticAndTmWithShifted(ws_, shifted_);
    hasShifted_ = true;
    out_.Geo07 = {ws_.Lat, ws_.Lon, ws_.Height};
    // 6. TM07 northing.
    ws_.CurY = ToTm07Northing(ws_.CurY);
    // 7. TM07 E, N, H.
    out_.Tm07 = {ws_.CurX, ws_.CurY, ws_.Height};
    Record(Stage::Tm07);
    if (!AllFinite({ws_.CurX, ws_.CurY, ws_.Height})) {
        return Outcome::NonFinite;
    }
    out_.Set(Stage::Geo07);
    out_.Set(Stage::Tm07);
    // 8. The cell of this TM07 position.
    // 9. Its corrections; outside the grid there are none for this point.
    if (const Outcome cell = CellAndCorrections(); cell != Outcome::Ok) {
        return cell;
    }
    // 10 to 13. The EGSA-87 position as TM87 E, N, H.
    return ShiftedAsTm87();
}

Outcome Pipeline::ConvertFromTm07() {
    // 1. TM07 E, N, H; H is the HTRS07 ellipsoidal height.
    ws_.CurX = out_.CommandInput[0];
    ws_.CurY = out_.CommandInput[1];
    ws_.CurZ = out_.CommandInput[2];
    ws_.Height = ws_.CurZ;
    // 2. E and N must be given; H may be 0.
    if (const Outcome checked = CheckInputs(ws_.CurX, ws_.CurY, ws_.CurZ); checked != Outcome::Ok) {
        return checked;
    }
    out_.Tm07 = {ws_.CurX, ws_.CurY, ws_.Height};
    out_.Set(Stage::Tm07);
    // 3. The cell of the TM07 position as entered.
    // 4. Its corrections; outside the grid there are none for this point.
    if (const Outcome cell = CellAndCorrections(); cell != Outcome::Ok) {
        return cell;
    }
    // 5. Northing without false northing.
    ws_.CurY = FromTm07Northing(ws_.CurY);
    // 6. HTRS07 latitude, longitude, and the Cartesian position with the entered height.
    TmToGeodetic(ws_);
    out_.Geo07 = {ws_.Lat, ws_.Lon, ws_.Height};
    GeodeticToXyz(ws_);
    // 7. HTRS07 X, Y, Z.
    out_.Xyz07 = {ws_.CurX, ws_.CurY, ws_.CurZ};
    Record(Stage::Xyz07);
    if (!AllFinite({ws_.CurX, ws_.CurY, ws_.CurZ})) {
        return Outcome::NonFinite;
    }
    out_.Set(Stage::Geo07);
    out_.Set(Stage::Xyz07);
    // 8, 9. EGSA-87 X, Y, Z.
    if (!ShiftedToEgsa()) {
        return Outcome::NonFinite;
    }
    // 10 to 13. The EGSA-87 position as TM87 E, N, H.
    return ShiftedAsTm87();
}

Outcome Pipeline::ShiftedAsTm87() {
    // 10. The EGSA-87 position.
    ws_.CurX = ws_.ShiftX;
    ws_.CurY = ws_.ShiftY;
    ws_.CurZ = ws_.ShiftZ;
    // 11. EGSA-87 latitude, longitude, height, and the projection (found with step 5 after an HTRS07 X, Y, Z
    // input, from this very position).
    if (hasShifted_) {
        TakeGeodeticAndTm(ws_, shifted_);
    } else {
        XyzToGeodeticAndTm(ws_);
    }
    out_.Geo87 = {ws_.Lat, ws_.Lon, ws_.Height};
    out_.Tm87Uncorrected = {ws_.CurX, ws_.CurY, ws_.Height};
    // 12. The grid corrections.
    if (out_.Corrected()) {
        ws_.CurX = ws_.CurX + ws_.CorrDe;
        ws_.CurY = ws_.CurY + ws_.CorrDn;
    }
    // 13. TM87 E, N, H; E and N only when corrected.
    out_.Tm87 = {ws_.CurX, ws_.CurY, ws_.Height};
    Record(Stage::Tm87);
    if (!CorrectedFinite()) {
        return Outcome::NonFinite;
    }
    out_.Set(Stage::Geo87);
    out_.Set(Stage::Tm87Uncorrected);
    if (out_.Corrected()) {
        out_.Set(Stage::Tm87);
    }
    return CellResult();
}

Outcome Pipeline::ConvertFromTm87() {
    // 1. TM87 E, N, H; H is the EGSA-87 ellipsoidal height.
    ws_.CurX = out_.CommandInput[0];
    ws_.CurY = out_.CommandInput[1];
    ws_.Height = out_.CommandInput[2];
    // 2. E and N must be given; H may be 0.
    if (const Outcome checked = CheckInputs(ws_.CurX, ws_.CurY, ws_.Height); checked != Outcome::Ok) {
        return checked;
    }
    out_.Tm87 = {ws_.CurX, ws_.CurY, ws_.Height};
    out_.Set(Stage::Tm87);
    // 3. EGSA-87 latitude, longitude (TM87 has no false northing), and the Cartesian position.
    TmToGeodetic(ws_);
    out_.Geo87 = {ws_.Lat, ws_.Lon, ws_.Height};
    GeodeticToXyz(ws_);
    // 4. EGSA-87 X, Y, Z.
    out_.Xyz87 = {ws_.CurX, ws_.CurY, ws_.CurZ};
    Record(Stage::Xyz87);
    if (!AllFinite({ws_.CurX, ws_.CurY, ws_.CurZ})) {
        return Outcome::NonFinite;
    }
    out_.Set(Stage::Geo87);
    out_.Set(Stage::Xyz87);
    // 5. The HTRS07 position.
    ShiftEgsaToHtrs(ws_);
    ws_.CurX = ws_.ShiftX;
    ws_.CurY = ws_.ShiftY;
    ws_.CurZ = ws_.ShiftZ;
    // 6. HTRS07 latitude, longitude, height, and the projection.
    XyzToGeodeticAndTm(ws_);
    const Geodetic uncorrected{ws_.Lat, ws_.Lon, ws_.Height};
    // 7. TM07 northing.
    ws_.CurY = ToTm07Northing(ws_.CurY);
    // 8. The TM07 position before the correction.
    out_.Tm07Uncorrected = {ws_.CurX, ws_.CurY, ws_.Height};
    Record(Stage::Tm07Uncorrected);
    if (!AllFinite({ws_.CurX, ws_.CurY, ws_.Height})) {
        return Outcome::NonFinite;
    }
    out_.Set(Stage::Tm07Uncorrected);
    // 9. The cell of this uncorrected TM07 position.
    // 10. Its corrections; outside the grid there are none for this point.
    if (const Outcome cell = CellAndCorrections(); cell != Outcome::Ok) {
        return cell;
    }
    // 11. The corrected TM07 position.
    if (out_.Corrected()) {
        ws_.CurX = ws_.CurX - ws_.CorrDe;
        ws_.CurY = ws_.CurY - ws_.CorrDn;
    }
    // 12. TM07 E, N after the correction, and the HTRS07 height of step 6.
    out_.Tm07 = {ws_.CurX, ws_.CurY, ws_.Height};
    Record(Stage::Tm07);
    if (!CorrectedFinite()) {
        return Outcome::NonFinite;
    }
    // HTRS07 X, Y, Z come from the corrected position only.
    if (!out_.Corrected()) {
        out_.Geo07 = uncorrected;
        return Outcome::OutOfGrid;
    }
    out_.Set(Stage::Tm07);
    // 13. Northing without false northing.
    ws_.CurY = FromTm07Northing(ws_.CurY);
    // 14. HTRS07 latitude, longitude, and the Cartesian position with the height of step 6.
    TmToGeodetic(ws_);
    out_.Geo07 = {ws_.Lat, ws_.Lon, ws_.Height};
    GeodeticToXyz(ws_);
    // 15. HTRS07 X, Y, Z.
    out_.Xyz07 = {ws_.CurX, ws_.CurY, ws_.CurZ};
    Record(Stage::Xyz07);
    if (!AllFinite({ws_.CurX, ws_.CurY, ws_.CurZ})) {
        return Outcome::NonFinite;
    }
    out_.Set(Stage::Geo07);
    out_.Set(Stage::Xyz07);
    return Outcome::Ok;
}

bool Pipeline::LocateCell() {
    // 1, 2, 4, 5. The cell's node indices and the offsets in it.
    const CellOutcome located = hte::engine::LocateCell(ws_);
    Record(Stage::Cell);
    switch (located) {
    case CellOutcome::Done:
        break;
    case CellOutcome::NonFinite:
        out_.Cell = CellState::NonFinite;
        return false;
    default:
        out_.Cell = CellState::FarOutside;
        return false;
    }
    out_.CellRow = ws_.CellRow;
    out_.CellCol = ws_.CellCol;
    out_.CellU = ws_.CellU;
    out_.CellV = ws_.CellV;
    // 7. u, v.
    if (!AllFinite({ws_.CellU, ws_.CellV})) {
        out_.Cell = CellState::NonFinite;
        return false;
    }
    out_.Set(Stage::Cell);
    return true;
}

bool Pipeline::ReadCellAndInterpolate() {
    // 1, 3, 5, 6. The range test, the four corner records and the interpolated corrections.
    const CellOutcome read = hte::engine::ReadCellAndInterpolate(ws_, *grid_.Reader, out_.Nodes);
    Record(Stage::Nodes);
    switch (read) {
    case CellOutcome::Done:
        break;
    case CellOutcome::OutOfGrid:
        out_.Cell = CellState::OutOfGrid;
        return true;
    default:
        out_.Cell = CellState::ReadFailed;
        return true;
    }
    out_.Set(Stage::Nodes);
    // 7. Δe, Δn.
    out_.Cell = CellState::Interpolated;
    out_.CorrDe = ws_.CorrDe;
    out_.CorrDn = ws_.CorrDn;
    if (!AllFinite({ws_.CorrDe, ws_.CorrDn})) {
        return false;
    }
    out_.Set(Stage::Corrections);
    return true;
}

// The command of form on input, into out (every member written).
void Run(const ConversionGrid& grid, InputForm command, const std::array<double, 3>& input,
         std::vector<StageRecord>* trace, Conversion& out) {
    out.Form = command;
    out.Command = command;
    out.Input = input;
    out.CommandInput = input;
    out.Cell = CellState::NotReached;
    out.Present = 0;
    // Nothing of an earlier point stays in a reused value.
    out.Xyz07 = {};
    out.Geo07 = {};
    out.Tm07 = {};
    out.Tm07Uncorrected = {};
    out.CellRow = 0;
    out.CellCol = 0;
    out.CellU = 0.0;
    out.CellV = 0.0;
    out.Nodes = {};
    out.CorrDe = 0.0;
    out.CorrDn = 0.0;
    out.Xyz87 = {};
    out.Geo87 = {};
    out.Tm87 = {};
    out.Tm87Uncorrected = {};
    out.RoundTripMm = 0.0;
    Pipeline pipeline(grid, out, trace);
    switch (command) {
    case InputForm::Tm07:
        out.Result = pipeline.ConvertFromTm07();
        break;
    case InputForm::Tm87:
        out.Result = pipeline.ConvertFromTm87();
        break;
    default:
        out.Result = pipeline.ConvertFromHtrs07Xyz();
        break;
    }
    // A conversion that stopped on a value that is not finite, or without a cell, keeps the WorkingSet
    // from before it, as the window does.
    if (out.Result == Outcome::NonFinite || out.Cell == CellState::FarOutside) {
        Pipeline::Start(out.Ws, grid);
    }
}

Conversion Run(const ConversionGrid& grid, InputForm command, const std::array<double, 3>& input) {
    Conversion out;
    Run(grid, command, input, nullptr, out);
    return out;
}

// The round trip: the forward conversion's end back through the other system's command.
void RoundTrip(const ConversionGrid& grid, Conversion& out) {
    const std::array<double, 3>& input = out.CommandInput;
    if (out.Command == InputForm::Tm87) {
        // The corrected TM07 position and the HTRS07 height that the forward command ended with, back to
        // TM87 with ConvertFromTm07. The command leaves only the latitude and longitude of that TM07
        // position. ToTm does not undo FromTm exactly (the series differ by millimetres 4 degrees from the
        // central meridian), so solve FromTm(tm07) = (Lat, Lon) for tm07 by a few fixed-point steps instead
        // of projecting once.
        const Projected target = ToTm(out.Ws.Lat, out.Ws.Lon);
        Projected tm07 = target;
        for (int step = 0; step < 4; ++step) {
            const LatLon g = FromTm(tm07.E, tm07.N);
            const Projected again = ToTm(g.Lat, g.Lon);
            tm07.E += target.E - again.E;
            tm07.N += target.N - again.N;
        }
        const Conversion back = Run(grid, InputForm::Tm07, {tm07.E, ToTm07Northing(tm07.N), out.Ws.Height});
        if (back.Result != Outcome::Ok) {
            return;
        }
        out.RoundTripMm = hte::geodesy::Hypot(back.Ws.CurX - input[0], back.Ws.CurY - input[1]) * 1000.0;
        out.Set(Stage::RoundTrip);
        return;
    }
    // The TM87 position and EGSA-87 height of the forward command, back to HTRS07 with ConvertFromTm87.
    const std::array<double, 3> numbers{out.Ws.CurX, out.Ws.CurY, out.Ws.Height};
    // The input as Cartesian HTRS07 coordinates, and where it lies: the forward conversion's own HTRS07
    // stages, which it computed from the input (ToGeodetic of X, Y, Z; FromTm of E, N and ToCartesian with
    // H).
    const Cartesian in =
        out.Command == InputForm::Xyz07 ? Cartesian{input[0], input[1], input[2]} : out.Xyz07;
    const double lat = out.Geo07.Lat;
    const double lon = out.Geo07.Lon;
    const Conversion back = Run(grid, InputForm::Tm87, numbers);
    if (back.Result != Outcome::Ok) {
        return;
    }
    const double dX = back.Ws.CurX - in.X;
    const double dY = back.Ws.CurY - in.Y;
    const double dZ = back.Ws.CurZ - in.Z;
    // The horizontal part of the difference: its east and north components at the input point.
    const double east = -hte::geodesy::Sin(lon) * dX + hte::geodesy::Cos(lon) * dY;
    const double north = -hte::geodesy::Sin(lat) * hte::geodesy::Cos(lon) * dX -
                         hte::geodesy::Sin(lat) * hte::geodesy::Sin(lon) * dY + hte::geodesy::Cos(lat) * dZ;
    out.RoundTripMm = hte::geodesy::Hypot(east, north) * 1000.0;
    out.Set(Stage::RoundTrip);
}

// A coordinate as the window shows it, rounded to the millimetre: the number its text reads as.
double ToMillimetre(double value) {
    return ParseNumber(FormatNumber(value, Pattern::Coordinate));
}

} // namespace

bool GeodeticCommandInput(InputForm form, double latDegrees, double lonDegrees, double height,
                          std::array<double, 3>& command) {
    const double lat = latDegrees * Pi / 180.0;
    const double lon = lonDegrees * Pi / 180.0;
    if (form == InputForm::Geo07) {
        const Cartesian x = ToCartesian(lat, lon, height);
        command = {x.X, x.Y, x.Z};
    } else {
        const Projected p = ToTm(lat, lon);
        command = {p.E, p.N, height};
    }
    return AllFinite({command[0], command[1], command[2]});
}

ConversionGrid GridOf(const ToolGrid& grid) {
    return ConversionGrid{grid.Header, grid.Reader.get()};
}

void Convert(const ConversionGrid& grid, InputForm form, double a, double b, double c,
             const ConvertOptions& options, Conversion& out) {
    std::array<double, 3> command{a, b, c};
    InputForm commandForm = form;
    bool finite = true;
    if (form == InputForm::Geo07 || form == InputForm::Geo87) {
        finite = GeodeticCommandInput(form, a, b, c, command);
        commandForm = form == InputForm::Geo07 ? InputForm::Xyz07 : InputForm::Tm87;
        // Rounded to the millimetre, all but geo87's height, which goes to the TM87 command as given.
        for (std::size_t k = 0; k < (form == InputForm::Geo07 ? 3U : 2U); ++k) {
            command[k] = ToMillimetre(command[k]);
        }
    }
    if (finite) {
        Run(grid, commandForm, command, options.Trace, out);
        if (options.RoundTrip && out.Result == Outcome::Ok) {
            RoundTrip(grid, out);
        }
    } else {
        out = Conversion{};
        out.Command = commandForm;
        out.CommandInput = command;
        out.Result = Outcome::NonFinite;
    }
    out.Form = form;
    out.Input = {a, b, c};
}

Conversion Convert(const ConversionGrid& grid, InputForm form, double a, double b, double c,
                   const ConvertOptions& options) {
    Conversion out;
    Convert(grid, form, a, b, c, options, out);
    return out;
}

Conversion Convert(const ToolGrid& grid, InputForm form, double a, double b, double c,
                   const ConvertOptions& options) {
    return Convert(GridOf(grid), form, a, b, c, options);
}

std::array<std::optional<LatLon>, 2> GeodeticPositions(const Conversion& c, bool located, bool ok) {
    const WorkingSet& ws = c.Ws;
    const std::array<double, 3>& input = c.CommandInput;
    std::optional<LatLon> htrs;
    std::optional<LatLon> egsa;
    const auto corrected87 = [&c] { return FromTm(c.Tm87.E, c.Tm87.N); };
    switch (c.Command) {
    case InputForm::Xyz07:
        if (located) {
            const Geodetic g = c.Has(Stage::Geo07) ? c.Geo07 : ToGeodetic(input[0], input[1], input[2]);
            htrs = LatLon{g.Lat, g.Lon};
        }
        if (ok) {
            egsa = corrected87();
        }
        break;
    case InputForm::Tm07:
        if (located) {
            htrs = c.Has(Stage::Geo07) ? LatLon{c.Geo07.Lat, c.Geo07.Lon}
                                       : FromTm(input[0], FromTm07Northing(input[1]));
        }
        if (ok) {
            egsa = corrected87();
        }
        break;
    case InputForm::Tm87:
        if (ok) {
            htrs = LatLon{ws.Lat, ws.Lon};
        }
        if (located) {
            egsa = c.Has(Stage::Geo87) ? LatLon{c.Geo87.Lat, c.Geo87.Lon} : FromTm(input[0], input[1]);
        }
        break;
    case InputForm::Geo07:
    case InputForm::Geo87:
        break;
    }
    return {htrs, egsa};
}

} // namespace hte::engine
