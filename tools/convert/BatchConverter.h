// htrs-egsa-convert: runs the window's three conversion commands over a file of points, through a headless
// window, so that every number is the one the window shows.
#pragma once

#include "core/Application.h"
#include "tools/convert/HeadlessWindow.h"
#include "tools/common/LineReader.h"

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
    bool RoundTrip = false;  // the rt_mm column
    bool Geodetic = false;   // latitude and longitude columns
    int Threads = 1;         // workers, each with its own Application
    Output Kind = Output::Convert;
    std::string Program = "htrs-egsa-convert"; // names the program in messages
};

// The CSV header row of the options, with its line end.
std::string CsvHeader(const BatchOptions& options);

// One worker's engine: an Application over a HeadlessWindow with the grid loaded (and a second one for the
// way back when the round trip is asked for).
class PointEngine {
public:
    // Nothing, with the engine's message in error, when the grid cannot be loaded.
    static std::unique_ptr<PointEngine> Create(const BatchOptions& options, std::string& error);

    // Appends the CSV row of one input line to out, and a "line N: ..." report to err when the point is not
    // converted in full. Returns the row's status.
    PointStatus ConvertLine(std::uint64_t number, std::string_view text, bool tooLong, std::string& out,
                            std::string& err);

private:
    explicit PointEngine(const BatchOptions& options);
    bool Load(std::string& error);
    CommandOutcome Run(Application& app, HeadlessWindow& window, InputForm form,
                       const std::array<std::string_view, 3>& values);
    void AppendRoundTrip(std::string& out, const std::array<double, 3>& input);
    void AppendGeodetic(std::string& out, PointStatus status, const std::array<double, 3>& input);

    BatchOptions options_;
    HeadlessWindow window_;
    Application app_;
    HeadlessWindow backWindow_;
    Application backApp_;
    LineFields scratch_;
    PointLine point_;
};

// One engine per thread of the options, each with the grid loaded; empty, with the reason written to err,
// when the grid cannot be loaded.
std::vector<std::unique_ptr<PointEngine>> CreateEngines(const BatchOptions& options, std::ostream& err);

// Converts every point line of in with the engines (one per thread, from CreateEngines) and writes the CSV to
// out, the reports to err. Exit status: 0 when every point is ok, 1 when some are not, 2 when the input cannot
// be read or the output cannot be written.
int RunBatch(const BatchOptions& options, std::vector<std::unique_ptr<PointEngine>>& engines, std::istream& in,
             std::ostream& out, std::ostream& err);

// CreateEngines and RunBatch in one; 2 as well when the grid cannot be loaded.
int RunBatch(const BatchOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

// The command line of htrs-egsa-convert (arguments without the program name).
int ConvertMain(const std::vector<std::string>& args, std::istream& standardInput, std::ostream& standardOutput,
                std::ostream& err);

extern const char* const ConvertHelp;

} // namespace hte::tools
