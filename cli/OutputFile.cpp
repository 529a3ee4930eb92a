#include "cli/OutputFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace hte::cli {

using namespace hte::survey;

namespace {
constexpr std::size_t MaxPathBytes = 4096;
} // namespace

// ---- Identities ----------------------------------------------------------------------------------------

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return FileIdentity{st.st_dev, st.st_ino};
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return std::nullopt;
    }
    return FileIdentity{st.st_dev, st.st_ino};
}

std::string SameFileProblem(const std::string& target, const std::vector<ReadFile>& reads) {
    const std::optional<FileIdentity> out = IdentityOf(target);
    if (!out) {
        return {};
    }
    for (const ReadFile& read : reads) {
        const bool standardInput = read.Path == "-";
        if ((standardInput ? IdentityOfDescriptor(0) : IdentityOf(read.Path)) == out) {
            return "the output " + target + " is the same file as the " + read.Role +
                   (standardInput ? std::string() : " " + read.Path) + "; nothing was written";
        }
    }
    return {};
}

// ---- Outputs that are not files ------------------------------------------------------------------------

namespace {

// The folder and the last name of a path ("a/b" gives "a" and "b", "b" gives "." and "b").
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string Canonical(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    std::string text = resolved;
    std::free(resolved);
    return text;
}

// The folder in which the kernel lists this process's descriptors: /proc/PID/fd, or the same list of one
// of its threads, /proc/PID/task/TID/fd (where /dev/fd, /proc/self/fd and /proc/thread-self/fd lead).
bool IsDescriptorFolder(const std::string& folder) {
    const std::string resolved = Canonical(folder);
    const std::string own = "/proc/" + std::to_string(::getpid());
    if (resolved == own + "/fd") {
        return true;
    }
    const std::string task = own + "/task/";
    if (resolved.size() <= task.size() + 3 || resolved.compare(0, task.size(), task) != 0 ||
        resolved.compare(resolved.size() - 3, 3, "/fd") != 0) {
        return false;
    }
    const std::string thread = resolved.substr(task.size(), resolved.size() - task.size() - 3);
    return thread.find_first_not_of("0123456789") == std::string::npos;
}

// Where path leads: the descriptor it names, or the first path on its chain of symbolic links that is not a
// link (or does not exist). The links of /proc/PID/fd are never followed: they name what the descriptor
// has open, which may be a pipe or a socket that no path reaches.
struct PathEnd {
    std::optional<int> Descriptor;
    std::string Final;
};

PathEnd FollowLinks(const std::string& path) {
    constexpr int MaxHops = 40; // the kernel's own limit on links in one lookup
    std::string current = path;
    for (int hop = 0; hop < MaxHops; ++hop) {
        const auto [folder, name] = SplitPath(current);
        if (!name.empty() && name.size() <= 9 && name.find_first_not_of("0123456789") == std::string::npos &&
            IsDescriptorFolder(folder)) {
            return {std::stoi(name), current};
        }
        struct stat entry {};
        if (::lstat(current.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
            return {std::nullopt, current};
        }
        std::array<char, MaxPathBytes> link{};
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size() - 1);
        if (length <= 0) {
            return {std::nullopt, current};
        }
        const std::string next(link.data(), static_cast<std::size_t>(length));
        current = next[0] == '/' ? next : folder + "/" + next;
    }
    return {std::nullopt, current};
}

// True when the folder of path is /dev or lies below it, links followed; no file is ever created there.
bool CreatesUnderDev(const std::string& path) {
    const std::string folder = Canonical(SplitPath(path).first);
    return folder == "/dev" || folder.rfind("/dev/", 0) == 0;
}

bool InPlaceKind(mode_t mode) {
    return S_ISCHR(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

} // namespace

std::optional<int> StreamDescriptorNamed(const std::string& path) {
    return FollowLinks(path).Descriptor;
}

std::string OutputTarget(const std::string& path) {
    return path != "-" && StreamDescriptorNamed(path) == 1 ? "-" : path;
}

bool IsWrittenInPlace(const std::string& path) {
    if (StreamDescriptorNamed(path)) {
        return true;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && InPlaceKind(st.st_mode);
}

// ---- Temporary files removed on a signal ---------------------------------------------------------------

namespace {

// The temporary files and folders that exist now, for the signal handler: fixed storage, so that the handler
// only reads memory and makes system calls, which are safe in a handler. A slot's path is complete before its
// flag is set: 1 for a file, 2 for a folder.
constexpr std::size_t MaxTemporaries = 4;
std::array<std::array<char, MaxPathBytes>, MaxTemporaries> TemporaryPaths{};
std::array<volatile std::sig_atomic_t, MaxTemporaries> TemporaryUsed{};
std::mutex TemporaryMutex;
constexpr std::sig_atomic_t TemporaryFileSlot = 1;
constexpr std::sig_atomic_t TemporaryFolderSlot = 2;

// Every signal whose default action ends the process, but SIGKILL, which no handler sees: those sent to
// end a run, those of the system's limits and timers, and the faults. The real-time signals are added when
// the handlers are installed (their numbers are known only at run time).
constexpr int AsynchronousSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGPIPE, SIGXCPU, SIGXFSZ, SIGPOLL,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr std::array<int, 7> FaultSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

// Removes everything inside the folder open as fd, and the folders within it down to a few levels, with
// system calls alone (getdents64, unlinkat), since the directory functions of the C library may allocate.
// Closes fd.
void RemoveFolderContents(int fd, int depth) {
    struct Entry {
        std::uint64_t Inode;
        std::int64_t Offset;
        unsigned short Length;
        unsigned char Type;
        char Name[1];
    };
    alignas(8) char buffer[4096];
    for (;;) {
        const long bytes = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (bytes <= 0) {
            break;
        }
        for (long at = 0; at < bytes;) {
            const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
            at += entry->Length;
            const char* name = entry->Name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            if (entry->Type == DT_DIR && depth > 0) {
                const int inner = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
                if (inner >= 0) {
                    RemoveFolderContents(inner, depth - 1);
                }
                ::unlinkat(fd, name, AT_REMOVEDIR);
            } else {
                ::unlinkat(fd, name, 0);
            }
        }
    }
    ::close(fd);
}

void RemoveFolder(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        RemoveFolderContents(fd, 3);
    }
    ::rmdir(path);
}

// The signals that a handler of ours now catches.
sigset_t HandledSignals;

extern "C" void RemoveTemporariesAndEnd(int signal, siginfo_t* info, void* /*context*/) {
    // A write past the file-size limit: the kernel signals the writing process itself (SI_USER with its own
    // pid), and a signal that is caught makes the write fail with EFBIG, which the writer reports.
    if (signal == SIGXFSZ && info != nullptr && info->si_code == SI_USER && info->si_pid == ::getpid()) {
        return;
    }
    for (std::size_t k = 0; k < MaxTemporaries; ++k) {
        if (TemporaryUsed[k] == TemporaryFileSlot) {
            ::unlink(TemporaryPaths[k].data());
        } else if (TemporaryUsed[k] == TemporaryFolderSlot) {
            RemoveFolder(TemporaryPaths[k].data());
        }
    }
    // The usual end for this signal, so that the caller sees the run was ended by it.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

// Installs the handler for one signal whose action is still the default: a signal that the caller chose to
// ignore (nohup) stays ignored, and one that another part of the program handles stays its.
void HandleSignal(int signal) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0 || (previous.sa_flags & SA_SIGINFO) != 0 ||
        previous.sa_handler != SIG_DFL) {
        return;
    }
    struct sigaction action {};
    action.sa_sigaction = &RemoveTemporariesAndEnd;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (::sigaction(signal, &action, nullptr) == 0) {
        sigaddset(&HandledSignals, signal);
    }
}

// Blocks the asynchronous signals for one scope, so that a temporary file is never created without its
// slot.
class SignalsBlocked {
public:
    SignalsBlocked() { ::pthread_sigmask(SIG_BLOCK, &HandledSignals, &previous_); }
    ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

TemporaryTable SharedTable;

int NoteInOwnTable(const char* path, int kind) {
    const std::size_t size = std::strlen(path);
    if (size >= MaxPathBytes) {
        return -1;
    }
    std::lock_guard lock(TemporaryMutex);
    for (std::size_t k = 0; k < MaxTemporaries; ++k) {
        if (TemporaryUsed[k] == 0) {
            std::memcpy(TemporaryPaths[k].data(), path, size + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            TemporaryUsed[k] = static_cast<std::sig_atomic_t>(kind);
            return static_cast<int>(k);
        }
    }
    return -1;
}

void ForgetInOwnTable(int slot) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < MaxTemporaries) {
        std::lock_guard lock(TemporaryMutex);
        TemporaryUsed[static_cast<std::size_t>(slot)] = 0;
    }
}

int NoteTemporary(const std::string& path, std::sig_atomic_t kind = TemporaryFileSlot) {
    if (SharedTable.Note != nullptr) {
        return SharedTable.Note(path.c_str(), kind);
    }
    return NoteInOwnTable(path.c_str(), kind);
}

void ForgetTemporary(int slot) {
    if (SharedTable.Forget != nullptr) {
        SharedTable.Forget(slot);
    } else {
        ForgetInOwnTable(slot);
    }
}

std::string Reason(int error) {
    return std::strerror(error);
}

} // namespace

TemporaryTable OwnTemporaryTable() {
    return {&NoteInOwnTable, &ForgetInOwnTable};
}

void ShareTemporaryTable(const TemporaryTable& table) {
    SharedTable = table;
}

void InstallSignalCleanup() {
    static std::once_flag once;
    std::call_once(once, [] {
        sigemptyset(&HandledSignals);
        for (const int signal : AsynchronousSignals) {
            HandleSignal(signal);
        }
        for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
            HandleSignal(signal);
        }
        // The faults are handled but never blocked: a fault while blocked ends the process at once. SIGABRT
        // is blocked with the asynchronous ones all the same: another process sends it to end a run (kill
        // -ABRT), and arriving between the creation of a temporary file and the noting of its slot it left
        // the file behind; abort() unblocks it before it raises it.
        sigset_t asynchronous = HandledSignals;
        for (const int signal : FaultSignals) {
            HandleSignal(signal);
        }
        const bool abortHandled = sigismember(&HandledSignals, SIGABRT) == 1;
        HandledSignals = asynchronous;
        if (abortHandled) {
            sigaddset(&HandledSignals, SIGABRT);
        }
    });
}

