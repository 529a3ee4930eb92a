/*
 * Supplies the benchmarks with a grid path and a set of points, each made on first use and kept in
 * a function-local static for the rest of the process. The points are drawn at random in TM07,
 * turned into Cartesian by the geodesy formulas, and sent through the application's own TM07
 * command on an in-memory window to get their TM87 texts.
 */
#include "bench/BenchSupport.h"

#include "base/NumberText.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "grid/GridFile.h"
#include "window/Application.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

using namespace hte::base;
using namespace hte::engine;
using namespace hte::geodesy;
using namespace hte::grid;
using namespace hte::window;

namespace hte::bench {

const std::string& DemoGridPath() {
    // The check runs once, on the first call; a missing grid ends the process with status 2, so
    // callers never receive a path that failed it.
    static const std::string path = [] {
        const char* env = std::getenv("HTE_BENCH_GRID");
        std::string p = env != nullptr ? env : HTE_DEMO_GRID;
        if (!std::filesystem::exists(p)) {
            std::fprintf(stderr, "grid not found: %s (build the demo_grid target or set HTE_BENCH_GRID)\n",
                         p.c_str());
            std::exit(2);
        }
        return p;
    }();
    return path;
}

const std::vector<BenchPoint>& Points(const std::string& gridPath) {
    // Built from the gridPath of the first call; later calls return the same points whatever path
    // they pass.
    static const std::vector<BenchPoint> points = [&] {
        // The fixed seed repeats the same draws from run to run, which keeps timings comparable.
        std::mt19937_64 random(20070101);
        std::uniform_real_distribution<double> east(200000.0, 800000.0);
        std::uniform_real_distribution<double> north(1900000.0, 2600000.0);
        std::uniform_real_distribution<double> height(0.0, 2000.0);
        BenchWindow window(gridPath);
        AppOptions options;
        options.OpenGrid = OpenInMemoryReader;
        Application app(window, options);
        app.StartUp();
        app.LoadGrid();
        std::vector<BenchPoint> out;
        // Counts accepted points, not draws, so the set has exactly 4096 however many are
        // rejected.
        while (out.size() < 4096) {
            BenchPoint p{};
            p.E07 = east(random);
            p.N07 = north(random);
            p.H07 = height(random);
            const LatLon ll = FromTm(p.E07, FromTm07Northing(p.N07));
            const Cartesian c = ToCartesian(ll.Lat, ll.Lon, p.H07);
            p.X07 = c.X;
            p.Y07 = c.Y;
            p.Z07 = c.Z;
            p.Xyz07Text = {FormatNumber(c.X, "0.000"), FormatNumber(c.Y, "0.000"),
                           FormatNumber(c.Z, "0.000")};
            p.Tm07Text = {FormatNumber(p.E07, "0.000"), FormatNumber(p.N07, "0.000"),
                          FormatNumber(p.H07, "0.000")};
            window.Reset();
            // The command reads the three-decimal texts, so Tm87Text follows from the rounded E, N
            // and H, while X07, Y07 and Z07 come from the unrounded draws.
            window.SetFieldText(Text2(5), p.Tm07Text[0]);
            window.SetFieldText(Text2(6), p.Tm07Text[1]);
            window.SetFieldText(Text2(7), p.Tm07Text[2]);
            if (app.ConvertFromTm07() != CommandOutcome::Done) {
                continue; // a point the grid does not cover; draw another
            }
            // Copied into strings of their own, because the next draw reuses the window.
            p.Tm87Text = {std::string(window.Field(Text4(2))), std::string(window.Field(Text4(3))),
                          std::string(window.Field(Text4(4)))};
            out.push_back(std::move(p));
        }
        return out;
    }();
    return points;
}

} // namespace hte::bench
