#include "tools/convert/Batch.h"

#include "tools/common/BlockPool.h"
#include "tools/common/LineReader.h"
#include "tools/common/OutputFile.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace hte::tools {

namespace {

// A block of input lines handed to one thread, with the output of its rows.
struct Block {
    struct Entry {
        std::uint64_t Number = 0;
        std::size_t Offset = 0;
        std::size_t Length = 0;
        bool TooLong = false;
    };
    std::string Text;
    std::vector<Entry> Lines;
    std::string Out;
    std::string Err;
    bool AllOk = true;
};

constexpr std::size_t BlockLines = 4096;
constexpr std::size_t BlockBytes = 1024 * 1024;

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

// Whether the first bytes of text (up to 8) have a NUL exactly where every width-th byte, starting at nul,
// stands, and a byte other than NUL everywhere else: the pattern of digits and Latin letters in UTF-16 or
// UTF-32. Needs at least width bytes.
bool NulPattern(std::string_view text, std::size_t width, std::size_t notNul) {
    if (text.size() < width) {
        return false;
    }
    for (std::size_t k = 0; k < std::min<std::size_t>(text.size(), 8); ++k) {
        if ((text[k] == '\0') == (k % width == notNul)) {
            return false;
        }
    }
    return true;
}

// The name of a UTF-16 or UTF-32 encoding that the start of a file is in, by its byte-order mark or, without
// one, by the NUL bytes that such text of digits and Latin letters holds beside each character; empty for
// anything else.
std::string_view WideEncodingOf(std::string_view start) {
    using namespace std::string_view_literals;
    if (start.starts_with("\xFF\xFE\0\0"sv) || NulPattern(start, 4, 0)) {
        return "UTF-32 (little-endian)";
    }
    if (start.starts_with("\0\0\xFE\xFF"sv) || NulPattern(start, 4, 3)) {
        return "UTF-32 (big-endian)";
    }
    if (start.starts_with("\xFF\xFE"sv) || NulPattern(start, 2, 0)) {
        return "UTF-16 (little-endian)";
    }
    if (start.starts_with("\xFE\xFF"sv) || NulPattern(start, 2, 1)) {
        return "UTF-16 (big-endian)";
    }
    return {};
}

// What reading the input has found so far.
struct InputState {
    bool EncodingChecked = false;
    bool SeenContent = false;
    std::string_view WideEncoding; // set when the input is UTF-16 or UTF-32 text: nothing is converted
};

// Reads the next block of point lines. A UTF-8 byte-order mark in front of line 1 is not part of it; the
// first line that is neither blank nor a comment is dropped, with a note on err, if it is a header.
bool ReadBlock(LineReader& reader, InputState& state, Block& block, std::ostream& err,
               const std::string& program) {
    block.Text.clear();
    block.Lines.clear();
    LineReader::Line line;
    while (block.Lines.size() < BlockLines && block.Text.size() < BlockBytes && reader.Next(line)) {
        if (!state.EncodingChecked && !line.Text.empty()) {
            state.EncodingChecked = true;
            state.WideEncoding = WideEncodingOf(line.Text);
            if (!state.WideEncoding.empty()) {
                return false;
            }
        }
        if (line.Number == 1 && line.Text.starts_with(Utf8Mark)) {
            line.Text.remove_prefix(Utf8Mark.size());
        }
        if (!line.TooLong && IsSkippedLine(line.Text)) {
            continue;
        }
        if (!state.SeenContent) {
            state.SeenContent = true;
            if (!line.TooLong && IsHeaderLine(line.Text)) {
                err << program << ": line " << line.Number << " taken as the header (no field is a number)\n";
                continue;
            }
        }
        block.Lines.push_back({line.Number, block.Text.size(), line.Text.size(), line.TooLong});
        block.Text.append(line.Text);
    }
    return !block.Lines.empty();
}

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

std::vector<std::unique_ptr<PointEngine>> CreateEngines(const BatchOptions& options, std::ostream& err) {
    const int threads = options.Threads < 1 ? 1 : options.Threads;
    ToolGrid grid;
    if (const std::string problem = LoadToolGrid(options.GridPath, grid); !problem.empty()) {
        err << options.Program << ": " << problem << "\n";
        return {};
    }
    std::vector<std::unique_ptr<PointEngine>> engines;
    for (int k = 0; k < threads; ++k) {
        std::string error;
        engines.push_back(PointEngine::Create(options, grid, error));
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

int RunBatch(const BatchOptions& options, std::vector<std::unique_ptr<PointEngine>>& engines,
             std::istream& in, std::ostream& out, std::ostream& err) {
    LineReader reader(in);
    InputState state;
    bool allOk = true;
    OrderedBlockPool<Block> pool(
        engines.size(), [&](std::size_t thread, Block& block) { ConvertBlock(*engines[thread], block); },
        [&](Block& block) { allOk = WriteBlock(block, out, err) && allOk; });
    // The first block is read before anything is written, so that an input in another encoding leaves the
    // output empty.
    const auto wide = [&] {
        err << options.Program << ": the input is " << state.WideEncoding
            << " text; save it as UTF-8 (or ASCII) and try again\n";
        return 2;
    };
    bool more = ReadBlock(reader, state, pool.Fill(), err, options.Program);
    if (!state.WideEncoding.empty()) {
        return wide();
    }
    const std::string header = CsvHeader(options);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    while (more) {
        pool.Submit();
        more = ReadBlock(reader, state, pool.Fill(), err, options.Program);
    }
    pool.Finish();

    out.flush();
    if (!out) {
        err << options.Program << ": cannot write the output: " << WriteFailure(out) << "\n";
        return 2;
    }
    if (in.bad()) {
        err << options.Program << ": cannot read the input\n";
        return 2;
    }
    if (!state.WideEncoding.empty()) {
        return wide(); // found after blank lines that filled the first block
    }
    return allOk ? 0 : 1;
}

} // namespace hte::tools
