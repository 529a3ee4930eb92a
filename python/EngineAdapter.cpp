#include "python/EngineAdapter.h"

#include "base/NumberText.h"
#include "base/ShortestText.h"
#include "batch/GridNotice.h"
#include "batch/PointEngine.h"
#include "engine/Conversion.h"
#include "engine/Worksheet.h"
#include "grid/DemoGrid.h"
#include "grid/GridFile.h"
#include "survey/AngleText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace hte::python {

using namespace hte::base;
using namespace hte::engine;

using namespace hte::grid;

namespace {

constexpr double Missing = std::numeric_limits<double>::quiet_NaN();

// The converter's numeric columns, in their order: the first ValueCount of engine/Worksheet's values.
static_assert(static_cast<std::size_t>(Value::DN) + 1 == ValueCount);
std::array<std::string_view, ValueCount> ColumnNames() {
    std::array<std::string_view, ValueCount> names{};
    for (std::size_t c = 0; c < ValueCount; ++c) {
        names[c] = NameOf(static_cast<Value>(c));
    }
    return names;
}
constexpr auto H07Column = static_cast<std::size_t>(Value::H07);
// The reason of a point given with a NaN or an infinity, which the converter's input cannot hold (the layer
// converter's words).
constexpr const char* NotFinite = "a coordinate is not a finite number";
constexpr auto BadInput = static_cast<Status>(batch::PointStatus::BadInput);
constexpr auto H87Column = static_cast<std::size_t>(Value::H87);

bool AllFinite(const Points& points, std::size_t row) {
    for (std::size_t k = 0; k < points.Dims; ++k) {
        if (!std::isfinite(points.At(row, k))) {
            return false;
        }
    }
    return true;
}

// The engine's Convert over the loaded grid, with each column's value as the conversion gives it: the
// value of which the converter's text is the rounding. One per worker.
class ValueEngine {
public:
    ValueEngine(const std::string& /*path*/, const ToolGrid& grid) : grid_(GridOf(grid)) {}

    // The point's status and its values; false when the converter's reader refuses the point (an angle out
    // of range, a position without finite coordinates): then only the converter's own way says why.
    bool Convert(InputForm id, const std::array<double, 3>& numbers, bool /*twoD*/, Status& status,
                 std::array<double, ValueCount>& values) {
        if (FormOf(id).Geodetic) {
            // The angles as the converter's reader takes the shortest texts of the numbers (a latitude
            // beyond 90 degrees, a longitude beyond 180 are refused there), and a position whose command
            // inputs are not finite is refused there too.
            for (const auto& [value, axis] : {std::pair{numbers[0], survey::Axis::Latitude},
                                              std::pair{numbers[1], survey::Axis::Longitude}}) {
                std::array<char, 32> buffer{};
                if (!survey::ParseAngle(ShortestTextTo(value, buffer), axis).Ok()) {
                    return false;
                }
            }
            if (std::array<double, 3> command{};
                !GeodeticCommandInput(id, numbers[0], numbers[1], numbers[2], command)) {
                return false;
            }
        }
        // A latitude, longitude and height reach the command's inputs rounded to the millimetre (geo87: its
        // height as given), as the converter reads them.
        hte::engine::Convert(grid_, id, numbers[0], numbers[1], numbers[2], {}, conversion_);
        status = static_cast<Status>(batch::StatusOf(conversion_));
        for (std::size_t c = 0; c < ValueCount; ++c) {
            const std::optional<double> value = ValueOf(conversion_, static_cast<Value>(c));
            values[c] = value ? *value : Missing;
        }
        return true;
    }

private:
    ConversionGrid grid_;
    Conversion conversion_;
};

// The converter's engine for a form, over the loaded grid.
std::unique_ptr<batch::PointEngine> MakePointEngine(const std::string& path, const ToolGrid& grid,
                                                    InputForm form, bool geodetic, bool roundTrip) {
    batch::BatchOptions options;
    options.GridPath = path;
    options.From = form;
    options.Geodetic = geodetic;
    options.RoundTrip = roundTrip;
    std::string error;
    std::unique_ptr<batch::PointEngine> engine = batch::PointEngine::Create(options, grid, error);
    if (!engine) {
        // The grid was accepted when it was loaded and is in memory; a second refusal cannot happen.
        std::abort();
    }
    return engine;
}

// Runs work(begin, end, reasons) over threads slices of count rows, the reasons of each slice kept in row
// order.
template <class Work> void InSlices(std::size_t count, int threads, Outcomes& outcomes, Work work) {
    // A slice is worth a thread only from a few thousand points on.
    constexpr std::size_t MinSlice = 4096;
    std::size_t slices = std::max<std::size_t>(1, static_cast<std::size_t>(std::max(threads, 1)));
    slices = std::min(slices, std::max<std::size_t>(1, count / MinSlice));
    std::vector<std::vector<std::pair<std::size_t, std::string>>> reasons(slices);
    const auto bounds = [&](std::size_t s) { return count * s / slices; };
    if (slices == 1) {
        work(0, count, reasons[0]);
    } else {
        std::vector<std::thread> workers;
        for (std::size_t s = 1; s < slices; ++s) {
            workers.emplace_back([&, s] { work(bounds(s), bounds(s + 1), reasons[s]); });
        }
        work(0, bounds(1), reasons[0]);
        for (std::thread& worker : workers) {
            worker.join();
        }
    }
    for (auto& slice : reasons) {
        for (auto& reason : slice) {
            outcomes.Reasons.push_back(std::move(reason));
        }
    }
}

// The point through the converter's own line: the numbers written as a surveyor writes them (400000, not
// 4e+05), the shortest decimal texts that read back as the numbers themselves. The row goes to text (without
// its line end), and what the converter reports after "line N: " to reason (empty for ok).
batch::PointStatus ConvertAsLine(batch::PointEngine& engine, const double* numbers, std::size_t count,
                                 std::string& text, std::string& reason) {
    std::string line;
    for (std::size_t k = 0; k < count; ++k) {
        line += k == 0 ? "" : ",";
        line += ShortestFixedText(numbers[k]);
    }
    text.clear();
    reason.clear();
    const batch::PointStatus status = engine.ConvertLine(1, line, false, text, reason);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    constexpr std::string_view Prefix = "line 1: ";
    if (reason.starts_with(Prefix)) {
        reason.erase(0, Prefix.size());
    }
    if (!reason.empty() && reason.back() == '\n') {
        reason.pop_back();
    }
    return status;
}

std::array<double, 3> RowNumbers(const Points& points, std::size_t row) {
    return {points.At(row, 0), points.At(row, 1), points.At(row, 2)};
}

} // namespace

