/*
 * Turns the program's arguments into one conversion run and its exit status. ParseCommandLine
 * fills a CommandLine through ApplyOption, and ConvertMain then answers help or version, or opens
 * the input, loads the engines and hands both to RunBatch. Output for standard output goes there
 * directly, while a named file goes through RunToFile, which commits or discards it by the status
 * of the run. The order matters: arguments are checked first, then the input and the grid, and the
 * output last. Problems travel as strings in which empty means success, and the failures detected
 * here end in status 2.
 */
#include "tools/convert/ConvertCommand.h"

#include "tools/common/Cores.h"
#include "tools/common/Options.h"
#include "tools/common/OutputFile.h"
#include "tools/common/StandardStreams.h"
#include "tools/convert/Batch.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>

namespace hte::tools {

// The extern declaration in the header gives this const pointer external linkage; without it a
// namespace-scope const would be local to this source. The raw literal ends at the first closing
// parenthesis directly followed by a double quote, so the text must not contain that pair. Options
// are described here by hand, so a change to the parser's table needs a matching change in the
// text.
const char* const ConvertHelp =
    R"(htrs-egsa-convert - converts files of points between HTRS07 and EGSA-87 as the window does

Usage: htrs-egsa-convert --grid FILE --from xyz07|tm07|tm87 [OPTION]... [INPUT|-]

Converts a file of points between HTRS07 and EGSA-87 with the same commands, the same correction grid
and the same number formats as the window: every value is the text the window shows for that point.

  --grid FILE        the correction grid file (for example the synthetic demo grid, which is NOT the
                     official grid)
  --from FORM        what the input holds:
                       xyz07  HTRS07 Cartesian X, Y, Z
                       tm07   TM07 E, N (false northing -2,000,000 m), H (HTRS07 ellipsoidal height)
                       tm87   TM87 E, N, H (EGSA-87 ellipsoidal height)
  INPUT              the points; standard input when missing or '-'
  -o, --output FILE  where the CSV goes; standard output when missing or '-'
  --threads N        convert blocks of lines with N threads in all (default: the number of cores this
                     process may run on; 1 converts on the reading thread alone); the output is the same
                     byte for byte at every count
  --round-trip       add rt_mm: the horizontal distance in millimetres between the input and the point
                     converted to the other system and back (xyz07 and tm07 go back from TM87 through
                     the TM87 conversion, tm87 back from TM07 through the TM07 conversion)
  --geodetic         add lat07, lon07, lat07_dms, lon07_dms, lat87, lon87, lat87_dms, lon87_dms:
                     latitude and longitude in decimal degrees (9 decimals) and in degrees, minutes
                     and seconds, for HTRS07 and EGSA-87
  -h, --help         show this text and exit
      --version      show the version and exit

Options take their value as --grid FILE or --grid=FILE; "--" ends the options.

Input: one point per line, three numbers, optionally preceded by a point id. Fields are separated by
commas or semicolons (a field may be quoted with double quotes), else by tabs, else by blanks; with
blanks, everything before the last three fields is the id. Blank lines and lines starting with '#' are
skipped; the first other line is the header when no field of it is a number, and standard error says
which line was taken. Numbers are read strictly: optional sign, digits with '.' as decimal point,
optional exponent (1.5e3). A line that does not hold three such numbers, or is longer than 65536 bytes,
gives a bad-input row. The input is UTF-8 or ASCII, with or without a byte-order mark (UTF-16 and
UTF-32 are refused), with LF, CRLF or CR line ends.

Output: CSV with LF line ends and the header
  id,X07,Y07,Z07,E07,N07,H07,E87,N87,H87,X87,Y87,Z87,i,j,u,v,dE,dN,status
one row per point line, in input order. An id holding a comma, a quote, CR or LF is quoted; bytes that
are not valid UTF-8, and NUL, are written as U+FFFD. A value that was not computed is empty. status is
  ok           every value computed
  out-of-grid  the point lies outside the grid (or so far away that its cell has no number, or a node
               record could not be read): no corrections, the corrected values are empty
  zero-input   the first or second input number is 0
  bad-input    the line does not hold three numbers
  non-finite   the input gives a result that is not finite
Each row that is not ok is also reported on standard error as "line N: reason".

Files: the grid is read into memory once, before the first point. An output file is written to a
temporary file beside it and put in its place when the run completes, keeping its mode (and owner and
group where allowed); through a symbolic link the file it names is replaced. An output that is the
input, the standard input or the grid is refused. SIGINT, SIGTERM and SIGHUP remove the temporary file.

Exit status: 0 every point ok, 1 some points not ok (every row is still written), 2 usage error, a grid
that cannot be loaded, or input or output that cannot be read or written (the reason is shown).
)";

