/*
 * Turns the command line of one worked conversion into an explanation on standard output.
 * ExplainMain reads the options into a Request, tries a latitude and longitude before it touches
 * the grid, loads the grid, and hands both to ExplainPoint together with the folder of the
 * formulas. ReadGeodeticTexts is used twice: directly, to refuse unreadable angles early, and as a
 * callback in the options that ExplainPoint gets. Arguments pass through Marked before the option
 * parser and through Unmarked after it, so that negative coordinates are not taken for options.
 * Diagnostics and notes go to standard error.
 */
#include "apps/explain/ExplainTool.h"

#include "apps/explain/GridRefusal.h"
#include "cli/GridVariable.h"
#include "cli/Options.h"
#include "cli/ProgramMessages.h"
#include "engine/Forms.h"
#include "explain/Explain.h"
#include "grid/ToolGrid.h"
#include "survey/ColumnList.h"
#include "survey/GeodeticInput.h"

#include <filesystem>
#include <ostream>
#include <system_error>

namespace hte::apps {

using namespace hte::cli;
using namespace hte::engine;
using namespace hte::explain;

using namespace hte::grid;

// Options and accepted values are written out here by hand; ReadCommandLine holds the table that
// decides them and ExplainMain the exit statuses, so a change to either needs the same change in
// this text.
const char* const ExplainHelp =
    R"(htrs-egsa-explain - worked steps of one HTRS07 / EGSA-87 conversion, for checking a hand calculation

Usage: htrs-egsa-explain --grid FILE --from xyz07|tm07|tm87|geo07|geo87 [--lang el|en]
                         [--format md|html] A B C

Converts one point with the same commands, grid and number formats as the window, and writes every
intermediate value in the order the command computes it, at higher precision than the window shows,
with the section of the formulas document that each step comes from, and at the end the window's
fields as the window fills them in. Before writing, it checks that each step's value, rendered as the
window renders it, is exactly what the command wrote; if not, it writes nothing and fails.

Options:
  --grid FILE        the correction grid file (the synthetic demo grid is NOT the official grid);
                     without it, the file that the environment variable HTRS_EGSA_GRID names
  --from FORM        what A B C hold:
                       xyz07  HTRS07 Cartesian X, Y, Z
                       tm07   TM07 E, N (false northing minus 2,000,000 m), H (HTRS07 ellipsoidal
                              height)
                       tm87   TM87 E, N, H (EGSA-87 ellipsoidal height)
                       geo07  HTRS07 latitude, longitude, ellipsoidal height, as the batch
                              converter takes them: X, Y, Z are computed and rounded to the
                              millimetre, then explained as xyz07
                       geo87  EGSA-87 latitude, longitude, ellipsoidal height: TM87 E, N are
                              computed and rounded to the millimetre, then explained as tm87
  --lang LANG        el (Greek) or en (English); Greek by default under a Greek locale
                     (LC_ALL, LC_MESSAGES or LANG starting with "el"), English otherwise
  --format FORMAT    md (Markdown, the default) or html (one self-contained page to print)
  -h, --help         show this text and exit
  --version          show the version and exit

A B C are read as the Greek window reads its fields: "." or "," is the decimal point, blanks are
ignored, and reading stops where the number ends, so that text that is not a number reads as 0; a value
read only in part, or as 0, is noted on standard error and in the worked step. A value may start with a
minus sign; -- ends the options. For geo07 and geo87, A and B are
angles in any form the batch converter accepts (decimal degrees, or degrees, minutes and seconds such
as "37°58'31.5\"N" or "37 58 31.5", quoted as one argument) and C is a number in metres; an angle or a
height that cannot be read is wrong usage, with the reason.

A point that the window cannot convert (a zero input, a point outside the grid, a value that is not
finite) is explained as far as the command gets, followed by the reason and what the window shows.
The explanation goes to standard output.

Exit status: 0 the explanation was written (also for a point the command cannot convert), 1 nothing
was written (the grid cannot be loaded, with the reason in the chosen language, or the steps disagree
with the command), 2 wrong usage.

The formulas are in formulas.md of the program's documentation (docs/ in the source tree).
)";

