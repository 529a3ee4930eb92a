// The application: its state, its WorkingSet and the commands that the window's buttons run.
#pragma once

#include "engine/Conversion.h"
#include "engine/Shown.h"
#include "engine/WorkingSet.h"
#include "grid/GridFile.h"
#include "window/WindowInterface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hte::window {

// Opens a grid file for positioned reads.
using GridOpener = std::function<grid::OpenResult(const std::string& path)>;

struct AppOptions {
    // Written by FormatNumber for "." and accepted by ParseNumber beside "."; the user's regional setting.
    std::string DecimalSeparator = ".";
    // Opens the chosen grid file; when empty, OpenPreadReader.
    GridOpener OpenGrid;
};

class Application {
public:
    // The filter of the grid file dialog: description|pattern pairs.
    static constexpr std::string_view GridFileFilter = "All Files|*.*|Text Files|*.txt|DTM Files|*.dtm";

    explicit Application(WindowInterface& window, AppOptions options = {});
    // The display formats keep views of the options' separator, so an Application stays where it is made.
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Start-up: no grid, WorkingSet all zero. Nothing is read or computed.
    void StartUp();
    // Command1: asks for a grid file, validates its header, shows it and keeps the file open.
    void LoadGrid();
    // Command6, Command4, Command7: each applies the gate (a grid must be open), then converts.
    engine::CommandOutcome ConvertFromHtrs07Xyz();
    engine::CommandOutcome ConvertFromTm07();
    engine::CommandOutcome ConvertFromTm87();
    // Command8: empties Text2(0..7) and Text4(0..7).
    void ClearFields();
    // Command5: closes the grid file and ends the program.
    void ExitProgram();

    bool GridLoaded() const { return gridLoaded_; }
    const std::string& GridPath() const { return gridPath_; }
    const engine::WorkingSet& Ws() const { return ws_; }

private:
    enum class Step : std::uint8_t { Go, Stop };

    // The gate (a grid must be open), then the command run, then Settle; inputs are its three input fields.
    engine::CommandOutcome Gated(engine::CommandOutcome (Application::*run)(),
                                 const std::array<engine::FieldId, 3>& inputs);
    engine::CommandOutcome RunConvertFromHtrs07Xyz();
    engine::CommandOutcome RunConvertFromTm07();
    engine::CommandOutcome RunConvertFromTm87();
    // Reads the three input fields of form's row, makes the zero and finiteness tests, converts, and shows
    // the conversion.
    engine::CommandOutcome Run(engine::InputForm form, std::string_view zeroMessage);
    // The conversion's stages in the fields, in the order of its command's steps.
    engine::CommandOutcome ShowConversion(const engine::Conversion& c);
    // LocateCell's fields and the sketch; stops on a position without a cell.
    engine::CommandOutcome ShowCell(const engine::Conversion& c);
    // ReadCellAndInterpolate's fields: the four node records and the corrections, or, outside the grid,
    // the message and the node fields and Text4(0), Text4(1) emptied.
    engine::CommandOutcome ShowNodes(const engine::Conversion& c);
    // Steps 10 to 13 shared by ConvertFromHtrs07Xyz and ConvertFromTm07: TM87 E, N, H (cell is the cell
    // step's outcome).
    engine::CommandOutcome ShowTm87(const engine::Conversion& c, engine::CommandOutcome cell);
    // The record ws of a conversion, with the node values and corrections of before unless corrected.
    static engine::WorkingSet Kept(const engine::WorkingSet& ws, bool corrected,
                                   const engine::WorkingSet& before);
    // The record as the command held it at stage (from the trace of the conversion being shown).
    void Hold(engine::Stage stage, const engine::Conversion& c);

    // Writes a value in a display format; a non-finite value is refused with the message and writes nothing.
    bool Show(engine::FieldId id, double value, const base::NumberFormat& format);
    double Read(engine::FieldId id) const;
    void Empty(std::initializer_list<engine::FieldId> ids);
    // Sets a field's text.
    void Write(engine::FieldId id, std::string_view text);
    // Ends a conversion: after a stop on a zero input, a non-finite value or a far point, every field but
    // the command's inputs is emptied; after the last two the WorkingSet is put back as it was before the
    // command.
    engine::CommandOutcome Settle(engine::CommandOutcome outcome, const engine::WorkingSet& before,
                                  const std::array<engine::FieldId, 3>& inputs);
    // LoadGrid's refusal of a file: the message, the file closed, no grid.
    void RefuseGrid();

    WindowInterface& window_;
    AppOptions options_;
    // The display patterns of the fields, resolved once with the options' separator.
    struct Formats {
        explicit Formats(std::string_view separator);
        base::NumberFormat Coordinate;
        base::NumberFormat Offset;
        base::NumberFormat NodeCorrection;
        base::NumberFormat Correction;
        base::NumberFormat CellIndex;
    };
    Formats formats_;
    engine::WorkingSet ws_;
    bool gridLoaded_ = false;
    std::string gridPath_;
    std::unique_ptr<grid::RecordReader> gridFile_;
    // While a conversion is shown: its trace and the record from before it.
    const std::vector<engine::StageRecord>* trace_ = nullptr;
    const engine::WorkingSet* traceBefore_ = nullptr;
};

} // namespace hte::window