// ---- The output file -----------------------------------------------------------------------------------

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {}

OutputFile::~OutputFile() {
    Discard();
}

std::string OutputFile::Open() {
    const PathEnd end = FollowLinks(target_);
    if (end.Descriptor) {
        return OpenDescriptor(*end.Descriptor);
    }
    struct stat existing {};
    if (::stat(end.Final.c_str(), &existing) != 0) {
        if (errno != ENOENT) {
            return "cannot create " + target_ + ": " + Reason(errno);
        }
        if (CreatesUnderDev(end.Final)) {
            return "cannot create " + target_ + ": no file is created under /dev";
        }
        // A new file, or one that a link to a file that does not exist yet names: it is created there.
        return end.Final == target_ ? OpenTemporary(target_, nullptr) : OpenDirect(O_CREAT | O_TRUNC);
    }
    if (S_ISDIR(existing.st_mode)) {
        return "cannot create " + target_ + ": " + Reason(EISDIR);
    }
    if (S_ISBLK(existing.st_mode)) {
        return "cannot write " + target_ + ": it is a block device, which the tools do not write to";
    }
    if (S_ISSOCK(existing.st_mode)) {
        return OpenSocket();
    }
    if (InPlaceKind(existing.st_mode)) {
        return OpenDirect(0);
    }
    // A regular file, perhaps through links: the file they name is replaced and the links stay.
    const std::string destination = end.Final == target_ ? target_ : Canonical(target_);
    if (destination.empty()) {
        return "cannot create " + target_ + ": " + Reason(errno);
    }
    if (CreatesUnderDev(destination)) {
        return "cannot create a temporary file for " + target_ + ": no file is created under /dev";
    }
    return OpenTemporary(destination, &existing);
}

