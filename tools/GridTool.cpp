/*
 * Runs the grid tool's commands: it prints the help text or writes the synthetic demo grid.
 * GridToolMain picks the command from the first argument and returns the exit status that the
 * command gives back. Results go to out and problems to err, both passed in, so a caller can
 * capture them.
 */
#include "tools/GridTool.h"

#include "tools/DemoGrid.h"

#include <ostream>

namespace hte::tools {

const char* const GridToolHelp =
    R"(Usage: htrs-egsa-grid COMMAND ...

Commands:
  make-demo OUT
      Writes the SYNTHETIC demonstration grid to OUT. It is NOT the official correction grid: its
      corrections are a made-up smooth field for teaching and testing, and must not be used for survey
      work. The grid covers Greece in TM07: node (1, 1) at E 40000 m, N 1840000 m (TM07 northing),
      491 columns x 401 rows, spacing 2000 m. With x = (E - 500000) / 1000 and y = (N - 2240000) / 1000
      in kilometres and w(L) = 2 pi / L for a wavelength L in kilometres, the corrections in metres are
        de = 0.20 sin(w(420) x) cos(w(310) y) + 0.12 cos(w(260) (x + 0.6 y) + 0.7) + 0.05 sin(w(530) y)
        dn = 0.18 cos(w(360) x) sin(w(450) y) + 0.10 sin(w(300) (x - y) + 1.1) + 0.06 cos(w(610) x)
      (|de| <= 0.37 m, |dn| <= 0.34 m), stored as codes of 0.1 mm rounded half away from zero.
      The bytes are the same on every run.

  --help
      Shows this text.

Exit status: 0 success, 2 usage error or a file that cannot be written.
See the project's documentation (docs/) for the grid file format.
)";

namespace {

// Returns the status as well, so that a caller can report and leave in one statement.
int Usage(std::ostream& err, const std::string& problem) {
    err << "htrs-egsa-grid: " << problem << "\nTry 'htrs-egsa-grid --help'.\n";
    return 2;
}

int MakeDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The command name is counted: args[0] is make-demo and args[1] is OUT.
    if (args.size() != 2) {
        return Usage(err, "make-demo needs exactly one argument: OUT");
    }
    const std::string problem = WriteDemoGrid(args[1]);
    // WriteDemoGrid reports success by an empty text.
    if (!problem.empty()) {
        err << "htrs-egsa-grid: " << problem << "\n";
        return 2;
    }
    out << "wrote the synthetic demo grid (not the official grid) to " << args[1] << "\n";
    return 0;
}

} // namespace

int GridToolMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        return Usage(err, "missing command");
    }
    const std::string& command = args[0];
    // Arguments after a help command are ignored.
    if (command == "--help" || command == "-h" || command == "help") {
        out << GridToolHelp;
        return 0;
    }
    if (command == "make-demo") {
        return MakeDemo(args, out, err);
    }
    return Usage(err, "unknown command '" + command + "'");
}

} // namespace hte::tools
