// The ordered block pool on blocks of numbers: every block is worked on once, written once, one write at a
// time and in the order submitted, never more than the bound of blocks in flight, with any number of threads;
// the calling thread works on blocks only once the workers have more than they can take.
#include "batch/BlockPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

using namespace hte::batch;

namespace hte::test {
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
    std::atomic<int> writing{0};
    std::atomic<bool> writesOverlapped{false};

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
            if (writing.fetch_add(1) != 0) {
                writesOverlapped = true;
            }
            std::uint64_t want = Churn(block.Id);
            for (const std::uint64_t v : block.Values) {
                want += v;
            }
            EXPECT_EQ(block.Sum, want) << "block " << block.Id;
            EXPECT_EQ(block.Worked, 1) << "block " << block.Id;
            written.push_back(block.Id);
            --inFlight;
            writing.fetch_sub(1);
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
    EXPECT_LE(mostInFlight, OrderedBlockPool<Numbers>::BlocksInFlightPerThread * threads);
    EXPECT_FALSE(sameThreadTwice) << "two blocks ran at once under one thread index";
    EXPECT_FALSE(writesOverlapped) << "two blocks were written at once";
}

// The workers are held until the calling thread works on a block. It must go on submitting while fewer than
// the bound of blocks are in flight, and only then, with nothing written and at least two blocks queued for
// each worker besides its own, work on one itself. With one thread it works on every block as it is
// submitted.
TEST_P(BlockPoolTest, CallingThreadWorksOnlyOnceTheWorkersAreFull) {
    const std::size_t threads = GetParam();
    const std::size_t caller = threads - 1;
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::size_t submitted = 0;
    std::vector<std::size_t> callerWorkedAt; // blocks submitted when the calling thread began one
    std::vector<std::uint64_t> written;

    OrderedBlockPool<Numbers> pool(
        threads,
        [&](std::size_t thread, Numbers& block) {
            ++block.Worked;
            std::unique_lock lock(mutex);
            if (thread == caller) {
                callerWorkedAt.push_back(submitted);
                open = true;
                opened.notify_all();
            } else {
                opened.wait(lock, [&] { return open; });
            }
        },
        [&](Numbers& block) {
            EXPECT_EQ(block.Worked, 1) << "block " << block.Id;
            written.push_back(block.Id);
        });
    const std::size_t blocks = (OrderedBlockPool<Numbers>::BlocksInFlightPerThread + 3) * threads;
    for (std::uint64_t id = 0; id < blocks; ++id) {
        Numbers& block = pool.Fill();
        block.Id = id;
        block.Worked = 0;
        {
            std::lock_guard lock(mutex);
            ++submitted;
        }
        pool.Submit();
    }
    pool.Finish();

    ASSERT_FALSE(callerWorkedAt.empty());
    EXPECT_EQ(callerWorkedAt.front(),
              threads == 1 ? 1 : OrderedBlockPool<Numbers>::BlocksInFlightPerThread * threads)
        << "the calling thread took a block before the workers were full";
    if (threads == 1) {
        EXPECT_EQ(callerWorkedAt.size(), blocks);
    }
    ASSERT_EQ(written.size(), blocks);
    for (std::uint64_t id = 0; id < blocks; ++id) {
        EXPECT_EQ(written[id], id);
    }
}

// A flush after each run of writes: the blocks written since the last flush are not refilled or reused
// until it returns, every block is flushed once, in order, before Finish returns, and flushes never overlap
// a write. With one thread each block is flushed as soon as it is written.
TEST_P(BlockPoolTest, WrittenBlocksStayAsTheyAreUntilTheFlush) {
    const std::size_t threads = GetParam();
    constexpr std::uint64_t Blocks = 3000;
    std::vector<std::pair<const Numbers*, std::uint64_t>> kept; // written, not yet flushed: the block, its id
    std::vector<std::uint64_t> flushed;
    std::size_t flushes = 0;
    std::atomic<int> writing{0};
    std::atomic<bool> overlapped{false};

    OrderedBlockPool<Numbers> pool(
        threads, [&](std::size_t, Numbers& block) { block.Sum = Churn(block.Id); },
        [&](Numbers& block) {
            overlapped = overlapped || writing.fetch_add(1) != 0;
            kept.emplace_back(&block, block.Id);
            writing.fetch_sub(1);
        },
        [&] {
            overlapped = overlapped || writing.fetch_add(1) != 0;
            for (const auto& [block, id] : kept) {
                EXPECT_EQ(block->Id, id) << "a block was reused before its flush";
                EXPECT_EQ(block->Sum, Churn(id)) << "block " << id;
                flushed.push_back(id);
            }
            kept.clear();
            ++flushes;
            writing.fetch_sub(1);
        });
    for (std::uint64_t id = 0; id < Blocks; ++id) {
        Numbers& block = pool.Fill();
        block.Id = id;
        block.Sum = 0;
        pool.Submit();
    }
    pool.Finish();

    EXPECT_TRUE(kept.empty()) << "written blocks left without a flush";
    ASSERT_EQ(flushed.size(), Blocks);
    for (std::uint64_t id = 0; id < Blocks; ++id) {
        ASSERT_EQ(flushed[id], id);
    }
    EXPECT_FALSE(overlapped) << "a flush ran beside a write";
    if (threads == 1) {
        EXPECT_EQ(flushes, Blocks);
    }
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
} // namespace hte::test
