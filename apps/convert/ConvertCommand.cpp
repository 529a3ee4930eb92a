/*
 * Turns a command line into one batch conversion of points, written as CSV to a stream or a file,
 * or as a point layer. ConvertMain has the arguments parsed into a CommandLine, answers help and
 * version, opens the input, creates the engines and then takes one of three routes, which all run
 * RunBatch. Parsing first collects the options and then checks them against each other, because
 * --select, --to and --height depend on what other options say. The checking functions return a
 * problem as text, and an empty string means that the run may go on.
 */
#include "apps/convert/ConvertCommand.h"

#include "batch/Batch.h"
#include "batch/ProgressLine.h"
#include "cli/Cores.h"
#include "cli/GridVariable.h"
#include "cli/InputFile.h"
#include "cli/InputOptions.h"
#include "cli/Options.h"
#include "cli/OutputFile.h"
#include "cli/ProgramMessages.h"
#include "cli/StandardStreams.h"
#include "gis/PointLayerSink.h"
#include "survey/Csv.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <istream>
#include <memory>
#include <ostream>

namespace hte::apps {

using namespace hte::batch;
using namespace hte::cli;
using namespace hte::engine;

using namespace hte::gis;

// Goes whole to AnswerHelpOrVersion, so the line breaks and blanks here are part of the text. A
// closing parenthesis directly followed by a double quote would end the raw string early. The
// option names are typed here by hand, apart from the table in ParseCommandLine and the cases of
// ApplyOption, so a change to an option has to be made in all three. The pointer is const and
// would be local to this source file if the header did not declare it extern.
const char* const ConvertHelp =
    R"(htrs-egsa-convert - converts files of points between HTRS07 and EGSA-87 as the window does

Usage: htrs-egsa-convert --grid FILE --from FORM [OPTION]... [INPUT|-]

Converts a file of points between HTRS07 and EGSA-87 with the same commands, the same correction grid
and the same number formats as the window: every value is the text the window shows for that point.

  --grid FILE        the correction grid file (for example the synthetic demo grid, which is NOT the
                     official grid); without it, the file that the environment variable
                     HTRS_EGSA_GRID names
  --from FORM        what the input holds:
                       xyz07  HTRS07 Cartesian X, Y, Z
                       tm07   TM07 E, N (false northing -2,000,000 m), H (HTRS07 ellipsoidal height)
                       tm87   TM87 E, N, H (EGSA-87 ellipsoidal height)
                       geo07  HTRS07 latitude, longitude, ellipsoidal height: turned into X, Y, Z
                              (rounded to the millimetre, as the window shows them) for the HTRS07
                              conversion
                       geo87  EGSA-87 latitude, longitude, ellipsoidal height: turned into TM87 E, N
                              (rounded to the millimetre) for the TM87 conversion
  INPUT              the points; standard input when missing or '-'
  -o, --output FILE  where the CSV goes; standard output when missing or '-'
  --columns LIST     the input columns in order, comma-separated: id, x/e/lat, y/n/lon, z/h, and - for a
                     column to skip; end the list with ... to ignore further columns (id,-,e,n,h;
                     id,e,n for 2D points; e,n,h,...)
  --encoding NAME    the text encoding of the input: utf-8 (default), cp1253 (Windows Greek) or
                     iso-8859-7; ids are written as UTF-8
  --input-decimal-comma
                     read ',' as the decimal mark of a tab- or blank-separated input, as a spreadsheet
                     set to Greek exports text with tabs; ',' then never separates fields
  --threads N        convert blocks of lines with N threads in all (default: the number of cores this
                     process may run on; 1 converts on the reading thread alone); the output is the same
                     byte for byte at every count
  --round-trip       add rt_mm: the horizontal distance in millimetres between the input and the point
                     converted to the other system and back (xyz07 and tm07 go back from TM87 through
                     the TM87 conversion, tm87 back from TM07 through the TM07 conversion)
  --height MODE      the heights written: ellipsoidal (default), the model's ellipsoidal heights on
                     GRS80, H07 and H87 apart by the datum shift; or keep: H07 and H87 are the input's H
                     unchanged, for orthometric heights from levelling or drawings and for flat points
                     with H = 0 (X, Y, Z are still those of the ellipsoidal height; not with xyz07)
  --geodetic         add lat07, lon07, lat07_dms, lon07_dms, lat87, lon87, lat87_dms, lon87_dms:
                     latitude and longitude in decimal degrees (9 decimals) and in degrees, minutes
                     and seconds, for HTRS07 and EGSA-87
  --delimiter D      the output's field delimiter: ',' (default), ';' or tab
  --decimal-comma    write numbers with ',' as decimal mark (with --delimiter ';' or tab): the form
                     that a spreadsheet set to Greek reads as numbers
  --select LIST      the output columns to write, in this order, comma-separated
                     (--select id,E87,N87,H87,status); an unknown name is an error that lists them
  --bom              begin the output with a UTF-8 byte-order mark, which a spreadsheet needs to read
                     Greek ids from a CSV file opened with a double click
  --spreadsheet      short for --delimiter ';' --decimal-comma --bom, with CRLF line ends: the file a
                     spreadsheet set to Greek opens as numbers and Greek text; a text field that begins
                     with = + - @, a tab or a CR, and is not a number, is written with a leading
                     apostrophe, so that the spreadsheet never runs it as a formula
  --format NAME      write the points as a point layer instead of CSV, to the file of -o: gpkg
                     (GeoPackage), shp (Shapefile), geojson, dxf, kml, gpx or fgb (FlatGeobuf); needs
                     --to. Every column is an attribute (dxf: a POINT with the id as text beside it),
                     the geometry is the point in the --to form read from its columns, with the form's
                     spatial reference (htrs-egsa-layers --help); a row that is not ok is a feature
                     without geometry that keeps its status (dxf, fgb and gpx have none: such rows are
                     left out and counted); -o follows the rules of a CSV -o
  --to FORM          the form of the layer's points: tm07, tm87, geo07 or geo87 (geo07 and geo87 add
                     the --geodetic columns); kml and gpx take geo07 only, which lies within about a
                     metre of the WGS 84 that web maps use
  -q, --quiet        no grid line, summary or progress line on standard error; errors still shown
  -h, --help         show this text and exit
      --version      show the version and exit

