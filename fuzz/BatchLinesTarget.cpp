// The batch converter's line handling over arbitrary bytes.
//   - LineReader splits the bytes exactly as a plain LF split does (one CR before the LF dropped), numbers
//   the
//     lines from 1 without gaps, and flags only lines longer than its limit;
//   - ParsePointLine never crashes, and the numbers of a point it accepts are the strict readings of its
//   texts;
//   - every line given to PointEngine::ConvertLine yields exactly one CSV record with the header's field
//   count,
//     its status as returned, the computed columns formatted numbers, no NUL byte, and a "line N:" report
//     exactly when the point is not ok;
//   - RunBatch writes one row per point line, and with two threads the very same bytes as with one.
// The grid is a small 3 x 4 grid written once to a temporary file.
#include "core/NumberText.h"
#include "fuzz/FuzzSupport.h"
#include "tools/common/LineReader.h"
#include "tools/convert/Batch.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace hte::fuzz {
namespace {

using tools::BatchOptions;
using tools::InputForm;
using tools::LineReader;
using tools::PointStatus;

const std::string& GridPath() {
    static const std::string path = [] {
        const std::string p = "/tmp/hte-fuzz-grid-" + std::to_string(::getpid()) + ".dne";
        const GridHeader header{3, 4, 2000.0, 2100000.0, 400000.0};
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        const auto head = EncodeHeader(header);
        out.write(reinterpret_cast<const char*>(head.data()), head.size());
        for (int row = 1; row <= 3; ++row) {
            for (int col = 1; col <= 4; ++col) {
                const auto rec = EncodeNode(NodeRecord{static_cast<std::int16_t>(-(10 * row + col)),
                                                       static_cast<std::int16_t>(100 * row + col)});
                out.write(reinterpret_cast<const char*>(rec.data()), rec.size());
            }
        }
        Check(static_cast<bool>(out), "the fuzz grid was written");
        return p;
    }();
    return path;
}

// Splits one CSV record (RFC 4180) off the front of text; false when it is not one well-formed record ending
// in LF.
bool SplitRecord(std::string_view text, std::vector<std::string>& fields, std::size_t& used) {
    fields.assign(1, std::string());
    std::size_t i = 0;
    bool quoted = false;
    bool fieldStart = true;
    while (i < text.size()) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    fields.back() += '"';
                    i += 2;
                    continue;
                }
                quoted = false;
                ++i;
                if (i < text.size() && text[i] != ',' && text[i] != '\n') {
                    return false;
                }
                continue;
            }
            fields.back() += c;
            ++i;
            continue;
        }
        if (c == '"' && fieldStart) {
            quoted = true;
            fieldStart = false;
            ++i;
            continue;
        }
        if (c == ',') {
            fields.emplace_back();
            fieldStart = true;
            ++i;
            continue;
        }
        if (c == '\n') {
            used = i + 1;
            return true;
        }
        if (c == '"' || c == '\r') {
            return false; // a quote inside an unquoted field, or a bare CR
        }
        fields.back() += c;
        fieldStart = false;
        ++i;
    }
    return false;
}

std::size_t CountFields(const std::string& header) {
    std::vector<std::string> fields;
    std::size_t used = 0;
    SplitRecord(header, fields, used);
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
        ++n;
    }
    Check(n == expected.size(), "LineReader gives every line of the input");
}

} // namespace

int BatchLinesOne(const std::uint8_t* data, std::size_t size) {
    ByteStream in(data, size);
    const std::uint8_t options = in.Byte();
    const std::string bytes = in.Rest();

    CheckLineReader(bytes);

    BatchOptions batch;
    batch.GridPath = GridPath();
    batch.From = static_cast<InputForm>(options % 3);
    batch.RoundTrip = (options & 0x04) != 0;
    batch.Geodetic = (options & 0x08) != 0;
    const std::size_t headerFields = CountFields(tools::CsvHeader(batch));

    tools::ToolGrid grid;
    std::string error = tools::LoadToolGrid(batch.GridPath, grid);
    auto engine = error.empty() ? tools::PointEngine::Create(batch, grid, error) : nullptr;
    Check(engine != nullptr, "the fuzz grid loads", error);
    if (!engine) {
        return 0;
    }
    tools::LineFields scratch;
    tools::PointLine point;
    std::size_t lineCount = 0;
    for (const std::string& line : PlainLines(bytes)) {
        ++lineCount;
        tools::ParsePointLine(line, scratch, point);
        if (point.Ok) {
            for (std::size_t k = 0; k < 3; ++k) {
                const auto strict = ParseNumberStrict(point.Values[k]);
                Check(strict.has_value() && (*strict == point.Numbers[k] || *strict != *strict),
                      "an accepted number is the strict reading of its text", point.Values[k]);
            }
        }
        std::string out;
        std::string err;
        const PointStatus status = engine->ConvertLine(lineCount, line, false, out, err);
        std::vector<std::string> fields;
        std::size_t used = 0;
        Check(SplitRecord(out, fields, used) && used == out.size(), "one CSV record per line", out);
        Check(fields.size() == headerFields, "each row has the header's field count", out);
        Check(out.find('\0') == std::string::npos, "no NUL byte in the output", out);
        if (fields.size() == headerFields) {
            Check(fields[19] == tools::StatusName(status), "the status column is the returned status", out);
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

    // The whole input through RunBatch, with one and with two threads.
    std::istringstream one(bytes);
    std::ostringstream oneOut;
    std::ostringstream oneErr;
    const int status = tools::RunBatch(batch, one, oneOut, oneErr);
    if (status == 2) {
        // Refused as UTF-16 or UTF-32 text before any row: only that, with its reason and nothing written.
        Check(oneErr.str().find(": the input is UTF-") != std::string::npos,
              "RunBatch refuses only a wide encoding", oneErr.str());
        Check(oneOut.str().empty(), "a refused input writes no output");
        return 0;
    }
    Check(status == 1 || status == 0, "RunBatch ends with 0 or 1 on any other input");
    const std::string csv = oneOut.str();
    std::size_t rows = 0;
    for (std::size_t at = 0; at < csv.size();) {
        std::vector<std::string> fields;
        std::size_t used = 0;
        if (!SplitRecord(std::string_view(csv).substr(at), fields, used)) {
            Check(false, "the output is well-formed CSV", csv.substr(at, 200));
            break;
        }
        at += used;
        ++rows;
    }
    std::size_t pointLines = 0;
    for (const std::string& line : PlainLines(bytes)) {
        pointLines += tools::IsSkippedLine(line) ? 0 : 1;
    }
    Check(rows >= 1 && (rows - 1 == pointLines || rows == pointLines),
          "one row per point line (the first may be a header)");

    if ((options & 0x10) != 0) {
        batch.Threads = 2;
        std::istringstream two(bytes);
        std::ostringstream twoOut;
        std::ostringstream twoErr;
        Check(tools::RunBatch(batch, two, twoOut, twoErr) == status, "two threads end with the same status");
        Check(twoOut.str() == csv, "two threads write the same bytes as one");
        Check(twoErr.str() == oneErr.str(), "two threads report the same lines");
    }
    return 0;
}

} // namespace hte::fuzz
