// The default thread count follows the affinity mask: the test narrows its own thread's mask and reads the
// count back, then puts the mask back as it was.
#include "cli/Cores.h"

#include <gtest/gtest.h>

#include <sched.h>

using namespace hte::cli;

namespace hte::test {
namespace {

class CoresTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sched_getaffinity(0, sizeof(saved_), &saved_), 0); }
    void TearDown() override { sched_setaffinity(0, sizeof(saved_), &saved_); }

    // The first count CPUs of the saved mask, as the calling thread's mask; false when it has fewer.
    bool Narrow(int count) {
        cpu_set_t set;
        CPU_ZERO(&set);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &set);
                ++taken;
            }
        }
        return taken == count && sched_setaffinity(0, sizeof(set), &set) == 0;
    }

    cpu_set_t saved_{};
};

TEST_F(CoresTest, CountsTheCpusOfTheAffinityMask) {
    ASSERT_TRUE(Narrow(1));
    EXPECT_EQ(UsableCores(256), 1);
    if (!Narrow(2)) {
        GTEST_SKIP() << "this process may run on one CPU only";
    }
    EXPECT_EQ(UsableCores(256), 2);
    EXPECT_EQ(UsableCores(1), 1) << "capped at the most threads allowed";
}

TEST_F(CoresTest, IsTheWholeMaskWhenNothingIsNarrowed) {
    EXPECT_EQ(UsableCores(1 << 20), CPU_COUNT(&saved_));
    EXPECT_GE(UsableCores(0), 1) << "never fewer than one";
}

} // namespace
} // namespace hte::test
