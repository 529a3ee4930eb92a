/*
 * Draws repeatable practice points inside a correction grid and computes their answer keys.
 * DrawExercises picks random TM07 positions, runs them through a window held in memory and keeps
 * three input texts per student. ComputeKeys then sends those texts through the batch converter
 * and takes the node corrections from the window, so it needs the exercises drawn first. The same
 * request and grid give the same points, because the random numbers are used in a fixed order.
 * Both functions return an empty string on success.
 */
#include "apps/exercises/Exercises.h"

#include "batch/Batch.h"
#include "core/Application.h"
#include "core/MemoryWindow.h"
#include "grid/GridFile.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

namespace hte::tools::exercises {

// The state is a plain counter that moves by a fixed odd step, and only the copy z is mixed.
// Unsigned arithmetic wraps the same way on every platform, so a seed gives the same sequence
// everywhere; changing a constant or a shift would change every sheet.
std::uint64_t SplitMix64::Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15U);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9U;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebU;
    return z ^ (z >> 31);
}

// Draws evenly from 0 to bound - 1, which a bare remainder would not do. For bound 10, 2^64 mod 10
// is 6, so draws of 0 to 5 are repeated and the number of values left is a multiple of 10. The
// bound must not be zero.
std::uint64_t SplitMix64::Below(std::uint64_t bound) {
    // 2^64 mod bound values at the bottom are the incomplete run.
    const std::uint64_t threshold = (0 - bound) % bound;
    for (;;) {
        const std::uint64_t r = Next();
        if (r >= threshold) {
            return r % bound;
        }
    }
}

std::string MillimetresText(std::int64_t millimetres) {
    // Negating after the conversion to unsigned also works for the lowest int64, where
    // -millimetres would overflow.
    const std::uint64_t magnitude = millimetres < 0 ? 0 - static_cast<std::uint64_t>(millimetres)
                                                    : static_cast<std::uint64_t>(millimetres);
    std::string text = millimetres < 0 ? "-" : "";
    text += std::to_string(magnitude / 1000);
    text += '.';
    const auto fraction = static_cast<unsigned>(magnitude % 1000);
    // Writes digit by digit to keep leading zeros: 45 gives 045, so -5 millimetres come out as
    // -0.005.
    for (const unsigned place : {100U, 10U, 1U}) {
        text += static_cast<char>('0' + fraction / place % 10);
    }
    return text;
}

namespace {

// An Application over a window in memory with the loaded grid, as each point engine of the converter has.
class GridWindow {
public:
    // The opener ignores the path and hands out the reader already loaded, so the file is not read
    // again.
    GridWindow(const std::string& gridPath, const ToolGrid& grid)
        : window_(gridPath), app_(window_, AppOptions{".", [reader = grid.Reader](const std::string&) {
                                                          return OpenResult{ShareReader(reader)};
                                                      }}) {
        app_.StartUp();
        app_.LoadGrid();
    }
    // The constructor cannot return a failure, so both users test this before their first Run.
    bool Loaded() const { return app_.GridLoaded(); }

    // Types the three texts into the form's fields of an empty window and presses its button.
    CommandOutcome Run(const Form& form, const std::array<std::string, 3>& texts) {
        window_.Reset();
        for (std::size_t k = 0; k < 3; ++k) {
            window_.Put(FieldsOf(form.Id).Inputs[k], texts[k]);
        }
        return (app_.*FieldsOf(form.Id).Run)();
    }
    std::string Field(FieldId id) const { return std::string(window_.Field(id)); }

private:
    // Has to stay declared before app_, which is built on it, since members are initialised in
    // this order.
    MemoryWindow window_;
    Application app_;
};

std::int64_t Millimetres(double metres) {
    return std::llround(metres * 1000.0);
}

} // namespace

// A failure can leave the points of earlier students in out, so the returned text has to be
// checked first.
std::string DrawExercises(const SheetRequest& request, const ToolGrid& grid, std::vector<Exercise>& out) {
    const GridHeader& header = grid.Header;
    GridWindow window(request.GridPath, grid);
    if (!window.Loaded()) {
        return "the grid " + request.GridPath + " was not accepted";
    }
    // A cell is named by its south-west node; the last row and column of nodes close the cells below them.
    const auto cellRows = static_cast<std::uint64_t>(header.RowCount - 1);
    const auto cellCols = static_cast<std::uint64_t>(header.ColCount - 1);
    constexpr std::int64_t SpacingMm = static_cast<std::int64_t>(RequiredSpacing * 1000.0);
    const std::int64_t originEastMm = Millimetres(header.OriginEast);
    const std::int64_t originNorthMm = Millimetres(header.OriginNorth);

    // One generator serves all students in turn, so raising Count from 20 to 25 leaves the first
    // 20 points as they were.
    SplitMix64 random(request.Seed);
    std::set<std::array<std::string, 3>> taken;
    out.clear();
    for (int student = 1; student <= request.Count; ++student) {
        Exercise exercise;
        exercise.Student = student;
        exercise.From = request.From
                            ? *request.From
                            : WindowForms[static_cast<std::size_t>(student - 1) % WindowForms.size()];
        const Form& form = FormOf(exercise.From);
        bool drawn = false;
        for (int draw = 0; draw < MaxDraws && !drawn; ++draw) {
            const auto row = static_cast<std::int64_t>(random.Below(cellRows));
            const auto col = static_cast<std::int64_t>(random.Below(cellCols));
            // Offsets of at least 1 mm from the cell's west and south edges, so that a rounded origin cannot
            // move the point into the neighbouring cell.
            const auto u = 1 + static_cast<std::int64_t>(random.Below(SpacingMm - 1));
            // Below gives 0 to SpacingMm - 2, so an offset runs from 1 to SpacingMm - 1 and stops
            // short of the next cell.
            const auto v = 1 + static_cast<std::int64_t>(random.Below(SpacingMm - 1));
            const auto height = LowestHeightMm + static_cast<std::int64_t>(random.Below(HeightRangeMm));
            const std::array<std::string, 3> tm07{MillimetresText(originEastMm + col * SpacingMm + u),
                                                  MillimetresText(originNorthMm + row * SpacingMm + v),
                                                  MillimetresText(height)};
            // Also leaves the converted coordinates in the window, where the block below reads
            // them, so no other Run may come between.
            if (window.Run(FormOf(hte::InputForm::Tm07), tm07) != CommandOutcome::Done) {
                continue;
            }
            std::array<std::string, 3> given = tm07;
            if (exercise.From != hte::InputForm::Tm07) {
                for (std::size_t k = 0; k < 3; ++k) {
                    given[k] = window.Field(FieldsOf(form.Id).Inputs[k]);
                }
                // A TM87 point is located by its uncorrected TM07 position, which may lie in another cell.
                if (window.Run(form, given) != CommandOutcome::Done) {
                    continue;
                }
            }
            // Tests and records in one step, after the conversions, so that a refused point is not
            // recorded.
            if (!taken.insert(given).second) {
                continue;
            }
            exercise.Given = given;
            drawn = true;
        }
        if (!drawn) {
            return "no point inside the grid could be drawn for student " + std::to_string(student) + " in " +
                   std::to_string(MaxDraws) + " tries";
        }
        out.push_back(std::move(exercise));
    }
    return {};
}

