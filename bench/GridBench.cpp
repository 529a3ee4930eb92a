// Cell location and the reading and interpolation of a cell's four nodes, with both readers.
#include "bench/BenchSupport.h"
#include "engine/Routines.h"
#include "grid/Cell.h"
#include "grid/GridFile.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>

using namespace hte::engine;
using namespace hte::grid;

namespace hte::bench {
namespace {

// Gets the origin and spacing that the grid benchmarks below need. A header that cannot be read
// ends the whole run with exit status 2, as nothing here could be timed without it.
GridHeader ReadHeader(RecordReader& reader) {
    std::array<std::byte, 32> bytes{};
    if (!reader.ReadAt(0, bytes)) {
        std::fprintf(stderr, "cannot read the grid header\n");
        std::exit(2);
    }
    return DecodeHeader(bytes);
}

void BM_LocateCell(benchmark::State& state) {
    const auto& points = Points(DemoGridPath());
    auto opened = OpenInMemoryReader(DemoGridPath());
    const GridHeader h = ReadHeader(*opened.Reader);
    // The header is read before the loop, so only arithmetic is timed; the index wraps round the
    // points however many iterations run.
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = points[i++ % points.size()];
        const auto row = NodeIndexOf(p.N07, h.OriginNorth, h.Spacing);
        const auto col = NodeIndexOf(p.E07, h.OriginEast, h.Spacing);
        // Both indices are dereferenced, so the points must lie where NodeIndexOf finds a node.
        benchmark::DoNotOptimize(OffsetInCell(p.E07, *col, h.OriginEast, h.Spacing));
        benchmark::DoNotOptimize(OffsetInCell(p.N07, *row, h.OriginNorth, h.Spacing));
    }
}
BENCHMARK(BM_LocateCell);

// Four node records read and two corrections interpolated, as ReadCellAndInterpolate does.
template <OpenResult (*Open)(const std::string&)> void BM_ReadCellAndInterpolate(benchmark::State& state) {
    const auto& points = Points(DemoGridPath());
    auto opened = Open(DemoGridPath());
    RecordReader& reader = *opened.Reader;
    const GridHeader h = ReadHeader(reader);
    WorkingSet ws;
    // The cells are square and of one size, so the width and height are set once, outside the
    // timing.
    ws.CellWidth = ws.CellHeight = h.Spacing;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = points[i++ % points.size()];
        const std::int32_t row = *NodeIndexOf(p.N07, h.OriginNorth, h.Spacing);
        const std::int32_t col = *NodeIndexOf(p.E07, h.OriginEast, h.Spacing);
        ws.CellU = OffsetInCell(p.E07, col, h.OriginEast, h.Spacing);
        ws.CellV = OffsetInCell(p.N07, row, h.OriginNorth, h.Spacing);
        // The column varies first: row 5, column 8 gives (5,8), (5,9), (6,8), (6,9). Slot k of
        // NodeDe and NodeDn belongs to the same corner.
        const std::array<std::pair<int, int>, 4> corners{
            {{row, col}, {row, col + 1}, {row + 1, col}, {row + 1, col + 1}}};
        for (std::size_t k = 0; k < 4; ++k) {
            const auto node = ReadNode(reader, h, corners[k].first, corners[k].second);
            ws.NodeDe[k] = node->DeCode / 100.0;
            ws.NodeDn[k] = node->DnCode / 100.0;
        }
        // With 100.0 divided out twice, four nodes of code 250 become 2.5 each and give a
        // correction of 0.025.
        ws.CorrDe = BilinearValue(ws) / 100.0;
        // BilinearValue interpolates NodeDe, so the Dn values are copied there for the second
        // call. CorrDe must be taken before this; the next iteration refills both arrays.
        ws.NodeDe = ws.NodeDn;
        ws.CorrDn = BilinearValue(ws) / 100.0;
        benchmark::DoNotOptimize(ws);
    }
}
BENCHMARK(BM_ReadCellAndInterpolate<OpenInMemoryReader>)->Name("BM_ReadCellAndInterpolate/InMemory");
BENCHMARK(BM_ReadCellAndInterpolate<OpenPreadReader>)->Name("BM_ReadCellAndInterpolate/Pread");

void BM_BilinearValue(benchmark::State& state) {
    WorkingSet ws;
    ws.CellWidth = ws.CellHeight = 2000.0;
    ws.NodeDe = {12.5, -3.25, 7.0, 1.5};
    double u = 0.0;
    for (auto _ : state) {
        ws.CellU = u;
        ws.CellV = 2000.0 - u;
        benchmark::DoNotOptimize(BilinearValue(ws));
        // U runs from 0 in steps of 0.7 and starts again after about 1999.2, so U and V both stay
        // inside the 2000 cell.
        u = u < 1999.0 ? u + 0.7 : 0.0;
    }
}
BENCHMARK(BM_BilinearValue);

} // namespace
} // namespace hte::bench
