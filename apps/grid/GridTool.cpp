/*
 * Carries out the commands that inspect, export, draw and check a correction grid file.
 * GridToolMain answers help and version, then passes the remaining arguments to the function of
 * the named command. Each command reads its operands first, loads the grid through LoadToolGrid or
 * lets RunBatch take its path, and reports a problem through Usage or Fail, whose result is the
 * exit status. Helpers that return a string give an empty one for success and the reason
 * otherwise. Confirmations go to standard output only when the data itself went elsewhere.
 */
#include "apps/grid/GridTool.h"

#include "base/ShortestText.h"
#include "batch/Batch.h"
#include "cli/Cores.h"
#include "cli/InputFile.h"
#include "cli/InputOptions.h"
#include "cli/Options.h"
#include "cli/OutputFile.h"
#include "cli/ProgramMessages.h"
#include "cli/StandardStreams.h"
#include "geodesy/Constants.h"
#include "geodesy/TransverseMercator.h"
#include "grid/DemoGrid.h"
#include "grid/GridFile.h"
#include "grid/ToolGrid.h"
#include "projexport/CompareRoutes.h"
#include "projexport/Export.h"
#include "render/GeoTiff.h"
#include "render/GridRender.h"
#include "render/Png.h"
#include "render/Tm07Wkt.h"
#include "survey/Csv.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace hte::apps {

using namespace hte::base;
using namespace hte::batch;
using namespace hte::cli;
using namespace hte::geodesy;
using namespace hte::grid;
using namespace hte::projexport;
using namespace hte::render;

using namespace hte::survey;

// The commands, option names, default fit and file names are repeated here by hand, so a change in
// a command's function needs the matching change in this text.
const char* const GridToolHelp =
    R"(htrs-egsa-grid - inspects, exports, draws and checks correction grid files

Usage: htrs-egsa-grid COMMAND [OPTION]... FILE ...

Inspects, exports, draws and checks correction grid files (a 32-byte little-endian header, then one
4-byte record per node, row by row from the south-west node; see the project's documentation, docs/).
Every command refuses a file that is not a valid grid, with the reason: a header that is cut short or
that gives a node spacing other than 2000 m, fewer than 2 rows or columns, records beyond 2^31 - 1
bytes, a file shorter than its header says, an origin that is not a finite number, or nodes outside
the projection's domain (a northing beyond the pole, or an easting more than 5000 km from the central
meridian).

