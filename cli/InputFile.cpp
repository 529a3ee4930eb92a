/*
 * Opens a tool's input file or checks its standard input, telling a folder by its mode and not by
 * a failed read; an empty string means no problem.
 */
#include "cli/InputFile.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include <sys/stat.h>

namespace hte::cli {

std::string OpenInputFile(const std::string& path, std::ifstream& file) {
    file.open(path, std::ios::binary);
    if (!file) {
        return "cannot open " + path + ": " + std::strerror(errno);
    }
    struct stat info {};
    // A stat that fails is no refusal: the stream is already open.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        file.close();
        return "cannot read " + path + ": " + std::strerror(EISDIR);
    }
    return {};
}

std::string StandardInputProblem(const std::istream& in) {
    struct stat info {};
    if (&in == &std::cin && ::fstat(0, &info) == 0 && S_ISDIR(info.st_mode)) {
        return std::string("cannot read the standard input: ") + std::strerror(EISDIR);
    }
    return {};
}

} // namespace hte::cli