// A terminal, /dev/null or a FIFO is opened and written as it is; flags add O_CREAT and O_TRUNC for a file
// that a symbolic link names and that does not exist yet.
std::string OutputFile::OpenDirect(int flags) {
    do {
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | flags, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        return "cannot create " + target_ + ": " + Reason(errno);
    }
    stream_.Attach(fd_);
    return {};
}

// One of the process's open streams is written through a copy of its descriptor: at its position, and
// appended to when it was opened for appending (">>"), as the standard output is written.
std::string OutputFile::OpenDescriptor(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
        return "cannot write " + target_ + ": " + Reason(EBADF);
    }
    fd_ = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0) {
        return "cannot write " + target_ + ": " + Reason(errno);
    }
    stream_.Attach(fd_);
    return {};
}

// A socket in the file system is written by connecting to it.
std::string OutputFile::OpenSocket() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (target_.size() >= sizeof(address.sun_path)) {
        return "cannot write " + target_ + ": " + Reason(ENAMETOOLONG);
    }
    std::memcpy(address.sun_path, target_.c_str(), target_.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        const int error = errno;
        Close();
        return "cannot write " + target_ + ": " + Reason(error);
    }
    stream_.Attach(fd_);
    return {};
}

// The temporary file gets the existing file's mode, and its owner and group as far as this process may
// give them (a user may give a file any of their own groups; only a privileged one may give it away); a
// new file gets the mode of a new file, 0666 less the umask.
std::string OutputFile::OpenTemporary(const std::string& destination, const struct stat* existing) {
    InstallSignalCleanup();
    const std::size_t slash = destination.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : destination.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
    std::string pattern = (slash == std::string::npos ? std::string() : folder) + "." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    {
        const SignalsBlocked blocked;
        fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
        if (fd_ < 0) {
            return "cannot create a temporary file for " + target_ + " in " + folder + ": " + Reason(errno);
        }
        temporary_.assign(buffer.data());
        slot_ = NoteTemporary(temporary_);
    }
    mode_t mode = 0;
    if (existing != nullptr) {
        if (::fchown(fd_, existing->st_uid, existing->st_gid) != 0) {
            [[maybe_unused]] const int ignored = ::fchown(fd_, static_cast<uid_t>(-1), existing->st_gid);
        }
        mode = existing->st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd_, mode) != 0) {
        const int error = errno;
        Discard();
        return "cannot create " + target_ + ": " + Reason(error);
    }
    destination_ = destination;
    stream_.Attach(fd_);
    return {};
}

void OutputFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::string OutputFile::Commit() {
    stream_.flush();
    if (!stream_) {
        const std::string reason = WriteFailure(stream_);
        Discard();
        return "cannot write " + target_ + ": " + reason;
    }
    if (fd_ >= 0 && ::close(fd_) != 0) {
        const int error = errno;
        fd_ = -1;
        Discard();
        return "cannot write " + target_ + ": " + Reason(error);
    }
    fd_ = -1;
    if (temporary_.empty()) {
        return {};
    }
    // No fsync before the rename: on a 1 M-point output it costs as much as the conversion itself, and the
    // rename already leaves the old file or the new one to every reader.
    if (std::rename(temporary_.c_str(), destination_.c_str()) != 0) {
        const int error = errno;
        Discard();
        return "cannot write " + target_ + ": " + Reason(error);
    }
    ForgetTemporary(slot_);
    slot_ = -1;
    temporary_.clear();
    return {};
}

std::string OutputFile::CommitFile(const std::string& path) {
    const auto fail = [this](int error) {
        Discard();
        return "cannot write " + target_ + ": " + Reason(error);
    };
    if (!temporary_.empty()) {
        // The temporary file holds the mode and owner that the target keeps; the completed file takes them
        // and its place.
        struct stat made {};
        if (::fstat(fd_, &made) != 0) {
            return fail(errno);
        }
        if (::chown(path.c_str(), made.st_uid, made.st_gid) != 0) {
            [[maybe_unused]] const int ignored = ::chown(path.c_str(), static_cast<uid_t>(-1), made.st_gid);
        }
        if (::chmod(path.c_str(), made.st_mode & 07777) != 0) {
            return fail(errno);
        }
        if (std::rename(path.c_str(), destination_.c_str()) == 0) {
            Close();
            ::unlink(temporary_.c_str());
            ForgetTemporary(slot_);
            slot_ = -1;
            temporary_.clear();
            return {};
        }
        if (errno != EXDEV) {
            return fail(errno);
        }
    }
    // Into a target written in place, or across file systems: the bytes, every write checked.
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return fail(errno);
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            ::close(in);
            return fail(error);
        }
        if (got == 0) {
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(fd_, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put < 0) {
                const int error = errno;
                ::close(in);
                return fail(error);
            }
            done += put;
        }
    }
    ::close(in);
    return Commit();
}

void OutputFile::Discard() {
    Close();
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        ForgetTemporary(slot_);
        slot_ = -1;
        temporary_.clear();
    }
}

// ---- The output folder ---------------------------------------------------------------------------------

