/*
 * Carries out the commands of the grid tool: describing a grid, exporting one component as text,
 * drawing the field, testing points against the grid and writing the demo grid. GridToolMain
 * chooses the command function by the first argument and passes on the whole list, so args[0] is
 * the command's own name in each of them. Info opens its file with OpenGrid and can describe a
 * faulty one, export and render insist on a valid grid through OpenValidGrid, and check leaves the
 * grid to RunBatch. Results go to out, problems to err, and the returned number is the exit
 * status.
 */
#include "tools/grid/GridTool.h"

#include "geodesy/Constants.h"
#include "geodesy/TransverseMercator.h"
#include "grid/GridFile.h"
#include "tools/convert/BatchConverter.h"
#include "tools/common/Csv.h"
#include "tools/grid/DemoGrid.h"
#include "tools/grid/GridRender.h"
#include "tools/common/OutputFile.h"
#include "tools/grid/Png.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>

namespace hte::tools {

// The formulas under make-demo repeat those of DemoField by hand, so a change to the field must be
// made here as well. The bounds are the sums of the amplitudes: 0.20 + 0.12 + 0.05 = 0.37 for de
// and 0.18 + 0.10 + 0.06 = 0.34 for dn.
const char* const GridToolHelp =
    R"(Usage: htrs-egsa-grid COMMAND ...

Inspects, exports, draws and checks correction grid files (a 32-byte little-endian header, then one
4-byte record per node, row by row from the south-west node; see the project's documentation, docs/).

Commands:
  info FILE
      The header, the node count, the extent in TM07 (south-west and north-east nodes) and in latitude
      and longitude (HTRS07, through the TM07 projection), the smallest, largest and mean de and dn in
      metres, and whether the file's length matches its header.

  export FILE --component de|dn OUT.asc
      One component in metres as an ASCII raster grid (ncols, nrows, xllcenter, yllcenter, cellsize,
      NODATA_value, then the rows from north to south), node-centred, in TM07 coordinates (the
      northing with the false northing of -2,000,000 m, as the window shows it). GIS programs open it
      as a raster.

  render FILE OUT.png
      A picture of the correction field: its length as a colour map with a colour bar, axes in TM07
      kilometres and arrows showing its direction on a coarser lattice.

  check FILE --from xyz07|tm07|tm87 [INPUT|-]
      For each point of a batch file (the same input as htrs-egsa-convert; standard input when INPUT
      is missing or '-'), whether the grid covers it and the cell it falls in, as CSV:
        id,E07,N07,i,j,u,v,status
      with the window's values (for tm87 input, i, j, u, v are those of the TM07 position before the
      correction, E07, N07 the corrected one) and status covered, out-of-grid, zero-input, bad-input
      or non-finite. Exit status 1 when some point is not covered.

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

Exit status: 0 success, 1 (check) some points not covered, 2 usage error, a file that is not a valid
grid, or a file that cannot be read or written.
)";

