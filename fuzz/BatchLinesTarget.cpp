// The batch converter's line handling over arbitrary bytes.
//   - LineReader splits the bytes exactly as a plain LF split does (one CR before the LF dropped), numbers
//   the
//     lines from 1 without gaps, flags only lines longer than its limit, and flags as quoted exactly the
//     lines that hold a double quote;
//   - PointReader never crashes, and the numbers of a point it accepts are the strict readings of its
//   texts;
//   - every line given to PointEngine::ConvertLine yields exactly one CSV record with the header's field
//   count,
//     its status as returned, the computed columns formatted numbers, no NUL byte, and a "line N:" report
//     exactly when the point is not ok;
//   - RunBatch writes one row per point line (not blank, a comment or separators only; one per record where
//     a quoted field spans lines), and with two threads the very same bytes as with one.
// The grid is a small 3 x 4 grid written once to a temporary file.
#include "base/NumberText.h"
#include "batch/Batch.h"
#include "fuzz/FuzzSupport.h"
#include "survey/InputPoint.h"
#include "survey/LineReader.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace hte::base;
using namespace hte::batch;
using namespace hte::engine;
using namespace hte::grid;
using namespace hte::survey;

namespace hte::fuzz {
namespace {

using batch::BatchOptions;
using batch::PointStatus;
using survey::LineReader;

std::size_t CountFields(const std::string& header) {
    std::vector<std::string> fields;
    std::size_t used = 0;
    SplitCsvRecord(header, ',', fields, used);
    return fields.size();
}

// The lines of the input as a plain split gives them: a line ends at LF, at CRLF or at a lone CR.
std::vector<std::string> PlainLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

void CheckLineReader(const std::string& bytes) {
    const auto expected = PlainLines(bytes);
    std::istringstream in(bytes);
    LineReader reader(in);
    LineReader::Line line;
    std::size_t n = 0;
    while (reader.Next(line)) {
        Check(n < expected.size(), "LineReader gives no more lines than the input holds");
        if (n >= expected.size()) {
            return;
        }
        Check(line.Number == n + 1, "lines are numbered from 1 without gaps");
        const std::string& want = expected[n];
        if (want.size() > LineReader::MaxLineBytes + 1) {
            Check(line.TooLong, "a line over the limit is flagged");
        } else if (want.size() < LineReader::MaxLineBytes) {
            Check(!line.TooLong && line.Text == want, "a line is its bytes up to LF, CRLF or CR", want);
        }
        Check(line.Quote == (!line.TooLong && line.Text.find('"') != std::string_view::npos),
              "a line is flagged as quoted exactly when its text holds a double quote");
        ++n;
    }
    Check(n == expected.size(), "LineReader gives every line of the input");
}

// Every plain line through one engine: one well-formed row with the header's fields, the status and the
// report that belong to it.
void CheckEngineLines(const std::string& bytes, const BatchOptions& batch, std::size_t headerFields,
                      batch::PointEngine& engine) {
    survey::PointReader reader(batch.Columns, batch::InputKindOf(batch.From), batch.InputDecimalComma);
    survey::PointReading point;
    std::size_t lineCount = 0;
    for (const std::string& line : PlainLines(bytes)) {
        ++lineCount;
        if (reader.Read(line, point)) {
            for (std::size_t k = 0; k < 3; ++k) {
                const auto strict = ParseNumberStrict(point.Values[k]);
                Check(strict.has_value() && (*strict == point.Numbers[k] || *strict != *strict),
                      "an accepted number is the strict reading of its text", point.Values[k]);
            }
        }
        std::string out;
        std::string err;
        const PointStatus status = engine.ConvertLine(lineCount, line, false, out, err);
        std::vector<std::string> fields;
        std::size_t used = 0;
        Check(SplitCsvRecord(out, ',', fields, used) && used == out.size(), "one CSV record per line", out);
        Check(fields.size() == headerFields, "each row has the header's field count", out);
        Check(out.find('\0') == std::string::npos, "no NUL byte in the output", out);
        if (fields.size() == headerFields) {
            Check(fields[19] == batch::StatusName(status), "the status column is the returned status", out);
            // Columns 1-3, 4-6 and 7-9 are the HTRS07 X, Y, Z, TM07 and TM87 forms; the input's own three
            // hold its texts as they stand, the others what the engine wrote.
            const std::size_t firstInput = 1 + 3 * static_cast<std::size_t>(batch.From);
            for (std::size_t c = 1; c <= 18; ++c) {
                if (c >= firstInput && c < firstInput + 3) {
                    Check(!point.Ok || fields[c] == point.Values[c - firstInput], "input columns as typed",
                          out);
                } else {
                    Check(LooksFormatted(fields[c], "."), "computed columns are formatted numbers",
                          fields[c]);
                }
            }
        }
        const std::string report = "line " + std::to_string(lineCount) + ": ";
        Check((status == PointStatus::Ok) == err.empty(), "a report exactly for a point that is not ok", err);
        Check(err.empty() || err.rfind(report, 0) == 0, "the report names its line", err);
    }
}

// The whole input through RunBatch, with one and with two threads: one CSV row per point line.
void CheckWholeRun(const std::string& bytes, const BatchOptions& batch, std::uint8_t options) {
    const BatchRun run = RunBatchOnce(batch, bytes);
    if (run.Refused) {
        return;
    }
    const int status = run.Status;
    const std::string& csv = run.Out;
    std::size_t rows = 0;
    for (std::size_t at = 0; at < csv.size();) {
        std::vector<std::string> fields;
        std::size_t used = 0;
        if (!SplitCsvRecord(std::string_view(csv).substr(at), ',', fields, used)) {
            Check(false, "the output is well-formed CSV", csv.substr(at, 200));
            break;
        }
        at += used;
        ++rows;
    }
    std::size_t pointLines = 0;
    bool firstLine = true;
    for (std::string_view line : PlainLines(bytes)) {
        if (firstLine && line.starts_with("\xEF\xBB\xBF")) {
            line.remove_prefix(3); // the byte-order mark in front of line 1 is not part of it
        }
        firstLine = false;
        pointLines += survey::IsSkippedLine(line) || survey::IsSeparatorsOnly(line) ? 0 : 1;
    }
    // A quoted field may span lines, which then give one row together.
    const bool quotes = bytes.find('"') != std::string::npos;
    Check(rows >= 1 && (quotes ? rows - 1 <= pointLines : (rows - 1 == pointLines || rows == pointLines)),
          "one row per point line (the first may be a header; a quoted field may join lines)");

    if ((options & 0x10) != 0) {
        CheckTwoThreads(batch, bytes, status, csv, run.Err);
    }
}

} // namespace

int BatchLinesOne(const std::uint8_t* data, std::size_t size) {
    ByteStream in(data, size);
    const std::uint8_t options = in.Byte();
    const std::string bytes = in.Rest();

    CheckLineReader(bytes);

    BatchOptions batch;
    batch.GridPath = SmallGridPath();
    batch.From = static_cast<InputForm>(options % 3);
    batch.RoundTrip = (options & 0x04) != 0;
    batch.Geodetic = (options & 0x08) != 0;
    const std::size_t headerFields = CountFields(batch::CsvHeader(batch));

    ToolGrid grid;
    std::string error = LoadToolGrid(batch.GridPath, grid);
    auto engine = error.empty() ? batch::PointEngine::Create(batch, grid, error) : nullptr;
    Check(engine != nullptr, "the fuzz grid loads", error);
    if (!engine) {
        return 0;
    }
    CheckEngineLines(bytes, batch, headerFields, *engine);
    CheckWholeRun(bytes, batch, options);
    return 0;
}

} // namespace hte::fuzz
