#include "batch/PointEngine.h"

#include "base/NumberLayout.h"
#include "base/NumberText.h"
#include "base/ShortestText.h"
#include "batch/OutputRows.h"
#include "batch/RunSummary.h"
#include "geodesy/Constants.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "geodesy/Trigonometry.h"
#include "grid/GridFile.h"
#include "survey/Csv.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <ostream>
#include <span>

namespace hte::batch {

using namespace hte::base;
using namespace hte::engine;
using namespace hte::geodesy;
using namespace hte::grid;

using namespace hte::survey;

namespace {

// Whether a row of this status has the position of its point in the input's system: the point was read and
// located, converted in full or outside the grid.
bool Located(PointStatus status) {
    return status == PointStatus::Ok || status == PointStatus::OutOfGrid;
}

// The columns of a converted row after the id, and the worksheet value each one shows.
struct Column {
    const char* Name;
    Value Shows;
};
// clang-format off
constexpr std::array<Column, 18> ConvertColumns{{
    {"X07", Value::X07}, {"Y07", Value::Y07}, {"Z07", Value::Z07},
    {"E07", Value::E07}, {"N07", Value::N07}, {"H07", Value::H07},
    {"E87", Value::E87}, {"N87", Value::N87}, {"H87", Value::H87},
    {"X87", Value::X87}, {"Y87", Value::Y87}, {"Z87", Value::Z87},
    {"i", Value::I},     {"j", Value::J},     {"u", Value::U},
    {"v", Value::V},     {"dE", Value::DE},   {"dN", Value::DN},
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

// n <= 32 bytes from source to dest in two overlapping fixed-size copies, which compile to a few moves
// where a copy of a variable size calls the library.
[[gnu::always_inline]] inline void CopyShort(char* dest, const char* source, std::size_t n) {
    if (n >= 16) {
        std::memcpy(dest, source, 16);
        std::memcpy(dest + n - 16, source + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(dest, source, 8);
        std::memcpy(dest + n - 8, source + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(dest, source, 4);
        std::memcpy(dest + n - 4, source + n - 4, 4);
    } else {
        for (std::size_t k = 0; k < n; ++k) {
            dest[k] = source[k];
        }
    }
}

// The display format of each value, with "." as the decimal point.
const std::array<NumberFormat, ValueCount>& Formats() {
    static const std::array<NumberFormat, ValueCount> formats = [] {
        std::array<NumberFormat, ValueCount> all;
        for (std::size_t k = 0; k < ValueCount; ++k) {
            all[k] = NumberFormat(PatternOf(static_cast<Value>(k)));
        }
        return all;
    }();
    return formats;
}

const NumberFormat& FormatOf(Value value) {
    return Formats()[static_cast<std::size_t>(value)];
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

PointStatus StatusOf(const Conversion& c) {
    switch (c.Result) {
    case Outcome::Ok:
        return PointStatus::Ok;
    case Outcome::ZeroInput:
        return PointStatus::ZeroInput;
    case Outcome::NonFinite:
        return PointStatus::NonFinite;
    case Outcome::OutOfGrid:
        break;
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

PointEngine::PointEngine(const BatchOptions& options, const ToolGrid& grid)
    : options_(options), grid_(GridOf(grid)), reader_(grid.Reader),
      lines_(options.Columns, InputKindOf(options.From), options.InputDecimalComma),
      dialect_(options.OtherDialect() ? std::make_optional<DialectWriter>(options) : std::nullopt),
      rules_{survey::FileDelimiter::PerRecord, options.InputDecimalComma},
      fastPath_(!options.Columns && !IsGeodetic(options.From) && options.Encoding == survey::Encoding::Utf8 &&
                !options.InputDecimalComma) {
    // Every point of the run goes through the command of its form, so each column's input and format are
    // known before the first line.
    const std::span<const Column> columns = options.Kind == BatchOptions::Output::Check
                                                ? std::span<const Column>(CheckColumns)
                                                : std::span<const Column>(ConvertColumns);
    const InputForm command = FormOf(options.From).Command;
    for (std::size_t k = 0; k < ValueCount; ++k) {
        typedIndex_[k] = static_cast<std::int8_t>(InputIndex(command, static_cast<Value>(k)));
    }
    for (const Column& column : columns) {
        columns_[columnCount_++] = {column.Shows, InputIndex(command, column.Shows), &FormatOf(column.Shows)};
    }
}

std::unique_ptr<PointEngine> PointEngine::Create(const BatchOptions& options, const ToolGrid& grid,
                                                 std::string& error) {
    std::unique_ptr<PointEngine> engine(new PointEngine(options, grid));
    if (options.Encoding != survey::Encoding::Utf8) {
        engine->decoder_ = survey::Decoder::Create(options.Encoding, error);
        if (!engine->decoder_) {
            return nullptr;
        }
    }
    return engine;
}

void PointEngine::RunPoint() {
    Convert(grid_, FormOf(options_.From).Command, point_.Numbers[0], point_.Numbers[1], point_.Numbers[2],
            ConvertOptions{options_.RoundTrip && options_.Kind == BatchOptions::Output::Convert, nullptr},
            conversion_);
}

PointStatus PointEngine::ConvertLine(std::uint64_t number, std::string_view text, bool tooLong,
                                     std::string& out, std::string& err) {
    ReadLine(number, text, tooLong);
    return WriteRow(number, out, err);
}

void PointEngine::ReadLine(std::uint64_t number, std::string_view text, bool tooLong) {
    lastTwoD_ = false;
    point_.NonFinite = false;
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
        point_.NonFinite = false;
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
    if (finite && fastPath_ && rules_.Delimiter != survey::FileDelimiter::Semicolon) {
        // The point that the plain reader finds in the line "a,b,c" of the three shortest texts: those
        // texts, which read back as the numbers themselves. They are converted as the numbers; the texts
        // are written where something reads them (the report of a point not converted reads the first).
        lastTwoD_ = false;
        point_.NonFinite = false;
        lineUnsafe_ = false;
        lineNotUtf8_ = false;
        point_.Id.clear();
        point_.Numbers = numbers;
        point_.Ok = true;
        RunPoint();
        // The texts of the inputs only where something reads them: a report, or a value of the form to that
        // is an input.
        bool typedRead = conversion_.Result != Outcome::Ok;
        const InputForm command = FormOf(options_.From).Command;
        if (FormOf(to).Geodetic) {
            typedRead =
                typedRead ||
                InputIndex(command, FormOf(to).Command == InputForm::Xyz07 ? Value::H07 : Value::H87) >= 0;
        } else {
            for (const Value value : InputsOf(to)) {
                typedRead = typedRead || InputIndex(command, value) >= 0;
            }
        }
        if (typedRead) {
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
            RunPoint();
        }
    }
    PointStatus status = point_.NonFinite ? PointStatus::NonFinite : PointStatus::BadInput;
    for (std::string& value : values) {
        value.clear();
    }
    if (point_.Ok) {
        status = StatusOf(conversion_);
        const Form& form = FormOf(to);
        std::array<double, ValueCount> all;
        const std::uint32_t shown = WorksheetValues(conversion_, all);
        if (!form.Geodetic) {
            // The row's own text of each value.
            for (std::size_t k = 0; k < 3; ++k) {
                AppendValue(InputsOf(to)[k], all, shown, values[k]);
            }
        } else {
            // The lat and lon columns of the form's system, and the height of its TM row (H07 or H87).
            const bool htrs = form.Command == InputForm::Xyz07;
            const std::optional<LatLon> position =
                GeodeticPositions(conversion_, Located(status), status == PointStatus::Ok)[htrs ? 0 : 1];
            if (position && std::isfinite(position->Lat) && std::isfinite(position->Lon)) {
                AppendFixed(values[0], position->Lat * DegreesPerRadian, 9);
                AppendFixed(values[1], position->Lon * DegreesPerRadian, 9);
            }
            AppendValue(htrs ? Value::H07 : Value::H87, all, shown, values[2]);
        }
    }
    lastNumbered_ = false;
    reason.clear();
    if (!point_.Ok || status != PointStatus::Ok) {
        // Without the hint for a point number: a caller with numbers has no columns to choose.
        reason = MessageText(point_.Ok ? ReportOf() : ReasonOf());
    }
    return status;
}

PointStatus PointEngine::RefuseRecord(std::uint64_t number, std::string_view reason, std::string& out,
                                      std::string& err) {
    lastTwoD_ = false;
    point_.NonFinite = false;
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
    if (!lines_.Read(text, point_)) {
        return false;
    }
    for (std::string& angle : point_.Angles) {
        if (!IsSafeText(angle)) {
            angle = SafeText(angle);
        }
    }
    lastTwoD_ = point_.TwoD;
    return true;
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
    PointStatus status = point_.NonFinite ? PointStatus::NonFinite : PointStatus::BadInput;
    if (!point_.Ok) {
        AppendUnconvertedRow(row, status);
    } else {
        // The check converts the same way and prints only the TM07 position and the cell.
        RunPoint();
        status = StatusOf(conversion_);
        AppendColumns(row);
        row += ',';
        row += StatusWord(options_, status);
        if (options_.Kind == BatchOptions::Output::Convert) {
            if (options_.RoundTrip) {
                row += ',';
                if (conversion_.Has(Stage::RoundTrip)) {
                    AppendFixed(row, conversion_.RoundTripMm, 3);
                }
            }
            if (options_.Geodetic) {
                AppendGeodetic(row, status);
            }
        }
    }
    const bool geodetic = IsGeodetic(options_.From);
    if (geodetic && !point_.Ok) {
        point_.Angles = {};
    }
    if (&row == &row_) {
        dialect_->AppendRow(point_.Id, row_, geodetic ? &point_.Angles : nullptr, out);
    } else {
        if (geodetic) {
            for (const std::string& angle : point_.Angles) {
                out += ',';
                AppendCsvField(out, angle);
            }
        }
        out += '\n';
    }
    lastNumbered_ = false;
    if (!point_.Ok || status != PointStatus::Ok) {
        AppendLineReport(err, number, ReasonOf());
    }
    return status;
}

std::string PointEngine::ReasonOf() {
    if (!point_.Ok) {
        std::string reason = point_.Error;
        if (lineNotUtf8_) {
            reason += "; the line holds bytes that are not UTF-8 (for a file in the Windows Greek code page "
                      "try --encoding cp1253, for ISO 8859-7 --encoding iso-8859-7)";
        }
        return IsSafeText(reason) ? reason : SafeText(reason);
    }
    lastNumbered_ = LooksNumbered();
    return lastNumbered_ ? ReportOf() + "; " + std::string(batch::NumberedHint) : ReportOf();
}

void PointEngine::AppendUnconvertedRow(std::string& out, PointStatus status) const {
    const bool check = options_.Kind == BatchOptions::Output::Check;
    AppendEmptyColumns(out, check ? CheckColumns.size() : ConvertColumns.size());
    out += ',';
    out += StatusWord(options_, status);
    AppendEmptyColumns(out, check ? 0 : (options_.RoundTrip ? 1 : 0) + (options_.Geodetic ? 8 : 0));
}

// The text of one value of the row into dest, which has room for RowRoom bytes: the input's text as it was
// given, the value in its format, or nothing (shown holds the bits of WorksheetValues). Its length, or
// NoRoom for a longer text.
std::size_t PointEngine::ValueTo(Value value, const std::array<double, ValueCount>& values,
                                 std::uint32_t shown, char* dest) const {
    if (KeepsHeight(value, shown)) {
        const std::string_view kept = KeptHeight();
        if (kept.size() > base::detail::RowRoom) {
            return NoRoom;
        }
        std::memcpy(dest, kept.data(), kept.size());
        return kept.size();
    }
    if (const int k = typedIndex_[static_cast<std::size_t>(value)]; k >= 0) {
        const std::string_view typed = point_.Values[static_cast<std::size_t>(k)];
        if (typed.size() > base::detail::RowRoom) {
            return NoRoom;
        }
        std::memcpy(dest, typed.data(), typed.size());
        return typed.size();
    }
    if ((shown >> static_cast<unsigned>(value) & 1U) == 0) {
        return 0;
    }
    return base::detail::FormatNumberToRow(dest, values[static_cast<std::size_t>(value)], FormatOf(value));
}

bool PointEngine::KeepsHeight(Value value, std::uint32_t shown) const {
    // --height keep: the height as the user has it (orthometric, or the 0 of a flat drawing) in both H
    // columns wherever the model gives one, instead of the model's ellipsoidal heights.
    return options_.KeepHeight && (value == Value::H07 || value == Value::H87) &&
           (shown >> static_cast<unsigned>(value) & 1U) != 0;
}

std::string_view PointEngine::KeptHeight() const {
    // The geodetic forms' command inputs are computed (geo07's third is Z); their height is the one given.
    return IsGeodetic(options_.From) ? point_.Height : point_.Values[2];
}

void PointEngine::AppendValue(Value value, std::string& out) const {
    std::array<double, ValueCount> values{};
    const std::uint32_t shown = WorksheetValues(conversion_, values);
    AppendValue(value, values, shown, out);
}

void PointEngine::AppendValue(Value value, const std::array<double, ValueCount>& values, std::uint32_t shown,
                              std::string& out) const {
    std::array<char, base::detail::RowRoom> text{};
    const std::size_t size = ValueTo(value, values, shown, text.data());
    if (size != NoRoom) {
        out.append(text.data(), size);
    } else if (KeepsHeight(value, shown)) {
        out.append(KeptHeight());
    } else if (const int k = typedIndex_[static_cast<std::size_t>(value)]; k >= 0) {
        out.append(point_.Values[static_cast<std::size_t>(k)]);
    } else {
        out += FormatNumber(values[static_cast<std::size_t>(value)], FormatOf(value));
    }
}

// The columns are written into a buffer on the stack and go into the row in one append, each by the plan of
// its column (ValueTo's text without looking its input and format up again).
void PointEngine::AppendColumns(std::string& out) const {
    std::array<double, ValueCount> values;
    const std::uint32_t shown = WorksheetValues(conversion_, values);
    std::array<char, ConvertColumns.size() * (base::detail::RowRoom + 1) + 1> row;
    char* w = row.data();
    for (std::size_t c = 0; c < columnCount_; ++c) {
        const ColumnPlan& column = columns_[c];
        *w++ = ',';
        std::size_t size = 0;
        if (KeepsHeight(column.Shows, shown)) {
            const std::string_view kept = KeptHeight();
            size = kept.size() <= base::detail::RowRoom ? kept.size() : NoRoom;
            if (size != NoRoom) {
                CopyShort(w, kept.data(), size);
            }
        } else if (column.Typed >= 0) {
            const std::string_view typed = point_.Values[static_cast<std::size_t>(column.Typed)];
            size = typed.size() <= base::detail::RowRoom ? typed.size() : NoRoom;
            if (size != NoRoom) {
                CopyShort(w, typed.data(), size);
            }
        } else if ((shown >> static_cast<unsigned>(column.Shows) & 1U) != 0) {
            size = base::detail::FormatNumberToRow(w, values[static_cast<std::size_t>(column.Shows)],
                                                   *column.Format);
        }
        if (size == NoRoom) {
            for (std::size_t each = 0; each < columnCount_; ++each) {
                out += ',';
                AppendValue(columns_[each].Shows, values, shown, out);
            }
            return;
        }
        w += size;
    }
    out.append(row.data(), static_cast<std::size_t>(w - row.data()));
}

std::string PointEngine::ReportOf() const {
    const Conversion& c = conversion_;
    std::string reason = Reason(StatusOf(c));
    if (c.Result == Outcome::OutOfGrid && c.Cell == CellState::ReadFailed) {
        reason = "a node record of the grid file could not be read; no corrections";
    } else if (c.Result == Outcome::OutOfGrid && c.Cell == CellState::FarOutside) {
        reason = "the point lies too far from the grid for a cell index; no corrections";
    }
    // The cell as plain integers: the window's field pattern shows an index of 0 as an empty field.
    if (c.Result == Outcome::OutOfGrid && c.Cell != CellState::FarOutside) {
        reason += " (cell i " + std::to_string(c.CellRow) + ", j " + std::to_string(c.CellCol) + ")";
    }
    return reason;
}

void PointEngine::AppendGeodetic(std::string& out, PointStatus status) {
    for (const std::optional<LatLon>& position :
         GeodeticPositions(conversion_, Located(status), status == PointStatus::Ok)) {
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

} // namespace hte::batch
