#include "batch/PointEngine.h"

#include "batch/OutputRows.h"
#include "batch/RunSummary.h"
#include "core/NumberText.h"
#include "core/ShortestText.h"
#include "geodesy/Constants.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "geodesy/Trigonometry.h"
#include "grid/GridFile.h"
#include "survey/Csv.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <span>

namespace hte::tools {

namespace {

constexpr double DegreesPerRadian = 180.0 / Pi; // with the model's shortened pi, so that 24 deg stays 24 deg

// The columns of a converted row after the id, and the field each one shows.
struct Column {
    const char* Name;
    FieldId Field;
};
// clang-format off
constexpr std::array<Column, 18> ConvertColumns{{
    {"X07", Text2(0)}, {"Y07", Text2(1)}, {"Z07", Text2(4)},
    {"E07", Text2(5)}, {"N07", Text2(6)}, {"H07", Text2(7)},
    {"E87", Text4(2)}, {"N87", Text4(3)}, {"H87", Text4(4)},
    {"X87", Text4(5)}, {"Y87", Text4(6)}, {"Z87", Text4(7)},
    {"i", Text3(0)},   {"j", Text3(1)},   {"u", Text2(2)},
    {"v", Text2(3)},   {"dE", Text4(0)},  {"dN", Text4(1)},
}};
// clang-format on
// The check's columns: the TM07 position and the cell.
constexpr std::array<Column, 6> CheckColumns{ConvertColumns[3],  ConvertColumns[4],  ConvertColumns[12],
                                             ConvertColumns[13], ConvertColumns[14], ConvertColumns[15]};

bool IsGeodetic(InputForm form) {
    return FormOf(form).Geodetic;
}

std::string_view StatusWord(const BatchOptions& options, PointStatus status) {
    if (options.Kind == BatchOptions::Output::Check && status == PointStatus::Ok) {
        return "covered";
    }
    return StatusName(status);
}

// Each status's word in the CSV and its reason on standard error, in the order of PointStatus.
struct StatusText {
    std::string_view Name;
    const char* Reason;
};
constexpr std::array<StatusText, 5> StatusTexts{{
    {"ok", ""},
    {"out-of-grid", "the point lies outside the grid; no corrections"},
    {"zero-input", "the first or second coordinate is 0"},
    {"bad-input", "bad input"},
    {"non-finite", "the input gives a result that is not finite"},
}};
static_assert(static_cast<std::size_t>(PointStatus::NonFinite) + 1 == StatusTexts.size());

const char* Reason(PointStatus status) {
    return StatusTexts[static_cast<std::size_t>(status)].Reason;
}

void AppendLineReport(std::string& err, std::uint64_t number, std::string_view reason) {
    err += "line ";
    err += std::to_string(number);
    err += ": ";
    err += MessageText(reason);
    err += '\n';
}

void AppendEmptyColumns(std::string& out, std::size_t count) {
    out.append(count, ',');
}

} // namespace

std::optional<std::size_t> UnsafeByteIn(std::string_view text, survey::Encoding encoding) {
    if (encoding == survey::Encoding::Utf8) {
        return survey::FirstUnsafeByte(text);
    }
    // A code page's NUL is the byte 0, in the same column; every other byte is decoded or refused.
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? std::nullopt : std::optional<std::size_t>(nul);
}

std::string_view StatusName(PointStatus status) {
    return StatusTexts[static_cast<std::size_t>(status)].Name;
}

PointStatus StatusOf(CommandOutcome outcome) {
    switch (outcome) {
    case CommandOutcome::Done:
        return PointStatus::Ok;
    case CommandOutcome::ZeroInput:
        return PointStatus::ZeroInput;
    case CommandOutcome::NonFinite:
        return PointStatus::NonFinite;
    case CommandOutcome::OutOfGrid:
    case CommandOutcome::FarOutside:
    case CommandOutcome::ReadFailed:
    case CommandOutcome::NoGrid:
        return PointStatus::OutOfGrid;
    }
    return PointStatus::OutOfGrid;
}

std::string InputOptionsProblem(const BatchOptions& options) {
    if (options.Columns && !options.Columns->HasThird() && options.From == InputForm::Xyz07) {
        return "--columns: xyz07 points need z, the list has none (2D points are E, N or latitude, "
               "longitude)";
    }
    return {};
}

survey::InputKind InputKindOf(InputForm id) {
    const Form& form = FormOf(id);
    const bool cartesian = form.Command == InputForm::Xyz07;
    if (form.Geodetic) {
        return cartesian ? survey::InputKind::Geodetic07 : survey::InputKind::Geodetic87;
    }
    return cartesian ? survey::InputKind::Cartesian : survey::InputKind::Projected;
}

std::vector<std::string> OutputColumnNames(const BatchOptions& options) {
    std::vector<std::string> names{"id"};
    const bool check = options.Kind == BatchOptions::Output::Check;
    for (const Column& c :
         check ? std::span<const Column>(CheckColumns) : std::span<const Column>(ConvertColumns)) {
        names.emplace_back(c.Name);
    }
    names.emplace_back("status");
    if (!check && options.RoundTrip) {
        names.emplace_back("rt_mm");
    }
    if (!check && options.Geodetic) {
        for (const char* name :
             {"lat07", "lon07", "lat07_dms", "lon07_dms", "lat87", "lon87", "lat87_dms", "lon87_dms"}) {
            names.emplace_back(name);
        }
    }
    if (IsGeodetic(options.From)) {
        names.emplace_back("lat_in");
        names.emplace_back("lon_in");
    }
    return names;
}

std::string CsvHeader(const BatchOptions& options) {
    const std::vector<std::string> names = OutputColumnNames(options);
    std::string header(options.Dialect.Bom ? survey::Utf8Bom : std::string_view{});
    if (options.OtherDialect()) {
        DialectWriter(options).AppendHeader(header);
        return header;
    }
    for (const std::string& name : names) {
        header += &name == &names.front() ? "" : ",";
        header += name;
    }
    header += '\n';
    return header;
}

namespace {

// Every Application of a run reads the one grid loaded at the start.
AppOptions SharedGridOptions(const ToolGrid& grid) {
    return AppOptions{".",
                      [reader = grid.Reader](const std::string&) { return OpenResult{ShareReader(reader)}; }};
}

} // namespace

PointEngine::PointEngine(const BatchOptions& options, const ToolGrid& grid)
    : options_(options), window_(options.GridPath), app_(window_, SharedGridOptions(grid)),
      backWindow_(options.GridPath), backApp_(backWindow_, SharedGridOptions(grid)),
      dialect_(options.OtherDialect() ? std::make_optional<DialectWriter>(options) : std::nullopt),
      rules_{survey::FileDelimiter::PerRecord, options.InputDecimalComma},
      fastPath_(!options.Columns && !IsGeodetic(options.From) && options.Encoding == survey::Encoding::Utf8 &&
                !options.InputDecimalComma) {
    // Only the columns of a row are written as text, straight into it.
    window_.KeepNumbers(true);
    backWindow_.KeepNumbers(true);
}

std::unique_ptr<PointEngine> PointEngine::Create(const BatchOptions& options, const ToolGrid& grid,
                                                 std::string& error) {
    std::unique_ptr<PointEngine> engine(new PointEngine(options, grid));
    if (!engine->Load(error)) {
        return nullptr;
    }
    return engine;
}

bool PointEngine::Load(std::string& error) {
    auto load = [&error](Application& app, MemoryWindow& window) {
        app.StartUp();
        app.LoadGrid();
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
    if (options_.Encoding != survey::Encoding::Utf8) {
        decoder_ = survey::Decoder::Create(options_.Encoding, error);
        if (!decoder_) {
            return false;
        }
    }
    if (!load(app_, window_)) {
        return false;
    }
    return !options_.RoundTrip || load(backApp_, backWindow_);
}

namespace {

// An empty window with the three inputs typed into the fields of form, each with the number it reads as.
void PutInputs(MemoryWindow& window, const Form& form, const CommandInputs& inputs) {
    window.Reset();
    for (std::size_t k = 0; k < 3; ++k) {
        window.Put(form.Inputs[k], inputs.Texts[k], inputs.Numbers[k]);
    }
}

} // namespace

CommandOutcome PointEngine::Run(Application& app, MemoryWindow& window, InputForm id,
                                const CommandInputs& inputs) {
    const Form& form = FormOf(id);
    PutInputs(window, form, inputs);
    return (app.*form.Run)();
}

PointStatus PointEngine::ConvertLine(std::uint64_t number, std::string_view text, bool tooLong,
                                     std::string& out, std::string& err) {
    ReadLine(number, text, tooLong);
    return WriteRow(number, out, err);
}

void PointEngine::ReadLine(std::uint64_t number, std::string_view text, bool tooLong) {
    lastTwoD_ = false;
    input_.NonFinite = false;
    point_.Ok = false;
    point_.Id.clear();
    // Every line is checked, so that a byte that is not UTF-8, or a NUL, is named wherever it stands: in an
    // id, a coordinate or a code column.
    const std::optional<std::size_t> bad = tooLong ? std::nullopt : UnsafeByteIn(text, options_.Encoding);
    lineUnsafe_ = bad.has_value();
    lineNotUtf8_ = bad && !decoder_ && survey::FirstInvalidUtf8(text).has_value();
    if (bad && notUtf8_.Line == 0) {
        notUtf8_ = UnsafeByte{number, *bad, text[*bad] == '\0'};
    }
    if (tooLong) {
        point_.Error = "the line is longer than " + std::to_string(LineReader::MaxLineBytes) + " bytes";
    } else if (std::string why; decoder_ && !decoder_->Decode(text, decoded_, why)) {
        // The row keeps what can be read of the line, its id with U+FFFD for the bytes that the code page
        // leaves undefined, and is refused for them.
        ReadPoint(decoded_);
        point_.Ok = false;
        lastTwoD_ = false;
        input_.NonFinite = false;
        point_.Error =
            "the line is not " + std::string(survey::EncodingName(options_.Encoding)) + " text: " + why;
    } else {
        ReadPoint(decoder_ ? std::string_view(decoded_) : text);
    }
    if (lineUnsafe_ && !IsSafeText(point_.Id)) {
        point_.Id = SafeText(point_.Id);
    }
}

PointStatus PointEngine::ConvertNumbers(const std::array<double, 3>& numbers, InputForm to,
                                        std::array<std::string, 3>& values, std::string& reason) {
    const bool finite = std::isfinite(numbers[0]) && std::isfinite(numbers[1]) && std::isfinite(numbers[2]);
    const auto writeTexts = [&] {
        for (std::size_t k = 0; k < 3; ++k) {
            point_.Values[k] = ShortestTextTo(numbers[k], numberTexts_[k]);
        }
    };
    CommandOutcome outcome = CommandOutcome::Done;
    if (finite && fastPath_ && rules_.Delimiter != survey::FileDelimiter::Semicolon) {
        // The point that the plain reader finds in the line "a,b,c" of the three shortest texts: those
        // texts, which read back as the numbers themselves. They are typed as the numbers, the texts
        // written where something reads them; the report of a point not converted reads the first one.
        lastTwoD_ = false;
        input_.NonFinite = false;
        lineUnsafe_ = false;
        lineNotUtf8_ = false;
        point_.Id.clear();
        point_.Numbers = numbers;
        point_.Ok = true;
        const Form& form = FormOf(options_.From);
        window_.Reset();
        for (std::size_t k = 0; k < 3; ++k) {
            window_.PutNumber(form.Inputs[k], numbers[k]);
        }
        outcome = (app_.*form.Run)();
        if (outcome != CommandOutcome::Done) {
            writeTexts();
        }
    } else {
        writeTexts();
        numberLine_.assign(point_.Values[0]);
        for (std::size_t k = 1; k < 3; ++k) {
            numberLine_ += ',';
            numberLine_ += point_.Values[k];
        }
        ReadLine(1, numberLine_, false);
        if (point_.Ok) {
            outcome = RunPoint();
        }
    }
    PointStatus status = input_.NonFinite ? PointStatus::NonFinite : PointStatus::BadInput;
    for (std::string& value : values) {
        value.clear();
    }
    if (point_.Ok) {
        status = StatusOf(outcome);
        const Form& form = FormOf(to);
        if (!form.Geodetic) {
            // The row's own text of each field.
            for (std::size_t k = 0; k < 3; ++k) {
                std::array<char, MemoryWindow::InlineCapacity> text;
                char* end = text.data();
                if (window_.CopyShortField(form.Inputs[k], end)) {
                    values[k].assign(text.data(), end);
                } else {
                    values[k].assign(window_.Field(form.Inputs[k]));
                }
            }
        } else {
            // The lat and lon columns of the form's system, and the height of its TM row (H07 or H87).
            const bool htrs = form.Command == InputForm::Xyz07;
            const std::optional<LatLon> position = GeodeticPositions(status, point_.Numbers)[htrs ? 0 : 1];
            if (position && std::isfinite(position->Lat) && std::isfinite(position->Lon)) {
                AppendFixed(values[0], position->Lat * DegreesPerRadian, 9);
                AppendFixed(values[1], position->Lon * DegreesPerRadian, 9);
            }
            values[2].assign(window_.Field(FormOf(htrs ? InputForm::Tm07 : InputForm::Tm87).Inputs[2]));
        }
    }
    lastNumbered_ = false;
    reason.clear();
    if (!point_.Ok || status != PointStatus::Ok) {
        // Without the hint for a point number: a caller with numbers has no columns to choose.
        reason = MessageText(point_.Ok ? ReportOf(outcome) : ReasonOf(outcome));
    }
    return status;
}

PointStatus PointEngine::RefuseRecord(std::uint64_t number, std::string_view reason, std::string& out,
                                      std::string& err) {
    lastTwoD_ = false;
    input_.NonFinite = false;
    point_.Ok = false;
    point_.Id.clear();
    point_.Error = reason;
    lineUnsafe_ = false;
    lineNotUtf8_ = false;
    return WriteRow(number, out, err);
}

UnsafeByte PointEngine::TakeNotUtf8Line() {
    const UnsafeByte found = notUtf8_;
    notUtf8_ = UnsafeByte{};
    return found;
}

bool PointEngine::ReadPoint(std::string_view text) {
    // The window's forms in plain comma or blank lines, the shape of nearly every file: read without the
    // dialect reader, which gives the same point for them (a test compares the two on random lines).
    // In a ';' file a ',' is a decimal comma even in a line without ';', which the plain reader would split.
    if (fastPath_ && rules_.Delimiter != survey::FileDelimiter::Semicolon) {
        ParsePointLine(text, point_);
        if (point_.Ok) {
            return true;
        }
    }
    return ReadDialectPoint(text);
}

bool PointEngine::ReadDialectPoint(std::string_view text) {
    survey::SplitRecord(text, rules_, record_);
    survey::ReadInputPoint(text, record_, options_.Columns ? &*options_.Columns : nullptr,
                           InputKindOf(options_.From), input_);
    point_.Id = std::move(input_.Id);
    point_.Ok = false;
    if (!input_.Ok) {
        point_.Error = std::move(input_.Error);
        if (!input_.NonFinite && ReadsWithInputDecimalComma(text)) {
            point_.Error += "; if ',' is the decimal mark of this tab- or blank-separated file, use "
                            "--input-decimal-comma";
        }
        return false;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        const std::optional<double> number = ParseNumberStrict(input_.Texts[k]);
        if (!number) {
            // Computed texts of a position far off the Earth: not a number the window could read.
            point_.Error = "the position gives coordinates that are not finite";
            input_.NonFinite = true;
            return false;
        }
        point_.Values[k] = input_.Texts[k];
        point_.Numbers[k] = *number;
    }
    angles_ = input_.Angles;
    for (std::string& angle : angles_) {
        if (!IsSafeText(angle)) {
            angle = SafeText(angle);
        }
    }
    lastTwoD_ = input_.TwoD;
    point_.Ok = true;
    return true;
}

bool PointEngine::ReadsWithInputDecimalComma(std::string_view text) {
    if (options_.InputDecimalComma || record_.Sep != survey::Separator::Comma ||
        text.find_first_of(" \t") == std::string_view::npos) {
        return false;
    }
    survey::RecordFields fields;
    survey::SplitRecord(text, survey::SplitRules{survey::FileDelimiter::PerRecord, true}, fields);
    survey::InputPoint point;
    survey::ReadInputPoint(text, fields, options_.Columns ? &*options_.Columns : nullptr,
                           InputKindOf(options_.From), point);
    return point.Ok;
}

bool PointEngine::LooksNumbered() const {
    // A small whole number first and a height beyond 10 km: most likely a point number, E and N.
    const std::string_view first = point_.Values[0];
    const bool smallWhole = !first.empty() && first.size() <= 6 &&
                            first.find_first_not_of("0123456789") == std::string_view::npos;
    return !options_.Columns && InputKindOf(options_.From) == survey::InputKind::Projected &&
           point_.Id.empty() && !lastTwoD_ && smallWhole && std::fabs(point_.Numbers[2]) > 10000.0;
}

void PointEngine::AppendId(std::string& out) {
    AppendCsvField(out, point_.Id);
}

PointStatus PointEngine::WriteRow(std::uint64_t number, std::string& out, std::string& err) {
    // In another dialect the row is made in the default form first and written again from its cells.
    std::string& row = options_.OtherDialect() ? row_ : out;
    if (&row == &row_) {
        row_.clear();
    } else {
        AppendId(row);
    }
    // A latitude and longitude without finite coordinates never reach a command: non-finite, no values.
    PointStatus status = input_.NonFinite ? PointStatus::NonFinite : PointStatus::BadInput;
    CommandOutcome outcome = CommandOutcome::Done;
    if (!point_.Ok) {
        AppendUnconvertedRow(row, status);
    } else {
        // The check runs the same command and prints only the TM07 position and the cell that it wrote.
        outcome = RunPoint();
        status = StatusOf(outcome);
        if (options_.KeepHeight) {
            // The height as the user has it (orthometric, or the 0 of a flat drawing) in both H columns,
            // instead of the model's ellipsoidal heights.
            const std::string height(window_.Field(FormOf(options_.From).Inputs[2]));
            window_.SetFieldText(Text2(7), height);
            window_.SetFieldText(Text4(4), height);
        }
        AppendFieldColumns(row);
        row += ',';
        row += StatusWord(options_, status);
        if (options_.Kind == BatchOptions::Output::Convert) {
            if (options_.RoundTrip) {
                row += ',';
                if (status == PointStatus::Ok) {
                    AppendRoundTrip(row, point_.Numbers);
                }
            }
            if (options_.Geodetic) {
                AppendGeodetic(row, status, point_.Numbers);
            }
        }
    }
    const bool geodetic = IsGeodetic(options_.From);
    if (geodetic && !point_.Ok) {
        angles_ = {};
    }
    if (&row == &row_) {
        dialect_->AppendRow(point_.Id, row_, geodetic ? &angles_ : nullptr, out);
    } else {
        if (geodetic) {
            for (const std::string& angle : angles_) {
                out += ',';
                AppendCsvField(out, angle);
            }
        }
        out += '\n';
    }
    lastNumbered_ = false;
    if (!point_.Ok || status != PointStatus::Ok) {
        AppendLineReport(err, number, ReasonOf(outcome));
    }
    return status;
}

CommandOutcome PointEngine::RunPoint() {
    return Run(app_, window_, options_.From, {point_.Values, point_.Numbers});
}

std::string PointEngine::ReasonOf(CommandOutcome outcome) {
    if (!point_.Ok) {
        std::string reason = point_.Error;
        if (lineNotUtf8_) {
            reason += "; the line holds bytes that are not UTF-8 (for a file in the Windows Greek code page "
                      "try --encoding cp1253, for ISO 8859-7 --encoding iso-8859-7)";
        }
        return IsSafeText(reason) ? reason : SafeText(reason);
    }
    lastNumbered_ = LooksNumbered();
    return lastNumbered_ ? ReportOf(outcome) + "; " + std::string(survey::NumberedHint) : ReportOf(outcome);
}

void PointEngine::AppendUnconvertedRow(std::string& out, PointStatus status) const {
    const bool check = options_.Kind == BatchOptions::Output::Check;
    AppendEmptyColumns(out, check ? CheckColumns.size() : ConvertColumns.size());
    out += ',';
    out += StatusWord(options_, status);
    AppendEmptyColumns(out, check ? 0 : (options_.RoundTrip ? 1 : 0) + (options_.Geodetic ? 8 : 0));
}

namespace {

// The window slots of a list of columns, resolved at compile time.
template <std::size_t N> constexpr std::array<std::size_t, N> SlotsOf(const std::array<Column, N>& columns) {
    std::array<std::size_t, N> slots{};
    for (std::size_t k = 0; k < N; ++k) {
        slots[k] = static_cast<std::size_t>(FieldSlot(columns[k].Field));
    }
    return slots;
}
constexpr std::array<std::size_t, ConvertColumns.size()> ConvertSlots = SlotsOf(ConvertColumns);
constexpr std::array<std::size_t, CheckColumns.size()> CheckSlots = SlotsOf(CheckColumns);

} // namespace

// The columns are written into a buffer on the stack, texts in fixed-size moves and kept numbers straight
// from their values, and go into the row in one append.
void PointEngine::AppendFieldColumns(std::string& out) const {
    const bool check = options_.Kind == BatchOptions::Output::Check;
    const std::span<const std::size_t> slots =
        check ? std::span<const std::size_t>(CheckSlots) : std::span<const std::size_t>(ConvertSlots);
    std::array<char, ConvertColumns.size() * (MemoryWindow::InlineCapacity + 1) + 1> row;
    char* w = row.data();
    for (const std::size_t slot : slots) {
        *w++ = ',';
        if (!window_.CopyShortSlot(slot, w)) {
            for (const Column& each :
                 check ? std::span<const Column>(CheckColumns) : std::span<const Column>(ConvertColumns)) {
                out += ',';
                out.append(window_.Field(each.Field));
            }
            return;
        }
    }
    out.append(row.data(), static_cast<std::size_t>(w - row.data()));
}

std::string PointEngine::ReportOf(CommandOutcome outcome) const {
    std::string reason = Reason(StatusOf(outcome));
    if (outcome == CommandOutcome::ReadFailed) {
        reason = "a node record of the grid file could not be read; no corrections";
    } else if (outcome == CommandOutcome::FarOutside) {
        reason = "the point lies too far from the grid for a cell index; no corrections";
    }
    // The cell as plain integers: the window's field pattern shows an index of 0 as an empty field.
    if (outcome == CommandOutcome::OutOfGrid || outcome == CommandOutcome::ReadFailed) {
        const WorkingSet& ws = app_.Ws();
        reason += " (cell i " + std::to_string(ws.CellRow) + ", j " + std::to_string(ws.CellCol) + ")";
    }
    return reason;
}

void PointEngine::AppendRoundTrip(std::string& out, const std::array<double, 3>& input) {
    const WorkingSet& forward = app_.Ws();
    std::array<char, 32> b0{};
    std::array<char, 32> b1{};
    std::array<char, 32> b2{};
    const InputForm command = FormOf(options_.From).Command;
    if (command == InputForm::Tm87) {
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
        const std::array<double, 3> numbers{tm07.E, ToTm07Northing(tm07.N), forward.Height};
        const CommandInputs inputs{
            {ShortestTextTo(numbers[0], b0), ShortestTextTo(numbers[1], b1), ShortestTextTo(numbers[2], b2)},
            numbers};
        if (Run(backApp_, backWindow_, InputForm::Tm07, inputs) != CommandOutcome::Done) {
            return;
        }
        const WorkingSet& back = backApp_.Ws();
        AppendFixed(out, hte::Hypot(back.CurX - input[0], back.CurY - input[1]) * 1000.0, 3);
        return;
    }
    // The TM87 position and EGSA-87 height of the forward command, back to HTRS07 with ConvertFromTm87.
    const std::array<double, 3> numbers{forward.CurX, forward.CurY, forward.Height};
    const CommandInputs inputs{
        {ShortestTextTo(numbers[0], b0), ShortestTextTo(numbers[1], b1), ShortestTextTo(numbers[2], b2)},
        numbers};
    // The input as Cartesian HTRS07 coordinates, and where it lies.
    Cartesian in;
    double lat = 0.0;
    double lon = 0.0;
    if (command == InputForm::Xyz07) {
        in = Cartesian{input[0], input[1], input[2]};
        const Geodetic g = ToGeodetic(in.X, in.Y, in.Z);
        lat = g.Lat;
        lon = g.Lon;
    } else {
        const LatLon g = FromTm(input[0], FromTm07Northing(input[1]));
        lat = g.Lat;
        lon = g.Lon;
        in = ToCartesian(lat, lon, input[2]);
    }
    if (Run(backApp_, backWindow_, InputForm::Tm87, inputs) != CommandOutcome::Done) {
        return;
    }
    const WorkingSet& back = backApp_.Ws();
    const double dX = back.CurX - in.X;
    const double dY = back.CurY - in.Y;
    const double dZ = back.CurZ - in.Z;
    // The horizontal part of the difference: its east and north components at the input point.
    const double east = -hte::Sin(lon) * dX + hte::Cos(lon) * dY;
    const double north =
        -hte::Sin(lat) * hte::Cos(lon) * dX - hte::Sin(lat) * hte::Sin(lon) * dY + hte::Cos(lat) * dZ;
    AppendFixed(out, hte::Hypot(east, north) * 1000.0, 3);
}

std::array<std::optional<LatLon>, 2>
PointEngine::GeodeticPositions(PointStatus status, const std::array<double, 3>& input) const {
    const WorkingSet& ws = app_.Ws();
    std::optional<LatLon> htrs;
    std::optional<LatLon> egsa;
    const bool located = status == PointStatus::Ok || status == PointStatus::OutOfGrid;
    switch (FormOf(options_.From).Command) {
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
            htrs = FromTm(input[0], FromTm07Northing(input[1]));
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
    case InputForm::Geo07:
    case InputForm::Geo87:
        break;
    }
    return {htrs, egsa};
}

void PointEngine::AppendGeodetic(std::string& out, PointStatus status, const std::array<double, 3>& input) {
    for (const std::optional<LatLon>& position : GeodeticPositions(status, input)) {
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
        AppendDms(out, lat);
        out += ',';
        AppendDms(out, lon);
    }
}

} // namespace hte::tools
