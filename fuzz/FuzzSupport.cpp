/*
 * Gives the fuzz targets their common ground: a grid reader over memory, a window that checks what
 * it is handed, a small grid file on disk, and text checkers that work without the code under
 * test. Broken properties go through Check, which Entry.cpp and ReplayTest.cpp each define, so
 * exactly one of those two has to be linked in. RunBatchOnce supplies the status and streams that
 * CheckTwoThreads compares with a second run over the same bytes.
 */
#include "fuzz/FuzzSupport.h"

#include "batch/Batch.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace hte::engine;
using namespace hte::grid;
using namespace hte::window;

namespace hte::fuzz {

bool MemoryReader::ReadAt(std::int64_t offset, std::span<std::byte> out) {
    // Counted before the bounds test, so refused reads show in the caller's counter too.
    ++*reads_;
    const auto size = static_cast<std::int64_t>(bytes_.size());
    const auto want = static_cast<std::int64_t>(out.size());
    // Comparing want with size - offset avoids the overflow that offset + want could hit for a
    // huge offset. With 48 bytes, offset 44 and want 4 pass, while offset 45 leaves only 3 bytes
    // and fails with out untouched.
    if (offset < 0 || offset > size || want > size - offset) {
        return false;
    }
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return true;
}

void FuzzWindow::SetFieldText(FieldId id, std::string_view text) {
    Check(id.Index >= 0 && id.Index < FieldCount(id.Group), "field index in range", FieldName(id));
    MemoryWindow::SetFieldText(id, text);
}

// Checks the numbers and draws nothing; a zero or negative radius passes.
void FuzzWindow::DrawCircle(double centreX, double centreY, double radius, Rgb) {
    Check(std::isfinite(centreX) && std::isfinite(centreY) && std::isfinite(radius),
          "sketch circle is finite");
}

void FuzzWindow::SetPoint(double x, double y, Rgb) {
    Check(std::isfinite(x) && std::isfinite(y), "sketch point is finite");
}

// Accepts empty text and asks for no digit beside the separator, so "-.5" and "5." pass. A lone
// "-", a second separator or a minus sign further in fails.
bool LooksFormatted(std::string_view text, std::string_view separator) {
    std::size_t pos = 0;
    if (!text.empty() && text.front() == '-') {
        pos = 1;
        if (text.size() == 1) {
            return false;
        }
    }
    bool seenSeparator = false;
    while (pos < text.size()) {
        if (text[pos] >= '0' && text[pos] <= '9') {
            ++pos;
        } else if (!seenSeparator && text.substr(pos, separator.size()) == separator) {
            // The separator is matched and skipped as a whole, because it may be longer than one
            // byte.
            seenSeparator = true;
            pos += separator.size();
        } else {
            return false;
        }
    }
    return true;
}

const std::string& SmallGridPath() {
    // The lambda runs on the first call only, and the process id keeps fuzzers running side by
    // side from writing the same file.
    static const std::string path = [] {
        const std::string p = "/tmp/hte-fuzz-grid-" + std::to_string(::getpid()) + ".dne";
        const GridHeader header{3, 4, 2000.0, 2100000.0, 400000.0};
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        const auto head = EncodeHeader(header);
        out.write(reinterpret_cast<const char*>(head.data()), head.size());
        for (int row = 1; row <= 3; ++row) {
            for (int col = 1; col <= 4; ++col) {
                // Every node gets its own pair of values, so a mixed-up row or column reads
                // different numbers: row 2, column 3 stores -23 and 203.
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

// Scans once, tracking whether it is inside quotes and at the start of a field. The text "a""b",c
// with its LF gives the fields a"b and c, and used 9. On false, fields may hold part of a record
// and used keeps its old value.
bool SplitCsvRecord(std::string_view text, char delimiter, std::vector<std::string>& fields,
                    std::size_t& used) {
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
                // Only the delimiter or LF may follow a closing quote, so a CR LF ending is
                // refused here as well.
                if (i < text.size() && text[i] != delimiter && text[i] != '\n') {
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
        if (c == delimiter) {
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

BatchRun RunBatchOnce(const batch::BatchOptions& batch, const std::string& bytes) {
    std::istringstream in(bytes);
    std::ostringstream out;
    std::ostringstream err;
    BatchRun run;
    run.Status = batch::RunBatch(batch, in, out, err);
    run.Out = out.str();
    run.Err = err.str();
    if (run.Status == 2) {
        // Refused as UTF-16 or UTF-32 text before any row: only that, with its reason and nothing written.
        Check(run.Err.find(": the input is UTF-") != std::string::npos,
              "RunBatch refuses only a wide encoding", run.Err);
        Check(run.Out.empty(), "a refused input writes no output");
        run.Refused = true;
    } else {
        Check(run.Status == 0 || run.Status == 1, "RunBatch ends with 0 or 1 on any other input");
    }
    return run;
}

void CheckTwoThreads(batch::BatchOptions batch, const std::string& bytes, int status, const std::string& out,
                     const std::string& err) {
    // batch is a copy, so the caller's own thread count stays as it was.
    batch.Threads = 2;
    std::istringstream two(bytes);
    std::ostringstream twoOut;
    std::ostringstream twoErr;
    Check(batch::RunBatch(batch, two, twoOut, twoErr) == status, "two threads end with the same status");
    Check(twoOut.str() == out, "two threads write the same bytes as one");
    Check(twoErr.str() == err, "two threads report the same lines");
}

} // namespace hte::fuzz
