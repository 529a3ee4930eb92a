// Positioned readers of a grid file (POSIX): one over a file descriptor with pread, one over a read-only
// memory map. Both keep the file readable until they are destroyed, even when its name is removed meanwhile,
// because the open descriptor or the mapping holds on to the file itself rather than to its name.
//
// Another process may cut the file short while it is open. pread then simply returns fewer bytes. A mapped
// read of a page that lies wholly past the new end raises SIGBUS instead, which would kill the process and
// lose the output it has buffered. The mapped reader therefore copies under a SIGBUS guard: a process-wide
// handler jumps back into ReadAt, which reports the read as failed, when the fault hit the mapping that this
// thread is copying from; every other SIGBUS goes on to the disposition that was in place before.
//
// The remaining limit: the bytes of the new last page that lie past the new end read as zeros rather than
// faulting, so a read there succeeds with zero codes. Checking the size on every read would cost a system
// call per record, as much as pread itself. Instead, once a read of a reader has faulted, the reader asks
// the file for its size again (one fstat) and from then on refuses every read past that end, the zero bytes
// of the last page included. Only reads made before the first fault can still see those zeros.
#include "grid/GridFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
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

// The SIGBUS guard of the mapped reader. A thread that copies from a mapping publishes where to jump and the
// address range it copies from; the handler jumps only for a fault inside that range on that same thread
// (SIGBUS from a memory access is delivered to the thread that made it). The fields are lock-free atomics,
// the only objects besides volatile sig_atomic_t that a signal handler may portably read; relaxed order is
// enough because handler and copy run on one thread, and compiler fences keep the stores of the guard
// before the loads from the mapping. The initial-exec model keeps the handler's access to the variable free
// of lazy allocation, and constinit keeps it free of a thread-local initialiser.
struct FaultGuard {
    std::atomic<sigjmp_buf*> Jump{nullptr};
    std::atomic<const std::byte*> Begin{nullptr};
    std::atomic<const std::byte*> End{nullptr};
};
static_assert(std::atomic<sigjmp_buf*>::is_always_lock_free);
static_assert(std::atomic<const std::byte*>::is_always_lock_free);

[[gnu::tls_model("initial-exec")]] constinit thread_local FaultGuard ThreadGuard;

// The disposition of SIGBUS found when the handler was installed; written once, before the handler is.
struct sigaction PreviousSigbus {};

// Passes a SIGBUS that is not a guarded read on to the disposition that was in place before.
void ChainSigbus(int signal, siginfo_t* info, void* context) {
    if ((PreviousSigbus.sa_flags & SA_SIGINFO) != 0) {
        if (PreviousSigbus.sa_sigaction != nullptr) {
            PreviousSigbus.sa_sigaction(signal, info, context);
        }
        return;
    }
    if (PreviousSigbus.sa_handler == SIG_IGN && info != nullptr && info->si_code <= 0) {
        return; // sent by a process (kill, sigqueue) and ignored before; a real fault cannot be ignored
    }
    if (PreviousSigbus.sa_handler == SIG_DFL || PreviousSigbus.sa_handler == SIG_IGN) {
        // Back to the default action and raised again, so that the process ends as it would have without
        // this handler; a fault that somehow survives the raise repeats on return and then ends it.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(SIGBUS, &fallback, nullptr);
        ::raise(SIGBUS);
        return;
    }
    PreviousSigbus.sa_handler(signal);
}

void OnSigbus(int signal, siginfo_t* info, void* context) {
    sigjmp_buf* const jump = ThreadGuard.Jump.load(std::memory_order_relaxed);
    if (jump != nullptr && info != nullptr) {
        const auto* address = static_cast<const std::byte*>(info->si_addr);
        const std::byte* begin = ThreadGuard.Begin.load(std::memory_order_relaxed);
        const std::byte* end = ThreadGuard.End.load(std::memory_order_relaxed);
        // Compared as integers: the faulting address need not point into the same object.
        const auto at = reinterpret_cast<std::uintptr_t>(address);
        if (at >= reinterpret_cast<std::uintptr_t>(begin) && at < reinterpret_cast<std::uintptr_t>(end)) {
            ThreadGuard.Jump.store(nullptr, std::memory_order_relaxed);
            ::siglongjmp(*jump, 1);
        }
    }
    const int savedErrno = errno; // for a previous handler that returns to the interrupted code
    ChainSigbus(signal, info, context);
    errno = savedErrno;
}

// Installs OnSigbus once per process. SA_NODEFER leaves SIGBUS unblocked while the handler runs, and the
// mask of the handler is empty, so that leaving it by siglongjmp (which here restores no mask) leaves no
// signal blocked. sigaction cannot fail for SIGBUS with a valid action; were it to, the reader would work
// as before, unguarded.
void InstallSigbusGuard() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction previous {};
        if (::sigaction(SIGBUS, nullptr, &previous) != 0) {
            return;
        }
        PreviousSigbus = previous;
        struct sigaction action {};
        action.sa_sigaction = &OnSigbus;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, nullptr);
    });
}