Options take their value as --grid FILE or --grid=FILE; "--" ends the options.

Input: one point per line. Without --columns: three values, optionally preceded by a point id, or two
values after an id (or alone) for a 2D point, which is converted with H = 0 (E, N forms and
latitude, longitude only; the summary counts them). The horizontal result depends on the height:
about 2.3 cm in E and 4.5 cm in N per 1000 m, so a 2D point at 1000 m is about 5 cm off. The id is the first field alone: a line of four
fields is an id and three values, and a field in a value's place that is not a number is reported as
such; a line of another shape is bad input (name its columns with --columns). Fields are separated by:
  ;       a ',' inside a field is then a decimal comma (476543,210), as spreadsheets set to Greek
          write them; a field may be quoted
  ,       '.' is the only decimal point; a field may be quoted with double quotes ("" for a quote),
          and a quoted field may span lines
  tab     runs of tabs and blanks separate; blanks inside an id stay in it
  blanks  runs of blanks; an id with blanks in it is quoted ("trig point 12")
With tabs and blanks '.' is the only decimal point, or ',' with --input-decimal-comma. The separator
is chosen once, from the first line after the header: ';' when it has one outside quotes (unless only
',' makes that line hold values), else ',', else tabs or blanks. In a ';' file a ',' never separates,
and in a ',' file a ';' is part of its field (a code FENCE;GATE); a line without the file's separator
is read by its own. Blank lines, rows of separators only (;;;;)
and lines starting with '#' are skipped (the summary counts the blank ones), and so are empty cells
at the end of a row (but an empty cell right after two values is a missing height, refused, not a 2D
point); the first other line is the header when no field of it is a value, and standard
error says which line was taken. A quote left open refuses its line alone: reading goes on at the next
line. Numbers are read strictly: optional sign, digits with one decimal mark, optional exponent
(1.5e3); a number too large for a double is bad input. Latitude and longitude (geo07, geo87) are
decimal degrees or degrees, minutes and seconds: 37.97541, 37°58'31.5", 37 58 31.5, 37:58:31.5,
37d58m31.5s, 37°58.525', with an optional N/S/E/W letter or a sign; minutes and seconds are below 60,
a latitude within +-90 degrees. A line that does not hold a point, or is longer than 65536 bytes,
gives a bad-input row with the reason on standard error. The input is UTF-8 or ASCII (or the
--encoding), with or without a UTF-8 byte-order mark (UTF-16 and UTF-32 are refused), with LF, CRLF
or CR line ends.

