// The batch converter's run around the points: splitting the input into lines, or taking blocks of lines
// whole, on the thread that reads, and handing blocks to the workers and back in order. Both are serial parts
// of a run on every core, so their cost per line and per block bounds how far more threads can take it.
#include "batch/BlockPool.h"
#include "survey/LineReader.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace hte::bench {
namespace {

// 100,000 point lines as a survey file holds them (id, then X, Y, Z), with LF or CRLF ends.
std::string PointLines(const char* end) {
    std::string text = "id,X,Y,Z";
    text += end;
    for (int k = 0; k < 100000; ++k) {
        text += 'R';
        text += std::to_string(k);
        text += ",4918004.3718,1880670.8543,3590726.1708";
        text += end;
    }
    return text;
}

void BM_LineReader(benchmark::State& state, const char* end) {
    const std::string text = PointLines(end);
    std::uint64_t lines = 0;
    for (auto _ : state) {
        std::istringstream in(text);
        survey::LineReader reader(in);
        survey::LineReader::Line line;
        while (reader.Next(line)) {
            benchmark::DoNotOptimize(line.Text.data());
            ++lines;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(lines));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_LineReader, Lf, "\n");
BENCHMARK_CAPTURE(BM_LineReader, Crlf, "\r\n");

// The same lines as the reading thread of a run on many threads hands them over: taken whole in blocks of
// 64 KiB (the header line read on its own first), split into lines by the thread that converts each block.
void BM_LineReaderTakeLines(benchmark::State& state, const char* end) {
    const std::string text = PointLines(end);
    std::uint64_t lines = 0;
    std::string block;
    for (auto _ : state) {
        std::istringstream in(text);
        survey::LineReader reader(in);
        survey::LineReader::Line line;
        reader.Next(line);
        ++lines;
        while (true) {
            block.clear();
            if (const std::size_t taken = reader.TakeLines(block, 64 * 1024); taken > 0) {
                benchmark::DoNotOptimize(block.data());
                lines += taken;
            } else if (reader.Next(line)) {
                ++lines;
            } else {
                break;
            }
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(lines));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_LineReaderTakeLines, Lf, "\n");
BENCHMARK_CAPTURE(BM_LineReaderTakeLines, Crlf, "\r\n");

// The pool's own cost per block: blocks with next to no work, so that the time is the hand-over, the queue
// and the ordered write.
void BM_BlockPoolHandOver(benchmark::State& state) {
    const auto threads = static_cast<std::size_t>(state.range(0));
    constexpr int Blocks = 20000;
    std::uint64_t sum = 0;
    for (auto _ : state) {
        batch::OrderedBlockPool<std::uint64_t> pool(
            threads, [](std::size_t, std::uint64_t& block) { block = block * 2654435761U + 1; },
            [&sum](std::uint64_t& block) { sum += block; });
        for (int k = 0; k < Blocks; ++k) {
            pool.Fill() = static_cast<std::uint64_t>(k);
            pool.Submit();
        }
        pool.Finish();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * Blocks);
}
BENCHMARK(BM_BlockPoolHandOver)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(15)->UseRealTime();

} // namespace
} // namespace hte::bench
