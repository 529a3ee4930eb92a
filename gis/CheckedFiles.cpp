#include "gis/CheckedFiles.h"

#include <cpl_string.h>
#include <cpl_vsi.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hte::gis {

namespace {

constexpr const char* Prefix = "/vsihte_checked";
constexpr const char* PrefixFolder = "/vsihte_checked/";

std::mutex FailureMutex;
std::string FirstFailure;
// Once a write has failed the output is abandoned, and nothing of it is read back: GDAL's DXF writer, for
// one, reads its own temporary file cut short on close and overruns a buffer of its own.
std::atomic<bool> Abandoned{false};

void NoteFailure(int error) {
    const std::lock_guard lock(FailureMutex);
    if (FirstFailure.empty()) {
        FirstFailure = std::strerror(error);
    }
    Abandoned = true;
}

// The real path of a name under the prefix: GDAL gives the callbacks the name without "<prefix>/".
std::string RealPath(const char* name) {
    const std::size_t length = std::strlen(Prefix);
    if (std::strncmp(name, Prefix, length) == 0) {
        name += length;
    }
    std::string path;
    if (*name != '/') {
        path += '/';
    }
    path += name;
    return path;
}

struct Handle {
    std::FILE* File = nullptr;
    std::string Path;
    bool Failed = false; // a failure already noted for this file
    // The last access: C streams want a flush or a seek between a write and a read that follows it, and
    // between a read and a write.
    enum { None, Reading, Writing } Last = None;
};

void Failed(Handle& handle, int error) {
    if (!handle.Failed) {
        handle.Failed = true;
        NoteFailure(error);
    }
}

int Stat(void*, const char* name, VSIStatBufL* buffer, int) {
    return ::stat64(RealPath(name).c_str(), buffer);
}

int Unlink(void*, const char* name) {
    return ::unlink(RealPath(name).c_str());
}

int Rename(void*, const char* from, const char* to) {
    return std::rename(RealPath(from).c_str(), RealPath(to).c_str());
}

int Mkdir(void*, const char* name, long mode) {
    return ::mkdir(RealPath(name).c_str(), static_cast<mode_t>(mode));
}

int Rmdir(void*, const char* name) {
    return ::rmdir(RealPath(name).c_str());
}

char** ReadDir(void*, const char* name, int maxFiles) {
    DIR* dir = ::opendir(RealPath(name).c_str());
    if (dir == nullptr) {
        return nullptr;
    }
    CPLStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        if (maxFiles > 0 && names.Count() >= maxFiles) {
            break;
        }
        names.AddString(entry->d_name);
    }
    ::closedir(dir);
    return names.StealList();
}

void* Open(void*, const char* name, const char* access) {
    std::string mode(access);
    if (mode.find('b') == std::string::npos) {
        mode += 'b';
    }
    std::FILE* file = std::fopen(RealPath(name).c_str(), mode.c_str());
    if (file == nullptr) {
        return nullptr;
    }
    auto* handle = new Handle;
    handle->File = file;
    handle->Path = RealPath(name);
    return handle;
}

vsi_l_offset Tell(void* file) {
    const off_t at = ::ftello(static_cast<Handle*>(file)->File);
    return at < 0 ? 0 : static_cast<vsi_l_offset>(at);
}

int Seek(void* file, vsi_l_offset offset, int whence) {
    auto& handle = *static_cast<Handle*>(file);
    handle.Last = Handle::None; // a seek ends either
    return ::fseeko(handle.File, static_cast<off_t>(offset), whence);
}

size_t Read(void* file, void* buffer, size_t size, size_t count) {
    auto& handle = *static_cast<Handle*>(file);
    if (handle.Last == Handle::Writing && std::fflush(handle.File) != 0) {
        Failed(handle, errno);
        return 0;
    }
    handle.Last = Handle::Reading;
    if (Abandoned) {
        // Line ends, for a caller that scans its buffer for one whatever the count says (the DXF writer's
        // fix-up of $HANDSEED does).
        std::memset(buffer, '\n', size * count);
        return 0;
    }
    return std::fread(buffer, size, count, handle.File);
}

int Eof(void* file) {
    return Abandoned || std::feof(static_cast<Handle*>(file)->File);
}

size_t Write(void* file, const void* buffer, size_t size, size_t count) {
    auto& handle = *static_cast<Handle*>(file);
    if (handle.Last == Handle::Reading) {
        ::fseeko(handle.File, 0, SEEK_CUR);
    }
    handle.Last = Handle::Writing;
    errno = 0;
    const size_t written = std::fwrite(buffer, size, count, handle.File);
    if (written != count) {
        Failed(handle, errno != 0 ? errno : EIO);
    }
    return written;
}

int Flush(void* file) {
    auto& handle = *static_cast<Handle*>(file);
    if (std::fflush(handle.File) != 0) {
        Failed(handle, errno);
        return -1;
    }
    return 0;
}

int Truncate(void* file, vsi_l_offset size) {
    auto& handle = *static_cast<Handle*>(file);
    if (std::fflush(handle.File) != 0 || ::ftruncate(::fileno(handle.File), static_cast<off_t>(size)) != 0) {
        Failed(handle, errno);
        return -1;
    }
    return 0;
}

int Close(void* file) {
    auto* handle = static_cast<Handle*>(file);
    const int result = std::fclose(handle->File);
    if (result != 0) {
        Failed(*handle, errno);
    }
    delete handle;
    return result == 0 ? 0 : -1;
}

void Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        VSIFilesystemPluginCallbacksStruct* callbacks = VSIAllocFilesystemPluginCallbacksStruct();
        callbacks->stat = Stat;
        callbacks->unlink = Unlink;
        callbacks->rename = Rename;
        callbacks->mkdir = Mkdir;
        callbacks->rmdir = Rmdir;
        callbacks->read_dir = ReadDir;
        callbacks->open = Open;
        callbacks->tell = Tell;
        callbacks->seek = Seek;
        callbacks->read = Read;
        callbacks->eof = Eof;
        callbacks->write = Write;
        callbacks->flush = Flush;
        callbacks->truncate = Truncate;
        callbacks->close = Close;
        // The prefix's text stays for the whole process: the handler keeps a pointer to it, and a copy of
        // the structure.
        VSIInstallPluginHandler(PrefixFolder, callbacks);
        VSIFreeFilesystemPluginCallbacksStruct(callbacks);
    });
}

} // namespace

std::string CheckedPath(const std::string& path) {
    Install();
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return std::string(Prefix) + (error ? path : absolute.string());
}

std::string TakeWriteFailure() {
    const std::lock_guard lock(FailureMutex);
    std::string taken;
    taken.swap(FirstFailure);
    return taken;
}

void ResetWriteFailures() {
    const std::lock_guard lock(FailureMutex);
    FirstFailure.clear();
    Abandoned = false;
}

} // namespace hte::gis