Output: CSV with LF line ends (CRLF with --spreadsheet) and the header
  id,X07,Y07,Z07,E07,N07,H07,E87,N87,H87,X87,Y87,Z87,i,j,u,v,dE,dN,status
then rt_mm and the --geodetic columns when asked for, and for geo07 and geo87 lat_in and lon_in: the
latitude and longitude as the input gave them. One row per point, in input order. A text field holding
the delimiter, a quote, CR or LF is quoted; bytes that are not valid UTF-8, and NUL, are written as
U+FFFD (standard error then names the first such line, the header included, once, and the exit status
is 1). A value that was not computed is empty; with --select of one column it is written "", so that
no row is an empty line.
status is
  ok           every value computed
  out-of-grid  the point lies outside the grid (or so far away that its cell has no number, or a node
               record could not be read): no corrections, the corrected values are empty
  zero-input   the first or second coordinate given to the conversion is 0
  bad-input    the line does not hold a point
  non-finite   the input gives a result that is not finite
Each row that is not ok is also reported on standard error as "line N: reason"; where the values look
like a point number, E and N read as E, N, H, the report adds "if the first column is a point number,
use --columns id,e,n".

Standard error also gets, unless --quiet: at the start the grid used, its size and extent (and
"SYNTHETIC demo grid: not for survey work" for the demo grid); at the end a summary of the points
read, ok, out-of-grid, bad-input, zero-input, non-finite, 2D points, a skipped header and blank lines;
and, when it
is a terminal and the run lasts more than a second, a progress line redrawn in place and erased at the
end.

Files: the grid is read into memory once, before the first point. An output file is written to a
temporary file beside it and put in its place when the run completes, keeping its mode (and owner and
group where allowed); through a symbolic link the file it names is replaced. An output that is the
input, the standard input or the grid is refused. An output that is not a file (/dev/stdout, /dev/fd/N,
a terminal, a pipe, a socket) is written in place, as '-' is; no file is ever created under /dev. A
signal that ends the run (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, ...) removes the temporary file; a
file-size limit (ulimit -f) ends the run with "File too large".

The README's section "Files from spreadsheets, GNSS receivers and other tools" shows examples.

Exit status: 0 every point ok, 1 some points not ok or bytes that are not UTF-8 (every row is still
written), 2 usage error, a grid that cannot be loaded, or input or output that cannot be read or written
(the reason is shown).
)";

