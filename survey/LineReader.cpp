#include "survey/LineReader.h"

#include "base/NumberText.h"
#include "survey/FieldSplitter.h"
#include "survey/Quoting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace hte::tools {

namespace {

constexpr std::size_t ReadChunk = 256 * 1024;

} // namespace

LineReader::LineReader(std::istream& in) : in_(in), buffer_(MaxLineBytes + ReadChunk + 1) {}

bool LineReader::Fill() {
    if (eof_) {
        return false;
    }
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        for (Found* found : {&lf_, &cr_, &quote_}) {
            found->At -= begin_;
        }
        begin_ = 0;
    }
    const std::size_t oldEnd = end_;
    const std::size_t room = buffer_.size() - end_;
    in_.read(buffer_.data() + end_, static_cast<std::streamsize>(room));
    const auto got = static_cast<std::size_t>(in_.gcount());
    end_ += got;
    if (got < room) {
        eof_ = true;
    }
    for (Found* found : {&lf_, &cr_, &quote_}) {
        if (found->At == oldEnd) {
            Find(*found, oldEnd);
        }
    }
    return got > 0;
}

bool LineReader::Emit(Line& line, std::size_t at, std::size_t next, bool cr) {
    const std::string_view text(buffer_.data() + begin_, at - begin_);
    line.TooLong = text.size() > MaxLineBytes;
    line.Quote = !line.TooLong && quote_.At < at;
    // The LF of a CRLF is passed over at once when it is in the buffer; else the next call looks for it.
    if (cr && next < end_ && buffer_[next] == '\n') {
        ++next;
        cr = false;
    }
    MoveTo(next);
    afterCr_ = cr;
    line.Number = ++number_;
    line.Text = line.TooLong ? std::string_view{} : text;
    return true;
}

bool LineReader::Next(Line& line) {
    // A line that ended at a CR: an LF right after it belongs to that line end.
    if (afterCr_) {
        afterCr_ = false;
        if (begin_ == end_) {
            Fill();
        }
        if (begin_ < end_ && buffer_[begin_] == '\n') {
            MoveTo(begin_ + 1);
        }
    }
    while (true) {
        // The line ends at the first CR or LF.
        const std::size_t at = std::min(lf_.At, cr_.At);
        if (at < end_) {
            return Emit(line, at, at + 1, at == cr_.At);
        }
        if (end_ - begin_ > MaxLineBytes) {
            // Too long: drop what we have and skip to the end of the line.
            line.Number = ++number_;
            line.TooLong = true;
            line.Quote = false;
            line.Text = {};
            while (true) {
                begin_ = end_ = 0;
                lf_.At = cr_.At = quote_.At = 0;
                if (!Fill()) {
                    return true;
                }
                const std::size_t skipTo = std::min(lf_.At, cr_.At);
                if (skipTo < end_) {
                    afterCr_ = skipTo == cr_.At;
                    MoveTo(skipTo + 1);
                    return true;
                }
            }
        }
        if (!Fill()) {
            if (end_ > begin_) {
                return Emit(line, end_, end_, false);
            }
            return false;
        }
    }
}

namespace {

// The count of LF bytes in [from, to): eight bytes at a time (a byte of x = word ^ LF is zero exactly when
// ((x & 0x7f..) + 0x7f..) | x lacks its high bit; the high bits so found, moved to the low bit of each byte,
// are summed into the top byte by one multiplication), the last ones one at a time.
std::size_t CountLineFeeds(const char* from, const char* to) {
    constexpr std::uint64_t Lows = 0x7f7f7f7f7f7f7f7fU;
    constexpr std::uint64_t Lf = 0x0a0a0a0a0a0a0a0aU;
    std::size_t count = 0;
    for (; to - from >= 8; from += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, from, sizeof word);
        const std::uint64_t x = word ^ Lf;
        const std::uint64_t zeros = ~(((x & Lows) + Lows) | x | Lows) >> 7;
        count += static_cast<std::size_t>((zeros * 0x0101010101010101U) >> 56);
    }
    for (; from < to; ++from) {
        count += *from == '\n' ? 1 : 0;
    }
    return count;
}

} // namespace