namespace {

// BatchOptions::Program defaults to the same text, and the help and the hint in UsageError spell
// it out again, so a rename has to touch them all.
constexpr const char* Program = "htrs-egsa-convert";

// For problems in the arguments themselves, hence the pointer to --help. Fail gives the same
// status without it, for arguments that were understood but a run that could not go ahead.
int UsageError(std::ostream& err, const std::string& problem) {
    err << Program << ": " << problem << "\nTry 'htrs-egsa-convert --help'.\n";
    return 2;
}

int Fail(std::ostream& err, const std::string& problem) {
    err << Program << ": " << problem << "\n";
    return 2;
}

// The most threads --threads takes, and the most the default gives.
constexpr int MaxThreads = 256;

// The options with the default thread count: one per core this process may run on.
BatchOptions DefaultOptions() {
    BatchOptions options;
    // The cap is the limit --threads is checked against, so the default cannot exceed what a user
    // may ask for.
    options.Threads = UsableCores(MaxThreads);
    return options;
}

struct CommandLine {
    // The default thread count is worked out whenever a CommandLine is constructed, before any
    // argument is read; --threads then overwrites it.
    BatchOptions Options = DefaultOptions();
    // "-" stands for the standard stream, for the input as for the output, and is compared
    // literally later on. A missing operand and an explicit "-" therefore take the same path.
    std::string InputPath = "-";
    std::string OutputPath = "-";
    bool Help = false;
    bool Version = false;
};

// Numbering starts at 256, above the character codes, so a long-only key cannot collide with 'h',
// 'o' or the '?' that reports a parse problem. GridKey is 256, FromKey 257, and so on up to
// VersionKey at 261.
enum LongOnly : int { GridKey = 256, FromKey, ThreadsKey, RoundTripKey, GeodeticKey, VersionKey };

// Takes one option into line; empty, or the problem with its value.
std::string ApplyOption(int key, const std::string& value, CommandLine& line, bool& haveFrom) {
    switch (key) {
    case 'h':
        line.Help = true;
        return {};
    case VersionKey:
        line.Version = true;
        return {};
    case GridKey:
        line.Options.GridPath = value;
        return {};
    case 'o':
        line.OutputPath = value;
        return {};
    case RoundTripKey:
        line.Options.RoundTrip = true;
        return {};
    case GeodeticKey:
        line.Options.Geodetic = true;
        return {};
    case FromKey:
        // Options.From already holds Tm07 by default, so its value cannot tell whether --from was
        // given; this flag can.
        haveFrom = true;
        return ParseInputForm(value, line.Options.From) ? std::string() : "--from needs xyz07, tm07 or tm87";
    case ThreadsKey: {
        int threads = 0;
        const auto result = std::from_chars(value.data(), value.data() + value.size(), threads);
        // All the text must be consumed: "8x" parses as 8 but stops at the x and is refused. Empty
        // text, a leading blank or plus sign, and a number too large for int set an error code.
        // "-3" parses and then fails the lower bound, as 0 does.
        if (result.ec != std::errc{} || result.ptr != value.data() + value.size() || threads < 1 ||
            threads > MaxThreads) {
            return "--threads needs a whole number from 1 to " + std::to_string(MaxThreads);
        }
        line.Options.Threads = threads;
        return {};
    }
    default:
        return "unknown option";
    }
}

// Empty when the command line is usable; else the problem.
std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& line) {
    // In the short list the colon gives -o a value, while -h takes none. --output and --help
    // return the same keys as their short forms, so ApplyOption needs one case for each pair.
    OptionParser parser(args, "ho:",
                        {{"grid", required_argument, nullptr, GridKey},
                         {"from", required_argument, nullptr, FromKey},
                         {"output", required_argument, nullptr, 'o'},
                         {"threads", required_argument, nullptr, ThreadsKey},
                         {"round-trip", no_argument, nullptr, RoundTripKey},
                         {"geodetic", no_argument, nullptr, GeodeticKey},
                         {"help", no_argument, nullptr, 'h'},
                         {"version", no_argument, nullptr, VersionKey}});
    bool haveFrom = false;
    for (int key = parser.Next(); key != -1; key = parser.Next()) {
        if (key == '?') {
            return parser.Problem();
        }
        // Value is passed for flags too, where ApplyOption ignores it. The first problem ends the
        // parse. A repeated option simply overwrites, so the last --grid or --threads wins.
        if (std::string problem = ApplyOption(key, parser.Value(), line, haveFrom); !problem.empty()) {
            return problem;
        }
    }
    const std::vector<std::string> operands = parser.Operands();
    if (operands.size() > 1) {
        return "more than one input file";
    }
    if (!operands.empty()) {
        line.InputPath = operands[0];
    }
    // Help and version need neither grid nor form, so they leave before the required options are
    // checked. A bad option or a second operand is still reported, even beside --help.
    if (line.Help || line.Version) {
        return {};
    }
    if (line.Options.GridPath.empty()) {
        return "--grid FILE is required";
    }
    if (!haveFrom) {
        return "--from xyz07|tm07|tm87 is required";
    }
    // Catches an empty operand or "--output=". An empty grid name has already been reported as a
    // missing --grid.
    if (line.InputPath.empty() || line.OutputPath.empty()) {
        return "an empty file name";
    }
    return {};
}

