// Shared pieces of the benchmarks: a window without a display and a fixed set of points over Greece.
#pragma once

#include "window/MemoryWindow.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace hte::bench {

// The benchmarks run the commands on the in-memory window that the batch converter uses.
using BenchWindow = MemoryWindow;

// One point in its three input forms, as the fields would hold them (three decimals).
struct BenchPoint {
    double X07, Y07, Z07; // HTRS07 Cartesian, metres
    double E07, N07, H07; // TM07, northing with the false northing of -2,000,000 m
    std::array<std::string, 3> Xyz07Text, Tm07Text, Tm87Text;
};

// A deterministic scatter of points inside the synthetic demo grid (TM07 E 200 to 800 km, N 1900 to 2600 km,
// heights 0 to 2000 m); the TM87 forms come from one conversion of each through the engine.
const std::vector<BenchPoint>& Points(const std::string& gridPath);

// The synthetic demo grid made by the build.
const std::string& DemoGridPath();

} // namespace hte::bench
