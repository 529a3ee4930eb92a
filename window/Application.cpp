// The application core: start-up, the grid file, the three conversion commands with their cell steps, and
// the clear and exit commands. Each command body follows its numbered steps in order, because every
// routine it calls reads and overwrites fixed members of the one WorkingSet.
#include "window/Application.h"

#include "base/Finite.h"
#include "base/NumberText.h"
#include "engine/Conversion.h"
#include "engine/Messages.h"
#include "window/CellSketch.h"
#include "window/FormFields.h"

#include <cmath>
#include <utility>

namespace hte::window {

using namespace hte::base;
using namespace hte::engine;

using namespace hte::grid;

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
        window_.ShowMessage(engine::Msg::GridAlreadyLoaded);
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
        window_.ShowMessage(engine::Msg::CannotOpenGrid(
            gridPath_, opened.Reason.empty()
                           ? engine::Msg::OpenFailureReason(opened.Failure, opened.SystemError)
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
    window_.ShowMessage(engine::Msg::WrongGridData);
    gridFile_.reset();
    gridLoaded_ = false;
}

// ---- The gate and the end of a conversion ----------------------------------------------------------------

CommandOutcome Application::ConvertFromHtrs07Xyz() {
    return Gated(&Application::RunConvertFromHtrs07Xyz, FieldsOf(InputForm::Xyz07).Inputs);
}

CommandOutcome Application::ConvertFromTm07() {
    return Gated(&Application::RunConvertFromTm07, FieldsOf(InputForm::Tm07).Inputs);
}

CommandOutcome Application::ConvertFromTm87() {
    return Gated(&Application::RunConvertFromTm87, FieldsOf(InputForm::Tm87).Inputs);
}

CommandOutcome Application::Gated(CommandOutcome (Application::*run)(),
                                  const std::array<FieldId, 3>& inputs) {
    if (!gridLoaded_) {
        window_.ShowMessage(engine::Msg::NoGrid);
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

// Each command reads its three fields, makes the zero test and the finiteness test of what it read, converts
// the point, and shows the stages in the order in which the command computes them, so that a value that is
// not finite stops it at the same field and with the same message as when the steps ran here.

CommandOutcome Application::RunConvertFromHtrs07Xyz() {
    return Run(InputForm::Xyz07, engine::Msg::ZeroXyz);
}

CommandOutcome Application::RunConvertFromTm07() {
    return Run(InputForm::Tm07, engine::Msg::ZeroTm07);
}

CommandOutcome Application::RunConvertFromTm87() {
    return Run(InputForm::Tm87, engine::Msg::ZeroTm87);
}

CommandOutcome Application::Run(InputForm form, std::string_view zeroMessage) {
    // 1. The three inputs as typed.
    const std::array<FieldId, 3>& inputs = FieldsOf(form).Inputs;
    const double first = Read(inputs[0]);
    const double second = Read(inputs[1]);
    const double third = Read(inputs[2]);
    // 2. The first two must be given; the third may be 0. The values read stay, as nothing reads them.
    if (first == 0.0 || second == 0.0) {
        ws_.CurX = first;
        ws_.CurY = second;
        (form == InputForm::Tm87 ? ws_.Height : ws_.CurZ) = third;
        if (form == InputForm::Tm07) {
            ws_.Height = third;
        }
        window_.ShowMessage(zeroMessage);
        return CommandOutcome::ZeroInput;
    }
    if (!AllFinite({first, second, third})) {
        window_.ShowMessage(engine::Msg::NonFinite);
        return CommandOutcome::NonFinite;
    }
    std::vector<StageRecord> trace;
    ConvertOptions options;
    options.Trace = &trace;
    const Conversion c =
        Convert(ConversionGrid{ws_.Header, gridFile_.get()}, form, first, second, third, options);
    const WorkingSet before = ws_;
    trace_ = &trace;
    traceBefore_ = &before;
    const CommandOutcome outcome = ShowConversion(c);
    trace_ = nullptr;
    traceBefore_ = nullptr;
    ws_ = before;
    if (outcome != CommandOutcome::NonFinite && outcome != CommandOutcome::FarOutside) {
        ws_ = Kept(c.Ws, c.Corrected(), before);
    }
    return outcome;
}

// Without corrections for this point, the window's record keeps the node values and corrections of the
// last interpolation that succeeded (those of before); the conversion itself carries none.
WorkingSet Application::Kept(const WorkingSet& ws, bool corrected, const WorkingSet& before) {
    WorkingSet kept = ws;
    if (!corrected) {
        kept.NodeDe = before.NodeDe;
        kept.NodeDn = before.NodeDn;
        kept.CorrDe = before.CorrDe;
        kept.CorrDn = before.CorrDn;
    }
    return kept;
}

// The window's record as the command held it when it reached stage, from the conversion's trace, so that
// what the window records beside each field it shows is the command's own working values.
void Application::Hold(Stage stage, const Conversion& c) {
    if (trace_ == nullptr) {
        return;
    }
    bool interpolated = false;
    for (const StageRecord& record : *trace_) {
        interpolated = interpolated || (record.At == Stage::Nodes && c.Has(Stage::Nodes));
        if (record.At == stage) {
            ws_ = Kept(record.Ws, interpolated, *traceBefore_);
            return;
        }
    }
}

CommandOutcome Application::ShowConversion(const Conversion& c) {
    const NumberFormat& coordinate = formats_.Coordinate;
    const auto showTriple = [&](FieldId a, FieldId b, FieldId d, double x, double y, double z) {
        return Show(a, x, coordinate) && Show(b, y, coordinate) && Show(d, z, coordinate);
    };
    switch (c.Command) {
    case InputForm::Tm07: {
        // 3, 4. The cell of the TM07 position as entered, and its corrections.
        if (const CommandOutcome located = ShowCell(c); located != CommandOutcome::Done) {
            return located;
        }
        const CommandOutcome cell = ShowNodes(c);
        if (cell == CommandOutcome::NonFinite) {
            return cell;
        }
        // 5 to 9. HTRS07 X, Y, Z and EGSA-87 X, Y, Z.
        Hold(Stage::Xyz07, c);
        if (!showTriple(Text2(0), Text2(1), Text2(4), c.Xyz07.X, c.Xyz07.Y, c.Xyz07.Z)) {
            return CommandOutcome::NonFinite;
        }
        Hold(Stage::Xyz87, c);
        if (!showTriple(Text4(5), Text4(6), Text4(7), c.Xyz87.X, c.Xyz87.Y, c.Xyz87.Z)) {
            return CommandOutcome::NonFinite;
        }
        // 10 to 13. TM87 E, N, H.
        return ShowTm87(c, cell);
    }
    case InputForm::Tm87: {
        // 3, 4. EGSA-87 X, Y, Z.
        Hold(Stage::Xyz87, c);
        if (!showTriple(Text4(5), Text4(6), Text4(7), c.Xyz87.X, c.Xyz87.Y, c.Xyz87.Z)) {
            return CommandOutcome::NonFinite;
        }
        // 5 to 8. The TM07 position before the correction.
        Hold(Stage::Tm07Uncorrected, c);
        const Tm& before = c.Tm07Uncorrected;
        if (!showTriple(Text2(5), Text2(6), Text2(7), before.E, before.N, before.H)) {
            return CommandOutcome::NonFinite;
        }
        // 9. The cell of this uncorrected TM07 position. Without a cell the TM07 E, N shown are not the
        // corrected ones that belong in those fields, so they go, as when the cell lies outside the grid.
        if (const CommandOutcome located = ShowCell(c); located != CommandOutcome::Done) {
            Empty({Text2(5), Text2(6)});
            return located;
        }
        // 10. Its corrections; outside the grid there are none for this point.
        const CommandOutcome cell = ShowNodes(c);
        if (cell == CommandOutcome::NonFinite) {
            return cell;
        }
        // 11, 12. TM07 E, N after the correction, and the HTRS07 height of step 6.
        Hold(Stage::Tm07, c);
        if (c.Corrected()) {
            if (!(Show(Text2(5), c.Tm07.E, coordinate) && Show(Text2(6), c.Tm07.N, coordinate))) {
                return CommandOutcome::NonFinite;
            }
        } else {
            Empty({Text2(5), Text2(6)});
        }
        if (!Show(Text2(7), c.Tm07.H, coordinate)) {
            return CommandOutcome::NonFinite;
        }
        // HTRS07 X, Y, Z come from the corrected position only.
        if (!c.Corrected()) {
            Empty({Text2(0), Text2(1), Text2(4)});
            return cell;
        }
        // 13 to 15. HTRS07 X, Y, Z.
        Hold(Stage::Xyz07, c);
        if (!showTriple(Text2(0), Text2(1), Text2(4), c.Xyz07.X, c.Xyz07.Y, c.Xyz07.Z)) {
            return CommandOutcome::NonFinite;
        }
        return CommandOutcome::Done;
    }
    default: {
        // 3, 4. EGSA-87 X, Y, Z.
        Hold(Stage::Xyz87, c);
        if (!showTriple(Text4(5), Text4(6), Text4(7), c.Xyz87.X, c.Xyz87.Y, c.Xyz87.Z)) {
            return CommandOutcome::NonFinite;
        }
        // 5 to 7. TM07 E, N, H.
        Hold(Stage::Tm07, c);
        if (!showTriple(Text2(5), Text2(6), Text2(7), c.Tm07.E, c.Tm07.N, c.Tm07.H)) {
            return CommandOutcome::NonFinite;
        }
        // 8, 9. The cell of this TM07 position and its corrections.
        if (const CommandOutcome located = ShowCell(c); located != CommandOutcome::Done) {
            return located;
        }
        const CommandOutcome cell = ShowNodes(c);
        if (cell == CommandOutcome::NonFinite) {
            return cell;
        }
        // 10 to 13. TM87 E, N, H.
        return ShowTm87(c, cell);
    }
    }
}

// Steps 10 to 13 of ConvertFromHtrs07Xyz and of ConvertFromTm07: TM87 E, N when the cell gave corrections
// for this point (emptied when it did not), and the EGSA-87 height.
CommandOutcome Application::ShowTm87(const Conversion& c, CommandOutcome cell) {
    Hold(Stage::Tm87, c);
    if (c.Corrected()) {
        if (!(Show(Text4(2), c.Tm87.E, formats_.Coordinate) &&
              Show(Text4(3), c.Tm87.N, formats_.Coordinate))) {
            return CommandOutcome::NonFinite;
        }
    } else {
        Empty({Text4(2), Text4(3)});
    }
    if (!Show(Text4(4), c.Tm87.H, formats_.Coordinate)) {
        return CommandOutcome::NonFinite;
    }
    return cell;
}

// ---- Cell steps ------------------------------------------------------------------------------------------

CommandOutcome Application::ShowCell(const Conversion& c) {
    // 1, 2, 4, 5. The cell's node indices and the offsets in it.
    Hold(Stage::Cell, c);
    switch (c.Cell) {
    case CellState::NotReached:
    case CellState::NonFinite:
        window_.ShowMessage(engine::Msg::NonFinite);
        return CommandOutcome::NonFinite;
    case CellState::FarOutside:
        window_.ShowMessage(engine::Msg::FarOutside);
        return CommandOutcome::FarOutside;
    default:
        break;
    }
    // 3. i, j.
    // An int32 is a double exactly, and the one text of both (a test compares them for every width).
    window_.SetFieldNumber(Text3(0), c.CellRow, formats_.CellIndex);
    window_.SetFieldNumber(Text3(1), c.CellCol, formats_.CellIndex);
    // 6. The sketch.
    DrawCellPoint(c.CellU, c.CellV, ws_.Header.Spacing, window_);
    // 7. u, v.
    if (!(Show(Text2(2), c.CellU, formats_.Offset) && Show(Text2(3), c.CellV, formats_.Offset))) {
        return CommandOutcome::NonFinite;
    }
    return CommandOutcome::Done;
}

CommandOutcome Application::ShowNodes(const Conversion& c) {
    const std::initializer_list<FieldId> cellFields = {Text1(0), Text1(1), Text1(2), Text1(3), Text1(4),
                                                       Text1(5), Text1(6), Text1(7), Text4(0), Text4(1)};
    // 1, 3, 5, 6. The range test, the four corner records and the interpolated corrections.
    Hold(Stage::Nodes, c);
    switch (c.Cell) {
    case CellState::Interpolated:
        break;
    case CellState::OutOfGrid:
        window_.ShowMessage(engine::Msg::OutOfRange);
        Empty(cellFields);
        return CommandOutcome::OutOfGrid;
    default:
        window_.ShowMessage(engine::Msg::GridReadFailed);
        Empty(cellFields);
        return CommandOutcome::ReadFailed;
    }
    // 4. The corner values in metres: easting corrections, then northing corrections.
    for (std::size_t k = 0; k < c.Nodes.size(); ++k) {
        if (!Show(Text1(static_cast<int>(k)), c.Nodes[k].DeCode / 100.0 / 100.0, formats_.NodeCorrection)) {
            return CommandOutcome::NonFinite;
        }
    }
    for (std::size_t k = 0; k < c.Nodes.size(); ++k) {
        if (!Show(Text1(4 + static_cast<int>(k)), c.Nodes[k].DnCode / 100.0 / 100.0,
                  formats_.NodeCorrection)) {
            return CommandOutcome::NonFinite;
        }
    }
    // 7. Δe, Δn.
    if (!(Show(Text4(0), c.CorrDe, formats_.Correction) && Show(Text4(1), c.CorrDn, formats_.Correction))) {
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
        window_.ShowMessage(engine::Msg::NonFinite);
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

} // namespace hte::window