std::string_view StatusWord(Status status) {
    return batch::StatusName(static_cast<batch::PointStatus>(status));
}

const std::array<std::string_view, ValueCount>& ValueNames() {
    static const std::array<std::string_view, ValueCount> names = ColumnNames();
    return names;
}

std::array<std::string_view, 3> FormColumnNames(InputForm form) {
    switch (form) {
    case InputForm::Xyz07:
        return {"X07", "Y07", "Z07"};
    case InputForm::Tm07:
        return {"E07", "N07", "H07"};
    case InputForm::Tm87:
        return {"E87", "N87", "H87"};
    case InputForm::Geo07:
        return {"lat07", "lon07", "H07"};
    case InputForm::Geo87:
        return {"lat87", "lon87", "H87"};
    }
    return {};
}

std::unique_ptr<Engine> Engine::Load(const std::string& path, std::string& error) {
    std::unique_ptr<Engine> engine(new Engine());
    error = LoadToolGrid(path, engine->grid_);
    if (!error.empty()) {
        return nullptr;
    }
    engine->path_ = path;
    engine->synthetic_ = IsDemoGrid(*engine->grid_.Reader);
    return engine;
}

Engine::~Engine() = default;

std::string Engine::Summary() const {
    constexpr std::string_view Program = "htrs_egsa";
    std::string line = batch::GridStartLine(Program, path_, grid_.Header, synthetic_);
    line.erase(0, Program.size() + 2);
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    return line;
}

std::optional<NodeRecord> Engine::Node(std::int32_t row, std::int32_t col) const {
    return ReadNode(*grid_.Reader, grid_.Header, row, col);
}

batch::PointEngine& Engine::RowEngine(InputForm form, bool geodetic, bool roundTrip) {
    const std::uint32_t key =
        static_cast<std::uint32_t>(form) << 2U | (geodetic ? 2U : 0U) | (roundTrip ? 1U : 0U);
    for (auto& [k, engine] : rowEngines_) {
        if (k == key) {
            return *engine;
        }
    }
    rowEngines_.emplace_back(key, MakePointEngine(path_, grid_, form, geodetic, roundTrip));
    return *rowEngines_.back().second;
}

