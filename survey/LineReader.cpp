#include "survey/LineReader.h"

#include "survey/FieldSplitter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

bool IsSkippedLine(std::string_view line) {
    const std::string_view t = survey::TrimBlanks(line);
    return t.empty() || t.front() == '#';
}

bool IsSeparatorsOnly(std::string_view line) {
    const std::string_view t = survey::TrimBlanks(line);
    return !t.empty() && (t.front() == ';' || t.front() == ',') &&
           t.find_first_not_of(" \t\r,;\"") == std::string_view::npos;
}

} // namespace hte::tools
