// Readers of a grid file's bytes: positioned reads of an open file (the window's reader, four reads per
// conversion), or the whole file read once into memory (the command-line tools), so that a file changed or
// cut short after loading no longer matters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hte::grid {

// Positioned reads of a grid file's bytes; a conversion reads its four node records through this interface.
class RecordReader {
public:
    RecordReader() = default;
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;
    virtual ~RecordReader() = default;
    // Fills out with the bytes at offset; false when they cannot all be read.
    virtual bool ReadAt(std::int64_t offset, std::span<std::byte> out) = 0;
    // Fills out with the 4-byte node record at offset; false when it cannot be read. The default is one
    // ReadAt, so that a reader of a file still makes one positioned read per record.
    virtual bool ReadRecord(std::int64_t offset, std::span<std::byte, 4> out) { return ReadAt(offset, out); }
    // Length of the file in bytes, as it was when opened.
    virtual std::int64_t Size() const = 0;
    // All the file's bytes when the reader holds them in memory, else empty: a conversion then takes its
    // four node records straight from there, with no call per record, so that their loads go out together.
    std::span<const std::byte> InMemory() const { return inMemory_; }

protected:
    void SetInMemory(std::span<const std::byte> bytes) { inMemory_ = bytes; }

private:
    std::span<const std::byte> inMemory_;
};

// Why a grid file could not be opened; core/Messages words it for the window, the tools in English.
enum class OpenFailure : std::uint8_t {
    None,
    Missing,      // no such file
    NoPermission, // not readable by this user
    Folder,       // a folder, not a file
    NotRegular,   // a device, pipe or socket
    CutShort,     // the file became shorter while it was read into memory
    System,       // another failure of the system; SystemError holds its errno
};

struct OpenResult {
    std::unique_ptr<RecordReader> Reader; // null on failure
    OpenFailure Failure = OpenFailure::None;
    int SystemError = 0; // the errno behind the failure, 0 when there is none
    // The reason in the opener's own words (a page's file reader), shown instead of the failure's; usually
    // empty.
    std::string Reason{};
};

// A reader over bytes held in memory: a file read as a whole, or bytes handed over by the caller. The bytes
// are shared and never change, so one set may serve readers on several threads at once.
class MemoryRecordReader final : public RecordReader {
public:
    explicit MemoryRecordReader(std::vector<std::byte> bytes)
        : MemoryRecordReader(std::make_shared<const std::vector<std::byte>>(std::move(bytes))) {}
    explicit MemoryRecordReader(std::shared_ptr<const std::vector<std::byte>> bytes)
        : bytes_(std::move(bytes)), data_(bytes_->data()), size_(static_cast<std::int64_t>(bytes_->size())) {
        SetInMemory(*bytes_);
    }

    bool ReadAt(std::int64_t offset, std::span<std::byte> out) override;
    // A copy of exactly 4 bytes, which the compiler makes one load instead of a call to the library's copy.
    bool ReadRecord(std::int64_t offset, std::span<std::byte, 4> out) override {
        if (offset < 0 || offset > size_ - 4) {
            return false;
        }
        std::memcpy(out.data(), data_ + offset, 4);
        return true;
    }
    std::int64_t Size() const override { return size_; }
    // The bytes, for another reader over the same ones.
    const std::shared_ptr<const std::vector<std::byte>>& Bytes() const { return bytes_; }

private:
    std::shared_ptr<const std::vector<std::byte>> bytes_;
    const std::byte* data_; // bytes_->data(), for the record reads
    std::int64_t size_;
};

// Files up to this size are read into memory by OpenInMemoryReader; a grid of Greece at 2 km is under 1 MiB.
inline constexpr std::int64_t MaxInMemoryGridBytes = std::int64_t{256} * 1024 * 1024;

// A reader over a file descriptor with one pread per record (the window's reader).
OpenResult OpenPreadReader(const std::string& path);
// The whole file read once into a MemoryRecordReader; a file above MaxInMemoryGridBytes gets the pread
// reader instead (the tools' reader).
OpenResult OpenInMemoryReader(const std::string& path);

} // namespace hte::grid
