// Opening the file of points that a tool reads: a file that cannot be opened, and a folder, which opens but
// cannot be read, are refused before anything is read or written, with the name and the system's reason.
#pragma once

#include <fstream>
#include <istream>
#include <string>

namespace hte::cli {

// Opens path into file; empty on success, else the reason ("cannot open p.txt: No such file or directory",
// "cannot read points: Is a directory").
std::string OpenInputFile(const std::string& path, std::ifstream& file);

// Empty, or the reason why the standard input cannot be read as points (a folder given with "< folder");
// in is the stream the tool was given, which is the standard input only when it is std::cin.
std::string StandardInputProblem(const std::istream& in);

} // namespace hte::cli
