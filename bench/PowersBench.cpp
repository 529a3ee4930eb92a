// The powers of the projection series (A^3 ... A^6 of one point, as ToTm takes them) by std::pow and by the
// compensated products that replace it.
#include "geodesy/Powers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

using namespace hte::geodesy;

namespace hte::bench {
namespace {

// A = cos phi (lam - lam0) of points in and around Greece.
const std::vector<double>& Arguments() {
    static const std::vector<double> arguments = [] {
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> a(-0.12, 0.12);
        std::vector<double> v(4096);
        for (double& x : v) {
            x = a(random);
        }
        return v;
    }();
    return arguments;
}

void BM_PowersOfA_StdPow(benchmark::State& state) {
    const auto& args = Arguments();
    std::size_t i = 0;
    for (auto _ : state) {
        const double A = args[i++ % args.size()];
        benchmark::DoNotOptimize(std::pow(A, 3) + std::pow(A, 4) + std::pow(A, 5) + std::pow(A, 6));
    }
}
BENCHMARK(BM_PowersOfA_StdPow);

void BM_PowersOfA_Compensated(benchmark::State& state) {
    const auto& args = Arguments();
    std::size_t i = 0;
    for (auto _ : state) {
        const double A = args[i++ % args.size()];
        benchmark::DoNotOptimize(Cube(A) + Pow4(A) + Pow5(A) + Pow6(A));
    }
}
BENCHMARK(BM_PowersOfA_Compensated);

} // namespace
} // namespace hte::bench