namespace {

constexpr double Tm07NorthingShift = 2000000.0; // metres: TM07's false northing is -2,000,000 m
constexpr double DegreesPerRadian = 180.0 / Pi;

// For wrong arguments, with a pointer to the help text; Fail is for problems met while working.
// Both return 2, which leaves 1 to mean that check found points not covered.
int Usage(std::ostream& err, const std::string& problem) {
    err << "htrs-egsa-grid: " << problem << "\nTry 'htrs-egsa-grid --help'.\n";
    return 2;
}

int Fail(std::ostream& err, const std::string& problem) {
    err << "htrs-egsa-grid: " << problem << "\n";
    return 2;
}

// The shortest decimal text that reads back as the value, without an exponent (400000, not 4e+05).
std::string Shortest(double value) {
    // Fixed notation can be long: a value near 1e308 has 309 digits before the point. The buffer
    // has room for any finite double in its shortest form, which is why the result is used without
    // looking at its error code.
    std::array<char, 400> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return {text.data(), static_cast<std::size_t>(result.ptr - text.data())};
}

std::string Fixed(double value, int decimals) {
    std::string s;
    AppendFixed(s, value, decimals);
    // When AppendFixed has added nothing, the shortest form is used instead, so that the value
    // still appears in the output.
    return s.empty() ? Shortest(value) : s;
}

const char* CheckText(HeaderCheck check) {
    // Without a default case a compiler can warn when a new HeaderCheck value has no text here;
    // the return after the switch covers anything unlisted.
    switch (check) {
    case HeaderCheck::Ok: return "valid";
    case HeaderCheck::WrongSpacing: return "the node spacing is not 2000 m";
    case HeaderCheck::TooFewNodes: return "fewer than 2 rows or 2 columns";
    case HeaderCheck::TooLarge: return "the node records would pass 2^31 - 1 bytes";
    case HeaderCheck::FileTooShort: return "the file is shorter than its header says";
    }
    return "not valid";
}

// Owns the reader and keeps it together with the header decoded from it. Check must be looked at
// separately, since OpenGrid also succeeds for a header that failed its check.
struct OpenedGrid {
    std::unique_ptr<RecordReader> Reader;
    GridHeader Header;
    std::int64_t Size = 0;
    HeaderCheck Check = HeaderCheck::Ok;
};

// Opens the file and reads its header; false (with the reason) when it has no header at all.
bool OpenGrid(const std::string& path, OpenedGrid& grid, std::string& error) {
    OpenResult opened = OpenMappedReader(path);
    if (!opened.Reader) {
        error = "cannot open " + path + ": " + opened.Error;
        return false;
    }
    grid.Reader = std::move(opened.Reader);
    grid.Size = grid.Reader->Size();
    std::array<std::byte, GridHeaderSize> bytes{};
    // The size is tested first, so the header is read only from a file long enough to hold it; a
    // file of 10 bytes is refused here.
    if (grid.Size < GridHeaderSize || !grid.Reader->ReadAt(0, bytes)) {
        error = path + " is not a valid grid: shorter than the 32-byte header";
        return false;
    }
    grid.Header = DecodeHeader(bytes);
    // The verdict is stored and not turned into an error, so that info can still print the header
    // of a faulty grid.
    grid.Check = CheckHeader(grid.Header, grid.Size);
    return true;
}

// Opens a grid that must be valid throughout.
bool OpenValidGrid(const std::string& path, OpenedGrid& grid, std::string& error) {
    if (!OpenGrid(path, grid, error)) {
        return false;
    }
    if (grid.Check != HeaderCheck::Ok) {
        error = path + " is not a valid grid: " + CheckText(grid.Check);
        return false;
    }
    return true;
}

// FromTm is given the northing without TM07's false northing, so the shift is added back first: N
// 1840000 becomes 3840000.
std::string LatLonText(double east, double tm07North) {
    const LatLon g = FromTm(east, tm07North + Tm07NorthingShift);
    std::string s = "lat ";
    AppendFixed(s, g.Lat * DegreesPerRadian, 6);
    s += " (";
    AppendDms(s, g.Lat * DegreesPerRadian);
    s += "), lon ";
    AppendFixed(s, g.Lon * DegreesPerRadian, 6);
    s += " (";
    AppendDms(s, g.Lon * DegreesPerRadian);
    s += ")";
    return s;
}

// Min and Max start at the opposite extremes, so the first code replaces both. The sum stays in
// whole codes and is therefore exact; even 2^29 nodes with a code of 32768 would reach only 2^44,
// far inside 64 bits.
struct ComponentStats {
    std::int32_t Min = std::numeric_limits<std::int32_t>::max();
    std::int32_t Max = std::numeric_limits<std::int32_t>::min();
    std::int64_t Sum = 0;
    void Add(std::int32_t code) {
        Min = std::min(Min, code);
        Max = std::max(Max, code);
        Sum += code;
    }
};

int Info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        return Usage(err, "info needs exactly one argument: FILE");
    }
    OpenedGrid grid;
    std::string error;
    if (!OpenGrid(args[1], grid, error)) {
        return Fail(err, error);
    }
    const GridHeader& h = grid.Header;
    out << "file:          " << SafeText(args[1]) << "\n";
    out << "rows:          " << h.RowCount << " (northwards)\n";
    out << "columns:       " << h.ColCount << " (eastwards)\n";
    out << "spacing:       " << Shortest(h.Spacing) << " m\n";
    out << "origin:        E " << Fixed(h.OriginEast, 3) << " m, N " << Fixed(h.OriginNorth, 3)
        << " m (TM07, node (1, 1), south-west)\n";
    // With these faults the extents and statistics below would mean nothing, so the command ends
    // after the header lines. A file that is too short goes on a little further, so that the
    // missing bytes can be counted.
    if (grid.Check == HeaderCheck::WrongSpacing || grid.Check == HeaderCheck::TooFewNodes ||
        grid.Check == HeaderCheck::TooLarge) {
        return Fail(err, args[1] + " is not a valid grid: " + CheckText(grid.Check));
    }
    const std::int64_t nodes = static_cast<std::int64_t>(h.RowCount) * h.ColCount;
    // For 401 rows and 491 columns this is 32 + 4 * 196891 = 787596 bytes.
    const std::int64_t expected = GridHeaderSize + NodeRecordSize * nodes;
    out << "nodes:         " << nodes << "\n";
    out << "file length:   " << grid.Size << " bytes, header says " << expected << ": ";
    // Only a short file is an error. Surplus bytes after the records are reported and the command
    // carries on.
    if (grid.Size == expected) {
        out << "matches\n";
    } else if (grid.Size > expected) {
        out << (grid.Size - expected) << " bytes more than the records (ignored)\n";
    } else {
        out << (expected - grid.Size) << " bytes short\n";
        return Fail(err, args[1] + " is not a valid grid: " + CheckText(grid.Check));
    }

    // The edges are the positions of the last nodes, one spacing fewer than the count: 40000 + 490
    // * 2000 = 1020000.
    const double eastEdge = h.OriginEast + (h.ColCount - 1) * h.Spacing;
    const double northEdge = h.OriginNorth + (h.RowCount - 1) * h.Spacing;
    out << "south-west:    E " << Fixed(h.OriginEast, 3) << ", N " << Fixed(h.OriginNorth, 3) << "  "
        << LatLonText(h.OriginEast, h.OriginNorth) << "\n";
    out << "north-east:    E " << Fixed(eastEdge, 3) << ", N " << Fixed(northEdge, 3) << "  "
        << LatLonText(eastEdge, northEdge) << "\n";
    out << "north-west:    E " << Fixed(h.OriginEast, 3) << ", N " << Fixed(northEdge, 3) << "  "
        << LatLonText(h.OriginEast, northEdge) << "\n";
    out << "south-east:    E " << Fixed(eastEdge, 3) << ", N " << Fixed(h.OriginNorth, 3) << "  "
        << LatLonText(eastEdge, h.OriginNorth) << "\n";
    out << "               (latitude and longitude in HTRS07 degrees, from the TM07 projection)\n";

    ComponentStats de;
    ComponentStats dn;
    // One row is held at a time, so the memory needed grows with the columns and not with the
    // whole grid.
    std::vector<std::byte> row(static_cast<std::size_t>(h.ColCount) * NodeRecordSize);
    for (std::int32_t r = 1; r <= h.RowCount; ++r) {
        if (!grid.Reader->ReadAt(NodeOffset(h, r, 1), row)) {
            return Fail(err, "cannot read the node records of " + args[1]);
        }
        for (std::int32_t c = 0; c < h.ColCount; ++c) {
            const NodeRecord n =
                DecodeNode(std::span<const std::byte, 4>(row.data() + static_cast<std::size_t>(c) * NodeRecordSize, 4));
            de.Add(n.DeCode);
            dn.Add(n.DnCode);
        }
    }
    // The mean is taken over the codes and converted to metres last. It gets five decimals, one
    // more than the extremes, because it can fall between two codes.
    auto line = [&](const char* name, const ComponentStats& s) {
        out << name << "min " << Fixed(s.Min / 10000.0, 4) << ", max " << Fixed(s.Max / 10000.0, 4) << ", mean "
            << Fixed(static_cast<double>(s.Sum) / static_cast<double>(nodes) / 10000.0, 5) << " (m)\n";
    };
    line("de:            ", de);
    line("dn:            ", dn);
    return 0;
}