Commands:
  info FILE
      The header, the node count, the extent in TM07 (south-west and north-east nodes) and in latitude
      and longitude (HTRS07, through the TM07 projection), the smallest, largest and mean de and dn in
      metres, and whether the file's length matches its header.

  export FILE --component de|dn OUT.asc
      One component in metres as an ASCII raster grid (ncols, nrows, xllcenter, yllcenter, cellsize,
      NODATA_value, then the rows from north to south), node-centred, in TM07 coordinates (the
      northing with the false northing of -2,000,000 m, as the window shows it). GIS programs open it
      as a raster. Beside it goes OUT.prj (OUT's extension replaced, or .prj appended), the
      coordinate system as well-known text: Transverse Mercator on GRS80, central meridian 24 E,
      scale factor 0.9996, false easting 500000 m, false northing -2000000 m. When OUT is '-' (the
      standard output) or not a file (a device, a pipe, a socket, or an open stream such as /dev/stderr
      or /dev/fd/3), no .prj file is written, and a note on the standard error says why.

  export FILE --format gtiff OUT.tif
      Both components in metres as one GeoTIFF file, de in band 1 and dn in band 2 (32-bit floats),
      with the same nodes as pixel centres and the coordinate system inside the file, through GDAL's
      library, which the tool loads for this command only; where it cannot be loaded, the tool says why
      and exits with status 2. "--format asc" is the default.

  render FILE OUT.png
      A picture of the correction field: its length as a colour map with a colour bar, axes in TM07
      kilometres and arrows showing its direction on a coarser lattice, titled in Greek and English,
      with the grid's path (elided in the middle when long). The text is drawn in DejaVu Sans
      (package fonts-dejavu-core), which must be installed.

  check FILE --from xyz07|tm07|tm87|geo07|geo87 [--columns LIST] [--encoding NAME]
        [--input-decimal-comma] [-q] [INPUT|-]
      For each point of a batch file (the same input, input forms and input options as
      htrs-egsa-convert; standard input when INPUT is missing or '-'), whether the grid covers it and
      the cell it falls in, as CSV:
        id,E07,N07,i,j,u,v,status
      (then lat_in, lon_in for geo07 and geo87)
      with the window's values (for tm87 input, i, j, u, v are those of the TM07 position before the
      correction, E07, N07 the corrected one) and status covered, out-of-grid, zero-input, bad-input
      or non-finite. Exit status 1 when some point is not covered. Standard error names the grid at
      the start and sums up the points at the end, unless -q (--quiet).

  export-proj FILE DIR
      The model of the grid file in the forms PROJ reads, and so GDAL (ogr2ogr), QGIS and PostGIS,
      written into the folder DIR (made when missing): htrs-egsa-tinshift.json and
      htrs-egsa-tinshift-87.json (the correction as triangulations in PROJ's tinshift format, one for
      each direction, within 1 mm of the model), tm07-to-tm87.pipeline and tm87-to-tm07.pipeline (one
      line each), the same with the heights kept (*-keep-heights.pipeline), htrs-egsa-gridshift.tif
      with tm07-to-tm87-gridshift.pipeline (for PROJ 9.4 and later), htrs-egsa.db (an auxiliary PROJ
      database, PROJ_AUX_DB, with HTRSEGSA:HTRS07, HTRSEGSA:TM07 and the transformations to and from
      EPSG:2100), deviation.txt (how far each route is from the model, measured through PROJ at every
      cell's nodes, centre, edge midpoints and random points) and README.txt (how to use each file in
      cct, cs2cs, ogr2ogr, QGIS and PostGIS). Files of these names in DIR are replaced.

  compare-routes FILE [--from tm07|geo07] [--route NAME=PIPELINE]... [--fit METRES] [POINTS|-]
      Which transformation gave a set of points their TM87 coordinates. Each line of POINTS
      (standard input when missing or '-') holds [id,] E07, N07, E87, N87: the TM07 position (with
      --from geo07, the HTRS07 latitude and longitude in degrees) and the TM87 E, N that some program
      gave it, separated by commas, semicolons, tabs or blanks; '#' lines and a header are skipped.
      For each route (the model of FILE; EPSG:1272's towgs84 and EPSG:12204's seven parameters, where
      PROJ's database has them; that towgs84 with its signs flipped; the identity; and each --route,
      a PROJ pipeline from TM07 to TM87) it lists every point's residual and the route's RMS, then
      names the route that fits within --fit (default 0.05 m). Exit status 1 when none fits.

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

  -h, --help
      Shows this text and exits.

  --version
      Shows the version and exits.

Options take their value as --from tm07 or --from=tm07; "--" ends the options. For export, render and
make-demo, OUT may be '-' for the standard output (for render, make-demo and the GeoTIFF, only when that
is not a terminal). An OUT that is not a file (/dev/stdout, /dev/fd/N, a terminal, a pipe) is written in
place, as '-' is; no file is ever created under /dev.

Exit status: 0 success, 1 (check) some points not covered, (compare-routes) no route fits, 2 usage error, a file that is not a valid
grid, or a file that cannot be read or written.
)";