// Copies length bytes from source, which lies within [mapBegin, mapEnd), to target; false when the copy
// raised SIGBUS inside that range. Kept out of line so that no caller's variables live across sigsetjmp.
[[gnu::noinline]] bool GuardedCopy(std::byte* target, const std::byte* source, std::size_t length,
                                   const std::byte* mapBegin, const std::byte* mapEnd) {
    sigjmp_buf jump;
    // 0: the signal mask is neither saved nor restored; nothing is blocked by the handler (see above).
    if (sigsetjmp(jump, 0) != 0) {
        std::atomic_signal_fence(std::memory_order_seq_cst);
        ThreadGuard.Jump.store(nullptr, std::memory_order_relaxed); // the handler cleared it too
        return false;
    }
    ThreadGuard.Begin.store(mapBegin, std::memory_order_relaxed);
    ThreadGuard.End.store(mapEnd, std::memory_order_relaxed);
    ThreadGuard.Jump.store(&jump, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(target, source, length);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    ThreadGuard.Jump.store(nullptr, std::memory_order_relaxed);
    return true;
}

class MappedReader final : public RecordReader {
public:
    // file stays open to learn the size again after a fault; data is null for an empty file.
    MappedReader(Descriptor file, const std::byte* data, std::int64_t size)
        : file_(std::move(file)), data_(data), size_(size), readable_(size) {}
    MappedReader(const MappedReader&) = delete;
    MappedReader& operator=(const MappedReader&) = delete;
    ~MappedReader() override {
        if (data_ != nullptr) {
            ::munmap(const_cast<std::byte*>(data_), static_cast<std::size_t>(size_));
        }
    }

    bool ReadAt(std::int64_t offset, std::span<std::byte> out) override {
        if (!WithinFile(offset, out.size(), readable_.load(std::memory_order_relaxed))) {
            return false;
        }
        if (out.empty()) {
            return true;
        }
        if (GuardedCopy(out.data(), data_ + offset, out.size(), data_, data_ + size_)) {
            return true;
        }
        NoteCutShort();
        return false;
    }

    std::int64_t Size() const override { return size_; }

private:
    // After a fault: the file is shorter now; reads past its present end are refused from here on. The
    // bound only ever falls, so a file that grows again is still read no further than its shortest size.
    void NoteCutShort() {
        struct stat info {};
        if (::fstat(file_.Get(), &info) != 0 || info.st_size < 0) {
            return;
        }
        const auto now = static_cast<std::int64_t>(info.st_size);
        std::int64_t known = readable_.load(std::memory_order_relaxed);
        while (now < known && !readable_.compare_exchange_weak(known, now, std::memory_order_relaxed)) {
        }
    }

    Descriptor file_;
    const std::byte* data_; // null for an empty file
    std::int64_t size_;     // as at open, the length of the mapping
    // Bytes that may still be read: size_, lowered after a fault. Atomic, as one reader may serve threads.
    std::atomic<std::int64_t> readable_;
};

} // namespace

OpenResult OpenPreadReader(const std::string& path) {
    OpenedFile opened = OpenRegularFile(path);
    if (!opened.Error.empty()) {
        return OpenResult{nullptr, std::move(opened.Error)};
    }
    return OpenResult{std::make_unique<PreadReader>(std::move(opened.File), opened.Size), {}};
}

// The descriptor stays open beside the mapping, only to learn the file's size again after a read has
// faulted. An empty file cannot be mapped (mmap refuses a length of 0); it becomes a reader of size 0 that
// refuses every non-empty read. The map is private and read-only: nothing is ever written through it.
OpenResult OpenMappedReader(const std::string& path) {
    InstallSigbusGuard();
    OpenedFile opened = OpenRegularFile(path);
    if (!opened.Error.empty()) {
        return OpenResult{nullptr, std::move(opened.Error)};
    }
    if (opened.Size == 0) {
        return OpenResult{std::make_unique<MappedReader>(std::move(opened.File), nullptr, 0), {}};
    }
    if (static_cast<std::uint64_t>(opened.Size) > std::numeric_limits<std::size_t>::max()) {
        return OpenResult{nullptr, ReasonTooLarge};
    }
    void* map =
        ::mmap(nullptr, static_cast<std::size_t>(opened.Size), PROT_READ, MAP_PRIVATE, opened.File.Get(), 0);
    if (map == MAP_FAILED) {
        return OpenResult{nullptr, ReasonFor(errno)};
    }
    return OpenResult{std::make_unique<MappedReader>(std::move(opened.File),
                                                     static_cast<const std::byte*>(map), opened.Size),
                      {}};
}

} // namespace hte
