/*
 * Builds the text of a status line that overwrites itself and leaves the writing to the caller.
 * drawn_ links the two calls: Update sets it at each drawing, and Finish returns the erasing text
 * only if it is set, then clears it.
 */
#include "batch/ProgressLine.h"

#include <unistd.h>

namespace hte::batch {

namespace {

constexpr std::string_view EraseToEnd = "\x1b[K"; // erases from the cursor to the end of the terminal line

} // namespace

bool IsTerminal(int fd) {
    return isatty(fd) == 1;
}

std::string ProgressLine::Update(std::uint64_t points, std::uint64_t bytesRead, Clock::time_point now) {
    // The FirstAfter test also keeps seconds at 1 or more, so the rate below never divides by
    // zero.
    if (!terminal_ || now - start_ < FirstAfter || (drawn_ && now - *drawn_ < Every)) {
        return {};
    }
    drawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::string line = "\r";
    line += std::to_string(points);
    line += " points, ";
    line += std::to_string(static_cast<std::uint64_t>(static_cast<double>(points) / seconds));
    line += " points/s";
    if (totalBytes_ && *totalBytes_ > 0) {
        // Capped at the total: 250 bytes read of 200 shows 100%, not 125%.
        const std::uint64_t done = bytesRead < *totalBytes_ ? bytesRead : *totalBytes_;
        line += ", ";
        line += std::to_string(done * 100 / *totalBytes_);
        line += '%';
    }
    line += EraseToEnd;
    return line;
}

std::string ProgressLine::Finish() {
    if (!drawn_) {
        return {};
    }
    drawn_.reset();
    std::string erase = "\r";
    erase += EraseToEnd;
    return erase;
}

} // namespace hte::batch