namespace {

constexpr const char* Program = "htrs-egsa-convert";

// Binds the program name to the shared function. The cli:: is needed: the unqualified name would
// find this two-argument function first, which hides the shared one.
int UsageError(std::ostream& err, const std::string& problem) {
    return cli::UsageError(err, Program, problem);
}

// The same binding for a run that fails after its command line was accepted; callers return the
// result directly as the exit status.
int Fail(std::ostream& err, const std::string& problem) {
    return cli::Fail(err, Program, problem);
}

// The options with the default thread count: one per core this process may run on.
BatchOptions DefaultOptions() {
    BatchOptions options;
    // Set before any option is read, so --threads only has to overwrite it.
    options.Threads = UsableCores(MaxThreads);
    return options;
}

// What parsing collects for ConvertMain and the two file routes. A path of "-" means the standard
// stream and is the default for both. Once LayerOptionsProblem has passed, Format and To are
// either both set or both absent, and the layer route relies on that when it dereferences them.
// ConvertMain still fills in InputBytes and Progress in Options after the parse.
struct CommandLine {
    BatchOptions Options = DefaultOptions();
    std::string InputPath = "-";
    std::string OutputPath = "-";
    const LayerFormat* Format = nullptr; // a point layer instead of CSV
    std::optional<InputForm> To;
    CommonFlags Given;
};

// Keys of the options without a short letter. They start at 256, above the value of a character
// such as 'o', so that one switch can serve both kinds: GridKey is 256, ThreadsKey 257, and so on
// to ToKey, 267. The keys of the input options are case labels in the same switch, so none of them
// may equal a value here.
enum LongOnly : int {
    GridKey = 256,
    ThreadsKey,
    RoundTripKey,
    GeodeticKey,
    HeightKey,
    DelimiterKey,
    DecimalCommaKey,
    SelectKey,
    BomKey,
    SpreadsheetKey,
    FormatKey,
    ToKey
};

// Takes one option into line; empty, or the problem with its value. The --select list waits in select until
// every option is known, since the names it chooses from depend on them.
std::string ApplyOption(int key, const std::string& value, CommandLine& line, bool& haveFrom,
                        std::optional<std::string>& select) {
    // Options are applied in the order given, and a later one overwrites an earlier: --grid a
    // --grid b leaves b. The same holds for --spreadsheet and --delimiter, which write to one
    // Dialect, so --spreadsheet --delimiter tab ends with the tab.
    switch (key) {
    case FromKey:
    case ColumnsKey:
    case EncodingKey:
    case InputDecimalCommaKey:
        // haveFrom goes along to record that --from was seen; ParseCommandLine refuses the run
        // while it is still false.
        return ApplyInputOption(key, value, line.Options, haveFrom);
    case DelimiterKey: {
        const std::optional<char> delimiter = survey::ParseDelimiter(value);
        if (!delimiter) {
            return "--delimiter needs ',', ';' or tab";
        }
        line.Options.Dialect.Delimiter = *delimiter;
        return {};
    }
    case DecimalCommaKey:
        line.Options.Dialect.DecimalComma = true;
        return {};
    case SelectKey:
        select = value;
        return {};
    case BomKey:
        line.Options.Dialect.Bom = true;
        return {};
    case SpreadsheetKey:
        survey::SetSpreadsheet(line.Options.Dialect);
        return {};
    case FormatKey:
        line.Format = FindLayerFormat(value);
        // A lookup that finds csv is refused too. CSV is what the run writes when Format stays
        // null, so a Format that is set can be taken to mean a layer everywhere else.
        if (line.Format == nullptr || line.Format->Name == "csv") {
            return std::string("--format needs ") + PointLayerFormats;
        }
        return {};
    case ToKey: {
        const Form* named = FindForm(value);
        // A form can be known and still not be one that a layer takes; both cases get the same
        // message. The null test has to stand first, since named->Id is read after it.
        if (named == nullptr || !IsLayerForm(named->Id)) {
            return std::string("--to needs ") + LayerForms;
        }
        line.To = named->Id;
        return {};
    }
    case GridKey:
        line.Options.GridPath = value;
        return {};
    case 'o':
        line.OutputPath = OutputTarget(value); // /dev/stdout is the standard output, as "-" is
        return {};
    case RoundTripKey:
        line.Options.RoundTrip = true;
        return {};
    case HeightKey:
        // The assignment below gives false for any word but keep, so without this test a misspelt
        // mode such as "kept" would silently mean ellipsoidal.
        if (value != "ellipsoidal" && value != "keep") {
            return "--height needs ellipsoidal or keep";
        }
        line.Options.KeepHeight = value == "keep";
        return {};
    case GeodeticKey:
        line.Options.Geodetic = true;
        return {};
    case ThreadsKey:
        return ParseThreads(value, line.Options.Threads);
    default:
        // A new row in the option table also needs its case above, or the option is parsed and
        // then refused here.
        return "unknown option";
    }
}

// Empty when --format and --to fit the rest of the command line; the geographic forms add the columns that
// their points are read from.
std::string LayerOptionsProblem(CommandLine& line) {
    // Without --format there is no layer, and a --to on its own would have no effect, so it is
    // refused instead of ignored.
    if (line.Format == nullptr) {
        return line.To ? "--to FORM goes with --format NAME" : "";
    }
    if (!line.To) {
        return std::string("--format needs --to ") + LayerForms;
    }
    // Catches a missing -o as well as "-o -", because "-" is the default. ConvertMain looks for
    // "-" before it looks at Format, so a layer that got past this test would come out as CSV on
    // the standard output.
    if (line.OutputPath == "-") {
        return "--format needs an output file (-o FILE): a layer is not written to the standard output";
    }
    // RunToLayer feeds the sink with the delimited rows that RunBatch writes, and this keeps those
    // rows to comma and decimal point.
    if (line.Options.Dialect.Delimiter != ',' || line.Options.Dialect.DecimalComma) {
        return "--format writes a layer, not CSV: leave out --delimiter and --decimal-comma";
    }
    // Reads *line.To, so it has to stay after the test that To holds a value.
    if (line.Format->Geo07Only && *line.To != InputForm::Geo07) {
        return Geo07OnlyProblem(*line.Format);
    }
    // Only ever switches the columns on: --to geo87 sets Geodetic without --geodetic being given,
    // while --to tm07 leaves it as the user asked.
    line.Options.Geodetic = line.Options.Geodetic || IsGeographic(*line.To);
    return {};
}

// Empty when the command line is usable; else the problem.
std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& line) {
    // Each row is laid out as for getopt_long: name, whether a value follows, flag pointer and
    // key. The null flag pointer means that the key itself is what comes back for the option.
    std::vector<option> table{{"grid", required_argument, nullptr, GridKey},
                              {"output", required_argument, nullptr, 'o'},
                              {"threads", required_argument, nullptr, ThreadsKey},
                              {"round-trip", no_argument, nullptr, RoundTripKey},
                              {"geodetic", no_argument, nullptr, GeodeticKey},
                              {"height", required_argument, nullptr, HeightKey},
                              {"delimiter", required_argument, nullptr, DelimiterKey},
                              {"decimal-comma", no_argument, nullptr, DecimalCommaKey},
                              {"select", required_argument, nullptr, SelectKey},
                              {"bom", no_argument, nullptr, BomKey},
                              {"spreadsheet", no_argument, nullptr, SpreadsheetKey},
                              {"format", required_argument, nullptr, FormatKey},
                              {"to", required_argument, nullptr, ToKey}};
    // The input options bring their own keys, which ApplyOption passes on to ApplyInputOption.
    for (const option& o : InputOptionTable()) {
        table.push_back(o);
    }
    // In "o:" the colon says that -o takes a value. Help, version and quiet have no case in
    // ApplyOption: the parser keeps them itself, and Common() hands them over after the loop.
    OptionParser parser(args, "o:", table, HelpAndVersion | Quiet);
    bool haveFrom = false;
    std::optional<std::string> select;
    for (int key = parser.Next(); key != -1; key = parser.Next()) {
        if (key == '?') {
            return parser.Problem();
        }
        // The first problem ends the parse, so a command line with two bad values reports only the
        // first.
        if (std::string problem = ApplyOption(key, parser.Value(), line, haveFrom, select);
            !problem.empty()) {
            return problem;
        }
    }
    line.Given = parser.Common();
    line.Options.Quiet = line.Given.Quiet;
    const std::vector<std::string> operands = parser.Operands();
    if (operands.size() > 1) {
        return "more than one input file";
    }
    if (!operands.empty()) {
        line.InputPath = operands[0];
    }
    // Returns before the required options are checked, so that --help works without --grid and
    // --from. The line may then be incomplete, which is why ConvertMain has to answer these flags
    // before it uses any other field.
    if (line.Given.Help || line.Given.Version) {
        return {};
    }
    // Gives the environment variable its chance before the test for an empty path, so a run
    // without --grid is refused only when the variable names no file either.
    TakeGridVariable(line.Options.GridPath);
    if (line.Options.GridPath.empty()) {
        return GridRequired;
    }
    if (!haveFrom) {
        return std::string("--from ") + FromForms + " is required";
    }
    // Has to wait until the loop is done, since --height may stand before --from on the command
    // line.
    if (line.Options.KeepHeight && line.Options.From == InputForm::Xyz07) {
        return "--height keep needs an input with H (tm07, tm87, geo07 or geo87): Z of xyz07 is not a height";
    }
    if (std::string problem = InputOptionsProblem(line.Options); !problem.empty()) {
        return problem;
    }
    if (std::string problem = survey::DialectProblem(line.Options.Dialect); !problem.empty()) {
        return problem;
    }
    // Has to come before --select is resolved, because it can switch on Geodetic and so add
    // columns. With --to geo87 --select id,lat87,lon87,status and no --geodetic, lat87 and lon87
    // would otherwise be looked up in a list that lacks them.
    if (std::string problem = LayerOptionsProblem(line); !problem.empty()) {
        return problem;
    }
    if (select) {
        std::string error;
        // The names become positions in the list that OutputColumnNames gives for these options,
        // so nothing that changes the columns may be set after this point.
        std::optional<std::vector<std::size_t>> chosen =
            survey::ParseSelect(*select, OutputColumnNames(line.Options), error);
        if (!chosen) {
            return error;
        }
        line.Options.Select = std::move(*chosen);
    }
    // Both paths start as "-", so an empty one comes from the arguments, as with an empty string
    // after -o.
    if (line.InputPath.empty() || line.OutputPath.empty()) {
        return "an empty file name";
    }
    // The layer's geometry and status are taken from columns of the rows, so a --select that drops
    // one of them cannot be used. Without --select the chosen list is empty, which stands for all
    // columns and passes.
    if (line.Format != nullptr) {
        std::vector<std::string> needed = TargetColumnNames(*line.To);
        needed.emplace_back("status");
        const std::vector<std::string> names = OutputColumnNames(line.Options);
        const std::vector<std::size_t>& chosen = line.Options.Select;
        for (const std::string& name : needed) {
            // A name that is not among the columns gives names.size(), one past the last position.
            const auto at =
                static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
            // By the header in the help, --select id,E87,status chooses positions 0, 7 and 19; a
            // needed N87 is at position 8, is not found among them, and is named in the message.
            if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), at) == chosen.end()) {
                return "--format needs the column " + name + " in --select";
            }
        }
    }
    return {};
}

