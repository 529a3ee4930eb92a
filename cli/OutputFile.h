// Writing an output file of the tools without ever losing what was there before: the output is written to a
// temporary file next to the target and renamed over it only when the run has completed, and an output that
// is one of the run's own input files (or the standard input being read) is refused before anything is
// created. An existing target keeps its mode, and its owner and group where the process may set them;
// through a symbolic link the file it names is replaced and the link stays. An output that is not a file
// (a terminal, /dev/null, a pipe, a socket, or one of the process's open streams such as /dev/stdout or
// /dev/fd/3) is written in place, as the standard output is, and nothing is ever created under /dev. A run
// ended by a signal whose default action ends a program removes its temporary file first, then ends as that
// signal ends it; a file-size limit (SIGXFSZ) ends the write with "File too large" instead.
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

namespace hte::cli {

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

// The descriptor that path names when it is one of the process's open streams: /dev/stdout, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N, or a symbolic link to one of them. Nothing for any other path.
std::optional<int> StreamDescriptorNamed(const std::string& path);

// "-" when path names the standard output (/dev/stdout, /dev/fd/1, ...), else path: such an output is
// written exactly as "-" is.
std::string OutputTarget(const std::string& path);

// True when an output to path is written in place rather than as a new file: one of the process's open
// streams, a character device, a FIFO or a socket. No file (such as a .prj) goes beside such an output.
bool IsWrittenInPlace(const std::string& path);

// Makes every signal whose default action ends the process, and that is not ignored, remove the temporary
// output files before it ends the process; SIGXFSZ from a file-size limit makes the write fail with
// EFBIG ("File too large") instead. Called by Open and by every tool's main.
void InstallSignalCleanup();

// The process's one table of temporary files, as a pair of entries: a module that links its own copy of
// this library (the converter's point layer writer) notes its temporaries in the program's table, so that
// the handler the program installed removes them too.
struct TemporaryTable {
    int (*Note)(const char* path, int kind) = nullptr; // kind 1 a file, 2 a folder; the slot, or -1
    void (*Forget)(int slot) = nullptr;
};
// This copy's own table.
TemporaryTable OwnTemporaryTable();
// Makes this copy note its temporaries in table (another copy's own) from now on.
void ShareTemporaryTable(const TemporaryTable& table);

// An output file written in full or not at all. Open creates a temporary file in the folder of the file
// that will be replaced; Commit closes it and renames it over that file. Anything not committed is removed
// with the object, and an existing target is then left as it was. A target that is written in place
// (IsWrittenInPlace) is written directly; a block device is refused.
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
    // Puts a file that another writer completed at path in place of the target instead of what Stream
    // holds: renamed over the target's file with the mode and owner it keeps (copied where the rename
    // cannot be made), or, for a target written in place, its bytes written into it. Empty on success, else
    // the reason (and the target is untouched where it is replaced).
    std::string CommitFile(const std::string& path);
    // The file that Commit replaces (the end of the target's links), empty for a target written in place.
    const std::string& Destination() const { return destination_; }
    // Removes the temporary file, leaving the target as it was.
    void Discard();

private:
    std::string OpenDirect(int flags);
    std::string OpenDescriptor(int descriptor);
    std::string OpenSocket();
    std::string OpenTemporary(const std::string& destination, const struct stat* existing);
    void Close();

    std::string target_;
    std::string destination_;
    std::string temporary_;
    int fd_ = -1;
    int slot_ = -1; // in the table of temporary files that a signal removes
    survey::DescriptorStream stream_;
};

// An output that a library writes itself as one or more files (a Shapefile with its sidecars, a database with
// its journal, a folder of files): written inside a temporary folder beside the target, and moved into place
// only when complete. Anything not committed is removed with the object; a signal (as above) removes the
// temporary folder with all it holds.
class OutputFolder {
public:
    explicit OutputFolder(std::string target);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Creates the temporary folder. Empty on success, else the reason.
    std::string Open();
    // Where the library writes: the target's own name inside the temporary folder.
    const std::string& Path() const { return path_; }
    // Moves what was written into place. A folder at Path becomes the target when there is none, and its
    // files go into the target folder, each replacing the file of its name, when there is one: every other
    // file there stays. A file
    // replaces the target after the other files beside it (its sidecars, same stem) have been moved, and
    // files of the target's stem with one of the staleExtensions (".shx") that the new output does not
    // have are removed. Empty on success, else the reason (and the temporary folder is gone).
    std::string Commit(const std::vector<std::string>& staleExtensions = {});
    // Removes the temporary folder and what it holds, leaving the target as it was.
    void Discard();

private:
    std::string target_;
    std::string folder_;
    std::string path_;
    int slot_ = -1;
};

// Removes a folder and everything in it (a few levels deep); false when it is still there.
bool RemoveFolderTree(const std::string& path);

// Writes bytes to path through an OutputFile: the whole file or, on failure, nothing. Empty on success, else
// the reason, naming the file.
std::string WriteWholeFile(const std::string& path, std::string_view bytes);

} // namespace hte::cli