// The option may stand anywhere: the first two other words are taken as FILE and OUT.asc, in that
// order. A repeated --component replaces the earlier one, and a value other than de or dn is
// caught after the loop.
int Export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string file;
    std::string component;
    std::string target;
    for (std::size_t k = 1; k < args.size(); ++k) {
        if (args[k] == "--component") {
            if (k + 1 >= args.size()) {
                return Usage(err, "--component needs de or dn");
            }
            component = args[++k];
        } else if (file.empty()) {
            file = args[k];
        } else if (target.empty()) {
            target = args[k];
        } else {
            return Usage(err, "export takes FILE --component de|dn OUT.asc");
        }
    }
    if (file.empty() || target.empty() || (component != "de" && component != "dn")) {
        return Usage(err, "export takes FILE --component de|dn OUT.asc");
    }
    OpenedGrid grid;
    std::string error;
    if (!OpenValidGrid(file, grid, error)) {
        return Fail(err, error);
    }
    // Tested before the output is opened, because the grid is still being read while the rows are
    // written, and the target must not be that same file.
    if (const std::string problem = SameFileProblem(target, {{"grid", file}}); !problem.empty()) {
        return Fail(err, problem);
    }
    OutputFile output(target);
    if (const std::string problem = output.Open(); !problem.empty()) {
        return Fail(err, problem);
    }
    std::ostream& asc = output.Stream();
    const GridHeader& h = grid.Header;
    std::string text;
    text += "ncols " + std::to_string(h.ColCount) + "\n";
    text += "nrows " + std::to_string(h.RowCount) + "\n";
    // The origin is the position of the south-west node itself, so the node-centred keywords take
    // it without a shift of half a cell. Shortest keeps the exact value.
    text += "xllcenter " + Shortest(h.OriginEast) + "\n";
    text += "yllcenter " + Shortest(h.OriginNorth) + "\n";
    text += "cellsize " + Shortest(h.Spacing) + "\n";
    // Every node has a value, and 16-bit codes stay within 3.2768 m either way, so no correction
    // can be mistaken for -9999.
    text += "NODATA_value -9999\n";
    const bool wantDe = component == "de";
    std::vector<std::byte> row(static_cast<std::size_t>(h.ColCount) * NodeRecordSize);
    // The grid stores its southernmost row first and the raster wants the northernmost first, so
    // the rows are read backwards.
    for (std::int32_t r = h.RowCount; r >= 1; --r) {
        if (!grid.Reader->ReadAt(NodeOffset(h, r, 1), row)) {
            return Fail(err, "cannot read the node records of " + file);
        }
        for (std::int32_t c = 0; c < h.ColCount; ++c) {
            const NodeRecord n =
                DecodeNode(std::span<const std::byte, 4>(row.data() + static_cast<std::size_t>(c) * NodeRecordSize, 4));
            if (c > 0) {
                text += ' ';
            }
            // Four decimals show a code of 0.1 mm without loss: -1234 becomes -0.1234.
            AppendFixed(text, (wantDe ? n.DeCode : n.DnCode) / 10000.0, 4);
        }
        text += '\n';
        // On the first pass the text still holds the header lines, so they go out together with
        // the northernmost row. Clearing it afterwards keeps just one row in memory.
        asc.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    }
    // The success message comes only after Commit has reported no problem.
    if (const std::string problem = output.Commit(); !problem.empty()) {
        return Fail(err, problem);
    }
    out << "wrote " << component << " of " << SafeText(file) << " (metres, rows north first) to " << SafeText(target)
        << "\n";
    return 0;
}