// Writes the run to the output file: a temporary file that replaces the output only when every row is
// written, so that a run with some bad points (status 1) still produces its file and a failed one (status
// 2) leaves the old file.
int RunToFile(const CommandLine& line, std::vector<std::unique_ptr<PointEngine>>& engines, std::istream& in,
              std::ostream& err) {
    // Lists what the run reads, each with the label for a message, so that the output can be
    // compared with it. Standard input is listed as "-", since it may be redirected from the very
    // file named as output.
    const std::vector<ReadFile> reads{line.InputPath == "-" ? ReadFile{"standard input", "-"}
                                                            : ReadFile{"input", line.InputPath},
                                      ReadFile{"grid", line.Options.GridPath}};
    // Must come before Open and Commit, because the output replaces whatever file it names: "-o
    // points.csv" with points.csv as input would lose the points.
    if (const std::string problem = SameFileProblem(line.OutputPath, reads); !problem.empty()) {
        return Fail(err, problem);
    }
    OutputFile output(line.OutputPath);
    if (const std::string problem = output.Open(); !problem.empty()) {
        return Fail(err, problem);
    }
    const int status = RunBatch(line.Options, engines, in, output.Stream(), err);
    // Status 1 counts as a finished run: with one bad line in three, all three rows are written
    // and the file is committed. Any other nonzero status drops the temporary file.
    if (status != 0 && status != 1) {
        output.Discard();
        return status;
    }
    // The rows reach the named file only here, so a failed commit turns a status of 0 or 1 into 2.
    if (const std::string problem = output.Commit(); !problem.empty()) {
        return Fail(err, problem);
    }
    return status;
}

} // namespace

int ConvertMain(const std::vector<std::string>& args, std::istream& standardInput,
                std::ostream& standardOutput, std::ostream& err) {
    CommandLine line;
    if (const std::string problem = ParseCommandLine(args, line); !problem.empty()) {
        return UsageError(err, problem);
    }
    if (line.Help) {
        standardOutput << ConvertHelp;
        return 0;
    }
    if (line.Version) {
        standardOutput << Program << " " << HTE_VERSION << "\n";
        return 0;
    }
    // Each stream matters only when the run uses it: with a named INPUT and -o the program runs
    // even if both are closed.
    const ClosedStandardStreams closed = StandardStreamsAtStart();
    if (line.InputPath == "-" && closed.Input) {
        return Fail(err, "the standard input is closed; name an INPUT file");
    }
    if (line.OutputPath == "-" && closed.Output) {
        return Fail(err, "the standard output is closed; name an output file with -o");
    }

    // The input is opened and the grid loaded before the output is touched, so that a run that cannot start
    // leaves an existing output file as it was.
    std::ifstream inputFile;
    // Points at either the caller's stream or the local inputFile, which is declared at function
    // level so that it outlives the whole run.
    std::istream* in = &standardInput;
    if (line.InputPath != "-") {
        // Binary mode hands over the bytes unchanged, leaving CR, LF and CRLF to the line reader.
        inputFile.open(line.InputPath, std::ios::binary);
        if (!inputFile) {
            return Fail(err, "cannot open " + line.InputPath + ": " + std::strerror(errno));
        }
        in = &inputFile;
    }
    std::vector<std::unique_ptr<PointEngine>> engines = CreateEngines(line.Options, err);
    // CreateEngines has already written the reason to err, so only the status is returned and
    // nothing is reported twice.
    if (engines.empty()) {
        return 2;
    }
    if (line.OutputPath == "-") {
        // No temporary file stands in between here: rows already written stay written even if the
        // run then ends with status 2.
        return RunBatch(line.Options, engines, *in, standardOutput, err);
    }
    return RunToFile(line, engines, *in, err);
}

} // namespace hte::tools
