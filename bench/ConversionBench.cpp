// Each whole conversion command, as the window and the batch converter run it: inputs typed into the fields
// of a window without a display, the command run, every output written as text. Then one point through the
// batch engine both ways: a CSV line to its row, as the converter does, and numbers to the target form's
// three values, as the layer converter does.
#include "base/NumberText.h"
#include "batch/Batch.h"
#include "bench/BenchSupport.h"
#include "engine/Conversion.h"
#include "grid/GridFile.h"
#include "grid/ToolGrid.h"
#include "window/Application.h"
#include "window/FormFields.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

using namespace hte::base;
using namespace hte::engine;
using namespace hte::grid;
using namespace hte::window;

namespace hte::bench {
namespace {

// A window form with the bench points' texts of that form.
struct Command {
    const Form& Of;
    std::array<std::string, 3> BenchPoint::*Texts;
};

const Command Xyz07{FormOf(InputForm::Xyz07), &BenchPoint::Xyz07Text};
const Command Tm07{FormOf(InputForm::Tm07), &BenchPoint::Tm07Text};
const Command Tm87{FormOf(InputForm::Tm87), &BenchPoint::Tm87Text};

void BM_Convert(benchmark::State& state, const Command& command, GridOpener open) {
    const auto& points = Points(DemoGridPath());
    BenchWindow window(DemoGridPath());
    AppOptions options;
    options.OpenGrid = std::move(open);
    Application app(window, options);
    app.StartUp();
    app.LoadGrid();
    if (!app.GridLoaded()) {
        std::fprintf(stderr, "the grid did not load\n");
        std::exit(2);
    }
    std::size_t i = 0;
    long failures = 0;
    for (auto _ : state) {
        const auto& texts = points[i++ % points.size()].*command.Texts;
        for (std::size_t k = 0; k < 3; ++k) {
            window.SetFieldText(FieldsOf(command.Of.Id).Inputs[k], texts[k]);
        }
        failures += (app.*FieldsOf(command.Of.Id).Run)() != CommandOutcome::Done ? 1 : 0;
    }
    state.counters["failed"] = static_cast<double>(failures);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_Convert, FromHtrs07Xyz / InMemory, Xyz07, OpenInMemoryReader);
BENCHMARK_CAPTURE(BM_Convert, FromTm07 / InMemory, Tm07, OpenInMemoryReader);
BENCHMARK_CAPTURE(BM_Convert, FromTm87 / InMemory, Tm87, OpenInMemoryReader);
BENCHMARK_CAPTURE(BM_Convert, FromHtrs07Xyz / Pread, Xyz07, OpenPreadReader);

// One point as numbers through the engine's Convert into one value, as each worker of the converter does.
void BM_ConvertValue(benchmark::State& state, const Command& command) {
    const auto& points = Points(DemoGridPath());
    ToolGrid grid;
    if (!LoadToolGrid(DemoGridPath(), grid).empty()) {
        std::fprintf(stderr, "the grid did not load\n");
        std::exit(2);
    }
    std::vector<std::array<double, 3>> numbers;
    for (const BenchPoint& point : points) {
        const auto& texts = point.*command.Texts;
        numbers.push_back({ParseNumber(texts[0]), ParseNumber(texts[1]), ParseNumber(texts[2])});
    }
    const ConversionGrid view = GridOf(grid);
    Conversion c;
    std::size_t i = 0;
    long failures = 0;
    for (auto _ : state) {
        const std::array<double, 3>& n = numbers[i++ % numbers.size()];
        Convert(view, command.Of.Id, n[0], n[1], n[2], {}, c);
        failures += c.Result != Outcome::Ok ? 1 : 0;
    }
    state.counters["failed"] = static_cast<double>(failures);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_ConvertValue, FromHtrs07Xyz, Xyz07);
BENCHMARK_CAPTURE(BM_ConvertValue, FromTm07, Tm07);
BENCHMARK_CAPTURE(BM_ConvertValue, FromTm87, Tm87);

// The batch engine of a TM07 input, as the converter and the layer converter create it.
std::unique_ptr<batch::PointEngine> Tm07Engine() {
    batch::BatchOptions options;
    options.GridPath = DemoGridPath();
    options.From = InputForm::Tm07;
    options.Quiet = true;
    std::ostringstream err;
    std::vector<std::unique_ptr<batch::PointEngine>> engines = batch::CreateEngines(options, err);
    if (engines.size() != 1) {
        std::fprintf(stderr, "the engine did not load: %s\n", err.str().c_str());
        std::exit(2);
    }
    return std::move(engines.front());
}

void BM_EngineLine(benchmark::State& state) {
    const auto& points = Points(DemoGridPath());
    std::vector<std::string> lines;
    for (const BenchPoint& point : points) {
        lines.push_back(point.Tm07Text[0] + "," + point.Tm07Text[1] + "," + point.Tm07Text[2]);
    }
    std::unique_ptr<batch::PointEngine> engine = Tm07Engine();
    std::string row;
    std::string err;
    std::size_t i = 0;
    for (auto _ : state) {
        row.clear();
        err.clear();
        benchmark::DoNotOptimize(engine->ConvertLine(1, lines[i++ % lines.size()], false, row, err));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineLine);

void BM_EngineNumbers(benchmark::State& state) {
    const auto& points = Points(DemoGridPath());
    std::vector<std::array<double, 3>> numbers;
    for (const BenchPoint& point : points) {
        numbers.push_back(
            {ParseNumber(point.Tm07Text[0]), ParseNumber(point.Tm07Text[1]), ParseNumber(point.Tm07Text[2])});
    }
    std::unique_ptr<batch::PointEngine> engine = Tm07Engine();
    std::array<std::string, 3> values;
    std::string reason;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            engine->ConvertNumbers(numbers[i++ % numbers.size()], InputForm::Tm87, values, reason));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineNumbers);

} // namespace
} // namespace hte::bench