namespace {

// Returns an empty string on success, else the reason. An empty encoding counts as a failed
// compression, so no empty file replaces an existing picture.
std::string WritePngFile(const std::string& path, const Image& image) {
    const std::string bytes = EncodePng(image);
    if (bytes.empty()) {
        return "cannot compress the picture";
    }
    return WriteWholeFile(path, bytes);
}

// For a command line that cannot be understood; Fail is for one that is understood but cannot be
// carried out. Both return the status that the command should end with.
int Usage(std::ostream& err, const std::string& problem) {
    return cli::UsageError(err, "htrs-egsa-grid", problem);
}

// Callers return its result directly, so each failure writes its message once and ends the command
// there.
int Fail(std::ostream& err, const std::string& problem) {
    return cli::Fail(err, "htrs-egsa-grid", problem);
}

// Used where a value should be shown without padding zeros, such as the spacing: 2000 and not
// 2000.000.
std::string Shortest(double value) {
    return ShortestFixedText(value);
}

// AppendFixed may leave the text empty for a value that it does not write; the shortest form is
// then used, so that a line never lacks its number.
std::string Fixed(double value, int decimals) {
    std::string s;
    AppendFixed(s, value, decimals);
    return s.empty() ? Shortest(value) : s;
}

// The operands of a command that takes no options: 0 when they are count names that are not empty, else the
// usage error's status, with shape as its text.
int PlainOperands(const std::vector<std::string>& args, std::size_t count, const char* shape,
                  std::ostream& err, std::vector<std::string>& operands) {
    // The option table is empty, so any key other than -1 means that an option was given where
    // none is allowed.
    OptionParser parser(args, "", {});
    if (parser.Next() != -1) {
        return Usage(err, parser.Problem());
    }
    operands = parser.Operands();
    // An empty name is refused here with the command's shape, rather than later as a file that
    // cannot be opened.
    if (operands.size() != count ||
        std::any_of(operands.begin(), operands.end(), [](const std::string& o) { return o.empty(); })) {
        return Usage(err, shape);
    }
    return 0;
}

// The northing comes in with the false northing that TM07 uses, which has to be taken off before
// the inverse projection. The angles come back in radians and are written twice, as decimal
// degrees to 6 places and as degrees, minutes and seconds.
std::string LatLonText(double east, double tm07North) {
    const LatLon g = FromTm(east, FromTm07Northing(tm07North));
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

// Gathers the smallest, largest and total code of one component. The extremes start at the
// opposite ends of the range, so the first code added sets both; before that, Min is above Max and
// neither means anything.
struct ComponentStats {
    std::int32_t Min = std::numeric_limits<std::int32_t>::max();
    std::int32_t Max = std::numeric_limits<std::int32_t>::min();
    // 64 bits, because a total over a grid can pass 32: codes averaging 11000 (1.1 m) over the
    // demo grid's 196891 nodes add up to 2165801000, more than 2^31 - 1.
    std::int64_t Sum = 0;
    void Add(std::int32_t code) {
        Min = std::min(Min, code);
        Max = std::max(Max, code);
        Sum += code;
    }
};

// Writes the header and the corners first, then makes one pass over the records for the
// statistics. Lines go out as they are computed, so the header part has already been written if a
// record turns out to be unreadable.
int Info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> operands;
    if (const int status = PlainOperands(args, 1, "info needs exactly one argument: FILE", err, operands);
        status != 0) {
        return status;
    }
    const std::string& file = operands[0];
    ToolGrid grid;
    if (const std::string problem = LoadToolGrid(file, grid); !problem.empty()) {
        return Fail(err, problem);
    }
    const GridHeader& h = grid.Header;
    out << "file:          " << MessageText(file) << "\n";
    out << "rows:          " << h.RowCount << " (northwards)\n";
    out << "columns:       " << h.ColCount << " (eastwards)\n";
    out << "spacing:       " << Shortest(h.Spacing) << " m\n";
    out << "origin:        E " << Fixed(h.OriginEast, 3) << " m, N " << Fixed(h.OriginNorth, 3)
        << " m (TM07, node (1, 1), south-west)\n";
    // The cast comes before the multiplication, so that the product is formed in 64 bits and not
    // in the header's narrower type.
    const std::int64_t nodes = static_cast<std::int64_t>(h.RowCount) * h.ColCount;
    // For the demo grid of 401 rows and 491 columns this is 32 + 4 x 196891 = 787596 bytes.
    const std::int64_t expected = GridHeaderSize + NodeRecordSize * nodes;
    out << "nodes:         " << nodes << "\n";
    out << "file length:   " << grid.Size << " bytes, header says " << expected << ": ";
    if (grid.Size == expected) {
        out << "matches\n";
    } else {
        // The difference is positive here, since the loading refuses a file that is shorter than
        // its header says.
        out << (grid.Size - expected) << " bytes more than the records (ignored)\n";
    }

    // A row of n nodes spans n - 1 spacings: the demo grid's 491 columns from E 40000 end at 40000
    // + 490 x 2000 = 1020000.
    const double eastEdge = h.OriginEast + (h.ColCount - 1) * h.Spacing;
    const double northEdge = h.OriginNorth + (h.RowCount - 1) * h.Spacing;
    // All four corners are given because a rectangle in TM07 is not one in latitude and longitude:
    // the two ends of an edge differ in both.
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
    // Holds one row of records and is reused, so the memory needed does not grow with the number
    // of rows.
    std::vector<std::byte> row(static_cast<std::size_t>(h.ColCount) * NodeRecordSize);
    for (std::int32_t r = 1; r <= h.RowCount; ++r) {
        // Rows and columns count from 1 in NodeOffset, so column 1 is the start of the row. One
        // read then brings the whole row.
        if (!grid.Reader->ReadAt(NodeOffset(h, r, 1), row)) {
            return Fail(err, "cannot read the node records of " + file);
        }
        // Here c is a place in the buffer and counts from 0, unlike the column number given to
        // NodeOffset above.
        for (std::int32_t c = 0; c < h.ColCount; ++c) {
            const NodeRecord n = DecodeNode(
                std::span<const std::byte, 4>(row.data() + static_cast<std::size_t>(c) * NodeRecordSize, 4));
            de.Add(n.DeCode);
            dn.Add(n.DnCode);
        }
    }
    // Codes are in units of 0.1 mm, so dividing by 10000 gives metres: 3700 is shown as 0.3700.
    // The extremes are exact with 4 decimals; the mean falls between codes and gets a fifth. The
    // division by nodes is sound because a loaded grid has at least 2 rows and 2 columns.
    auto line = [&](const char* name, const ComponentStats& s) {
        out << name << "min " << Fixed(s.Min / 10000.0, 4) << ", max " << Fixed(s.Max / 10000.0, 4)
            << ", mean " << Fixed(static_cast<double>(s.Sum) / static_cast<double>(nodes) / 10000.0, 5)
            << " (m)\n";
    };
    line("de:            ", de);
    line("dn:            ", dn);
    return 0;
}

// The ASCII raster of one component, rows from north to south.
bool WriteAsc(const ToolGrid& grid, bool wantDe, std::ostream& asc) {
    // Returns false only when the grid cannot be read. Whether the text reached its destination is
    // for the caller to find out from the stream or from Commit.
    const GridHeader& h = grid.Header;
    std::string text;
    text += "ncols " + std::to_string(h.ColCount) + "\n";
    text += "nrows " + std::to_string(h.RowCount) + "\n";
    // The "center" keywords tell the reader that the origin is the middle of the south-west cell.
    // With the corner keywords the same numbers would shift the raster by half a spacing, 1000 m.
    text += "xllcenter " + Shortest(h.OriginEast) + "\n";
    text += "yllcenter " + Shortest(h.OriginNorth) + "\n";
    text += "cellsize " + Shortest(h.Spacing) + "\n";
    text += "NODATA_value -9999\n";
    std::vector<std::byte> row(static_cast<std::size_t>(h.ColCount) * NodeRecordSize);
    // The grid file starts with the southernmost row and the raster with the northernmost, so the
    // rows are read backwards: 401 first and 1 last for the demo grid.
    for (std::int32_t r = h.RowCount; r >= 1; --r) {
        if (!grid.Reader->ReadAt(NodeOffset(h, r, 1), row)) {
            return false;
        }
        for (std::int32_t c = 0; c < h.ColCount; ++c) {
            const NodeRecord n = DecodeNode(
                std::span<const std::byte, 4>(row.data() + static_cast<std::size_t>(c) * NodeRecordSize, 4));
            if (c > 0) {
                text += ' ';
            }
            // Four decimals are exactly the 0.1 mm step of the codes, so the text loses nothing:
            // code -1234 becomes -0.1234.
            AppendFixed(text, (wantDe ? n.DeCode : n.DnCode) / 10000.0, 4);
        }
        text += '\n';
        // Written and emptied row by row, so that the text of a large grid is not held in memory.
        // The header lines go out with the first row.
        asc.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    }
    return true;
}

// Encodes the whole file in memory before the target is opened, so a failure in the encoding
// leaves an existing file as it was.
int ExportGeoTiff(const ToolGrid& grid, const std::string& file, const std::string& target, std::ostream& out,
                  std::ostream& err) {
    std::string bytes;
    if (const std::string problem = EncodeGeoTiff(grid, bytes); !problem.empty()) {
        return Fail(err, problem);
    }
    if (target == "-") {
        // Returns without a confirmation, since any text on the standard output would end up
        // inside the GeoTIFF.
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return 0;
    }
    OutputFile output(target);
    if (const std::string problem = output.Open(); !problem.empty()) {
        return Fail(err, problem);
    }
    output.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Errors of the writing above are not tested there; they come to light here, before success is
    // announced.
    if (const std::string problem = output.Commit(); !problem.empty()) {
        return Fail(err, problem);
    }
    out << "wrote de and dn of " << MessageText(file) << " (metres, bands 1 and 2, TM07) to "
        << MessageText(target) << "\n";
    return 0;
}

// Loads the grid of a command that writes target ('-' for the standard output), which must not be the grid
// itself; empty on success, else the reason.
std::string LoadGridFor(const std::string& file, const std::string& target, ToolGrid& grid) {
    if (std::string problem = LoadToolGrid(file, grid); !problem.empty()) {
        return problem;
    }
    // The standard output has no name to compare, so only a named target is checked against the
    // grid.
    return target == "-" ? std::string() : SameFileProblem(target, {{"grid", file}});
}

// What export was asked for: the grid, where it goes, and in which form.
struct ExportRequest {
    std::string File;
    // What OutputTarget made of the operand; "-" means the standard output.
    std::string Target;
    // Stays empty for a GeoTIFF, which holds both components.
    std::string Component; // de or dn, for the ASCII raster
    // Chosen by --format gtiff; otherwise the ASCII raster is written.
    bool GeoTiff = false;
};

// Reads export's options and operands into request; 0 when they make one, else the usage status.
int ParseExport(const std::vector<std::string>& args, ExportRequest& request, std::ostream& err) {
    constexpr const char* Shape =
        "export takes FILE --component de|dn OUT.asc, or FILE --format gtiff OUT.tif";
    // The component has a short form, -c. The 'F' of --format is only a key for the loop below and
    // is not in the list of short options.
    OptionParser parser(
        args,
        "c:", {{"component", required_argument, nullptr, 'c'}, {"format", required_argument, nullptr, 'F'}});
    std::string format = "asc";
    for (int key = parser.Next(); key != -1; key = parser.Next()) {
        if (key == 'c') {
            request.Component = parser.Value();
        } else if (key == 'F') {
            format = parser.Value();
        } else {
            return Usage(err, parser.Problem());
        }
    }
    // The format and its conflict with --component are judged after the loop, so the order in
    // which the two options were typed makes no difference.
    if (format != "asc" && format != "gtiff") {
        return Usage(err, "--format needs asc or gtiff");
    }
    request.GeoTiff = format == "gtiff";
    if (request.GeoTiff && !request.Component.empty()) {
        return Usage(err,
                     "--format gtiff writes both components, de and dn, as two bands; leave out --component");
    }
    const std::vector<std::string> operands = parser.Operands();
    // For the ASCII raster a missing --component fails here too, because the empty text is neither
    // de nor dn.
    if (operands.size() != 2 || operands[0].empty() || operands[1].empty() ||
        (!request.GeoTiff && request.Component != "de" && request.Component != "dn")) {
        return Usage(err, Shape);
    }
    request.File = operands[0];
    request.Target = OutputTarget(operands[1]);
    return 0;
}

// The ASCII raster of one component, with its .prj file beside it unless prj is empty.
int ExportAsc(const ToolGrid& grid, const ExportRequest& request, const std::string& prj, std::ostream& out,
              std::ostream& err) {
    const std::string& file = request.File;
    const std::string& target = request.Target;
    const bool wantDe = request.Component == "de";
    // An empty prj covers two cases: the standard output, and a target written in place such as a
    // pipe. The note goes to standard error, so it cannot mix with a raster on standard output.
    if (prj.empty()) {
        err << "htrs-egsa-grid: note: no .prj file is written for "
            << (target == "-"
                    ? std::string("the standard output")
                    : MessageText(target) + ", which is not a file (a device, a pipe, a socket or an "
                                            "open stream)")
            << "; the coordinate system is TM07 (htrs-egsa-grid --help)\n";
        // The standard output is written directly and the function ends here; a device or pipe
        // goes on to the OutputFile below, as a file does.
        if (target == "-") {
            return WriteAsc(grid, wantDe, out) ? 0 : Fail(err, "cannot read the node records of " + file);
        }
    } else if (const std::string problem = SameFileProblem(prj, {{"grid", file}, {"raster", target}});
               !problem.empty()) {
        return Fail(err, problem);
    }
    // Both files are written in full before either replaces what was there.
    OutputFile output(target);
    if (const std::string problem = output.Open(); !problem.empty()) {
        return Fail(err, problem);
    }
    if (!WriteAsc(grid, wantDe, output.Stream())) {
        return Fail(err, "cannot read the node records of " + file);
    }
    // Stays empty when there is no .prj file to write; the commit and the confirmation below both
    // depend on it.
    std::optional<OutputFile> projection;
    if (!prj.empty()) {
        projection.emplace(prj);
        if (const std::string problem = projection->Open(); !problem.empty()) {
            return Fail(err, problem);
        }
        projection->Stream() << Tm07Wkt() << "\n";
    }
    // The raster is committed first. If that fails, the function returns before the .prj file is
    // committed, so no new coordinate system appears beside a raster that was not written.
    if (const std::string problem = output.Commit(); !problem.empty()) {
        return Fail(err, problem);
    }
    if (projection) {
        if (const std::string problem = projection->Commit(); !problem.empty()) {
            return Fail(err, problem);
        }
    }
    out << "wrote " << request.Component << " of " << MessageText(file) << " (metres, rows north first) to "
        << MessageText(target)
        << (projection ? ", its coordinate system to " + MessageText(prj) : std::string()) << "\n";
    return 0;
}

// Settles what can be known without the grid first, namely GeoTIFF support, the terminal and the
// file names, and loads the grid only after that.
int Export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ExportRequest request;
    if (const int status = ParseExport(args, request, err); status != 0) {
        return status;
    }
    const std::string& file = request.File;
    const std::string& target = request.Target;
    // Asked only for a GeoTIFF, so the ASCII export does not depend on GDAL being present.
    if (const std::string problem = request.GeoTiff ? GeoTiffUnsupported() : std::string();
        !problem.empty()) {
        return Fail(err, problem);
    }
    // Looks at descriptor 1 of the process and not at the stream out, so a caller that passes
    // another stream is still judged by the real standard output.
    if (request.GeoTiff && target == "-" && ::isatty(1) == 1) {
        return Fail(err, "a GeoTIFF file is not written to a terminal; name a file, or redirect the output");
    }
    const bool withPrj = !request.GeoTiff && target != "-" && !IsWrittenInPlace(target);
    const std::string prj = withPrj ? PrjPathFor(target) : std::string();
    // OUT "field.prj" would give the same name for its coordinate system, and the second file
    // would then replace the first.
    if (withPrj && prj == target) {
        return Usage(err, "OUT.asc may not end in .prj: its .prj file would have the same name");
    }
    ToolGrid grid;
    if (const std::string problem = LoadGridFor(file, target, grid); !problem.empty()) {
        return Fail(err, problem);
    }
    return request.GeoTiff ? ExportGeoTiff(grid, file, target, out, err)
                           : ExportAsc(grid, request, prj, out, err);
}

