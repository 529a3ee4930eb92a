// Positioned readers of a grid file (POSIX): one over a file descriptor with pread, one over a read-only
// memory map. Both keep the file readable until they are destroyed, even when its name is removed meanwhile,
// because the open descriptor or the mapping holds on to the file itself rather than to its name.
#include "grid/GridFile.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hte {
namespace {

// Short reasons, shown inside the message "Δεν ανοίγει το αρχείο: <path> (<reason>)".
constexpr const char* ReasonMissing = "δεν υπάρχει";
constexpr const char* ReasonNoPermission = "δεν επιτρέπεται η ανάγνωση";
constexpr const char* ReasonFolder = "είναι φάκελος, όχι αρχείο";
constexpr const char* ReasonNotRegular = "δεν είναι κανονικό αρχείο";
constexpr const char* ReasonTooLarge = "είναι πολύ μεγάλο";

std::string ReasonFor(int error) {
    switch (error) {
    case ENOENT:
        return ReasonMissing;
    case EACCES:
    case EPERM:
        return ReasonNoPermission;
    case EISDIR:
        return ReasonFolder;
    default:
        // The standard library's message for errno, without strerror's shared buffer.
        return std::generic_category().message(error);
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
    std::string Error; // empty on success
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
        result.Error = ReasonFor(errno);
        return result;
    }
    Descriptor file(fd);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        result.Error = ReasonFor(errno);
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.Error = ReasonFolder;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.Error = ReasonNotRegular;
        return result;
    }
    static_assert(sizeof(info.st_size) <= sizeof(std::int64_t));
    if (info.st_size < 0) {
        result.Error = ReasonNotRegular;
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

class MappedReader final : public RecordReader {
public:
    MappedReader(const std::byte* data, std::int64_t size) : data_(data), size_(size) {}
    MappedReader(const MappedReader&) = delete;
    MappedReader& operator=(const MappedReader&) = delete;
    ~MappedReader() override {
        if (data_ != nullptr) {
            ::munmap(const_cast<std::byte*>(data_), static_cast<std::size_t>(size_));
        }
    }

    bool ReadAt(std::int64_t offset, std::span<std::byte> out) override {
        if (!WithinFile(offset, out.size(), size_)) {
            return false;
        }
        if (!out.empty()) {
            std::memcpy(out.data(), data_ + offset, out.size());
        }
        return true;
    }

    std::int64_t Size() const override { return size_; }

private:
    const std::byte* data_; // null for an empty file
    std::int64_t size_;
};

} // namespace

OpenResult OpenPreadReader(const std::string& path) {
    OpenedFile opened = OpenRegularFile(path);
    if (!opened.Error.empty()) {
        return OpenResult{nullptr, std::move(opened.Error)};
    }
    return OpenResult{std::make_unique<PreadReader>(std::move(opened.File), opened.Size), {}};
}

// The mapping outlives the descriptor, which is closed as soon as the file is mapped. An empty file cannot
// be mapped (mmap refuses a length of 0); it becomes a reader of size 0 that refuses every non-empty read.
// The map is private and read-only: nothing is ever written through it.
OpenResult OpenMappedReader(const std::string& path) {
    OpenedFile opened = OpenRegularFile(path);
    if (!opened.Error.empty()) {
        return OpenResult{nullptr, std::move(opened.Error)};
    }
    if (opened.Size == 0) {
        return OpenResult{std::make_unique<MappedReader>(nullptr, 0), {}};
    }
    if (static_cast<std::uint64_t>(opened.Size) > std::numeric_limits<std::size_t>::max()) {
        return OpenResult{nullptr, ReasonTooLarge};
    }
    void* map =
        ::mmap(nullptr, static_cast<std::size_t>(opened.Size), PROT_READ, MAP_PRIVATE, opened.File.Get(), 0);
    if (map == MAP_FAILED) {
        return OpenResult{nullptr, ReasonFor(errno)};
    }
    return OpenResult{std::make_unique<MappedReader>(static_cast<const std::byte*>(map), opened.Size), {}};
}

} // namespace hte