std::size_t LineReader::TakeLines(std::string& into, std::size_t maxBytes) {
    if (afterCr_) {
        return 0; // an LF that may come next belongs to the CR before it: Next passes over it
    }
    if (end_ - begin_ < maxBytes && !eof_) {
        Fill();
    }
    std::size_t limit = std::min({end_, begin_ + maxBytes, quote_.At});
    // A CR ends a line of its own unless an LF follows it: the lines are taken up to the first such CR.
    for (std::size_t cr = cr_.At; cr < limit;) {
        if (cr + 1 >= end_ || buffer_[cr + 1] != '\n') {
            limit = cr;
            break;
        }
        if (cr + 2 >= limit) {
            break;
        }
        const void* next = std::memchr(buffer_.data() + cr + 2, '\r', limit - (cr + 2));
        cr = next != nullptr ? static_cast<std::size_t>(static_cast<const char*>(next) - buffer_.data())
                             : limit;
    }
    if (lf_.At >= limit) {
        return 0;
    }
    std::size_t stop = limit; // after the last LF before limit; lines are short, so it is found near limit
    while (buffer_[stop - 1] != '\n') {
        --stop;
    }
    const std::size_t lines = CountLineFeeds(buffer_.data() + lf_.At, buffer_.data() + stop);
    into.append(buffer_.data() + begin_, stop - begin_);
    number_ += lines;
    MoveTo(stop);
    return lines;
}

bool IsSkippedLine(std::string_view line) {
    const std::string_view t = survey::TrimBlanks(line);
    return t.empty() || t.front() == '#';
}

bool IsSeparatorsOnly(std::string_view line) {
    const std::string_view t = survey::TrimBlanks(line);
    return !t.empty() && (t.front() == ';' || t.front() == ',') &&
           t.find_first_not_of(" \t\r,;\"") == std::string_view::npos;
}

namespace {

enum class Separation : std::uint8_t { Commas, Tabs, Blanks, NotPlain };

bool IsQuoteOrSemicolon(char c) {
    return c == '"' || c == ';';
}

// The characters that decide how a plain line is separated, by byte: one table load per character.
enum SeparationClass : std::uint8_t { Other = 0, Comma = 1, QuoteOrSemicolon = 2, Tab = 4 };
constexpr std::array<std::uint8_t, 256> SeparationClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    classes[static_cast<unsigned char>(',')] = Comma;
    classes[static_cast<unsigned char>('"')] = QuoteOrSemicolon;
    classes[static_cast<unsigned char>(';')] = QuoteOrSemicolon;
    classes[static_cast<unsigned char>('\t')] = Tab;
    return classes;
}();

// What separates the fields of a plain line: a comma anywhere, else a tab, else blanks; NotPlain for a line
// with a double quote or a semicolon before its first comma (SplitPlain finds those after it).
Separation SeparationOf(std::string_view line) {
    // Eight bytes at a time up to the first word that holds a comma, a double quote or a semicolon (whether a
    // word holds a byte c: (x - 0x01...) & ~x & 0x80... of x = word ^ c in every byte is non-zero exactly
    // then); from there, and for the last bytes, one at a time.
    constexpr std::uint64_t Ones = 0x0101010101010101U;
    constexpr std::uint64_t Highs = 0x8080808080808080U;
    const auto holds = [](std::uint64_t word, char c) {
        const std::uint64_t x = word ^ (Ones * static_cast<unsigned char>(c));
        return ((x - Ones) & ~x & Highs) != 0;
    };
    bool tab = false;
    std::size_t pos = 0;
    for (; pos + 8 <= line.size(); pos += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, line.data() + pos, sizeof word);
        if (holds(word, ',') || holds(word, '"') || holds(word, ';')) {
            break;
        }
        tab = tab || holds(word, '\t');
    }
    for (const char c : line.substr(pos)) {
        const std::uint8_t kind = SeparationClasses[static_cast<unsigned char>(c)];
        if (kind == Other) {
            continue;
        }
        if (kind == Comma) {
            return Separation::Commas;
        }
        if (kind == QuoteOrSemicolon) {
            return Separation::NotPlain;
        }
        tab = true;
    }
    return tab ? Separation::Tabs : Separation::Blanks;
}

