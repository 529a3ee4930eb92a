// Each geodesy routine on its own: the pure formulas and the WorkingSet routines around them.
#include "bench/BenchSupport.h"
#include "engine/Routines.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"

#include <benchmark/benchmark.h>

using namespace hte::engine;
using namespace hte::geodesy;

namespace hte::bench {
namespace {

const std::vector<BenchPoint>& P() {
    return Points(DemoGridPath());
}

void BM_ToGeodetic(benchmark::State& state) {
    const auto& points = P();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = points[i++ % points.size()];
        benchmark::DoNotOptimize(ToGeodetic(p.X07, p.Y07, p.Z07));
    }
}
BENCHMARK(BM_ToGeodetic);

void BM_ToCartesian(benchmark::State& state) {
    const auto& points = P();
    std::vector<Geodetic> geo;
    for (const auto& p : points) {
        geo.push_back(ToGeodetic(p.X07, p.Y07, p.Z07));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& g = geo[i++ % geo.size()];
        benchmark::DoNotOptimize(ToCartesian(g.Lat, g.Lon, g.Height));
    }
}
BENCHMARK(BM_ToCartesian);

void BM_MeridianArc(benchmark::State& state) {
    double phi = 0.6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeridianArc(phi));
        phi = phi < 0.73 ? phi + 1e-4 : 0.6;
    }
}
BENCHMARK(BM_MeridianArc);

void BM_ToTm(benchmark::State& state) {
    const auto& points = P();
    std::vector<Geodetic> geo;
    for (const auto& p : points) {
        geo.push_back(ToGeodetic(p.X07, p.Y07, p.Z07));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& g = geo[i++ % geo.size()];
        benchmark::DoNotOptimize(ToTm(g.Lat, g.Lon));
    }
}
BENCHMARK(BM_ToTm);

void BM_FromTm(benchmark::State& state) {
    const auto& points = P();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = points[i++ % points.size()];
        benchmark::DoNotOptimize(FromTm(p.E07, FromTm07Northing(p.N07)));
    }
}
BENCHMARK(BM_FromTm);

void BM_Shift(benchmark::State& state) {
    const auto& points = P();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = points[i++ % points.size()];
        benchmark::DoNotOptimize(Shift(HtrsToEgsa, p.X07, p.Y07, p.Z07));
    }
}
BENCHMARK(BM_Shift);

// The WorkingSet routines as a conversion calls them, in one chain: shift, to geodetic, project.
void BM_WorkingSetChain(benchmark::State& state) {
    const auto& points = P();
    std::size_t i = 0;
    WorkingSet ws;
    for (auto _ : state) {
        const auto& p = points[i++ % points.size()];
        ws.CurX = p.X07;
        ws.CurY = p.Y07;
        ws.CurZ = p.Z07;
        ShiftHtrsToEgsa(ws);
        XyzToGeodetic(ws);
        GeodeticToTm(ws);
        TmToGeodetic(ws);
        GeodeticToXyz(ws);
        benchmark::DoNotOptimize(ws);
    }
}
BENCHMARK(BM_WorkingSetChain);

// The HTRS07 position and its shifted EGSA-87 position to latitude, longitude, height and TM, as an HTRS07
// X, Y, Z conversion takes them: one after the other (ToGeodetic with the latitude's trigonometry, then ToTm
// with it), and side by side (ToGeodeticPair, ToTmPair), which gives the same bits.
void BM_GeodeticAndTmTwo(benchmark::State& state, bool sideBySide) {
    const auto& points = P();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = points[i++ % points.size()];
        const Cartesian shifted = Shift(HtrsToEgsa, p.X07, p.Y07, p.Z07);
        const std::array<Cartesian, 2> in{Cartesian{p.X07, p.Y07, p.Z07}, shifted};
        std::array<Geodetic, 2> at;
        std::array<SinCosTan, 2> trig{};
        if (sideBySide) {
            ToGeodeticPair(in, at, trig);
            benchmark::DoNotOptimize(ToTmPair(at, trig));
        } else {
            for (std::size_t k = 0; k < 2; ++k) {
                at[k] = ToGeodetic(in[k].X, in[k].Y, in[k].Z, trig[k]);
                benchmark::DoNotOptimize(ToTm(at[k].Lat, at[k].Lon, trig[k]));
            }
        }
    }
}
BENCHMARK_CAPTURE(BM_GeodeticAndTmTwo, OneAfterTheOther, false);
BENCHMARK_CAPTURE(BM_GeodeticAndTmTwo, SideBySide, true);

} // namespace
} // namespace hte::bench
