// The ordered block pool on blocks of numbers: every block is worked on once, written once and in the order
// submitted, never more than 2 N in flight, with any number of threads.
#include "tools/common/BlockPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace hte::tools {
namespace {

struct Numbers {
    std::uint64_t Id = 0;
    std::vector<std::uint64_t> Values;
    std::uint64_t Sum = 0;
    int Worked = 0;
};

// Work of uneven length, so that blocks finish out of order.
std::uint64_t Churn(std::uint64_t id) {
    std::uint64_t x = id * 2654435761U + 1;
    const std::uint64_t rounds = 200 + (id * 7919) % 5000;
    for (std::uint64_t k = 0; k < rounds; ++k) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    return x;
}

class BlockPoolTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(BlockPoolTest, WritesEveryBlockOnceInOrderWithBoundedBlocksInFlight) {
    const std::size_t threads = GetParam();
    constexpr std::uint64_t Blocks = 3000;
    std::vector<std::uint64_t> written;
    std::atomic<std::size_t> inFlight{0};
    std::size_t mostInFlight = 0;
    std::atomic<bool> sameThreadTwice{false};
    std::vector<std::atomic<int>> busy(threads);

    OrderedBlockPool<Numbers> pool(
        threads,
        [&](std::size_t thread, Numbers& block) {
            if (thread >= threads || busy[thread].fetch_add(1) != 0) {
                sameThreadTwice = true;
            }
            block.Sum = 0;
            for (const std::uint64_t v : block.Values) {
                block.Sum += v;
            }
            block.Sum += Churn(block.Id);
            ++block.Worked;
            busy[thread].fetch_sub(1);
        },
        [&](Numbers& block) {
            std::uint64_t want = Churn(block.Id);
            for (const std::uint64_t v : block.Values) {
                want += v;
            }
            EXPECT_EQ(block.Sum, want) << "block " << block.Id;
            EXPECT_EQ(block.Worked, 1) << "block " << block.Id;
            written.push_back(block.Id);
            --inFlight;
        });
    for (std::uint64_t id = 0; id < Blocks; ++id) {
        Numbers& block = pool.Fill();
        block.Id = id;
        block.Worked = 0;
        block.Values.assign(id % 17, id); // a reused block holds an earlier one's values until filled
        mostInFlight = std::max(mostInFlight, ++inFlight);
        pool.Submit();
    }
    pool.Finish();

    ASSERT_EQ(written.size(), Blocks);
    for (std::uint64_t id = 0; id < Blocks; ++id) {
        ASSERT_EQ(written[id], id);
    }
    EXPECT_LE(mostInFlight, 2 * threads);
    EXPECT_FALSE(sameThreadTwice) << "two blocks ran at once under one thread index";
}

INSTANTIATE_TEST_SUITE_P(Threads, BlockPoolTest, ::testing::Values(1, 2, 3, 8));

TEST(BlockPool, FinishWithNothingSubmittedStopsTheWorkers) {
    int calls = 0;
    OrderedBlockPool<Numbers> pool(
        4, [&](std::size_t, Numbers&) { ++calls; }, [&](Numbers&) { ++calls; });
    pool.Fill().Id = 1; // filled but never submitted, as when the input ends
    pool.Finish();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace hte::tools
