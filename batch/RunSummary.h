// The closing line on standard error of a batch run: how many points were read and what became of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hte::batch {

// The words added to the report of a row that fails with values that look like a point number, E and N,
// and to the summary.
inline constexpr std::string_view NumberedHint =
    "if the first column is a point number, use --columns id,e,n";

struct RunCounts {
    std::uint64_t Read = 0; // point records, bad ones included; not the header, blank or comment lines
    std::uint64_t Ok = 0;
    std::uint64_t OutOfGrid = 0;
    std::uint64_t BadInput = 0;
    std::uint64_t ZeroInput = 0;
    std::uint64_t NonFinite = 0;
    std::uint64_t TwoD = 0;         // 2D points, converted with H = 0
    std::uint64_t HeaderLine = 0;   // the line number of the header that was skipped, 0 for none
    std::uint64_t BlankLines = 0;   // blank lines and rows of separators only, skipped
    std::uint64_t LookNumbered = 0; // rows not ok whose values look like a point number, E and N
};

// "PROGRAM: 1200 points read: 1180 ok, 12 out-of-grid, 5 bad-input, 2 zero-input, 1 non-finite", then
// "; 40 2D points given H = 0" when there were any, "; header line 1 skipped" when one was, "; 3 blank lines
// skipped" when there were any, and "; 12 rows look like point number, E, N: if the first column is a point
// number, use --columns id,e,n" when some did, and a line end. okWord names the ok status ("ok", or "covered"
// for the grid tool's check).
std::string SummaryLine(std::string_view program, const RunCounts& counts, std::string_view okWord = "ok");

} // namespace hte::batch
