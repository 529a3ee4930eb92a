// hte_write_demo_grid OUT: writes the synthetic demo grid, the bytes of htrs-egsa-grid make-demo, at build
// time, so that every desktop build has it, a build of the window alone too (without the grid tool).
#include "grid/DemoGrid.h"

#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: hte_write_demo_grid OUT\n", stderr);
        return 2;
    }
    const std::vector<std::byte> bytes = hte::grid::DemoGridFile();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "hte_write_demo_grid: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
