/*
 * Converts a file of points to CSV by driving the application's own conversion commands through a
 * windowless front end, one engine per thread. ConvertMain reads the arguments, opens the input,
 * loads the engines and hands them to RunBatch, which cuts the input into blocks, converts them
 * and writes the results in input order. Within a block, ConvertLine turns one line into one row
 * plus, when the point is not ok, a report for standard error. An engine carries state from a
 * point's conversion to its extra columns, so two threads must not share one. Exit status 0, 1 or
 * 2 travels back up and decides whether an output file replaces the old one.
 */
#include "tools/convert/BatchConverter.h"

#include "geodesy/Constants.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "grid/GridFile.h"
#include "tools/common/Csv.h"
#include "tools/common/OutputFile.h"

#include <array>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <ostream>
#include <optional>
#include <span>
#include <thread>

namespace hte::tools {

namespace {

// TM07 carries a false northing of -2,000,000 m; the projection routines work without it.
constexpr double Tm07NorthingShift = 2000000.0;

constexpr double DegreesPerRadian = 180.0 / Pi; // with the model's shortened pi, so that 24 deg stays 24 deg

// The columns of a converted row after the id, and the field each one shows.
struct Column {
    const char* Name;
    FieldId Field;
};
// The order here is the column order of both the header and the rows, since CsvHeader and
// ConvertLine walk the same array. A new entry changes both together, but the column list in
// ConvertHelp is separate text.
constexpr std::array<Column, 18> ConvertColumns{{
    {"X07", Text2(0)}, {"Y07", Text2(1)}, {"Z07", Text2(4)},
    {"E07", Text2(5)}, {"N07", Text2(6)}, {"H07", Text2(7)},
    {"E87", Text4(2)}, {"N87", Text4(3)}, {"H87", Text4(4)},
    {"X87", Text4(5)}, {"Y87", Text4(6)}, {"Z87", Text4(7)},
    {"i", Text3(0)},   {"j", Text3(1)},   {"u", Text2(2)},
    {"v", Text2(3)},   {"dE", Text4(0)},  {"dN", Text4(1)},
}};
constexpr std::array<Column, 6> CheckColumns{{
    {"E07", Text2(5)}, {"N07", Text2(6)}, {"i", Text3(0)}, {"j", Text3(1)}, {"u", Text2(2)}, {"v", Text2(3)},
}};

// Gives the three fields that a form's numbers are typed into. They are also entries of
// ConvertColumns, for example E87, N87 and H87 for tm87, so a converted row reads these fields
// back.
std::array<FieldId, 3> InputFields(InputForm form) {
    switch (form) {
    case InputForm::Xyz07: return {Text2(0), Text2(1), Text2(4)};
    case InputForm::Tm07: return {Text2(5), Text2(6), Text2(7)};
    case InputForm::Tm87: return {Text4(2), Text4(3), Text4(4)};
    }
    return {};
}

// Shortest text that reads back as the same double, for handing a full-precision value to a command.
std::string_view ExactText(double value, std::array<char, 32>& buffer) {
    // The longest shortest-form double takes 24 characters, so 32 always suffice and the error
    // code needs no test. The returned view points into the buffer, which must outlive it; a
    // caller with three values needs three buffers.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())};
}

// Only the word for Ok differs between the two kinds of output: a check says "covered" where a
// conversion says "ok".
std::string_view StatusWord(const BatchOptions& options, PointStatus status) {
    if (options.Kind == BatchOptions::Output::Check && status == PointStatus::Ok) {
        return "covered";
    }
    return StatusName(status);
}

const char* Reason(PointStatus status) {
    switch (status) {
    case PointStatus::Ok: return "";
    case PointStatus::OutOfGrid: return "the point lies outside the grid; no corrections";
    case PointStatus::ZeroInput: return "the first or second coordinate is 0";
    case PointStatus::BadInput: return "bad input";
    case PointStatus::NonFinite: return "the input gives a result that is not finite";
    }
    return "";
}

void AppendLineReport(std::string& err, std::uint64_t number, std::string_view reason) {
    err += "line ";
    err += std::to_string(number);
    err += ": ";
    err += reason;
    err += '\n';
}

// Each column after the id brings its own leading comma, so count commas stand for count empty
// columns.
void AppendEmptyColumns(std::string& out, std::size_t count) { out.append(count, ','); }

} // namespace

// The match is exact and case-sensitive, and form keeps its value when the text is not recognised.
bool ParseInputForm(std::string_view text, InputForm& form) {
    if (text == "xyz07") {
        form = InputForm::Xyz07;
    } else if (text == "tm07") {
        form = InputForm::Tm07;
    } else if (text == "tm87") {
        form = InputForm::Tm87;
    } else {
        return false;
    }
    return true;
}

std::string_view StatusName(PointStatus status) {
    switch (status) {
    case PointStatus::Ok: return "ok";
    case PointStatus::OutOfGrid: return "out-of-grid";
    case PointStatus::ZeroInput: return "zero-input";
    case PointStatus::BadInput: return "bad-input";
    case PointStatus::NonFinite: return "non-finite";
    }
    return "bad-input";
}

// Four outcomes fold into OutOfGrid, so the status column cannot tell them apart. ConvertLine
// keeps the original outcome to word the report on standard error.
PointStatus StatusOf(CommandOutcome outcome) {
    switch (outcome) {
    case CommandOutcome::Done: return PointStatus::Ok;
    case CommandOutcome::ZeroInput: return PointStatus::ZeroInput;
    case CommandOutcome::NonFinite: return PointStatus::NonFinite;
    case CommandOutcome::OutOfGrid:
    case CommandOutcome::FarOutside:
    case CommandOutcome::ReadFailed:
    case CommandOutcome::NoGrid: return PointStatus::OutOfGrid;
    }
    return PointStatus::OutOfGrid;
}

// The columns must agree in number and order with what ConvertLine writes. A conversion has 20
// (id, 18 values, status), 21 with the round trip and 29 with the geodetic columns as well. A
// check ignores both options, as ConvertLine does.
std::string CsvHeader(const BatchOptions& options) {
    std::string header = "id";
    if (options.Kind == BatchOptions::Output::Check) {
        for (const Column& c : CheckColumns) {
            header += ',';
            header += c.Name;
        }
        header += ",status\n";
        return header;
    }
    for (const Column& c : ConvertColumns) {
        header += ',';
        header += c.Name;
    }
    header += ",status";
    if (options.RoundTrip) {
        header += ",rt_mm";
    }
    if (options.Geodetic) {
        header += ",lat07,lon07,lat07_dms,lon07_dms,lat87,lon87,lat87_dms,lon87_dms";
    }
    header += '\n';
    return header;
}

// Two window and application pairs: the second runs the way back of the round trip, so that the
// first keeps the working set of the forward command. AppendGeodetic and the cell report still
// read that set after AppendRoundTrip has run.
PointEngine::PointEngine(const BatchOptions& options)
    : options_(options), window_(options.GridPath), app_(window_, AppOptions{".", OpenMappedReader}),
      backWindow_(options.GridPath), backApp_(backWindow_, AppOptions{".", OpenMappedReader}) {}

// Returns an engine whose grid is loaded, or null with the reason in error, so callers never hold
// one that is half set up.
std::unique_ptr<PointEngine> PointEngine::Create(const BatchOptions& options, std::string& error) {
    std::unique_ptr<PointEngine> engine(new PointEngine(options));
    if (!engine->Load(error)) {
        return nullptr;
    }
    return engine;
}

bool PointEngine::Load(std::string& error) {
    auto load = [&error](Application& app, HeadlessWindow& window) {
        app.StartUp();
        app.LoadGrid();
        // Success is judged by whether a grid is loaded afterwards; if not, the messages the
        // window collected become the reason, joined as "first / second".
        if (app.GridLoaded()) {
            return true;
        }
        error.clear();
        for (const std::string& message : window.Messages()) {
            error += error.empty() ? "" : " / ";
            error += message;
        }
        if (error.empty()) {
            error = "the grid file was not accepted";
        }
        return false;
    };
    if (!load(app_, window_)) {
        return false;
    }
    // The second application loads its own grid only when the round trip is asked for; without
    // that option backApp_ must not be used.
    return !options_.RoundTrip || load(backApp_, backWindow_);
}

// Plays one point through a command as a user would: reset the window, fill three fields with
// text, run the command for the form. The results stay in the given window and application until
// their next Run, and callers read them there.
CommandOutcome PointEngine::Run(Application& app, HeadlessWindow& window, InputForm form,
                                const std::array<std::string_view, 3>& values) {
    window.Reset();
    const std::array<FieldId, 3> fields = InputFields(form);
    for (std::size_t k = 0; k < 3; ++k) {
        window.SetFieldText(fields[k], values[k]);
    }
    switch (form) {
    case InputForm::Xyz07: return app.ConvertFromHtrs07Xyz();
    case InputForm::Tm07: return app.ConvertFromTm07();
    case InputForm::Tm87: return app.ConvertFromTm87();
    }
    // Reached only with a value outside the enumeration; StatusOf turns it into an out-of-grid
    // status.
    return CommandOutcome::NoGrid;
}

// Appends exactly one row to out whatever the line holds, and one report to err unless the status
// is Ok. The steps share point_, window_ and app_, so the row must be finished before the next
// line is converted.
PointStatus PointEngine::ConvertLine(std::uint64_t number, std::string_view text, bool tooLong, std::string& out,
                                     std::string& err) {
    const bool check = options_.Kind == BatchOptions::Output::Check;
    const std::size_t valueColumns = check ? CheckColumns.size() : ConvertColumns.size();
    // Columns after the status: 0, 1, 8 or 9. The bad-input row uses this count to stay as wide as
    // the others.
    const std::size_t extraColumns = check ? 0 : (options_.RoundTrip ? 1 : 0) + (options_.Geodetic ? 8 : 0);

    // The text of an overlong line is not parsed; the id is cleared because point_ still holds the
    // one from the previous line.
    if (tooLong) {
        point_.Ok = false;
        point_.Id.clear();
        point_.Error = "the line is longer than " + std::to_string(LineReader::MaxLineBytes) + " bytes";
    } else {
        ParsePointLine(text, scratch_, point_);
    }
    // Tests first, so that an id in valid UTF-8 without NUL costs no new string.
    if (!IsSafeText(point_.Id)) {
        point_.Id = SafeText(point_.Id);
    }
    AppendCsvField(out, point_.Id);

    // No command runs for a line that did not parse. With both options the row is the id, 18
    // commas, a comma with the status word, then 9 commas: 28 commas for 29 columns.
    if (!point_.Ok) {
        AppendEmptyColumns(out, valueColumns);
        out += ',';
        out += StatusWord(options_, PointStatus::BadInput);
        AppendEmptyColumns(out, extraColumns);
        out += '\n';
        AppendLineReport(err, number, point_.Error);
        return PointStatus::BadInput;
    }

    // The command gets the number as it was written in the input, not the parsed double, so no
    // reformatting comes between the file and the field.
    const std::array<std::string_view, 3> values{point_.Values[0], point_.Values[1], point_.Values[2]};
    const CommandOutcome outcome = Run(app_, window_, options_.From, values);
    const PointStatus status = StatusOf(outcome);
    // The two arrays have different types because their lengths differ; converting each to a span
    // gives the conditional one common type.
    const auto& columns = check ? std::span<const Column>(CheckColumns) : std::span<const Column>(ConvertColumns);
    // The columns go through a buffer on the stack in fixed-size moves, and into the row in one append.
    std::array<char, ConvertColumns.size() * (HeadlessWindow::InlineCapacity + 1) + 1> row;
    char* w = row.data();
    bool allShort = true;
    for (const Column& c : columns) {
        *w++ = ',';
        if (!window_.CopyShortField(c.Field, w)) {
            // Nothing has reached out yet, so the partly filled buffer can be dropped and the loop
            // below starts again from the first column.
            allShort = false;
            break;
        }
    }
    if (allShort) {
        out.append(row.data(), static_cast<std::size_t>(w - row.data()));
    } else {
        for (const Column& c : columns) {
            out += ',';
            out.append(window_.Field(c.Field));
        }
    }
    out += ',';
    out += StatusWord(options_, status);
    if (!check) {
        if (options_.RoundTrip) {
            // The comma goes out for every status, and AppendRoundTrip may add nothing after it;
            // the column then exists but is empty.
            out += ',';
            if (status == PointStatus::Ok) {
                AppendRoundTrip(out, point_.Numbers);
            }
        }
        if (options_.Geodetic) {
            AppendGeodetic(out, status, point_.Numbers);
        }
    }
    out += '\n';
    if (status != PointStatus::Ok) {
        std::string reason = Reason(status);
        // These two outcomes share the out-of-grid status, so the general reason is replaced by
        // the one that applies.
        if (outcome == CommandOutcome::ReadFailed) {
            reason = "a node record of the grid file could not be read; no corrections";
        } else if (outcome == CommandOutcome::FarOutside) {
            reason = "the point lies too far from the grid for a cell index; no corrections";
        }
        // The cell as plain integers: the window's field pattern shows an index of 0 as an empty field.
        if (outcome == CommandOutcome::OutOfGrid || outcome == CommandOutcome::ReadFailed) {
            reason += " (cell i ";
            reason += std::to_string(app_.Ws().CellRow);
            reason += ", j ";
            reason += std::to_string(app_.Ws().CellCol);
            reason += ")";
        }
        AppendLineReport(err, number, reason);
    }
    return status;
}

// Writes the horizontal miss in millimetres after converting the forward result back, or nothing
// if the way back fails. Must be called right after a forward command that ended Ok, since it
// starts from that command's working set. Values pass to the second application through ExactText,
// so that no digits are lost to display rounding.
void PointEngine::AppendRoundTrip(std::string& out, const std::array<double, 3>& input) {
    const WorkingSet& forward = app_.Ws();
    std::array<char, 32> b0{};
    std::array<char, 32> b1{};
    std::array<char, 32> b2{};
    if (options_.From == InputForm::Tm87) {
        // The corrected TM07 position and the HTRS07 height that the forward command ended with, back to
        // TM87 with ConvertFromTm07.
        // The command leaves only the latitude and longitude of that TM07 position. ToTm does not undo
        // FromTm exactly (the series differ by millimetres 4 degrees from the central meridian), so solve
        // FromTm(tm07) = (Lat, Lon) for tm07 by a few fixed-point steps instead of projecting once.
        const Projected target = ToTm(forward.Lat, forward.Lon);
        Projected tm07 = target;
        for (int step = 0; step < 4; ++step) {
            const LatLon g = FromTm(tm07.E, tm07.N);
            const Projected again = ToTm(g.Lat, g.Lon);
            tm07.E += target.E - again.E;
            tm07.N += target.N - again.N;
        }
        // ToTm gives the northing without the false northing, while the command's field expects it
        // included: 4,200,000 becomes 2,200,000.
        const std::array<std::string_view, 3> values{ExactText(tm07.E, b0),
                                                      ExactText(tm07.N - Tm07NorthingShift, b1),
                                                      ExactText(forward.Height, b2)};
        if (Run(backApp_, backWindow_, InputForm::Tm07, values) != CommandOutcome::Done) {
            return;
        }
        const WorkingSet& back = backApp_.Ws();
        // After the way back CurX and CurY are compared with the input E and N, so the height does
        // not count. Misses of 0.003 m and 0.004 m give 5.000.
        AppendFixed(out, std::hypot(back.CurX - input[0], back.CurY - input[1]) * 1000.0, 3);
        return;
    }
    // The TM87 position and EGSA-87 height of the forward command, back to HTRS07 with ConvertFromTm87.
    const std::array<std::string_view, 3> values{ExactText(forward.CurX, b0), ExactText(forward.CurY, b1),
                                                  ExactText(forward.Height, b2)};
    // The input as Cartesian HTRS07 coordinates, and where it lies.
    Cartesian in;
    double lat = 0.0;
    double lon = 0.0;
    if (options_.From == InputForm::Xyz07) {
        in = Cartesian{input[0], input[1], input[2]};
        const Geodetic g = ToGeodetic(in.X, in.Y, in.Z);
        lat = g.Lat;
        lon = g.Lon;
    } else {
        // The input northing carries the -2,000,000 m shift, which has to be added back before the
        // inverse projection. Latitude and longitude are in radians here, as the sines and cosines
        // below need them.
        const LatLon g = FromTm(input[0], input[1] + Tm07NorthingShift);
        lat = g.Lat;
        lon = g.Lon;
        in = ToCartesian(lat, lon, input[2]);
    }
    // The TM87 command ends with Cartesian coordinates in CurX, CurY and CurZ, which is why the
    // input was brought to Cartesian form above.
    if (Run(backApp_, backWindow_, InputForm::Tm87, values) != CommandOutcome::Done) {
        return;
    }
    const WorkingSet& back = backApp_.Ws();
    const double dX = back.CurX - in.X;
    const double dY = back.CurY - in.Y;
    const double dZ = back.CurZ - in.Z;
    // The horizontal part of the difference: its east and north components at the input point.
    const double east = -std::sin(lon) * dX + std::cos(lon) * dY;
    // The vertical part of the difference is left out. At latitude 0 and longitude 0, for example,
    // east is dY and north is dZ, while dX points straight up and drops out.
    const double north = -std::sin(lat) * std::cos(lon) * dX - std::sin(lat) * std::sin(lon) * dY + std::cos(lat) * dZ;
    AppendFixed(out, std::hypot(east, north) * 1000.0, 3);
}

// Appends eight columns, four for HTRS07 and then four for EGSA-87. The position in the input's
// own system is computed from the parsed numbers; the one in the other system comes from the
// latitude and longitude the forward command left in its working set.
void PointEngine::AppendGeodetic(std::string& out, PointStatus status, const std::array<double, 3>& input) {
    const WorkingSet& ws = app_.Ws();
    std::optional<LatLon> htrs;
    std::optional<LatLon> egsa;
    // Outside the grid the input's own position can still be computed, as it needs no corrections;
    // the other system needs them and is filled in for Ok alone. The other statuses leave both
    // positions empty.
    const bool located = status == PointStatus::Ok || status == PointStatus::OutOfGrid;
    switch (options_.From) {
    case InputForm::Xyz07:
        if (located) {
            const Geodetic g = ToGeodetic(input[0], input[1], input[2]);
            htrs = LatLon{g.Lat, g.Lon};
        }
        if (status == PointStatus::Ok) {
            egsa = LatLon{ws.Lat, ws.Lon};
        }
        break;
    case InputForm::Tm07:
        if (located) {
            htrs = FromTm(input[0], input[1] + Tm07NorthingShift);
        }
        if (status == PointStatus::Ok) {
            egsa = LatLon{ws.Lat, ws.Lon};
        }
        break;
    case InputForm::Tm87:
        if (status == PointStatus::Ok) {
            htrs = LatLon{ws.Lat, ws.Lon};
        }
        if (located) {
            egsa = FromTm(input[0], input[1]);
        }
        break;
    }
    // The order must follow CsvHeader, where the 07 columns come before the 87 ones.
    for (const std::optional<LatLon>& position : {htrs, egsa}) {
        // A position that is missing or not finite gives four empty columns, which keeps the row
        // at its full width.
        const bool finite = position && std::isfinite(position->Lat) && std::isfinite(position->Lon);
        if (!finite) {
            AppendEmptyColumns(out, 4);
            continue;
        }
        const double lat = position->Lat * DegreesPerRadian;
        const double lon = position->Lon * DegreesPerRadian;
        out += ',';
        AppendFixed(out, lat, 9);
        out += ',';
        AppendFixed(out, lon, 9);
        out += ',';
        // The degree, prime and double prime signs are not CSV special characters, so the text
        // needs no quoting. A latitude of 37.5 gives 37.500000000 and 37°30′00.00000″.
        AppendDms(out, lat);
        out += ',';
        AppendDms(out, lon);
    }
}

namespace {

// A block of input lines handed to one worker; the output of its rows is kept in order.
struct Block {
    struct Entry {
        std::uint64_t Number = 0;
        // An offset rather than a pointer or view, because Text may move in memory while lines are
        // still being appended. Lines lie back to back without separators: two lines of 5 and 7
        // bytes have offsets 0 and 5.
        std::size_t Offset = 0;
        std::size_t Length = 0;
        bool TooLong = false;
    };
    std::string Text;
    std::vector<Entry> Lines;
    std::string Out;
    std::string Err;
    bool AllOk = true;
    // Set by the thread that converted the block and read by the writing thread, both under the
    // mutex in RunBatch; unused with one thread.
    bool Done = false;
};

constexpr std::size_t BlockLines = 4096;
// The limit is tested before a line is read, so Text can exceed it by the length of one line.
constexpr std::size_t BlockBytes = 1024 * 1024;

// Reads the next block of point lines; the first line that holds anything is dropped if it is a header.
bool ReadBlock(LineReader& reader, bool& seenContent, Block& block) {
    block.Text.clear();
    block.Lines.clear();
    LineReader::Line line;
    while (block.Lines.size() < BlockLines && block.Text.size() < BlockBytes && reader.Next(line)) {
        // An overlong line is not skipped, whatever it starts with, so that it still gets its
        // bad-input row.
        if (!line.TooLong && IsSkippedLine(line.Text)) {
            continue;
        }
        if (!seenContent) {
            // Set before the header test, so that a second line without numbers is converted and
            // reported instead of being dropped as another header.
            seenContent = true;
            std::string_view text = line.Text;
            // A byte-order mark in front of the first line is not part of it.
            if (text.starts_with("\xEF\xBB\xBF")) {
                text.remove_prefix(3);
            }
            if (!line.TooLong && IsHeaderLine(text)) {
                continue;
            }
            line.Text = text;
        }
        // The offset is the size of Text before the append, so this entry has to be made first.
        block.Lines.push_back({line.Number, block.Text.size(), line.Text.size(), line.TooLong});
        block.Text.append(line.Text);
    }
    return !block.Lines.empty();
}

// Touches nothing but the given engine and block, which lets threads run it without a lock as long
// as each has its own of both. The old output is cleared first because blocks are reused.
void ConvertBlock(PointEngine& engine, Block& block) {
    block.Out.clear();
    block.Err.clear();
    block.AllOk = true;
    for (const Block::Entry& e : block.Lines) {
        const std::string_view text(block.Text.data() + e.Offset, e.Length);
        if (engine.ConvertLine(e.Number, text, e.TooLong, block.Out, block.Err) != PointStatus::Ok) {
            block.AllOk = false;
        }
    }
}

bool WriteBlock(const Block& block, std::ostream& out, std::ostream& err) {
    out.write(block.Out.data(), static_cast<std::streamsize>(block.Out.size()));
    err.write(block.Err.data(), static_cast<std::streamsize>(block.Err.size()));
    return block.AllOk;
}

} // namespace

// Makes one engine per thread, each loading the grid for itself. A single failure gives an empty
// vector, which callers take as "already reported, exit with 2"; success gives at least one
// engine, as a thread count below 1 is taken as 1.
std::vector<std::unique_ptr<PointEngine>> CreateEngines(const BatchOptions& options, std::ostream& err) {
    const int threads = options.Threads < 1 ? 1 : options.Threads;
    std::vector<std::unique_ptr<PointEngine>> engines;
    for (int k = 0; k < threads; ++k) {
        std::string error;
        engines.push_back(PointEngine::Create(options, error));
        if (!engines.back()) {
            err << options.Program << ": cannot load the grid " << options.GridPath << ": " << error << "\n";
            return {};
        }
    }
    return engines;
}

int RunBatch(const BatchOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    std::vector<std::unique_ptr<PointEngine>> engines = CreateEngines(options, err);
    if (engines.empty()) {
        return 2;
    }
    return RunBatch(options, engines, in, out, err);
}

// Needs at least one engine; the size of the vector, not options.Threads, sets the number of
// threads. Rows and reports come out in input order for any number of threads. Returns 0 if every
// point was ok, 1 if some were not, 2 if reading or writing failed.
int RunBatch(const BatchOptions& options, std::vector<std::unique_ptr<PointEngine>>& engines, std::istream& in,
             std::ostream& out, std::ostream& err) {
    const int threads = static_cast<int>(engines.size());
    const std::string header = CsvHeader(options);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));

    LineReader reader(in);
    bool seenContent = false;
    bool allOk = true;

    if (threads == 1) {
        Block block;
        while (ReadBlock(reader, seenContent, block)) {
            ConvertBlock(*engines[0], block);
            // WriteBlock stands on the left of && so that it runs even after an earlier block had
            // a bad point; the other way round, later blocks would not be written.
            allOk = WriteBlock(block, out, err) && allOk;
        }
    } else {
        // The reader (this thread) hands blocks to threads - 1 workers and writes the finished ones in input
        // order; while it waits for the front block it converts waiting blocks itself, so that N threads in all
        // share N cores. At most 2 blocks per thread are in flight, so memory stays bounded.
        std::mutex mutex;
        std::condition_variable workReady;
        std::condition_variable blockDone;
        // Blocks waiting for conversion, as plain pointers; pending owns every one of them, in
        // input order, until it is written. A block leaves work when a thread takes it but stays
        // in pending until it is done and at the front.
        std::deque<Block*> work;
        std::deque<std::unique_ptr<Block>> pending;
        bool stop = false;
        std::vector<std::thread> workers;
        // The last engine belongs to this thread and the workers use those before it: with 4
        // threads the workers have engines 0 to 2 and this thread has 3.
        PointEngine& ownEngine = *engines[static_cast<std::size_t>(threads - 1)];
        for (int k = 0; k < threads - 1; ++k) {
            // k is captured by value, since the loop variable changes while the worker runs.
            workers.emplace_back([&, k] {
                while (true) {
                    Block* block = nullptr;
                    {
                        std::unique_lock lock(mutex);
                        workReady.wait(lock, [&] { return stop || !work.empty(); });
                        // The wait ends with an empty queue only after stop was set; a worker that
                        // finds work left takes it first and leaves later.
                        if (work.empty()) {
                            return;
                        }
                        block = work.front();
                        work.pop_front();
                    }
                    ConvertBlock(*engines[static_cast<std::size_t>(k)], *block);
                    {
                        // Setting Done under the mutex keeps the writer from missing the wake-up
                        // between its test and its wait, and makes the block's output visible to
                        // the writer.
                        std::lock_guard lock(mutex);
                        block->Done = true;
                    }
                    blockDone.notify_all();
                }
            });
        }
        // With 4 threads, 8 blocks at most: some being converted, the rest queued or waiting for
        // their turn to be written.
        const std::size_t maxInFlight = 2 * static_cast<std::size_t>(threads);
        // Written blocks are kept for reuse, so that their buffers are not allocated and faulted in anew for
        // every block; there are never more than maxInFlight of them.
        std::vector<std::unique_ptr<Block>> spare;
        // Writes the finished blocks at the front; waits for the front one when wait is set.
        auto writeFinished = [&](bool wait) {
            while (true) {
                std::unique_ptr<Block> front;
                {
                    std::unique_lock lock(mutex);
                    if (pending.empty()) {
                        return;
                    }
                    if (wait) {
                        // Done is tested again after each block converted here, since that block
                        // need not be the front one and a worker may have finished the front
                        // meanwhile.
                        while (!pending.front()->Done) {
                            if (work.empty()) {
                                // Only this thread adds work, so with an empty queue the front
                                // block is already in a worker's hands and waiting is all that is
                                // left.
                                blockDone.wait(lock, [&] { return pending.front()->Done; });
                                continue;
                            }
                            Block* own = work.front();
                            work.pop_front();
                            // Converting without the lock lets the workers go on taking and
                            // finishing blocks.
                            lock.unlock();
                            ConvertBlock(ownEngine, *own);
                            lock.lock();
                            own->Done = true;
                        }
                    } else if (!pending.front()->Done) {
                        return;
                    }
                    front = std::move(pending.front());
                    pending.pop_front();
                }
                // The lock is released by now, so slow output does not hold up the workers. Only
                // this thread writes, which keeps the order.
                allOk = WriteBlock(*front, out, err) && allOk;
                // Must be reset before reuse; a Done left over from last time would let the block
                // be written before it is converted again.
                front->Done = false;
                spare.push_back(std::move(front));
                // Having waited for one block, the loop goes on only with those already finished,
                // so that reading resumes as soon as there is room.
                wait = false;
            }
        };
        while (true) {
            std::unique_ptr<Block> block;
            if (spare.empty()) {
                block = std::make_unique<Block>();
            } else {
                block = std::move(spare.back());
                spare.pop_back();
            }
            if (!ReadBlock(reader, seenContent, *block)) {
                break;
            }
            {
                // Both queues change under one lock. The plain pointer is taken before the move,
                // which leaves block empty; the Block itself stays where it is.
                std::lock_guard lock(mutex);
                work.push_back(block.get());
                pending.push_back(std::move(block));
            }
            workReady.notify_one();
            writeFinished(false);
            std::size_t inFlight = 0;
            {
                std::lock_guard lock(mutex);
                inFlight = pending.size();
            }
            // At the limit, reading pauses until at least the front block is written, so a slow
            // block cannot let the finished ones behind it pile up.
            if (inFlight >= maxInFlight) {
                writeFinished(true);
            }
        }
        // The input has ended; each pass writes at least the front block, so the loop ends with
        // everything written in order.
        while (true) {
            {
                std::lock_guard lock(mutex);
                if (pending.empty()) {
                    break;
                }
            }
            writeFinished(true);
        }
        {
            std::lock_guard lock(mutex);
            // Set once pending is empty, so no block is left when the workers see it.
            stop = true;
        }
        workReady.notify_all();
        // The workers use the mutex, the conditions and the queues of this scope by reference, so
        // they must end before it does; destroying a thread that was not joined would also end the
        // program.
        for (std::thread& worker : workers) {
            worker.join();
        }
    }

    // Flushing before the test brings out errors that buffered output would otherwise hide, such
    // as a full disk.
    out.flush();
    if (!out) {
        err << options.Program << ": cannot write the output\n";
        return 2;
    }
    // bad() separates a read error from the normal end of input, which sets other state bits. Rows
    // read before the error have been written to out by now, but status 2 makes ConvertMain
    // discard an output file.
    if (in.bad()) {
        err << options.Program << ": cannot read the input\n";
        return 2;
    }
    return allOk ? 0 : 1;
}

