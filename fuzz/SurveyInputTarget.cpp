// The converter's reading of survey files over arbitrary bytes, with the input options (--input-decimal-comma
// among them) and output dialects chosen by the first two bytes:
//   - every record read by the dialect reader either is refused with a reason or gives three texts that are
//     strict numbers, and for latitude and longitude keeps the angles it was given;
//   - RunBatch ends with 0 or 1, or with 2 only for UTF-16 or UTF-32 text, writing nothing then;
//   - its output is well-formed CSV in the chosen delimiter, every row with the header's field count, a
//     known status word in the status column, no NUL byte, and no more rows than records;
//   - with two threads it writes the very same bytes and reports.
// The grid is the small 3 x 4 grid of the fuzz targets.
#include "base/NumberText.h"
#include "batch/Batch.h"
#include "cli/InputOptions.h"
#include "fuzz/FuzzSupport.h"
#include "survey/FieldSplitter.h"
#include "survey/InputPoint.h"
#include "survey/LineReader.h"

#include <algorithm>
#include <array>
#include <sstream>

using namespace hte::base;
using namespace hte::batch;
using namespace hte::engine;

namespace hte::fuzz {
namespace {

using batch::BatchOptions;

constexpr std::array<const char*, 6> ColumnLists{"",    "id,e,n",    "id,-,e,n,h", "h,n,e,id,...",
                                                 "e,n", "x,y,z,-,id"};
constexpr std::array<const char*, 6> StatusWords{"ok",         "covered",   "out-of-grid",
                                                 "zero-input", "bad-input", "non-finite"};

// Reads every line as one record with the dialect reader.
void CheckRecords(const std::string& bytes, const BatchOptions& batch) {
    std::istringstream in(bytes);
    survey::LineReader reader(in);
    survey::LineReader::Line line;
    survey::RecordFields fields;
    survey::InputPoint point;
    while (reader.Next(line)) {
        survey::SplitRecord(
            line.Text, survey::SplitRules{survey::FileDelimiter::PerRecord, batch.InputDecimalComma}, fields);
        survey::ReadInputPoint(line.Text, fields, batch.Columns ? &*batch.Columns : nullptr,
                               batch::InputKindOf(batch.From), point);
        if (!point.Ok) {
            Check(!point.Error.empty(), "a refused record says why", line.Text);
            continue;
        }
        for (const std::string& text : point.Texts) {
            Check(ParseNumberStrict(text).has_value(), "a point's texts are strict numbers", text);
        }
        const bool geodetic = FormOf(batch.From).Geodetic;
        Check(!geodetic || (!point.Angles[0].empty() && !point.Angles[1].empty()),
              "latitude and longitude are kept as given", line.Text);
    }
}

// The options that the two option bytes choose: a form, a column list, an encoding, the input's decimal
// comma, the output's dialect and selection, and the kind of run.
BatchOptions ChosenOptions(std::uint8_t reading, std::uint8_t writing) {
    BatchOptions batch;
    batch.GridPath = SmallGridPath();
    batch.Quiet = (writing & 0x40) != 0;
    bool haveFrom = false;
    const std::string form(Forms[reading % Forms.size()].Name);
    Check(cli::ApplyInputOption(cli::FromKey, form, batch, haveFrom).empty(), "a form", form);
    const char* columns = ColumnLists[(reading / 5) % ColumnLists.size()];
    if (*columns != '\0') {
        Check(cli::ApplyInputOption(cli::ColumnsKey, columns, batch, haveFrom).empty(), "a column list",
              columns);
    }
    if (!batch::InputOptionsProblem(batch).empty()) {
        batch.Columns.reset();
    }
    const std::array<const char*, 3> encodings{"utf-8", "cp1253", "iso-8859-7"};
    Check(cli::ApplyInputOption(cli::EncodingKey, encodings[(reading / 30) % 3], batch, haveFrom).empty(),
          "an encoding");
    if ((writing & 0x80) != 0) {
        Check(cli::ApplyInputOption(cli::InputDecimalCommaKey, "", batch, haveFrom).empty(),
              "--input-decimal-comma");
    }
    if ((writing & 0x01) != 0) {
        batch.Dialect.Delimiter = (writing & 0x02) != 0 ? '\t' : ';';
        batch.Dialect.DecimalComma = (writing & 0x04) != 0;
    }
    if ((writing & 0x08) != 0) {
        std::string error;
        const std::vector<std::string> names = batch::OutputColumnNames(batch);
        const auto chosen = survey::ParseSelect("status,id,E07,N07", names, error);
        Check(chosen.has_value(), "the selection is known", error);
        batch.Select = chosen.value_or(std::vector<std::size_t>{});
    }
    batch.Kind = (writing & 0x10) != 0 ? BatchOptions::Output::Check : BatchOptions::Output::Convert;
    if (batch.Kind == BatchOptions::Output::Convert) {
        batch.RoundTrip = (writing & 0x20) != 0;
        batch.Geodetic = (writing & 0x20) != 0;
    }
    if (batch.Kind == BatchOptions::Output::Check && !batch.Select.empty()) {
        batch.Select.clear(); // the names differ; a selection is made against the check's own names
    }

    return batch;
}

// The output of a whole run: well-formed CSV with the header's field count and a status in every row, and
// no more rows than input lines.
void CheckOutput(const std::string& bytes, const BatchOptions& batch, const BatchRun& run) {
    const std::string& csv = run.Out;
    Check(csv.find('\0') == std::string::npos, "no NUL byte in the output");
    const char delimiter = batch.Dialect.Delimiter;
    std::vector<std::string> header;
    std::size_t used = 0;
    Check(SplitCsvRecord(csv, delimiter, header, used), "the header is a record", csv.substr(0, 200));
    const auto statusAt = std::find(header.begin(), header.end(), "status") - header.begin();
    std::size_t rows = 0;
    for (std::size_t at = used; at < csv.size(); ++rows) {
        std::vector<std::string> fields;
        if (!SplitCsvRecord(std::string_view(csv).substr(at), delimiter, fields, used)) {
            Check(false, "the output is well-formed CSV", csv.substr(at, 200));
            break;
        }
        at += used;
        Check(fields.size() == header.size(), "each row has the header's field count",
              csv.substr(at - used, 200));
        if (fields.size() == header.size() && statusAt < static_cast<std::ptrdiff_t>(fields.size())) {
            const std::string& word = fields[static_cast<std::size_t>(statusAt)];
            Check(std::find(StatusWords.begin(), StatusWords.end(), word) != StatusWords.end(),
                  "the status column holds a status", word);
        }
    }
    std::size_t lines = 0;
    std::istringstream count(bytes);
    survey::LineReader reader(count);
    for (survey::LineReader::Line line; reader.Next(line);) {
        ++lines;
    }
    Check(rows <= lines, "no more rows than input lines");
}

} // namespace

int SurveyInputOne(const std::uint8_t* data, std::size_t size) {
    ByteStream in(data, size);
    const std::uint8_t reading = in.Byte();
    const std::uint8_t writing = in.Byte();
    const std::string bytes = in.Rest();

    const BatchOptions batch = ChosenOptions(reading, writing);
    CheckRecords(bytes, batch);

    const BatchRun run = RunBatchOnce(batch, bytes);
    if (run.Refused) {
        return 0;
    }
    CheckOutput(bytes, batch, run);
    if ((reading & 0x80) != 0) {
        CheckTwoThreads(batch, bytes, run.Status, run.Out, run.Err);
    }
    return 0;
}

} // namespace hte::fuzz