namespace {

// The rows of the converter's CSV by id, each as its columns by name.
using CsvRows = std::map<std::string, std::map<std::string, std::string>>;

// Knows no quotes; the ids sent are plain numbers. Empty fields are kept, so "a,,b" gives three
// and the count can be compared with the header's.
std::vector<std::string> SplitCommas(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        fields.emplace_back(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

// Runs the converter on the points of one form; empty on success, else the reason.
std::string ConvertPoints(const std::string& gridPath, hte::InputForm from,
                          const std::vector<const Exercise*>& points, CsvRows& rows) {
    BatchOptions options;
    options.GridPath = gridPath;
    options.Threads = 1;
    options.Quiet = true;
    options.From = from;
    std::string input;
    for (const Exercise* e : points) {
        input +=
            std::to_string(e->Student) + "," + e->Given[0] + "," + e->Given[1] + "," + e->Given[2] + "\n";
    }
    std::istringstream in(input);
    std::ostringstream csv;
    std::ostringstream err;
    // Even status 1 is refused, since a point that is not ok has no answers for a key.
    if (RunBatch(options, in, csv, err) != 0) {
        return "the converter did not convert every point: " + err.str();
    }
    std::istringstream lines(csv.str());
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> names = SplitCommas(line);
    while (std::getline(lines, line)) {
        const std::vector<std::string> values = SplitCommas(line);
        // Guards the loop below, which indexes values by the length of the header.
        if (values.size() != names.size()) {
            return "the converter wrote a row of another length: " + line;
        }
        std::map<std::string, std::string>& row = rows[values.front()];
        for (std::size_t k = 0; k < names.size(); ++k) {
            row[names[k]] = values[k];
        }
    }
    return {};
}

} // namespace

// Runs one batch per form, as the options hold a single input form, and joins the rows to the
// students by number.
std::string ComputeKeys(const std::string& gridPath, const ToolGrid& grid, std::vector<Exercise>& exercises) {
    CsvRows rows;
    for (const hte::InputForm form : WindowForms) {
        std::vector<const Exercise*> points;
        for (const Exercise& e : exercises) {
            if (e.From == form) {
                points.push_back(&e);
            }
        }
        if (points.empty()) {
            continue;
        }
        if (std::string problem = ConvertPoints(gridPath, form, points, rows); !problem.empty()) {
            return problem;
        }
    }
    GridWindow window(gridPath, grid);
    if (!window.Loaded()) {
        return "the grid " + gridPath + " was not accepted";
    }
    for (Exercise& e : exercises) {
        const auto found = rows.find(std::to_string(e.Student));
        // A missing status column reads as empty text here and so counts as not ok.
        if (found == rows.end() || found->second["status"] != "ok") {
            return "the converter gave no ok row for student " + std::to_string(e.Student);
        }
        std::map<std::string, std::string>& row = found->second;
        for (std::size_t k = 0; k < AnswerFields.size(); ++k) {
            // The answer names double as the converter's column names; the node fields are left
            // for the window.
            if (!IsNodeField(k)) {
                e.Key[k] = row[std::string(AnswerFields[k].Name)];
            }
        }
        // The node corrections of the same conversion in the window; its cell must be the converter's.
        if (window.Run(FormOf(e.From), e.Given) != CommandOutcome::Done ||
            window.Field(Text3(0)) != row["i"] || window.Field(Text3(1)) != row["j"]) {
            return "the window and the converter disagree on the cell of student " +
                   std::to_string(e.Student);
        }
        // Fills the slots skipped above, from the Run just made for this student.
        for (std::size_t k = 0; k < NodeFieldCount; ++k) {
            e.Key[FirstNodeField + k] = window.Field(Text1(static_cast<int>(k)));
        }
    }
    return {};
}

} // namespace hte::tools::exercises