// The column list, the status words and the limits quoted in this text are not generated from the
// code; a change to ConvertColumns, StatusName or the parsing has to be repeated here.
const char* const ConvertHelp =
    R"(Usage: htrs-egsa-convert --grid FILE --from xyz07|tm07|tm87 [options] [INPUT|-] [-o OUTPUT]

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
  --threads N        convert blocks of lines with N workers (default 1); the output is the same
  --round-trip       add rt_mm: the horizontal distance in millimetres between the input and the point
                     converted to the other system and back (xyz07 and tm07 go back from TM87 through
                     the TM87 conversion, tm87 back from TM07 through the TM07 conversion)
  --geodetic         add lat07, lon07, lat07_dms, lon07_dms, lat87, lon87, lat87_dms, lon87_dms:
                     latitude and longitude in decimal degrees (9 decimals) and in degrees, minutes
                     and seconds, for HTRS07 and EGSA-87
  -h, --help         show this text

Input: one point per line, three numbers, optionally preceded by a point id. Fields are separated by
commas or semicolons (a field may be quoted with double quotes), else by tabs, else by blanks; with
blanks, everything before the last three fields is the id. Blank lines and lines starting with '#' are
skipped; a first line in which no field is a number is a header. Numbers are read strictly: optional
sign, digits with '.' as decimal point, optional exponent (1.5e3). A line that does not hold three such
numbers, or is longer than 65536 bytes, gives a bad-input row. The input may use LF, CRLF or CR line ends.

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

