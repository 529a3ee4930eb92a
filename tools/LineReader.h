// Reading batch input: lines of bounded length from a stream, and the point on each line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace hte::tools {

// Splits a stream into lines (LF or CRLF ends; the last line may lack one) in constant memory. A line longer
// than MaxLineBytes is not kept: it is reported as too long, and reading goes on after its end.
class LineReader {
public:
    static constexpr std::size_t MaxLineBytes = 64 * 1024;

    explicit LineReader(std::istream& in);

    struct Line {
        std::string_view Text;   // without the line end; valid until the next call
        std::uint64_t Number = 0; // 1 for the first line
        bool TooLong = false;    // Text is empty then
    };
    // False at the end of the input.
    bool Next(Line& line);

private:
    bool Fill();

    std::istream& in_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    std::uint64_t number_ = 0;
};

// Blank lines (blanks, tabs, CR only) and lines whose first other character is '#' hold no point.
bool IsSkippedLine(std::string_view line);

// The fields of a line: if it holds a comma or a semicolon, those separate the fields (a field may be quoted
// with double quotes, "" standing for one quote); else if it holds a tab, runs of tabs separate them; else
// runs of blanks do. Fields are trimmed of blanks and tabs.
struct LineFields {
    std::vector<std::string> Fields;
    bool BlankSeparated = false;
    std::string Error; // a quoting fault
};
void SplitFields(std::string_view line, LineFields& out);

// A point line: three numbers, optionally preceded by an id. With blank separators, everything before the
// last three fields is the id.
struct PointLine {
    bool Ok = false;
    std::string Id;
    std::array<std::string, 3> Values; // the number texts as they stand
    std::array<double, 3> Numbers{};   // their values
    std::string Error;                 // why the line is not a point, when !Ok
};
void ParsePointLine(std::string_view line, LineFields& scratch, PointLine& out);

// A first line with no field that is a number is a header.
bool IsHeaderLine(std::string_view line);

} // namespace hte::tools
