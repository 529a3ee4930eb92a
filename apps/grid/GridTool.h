// htrs-egsa-grid: inspects, exports, renders and checks correction grid files, and writes the synthetic
// demo grid.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace hte::apps {

// Runs the grid tool on its arguments (without the program name); in is the standard input for check.
// Returns the exit status: 0 success, 1 some points not covered (check), 2 usage error or a file that is
// not a valid grid.
int GridToolMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err);

extern const char* const GridToolHelp;

// Writes the synthetic demo grid (make-demo); the bytes are the same on every run. Empty string on success,
// else the reason.
std::string WriteDemoGrid(const std::string& path);

} // namespace hte::apps
