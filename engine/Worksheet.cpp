#include "engine/Worksheet.h"

namespace hte {

namespace {

constexpr std::array<Value, 3> Xyz07Inputs{Value::X07, Value::Y07, Value::Z07};
constexpr std::array<Value, 3> Tm07Inputs{Value::E07, Value::N07, Value::H07};
constexpr std::array<Value, 3> Tm87Inputs{Value::E87, Value::N87, Value::H87};

// Metres of a node's code of 0.1 mm, as the window shows it.
double NodeMetres(std::int16_t code) {
    return code / 100.0 / 100.0;
}

} // namespace

std::string_view PatternOf(Value value) {
    if (value <= Value::Z87) {
        return Pattern::Coordinate;
    }
    switch (value) {
    case Value::I:
    case Value::J:
        return Pattern::CellIndex;
    case Value::U:
    case Value::V:
        return Pattern::Offset;
    case Value::DE:
    case Value::DN:
        return Pattern::Correction;
    default:
        return Pattern::NodeCorrection;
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

std::optional<double> ValueOf(const Conversion& c, Value value) {
    if (const int k = InputIndex(c.Command, value); k >= 0) {
        return c.CommandInput[static_cast<std::size_t>(k)];
    }
    // After a zero input, a value that is not finite, or a point too far for a cell, the window keeps only
    // the inputs.
    if (c.Result == Outcome::ZeroInput || c.Result == Outcome::NonFinite || c.Cell == CellState::FarOutside) {
        return std::nullopt;
    }
    // The corrected position needs the corrections: TM87 E, N of the HTRS07 commands, and TM07 E, N and
    // HTRS07 X, Y, Z of the TM87 command.
    const bool fromTm87 = c.Command == InputForm::Tm87;
    const bool corrected = fromTm87 ? value <= Value::N07 : value == Value::E87 || value == Value::N87;
    if ((corrected || value >= Value::DE) && !c.Corrected()) {
        return std::nullopt;
    }
    switch (value) {
    case Value::X07:
        return c.Xyz07.X;
    case Value::Y07:
        return c.Xyz07.Y;
    case Value::Z07:
        return c.Xyz07.Z;
    case Value::E07:
        return c.Tm07.E;
    case Value::N07:
        return c.Tm07.N;
    case Value::H07:
        return c.Tm07.H;
    case Value::E87:
        return c.Tm87.E;
    case Value::N87:
        return c.Tm87.N;
    case Value::H87:
        return c.Tm87.H;
    case Value::X87:
        return c.Xyz87.X;
    case Value::Y87:
        return c.Xyz87.Y;
    case Value::Z87:
        return c.Xyz87.Z;
    case Value::I:
        return c.CellRow;
    case Value::J:
        return c.CellCol;
    case Value::U:
        return c.CellU;
    case Value::V:
        return c.CellV;
    case Value::DE:
        return c.CorrDe;
    case Value::DN:
        return c.CorrDn;
    default: {
        const auto k = static_cast<std::size_t>(value) - static_cast<std::size_t>(Value::DeSW);
        return k < 4 ? NodeMetres(c.Nodes[k].DeCode) : NodeMetres(c.Nodes[k - 4].DnCode);
    }
    }
}

} // namespace hte
