// A progress line for long runs on a terminal: redrawn in place, erased at the end, never in a pipe or a log.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace hte::batch {

// True when the file descriptor is a terminal (isatty).
bool IsTerminal(int fd);

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    // Nothing is drawn before a run has lasted this long, nor redrawn more often than this.
    static constexpr std::chrono::milliseconds FirstAfter{1000};
    static constexpr std::chrono::milliseconds Every{250};

    // terminal: whether the line may be drawn at all (IsTerminal of standard error, and not --quiet).
    // totalBytes: the size of the input when it is a file of known size, for the percentage.
    ProgressLine(bool terminal, std::optional<std::uint64_t> totalBytes, Clock::time_point start)
        : terminal_(terminal), totalBytes_(totalBytes), start_(start) {}

    // What to write to the terminal now: the line "\r12345 points, 41000 points/s, 37%" with the rest of the
    // terminal line erased, or nothing when it is too early, too soon after the last drawing, or no terminal.
    std::string Update(std::uint64_t points, std::uint64_t bytesRead, Clock::time_point now);
    // What erases the line at the end of the run: nothing when it was never drawn.
    std::string Finish();

private:
    bool terminal_;
    std::optional<std::uint64_t> totalBytes_;
    Clock::time_point start_;
    std::optional<Clock::time_point> drawn_;
};

} // namespace hte::batch
