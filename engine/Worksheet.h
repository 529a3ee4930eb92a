// The values of the worksheet that a conversion fills in, in one table for every front end: the window
// shows them in its fields, the batch converter in its columns, the exercise keys, the layers and the page
// take theirs from here. Each value has its display pattern, and a conversion gives it, or leaves it empty
// as the window leaves its field empty after that conversion.
#pragma once

#include "base/NumberText.h"
#include "engine/Conversion.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hte::engine {

// In the order of the converter's columns, then the node corrections.
enum class Value : std::uint8_t {
    X07,
    Y07,
    Z07,
    E07,
    N07,
    H07,
    E87,
    N87,
    H87,
    X87,
    Y87,
    Z87, // metres
    I,
    J, // cell row and column, from 1
    U,
    V, // metres in the cell
    DE,
    DN, // interpolated corrections, metres
    DeSW,
    DeSE,
    DeNW,
    DeNE,
    DnSW,
    DnSE,
    DnNW,
    DnNE, // node corrections, metres
};
inline constexpr std::size_t ValueCount = 26;

// The value's name as the converter's CSV column and the exercise keys give it: X07 ... Z87, i, j, u, v, dE,
// dN, and dE_SW ... dN_NE for the node corrections (SW is node (i, j), SE (i, j+1), NW (i+1, j), NE
// (i+1, j+1)).
std::string_view NameOf(Value value);
// The value named so, or nothing.
std::optional<Value> FindValue(std::string_view name);

// The pattern each value is shown with (Pattern::Coordinate, Offset, CellIndex, Correction, NodeCorrection).
std::string_view PatternOf(Value value);

// The three values a command takes as its input, in the order they are typed: X07, Y07, Z07; E07, N07,
// H07; or E87, N87, H87 (the geodetic forms: those of the command they go through).
const std::array<Value, 3>& InputsOf(InputForm form);
// Which input of the conversion's command the value is (0 to 2), or -1.
int InputIndex(InputForm form, Value value);

// Every value as the conversion gives it, into values (by Value): a bit per Value (1 << Value) of those it
// gives, as ValueOf. One pass for a caller that writes many of them.
std::uint32_t WorksheetValues(const Conversion& c, std::array<double, ValueCount>& values);

// The value as the conversion gives it: the command's input for its own three (CommandInput; the window
// and the converter show the text as typed instead), nothing where the window's field stays empty (every
// value after a stop, the node values and corrections and the corrected position outside the grid).
std::optional<double> ValueOf(const Conversion& c, Value value);

} // namespace hte::engine
