/*
 * Turns a grid file, or bytes already in memory, into a checked ToolGrid, or into an English
 * sentence saying why it is refused. Both LoadToolGrid overloads only obtain a reader;
 * TakeToolGrid then decodes the header, has HeaderProblem judge it and fills the grid once nothing
 * is wrong. An empty string means success throughout. ShareReader afterwards gives further users a
 * reader over the same loaded grid.
 */
#include "grid/ToolGrid.h"

#include "base/ShortestText.h"
#include "grid/GridFile.h"
#include "grid/OpenFailure.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace hte::grid {

using namespace hte::base;

namespace {

// Co-owns a reader so that a holder of a unique_ptr can use one that others use too. It never
// calls SetInMemory, so InMemory() is empty here and records are read through ReadRecord.
class SharedReader final : public RecordReader {
public:
    explicit SharedReader(std::shared_ptr<RecordReader> reader) : reader_(std::move(reader)) {}
    bool ReadAt(std::int64_t offset, std::span<std::byte> out) override {
        return reader_->ReadAt(offset, out);
    }
    // Forwarded explicitly: the inherited default would go through ReadAt and bypass the inner
    // reader's own ReadRecord.
    bool ReadRecord(std::int64_t offset, std::span<std::byte, 4> out) override {
        return reader_->ReadRecord(offset, out);
    }
    std::int64_t Size() const override { return reader_->Size(); }

private:
    std::shared_ptr<RecordReader> reader_;
};

// The shortest text that reads back as the value, without an exponent unless the value is huge or tiny.
std::string Number(double value) {
    // Zero is named apart because it would fail the lower bound. NaN and infinities fail the first
    // comparison and go to ShortestText.
    const bool plain = std::fabs(value) < 1e15 && (value == 0.0 || std::fabs(value) >= 1e-6);
    return plain ? ShortestFixedText(value) : ShortestText(value);
}

std::string HeaderProblem(const GridHeader& h, std::int64_t size) {
    switch (CheckHeader(h, size)) {
    case HeaderCheck::Ok:
        break;
    case HeaderCheck::WrongSpacing:
        return "the node spacing is " + Number(h.Spacing) + " m, not 2000 m";
    case HeaderCheck::TooFewNodes:
        return std::to_string(h.RowCount) + " rows and " + std::to_string(h.ColCount) +
               " columns; a grid needs at least 2 of each";
    case HeaderCheck::TooLarge:
        return std::to_string(h.RowCount) + " x " + std::to_string(h.ColCount) +
               " node records would pass 2^31 - 1 bytes";
    case HeaderCheck::FileTooShort:
        // The count is formed in 64 bits. With 3 rows and 4 columns it is 32 + 4 * 12 = 80 bytes.
        return "the file is shorter than its header says: " + std::to_string(size) + " bytes, needs " +
               std::to_string(GridHeaderSize + NodeRecordSize * std::int64_t{h.RowCount} * h.ColCount);
    }
    // WithinProjection refuses such origins as well; testing them first gives them their own
    // wording.
    if (!std::isfinite(h.OriginEast) || !std::isfinite(h.OriginNorth)) {
        return "the origin is not a finite number (E " + Number(h.OriginEast) + ", N " +
               Number(h.OriginNorth) + ")";
    }
    if (!WithinProjection(h)) {
        // n nodes span n - 1 gaps: 3 columns from E 500000 end at 500000 + 2 * 2000 = 504000.
        const double eastEdge = h.OriginEast + (h.ColCount - 1) * h.Spacing;
        const double northEdge = h.OriginNorth + (h.RowCount - 1) * h.Spacing;
        return "its nodes, from E " + Number(h.OriginEast) + ", N " + Number(h.OriginNorth) + " to E " +
               Number(eastEdge) + ", N " + Number(northEdge) +
               " m (TM07), leave the projection's domain: a northing beyond the pole (more than " +
               Number(MaxGridNorthing / 1000.0) + " km from the equator) or an easting more than " +
               Number(MaxGridEastOffset / 1000.0) + " km from the central meridian";
    }
    return {};
}

} // namespace

std::string LoadToolGrid(const std::string& path, ToolGrid& grid) {
    OpenResult opened = OpenInMemoryReader(path);
    if (!opened.Reader) {
        return "cannot open " + path + ": " +
               OpenFailureText(opened.Failure, opened.SystemError, Language::En);
    }
    return TakeToolGrid(path, std::move(opened.Reader), grid);
}

std::string LoadToolGrid(const std::string& name, std::shared_ptr<const std::vector<std::byte>> bytes,
                         ToolGrid& grid) {
    return TakeToolGrid(name, std::make_unique<MemoryRecordReader>(std::move(bytes)), grid);
}

// The reader must not be null. On a refusal it is destroyed and grid keeps its former contents.
std::string TakeToolGrid(const std::string& path, std::unique_ptr<RecordReader> reader, ToolGrid& grid) {
    const std::int64_t size = reader->Size();
    std::array<std::byte, GridHeaderSize> head{};
    if (size < GridHeaderSize || !reader->ReadAt(0, head)) {
        return path + " is not a valid grid: " + std::to_string(size) +
               " bytes, shorter than the 32-byte header";
    }
    const GridHeader header = DecodeHeader(head);
    if (const std::string problem = HeaderProblem(header, size); !problem.empty()) {
        return path + " is not a valid grid: " + problem;
    }
    grid.Reader = std::move(reader);
    grid.Header = header;
    grid.Size = size;
    return {};
}

// A grid held in memory gets a reader of its own over the same bytes, so that a node read is one call.
std::unique_ptr<RecordReader> ShareReader(std::shared_ptr<RecordReader> reader) {
    if (const auto* memory = dynamic_cast<const MemoryRecordReader*>(reader.get()); memory != nullptr) {
        // Copies the shared_ptr, not the bytes, which thus live as long as the last reader over
        // them.
        return std::make_unique<MemoryRecordReader>(memory->Bytes());
    }
    // Reached, for example, by the pread reader that a file above MaxInMemoryGridBytes gets.
    return std::make_unique<SharedReader>(std::move(reader));
}

} // namespace hte::grid
