// Readers of a grid file (POSIX). The pread reader keeps its descriptor open until it is destroyed, so the
// file stays readable even when its name is removed meanwhile; the in-memory reader holds a copy of the
// bytes, read once at open, which no later change to the file can reach.
#include "grid/GridFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hte::grid {
namespace {

OpenFailure FailureFor(int error) {
    switch (error) {
    case ENOENT:
        return OpenFailure::Missing;
    case EACCES:
    case EPERM:
        return OpenFailure::NoPermission;
    case EISDIR:
        return OpenFailure::Folder;
    default:
        return OpenFailure::System;
    }
}

// Whether [offset, offset + length) lies within a file of size bytes; no sum that could overflow is formed.
bool WithinFile(std::int64_t offset, std::size_t length, std::int64_t size) {
    if (offset < 0 || offset > size) {
        return false;
    }
    return static_cast<std::uint64_t>(length) <= static_cast<std::uint64_t>(size - offset);
}

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Descriptor() { Reset(); }
    int Get() const { return fd_; }

private:
    void Reset() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    int fd_;
};

struct OpenedFile {
    Descriptor File;
    std::int64_t Size = 0;
    OpenFailure Failure = OpenFailure::None;
    int SystemError = 0;
};

// Opens path read-only and accepts it only if it is a regular file. O_NONBLOCK keeps open() from waiting
// for a writer when the path names a FIFO; it has no effect on reads of a regular file.
OpenedFile OpenRegularFile(const std::string& path) {
    OpenedFile result;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        result.SystemError = errno;
        result.Failure = FailureFor(errno);
        return result;
    }
    Descriptor file(fd);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        result.SystemError = errno;
        result.Failure = FailureFor(errno);
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.Failure = OpenFailure::Folder;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.Failure = OpenFailure::NotRegular;
        return result;
    }
    static_assert(sizeof(info.st_size) <= sizeof(std::int64_t));
    if (info.st_size < 0) {
        result.Failure = OpenFailure::NotRegular;
        return result;
    }
    result.Size = static_cast<std::int64_t>(info.st_size);
    result.File = std::move(file);
    return result;
}

class PreadReader final : public RecordReader {
public:
    PreadReader(Descriptor file, std::int64_t size) : file_(std::move(file)), size_(size) {}

    bool ReadAt(std::int64_t offset, std::span<std::byte> out) override {
        if (!WithinFile(offset, out.size(), size_)) {
            return false;
        }
        if (static_cast<std::uint64_t>(offset) >
            static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
            return false;
        }
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t got = ::pread(file_.Get(), out.data() + done, out.size() - done,
                                        static_cast<off_t>(offset) + static_cast<off_t>(done));
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            if (got == 0) {
                return false; // the file became shorter than it was at open
            }
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

    std::int64_t Size() const override { return size_; }

private:
    Descriptor file_;
    std::int64_t size_;
};

} // namespace

OpenResult OpenPreadReader(const std::string& path) {
    OpenedFile opened = OpenRegularFile(path);
    if (opened.Failure != OpenFailure::None) {
        return OpenResult{nullptr, opened.Failure, opened.SystemError};
    }
    return OpenResult{std::make_unique<PreadReader>(std::move(opened.File), opened.Size)};
}

bool MemoryRecordReader::ReadAt(std::int64_t offset, std::span<std::byte> out) {
    if (!WithinFile(offset, out.size(), Size())) {
        return false;
    }
    if (!out.empty()) {
        std::memcpy(out.data(), bytes_->data() + offset, out.size());
    }
    return true;
}

// One fstat and reads until the size taken at open is in memory. A file that grows meanwhile is read no
// further; one that shrinks fails with a short read, as the pread reader would.
OpenResult OpenInMemoryReader(const std::string& path) {
    OpenedFile opened = OpenRegularFile(path);
    if (opened.Failure != OpenFailure::None) {
        return OpenResult{nullptr, opened.Failure, opened.SystemError};
    }
    if (opened.Size > MaxInMemoryGridBytes) {
        return OpenResult{std::make_unique<PreadReader>(std::move(opened.File), opened.Size)};
    }
    std::vector<std::byte> bytes(static_cast<std::size_t>(opened.Size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(opened.File.Get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return OpenResult{nullptr, FailureFor(errno), errno};
        }
        if (got == 0) {
            return OpenResult{nullptr, OpenFailure::CutShort};
        }
        done += static_cast<std::size_t>(got);
    }
    return OpenResult{std::make_unique<MemoryRecordReader>(std::move(bytes))};
}

} // namespace hte::grid
