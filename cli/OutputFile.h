// Writing an output file of the tools without ever losing what was there before: the output is written to a
// temporary file next to the target and renamed over it only when the run has completed, and an output that
// is one of the run's own input files (or the standard input being read) is refused before anything is
// created. An existing target keeps its mode, and its owner and group where the process may set them;
// through a symbolic link the file it names is replaced and the link stays. A run ended by SIGINT, SIGTERM
// or SIGHUP removes its temporary file first, then ends as that signal ends a program.
#pragma once

#include "survey/DescriptorStream.h"

#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace hte::tools {

// Device and inode of an existing file, symbolic links followed: two paths with the same identity (hard
// links, symbolic links, "./a" and "a") are one file.
struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& path);
// The file open as descriptor fd, if it is open.
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

// A file the run reads, by the role it plays in messages ("input", "grid") and its path; "-" with the role
// "standard input" stands for descriptor 0.
struct ReadFile {
    const char* Role = "input";
    std::string Path;
};

// Empty when target is none of the files read; else the message that refuses it, naming both.
std::string SameFileProblem(const std::string& target, const std::vector<ReadFile>& reads);

// An output file written in full or not at all. Open creates a temporary file in the folder of the file
// that will be replaced; Commit closes it and renames it over that file. Anything not committed is removed
// with the object, and an existing target is then left as it was. A target that exists and is not a
// regular file (a terminal, /dev/null, a pipe) is written directly.
class OutputFile {
public:
    explicit OutputFile(std::string target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Empty on success, else the reason.
    std::string Open();
    std::ostream& Stream() { return stream_; }
    // Flushes, closes and puts the file in place of the target. Empty on success, else the reason (and the
    // temporary file is gone, the target untouched).
    std::string Commit();
    // Removes the temporary file, leaving the target as it was.
    void Discard();

private:
    std::string OpenDirect();
    std::string OpenTemporary(const std::string& destination, const struct stat* existing);
    void Close();

    std::string target_;
    std::string destination_;
    std::string temporary_;
    int fd_ = -1;
    int slot_ = -1; // in the table of temporary files that a signal removes
    DescriptorStream stream_;
};

// Writes bytes to path through an OutputFile: the whole file or, on failure, nothing. Empty on success, else
// the reason, naming the file.
std::string WriteWholeFile(const std::string& path, std::string_view bytes);

} // namespace hte::tools
