// The project's sine, cosine, tangent and arctangent beside the C library's, on the arguments the formulas
// take (latitudes of Greece and their multiples, Bowring's ratios), and the joint function of the projection.
#include "geodesy/Trigonometry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace hte::geodesy;

namespace hte::bench {
namespace {

const std::vector<double>& Angles() {
    static const std::vector<double> angles = [] {
        std::mt19937_64 random(2100);
        std::uniform_real_distribution<double> latitude(0.59, 0.73);
        std::vector<double> out;
        for (int k = 0; k < 4096; ++k) {
            out.push_back(latitude(random) * (1 + k % 6)); // phi, 2 phi, ... 6 phi
        }
        return out;
    }();
    return angles;
}

// Arguments for the reductions: from 2^10 to 2^20, where pi/2 in parts reduces them (and the exact
// reduction the few within 2^-16 of a multiple of pi/2), and from 10^20 to 10^300, where the bits of 2/pi do.
std::vector<double> Spread(double low, double high) {
    std::mt19937_64 random(2101);
    std::uniform_real_distribution<double> exponent(std::log2(low), std::log2(high));
    std::vector<double> out;
    for (int k = 0; k < 4096; ++k) {
        out.push_back(std::exp2(exponent(random)));
    }
    return out;
}
const std::vector<double>& MidAngles() {
    static const std::vector<double> angles = Spread(0x1p10, 0x1p20);
    return angles;
}
const std::vector<double>& FarAngles() {
    static const std::vector<double> angles = Spread(1e20, 1e300);
    return angles;
}

template <double (*F)(double), const std::vector<double>& (*Arguments)() = Angles>
void Run(benchmark::State& state) {
    const std::vector<double>& angles = Arguments();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(F(angles[i++ % angles.size()]));
    }
}

double StdSin(double x) {
    return std::sin(x);
}
double StdCos(double x) {
    return std::cos(x);
}
double StdTan(double x) {
    return std::tan(x);
}
double StdAtan(double x) {
    return std::atan(x);
}
double SinCosTanSum(double x) {
    const SinCosTan t = SinCosTanOf(x);
    return t.Sin + t.Cos + t.Tan;
}
double StdSinCosTanSum(double x) {
    return std::sin(x) + std::cos(x) + std::tan(x);
}

BENCHMARK(Run<Sin>)->Name("BM_Sin");
BENCHMARK(Run<StdSin>)->Name("BM_Sin_CLibrary");
BENCHMARK(Run<Cos>)->Name("BM_Cos");
BENCHMARK(Run<StdCos>)->Name("BM_Cos_CLibrary");
BENCHMARK(Run<Tan>)->Name("BM_Tan");
BENCHMARK(Run<StdTan>)->Name("BM_Tan_CLibrary");
BENCHMARK(Run<Atan>)->Name("BM_Atan");
BENCHMARK(Run<StdAtan>)->Name("BM_Atan_CLibrary");
BENCHMARK(Run<SinCosTanSum>)->Name("BM_SinCosTanOf");
BENCHMARK(Run<StdSinCosTanSum>)->Name("BM_SinCosTan_CLibrary");
BENCHMARK(Run<Sin, MidAngles>)->Name("BM_Sin_2p10To2p20");
BENCHMARK(Run<StdSin, MidAngles>)->Name("BM_Sin_2p10To2p20_CLibrary");
BENCHMARK(Run<Cos, MidAngles>)->Name("BM_Cos_2p10To2p20");
BENCHMARK(Run<Sin, FarAngles>)->Name("BM_Sin_1e20To1e300");
BENCHMARK(Run<StdSin, FarAngles>)->Name("BM_Sin_1e20To1e300_CLibrary");
BENCHMARK(Run<Cos, FarAngles>)->Name("BM_Cos_1e20To1e300");

} // namespace
} // namespace hte::bench
