// The line on standard error that names the grid a run uses.
#pragma once

#include "grid/GridHeader.h"

#include <string>
#include <string_view>

namespace hte::batch {

// "PROGRAM: grid PATH: 401 rows x 491 columns, 2000 m apart; TM07 E 40000 to 1020000 m, N 1840000 to
// 2640000 m" and, for the demo grid, "; SYNTHETIC demo grid: not for survey work", with a line end. The
// extent is that of the nodes, TM07 northing with its false northing.
std::string GridStartLine(std::string_view program, std::string_view path, const grid::GridHeader& header,
                          bool demo);

} // namespace hte::batch
