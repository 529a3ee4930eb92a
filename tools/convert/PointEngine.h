// The point engine of the batch converter: one input line in, one CSV row out, through the window's own
// conversion commands run on a window without a display, so that every number is the one the window shows.
#pragma once

#include "core/Application.h"
#include "core/MemoryWindow.h"
#include "tools/common/LineReader.h"
#include "tools/common/ToolGrid.h"
#include "tools/convert/CellCheck.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hte::tools {

enum class InputForm : std::uint8_t { Xyz07, Tm07, Tm87 };
// "xyz07", "tm07", "tm87"; false for another text.
bool ParseInputForm(std::string_view text, InputForm& form);

enum class PointStatus : std::uint8_t { Ok, OutOfGrid, ZeroInput, BadInput, NonFinite };
// ok, out-of-grid, zero-input, bad-input, non-finite.
std::string_view StatusName(PointStatus status);
// FarOutside (a cell index beyond 32 bits) and ReadFailed (a node record could not be read) both leave the
// corrections uncomputed and the corrected outputs empty, as for a point outside the grid: out-of-grid.
// NoGrid cannot happen once the grid is loaded and is reported as out-of-grid as well.
PointStatus StatusOf(CommandOutcome outcome);

struct BatchOptions {
    enum class Output : std::uint8_t { Convert, Check };
    std::string GridPath;
    InputForm From = InputForm::Tm07;
    bool RoundTrip = false; // the rt_mm column
    bool Geodetic = false;  // latitude and longitude columns
    int Threads = 1;        // workers, each with its own Application
    Output Kind = Output::Convert;
    std::string Program = "htrs-egsa-convert"; // names the program in messages
};

// The CSV header row of the options, with its line end.
std::string CsvHeader(const BatchOptions& options);

// One worker's engine: an Application over a MemoryWindow with the grid loaded (and a second one for the
// way back when the round trip is asked for).
class PointEngine {
public:
    // Nothing, with the engine's message in error, when the grid cannot be loaded.
    static std::unique_ptr<PointEngine> Create(const BatchOptions& options, const ToolGrid& grid,
                                               std::string& error);

    // Appends the CSV row of one input line to out, and a "line N: ..." report to err when the point is not
    // converted in full. Returns the row's status.
    PointStatus ConvertLine(std::uint64_t number, std::string_view text, bool tooLong, std::string& out,
                            std::string& err);

private:
    PointEngine(const BatchOptions& options, const ToolGrid& grid);
    bool Load(std::string& error);
    CommandOutcome Run(Application& app, MemoryWindow& window, InputForm form,
                       const std::array<std::string_view, 3>& values);
    // The check's steps only, on window_.
    CommandOutcome RunCheck(const std::array<std::string_view, 3>& values);
    // The row of a line that holds no point, after its id.
    void AppendBadInputRow(std::string& out) const;
    // The window's fields of the converted point, each after a comma.
    void AppendFieldColumns(std::string& out) const;
    // The reason on standard error for a point that is not ok.
    std::string ReportOf(CommandOutcome outcome) const;
    void AppendRoundTrip(std::string& out, const std::array<double, 3>& input);
    void AppendGeodetic(std::string& out, PointStatus status, const std::array<double, 3>& input);

    BatchOptions options_;
    MemoryWindow window_;
    Application app_;
    MemoryWindow backWindow_;
    Application backApp_;
    LineFields scratch_;
    PointLine point_;
    CellCheck check_;
};

} // namespace hte::tools
