// The application core: start-up, the grid file, the three conversion commands with their cell steps, and
// the clear and exit commands. Each command body follows its numbered steps in order, because every
// routine it calls reads and overwrites fixed members of the one WorkingSet.
#include "core/Application.h"

#include "core/CellSketch.h"
#include "core/Finite.h"
#include "core/Forms.h"
#include "core/Messages.h"
#include "core/NumberText.h"
#include "geodesy/Constants.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "grid/Cell.h"

#include <cmath>
#include <utility>

namespace hte {

namespace {

bool Contains(const std::array<FieldId, 3>& ids, FieldId id) {
    for (const FieldId candidate : ids) {
        if (candidate == id) {
            return true;
        }
    }
    return false;
}

constexpr FieldGroup AllGroups[] = {FieldGroup::Text1, FieldGroup::Text2, FieldGroup::Text3,
                                    FieldGroup::Text4};

} // namespace

Application::Formats::Formats(std::string_view separator)
    : Coordinate(Pattern::Coordinate, separator), Offset(Pattern::Offset, separator),
      NodeCorrection(Pattern::NodeCorrection, separator), Correction(Pattern::Correction, separator),
      CellIndex(Pattern::CellIndex, separator) {}

Application::Application(WindowInterface& window, AppOptions options)
    : window_(window), options_(std::move(options)), formats_(options_.DecimalSeparator) {
    if (!options_.OpenGrid) {
        options_.OpenGrid = OpenPreadReader;
    }
}

void Application::StartUp() {
    gridLoaded_ = false;
    gridFile_.reset();
    gridPath_.clear();
    ws_ = WorkingSet{};
}

// ---- Grid file -------------------------------------------------------------------------------------------

void Application::LoadGrid() {
    // 1. One grid per run.
    if (gridLoaded_) {
        window_.ShowMessage(Msg::GridAlreadyLoaded);
        return;
    }
    // 2. Ask for the file. A cancelled dialog changes nothing.
    const std::optional<std::string> chosen = window_.AskOpenFile(GridFileFilter);
    if (!chosen || chosen->empty()) {
        return;
    }
    gridPath_ = *chosen;
    // 3, 4. Open it for positioned reads.
    gridLoaded_ = true;
    OpenResult opened = options_.OpenGrid(gridPath_);
    if (!opened.Reader) {
        gridLoaded_ = false;
        window_.ShowMessage(Msg::CannotOpenGrid(
            gridPath_, opened.Reason.empty() ? Msg::OpenFailureReason(opened.Failure, opened.SystemError)
                                             : opened.Reason));
        return;
    }
    gridFile_ = std::move(opened.Reader);
    // 5. The 32-byte header; a file too short to hold one is wrong data.
    std::array<std::byte, GridHeaderSize> head{};
    if (!gridFile_->ReadAt(0, head)) {
        RefuseGrid();
        return;
    }
    ws_.Header = DecodeHeader(head);
    // 6. The cell size of the interpolation.
    ws_.CellWidth = ws_.Header.Spacing;
    ws_.CellHeight = ws_.Header.Spacing;
    // 7. Spacing, node counts and the file's length; origins that are not finite locate no point, and nodes
    // outside the projection's domain stand for no place.
    const GridHeader& grid = ws_.Header;
    if (CheckHeader(grid, gridFile_->Size()) != HeaderCheck::Ok ||
        !AllFinite({grid.OriginNorth, grid.OriginEast}) || !WithinProjection(grid)) {
        RefuseGrid();
        return;
    }
    // 8. Show the file and its header; the easting origin first.
    const std::string_view sep = options_.DecimalSeparator;
    window_.SetLabelCaption(LabelId::Label1, gridPath_);
    window_.SetLabelCaption(LabelId::Label13_0, FormatNumber(grid.RowCount, Pattern::RowsOrSpacing, sep) +
                                                    " x " +
                                                    FormatNumber(grid.ColCount, Pattern::Columns, sep));
    window_.SetLabelCaption(LabelId::Label13_1, FormatNumber(grid.Spacing, Pattern::RowsOrSpacing, sep));
    window_.SetLabelCaption(LabelId::Label13_2, FormatNumber(grid.OriginEast, Pattern::Origin, sep) + ", " +
                                                    FormatNumber(grid.OriginNorth, Pattern::Origin, sep));
}

void Application::RefuseGrid() {
    window_.ShowMessage(Msg::WrongGridData);
    gridFile_.reset();
    gridLoaded_ = false;
}

// ---- The gate and the end of a conversion ----------------------------------------------------------------

CommandOutcome Application::ConvertFromHtrs07Xyz() {
    return Gated(&Application::RunConvertFromHtrs07Xyz, FormOf(InputForm::Xyz07).Inputs);
}

CommandOutcome Application::ConvertFromTm07() {
    return Gated(&Application::RunConvertFromTm07, FormOf(InputForm::Tm07).Inputs);
}

CommandOutcome Application::ConvertFromTm87() {
    return Gated(&Application::RunConvertFromTm87, FormOf(InputForm::Tm87).Inputs);
}

CommandOutcome Application::Gated(CommandOutcome (Application::*run)(),
                                  const std::array<FieldId, 3>& inputs) {
    if (!gridLoaded_) {
        window_.ShowMessage(Msg::NoGrid);
        return CommandOutcome::NoGrid;
    }
    const WorkingSet before = ws_;
    return Settle((this->*run)(), before, inputs);
}

CommandOutcome Application::Settle(CommandOutcome outcome, const WorkingSet& before,
                                   const std::array<FieldId, 3>& inputs) {
    if (outcome != CommandOutcome::NonFinite && outcome != CommandOutcome::FarOutside &&
        outcome != CommandOutcome::ZeroInput) {
        return outcome;
    }
    // A zero input stops before anything is computed; the values it read stay, as nothing reads them.
    if (outcome != CommandOutcome::ZeroInput) {
        ws_ = before;
    }
    // Nothing of an earlier point, and nothing computed on the way to the stop, may stand beside the inputs.
    // A field that is empty already is left alone.
    for (const FieldGroup group : AllGroups) {
        for (int index = 0; index < FieldCount(group); ++index) {
            const FieldId id{group, index};
            if (!Contains(inputs, id) && !window_.FieldText(id).empty()) {
                Write(id, "");
            }
        }
    }
    return outcome;
}

// ---- Conversions -----------------------------------------------------------------------------------------

// Step 2 of every conversion: the first two inputs must not be 0 (the third may be); then none may be
// infinite.
CommandOutcome Application::CheckInputs(double first, double second, double third,
                                        std::string_view zeroMessage) {
    if (first == 0.0 || second == 0.0) {
        window_.ShowMessage(zeroMessage);
        return CommandOutcome::ZeroInput;
    }
    if (!AllFinite({first, second, third})) {
        window_.ShowMessage(Msg::NonFinite);
        return CommandOutcome::NonFinite;
    }
    return CommandOutcome::Done;
}

CommandOutcome Application::RunConvertFromHtrs07Xyz() {
    // 1. HTRS07 X, Y, Z as typed.
    ws_.CurX = Read(Text2(0));
    ws_.CurY = Read(Text2(1));
    ws_.CurZ = Read(Text2(4));
    // 2. X and Y must be given; Z may be 0.
    if (const CommandOutcome checked = CheckInputs(ws_.CurX, ws_.CurY, ws_.CurZ, Msg::ZeroXyz);
        checked != CommandOutcome::Done) {
        return checked;
    }
    // 3, 4. EGSA-87 X, Y, Z.
    ShiftHtrsToEgsa(ws_);
    if (!(Show(Text4(5), ws_.ShiftX, formats_.Coordinate) &&
          Show(Text4(6), ws_.ShiftY, formats_.Coordinate) &&
          Show(Text4(7), ws_.ShiftZ, formats_.Coordinate))) {
        return CommandOutcome::NonFinite;
    }
    // 5. HTRS07 latitude, longitude, height, and the projection.
    XyzToGeodetic(ws_);
    GeodeticToTm(ws_);
    // 6. TM07 northing.
    ws_.CurY = ToTm07Northing(ws_.CurY);
    // 7. TM07 E, N, H.
    if (!(Show(Text2(5), ws_.CurX, formats_.Coordinate) && Show(Text2(6), ws_.CurY, formats_.Coordinate) &&
          Show(Text2(7), ws_.Height, formats_.Coordinate))) {
        return CommandOutcome::NonFinite;
    }
    // 8. The cell of this TM07 position.
    if (const CommandOutcome located = LocateCell(); located != CommandOutcome::Done) {
        return located;
    }
    // 9. Its corrections; outside the grid there are none for this point.
    const CommandOutcome cell = ReadCellAndInterpolate();
    if (cell == CommandOutcome::NonFinite) {
        return cell;
    }
    // 10 to 13. The EGSA-87 position as TM87 E, N, H.
    return ShowShiftedAsTm87(cell);
}

CommandOutcome Application::RunConvertFromTm07() {
    // 1. TM07 E, N, H as typed; H is the HTRS07 ellipsoidal height.
    ws_.CurX = Read(Text2(5));
    ws_.CurY = Read(Text2(6));
    ws_.CurZ = Read(Text2(7));
    ws_.Height = ws_.CurZ;
    // 2. E and N must be given; H may be 0.
    if (const CommandOutcome checked = CheckInputs(ws_.CurX, ws_.CurY, ws_.CurZ, Msg::ZeroTm07);
        checked != CommandOutcome::Done) {
        return checked;
    }
    // 3. The cell of the TM07 position as entered.
    if (const CommandOutcome located = LocateCell(); located != CommandOutcome::Done) {
        return located;
    }
    // 4. Its corrections; outside the grid there are none for this point.
    const CommandOutcome cell = ReadCellAndInterpolate();
    if (cell == CommandOutcome::NonFinite) {
        return cell;
    }
    // 5. Northing without false northing.
    ws_.CurY = FromTm07Northing(ws_.CurY);
    // 6. HTRS07 latitude, longitude, and the Cartesian position with the entered height.
    TmToGeodetic(ws_);
    GeodeticToXyz(ws_);
    // 7. HTRS07 X, Y, Z.
    if (!(Show(Text2(0), ws_.CurX, formats_.Coordinate) && Show(Text2(1), ws_.CurY, formats_.Coordinate) &&
          Show(Text2(4), ws_.CurZ, formats_.Coordinate))) {
        return CommandOutcome::NonFinite;
    }
    // 8, 9. EGSA-87 X, Y, Z.
    ShiftHtrsToEgsa(ws_);
    if (!(Show(Text4(5), ws_.ShiftX, formats_.Coordinate) &&
          Show(Text4(6), ws_.ShiftY, formats_.Coordinate) &&
          Show(Text4(7), ws_.ShiftZ, formats_.Coordinate))) {
        return CommandOutcome::NonFinite;
    }
    // 10 to 13. The EGSA-87 position as TM87 E, N, H.
    return ShowShiftedAsTm87(cell);
}

// Steps 10 to 13 of ConvertFromHtrs07Xyz and of ConvertFromTm07, alike in both: the shifted position
// projected and, when the cell gave corrections for this point, corrected; TM87 E, N are emptied when it did
// not.
CommandOutcome Application::ShowShiftedAsTm87(CommandOutcome cell) {
    const bool corrected = cell == CommandOutcome::Done;
    // 10. The EGSA-87 position.
    ws_.CurX = ws_.ShiftX;
    ws_.CurY = ws_.ShiftY;
    ws_.CurZ = ws_.ShiftZ;
    // 11. EGSA-87 latitude, longitude, height, and the projection.
    XyzToGeodetic(ws_);
    GeodeticToTm(ws_);
    // 12. The grid corrections.
    if (corrected) {
        ws_.CurX = ws_.CurX + ws_.CorrDe;
        ws_.CurY = ws_.CurY + ws_.CorrDn;
    }
    // 13. TM87 E, N, H.
    if (corrected) {
        if (!(Show(Text4(2), ws_.CurX, formats_.Coordinate) &&
              Show(Text4(3), ws_.CurY, formats_.Coordinate))) {
            return CommandOutcome::NonFinite;
        }
    } else {
        Empty({Text4(2), Text4(3)});
    }
    if (!Show(Text4(4), ws_.Height, formats_.Coordinate)) {
        return CommandOutcome::NonFinite;
    }
    return cell;
}

CommandOutcome Application::RunConvertFromTm87() {
    // 1. TM87 E, N, H as typed; H is the EGSA-87 ellipsoidal height.
    ws_.CurX = Read(Text4(2));
    ws_.CurY = Read(Text4(3));
    ws_.Height = Read(Text4(4));
    // 2. E and N must be given; H may be 0.
    if (const CommandOutcome checked = CheckInputs(ws_.CurX, ws_.CurY, ws_.Height, Msg::ZeroTm87);
        checked != CommandOutcome::Done) {
        return checked;
    }
    // 3. EGSA-87 latitude, longitude (TM87 has no false northing), and the Cartesian position.
    TmToGeodetic(ws_);
    GeodeticToXyz(ws_);
    // 4. EGSA-87 X, Y, Z.
    if (!(Show(Text4(5), ws_.CurX, formats_.Coordinate) && Show(Text4(6), ws_.CurY, formats_.Coordinate) &&
          Show(Text4(7), ws_.CurZ, formats_.Coordinate))) {
        return CommandOutcome::NonFinite;
    }
    // 5. The HTRS07 position.
    ShiftEgsaToHtrs(ws_);
    ws_.CurX = ws_.ShiftX;
    ws_.CurY = ws_.ShiftY;
    ws_.CurZ = ws_.ShiftZ;
    // 6. HTRS07 latitude, longitude, height, and the projection.
    XyzToGeodetic(ws_);
    GeodeticToTm(ws_);
    // 7. TM07 northing.
    ws_.CurY = ToTm07Northing(ws_.CurY);
    // 8. The TM07 position before the correction.
    if (!(Show(Text2(5), ws_.CurX, formats_.Coordinate) && Show(Text2(6), ws_.CurY, formats_.Coordinate) &&
          Show(Text2(7), ws_.Height, formats_.Coordinate))) {
        return CommandOutcome::NonFinite;
    }
    // 9. The cell of this uncorrected TM07 position. Without a cell the TM07 E, N shown are not the
    // corrected ones that belong in those fields, so they go, as when the cell lies outside the grid.
    if (const CommandOutcome located = LocateCell(); located != CommandOutcome::Done) {
        Empty({Text2(5), Text2(6)});
        return located;
    }
    // 10. Its corrections; outside the grid there are none for this point.
    const CommandOutcome cell = ReadCellAndInterpolate();
    if (cell == CommandOutcome::NonFinite) {
        return cell;
    }
    const bool corrected = cell == CommandOutcome::Done;
    // 11. The corrected TM07 position.
    if (corrected) {
        ws_.CurX = ws_.CurX - ws_.CorrDe;
        ws_.CurY = ws_.CurY - ws_.CorrDn;
    }
    // 12. TM07 E, N after the correction, and the HTRS07 height of step 6.
    if (corrected) {
        if (!(Show(Text2(5), ws_.CurX, formats_.Coordinate) &&
              Show(Text2(6), ws_.CurY, formats_.Coordinate))) {
            return CommandOutcome::NonFinite;
        }
    } else {
        Empty({Text2(5), Text2(6)});
    }
    if (!Show(Text2(7), ws_.Height, formats_.Coordinate)) {
        return CommandOutcome::NonFinite;
    }
    // HTRS07 X, Y, Z come from the corrected position only.
    if (!corrected) {
        Empty({Text2(0), Text2(1), Text2(4)});
        return cell;
    }
    // 13. Northing without false northing.
    ws_.CurY = FromTm07Northing(ws_.CurY);
    // 14. HTRS07 latitude, longitude, and the Cartesian position with the height of step 6.
    TmToGeodetic(ws_);
    GeodeticToXyz(ws_);
    // 15. HTRS07 X, Y, Z.
    if (!(Show(Text2(0), ws_.CurX, formats_.Coordinate) && Show(Text2(1), ws_.CurY, formats_.Coordinate) &&
          Show(Text2(4), ws_.CurZ, formats_.Coordinate))) {
        return CommandOutcome::NonFinite;
    }
    return CommandOutcome::Done;
}

// ---- Cell steps ------------------------------------------------------------------------------------------

CommandOutcome Application::LocateCell() {
    // 1, 2, 4, 5. The cell's node indices and the offsets in it.
    switch (hte::LocateCell(ws_)) {
    case CellOutcome::Done:
        break;
    case CellOutcome::NonFinite:
        window_.ShowMessage(Msg::NonFinite);
        return CommandOutcome::NonFinite;
    default:
        window_.ShowMessage(Msg::FarOutside);
        return CommandOutcome::FarOutside;
    }
    // 3. i, j.
    // An int32 is a double exactly, and the one text of both (a test compares them for every width).
    window_.SetFieldNumber(Text3(0), ws_.CellRow, formats_.CellIndex);
    window_.SetFieldNumber(Text3(1), ws_.CellCol, formats_.CellIndex);
    // 6. The sketch.
    DrawCellPoint(ws_, window_);
    // 7. u, v.
    if (!(Show(Text2(2), ws_.CellU, formats_.Offset) && Show(Text2(3), ws_.CellV, formats_.Offset))) {
        return CommandOutcome::NonFinite;
    }
    return CommandOutcome::Done;
}

CommandOutcome Application::ReadCellAndInterpolate() {
    const std::initializer_list<FieldId> cellFields = {Text1(0), Text1(1), Text1(2), Text1(3), Text1(4),
                                                       Text1(5), Text1(6), Text1(7), Text4(0), Text4(1)};
    // 1, 3, 5, 6. The range test, the four corner records and the interpolated corrections.
    std::array<NodeRecord, 4> records{};
    switch (hte::ReadCellAndInterpolate(ws_, *gridFile_, records)) {
    case CellOutcome::Done:
        break;
    case CellOutcome::OutOfGrid:
        window_.ShowMessage(Msg::OutOfRange);
        Empty(cellFields);
        return CommandOutcome::OutOfGrid;
    default:
        window_.ShowMessage(Msg::GridReadFailed);
        Empty(cellFields);
        return CommandOutcome::ReadFailed;
    }
    // 4. The corner values in metres: easting corrections, then northing corrections.
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (!Show(Text1(static_cast<int>(k)), records[k].DeCode / 100.0 / 100.0, formats_.NodeCorrection)) {
            return CommandOutcome::NonFinite;
        }
    }
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (!Show(Text1(4 + static_cast<int>(k)), records[k].DnCode / 100.0 / 100.0,
                  formats_.NodeCorrection)) {
            return CommandOutcome::NonFinite;
        }
    }
    // 7. Δe, Δn.
    if (!(Show(Text4(0), ws_.CorrDe, formats_.Correction) &&
          Show(Text4(1), ws_.CorrDn, formats_.Correction))) {
        return CommandOutcome::NonFinite;
    }
    return CommandOutcome::Done;
}

// ---- Clear and exit --------------------------------------------------------------------------------------

void Application::ClearFields() {
    for (int index = 0; index < 8; ++index) {
        window_.SetFieldText(Text2(index), "");
        window_.SetFieldText(Text4(index), "");
    }
}

void Application::ExitProgram() {
    gridFile_.reset();
    gridLoaded_ = false;
    window_.EndProgram();
}

// ---- Field access ----------------------------------------------------------------------------------------

bool Application::Show(FieldId id, double value, const NumberFormat& format) {
    if (!std::isfinite(value)) {
        window_.ShowMessage(Msg::NonFinite);
        return false;
    }
    window_.SetFieldNumber(id, value, format);
    return true;
}

double Application::Read(FieldId id) const {
    return window_.FieldNumber(id, options_.DecimalSeparator);
}

void Application::Empty(std::initializer_list<FieldId> ids) {
    for (const FieldId id : ids) {
        Write(id, "");
    }
}

void Application::Write(FieldId id, std::string_view text) {
    window_.SetFieldText(id, text);
}

} // namespace hte