// Draws the picture completely in memory and only then compresses and writes it, to the standard
// output or through WritePngFile.
int Render(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> operands;
    if (const int status = PlainOperands(args, 2, "render takes FILE OUT.png", err, operands); status != 0) {
        return status;
    }
    const std::string& file = operands[0];
    const std::string target = OutputTarget(operands[1]);
    // Tested before the grid is loaded and drawn, so the refusal comes at once.
    if (target == "-" && ::isatty(1) == 1) {
        return Fail(err, "a PNG picture is not written to a terminal; name a file, or redirect the output");
    }
    ToolGrid grid;
    if (const std::string problem = LoadGridFor(file, target, grid); !problem.empty()) {
        return Fail(err, problem);
    }
    const GridHeader& h = grid.Header;
    const std::string details = std::to_string(h.RowCount) + " x " + std::to_string(h.ColCount) +
                                " nodes, spacing " + Shortest(h.Spacing) + " m";
    // A placeholder of one pixel, there because the image needs a size; RenderGrid gives it the
    // real content.
    Image image(1, 1, {});
    if (const std::string problem = RenderGrid(*grid.Reader, h, file, details, image); !problem.empty()) {
        return Fail(err, problem);
    }
    if (target == "-") {
        const std::string png = EncodePng(image);
        // The same test as in WritePngFile: an empty result is a failed compression, not a picture
        // without bytes.
        if (png.empty()) {
            return Fail(err, "cannot compress the picture");
        }
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        return 0;
    }
    if (const std::string problem = WritePngFile(target, image); !problem.empty()) {
        return Fail(err, problem);
    }
    out << "wrote " << image.Width() << " x " << image.Height() << " picture to " << MessageText(target)
        << "\n";
    return 0;
}