// The fields of a plain line, as views into the line. Only the count, the first field and the last three are
// kept, which is all a point line needs.
struct PlainFields {
    std::size_t Count = 0;
    std::string_view First;
    std::array<std::string_view, 3> Last{}; // Last[k] is field Count - 3 + k once Count >= 3

    void Add(std::string_view field) {
        if (Count == 0) {
            First = field;
        }
        Last[0] = Last[1];
        Last[1] = Last[2];
        Last[2] = field;
        ++Count;
    }
    // Field k, for k == 0 or k >= Count - 3.
    std::string_view operator[](std::size_t k) const { return k == 0 ? First : Last[k + 3 - Count]; }
    std::size_t size() const { return Count; }
};

// False when the line turns out not to be plain.
bool SplitPlain(std::string_view line, Separation separation, PlainFields& out) {
    if (separation == Separation::Commas) {
        std::size_t pos = 0;
        while (true) {
            const std::size_t start = pos;
            while (pos < line.size() && line[pos] != ',') {
                if (IsQuoteOrSemicolon(line[pos])) {
                    return false;
                }
                ++pos;
            }
            out.Add(survey::TrimBlanks(line.substr(start, pos - start)));
            if (pos >= line.size()) {
                return true;
            }
            ++pos;
        }
    }
    const bool tabsOnly = separation == Separation::Tabs;
    const auto add = [&out](std::string_view field) { out.Add(field); };
    if (tabsOnly) {
        survey::ForEachRun(
            line, [](char c) { return c == '\t'; }, add);
    } else {
        survey::ForEachRun(
            line, [](char c) { return c == ' ' || c == '\t'; }, add);
    }
    return true;
}

// The point of a line from its fields: three values, after an id (the first field) when there are four.
void FinishPointLine(const PlainFields& f, PointLine& out) {
    const std::size_t n = f.size();
    if (n != 3 && n != 4) {
        out.Error = "expected three numbers, optionally preceded by an id; found " + std::to_string(n) +
                    (n == 1 ? " field" : " fields");
        if (n > 4) {
            out.Id = f[0]; // most likely an id followed by too many values
        }
        return;
    }
    // The last three fields, each read once (the flags apart from the values, which keeps them in registers).
    std::array<double, 3> numbers{};
    std::array<bool, 3> read{};
    for (std::size_t k = 0; k < 3; ++k) {
        read[k] = ParseNumberStrict(f[n - 3 + k], numbers[k]);
    }
    if (n == 3 && !read[0] && read[1] && read[2]) {
        // An id followed by two numbers: most likely the height is missing.
        out.Id = f[0];
        out.Error = "only two numbers after the id; expected three";
        return;
    }
    if (n == 4) {
        out.Id = f[0];
    }
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string_view text = f[n - 3 + k];
        if (!read[k] || !std::isfinite(numbers[k])) {
            out.Error = "field " + std::to_string(n - 3 + k + 1) + " " + survey::QuoteForReport(text) +
                        (read[k] ? " is too large to be read" : " is not a number");
            return;
        }
        out.Values[k] = text;
        out.Numbers[k] = numbers[k];
    }
    out.Ok = true;
}

} // namespace

void ParsePointLine(std::string_view line, PointLine& out) {
    out.Ok = false;
    out.Id.clear();
    out.Error.clear();
    const Separation separation = SeparationOf(line);
    PlainFields fields;
    if (separation == Separation::NotPlain || !SplitPlain(line, separation, fields)) {
        out.Error = "not a plain line";
        return;
    }
    FinishPointLine(fields, out);
}

} // namespace hte::tools
