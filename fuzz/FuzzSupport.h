// Shared pieces of the fuzz targets: the check that reports a broken property, a small reader of the fuzzer's
// bytes, a grid reader over bytes in memory and a window that keeps its fields in an array.
//
// Each target is a plain function over (data, size). Built with libFuzzer, Entry.cpp wraps one of them as
// LLVMFuzzerTestOneInput and a broken property aborts; built into the replay test, every file of the target's
// corpus and regression folders is run through it and a broken property is a test failure.
#pragma once

#include "batch/PointEngine.h"
#include "grid/GridFile.h"
#include "window/MemoryWindow.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hte::fuzz {

// Reports a broken property (what, with detail) unless ok. The fuzzer build aborts; the replay test records
// it.
void Check(bool ok, std::string_view what, std::string_view detail = {});

// The targets.
int NumberTextOne(const std::uint8_t* data, std::size_t size);
int GridConversionOne(const std::uint8_t* data, std::size_t size);
int BatchLinesOne(const std::uint8_t* data, std::size_t size);
int SurveyInputOne(const std::uint8_t* data, std::size_t size);

// A 3 x 4 grid (E 400000 to 406000, N 2100000 to 2104000 TM07, 2000 m apart), written once to a temporary
// file; its path.
const std::string& SmallGridPath();

// One run of the batch over bytes, its exit status and both streams. A run that ends with 2 must be the
// refusal of UTF-16 or UTF-32 text, which writes nothing (Refused is then set); any other ends with 0 or 1.
struct BatchRun {
    int Status = 0;
    std::string Out;
    std::string Err;
    bool Refused = false;
};
BatchRun RunBatchOnce(const batch::BatchOptions& batch, const std::string& bytes);

// Runs the batch again with two threads and checks that it ends with the same status and writes the same
// bytes and reports as the run with one (status, out, err).
void CheckTwoThreads(batch::BatchOptions batch, const std::string& bytes, int status, const std::string& out,
                     const std::string& err);

// Splits one CSV record (RFC 4180, fields between delimiter) off the front of text; false when it is not one
// well-formed record ending in LF. used is the length of the record with its LF.
bool SplitCsvRecord(std::string_view text, char delimiter, std::vector<std::string>& fields,
                    std::size_t& used);

// Takes the fuzzer's bytes from the front; past the end it yields zeros and empty texts.
class ByteStream {
public:
    ByteStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t U16() {
        const std::uint16_t lo = Byte();
        return static_cast<std::uint16_t>(lo | (Byte() << 8));
    }
    double Double() {
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) {
            bits |= static_cast<std::uint64_t>(Byte()) << (8 * k);
        }
        return std::bit_cast<double>(bits);
    }
    std::int32_t I32() {
        std::uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) {
            bits |= static_cast<std::uint32_t>(Byte()) << (8 * k);
        }
        return static_cast<std::int32_t>(bits);
    }
    // The next n bytes, or fewer at the end.
    std::string Bytes(std::size_t n) {
        const std::size_t take = n < size_ - pos_ ? n : size_ - pos_;
        std::string out(reinterpret_cast<const char*>(data_ + pos_), take);
        pos_ += take;
        return out;
    }
    // Up to the next line feed (dropped), or the rest.
    std::string Line() {
        std::string out;
        while (pos_ < size_ && data_[pos_] != '\n') {
            out.push_back(static_cast<char>(data_[pos_++]));
        }
        if (pos_ < size_) {
            ++pos_;
        }
        return out;
    }
    std::string Rest() { return Bytes(size_ - pos_); }
    bool Empty() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A grid "file" held in memory, with the bounds checks of a real reader; every read is counted in *reads,
// which outlives the reader (the application closes a refused file at once).
class MemoryReader : public grid::RecordReader {
public:
    MemoryReader(std::string bytes, int* reads) : bytes_(std::move(bytes)), reads_(reads) {}
    bool ReadAt(std::int64_t offset, std::span<std::byte> out) override;
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }

private:
    std::string bytes_;
    int* reads_;
};

// The in-memory window, with every field index checked to be in range and the sketch's coordinates checked
// to be finite.
class FuzzWindow : public window::MemoryWindow {
public:
    FuzzWindow() : MemoryWindow("fuzz-grid.dne") {}
    void SetFieldText(engine::FieldId id, std::string_view text) override;
    void DrawCircle(double centreX, double centreY, double radius, window::Rgb colour) override;
    void SetPoint(double x, double y, window::Rgb colour) override;
};

// Whether the text is what FormatNumber may write: digits, at most one separator, a leading "-", or nothing.
bool LooksFormatted(std::string_view text, std::string_view separator);

} // namespace hte::fuzz
