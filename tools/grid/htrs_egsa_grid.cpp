// htrs-egsa-grid: the grid tool's command line.
#include "tools/grid/GridTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = hte::tools::GridToolMain(args, std::cin, std::cout, std::cerr);
    // Buffered output may fail only when it is written out, so the flush must come before the
    // stream check; a failure replaces the tool's status with 2.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "htrs-egsa-grid: cannot write the output\n";
        return 2;
    }
    return status;
}