// Empty when the output is none of the files the run reads (the input, the standard input, the grid); else
// the message that refuses it.
std::string OutputIsReadProblem(const CommandLine& line) {
    // The standard input is listed as well, since the shell may have redirected it from the very
    // file that -o names. Label and path are picked together, so the message names the right
    // source.
    const std::vector<ReadFile> reads{line.InputPath == "-" ? ReadFile{"standard input", "-"}
                                                            : ReadFile{"input", line.InputPath},
                                      ReadFile{"grid", line.Options.GridPath}};
    return SameFileProblem(line.OutputPath, reads);
}

// Writes the run to the output file: a temporary file that replaces the output only when every row is
// written, so that a run with some bad points (status 1) still produces its file and a failed one (status
// 2) leaves the old file.
int RunToFile(const CommandLine& line, std::vector<std::unique_ptr<PointEngine>>& engines, std::istream& in,
              std::ostream& err) {
    // Comes before Open, so that an output which is also read by the run is refused before
    // anything is created for it.
    if (const std::string problem = OutputIsReadProblem(line); !problem.empty()) {
        return Fail(err, problem);
    }
    OutputFile output(line.OutputPath);
    if (const std::string problem = output.Open(); !problem.empty()) {
        return Fail(err, problem);
    }
    const int status = RunBatch(line.Options, engines, in, output.Stream(), err);
    // Names the two good statuses rather than the bad one, so that an unexpected value discards
    // the new file instead of replacing the old one.
    if (status != 0 && status != 1) {
        output.Discard();
        return status;
    }
    // A failed Commit overrides the status of the batch: even when every point was ok, the run
    // counts as failed if its file did not get into place.
    if (const std::string problem = output.Commit(); !problem.empty()) {
        return Fail(err, problem);
    }
    return status;
}