// Turns the arguments into the options of a batch run and leaves the work to RunBatch, whose
// status becomes the command's own. The grid is not loaded here; only its path is handed over.
int Check(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    const std::string shape = "check takes FILE --from " + FromForms + " [OPTION]... [INPUT|-]";
    BatchOptions options;
    // Makes the batch run report coverage and cells instead of converted coordinates.
    options.Kind = BatchOptions::Output::Check;
    options.Program = "htrs-egsa-grid";
    // Each point goes through a whole conversion, so the check runs as many workers as the converter does.
    options.Threads = UsableCores(MaxThreads);
    // Set by ApplyInputOption when it meets --from. The command has no default form, so it is
    // refused below while this is false.
    bool haveFrom = false;
    // Quiet allows -q and --quiet as a common option; its value is picked up from the parser after
    // the loop.
    OptionParser parser(args, "", InputOptionTable(), Quiet);
    for (int key = parser.Next(); key != -1; key = parser.Next()) {
        if (key == '?') {
            return Usage(err, parser.Problem());
        }
        if (const std::string problem = ApplyInputOption(key, parser.Value(), options, haveFrom);
            !problem.empty()) {
            return Usage(err, problem);
        }
    }
    options.Quiet = parser.Common().Quiet;
    const std::vector<std::string> operands = parser.Operands();
    if (operands.empty() || operands.size() > 2 || !haveFrom || operands[0].empty()) {
        return Usage(err, shape);
    }
    // Options that are each valid may still not fit together, which can be judged only when all of
    // them have been read.
    if (const std::string problem = InputOptionsProblem(options); !problem.empty()) {
        return Usage(err, problem);
    }
    options.GridPath = operands[0];
    const std::string input = operands.size() == 2 ? operands[1] : "-";
    if (input == "-") {
        // Reports that the standard input was already closed when the program started. Without
        // this test, a file opened since could have been given descriptor 0 and be read as if it
        // were the points.
        if (StandardStreamsAtStart().Input) {
            return Fail(err, "the standard input is closed; name an INPUT file");
        }
        if (const std::string problem = StandardInputProblem(in); !problem.empty()) {
            return Fail(err, problem);
        }
        return RunBatch(options, in, out, err);
    }
    // The stream lives in this function, so it stays open for the whole run of the batch below.
    std::ifstream file;
    if (const std::string problem = OpenInputFile(input, file); !problem.empty()) {
        return Fail(err, problem);
    }
    return RunBatch(options, file, out, err);
}