namespace {

// Goes into usage errors and the version answer. ExplainMain spells the name out again in its own
// messages, so a new name has to be set in both places.
constexpr const char* Program = "htrs-egsa-explain";

// Returns the exit status as well as writing the problem, so that callers can end with a single
// return.
int UsageError(std::ostream& err, const std::string& problem) {
    return cli::UsageError(err, Program, problem);
}

// An argument that starts with "-" and then a digit or "." is a number, not an option.
bool LooksLikeNumber(const std::string& arg) {
    // A lone "-" is too short to count, "-5" and "-.5" count, and "-h" does not. Only the first
    // two characters are looked at, so "-5abc" counts too and its fate is left to the reader of
    // the value.
    return arg.size() > 1 && arg[0] == '-' && ((arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.');
}

// getopt_long would take a negative number for a cluster of short options, so such an argument reaches it
// behind a mark that makes it an operand; an argument that begins with the mark gets one more, so that
// Unmarked gives every argument back as it was typed.
constexpr char NumberMark = '\x01';
// "-5.2" becomes the mark followed by "-5.2". The value of an option given as a separate argument
// is marked in the same way, which is why ReadCommandLine unmarks option values as well as
// operands.
std::vector<std::string> Marked(const std::vector<std::string>& args) {
    std::vector<std::string> marked = args;
    for (std::string& arg : marked) {
        if (LooksLikeNumber(arg) || (!arg.empty() && arg[0] == NumberMark)) {
            arg.insert(arg.begin(), NumberMark);
        }
    }
    return marked;
}
// Takes off one mark at most: an argument that was typed with a leading mark arrives here with two
// and must keep one.
std::string Unmarked(std::string arg) {
    if (!arg.empty() && arg[0] == NumberMark) {
        arg.erase(0, 1);
    }
    return arg;
}

// Printable text of an argument for a message: control bytes as '?'.
std::string Shown(const std::string& arg) {
    std::string s = arg;
    for (char& c : s) {
        // The cast matters where char is signed: the bytes of Greek text in UTF-8 are 0x80 and
        // above, would compare as negative, and would all turn into '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    return s;
}

} // namespace

// Success is an empty Error; the other members are filled only then. A form other than geo87 is
// treated as geo07, so callers must pass one of these two.
GeodeticReading ReadGeodeticTexts(std::string_view form, const std::array<std::string, 3>& texts) {
    namespace in = survey;
    GeodeticReading out;
    in::PointFields fields;
    // The batch reader expects a record that is already split into fields, so the three texts are
    // presented as a good record with fields 1, 2 and 3.
    fields.Ok = true;
    fields.Values = texts;
    fields.FieldNumbers = {1, 2, 3};
    in::GeodeticPoint point;
    if (!in::ReadGeodeticPoint(fields, false, point)) {
        out.Error = fields.Error;
        return out;
    }
    const bool geo87 = form == "geo87";
    const in::CommandTexts command = geo87
                                         ? in::Geo87ToTm87(point.LatDegrees, point.LonDegrees, point.Height)
                                         : in::Geo07ToXyz07(point.LatDegrees, point.LonDegrees, point.Height);
    // Angles and a height that read well can still give coordinates that are not finite, so this
    // is tested apart from the reading.
    if (!command.Ok()) {
        out.Error = "the position gives coordinates that are not finite";
        return out;
    }
    out.LatDegrees = point.LatDegrees;
    out.LonDegrees = point.LonDegrees;
    // Both units are kept: the degrees as read, and the radians derived from them.
    out.LatRadians = in::RadiansOf(point.LatDegrees);
    out.LonRadians = in::RadiansOf(point.LonDegrees);
    out.Height = point.Height;
    out.CommandTexts = command.Texts;
    if (geo87) {
        // The converter hands the height to the TM87 command as it was typed.
        out.CommandTexts[2] = texts[2];
    }
    return out;
}

// Tries the places in order: the installed documents, the build folder, the source tree, then the
// installation path fixed at build time. The last is returned without a test, so the result may
// name a folder that does not exist.
std::string FindDocDir() {
    std::error_code ec;
    // The link leads to the running program whatever the working folder or the name it was started
    // by. With the error code given, a failure skips the two places beside the program instead of
    // throwing.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = exe.parent_path() / ".." / "share" / "doc" / "htrs-egsa";
        if (std::filesystem::exists(installed / "formulas.md", ec)) {
            // Resolves the ".." steps: a program in /usr/bin gives /usr/share/doc/htrs-egsa, not
            // /usr/bin/../share/doc/htrs-egsa.
            return std::filesystem::weakly_canonical(installed, ec).string();
        }
        // Run from its build folder: the formulas as the build writes them, formulas.html included.
        const std::filesystem::path built = exe.parent_path() / ".." / "doc";
        if (std::filesystem::exists(built / "formulas.html", ec)) {
            return std::filesystem::weakly_canonical(built, ec).string();
        }
    }
    if (std::filesystem::exists(std::filesystem::path(HTE_SOURCE_DOC_DIR) / "formulas.md", ec)) {
        return HTE_SOURCE_DOC_DIR;
    }
    return HTE_INSTALLED_DOC_DIR;
}

namespace {

// What the command line asks for.
struct Request {
    // May be empty after the options are read; the environment variable is then asked for it.
    std::string GridPath;
    std::string Form;
    ExplainOptions Options;
    // Holds exactly three texts, without marks, once ReadCommandLine has returned -1.
    std::vector<std::string> Values;
};

// Reads the options and operands into request: -1 when the program goes on, else its exit status (help,
// version or wrong usage).
int ReadCommandLine(const std::vector<std::string>& args, Request& request, std::ostream& out,
                    std::ostream& err) {
    // The keys start at 256, above every character code, so they cannot be mistaken for a short
    // option or for the '?' of getopt.
    enum Key : int { Grid = 256, From, Language, Output };
    cli::OptionParser parser(Marked(args), "",
                             {{"grid", required_argument, nullptr, Grid},
                              {"from", required_argument, nullptr, From},
                              {"lang", required_argument, nullptr, Language},
                              {"format", required_argument, nullptr, Output}},
                             cli::HelpAndVersion);
    for (int key = parser.Next(); key != -1; key = parser.Next()) {
        const std::string value = Unmarked(parser.Value());
        switch (key) {
        case Grid:
            request.GridPath = value;
            break;
        case From:
            if (!IsFormName(value)) {
                return UsageError(err, "--from needs xyz07, tm07, tm87, geo07 or geo87");
            }
            request.Form = value;
            break;
        case Language:
            if (value != "el" && value != "en") {
                return UsageError(err, "--lang needs el or en");
            }
            // Replaces the language that ExplainMain took from the environment before the parsing.
            request.Options.Language = value == "el" ? Lang::El : Lang::En;
            break;
        case Output:
            if (value != "md" && value != "html") {
                return UsageError(err, "--format needs md or html");
            }
            request.Options.Output = value == "html" ? Format::Html : Format::Md;
            break;
        default:
            return UsageError(err, parser.Problem());
        }
    }
    // Answered before the checks for missing arguments, so that --help works without a grid or a
    // point. A bad option anywhere on the line has already ended the loop with a usage error.
    if (const auto answered = cli::AnswerHelpOrVersion(parser.Common(), ExplainHelp, Program, out)) {
        return *answered;
    }
    for (const std::string& operand : parser.Operands()) {
        request.Values.push_back(Unmarked(operand));
    }
    // Has to come before the test for an empty path, since the variable can stand in for --grid.
    cli::TakeGridVariable(request.GridPath);
    if (request.GridPath.empty()) {
        return UsageError(err, cli::GridRequired);
    }
    if (request.Form.empty()) {
        return UsageError(err, "--from xyz07|tm07|tm87|geo07|geo87 is required");
    }
    // ExplainMain takes elements 0, 1 and 2 without a test of its own, so any other count must end
    // here.
    if (request.Values.size() != 3) {
        return UsageError(err, "three values A B C are needed, " + std::to_string(request.Values.size()) +
                                   " given");
    }
    return -1;
}

} // namespace

int ExplainMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Request request;
    // Set first, so that --lang can override it during the parsing.
    request.Options.Language = LanguageFromEnvironment();
    if (const int status = ReadCommandLine(args, request, out, err); status != -1) {
        return status;
    }
    ExplainOptions& options = request.Options;
    const std::vector<std::string>& values = request.Values;
    const std::array<std::string, 3> texts = {values[0], values[1], values[2]};
    // An angle or a height that does not read is wrong usage, whatever the grid.
    if (FindForm(request.Form)->Geodetic) {
        // Only the error is of interest here; the reading itself is dropped, and ExplainPoint gets
        // the same function through options.ReadGeodetic below.
        if (const GeodeticReading geo = ReadGeodeticTexts(request.Form, texts); !geo.Error.empty()) {
            return UsageError(err, Shown(geo.Error));
        }
    }
    // The grid as the converter loads it, refused with the converter's reason in the reader's language.
    ToolGrid grid;
    if (const std::string problem = LoadToolGrid(request.GridPath, grid); !problem.empty()) {
        // The reason can contain the path as it was typed, so control bytes are replaced before it
        // reaches a terminal.
        err << "htrs-egsa-explain: " << Shown(GridRefusalIn(options.Language, problem)) << "\n";
        return 1;
    }
    const GridSource source = GridFromReader(request.GridPath, grid.Reader);
    options.DocDir = FindDocDir();
    options.ReadGeodetic = ReadGeodeticTexts;
    const ExplainResult result = ExplainPoint(source, request.Form, texts, options);
    // Tested before Ok because the two end differently: unusable input is status 2, any other
    // failure is status 1.
    if (result.BadInput) {
        return UsageError(err, Shown(result.Error));
    }
    if (!result.Ok) {
        err << "htrs-egsa-explain: " << result.Error << "\n";
        return 1;
    }
    // Notes, for instance on a value read only in part, go to standard error so that the output
    // holds nothing but the page.
    for (const std::string& note : result.Notes) {
        err << "htrs-egsa-explain: " << Shown(note) << "\n";
    }
    out << result.Text;
    // Buffered text may fail only when it is written out, for example on a full disk, so the flush
    // comes before the test of the stream.
    out.flush();
    if (!out) {
        err << "htrs-egsa-explain: cannot write the output\n";
        return 1;
    }
    return 0;
}

} // namespace hte::apps