// Writes the run's rows as a point layer (--format), into a temporary folder that is put in place of the
// output when the run completes, as a CSV output file is.
int RunToLayer(const CommandLine& line, std::vector<std::unique_ptr<PointEngine>>& engines, std::istream& in,
               std::ostream& err) {
    if (const std::string problem = OutputIsReadProblem(line); !problem.empty()) {
        return Fail(err, problem);
    }
    std::string problem;
    // Format and To are dereferenced without a test because LayerOptionsProblem has made sure of
    // both. A null result means that the reason is in problem.
    std::unique_ptr<PointLayerSink> layer =
        LoadPointLayerWriter(*line.Format, *line.To, line.OutputPath, problem);
    if (!layer) {
        return Fail(err, problem);
    }
    PointLayerSink& writer = *layer;
    if (problem = writer.Open(line.InputPath, line.Options.GridPath); !problem.empty()) {
        return Fail(err, problem);
    }
    // The sink is a stream buffer, so RunBatch writes its rows as it would to a file and does not
    // know that they become a layer. The stream does not own its buffer; layer is declared earlier
    // and therefore outlives it.
    std::ostream rows(&writer);
    const int status = RunBatch(line.Options, engines, in, rows, err);
    if (status != 0 && status != 1) {
        // The sink can hold a reason that a stream has no way of passing to RunBatch, so it is
        // printed here besides what RunBatch wrote. The layer is then destroyed without a Commit.
        if (!writer.Problem().empty()) {
            err << Program << ": " << writer.Problem() << "\n";
        }
        return status;
    }
    if (problem = writer.Commit(); !problem.empty()) {
        return Fail(err, problem);
    }
    // Comes after Commit, so the note appears only once the layer is in place. The last branch of
    // the choice below serves every name but dxf and fgb, so a further format that leaves points
    // out needs a branch of its own.
    if (writer.LeftOut() != 0) {
        const std::string_view name = line.Format->Name;
        err << Program << ": " << writer.LeftOut() << " points that are not ok are not in the "
            << (name == "dxf"   ? "DXF file, which has no entity without coordinates"
                : name == "fgb" ? "FlatGeobuf file, which holds no feature without a geometry"
                                : "GPX file, which has no point without a position")
            << " (each is reported above)\n";
    }
    return status;
}

} // namespace

