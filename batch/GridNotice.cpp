/*
 * Formats a grid's header as one line of text, working out the far edges from origin, spacing and
 * counts, and returns it for the caller to print.
 */
#include "batch/GridNotice.h"

#include "base/ShortestText.h"
#include "grid/DemoGrid.h"

#include <array>
#include <charconv>

namespace hte::batch {

using namespace hte::base;

using namespace hte::grid;

namespace {

// Metres as the shortest decimal text that reads back as the value, without an exponent.
std::string Metres(double value) {
    return ShortestFixedText(value);
}

} // namespace

std::string GridStartLine(std::string_view program, std::string_view path, const GridHeader& header,
                          bool demo) {
    // N nodes span N - 1 spacings: 491 columns 2000 m apart from 40000 end at 40000 + 490 * 2000 =
    // 1020000. Casting before subtracting keeps a count of 0 from wrapping.
    const double lastEast = header.OriginEast + (static_cast<double>(header.ColCount) - 1.0) * header.Spacing;
    const double lastNorth =
        header.OriginNorth + (static_cast<double>(header.RowCount) - 1.0) * header.Spacing;
    std::string line(program);
    line += ": grid ";
    line += path;
    line += ": " + std::to_string(header.RowCount) + " rows x " + std::to_string(header.ColCount) +
            " columns, " + Metres(header.Spacing) + " m apart; TM07 E " + Metres(header.OriginEast) + " to " +
            Metres(lastEast) + " m, N " + Metres(header.OriginNorth) + " to " + Metres(lastNorth) + " m";
    // Goes in before the line end, so the warning shares the grid's line.
    if (demo) {
        line += "; ";
        line += DemoGridWarning;
    }
    line += '\n';
    return line;
}

} // namespace hte::batch
