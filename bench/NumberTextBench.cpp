// Field text to number and back, with the texts a conversion reads and writes.
#include "base/NumberLayout.h"
#include "base/NumberText.h"
#include "bench/BenchSupport.h"

#include <array>

#include <benchmark/benchmark.h>

using namespace hte::base;

namespace hte::bench {
namespace {

// The order matters: the strict benchmarks index modulo 3 and so leave out the last text, the one
// with spaces. A new text for them must go before it, and their 3 must then grow.
const std::array<std::string, 4> Texts{"4234567.892", "-12.346", "2101000.25", " 1 234.5"};

void BM_ParseNumber(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        // All four texts take turns, so the time reported is a mean over them.
        benchmark::DoNotOptimize(ParseNumber(Texts[i++ % Texts.size()], ","));
    }
}
BENCHMARK(BM_ParseNumber);

void BM_ParseNumberStrict(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseNumberStrict(Texts[i++ % 3]));
    }
}
BENCHMARK(BM_ParseNumberStrict);

// The batch reader's form, the value through a reference and the flag returned.
void BM_ParseNumberStrictInto(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        double value = 0.0;
        // The flag and the value are each kept, so that neither result can be dropped as unused.
        benchmark::DoNotOptimize(ParseNumberStrict(Texts[i++ % 3], value));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseNumberStrictInto);

void BM_FormatNumber(benchmark::State& state, std::string_view pattern, double base) {
    double x = base;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatNumber(x, pattern, "."));
        // The step changes the digits from one call to the next. It also adds up: after a million
        // iterations x has grown by about 12300.
        x += 0.0123;
    }
}
BENCHMARK_CAPTURE(BM_FormatNumber, Coordinate, Pattern::Coordinate, 4234567.8916);
// Only the first five values are negative, -0.0567 to -0.0075; the sixth is 0.0048.
BENCHMARK_CAPTURE(BM_FormatNumber, NodeCorrection, Pattern::NodeCorrection, -0.0567);
BENCHMARK_CAPTURE(BM_FormatNumber, Correction, Pattern::Correction, 0.1234);

// The converter's row writer: the format resolved once, the text written straight into a row buffer.
void BM_FormatNumberToRow(benchmark::State& state, std::string_view pattern, double base) {
    const NumberFormat format(pattern);
    std::array<char, base::detail::RowRoom> row{};
    double x = base;
    for (auto _ : state) {
        // Each call writes from the start of the row again, so the buffer needs room for one text
        // however long the run is.
        benchmark::DoNotOptimize(base::detail::FormatNumberToRow(row.data(), x, format));
        benchmark::ClobberMemory();
        x += 0.0123;
    }
}
BENCHMARK_CAPTURE(BM_FormatNumberToRow, Coordinate, Pattern::Coordinate, 4234567.8916);
BENCHMARK_CAPTURE(BM_FormatNumberToRow, NodeCorrection, Pattern::NodeCorrection, -0.0567);
BENCHMARK_CAPTURE(BM_FormatNumberToRow, Correction, Pattern::Correction, 0.1234);

void BM_FormatNumberInt(benchmark::State& state) {
    std::int32_t i = 57;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatNumber(i, Pattern::CellIndex, "."));
        // The index runs from 57 to 499, then from 0, so it has one to three digits and cannot
        // overflow.
        i = (i + 1) % 500;
    }
}
BENCHMARK(BM_FormatNumberInt);

} // namespace
} // namespace hte::bench
