// A whole line of a point pasted into the first field of one of the window's three entry rows: the line
// fills the row's three fields, as a student copies "476543.210 2205432.100 150" from a sheet or a
// spreadsheet row. Both windows, the Qt one and the browser page, use this one rule.
#pragma once

#include "window/WindowInterface.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hte::window {

// The three fields of the entry row whose first field is first (HTRS07 X, TM07 E or TM87 E), in the order
// the values are typed; nullopt for any other field.
std::optional<std::array<engine::FieldId, 3>> EntryRowFrom(engine::FieldId first);

// The three texts of a pasted line: exactly three parts, separated by tabs where the line holds a tab, else
// by ";" where it holds one, else by runs of blanks, each part one whole number as the window reads it with
// its decimal separator (blanks around a part and a line end are dropped). Anything else gives nullopt, and
// the paste goes into the one field as it would without this rule.
std::optional<std::array<std::string, 3>> SplitPastedLine(std::string_view text,
                                                          std::string_view decimalSeparator);

} // namespace hte::window