// Returns the exit status. The streams are parameters, so a caller can run the whole command on
// streams of its own; the progress line then stays off, because it needs err to be std::cerr
// itself.
int ConvertMain(const std::vector<std::string>& args, std::istream& standardInput,
                std::ostream& standardOutput, std::ostream& err) {
    CommandLine line;
    if (const std::string problem = ParseCommandLine(args, line); !problem.empty()) {
        return UsageError(err, problem);
    }
    // Tests whether there is an answer, not its number, so an exit status of 0 after --help still
    // ends the run here.
    if (const auto answered = AnswerHelpOrVersion(line.Given, ConvertHelp, Program, standardOutput)) {
        return *answered;
    }
    // POSIX gives a newly opened file the lowest free descriptor, so a file opened later could
    // take the number of a closed standard stream. That is why both tests stand before the input
    // is opened.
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
    // Points at the caller's stream or at inputFile, which is declared outside the branches so
    // that it stays open until the run ends.
    std::istream* in = &standardInput;
    if (line.InputPath == "-") {
        if (const std::string problem = StandardInputProblem(standardInput); !problem.empty()) {
            return Fail(err, problem);
        }
    } else {
        if (const std::string problem = OpenInputFile(line.InputPath, inputFile); !problem.empty()) {
            return Fail(err, problem);
        }
        in = &inputFile;
        // Only a regular file has a size that tells how much there is to read; for a pipe or a
        // device InputBytes keeps its default. A failing stat is no error here, since the input is
        // already open and the size is not needed to convert it.
        struct stat info {};
        if (::stat(line.InputPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            line.Options.InputBytes = static_cast<std::uint64_t>(info.st_size);
        }
    }
    // The progress line goes to a terminal only, never into a pipe or a log.
    line.Options.Progress = !line.Options.Quiet && &err == &std::cerr && batch::IsTerminal(2);
    std::vector<std::unique_ptr<PointEngine>> engines = CreateEngines(line.Options, err);
    // An empty list is the sign of failure. Nothing is printed here, as CreateEngines was given
    // err to report the reason.
    if (engines.empty()) {
        return 2;
    }
    // This route has no temporary file and no commit, so rows written before a failure stay
    // written.
    if (line.OutputPath == "-") {
        return RunBatch(line.Options, engines, *in, standardOutput, err);
    }
    return line.Format != nullptr ? RunToLayer(line, engines, *in, err) : RunToFile(line, engines, *in, err);
}

} // namespace hte::apps
