// The main of a command-line tool around its testable main: the standard descriptors made safe first, the
// signals that end a run made to remove its temporary files, the arguments as strings, standard output
// through a stream that keeps the system's reason for a failed write.
#pragma once

#include "cli/OutputFile.h"
#include "cli/StandardStreams.h"

#include <iostream>
#include <string>
#include <vector>

namespace hte::cli {

using ToolMainFunction = int (*)(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                                 std::ostream& err);

inline int RunToolMain(int argc, char** argv, const char* program, ToolMainFunction main) {
    OccupyClosedStandardStreams();
    InstallSignalCleanup();
    std::ios::sync_with_stdio(false);
    survey::DescriptorStream out(1);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = main(args, std::cin, out, std::cerr);
    out.flush();
    if (!out && status != 2) { // a status of 2 has told its failure already
        std::cerr << program << ": cannot write the output: " << survey::WriteFailure(out) << "\n";
        return 2;
    }
    return status;
}

} // namespace hte::cli
