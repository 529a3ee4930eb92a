// Each whole conversion command, as the window and the batch converter run it: inputs typed into the fields
// of a window without a display, the command run, every output written as text.
#include "bench/BenchSupport.h"
#include "core/Application.h"
#include "core/Forms.h"
#include "grid/GridFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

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
            window.SetFieldText(command.Of.Inputs[k], texts[k]);
        }
        failures += (app.*command.Of.Run)() != CommandOutcome::Done ? 1 : 0;
    }
    state.counters["failed"] = static_cast<double>(failures);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_Convert, FromHtrs07Xyz / InMemory, Xyz07, OpenInMemoryReader);
BENCHMARK_CAPTURE(BM_Convert, FromTm07 / InMemory, Tm07, OpenInMemoryReader);
BENCHMARK_CAPTURE(BM_Convert, FromTm87 / InMemory, Tm87, OpenInMemoryReader);
BENCHMARK_CAPTURE(BM_Convert, FromHtrs07Xyz / Pread, Xyz07, OpenPreadReader);

} // namespace
} // namespace hte::bench