// Sends the demo grid's bytes to the standard output, or has WriteDemoGrid put them into a file;
// both use DemoGridFile, so the bytes are the same.
int MakeDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> operands;
    if (const int status = PlainOperands(args, 1, "make-demo needs exactly one argument: OUT", err, operands);
        status != 0) {
        return status;
    }
    const std::string target = OutputTarget(operands[0]);
    if (target == "-") {
        if (::isatty(1) == 1) {
            return Fail(err, "a grid file is not written to a terminal; name a file, or redirect the output");
        }
        const std::vector<std::byte> bytes = DemoGridFile();
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return 0;
    }
    if (const std::string problem = WriteDemoGrid(target); !problem.empty()) {
        return Fail(err, problem);
    }
    // The warning is repeated with every file made, because nothing in a file's name shows that
    // its corrections are invented.
    out << "wrote the synthetic demo grid (not the official grid) to " << MessageText(target) << "\n";
    return 0;
}

// Loads the grid, sees to the folder, builds all files in memory and then writes them. An invalid
// grid therefore leaves no new folder behind, while a failure in the building can leave an empty
// one.
int ExportProj(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> operands;
    if (const int status = PlainOperands(args, 2, "export-proj takes FILE DIR", err, operands); status != 0) {
        return status;
    }
    const std::string& file = operands[0];
    const std::string& folder = operands[1];
    ToolGrid grid;
    if (const std::string problem = LoadToolGrid(file, grid); !problem.empty()) {
        return Fail(err, problem);
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        // Only a missing folder is made; any other failure of stat, such as a lack of permission,
        // is reported as it is. A single level is made, so the parent must exist, and the umask
        // narrows the 0777.
        if (errno != ENOENT || ::mkdir(folder.c_str(), 0777) != 0) {
            return Fail(err, "cannot make the folder " + MessageText(folder) + ": " + std::strerror(errno));
        }
    } else if (!S_ISDIR(info.st_mode)) {
        return Fail(err, MessageText(folder) + " is not a folder");
    }
    projexport::ExportOptions options;
    // Uses up to four cores, a lower limit than the one that check takes from MaxThreads.
    options.Threads = UsableCores(4);
    projexport::ProjExport result;
    if (const std::string problem = projexport::BuildProjExport(grid, file, options, result);
        !problem.empty()) {
        return Fail(err, problem);
    }
    // A separate pass over all the names before the first write, so that a clash with the grid is
    // found while the folder's files are still untouched.
    for (const projexport::ExportedFile& exported : result.Files) {
        const std::string target = folder + "/" + exported.Name;
        if (const std::string problem = SameFileProblem(target, {{"grid", file}}); !problem.empty()) {
            return Fail(err, problem);
        }
    }
    for (const projexport::ExportedFile& exported : result.Files) {
        // The files are written one after another, so a failure stops here with the earlier ones
        // already in place.
        if (const std::string problem = WriteWholeFile(folder + "/" + exported.Name, exported.Bytes);
            !problem.empty()) {
            return Fail(err, problem);
        }
    }
    out << "wrote the model of " << MessageText(file) << " for PROJ into " << MessageText(folder) << ":\n"
        << result.Summary;
    return 0;
}