OutputFolder::OutputFolder(std::string target) : target_(std::move(target)) {}

OutputFolder::~OutputFolder() {
    Discard();
}

std::string OutputFolder::Open() {
    InstallSignalCleanup();
    std::string path = target_;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = folder + "." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const SignalsBlocked blocked;
    if (::mkdtemp(buffer.data()) == nullptr) {
        return "cannot create a temporary folder for " + target_ + " in " + (folder.empty() ? "." : folder) +
               ": " + Reason(errno);
    }
    folder_.assign(buffer.data());
    slot_ = NoteTemporary(folder_, TemporaryFolderSlot);
    path_ = folder_ + "/" + name;
    target_ = path;
    return {};
}

namespace {

// The file name's stem: up to its last '.', or all of it.
std::string StemOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

std::string OutputFolder::Commit(const std::vector<std::string>& staleExtensions) {
    struct stat made {};
    if (::lstat(path_.c_str(), &made) != 0) {
        const int error = errno;
        Discard();
        return "cannot write " + target_ + ": " + Reason(error);
    }
    const auto fail = [this](const std::string& what, int error) {
        Discard();
        return "cannot write " + target_ + ": " + what + Reason(error);
    };
    if (S_ISDIR(made.st_mode)) {
        // A folder of files goes into the target folder file by file: each replaces the file of its name
        // there, and every other file of the target stays. A target that does not exist is the new folder.
        struct stat old {};
        if (::lstat(target_.c_str(), &old) != 0) {
            if (std::rename(path_.c_str(), target_.c_str()) != 0) {
                return fail("", errno);
            }
        } else {
            if (!S_ISDIR(old.st_mode)) {
                return fail("", ENOTDIR);
            }
            DIR* dir = ::opendir(path_.c_str());
            if (dir == nullptr) {
                return fail("", errno);
            }
            std::vector<std::string> files;
            while (const dirent* entry = ::readdir(dir)) {
                const std::string each = entry->d_name;
                if (each != "." && each != "..") {
                    files.push_back(each);
                }
            }
            ::closedir(dir);
            std::sort(files.begin(), files.end());
            for (const std::string& each : files) {
                if (std::rename((path_ + "/" + each).c_str(), (target_ + "/" + each).c_str()) != 0) {
                    return fail(each + ": ", errno);
                }
            }
            ::rmdir(path_.c_str());
        }
    } else {
        const std::size_t slash = target_.rfind('/');
        const std::string place = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
        const std::string stem = StemOf(name);
        std::vector<std::string> moved;
        DIR* dir = ::opendir(folder_.c_str());
        if (dir == nullptr) {
            return fail("", errno);
        }
        std::vector<std::string> sidecars;
        bool foreign = false;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string each = entry->d_name;
            if (each != "." && each != ".." && each != name) {
                // Only files of the target's own stem go beside it: nothing else there is replaced.
                foreign = foreign || StemOf(each) != stem;
                sidecars.push_back(each);
            }
        }
        ::closedir(dir);
        if (foreign) {
            return fail("files of other names were written beside it: ", EEXIST);
        }
        // The sidecars first, the file that names the output last: whoever finds it finds them complete.
        sidecars.push_back(name);
        for (const std::string& each : sidecars) {
            if (std::rename((folder_ + "/" + each).c_str(), (place + each).c_str()) != 0) {
                return fail("", errno);
            }
            moved.push_back(each);
        }
        for (const std::string& extension : staleExtensions) {
            const std::string old = stem + extension;
            if (std::find(moved.begin(), moved.end(), old) == moved.end()) {
                ::unlink((place + old).c_str());
            }
        }
    }
    ::rmdir(folder_.c_str());
    ForgetTemporary(slot_);
    slot_ = -1;
    folder_.clear();
    return {};
}

void OutputFolder::Discard() {
    if (!folder_.empty()) {
        RemoveFolderTree(folder_);
        ForgetTemporary(slot_);
        slot_ = -1;
        folder_.clear();
    }
}

bool RemoveFolderTree(const std::string& path) {
    RemoveFolder(path.c_str());
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0;
}

std::string WriteWholeFile(const std::string& path, std::string_view bytes) {
    OutputFile output(path);
    if (std::string problem = output.Open(); !problem.empty()) {
        return problem;
    }
    output.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return output.Commit();
}

} // namespace hte::cli
