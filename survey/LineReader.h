// Reading batch input: lines of bounded length from a stream, and the lines that hold no point.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace hte::survey {

// Splits a stream into lines in constant memory. A line ends at an LF, a CRLF or a CR alone (so files with
// classic CR line ends give one line per point); the last line may lack an end. A line longer
// than MaxLineBytes is not kept: it is reported as too long, and reading goes on after its end.
//
// The stream is read in large blocks, and each byte is searched for LF, for CR and for a double quote only
// once, whatever the line ends: a line then costs a comparison of the three positions found.
class LineReader {
public:
    static constexpr std::size_t MaxLineBytes = 64 * 1024;

    explicit LineReader(std::istream& in);

    struct Line {
        std::string_view Text;    // without the line end; valid until the next call
        std::uint64_t Number = 0; // 1 for the first line
        bool TooLong = false;     // Text is empty then
        bool Quote = false;       // Text holds a double quote
    };
    // False at the end of the input.
    bool Next(Line& line);

    // Appends to into the bytes of the whole lines that come next, up to maxBytes of them in all, each with
    // its LF (or CRLF), while none holds a double quote or a CR other than the one of a CRLF (so that each
    // LF ends a line and nothing else does), and returns how many it took; they are numbered on from the last
    // line given. Zero when the next line is not such a line, or does not end within maxBytes: Next reads it
    // then. A line taken may be longer than MaxLineBytes when maxBytes is: the caller tells it as too long. A
    // block of lines is handed over this way without being split here, so that the thread that reads only
    // finds where blocks end.
    std::size_t TakeLines(std::string& into, std::size_t maxBytes);
    // The number of the last line given or taken (0 before the first).
    std::uint64_t LastNumber() const { return number_; }

private:
    // The first byte c at or after a position, or the end of the buffer: no c lies in [begin_, At).
    struct Found {
        char Byte;
        std::size_t At = 0;
    };

    bool Fill();
    // Sets found.At to the first of its byte at or after from, or end_ when there is none. (Here, so that it
    // is inlined: it runs twice a line in a CRLF file.)
    void Find(Found& found, std::size_t from) {
        const void* at = std::memchr(buffer_.data() + from, found.Byte, end_ - from);
        found.At =
            at != nullptr ? static_cast<std::size_t>(static_cast<const char*>(at) - buffer_.data()) : end_;
    }
    // Goes on at next, and finds again what lay before it.
    void MoveTo(std::size_t next) {
        begin_ = next;
        if (lf_.At < next) {
            Find(lf_, next);
        }
        if (cr_.At < next) {
            Find(cr_, next);
        }
        if (quote_.At < next) {
            Find(quote_, next);
        }
    }
    // Gives the line [begin_, at) and goes on at next; cr tells that the line ended at a CR.
    bool Emit(Line& line, std::size_t at, std::size_t next, bool cr);

    std::istream& in_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    // Each is end_ or its byte, and none lies in [begin_, At): each byte is searched for each of them only
    // once, so that a file with CR line ends, which has no LF at all, is not searched to its end for every
    // line, nor a file without quotes for every line.
    Found lf_{'\n'};
    Found cr_{'\r'};
    Found quote_{'"'};
    bool afterCr_ = false; // the last line ended at a CR, so an LF that comes next ends nothing
    bool eof_ = false;
    std::uint64_t number_ = 0;
};

// Blank lines (blanks, tabs, CR only) and lines whose first other character is '#' hold no point.
bool IsSkippedLine(std::string_view line);
// A row of separators only (";;;;", the empty rows of a spreadsheet export; empty quotes count as empty
// cells) holds no point either: it is a blank line.
bool IsSeparatorsOnly(std::string_view line);

} // namespace hte::survey