// Reads the routes and the known points, then lets CompareRoutes measure and print. The grid is
// loaded before the points are read, so a bad grid is reported without waiting for standard input.
int CompareRoutesCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                         std::ostream& err) {
    constexpr const char* Shape =
        "compare-routes takes FILE [--from tm07|geo07] [--route NAME=PIPELINE]... [--fit METRES] [POINTS|-]";
    OptionParser parser(args, "",
                        {{"from", required_argument, nullptr, 'f'},
                         {"route", required_argument, nullptr, 'r'},
                         {"fit", required_argument, nullptr, 'F'}});
    bool geographic = false;
    // In metres; --fit replaces it.
    double fit = 0.05;
    std::vector<projexport::CandidateRoute> extra;
    for (int key = parser.Next(); key != -1; key = parser.Next()) {
        const std::string value = parser.Value();
        if (key == 'f') {
            if (value != "tm07" && value != "geo07") {
                return Usage(err, "--from needs tm07 or geo07");
            }
            geographic = value == "geo07";
        } else if (key == 'r') {
            // Splits at the first '=' only, because a pipeline contains more of them:
            // "mine=+proj=noop" gives the name "mine" and the pipeline "+proj=noop". An empty name
            // or pipeline is refused.
            const std::size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == value.size()) {
                return Usage(err, "--route needs NAME=PIPELINE");
            }
            extra.push_back({value.substr(0, eq), value.substr(eq + 1), ""});
        } else if (key == 'F') {
            const char* end = value.data() + value.size();
            // Does not depend on the locale, and the whole text must be used up: "0,05" stops at
            // the comma and is refused. Writing the range test as !(fit > 0.0) also refuses a
            // value that is not a number, and isfinite refuses infinity.
            const auto [ptr, ec] = std::from_chars(value.data(), end, fit);
            if (ec != std::errc() || ptr != end || !(fit > 0.0) || !std::isfinite(fit)) {
                return Usage(err, "--fit needs a positive number of metres");
            }
        } else {
            return Usage(err, parser.Problem());
        }
    }
    const std::vector<std::string> operands = parser.Operands();
    if (operands.empty() || operands.size() > 2 || operands[0].empty()) {
        return Usage(err, Shape);
    }
    ToolGrid grid;
    if (const std::string problem = LoadToolGrid(operands[0], grid); !problem.empty()) {
        return Fail(err, problem);
    }
    const std::string input = operands.size() == 2 ? operands[1] : "-";
    std::vector<projexport::KnownPoint> points;
    std::string problem;
    if (input == "-") {
        if (StandardStreamsAtStart().Input) {
            return Fail(err, "the standard input is closed; name a POINTS file");
        }
        problem = projexport::ReadKnownPoints(in, "the standard input", geographic, points);
    } else {
        std::ifstream file;
        // The test looks at the new value of problem, so the points are read only from a file that
        // opened; one message variable then serves both inputs.
        if (problem = OpenInputFile(input, file); problem.empty()) {
            problem = projexport::ReadKnownPoints(file, MessageText(input), geographic, points);
        }
    }
    if (!problem.empty()) {
        return Fail(err, problem);
    }
    std::string error;
    // Status 2 means that the comparison could not be made, with the reason in error. Any other
    // status is passed on, 1 being the answer that no route fits.
    const int status =
        projexport::CompareRoutes(grid, points, projexport::CandidateRoutes(extra), fit, out, error);
    if (status == 2) {
        return Fail(err, error);
    }
    return status;
}

} // namespace

