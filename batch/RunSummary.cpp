/*
 * Builds the closing line by appending to one string. The five status counts appear even when
 * zero; each later clause brings its own leading "; " and appears only when its counter is above
 * zero, so any subset still reads as one line.
 */
#include "batch/RunSummary.h"

namespace hte::batch {

std::string SummaryLine(std::string_view program, const RunCounts& counts, std::string_view okWord) {
    auto count = [](std::uint64_t n, std::string_view word) {
        return std::to_string(n) + " " + std::string(word);
    };
    std::string line(program);
    line += ": ";
    // The word carries the colon and the space before the first status: 1 gives "1 point read: ",
    // 0 gives "0 points read: ".
    line += count(counts.Read, counts.Read == 1 ? "point read: " : "points read: ");
    line += count(counts.Ok, okWord) + ", " + count(counts.OutOfGrid, "out-of-grid") + ", " +
            count(counts.BadInput, "bad-input") + ", " + count(counts.ZeroInput, "zero-input") + ", " +
            count(counts.NonFinite, "non-finite");
    if (counts.TwoD > 0) {
        line +=
            "; " + count(counts.TwoD, counts.TwoD == 1 ? "2D point given H = 0" : "2D points given H = 0");
    }
    // HeaderLine is a line number, not a count, so it follows the words and has no plural.
    if (counts.HeaderLine > 0) {
        line += "; header line " + std::to_string(counts.HeaderLine) + " skipped";
    }
    if (counts.BlankLines > 0) {
        line += "; " + count(counts.BlankLines,
                             counts.BlankLines == 1 ? "blank line skipped" : "blank lines skipped");
    }
    if (counts.LookNumbered > 0) {
        line += "; " + count(counts.LookNumbered, counts.LookNumbered == 1 ? "row looks" : "rows look") +
                " like point number, E, N: " + std::string(NumberedHint);
    }
    line += '\n';
    return line;
}

} // namespace hte::batch
