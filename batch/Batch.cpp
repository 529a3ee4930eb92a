#include "batch/Batch.h"

#include "batch/BlockPool.h"
#include "batch/GridNotice.h"
#include "batch/ProgressLine.h"
#include "batch/RunSummary.h"
#include "grid/DemoGrid.h"
#include "survey/Csv.h"
#include "survey/DescriptorStream.h"
#include "survey/Encoding.h"
#include "survey/FieldSplitter.h"
#include "survey/LineReader.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace hte::batch {

using namespace hte::base;
using namespace hte::grid;

using namespace hte::survey;

namespace {

// A block of input records handed to one thread, with the output of its rows.
struct Block {
    struct Entry {
        std::uint64_t Number = 0; // the record's first line
        std::size_t Offset = 0;
        std::size_t Length = 0;
        bool TooLong = false;
        bool Refused = false; // the record could not be assembled: its text is empty, the reason in Refusals
        std::size_t ErrEnd = 0;  // the size of Err once the record's reports are in it
        std::size_t Through = 0; // the bytes of text of the block's records up to this one, with it
    };
    // The records' texts one after the other; for a block of lines taken whole (Taken), the lines as they
    // were read, each with its LF, which the thread that converts the block splits into its records.
    std::string Text;
    bool Taken = false;
    // Of a block taken whole: the number of its first line, and its blank lines (which the reading thread
    // counts for the lines it splits itself).
    std::uint64_t FirstLine = 0;
    std::uint64_t BlankLines = 0;
    std::vector<Entry> Lines;
    std::vector<std::string> Refusals; // why, for each refused record in order
    std::string Out;
    std::string Err;
    bool AllOk = true;
    batch::RunCounts Counts;
    UnsafeByte NotUtf8;          // the first line of the block with a byte that is not UTF-8, or a NUL
    std::uint64_t BytesRead = 0; // input bytes up to the end of the block
    survey::FileDelimiter Delimiter = survey::FileDelimiter::PerRecord; // the file's, once chosen
};

// Records are grouped in blocks of 1024 records, or fewer when their text reaches 256 KiB (a record that
// spans lines is never cut), and the blocks in groups of 4096 records, or fewer when their text reaches
// 1 MiB. The note on ids that are not UTF-8 stands in front of the reports of the group that holds the first
// such id (GroupedReports, below). The groups are found in the order of the records when the reports are
// written, so that the blocks handed to the threads need not follow them: a block the reading thread splits
// into lines itself (one that holds a CR or a double quote, or the start of the input) holds up to a
// block of records, and one it takes whole (TakeLines) up to TakenBytes of lines.
constexpr std::size_t GroupLines = 4096;
constexpr std::size_t GroupBytes = 1024 * 1024;
constexpr std::size_t BlockLines = GroupLines / 4;
constexpr std::size_t BlockBytes = GroupBytes / 4;
constexpr std::size_t TakenBytes = 64 * 1024; // some 1800 lines of X, Y, Z: a millisecond or two of work

// A line to be read again: one that followed the first line of a quoted field that was never closed.
struct PendingLine {
    std::uint64_t Number = 0;
    std::string Text;
    bool TooLong = false;
};

// What reading the input has found so far.
struct InputState {
    bool EncodingChecked = false;
    bool SeenContent = false;
    bool DelimiterChosen = false;
    survey::WideForm Wide =
        survey::WideForm::None;      // the input is UTF-16 or UTF-32 text: nothing is converted
    survey::RecordAssembler Records; // records whose quoted fields span lines
    std::deque<PendingLine> Pending; // lines to read again, before the next of the input
    std::uint64_t HeaderLine = 0;
    UnsafeByte HeaderNotUtf8; // where the header holds a byte that is not UTF-8, or a NUL (UnsafeByteIn)
    std::uint64_t BlankLines = 0;
    std::uint64_t BytesRead = 0;
};

bool HoldsValue(const BatchOptions& options, const survey::RecordFields& fields) {
    const survey::InputKind kind = InputKindOf(options.From);
    const bool comma = fields.DecimalComma();
    return !survey::IsHeaderRecord(fields,
                                   [&](std::string_view f) { return survey::IsValueOf(kind, f, comma); });
}

// What the first data record of a file says: whether it is a header (no field a value), and the delimiter
// of the file. A record that holds no value when split at its ';' but does when split at its ',' (a text
// field "FENCE;GATE" in a ',' file) is data, and the file's delimiter is ','.
struct FirstRecord {
    bool Header = false;
    survey::FileDelimiter Delimiter = survey::FileDelimiter::PerRecord;
};
FirstRecord ReadFirstRecord(const BatchOptions& options, std::string_view text) {
    survey::RecordFields fields;
    survey::SplitRecord(text, survey::SplitRules{survey::FileDelimiter::PerRecord, options.InputDecimalComma},
                        fields);
    if (HoldsValue(options, fields)) {
        return {false, survey::FileDelimiterOf(fields)};
    }
    if (fields.Sep == survey::Separator::Semicolon && !options.InputDecimalComma &&
        text.find(',') != std::string_view::npos) {
        survey::RecordFields commas;
        survey::SplitRecord(text, survey::SplitRules{survey::FileDelimiter::Comma, false}, commas);
        if (HoldsValue(options, commas)) {
            return {false, survey::FileDelimiter::Comma};
        }
    }
    return {true, survey::FileDelimiterOf(fields)};
}

void AddEntry(Block& block, std::uint64_t number, std::string_view text, bool tooLong) {
    block.Lines.push_back({number, block.Text.size(), text.size(), tooLong, false});
    block.Text.append(text);
}

// Takes one record into the block, or, when it is the first and a header, notes it and drops it. The
// first record that is not a header chooses the file's delimiter.
void TakeRecord(const BatchOptions& options, InputState& state, Block& block, std::ostream& err,
                std::uint64_t number, std::string_view text, bool tooLong) {
    if (!tooLong && !state.DelimiterChosen) {
        const FirstRecord first = ReadFirstRecord(options, text);
        if (!state.SeenContent && first.Header) {
            state.SeenContent = true;
            state.HeaderLine = number;
            if (const std::optional<std::size_t> bad = UnsafeByteIn(text, options.Encoding)) {
                state.HeaderNotUtf8 = UnsafeByte{number, *bad, text[*bad] == '\0'};
            }
            if (!options.Quiet) {
                err << options.Program << ": line " << number
                    << " taken as the header (no field is a number)\n";
            }
            return;
        }
        state.DelimiterChosen = true;
        state.Records.Rules.Delimiter = first.Delimiter;
        block.Delimiter = first.Delimiter;
    }
    state.SeenContent = true;
    AddEntry(block, number, text, tooLong);
}

// Takes a record that the assembler completed or refused into the block; nothing while it waits for more.
void TakeAssembled(const BatchOptions& options, InputState& state, Block& block, std::ostream& err,
                   survey::RecordAssembler::State result) {
    using State = survey::RecordAssembler::State;
    const survey::RecordAssembler& records = state.Records;
    if (result == State::Refused) {
        state.SeenContent = true;
        block.Lines.push_back({records.FirstLine(), block.Text.size(), 0, false, true});
        block.Refusals.push_back(records.Error());
        // The lines after the first are read again, each as a record of its own, before any other.
        std::uint64_t number = records.FirstLine();
        std::deque<PendingLine> again;
        for (const std::string& line : records.Following()) {
            again.push_back({++number, line, false});
        }
        state.Pending.insert(state.Pending.begin(), again.begin(), again.end());
    } else if (result == State::Complete) {
        TakeRecord(options, state, block, err, records.FirstLine(), records.Text(), false);
    }
}

// The next line: one to be read again, else the next of the input. False at the end of both.
bool NextLine(LineReader& reader, InputState& state, LineReader::Line& line, std::string& again) {
    if (state.Pending.empty()) {
        if (!reader.Next(line)) {
            return false;
        }
        state.BytesRead += line.Text.size() + 1;
        return true;
    }
    PendingLine& next = state.Pending.front();
    again.swap(next.Text);
    line.Number = next.Number;
    line.TooLong = next.TooLong;
    line.Text = again;
    line.Quote = again.find('"') != std::string::npos;
    state.Pending.pop_front();
    return true;
}

// Reads the next block of point records. A UTF-8 byte-order mark in front of line 1 is not part of it; the
// first record that is neither blank nor a comment is dropped, with a note on err, if it is a header. A line
// that opens a quoted field is joined with the next ones until the quote closes; when it never closes, the
// first line is refused and the lines after it are read again on their own.
bool ReadBlock(const BatchOptions& options, LineReader& reader, InputState& state, Block& block,
               std::ostream& err) {
    using State = survey::RecordAssembler::State;
    block.Text.clear();
    block.Lines.clear();
    block.Refusals.clear();
    block.Taken = false;
    block.BlankLines = 0;
    block.Delimiter = state.Records.Rules.Delimiter;
    const auto room = [&] { return block.Lines.size() < BlockLines && block.Text.size() < BlockBytes; };
    LineReader::Line line;
    std::string again; // the text of a line read again
    while (room() || state.Records.Open()) {
        if (!NextLine(reader, state, line, again)) {
            if (state.Records.FinishInput() != State::Refused) {
                break;
            }
            TakeAssembled(options, state, block, err, State::Refused);
            continue;
        }
        if (!state.EncodingChecked && !line.Text.empty()) {
            state.EncodingChecked = true;
            state.Wide = survey::DetectWideForm(line.Text);
            if (state.Wide != survey::WideForm::None) {
                return false;
            }
        }
        if (line.Number == 1) {
            survey::StripUtf8Bom(line.Text);
        }
        if (state.Records.Open()) {
            if (line.TooLong) {
                // The record is refused; the too-long line is read again after the lines before it.
                const State result = state.Records.Abandon(
                    line.Number, "is longer than " + std::to_string(LineReader::MaxLineBytes) + " bytes");
                state.Pending.push_front({line.Number, std::string(), true});
                TakeAssembled(options, state, block, err, result);
            } else {
                TakeAssembled(options, state, block, err, state.Records.Add(line.Text, line.Number));
            }
            continue;
        }
        if (!line.TooLong && IsSkippedLine(line.Text)) {
            const std::string_view t = survey::TrimBlanks(line.Text);
            state.BlankLines += t.empty() ? 1 : 0;
            continue;
        }
        if (!line.TooLong && IsSeparatorsOnly(line.Text)) {
            ++state.BlankLines;
            continue;
        }
        if (!line.TooLong && line.Quote) {
            TakeAssembled(options, state, block, err, state.Records.Add(line.Text, line.Number));
            continue;
        }
        TakeRecord(options, state, block, err, line.Number, line.Text, line.TooLong);
    }
    block.BytesRead = state.BytesRead;
    return !block.Lines.empty();
}

// Takes the next lines whole into the block (LineReader::TakeLines), once the start of the input has been
// read line by line (its encoding, its header and its delimiter are known) and no record is open or line
// pending; false when they cannot be taken so, and ReadBlock reads the block then.
bool TakeBlock(LineReader& reader, InputState& state, Block& block) {
    if (!state.EncodingChecked || !state.DelimiterChosen || state.Records.Open() || !state.Pending.empty()) {
        return false;
    }
    block.Text.clear();
    const std::uint64_t first = reader.LastNumber() + 1;
    if (reader.TakeLines(block.Text, TakenBytes) == 0) {
        return false;
    }
    block.Taken = true;
    block.FirstLine = first;
    block.Lines.clear();
    block.Refusals.clear();
    block.Delimiter = state.Records.Rules.Delimiter;
    state.BytesRead += block.Text.size();
    block.BytesRead = state.BytesRead;
    return true;
}

// Splits a block taken whole into its records, as ReadBlock reads such lines: no line holds a double quote
// or a CR but the one of its CRLF, and the first record of the input is behind them.
void SplitTakenBlock(Block& block) {
    block.BlankLines = 0;
    const std::string_view text(block.Text);
    std::uint64_t number = block.FirstLine;
    for (std::size_t at = 0; at < text.size(); ++number) {
        const std::size_t end = text.find('\n', at); // every line taken ends with its LF, or CRLF
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const bool tooLong = line.size() > LineReader::MaxLineBytes;
        if (!tooLong && IsSkippedLine(line)) {
            block.BlankLines += survey::TrimBlanks(line).empty() ? 1 : 0;
        } else if (!tooLong && IsSeparatorsOnly(line)) {
            ++block.BlankLines;
        } else {
            block.Lines.push_back({number, at, tooLong ? 0 : line.size(), tooLong, false});
        }
        at = end + 1;
    }
}

void Count(batch::RunCounts& counts, PointStatus status, bool twoD) {
    ++counts.Read;
    switch (status) {
    case PointStatus::Ok:
        ++counts.Ok;
        break;
    case PointStatus::OutOfGrid:
        ++counts.OutOfGrid;
        break;
    case PointStatus::ZeroInput:
        ++counts.ZeroInput;
        break;
    case PointStatus::BadInput:
        ++counts.BadInput;
        break;
    case PointStatus::NonFinite:
        ++counts.NonFinite;
        break;
    }
    counts.TwoD += twoD ? 1 : 0;
}

void ConvertBlock(PointEngine& engine, Block& block) {
    if (block.Taken) {
        SplitTakenBlock(block);
    }
    block.Out.clear();
    block.Err.clear();
    block.AllOk = true;
    block.Counts = {};
    engine.SetFileDelimiter(block.Delimiter);
    std::size_t refused = 0;
    std::size_t through = 0;
    for (Block::Entry& e : block.Lines) {
        const std::string_view text(block.Text.data() + e.Offset, e.Length);
        const PointStatus status =
            e.Refused ? engine.RefuseRecord(e.Number, block.Refusals[refused++], block.Out, block.Err)
                      : engine.ConvertLine(e.Number, text, e.TooLong, block.Out, block.Err);
        block.AllOk = block.AllOk && status == PointStatus::Ok;
        Count(block.Counts, status, engine.LastWasTwoD());
        block.Counts.LookNumbered += engine.LastLookedNumbered() ? 1 : 0;
        e.ErrEnd = block.Err.size();
        through += e.Length;
        e.Through = through;
    }
    block.NotUtf8 = engine.TakeNotUtf8Line();
    // A byte that is not UTF-8 was written as U+FFFD: the run is not all ok.
    block.AllOk = block.AllOk && block.NotUtf8.Line == 0;
}

void Add(batch::RunCounts& total, const batch::RunCounts& block) {
    total.Read += block.Read;
    total.Ok += block.Ok;
    total.OutOfGrid += block.OutOfGrid;
    total.BadInput += block.BadInput;
    total.ZeroInput += block.ZeroInput;
    total.NonFinite += block.NonFinite;
    total.TwoD += block.TwoD;
    total.LookNumbered += block.LookNumbered;
}

// The note, once a run, on the first line that holds a byte that is not UTF-8, or a NUL, under the default
// encoding.
std::string NotUtf8Note(const BatchOptions& options, const UnsafeByte& at) {
    return options.Program + ": line " + std::to_string(at.Line) + ": " +
           survey::UnsafeByteReason(at.At + 1, at.Nul) + "\n";
}

void Write(std::ostream& to, const std::string& text) {
    to.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Writes the reports of the blocks in order, and the note on the first line with a byte that is not UTF-8
// in front of the reports of the group of records (above) that holds it: the reports of a group are held
// back until the group ends, or until the note has gone out. The groups are followed here, in the order of
// the records, whatever the blocks the records came in; from one end of a block of records to the next in
// one step, over the records' running sums of text (Entry::Through).
class GroupedReports {
public:
    // The note went out before any report (the header holds such a byte).
    void Noted() { noted_ = true; }

    // Appends what goes to the standard error now, for this block, to text.
    void Write(const BatchOptions& options, const Block& block, std::string& text) {
        if (noted_) {
            text += block.Err;
            return;
        }
        const std::vector<Block::Entry>& lines = block.Lines;
        // The record that holds the first such line of the block, if any.
        std::size_t noteAt = lines.size();
        if (block.NotUtf8.Line != 0) {
            const auto after =
                std::upper_bound(lines.begin(), lines.end(), block.NotUtf8.Line,
                                 [](std::uint64_t line, const Block::Entry& e) { return line < e.Number; });
            noteAt = static_cast<std::size_t>(after - lines.begin()) - 1;
        }
        const auto through = [&](std::size_t k) { return k == 0 ? std::size_t{0} : lines[k - 1].Through; };
        std::size_t from = 0; // the block's reports from here on are not yet held or written
        for (std::size_t k = 0; k < lines.size();) {
            if (blockLines_ >= MostLines() || blockBytes_ >= MostBytes()) {
                groupLines_ += blockLines_;
                groupBytes_ += blockBytes_;
                blockLines_ = 0;
                blockBytes_ = 0;
                if (groupLines_ >= GroupLines || groupBytes_ >= GroupBytes) {
                    groupLines_ = 0;
                    groupBytes_ = 0;
                }
            }
            if (blockLines_ == 0 && groupLines_ == 0 && groupBytes_ == 0) {
                // Record k begins a group.
                const std::size_t begin = k == 0 ? 0 : lines[k - 1].ErrEnd;
                held_.append(block.Err, from, begin - from);
                text += held_; // the group before held no such id
                held_.clear();
                from = begin;
            }
            // The records up to the end of this block of records, or of the block.
            std::size_t next = std::min(lines.size(), k + (MostLines() - blockLines_));
            const std::size_t bytesTo = through(k) + (MostBytes() - blockBytes_);
            const auto reach =
                std::lower_bound(lines.begin() + static_cast<std::ptrdiff_t>(k),
                                 lines.begin() + static_cast<std::ptrdiff_t>(next), bytesTo,
                                 [](const Block::Entry& e, std::size_t bytes) { return e.Through < bytes; });
            next = std::min(next, static_cast<std::size_t>(reach - lines.begin()) + 1);
            if (noteAt >= k && noteAt < next) {
                noted_ = true;
                text += NotUtf8Note(options, block.NotUtf8);
                text += held_;
                held_.clear();
                text.append(block.Err, from);
                return;
            }
            blockLines_ += next - k;
            blockBytes_ += through(next) - through(k);
            k = next;
        }
        held_.append(block.Err, from);
    }

    void Finish(std::ostream& err) {
        batch::Write(err, held_);
        held_.clear();
    }

private:
    // A block of records ends once it holds this many records, or this much text, within its group.
    std::size_t MostLines() const { return std::min(BlockLines, GroupLines - groupLines_); }
    std::size_t MostBytes() const { return std::min(BlockBytes, GroupBytes - groupBytes_); }

    std::string held_;
    bool noted_ = false;
    std::size_t blockLines_ = 0; // records and bytes of text of the block so far, and of the group before it
    std::size_t blockBytes_ = 0;
    std::size_t groupLines_ = 0;
    std::size_t groupBytes_ = 0;
};

} // namespace

std::vector<std::unique_ptr<PointEngine>> CreateEngines(const BatchOptions& options, std::ostream& err) {
    ToolGrid grid;
    if (const std::string problem = LoadToolGrid(options.GridPath, grid); !problem.empty()) {
        err << options.Program << ": " << MessageText(problem) << "\n";
        return {};
    }
    return CreateEngines(options, grid, err);
}

std::vector<std::unique_ptr<PointEngine>> CreateEngines(const BatchOptions& options, const ToolGrid& grid,
                                                        std::ostream& err) {
    const int threads = options.Threads < 1 ? 1 : options.Threads;
    if (!options.Quiet) {
        err << batch::GridStartLine(options.Program, MessageText(options.GridPath), grid.Header,
                                    IsDemoGrid(*grid.Reader));
    }
    std::vector<std::unique_ptr<PointEngine>> engines;
    for (int k = 0; k < threads; ++k) {
        std::string error;
        engines.push_back(PointEngine::Create(options, grid, error));
        if (!engines.back()) {
            err << options.Program << ": cannot load the grid " << MessageText(options.GridPath) << ": "
                << error << "\n";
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
    batch::RunCounts counts;
    std::uint64_t takenBlankLines = 0;
    batch::ProgressLine progress(options.Progress && !options.Quiet, options.InputBytes,
                                 batch::ProgressLine::Clock::now());
    GroupedReports reports;
    // The rows of a run of blocks go out in one call, unless something goes to the standard error in between:
    // then the rows so far go first, so that the two streams are written in the order they always were.
    std::vector<std::string_view>
        rows; // the rows not yet written, of blocks that the pool keeps until a flush
    std::string reported;
    const auto flushRows = [&] {
        WriteGathered(out, rows);
        rows.clear();
    };
    const auto write = [&](Block& block) {
        rows.emplace_back(block.Out);
        reported.clear();
        reports.Write(options, block, reported);
        takenBlankLines += block.BlankLines;
        allOk = block.AllOk && allOk;
        Add(counts, block.Counts);
        const std::string drawn =
            progress.Update(counts.Read, block.BytesRead, batch::ProgressLine::Clock::now());
        if (!reported.empty() || !drawn.empty()) {
            flushRows();
            Write(err, reported);
            err.write(drawn.data(), static_cast<std::streamsize>(drawn.size()));
        }
        if (!drawn.empty()) {
            err.flush();
        }
    };
    OrderedBlockPool<Block> pool(
        engines.size(), [&](std::size_t thread, Block& block) { ConvertBlock(*engines[thread], block); },
        write, flushRows);
    // The first block is read before anything is written, so that an input in another encoding leaves the
    // output empty.
    const auto wide = [&] {
        err << options.Program << ": " << survey::WideFormProblem(state.Wide) << "\n";
        return 2;
    };
    bool more = ReadBlock(options, reader, state, pool.Fill(), err);
    if (state.Wide != survey::WideForm::None) {
        return wide();
    }
    if (state.HeaderNotUtf8.Line != 0) {
        // The header is the first line with such a byte: named before the reports of any row.
        reports.Noted();
        allOk = false;
        err << NotUtf8Note(options, state.HeaderNotUtf8);
    }
    const std::string header = CsvHeader(options);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    while (more) {
        pool.Submit();
        Block& next = pool.Fill();
        more = TakeBlock(reader, state, next) || ReadBlock(options, reader, state, next, err);
    }
    pool.Finish();
    reports.Finish(err);
    err << progress.Finish();

    out.flush();
    if (!out) {
        err << options.Program << ": cannot write the output: " << WriteFailure(out) << "\n";
        return 2;
    }
    if (in.bad()) {
        err << options.Program << ": cannot read the input\n";
        return 2;
    }
    if (state.Wide != survey::WideForm::None) {
        return wide(); // found after blank lines that filled the first block
    }
    if (!options.Quiet) {
        counts.HeaderLine = state.HeaderLine;
        counts.BlankLines = state.BlankLines + takenBlankLines;
        err << batch::SummaryLine(options.Program, counts,
                                  options.Kind == BatchOptions::Output::Check ? "covered" : "ok");
    }
    return allOk ? 0 : 1;
}

} // namespace hte::batch