int Render(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The count includes the command word, so three means FILE and OUT.png.
    if (args.size() != 3) {
        return Usage(err, "render takes FILE OUT.png");
    }
    OpenedGrid grid;
    std::string error;
    if (!OpenValidGrid(args[1], grid, error)) {
        return Fail(err, error);
    }
    if (const std::string problem = SameFileProblem(args[2], {{"grid", args[1]}}); !problem.empty()) {
        return Fail(err, problem);
    }
    const GridHeader& h = grid.Header;
    std::string caption = args[1] + ": " + std::to_string(h.RowCount) + " x " + std::to_string(h.ColCount) +
                          " nodes, spacing " + Shortest(h.Spacing) + " m";
    Image image(1, 1, {});
    error = RenderGrid(*grid.Reader, h, caption, image);
    // The picture is written only when drawing returned no problem, so a failed drawing does not
    // touch the target. The same string carries the outcome of both steps.
    if (error.empty()) {
        error = WritePng(args[2], image);
    }
    if (!error.empty()) {
        return Fail(err, error);
    }
    out << "wrote " << image.Width() << " x " << image.Height() << " picture to " << SafeText(args[2]) << "\n";
    return 0;
}

// Only sorts out the arguments and the source of the points; RunBatch does the work, and its
// return value becomes the command's.
int Check(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    BatchOptions options;
    options.Kind = BatchOptions::Output::Check;
    options.Program = "htrs-egsa-grid";
    bool haveFrom = false;
    std::string input = "-";
    bool haveInput = false;
    for (std::size_t k = 1; k < args.size(); ++k) {
        if (args[k] == "--from") {
            // The bounds test comes first, so that args[k + 1] is not read when --from is the last
            // word.
            if (k + 1 >= args.size() || !ParseInputForm(args[k + 1], options.From)) {
                return Usage(err, "--from needs xyz07, tm07 or tm87");
            }
            ++k;
            // A flag of its own records that --from was given, because the form in options has a
            // value either way; leaving it out is a usage error.
            haveFrom = true;
        } else if (options.GridPath.empty()) {
            options.GridPath = args[k];
        } else if (!haveInput) {
            // Since input already holds '-', haveInput is what shows that a source was named. A
            // further word is refused even when the first one was '-'.
            input = args[k];
            haveInput = true;
        } else {
            return Usage(err, "check takes FILE --from xyz07|tm07|tm87 [INPUT|-]");
        }
    }
    if (options.GridPath.empty() || !haveFrom) {
        return Usage(err, "check takes FILE --from xyz07|tm07|tm87 [INPUT|-]");
    }
    // A typed '-' and a missing INPUT end up the same here, and both read the stream passed in.
    if (input == "-") {
        return RunBatch(options, in, out, err);
    }
    // Binary mode hands the bytes on unchanged, carriage returns included, on every platform.
    std::ifstream file(input, std::ios::binary);
    if (!file) {
        return Fail(err, "cannot open " + input + ": " + std::strerror(errno));
    }
    return RunBatch(options, file, out, err);
}

int MakeDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        return Usage(err, "make-demo needs exactly one argument: OUT");
    }
    const std::string problem = WriteDemoGrid(args[1]);
    if (!problem.empty()) {
        return Fail(err, problem);
    }
    out << "wrote the synthetic demo grid (not the official grid) to " << SafeText(args[1]) << "\n";
    return 0;
}

} // namespace

// The arguments start with the command, without the program's name. Of the commands only check is
// given the input stream.
int GridToolMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        return Usage(err, "missing command");
    }
    const std::string& command = args[0];
    // Help that was asked for goes to out with status 0, while a missing or unknown command goes
    // to err with status 2.
    if (command == "--help" || command == "-h" || command == "help") {
        out << GridToolHelp;
        return 0;
    }
    if (command == "info") {
        return Info(args, out, err);
    }
    if (command == "export") {
        return Export(args, out, err);
    }
    if (command == "render") {
        return Render(args, out, err);
    }
    if (command == "check") {
        return Check(args, in, out, err);
    }
    if (command == "make-demo") {
        return MakeDemo(args, out, err);
    }
    return Usage(err, "unknown command '" + SafeText(command) + "'");
}

} // namespace hte::tools
