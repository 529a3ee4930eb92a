#include "survey/LineReader.h"

#include "survey/FieldSplitter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace hte::survey {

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

} // namespace hte::survey
