// The converter's rows in another dialect than the default CSV: another delimiter, a decimal comma, and a
// choice of columns in an order of the user's.
#pragma once

#include "survey/OutputDialect.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hte::batch {

struct BatchOptions;

class DialectWriter {
public:
    explicit DialectWriter(const BatchOptions& options);

    // The header row, with its line end.
    void AppendHeader(std::string& out) const;
    // One row from the default form of its cells: the id, then rest (",X07,Y07,...", as the default row
    // holds them after the id: numbers, empty cells and plain words, no quoting), then the input angles of
    // the geodetic forms (null for the others). Appended with its line end.
    void AppendRow(std::string_view id, std::string_view rest, const std::array<std::string, 2>* angles,
                   std::string& out) const;

private:
    void AppendCells(std::string& out) const;

    survey::OutputDialect dialect_;
    std::vector<std::string> names_;
    std::vector<bool> text_;         // by column: written as text (quoted where needed) or as a number
    std::vector<std::size_t> order_; // the columns written, in order
    mutable std::vector<std::string_view> cells_;
};

} // namespace hte::batch
