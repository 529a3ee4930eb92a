/*
 * Decides which worksheet values a conversion gives, and holds their names and display patterns.
 * The numeric order of Value ties it together: it indexes the name table and the value array, and
 * gives each value its bit in the mask. WorksheetValues fills the array and returns the mask;
 * ValueOf runs that whole pass to answer for one value, so a caller needing many should use the
 * mask directly.
 */
#include "engine/Worksheet.h"

namespace hte::engine {

namespace {

constexpr std::array<Value, 3> Xyz07Inputs{Value::X07, Value::Y07, Value::Z07};
constexpr std::array<Value, 3> Tm07Inputs{Value::E07, Value::N07, Value::H07};
constexpr std::array<Value, 3> Tm87Inputs{Value::E87, Value::N87, Value::H87};

// Metres of a node's code of 0.1 mm, as the window shows it.
double NodeMetres(std::int16_t code) {
    // Two divisions, through centimetres, because a single division by 10000 can round differently
    // in the last bit. A code of 975 gives 9.75, then 0.0975.
    return code / 100.0 / 100.0;
}

// Must follow the order of Value entry for entry. An entry left out at the end would still compile
// and become an empty name, which FindValue would match for an empty string.
constexpr std::array<std::string_view, ValueCount> Names{
    "X07",   "Y07",   "Z07",   "E07",   "N07",   "H07",   "E87",   "N87",  "H87",
    "X87",   "Y87",   "Z87",   "i",     "j",     "u",     "v",     "dE",   "dN",
    "dE_SW", "dE_SE", "dE_NW", "dE_NE", "dN_SW", "dN_SE", "dN_NW", "dN_NE"};

} // namespace

std::string_view NameOf(Value value) {
    return Names[static_cast<std::size_t>(value)];
}

std::optional<Value> FindValue(std::string_view name) {
    for (std::size_t k = 0; k < Names.size(); ++k) {
        if (Names[k] == name) {
            return static_cast<Value>(k);
        }
    }
    return std::nullopt;
}

std::string_view PatternOf(Value value) {
    // Relies on the twelve coordinates, X07 to Z87, standing first in Value.
    if (value <= Value::Z87) {
        return base::Pattern::Coordinate;
    }
    switch (value) {
    case Value::I:
    case Value::J:
        return base::Pattern::CellIndex;
    case Value::U:
    case Value::V:
        return base::Pattern::Offset;
    case Value::DE:
    case Value::DN:
        return base::Pattern::Correction;
    default:
        return base::Pattern::NodeCorrection;
    }
}

const std::array<Value, 3>& InputsOf(InputForm form) {
    switch (form) {
    case InputForm::Tm07:
        return Tm07Inputs;
    case InputForm::Tm87:
    case InputForm::Geo87:
        return Tm87Inputs;
    default:
        return Xyz07Inputs;
    }
}

int InputIndex(InputForm form, Value value) {
    const std::array<Value, 3>& inputs = InputsOf(form);
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        if (inputs[k] == value) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

std::uint32_t WorksheetValues(const Conversion& c, std::array<double, ValueCount>& v) {
    const auto bit = [](Value value) { return std::uint32_t{1} << static_cast<unsigned>(value); };
    const std::array<Value, 3>& inputs = InputsOf(c.Command);
    // The three inputs are marked as given from the start, so they survive every early return and
    // mask below.
    std::uint32_t shown = bit(inputs[0]) | bit(inputs[1]) | bit(inputs[2]);
    for (std::size_t k = 0; k < 3; ++k) {
        v[static_cast<std::size_t>(inputs[k])] = c.CommandInput[k];
    }
    // After a zero input, a value that is not finite, or a point too far for a cell, the window keeps only
    // the inputs.
    if (c.Result == Outcome::ZeroInput || c.Result == Outcome::NonFinite || c.Cell == CellState::FarOutside) {
        return shown;
    }
    const auto put = [&](Value value, double number) {
        // An input keeps the number from CommandInput; the conversion's own value for it is not
        // written over it.
        if ((shown & bit(value)) == 0) {
            v[static_cast<std::size_t>(value)] = number;
        }
    };
    put(Value::X07, c.Xyz07.X);
    put(Value::Y07, c.Xyz07.Y);
    put(Value::Z07, c.Xyz07.Z);
    put(Value::E07, c.Tm07.E);
    put(Value::N07, c.Tm07.N);
    put(Value::H07, c.Tm07.H);
    put(Value::E87, c.Tm87.E);
    put(Value::N87, c.Tm87.N);
    put(Value::H87, c.Tm87.H);
    put(Value::X87, c.Xyz87.X);
    put(Value::Y87, c.Xyz87.Y);
    put(Value::Z87, c.Xyz87.Z);
    put(Value::I, c.CellRow);
    put(Value::J, c.CellCol);
    put(Value::U, c.CellU);
    put(Value::V, c.CellV);
    // V is number 15, so this is 2^16 - 1, with bits 0 to 15 set.
    std::uint32_t computed = (bit(Value::V) << 1) - 1; // X07 to V
    if (c.Corrected()) {
        put(Value::DE, c.CorrDe);
        put(Value::DN, c.CorrDn);
        for (std::size_t k = 0; k < 4; ++k) {
            // Counts on the four corners being consecutive in Value and in the order of Nodes: k =
            // 2 lands on DeNW and DnNW.
            put(static_cast<Value>(static_cast<std::size_t>(Value::DeSW) + k), NodeMetres(c.Nodes[k].DeCode));
            put(static_cast<Value>(static_cast<std::size_t>(Value::DnSW) + k), NodeMetres(c.Nodes[k].DnCode));
        }
        computed = (bit(Value::DnNE) << 1) - 1;
    } else if (c.Command == InputForm::Tm87) {
        // The corrected position needs the corrections: TM07 E, N and HTRS07 X, Y, Z of the TM87 command,
        computed &=
            ~(bit(Value::X07) | bit(Value::Y07) | bit(Value::Z07) | bit(Value::E07) | bit(Value::N07));
    } else {
        // ... and TM87 E, N of the HTRS07 commands.
        computed &= ~(bit(Value::E87) | bit(Value::N87));
    }
    return shown | computed;
}

std::optional<double> ValueOf(const Conversion& c, Value value) {
    std::array<double, ValueCount> values{};
    // The shift binds tighter than the &, so this tests the value's own bit.
    if ((WorksheetValues(c, values) >> static_cast<unsigned>(value) & 1U) == 0) {
        return std::nullopt;
    }
    return values[static_cast<std::size_t>(value)];
}

} // namespace hte::engine
