// The line on standard error that names the grid a run uses, and the recognition of the synthetic demo grid.
#pragma once

#include "core/WorkingSet.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace hte {
class RecordReader;
}

namespace hte::tools::input {

// The size and the FNV-1a 64-bit digest of the synthetic demo grid file that `htrs-egsa-grid make-demo`
// writes (its bytes are the same on every run). A test regenerates the grid and checks both, so a change to
// the demo grid's field fails there until these are brought up to date.
inline constexpr std::int64_t DemoGridBytes = 787596;
inline constexpr std::uint64_t DemoGridDigest = 0xc8fe6809c3985df9;

// FNV-1a, 64 bits (Fowler, Noll, Vo): a digest to recognise a known file, not a protection against a forged
// one.
std::uint64_t Fnv1a64(std::span<const std::byte> bytes, std::uint64_t digest = 0xcbf29ce484222325);

// Whether the file behind the reader holds exactly the bytes of the synthetic demo grid. Reads the file only
// when its length is the demo grid's.
bool IsDemoGrid(RecordReader& reader);

inline constexpr std::string_view DemoGridWarning = "SYNTHETIC demo grid: not for survey work";

// "PROGRAM: grid PATH: 401 rows x 491 columns, 2000 m apart; TM07 E 40000 to 1020000 m, N 1840000 to
// 2640000 m" and, for the demo grid, "; SYNTHETIC demo grid: not for survey work", with a line end. The
// extent is that of the nodes, TM07 northing with its false northing.
std::string GridStartLine(std::string_view program, std::string_view path, const GridHeader& header,
                          bool demo);

} // namespace hte::tools::input