Exit status: 0 every point ok, 1 some points not ok (every row is still written), 2 usage error, a grid
that cannot be loaded (the reason is shown), or input or output that cannot be read or written.
)";

namespace {

int UsageError(std::ostream& err, const std::string& problem) {
    err << "htrs-egsa-convert: " << problem << "\nTry 'htrs-egsa-convert --help'.\n";
    return 2;
}

} // namespace

// Expects the arguments without the program name. Usage errors return 2 before any file is opened,
// and a repeated option takes its last value.
int ConvertMain(const std::vector<std::string>& args, std::istream& standardInput, std::ostream& standardOutput,
                std::ostream& err) {
    BatchOptions options;
    bool haveFrom = false;
    std::string inputPath = "-";
    bool haveInput = false;
    std::string outputPath = "-";
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        // Takes the next argument as the value even if it starts with '-', which makes "-o -" mean
        // standard output. The step of k keeps the loop from reading that argument again.
        auto value = [&](std::string& into) {
            if (k + 1 >= args.size()) {
                return false;
            }
            into = args[++k];
            return true;
        };
        std::string text;
        if (arg == "-h" || arg == "--help") {
            standardOutput << ConvertHelp;
            return 0;
        } else if (arg == "--grid") {
            if (!value(options.GridPath)) {
                return UsageError(err, "--grid needs a file");
            }
        } else if (arg == "--from") {
            if (!value(text) || !ParseInputForm(text, options.From)) {
                return UsageError(err, "--from needs xyz07, tm07 or tm87");
            }
            haveFrom = true;
        } else if (arg == "-o" || arg == "--output") {
            if (!value(outputPath)) {
                return UsageError(err, arg + " needs a file");
            }
        } else if (arg == "--threads") {
            int threads = 0;
            if (!value(text)) {
                return UsageError(err, "--threads needs a number");
            }
            const auto result = std::from_chars(text.data(), text.data() + text.size(), threads);
            // The whole text has to be consumed: "4x" stops at the x and is refused, and so is
            // "+4", because from_chars takes no plus sign.
            if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || threads < 1 ||
                threads > 256) {
                return UsageError(err, "--threads needs a whole number from 1 to 256");
            }
            options.Threads = threads;
        } else if (arg == "--round-trip") {
            options.RoundTrip = true;
        } else if (arg == "--geodetic") {
            // A lone "-" is one character long, so it fails the next test and is taken as the
            // input path, meaning standard input.
            options.Geodetic = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(err, "unknown option '" + SafeText(arg) + "'");
        } else if (!haveInput) {
            inputPath = arg;
            haveInput = true;
        } else {
            return UsageError(err, "more than one input file");
        }
    }
    if (options.GridPath.empty()) {
        return UsageError(err, "--grid FILE is required");
    }
    if (!haveFrom) {
        return UsageError(err, "--from xyz07|tm07|tm87 is required");
    }

    // The input is opened and the grid loaded before the output is touched, so that a run that cannot start
    // leaves an existing output file as it was.
    std::ifstream inputFile;
    std::istream* in = &standardInput;
    if (inputPath != "-") {
        inputFile.open(inputPath, std::ios::binary);
        if (!inputFile) {
            err << "htrs-egsa-convert: cannot open " << inputPath << ": " << std::strerror(errno) << "\n";
            return 2;
        }
        in = &inputFile;
    }
    std::vector<std::unique_ptr<PointEngine>> engines = CreateEngines(options, err);
    if (engines.empty()) {
        return 2;
    }
    // Standard output cannot be taken back: rows written before a failure stay there, and only the
    // exit status tells.
    if (outputPath == "-") {
        return RunBatch(options, engines, *in, standardOutput, err);
    }
    std::vector<ReadFile> reads{{"grid", options.GridPath}};
    if (inputPath != "-") {
        // The input goes first in the list, so it is the one named if the output matches both
        // files.
        reads.insert(reads.begin(), ReadFile{"input", inputPath});
    }
    // Comes before Open, so that a refused output leaves no temporary file behind.
    if (const std::string problem = SameFileProblem(outputPath, reads); !problem.empty()) {
        err << "htrs-egsa-convert: " << problem << "\n";
        return 2;
    }
    // Written to a temporary file that replaces the output only when every row is written: a run with some
    // bad points (status 1) still produces its file, a failed one (status 2) leaves the old file.
    OutputFile output(outputPath);
    if (const std::string problem = output.Open(); !problem.empty()) {
        err << "htrs-egsa-convert: " << problem << "\n";
        return 2;
    }
    const int status = RunBatch(options, engines, *in, output.Stream(), err);
    if (status != 0 && status != 1) {
        output.Discard();
        return status;
    }
    // Until the rename succeeds the run has produced no file, so a failure here turns a status of
    // 0 or 1 into 2.
    if (const std::string problem = output.Commit(); !problem.empty()) {
        err << "htrs-egsa-convert: " << problem << "\n";
        return 2;
    }
    return status;
}

} // namespace hte::tools
