// The point engine of the batch converter: one input line in, one CSV row out. Each line is read once, the
// point converted with Convert, and the row written from the Conversion with the window's number formats,
// so that every number is the one the window shows.
#pragma once

#include "batch/OutputRows.h"
#include "engine/Conversion.h"
#include "engine/Forms.h"
#include "engine/Worksheet.h"
#include "geodesy/TransverseMercator.h"
#include "grid/ToolGrid.h"
#include "survey/ColumnList.h"
#include "survey/Encoding.h"
#include "survey/FieldSplitter.h"
#include "survey/InputPoint.h"
#include "survey/LineReader.h"
#include "survey/OutputDialect.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hte::batch {

enum class PointStatus : std::uint8_t { Ok, OutOfGrid, ZeroInput, BadInput, NonFinite };
// ok, out-of-grid, zero-input, bad-input, non-finite.
std::string_view StatusName(PointStatus status);
// A point too far for a cell index and a node record that could not be read both leave the corrections
// uncomputed and the corrected outputs empty, as for a point outside the grid: out-of-grid.
PointStatus StatusOf(const engine::Conversion& c);

struct BatchOptions {
    // Convert writes every column; Check runs the same command on each point and writes only the TM07
    // position and the cell that it left in the window (htrs-egsa-grid check).
    enum class Output : std::uint8_t { Convert, Check };
    std::string GridPath;
    engine::InputForm From = engine::InputForm::Tm07;
    bool RoundTrip = false;  // the rt_mm column
    bool Geodetic = false;   // latitude and longitude columns
    bool KeepHeight = false; // --height keep: H07 and H87 carry the input's H unchanged
    int Threads = 1;         // workers, each with its own PointEngine
    Output Kind = Output::Convert;
    std::string Program = "htrs-egsa-convert"; // names the program in messages

    // Reading: the --columns list (nothing for the default rule) and the encoding of the input.
    std::optional<survey::ColumnList> Columns;
    survey::Encoding Encoding = survey::Encoding::Utf8;
    bool InputDecimalComma = false; // --input-decimal-comma: ',' is the decimal mark, never a separator
    // Writing: the delimiter and decimal mark, and the --select choice of columns (positions in
    // OutputColumnNames; empty for all of them in their order).
    survey::OutputDialect Dialect;
    std::vector<std::size_t> Select;
    // The record on standard error: the grid line at the start and the summary at the end unless Quiet;
    // the progress line only when Progress (standard error is a terminal and not Quiet). InputBytes is the
    // size of an input file, for the percentage.
    bool Quiet = false;
    bool Progress = false;
    std::optional<std::uint64_t> InputBytes;

    // Whether the rows are written in another form than the default CSV. (A byte-order mark alone is not
    // one: it goes in front of the header.)
    bool OtherDialect() const {
        return Dialect.Delimiter != ',' || Dialect.DecimalComma || Dialect.Crlf || !Select.empty();
    }
};

// Empty when the input options fit together; else the usage problem (a column list without z for xyz07).
std::string InputOptionsProblem(const BatchOptions& options);

// How the reader takes the coordinates of an input form (the forms themselves are core/Forms.h's).
survey::InputKind InputKindOf(engine::InputForm form);

// The names of the CSV columns of the options, in the default order.
std::vector<std::string> OutputColumnNames(const BatchOptions& options);

// The CSV header row of the options, in their dialect and choice of columns, with its line end.
std::string CsvHeader(const BatchOptions& options);

// Where a line holds a byte that is not UTF-8 or is NUL: its number (0 for none) and the offset in it.
struct UnsafeByte {
    std::uint64_t Line = 0;
    std::size_t At = 0;
    bool Nul = false;
};

// Where a line in the encoding holds the first byte that the rows write as U+FFFD: one that is not UTF-8
// under the default encoding, or a NUL under any.
std::optional<std::size_t> UnsafeByteIn(std::string_view text, survey::Encoding encoding);

// One worker's engine: the reader of its lines and the conversion of each point over the run's grid.
class PointEngine {
public:
    // Nothing, with the reason in error, when the input's encoding has no decoder.
    static std::unique_ptr<PointEngine> Create(const BatchOptions& options, const grid::ToolGrid& grid,
                                               std::string& error);

    // Appends the CSV row of one input line to out, and a "line N: ..." report to err when the point is not
    // converted in full. Returns the row's status.
    PointStatus ConvertLine(std::uint64_t number, std::string_view text, bool tooLong, std::string& out,
                            std::string& err);
    // One point given as numbers (E, N, H; X, Y, Z; or latitude, longitude, H in degrees and metres, as the
    // options' form takes them), converted exactly as ConvertLine converts the line of their shortest texts,
    // for a caller that has numbers and wants one form's values only: nothing else of the row is written.
    // Returns the row's status; values are the texts of the columns of the form to in that row (E, N, H;
    // X, Y, Z; or latitude, longitude, H: the geodetic ones as the row's lat and lon columns give them),
    // empty where the row's are; reason is what ConvertLine reports after "line N: " (but for its hint to
    // a point number, E and N: a caller with numbers has no columns to choose), empty for ok.
    PointStatus ConvertNumbers(const std::array<double, 3>& numbers, engine::InputForm to,
                               std::array<std::string, 3>& values, std::string& reason);
    // A record that could not be assembled (a quoted field never closed): its bad-input row and report.
    PointStatus RefuseRecord(std::uint64_t number, std::string_view reason, std::string& out,
                             std::string& err);

