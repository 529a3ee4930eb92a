/*
 * Turns a Conversion into the ending of its command, the messages it showed and the texts of its
 * fields. Ending and messages are both worked out from Result and Cell, but separately: the ending
 * is a single value, while the messages can be none, one or two. The field texts rest on one
 * WorksheetValues pass, whose bit mask decides which slots are filled.
 */
#include "engine/Shown.h"

#include "base/NumberText.h"
#include "engine/Messages.h"

namespace hte::engine {

using namespace hte::base;

CommandOutcome CommandOutcomeOf(const Conversion& c) {
    switch (c.Result) {
    case Outcome::Ok:
        return CommandOutcome::Done;
    case Outcome::ZeroInput:
        return CommandOutcome::ZeroInput;
    case Outcome::NonFinite:
        return CommandOutcome::NonFinite;
    case Outcome::OutOfGrid:
        // This result does not say why there are no corrections, so the cell state below tells the
        // three endings apart.
        break;
    }
    switch (c.Cell) {
    case CellState::FarOutside:
        return CommandOutcome::FarOutside;
    case CellState::ReadFailed:
        return CommandOutcome::ReadFailed;
    default:
        return CommandOutcome::OutOfGrid;
    }
}

std::string_view ZeroMessageOf(InputForm form) {
    switch (FormOf(form).Command) {
    case InputForm::Tm07:
        return engine::Msg::ZeroTm07;
    case InputForm::Tm87:
        return engine::Msg::ZeroTm87;
    default:
        return engine::Msg::ZeroXyz;
    }
}

std::vector<std::string_view> MessagesOf(const Conversion& c) {
    std::vector<std::string_view> messages;
    if (c.Result == Outcome::ZeroInput) {
        messages.push_back(ZeroMessageOf(c.Command));
        // A zero input ends with its own message alone; the cell state is not looked at.
        return messages;
    }
    switch (c.Cell) {
    case CellState::OutOfGrid:
        messages.push_back(engine::Msg::OutOfRange);
        break;
    case CellState::ReadFailed:
        messages.push_back(engine::Msg::GridReadFailed);
        break;
    case CellState::FarOutside:
        messages.push_back(engine::Msg::FarOutside);
        break;
    default:
        break;
    }
    // Added after the cell's message, so a cell outside the grid with a NonFinite result gives
    // OutOfRange, then NonFinite, while CommandOutcomeOf reports just NonFinite.
    if (c.Result == Outcome::NonFinite) {
        messages.push_back(engine::Msg::NonFinite);
    }
    return messages;
}

std::array<std::string, TotalFieldCount>
ShownTexts(const Conversion& c, const std::array<std::string, 3>& typed, std::string_view separator) {
    std::array<std::string, TotalFieldCount> texts;
    std::array<double, ValueCount> values{};
    const std::uint32_t given = WorksheetValues(c, values);
    // A value whose bit is clear is skipped, and its slot keeps the empty string.
    for (std::size_t k = 0; k < ValueCount; ++k) {
        const auto value = static_cast<Value>(k);
        // The inputs keep their typed texts (whose numbers may not be finite).
        if ((given >> k & 1U) != 0 && InputIndex(c.Command, value) < 0) {
            texts[static_cast<std::size_t>(FieldSlot(FieldOf(value)))] =
                FormatNumber(values[k], PatternOf(value), separator);
        }
    }
    const std::array<FieldId, 3>& inputs = InputFieldsOf(c.Command);
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        texts[static_cast<std::size_t>(FieldSlot(inputs[k]))] = typed[k];
    }
    return texts;
}

} // namespace hte::engine
