// htrs-egsa-grid: the grid tool's command line.
#include "tools/common/OutputFile.h"
#include "tools/common/StandardStreams.h"
#include "tools/grid/GridTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    hte::tools::OccupyClosedStandardStreams();
    std::ios::sync_with_stdio(false);
    hte::tools::DescriptorStream out(1);
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = hte::tools::GridToolMain(args, std::cin, out, std::cerr);
    out.flush();
    if (!out) {
        std::cerr << "htrs-egsa-grid: cannot write the output: " << hte::tools::WriteFailure(out) << "\n";
        return 2;
    }
    return status;
}
