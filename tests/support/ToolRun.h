// Running a command-line tool's main in the tests: arguments and standard input in, exit status and both
// output streams out; and the small text helpers the tool tests share.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace hte::test {

struct ToolResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// main is a tool's testable main: int(const std::vector<std::string>&, std::istream&, std::ostream&,
// std::ostream&).
template <class Main>
ToolResult RunTool(Main main, const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    ToolResult r;
    r.Status = main(args, in, out, err);
    r.Out = out.str();
    r.Err = err.str();
    return r;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace hte::test