Engine::Row Engine::ConvertRow(InputForm form, const std::vector<double>& numbers, Height height,
                               bool geodetic, bool roundTrip) {
    batch::BatchOptions options;
    options.From = form;
    options.Geodetic = geodetic;
    options.RoundTrip = roundTrip;
    const std::vector<std::string> names = batch::OutputColumnNames(options);
    Row row;
    if (!std::all_of(numbers.begin(), numbers.end(), [](double x) { return std::isfinite(x); })) {
        // No line of the converter holds such a number: the row of a bad line.
        for (const std::string& name : names) {
            if (name != "id") {
                row.Cells.emplace_back(name, name == "status" ? StatusWord(BadInput) : std::string_view());
            }
        }
        row.Reason = NotFinite;
        return row;
    }
    std::string text;
    ConvertAsLine(RowEngine(form, geodetic, roundTrip), numbers.data(), numbers.size(), text, row.Reason);
    // The default row holds numbers, words and angles, none of them quoted: its cells are its commas' parts.
    std::size_t start = 0;
    for (const std::string& name : names) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (name != "id") {
            row.Cells.emplace_back(name, text.substr(start, comma - start));
        }
        start = comma + 1;
    }
    const double h = numbers.size() > 2 ? numbers[2] : 0.0;
    if (height == Height::Keep) {
        for (auto& [name, cell] : row.Cells) {
            if ((name == "H07" || name == "H87") && !cell.empty()) {
                cell = ShortestFixedText(h);
            }
        }
    }
    return row;
}

void Engine::ConvertValues(InputForm form, const Points& points, Height height, int threads,
                           const std::array<double*, ValueCount>& columns, Outcomes& outcomes) const {
    InSlices(
        points.Count, threads, outcomes,
        [&](std::size_t begin, std::size_t end, std::vector<std::pair<std::size_t, std::string>>& reasons) {
            ValueEngine values(path_, grid_);
            std::unique_ptr<batch::PointEngine> converter; // for the reasons, when a point is not ok
            std::array<double, ValueCount> row{};
            std::string text;
            for (std::size_t r = begin; r < end; ++r) {
                const std::array<double, 3> numbers = RowNumbers(points, r);
                Status status = 0;
                if (!AllFinite(points, r)) {
                    row.fill(Missing);
                    status = static_cast<Status>(batch::PointStatus::BadInput);
                    reasons.emplace_back(r, NotFinite);
                } else if (!values.Convert(form, numbers, points.Dims == 2, status, row)) {
                    row.fill(Missing);
                    status = static_cast<Status>(batch::PointStatus::NonFinite); // the reader says which
                }
                if (status != static_cast<Status>(batch::PointStatus::Ok) &&
                    status != static_cast<Status>(batch::PointStatus::BadInput)) {
                    if (!converter) {
                        converter = MakePointEngine(path_, grid_, form, false, false);
                    }
                    std::string reason;
                    status = static_cast<Status>(
                        ConvertAsLine(*converter, numbers.data(), points.Dims, text, reason));
                    reasons.emplace_back(r, std::move(reason));
                }
                if (height == Height::Keep) {
                    for (const std::size_t c : {H07Column, H87Column}) {
                        if (!std::isnan(row[c])) {
                            row[c] = numbers[2];
                        }
                    }
                }
                for (std::size_t c = 0; c < ValueCount; ++c) {
                    columns[c][r] = row[c];
                }
                outcomes.Statuses[r] = status;
            }
        });
}

void Engine::ConvertCoordinates(InputForm from, InputForm to, const Points& points, Height height,
                                int threads, const std::array<double*, 3>& columns,
                                Outcomes& outcomes) const {
    InSlices(
        points.Count, threads, outcomes,
        [&](std::size_t begin, std::size_t end, std::vector<std::pair<std::size_t, std::string>>& reasons) {
            std::unique_ptr<batch::PointEngine> converter = MakePointEngine(path_, grid_, from, false, false);
            std::array<std::string, 3> texts;
            std::string reason;
            for (std::size_t r = begin; r < end; ++r) {
                const std::array<double, 3> numbers = RowNumbers(points, r);
                // As the layer converter takes a vertex: the engine's texts of the target form's
                // columns, each read back as the double nearest its decimal text.
                auto status = batch::PointStatus::BadInput;
                if (AllFinite(points, r)) {
                    status = converter->ConvertNumbers(numbers, to, texts, reason);
                } else {
                    reason = NotFinite;
                }
                std::array<double, 3> out{Missing, Missing, Missing};
                if (status == batch::PointStatus::Ok) {
                    for (std::size_t k = 0; k < 3; ++k) {
                        out[k] = ParseNumberStrict(texts[k]).value_or(Missing);
                    }
                    if (height == Height::Keep) {
                        out[2] = numbers[2];
                    }
                } else {
                    reasons.emplace_back(r, reason);
                }
                for (std::size_t k = 0; k < 3; ++k) {
                    columns[k][r] = out[k];
                }
                outcomes.Statuses[r] = static_cast<Status>(status);
            }
        });
}

} // namespace hte::python
