// Writing an output file of the tools without ever losing what was there before: the output is written to a
// temporary file next to the target and renamed over it only when the run has completed, and an output that
// is one of the run's own input files is refused before anything is created.
//
// Header-only so that both tool libraries share it without a library of its own.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace hte::tools {

// Device and inode of an existing file, symbolic links followed: two paths with the same identity (hard
// links, symbolic links, "./a" and "a") are one file.
struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

inline std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return FileIdentity{st.st_dev, st.st_ino};
}

// A file the run reads, by the role it plays in messages ("input", "grid") and its path.
struct ReadFile {
    const char* Role = "input";
    std::string Path;
};

// Empty when target is none of the files read; else the message that refuses it, naming both.
inline std::string SameFileProblem(const std::string& target, const std::vector<ReadFile>& reads) {
    const std::optional<FileIdentity> out = IdentityOf(target);
    if (!out) {
        return {};
    }
    for (const ReadFile& read : reads) {
        if (IdentityOf(read.Path) == out) {
            return "the output " + target + " is the same file as the " + read.Role + " " + read.Path +
                   "; nothing was written";
        }
    }
    return {};
}

// An output file written in full or not at all. Open creates a temporary file in the target's folder (with
// the permissions a new file gets, 0666 less the umask); Commit closes it and renames it over the target.
// Anything not committed is removed with the object, and an existing target is then left as it was.
// A target that exists and is not a regular file (a terminal, /dev/null, a pipe) is written directly.
class OutputFile {
public:
    explicit OutputFile(std::string target) : target_(std::move(target)) {}
    ~OutputFile() { Discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Empty on success, else the reason.
    std::string Open() {
        std::string destination = target_;
        struct stat st {};
        if (::stat(target_.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                return "cannot create " + target_ + ": " + std::strerror(EISDIR);
            }
            if (!S_ISREG(st.st_mode)) {
                stream_.open(target_, std::ios::binary | std::ios::trunc);
                if (!stream_) {
                    return "cannot create " + target_ + ": " + std::strerror(errno);
                }
                return {};
            }
            // Through a symbolic link, the file it names is replaced and the link is kept.
            struct stat entry {};
            if (::lstat(target_.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
                if (char* resolved = ::realpath(target_.c_str(), nullptr)) {
                    destination = resolved;
                    std::free(resolved);
                }
            }
        }
        const std::size_t slash = destination.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : destination.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
        std::string pattern = (slash == std::string::npos ? std::string() : folder) + "." + name + ".XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const int fd = ::mkstemp(buffer.data());
        if (fd < 0) {
            return "cannot create a temporary file for " + target_ + " in " + folder + ": " + std::strerror(errno);
        }
        temporary_.assign(buffer.data());
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const bool modeSet = ::fchmod(fd, static_cast<mode_t>(0666 & ~mask)) == 0;
        const int modeError = errno;
        ::close(fd);
        if (!modeSet) {
            Discard();
            return "cannot create " + target_ + ": " + std::strerror(modeError);
        }
        stream_.open(temporary_, std::ios::binary | std::ios::trunc);
        if (!stream_) {
            const int openError = errno;
            Discard();
            return "cannot create " + target_ + ": " + std::strerror(openError);
        }
        destination_ = std::move(destination);
        return {};
    }

    std::ostream& Stream() { return stream_; }

    // Flushes, closes and puts the file in place of the target. Empty on success, else the reason (and the
    // temporary file is gone, the target untouched).
    std::string Commit() {
        stream_.close();
        if (!stream_) {
            Discard();
            return "cannot write " + target_;
        }
        if (temporary_.empty()) {
            return {};
        }
        // No fsync before the rename: on a 1 M-point output it costs as much as the conversion itself, and the
        // rename already leaves the old file or the new one to every reader.
        if (std::rename(temporary_.c_str(), destination_.c_str()) != 0) {
            const int error = errno;
            Discard();
            return "cannot write " + target_ + ": " + std::strerror(error);
        }
        temporary_.clear();
        return {};
    }

    // Removes the temporary file, leaving the target as it was.
    void Discard() {
        if (stream_.is_open()) {
            stream_.close();
        }
        if (!temporary_.empty()) {
            ::unlink(temporary_.c_str());
            temporary_.clear();
        }
    }

private:
    std::string target_;
    std::string destination_;
    std::string temporary_;
    std::ofstream stream_;
};

} // namespace hte::tools