    // The delimiter of the file the lines come from, once it is chosen (PerRecord until then).
    void SetFileDelimiter(survey::FileDelimiter delimiter) {
        rules_.Delimiter = delimiter;
        lines_.SetFileDelimiter(delimiter);
    }

    // Whether the last line converted was a 2D point (given H = 0).
    bool LastWasTwoD() const { return lastTwoD_; }
    // Whether the last line failed with values that look like a point number, E and N read as E, N, H.
    bool LastLookedNumbered() const { return lastNumbered_; }
    // The first line, since the last call, that held a byte that the rows write as U+FFFD (UnsafeByteIn:
    // one that is not UTF-8 under the default encoding, or a NUL); Line is 0 when there was none.
    UnsafeByte TakeNotUtf8Line();

private:
    PointEngine(const BatchOptions& options, const grid::ToolGrid& grid);
    // Reads the point of an input line into point_, with the checks of its bytes and its decoding.
    void ReadLine(std::uint64_t number, std::string_view text, bool tooLong);
    // Reads the point of a line into point_ (survey::PointReader), its angles made safe for the row. False
    // when the line is bad input (point_.Error says why).
    bool ReadPoint(std::string_view text);
    // Whether point_ looks like a point number, E and N read as E, N, H.
    bool LooksNumbered() const;
    // The row of point_ (its id, the columns of status, and the input angles as given) into out.
    PointStatus WriteRow(std::uint64_t number, std::string& out, std::string& err);
    // The conversion of the point read, into conversion_.
    void RunPoint();
    // Why the point read was not converted in full, as the report gives it after "line N: " (the
    // conversion's outcome, when the point was read); notes whether it looks like a point number, E and N.
    std::string ReasonOf();
    void AppendId(std::string& out);
    // The row of a line that gives no point to convert, after its id: empty values and the status.
    void AppendUnconvertedRow(std::string& out, PointStatus status) const;
    // The text of a value as the row shows it (the typed text of an input, the value in the window's
    // format, or nothing) into dest, which has room for detail::RowRoom bytes: its length, or NoRoom.
    // With --height keep, whether value is an H column that shows the input's height, and that height's text.
    bool KeepsHeight(engine::Value value, std::uint32_t shown) const;
    std::string_view KeptHeight() const;
    std::size_t ValueTo(engine::Value value, const std::array<double, engine::ValueCount>& values,
                        std::uint32_t shown, char* dest) const;
    void AppendValue(engine::Value value, std::string& out) const;
    void AppendValue(engine::Value value, const std::array<double, engine::ValueCount>& values,
                     std::uint32_t shown, std::string& out) const;
    // The values of the converted point, each after a comma.
    void AppendColumns(std::string& out) const;
    // A column of the row resolved once for the run: the value it shows, the input it repeats as typed
    // (0 to 2, or -1) and the value's display format.
    struct ColumnPlan {
        engine::Value Shows = engine::Value::X07;
        int Typed = -1;
        const base::NumberFormat* Format = nullptr;
    };
    // The reason on standard error for a point that is not ok.
    std::string ReportOf() const;
    void AppendGeodetic(std::string& out, PointStatus status);

    BatchOptions options_;
    engine::ConversionGrid grid_;
    std::shared_ptr<grid::RecordReader> reader_; // keeps grid_'s reader
    engine::Conversion conversion_;
    survey::PointReader lines_;
    survey::PointReading point_;
    std::unique_ptr<survey::Decoder> decoder_; // for the Greek code pages; null for UTF-8
    std::string decoded_;
    std::optional<DialectWriter> dialect_;
    std::string row_;          // a row in the default form, before it is written in another dialect
    survey::SplitRules rules_; // the file's delimiter, as lines_ has it
    std::array<ColumnPlan, 18> columns_{};
    std::array<std::int8_t, engine::ValueCount> typedIndex_{}; // by Value: the input it is (0 to 2), or -1
    std::size_t columnCount_ = 0;
    bool fastPath_ = true; // the line of ConvertNumbers' shortest texts gives the point of those numbers
    bool lastTwoD_ = false;
    bool lastNumbered_ = false;
    bool lineUnsafe_ = false;  // the line being converted holds a byte that is not UTF-8, or a NUL
    bool lineNotUtf8_ = false; // ... a byte that is not UTF-8
    std::array<std::array<char, 32>, 3> numberTexts_{}; // the shortest texts of ConvertNumbers' numbers
    std::string numberLine_;                            // ... joined into a line for the full reading
    UnsafeByte notUtf8_;
};

} // namespace hte::batch
