// The browser edition's points file: a whole file of points converted by the batch converter's own run
// (RunBatch, on one thread), over the grid that the window has loaded, in a Web Worker of the page.
//
// The script of the worker answers the run's reads and takes its writes: the input is pulled a slice at a
// time from the chosen file (Blob.slice read synchronously, which a worker may do), the rows and the record
// of the run are handed back a buffer at a time, so memory stays bounded whatever the file's size. The bytes
// are the converter's: the same rows, line numbers and reports, with options.Program naming the page.
#include "batch/Batch.h"
#include "grid/ToolGrid.h"
#include "survey/ColumnList.h"
#include "survey/Encoding.h"
#include "survey/OutputDialect.h"
#include "window/FormFields.h"

#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

// The worker's side (Module.pointsRead and Module.pointsWrite, set by its script before a run).
// clang-format off
EM_JS(int, hte_js_points_read, (char* buffer, int room), {
    return Module.pointsRead(buffer, room);
});
EM_JS(void, hte_js_points_write, (int stream, const char* bytes, int size, double consumed), {
    Module.pointsWrite(stream, bytes, size, consumed);
});
// clang-format on

namespace hte::web {

using namespace hte::batch;
using namespace hte::engine;

using namespace hte::grid;

namespace {

// The input is pulled in slices of 16 MiB: each read of a slice from the file is one synchronous round trip
// to the browser, whose fixed cost is most of a 1 MiB slice's time. The rows go back in buffers of 4 MiB,
// each one message to the page with its bytes transferred.
constexpr std::size_t SliceBytes = std::size_t{16} << 20;
constexpr std::size_t RowBufferBytes = std::size_t{4} << 20;

// The input: each refill is one slice of the file from the worker. A failed read ends the input and is noted.
class SliceInput final : public std::streambuf {
public:
    bool Failed() const { return failed_; }
    // The bytes the run has taken so far (a slice runs far ahead of the rows): the run's progress.
    std::uint64_t Consumed() const { return read_ - static_cast<std::uint64_t>(egptr() - gptr()); }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        if (ended_) {
            return traits_type::eof();
        }
        const int got = hte_js_points_read(buffer_.data(), static_cast<int>(buffer_.size()));
        if (got <= 0) {
            ended_ = true;
            failed_ = got < 0;
            return traits_type::eof();
        }
        read_ += static_cast<std::uint64_t>(got);
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::vector<char> buffer_ = std::vector<char>(SliceBytes);
    std::uint64_t read_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

// An output (1 the rows, 2 the record) handed to the worker a full buffer at a time, and at each flush, with
// how far the run has read its input.
class PartOutput final : public std::streambuf {
public:
    PartOutput(int stream, std::size_t size, const SliceInput& input)
        : stream_(stream), input_(input), buffer_(size) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    ~PartOutput() override { sync(); }
    PartOutput(const PartOutput&) = delete;
    PartOutput& operator=(const PartOutput&) = delete;

protected:
    int_type overflow(int_type c) override {
        sync();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        const auto size = static_cast<int>(pptr() - pbase());
        if (size > 0) {
            hte_js_points_write(stream_, pbase(), size, static_cast<double>(input_.Consumed()));
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return 0;
    }

private:
    int stream_;
    const SliceInput& input_;
    std::vector<char> buffer_;
};

// The options of the panel, in the converter's words; empty, or the problem with them (written as the
// converter writes a usage problem, without its hint).
std::string ReadOptions(batch::BatchOptions& options, const char* from, const char* encoding,
                        const char* columns, const char* output, bool roundTrip, bool geodetic,
                        bool keepHeight) {
    const Form* form = FindForm(from);
    if (form == nullptr) {
        return "--from needs " + FormNames(", ", " or ");
    }
    options.From = form->Id;
    if (keepHeight && form->Id == InputForm::Xyz07) {
        return "--height keep needs an input with H (tm07, tm87, geo07 or geo87): Z of xyz07 is not a height";
    }
    options.KeepHeight = keepHeight;
    const std::optional<survey::Encoding> code = survey::ParseEncoding(encoding);
    if (!code) {
        return "--encoding needs utf-8, cp1253 or iso-8859-7";
    }
    options.Encoding = *code;
    if (*columns != '\0') {
        std::string error;
        options.Columns = survey::ParseColumnList(columns, error);
        if (!options.Columns) {
            return "--columns: " + error;
        }
    }
    // The spreadsheet form: the converter's --spreadsheet (';', decimal commas, a byte-order mark, CRLF and
    // no text that runs as a formula), which a spreadsheet set to Greek opens with a double click.
    if (std::string_view(output) == "spreadsheet") {
        survey::SetSpreadsheet(options.Dialect);
    }
    options.RoundTrip = roundTrip;
    options.Geodetic = geodetic;
    return batch::InputOptionsProblem(options);
}

} // namespace

} // namespace hte::web

extern "C" {

// Converts the file that Module.pointsRead gives, over the grid file gridName of gridSize bytes at grid, with
// the panel's options; the rows go to Module.pointsWrite(1, ...), the record to Module.pointsWrite(2, ...).
// Returns the converter's exit status, or 3 when the input could not be read to its end.
EMSCRIPTEN_KEEPALIVE int hte_points_run(const char* program, const char* gridName, const std::uint8_t* grid,
                                        int gridSize, const char* from, const char* encoding,
                                        const char* columns, const char* output, int roundTrip, int geodetic,
                                        int keepHeight, double inputBytes) {
    using namespace hte;
    using namespace hte::batch;
    using namespace hte::grid;
    web::SliceInput inBuffer;
    web::PartOutput errBuffer(2, 4096, inBuffer);
    std::ostream err(&errBuffer);
    BatchOptions options;
    options.Program = program;
    options.GridPath = gridName;
    options.Threads = 1;
    if (inputBytes >= 0) {
        options.InputBytes = static_cast<std::uint64_t>(inputBytes);
    }
    if (const std::string problem = web::ReadOptions(options, from, encoding, columns, output, roundTrip != 0,
                                                     geodetic != 0, keepHeight != 0);
        !problem.empty()) {
        err << options.Program << ": " << problem << "\n";
        return 2;
    }
    const auto* first = reinterpret_cast<const std::byte*>(grid);
    ToolGrid loaded;
    if (const std::string problem = LoadToolGrid(
            options.GridPath,
            std::make_shared<const std::vector<std::byte>>(first, first + (gridSize > 0 ? gridSize : 0)),
            loaded);
        !problem.empty()) {
        err << options.Program << ": " << problem << "\n";
        return 2;
    }
    std::vector<std::unique_ptr<PointEngine>> engines = CreateEngines(options, loaded, err);
    if (engines.empty()) {
        return 2;
    }
    std::istream in(&inBuffer);
    web::PartOutput outBuffer(1, web::RowBufferBytes, inBuffer);
    std::ostream out(&outBuffer);
    const int status = RunBatch(options, engines, in, out, err);
    out.flush();
    err.flush();
    return inBuffer.Failed() ? 3 : status;
}

} // extern "C"
