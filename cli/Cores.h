// How many cores this process may run on, for the tools' default number of worker threads.
#pragma once

#include <string>

namespace hte::cli {

// The number of CPUs in the calling thread's affinity mask (as taskset or a container's CPU set leave it),
// at least 1 and at most max; 1 when the mask cannot be read.
int UsableCores(int max);

// The most worker threads a run takes (--threads), and the most the default gives.
inline constexpr int MaxThreads = 256;

// Reads the value of --threads into threads: empty, or the usage problem.
std::string ParseThreads(const std::string& value, int& threads);

} // namespace hte::cli