// Only the first argument selects what to do; options that belong to a command have to follow its
// name.
int GridToolMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err) {
    if (args.empty()) {
        return Usage(err, "missing command");
    }
    // The help and version options come before a command, in place of one.
    const std::string& command = args[0];
    // The plain word "help" is accepted beside the two options. The order of the values matters:
    // help first, then version.
    const CommonFlags given{command == "--help" || command == "-h" || command == "help",
                            command == "--version"};
    if (const auto answered = AnswerHelpOrVersion(given, GridToolHelp, "htrs-egsa-grid", out)) {
        return *answered;
    }
    // The command's own name is dropped, so each function sees only its options and operands.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "info") {
        return Info(rest, out, err);
    }
    if (command == "export") {
        return Export(rest, out, err);
    }
    if (command == "render") {
        return Render(rest, out, err);
    }
    if (command == "check") {
        return Check(rest, in, out, err);
    }
    if (command == "export-proj") {
        return ExportProj(rest, out, err);
    }
    if (command == "compare-routes") {
        return CompareRoutesCommand(rest, in, out, err);
    }
    if (command == "make-demo") {
        return MakeDemo(rest, out, err);
    }
    // Reached when no name matched; the comparison is exact, so "Info" or an abbreviation such as
    // "exp" ends here too.
    return Usage(err, "unknown command '" + command + "'");
}

// Returns an empty string on success, else the reason. The length is passed with the pointer
// because the data is binary: a zero byte inside it must not end the text.
std::string WriteDemoGrid(const std::string& path) {
    const std::vector<std::byte> bytes = DemoGridFile();
    return WriteWholeFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

} // namespace hte::apps
