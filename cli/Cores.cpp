#include "cli/Cores.h"

#include <charconv>
#include <system_error>

#include <algorithm>
#include <cerrno>

#include <sched.h>

namespace hte::cli {

// sched_getaffinity fails with EINVAL when the mask given is smaller than the kernel's, which happens on
// machines with more than CPU_SETSIZE (1024) CPUs; the mask is then doubled until it fits.
int UsableCores(int max) {
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(static_cast<unsigned>(cpus));
        if (set == nullptr) {
            return 1;
        }
        const std::size_t size = CPU_ALLOC_SIZE(static_cast<unsigned>(cpus));
        CPU_ZERO_S(size, set);
        const int status = sched_getaffinity(0, size, set);
        const int error = errno;
        const int count = status == 0 ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (status == 0) {
            return std::clamp(count, 1, std::max(max, 1));
        }
        if (error != EINVAL) {
            return 1;
        }
    }
    return 1;
}

std::string ParseThreads(const std::string& value, int& threads) {
    int parsed = 0;
    const auto result = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (result.ec != std::errc{} || result.ptr != value.data() + value.size() || parsed < 1 ||
        parsed > MaxThreads) {
        return "--threads needs a whole number from 1 to " + std::to_string(MaxThreads);
    }
    threads = parsed;
    return {};
}

} // namespace hte::cli
