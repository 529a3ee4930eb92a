// The self-check of the worked steps: every row against the value that the command itself held (the
// conversion's trace), at the precision the row prints it, and at the end every field of the window
// rendered from the conversion, the messages and the way the command ended. Any difference is a Failure,
// and nothing is written.
#include "explain/Explainer.h"

#include "engine/Messages.h"

#include <cmath>

namespace hte::explain {

using namespace hte::base;

using namespace hte::engine;

std::string OutcomeName(CommandOutcome o) {
    switch (o) {
    case CommandOutcome::Done:
        return "completed";
    case CommandOutcome::NoGrid:
        return "no grid";
    case CommandOutcome::ZeroInput:
        return "zero input";
    case CommandOutcome::NonFinite:
        return "not finite";
    case CommandOutcome::FarOutside:
        return "far outside";
    case CommandOutcome::OutOfGrid:
        return "outside the grid";
    case CommandOutcome::ReadFailed:
        return "node read failed";
    }
    return "?";
}

std::string Explainer::Agree(const std::string& steps, const std::string& command) const {
    if (steps != command) {
        throw Failure("step " + std::to_string(step_) + ": the steps give " + steps +
                      ", the command computed " + command);
    }
    return steps;
}

CommandOutcome Explainer::Run(InputForm command, const std::array<double, 3>& values,
                              const std::array<std::string, 3>& texts) {
    trace_.clear();
    ConvertOptions options;
    options.Trace = &trace_;
    Convert(ConversionGrid{header_, reader_.get()}, command, values[0], values[1], values[2], options,
            conversion_);
    shown_ = ShownTexts(conversion_, texts, sep_);
    if (alterField_) {
        // The fields that the command writes: those it shows a number in, and outside the grid or without a
        // node record those it empties because they need the corrections.
        const bool empties =
            conversion_.Cell == CellState::OutOfGrid || conversion_.Cell == CellState::ReadFailed;
        const std::array<FieldId, 3>& inputs = InputFieldsOf(command);
        for (std::size_t k = 0; k < ValueCount; ++k) {
            const FieldId id = FieldOf(static_cast<Value>(k));
            std::string& text = shown_[static_cast<std::size_t>(FieldSlot(id))];
            if (id != inputs[0] && id != inputs[1] && id != inputs[2] && (!text.empty() || empties)) {
                alterField_(id, text);
            }
        }
    }
    const std::vector<std::string_view> messages = MessagesOf(conversion_);
    messages_.assign(messages.begin(), messages.end());
    return CommandOutcomeOf(conversion_);
}

WorkingSet Explainer::GridRecord() const {
    WorkingSet ws;
    ws.Header = header_;
    ws.CellWidth = header_.Spacing;
    ws.CellHeight = header_.Spacing;
    return ws;
}

namespace {

// The stage whose working values the window holds when it shows a number in field id for the nth time
// (from 0), as window/Application shows the stages of each command.
Stage StageShowing(InputForm command, FieldId id, int nth) {
    switch (ValueIn(id)) {
    case Value::X07:
    case Value::Y07:
    case Value::Z07:
        return Stage::Xyz07;
    case Value::E07:
    case Value::N07:
    case Value::H07:
        // The TM87 command shows the TM07 position before the correction first, then after it.
        return command == InputForm::Tm87 && nth == 0 ? Stage::Tm07Uncorrected : Stage::Tm07;
    case Value::E87:
    case Value::N87:
    case Value::H87:
        return Stage::Tm87;
    case Value::X87:
    case Value::Y87:
    case Value::Z87:
        return Stage::Xyz87;
    case Value::I:
    case Value::J:
    case Value::U:
    case Value::V:
        return Stage::Cell;
    default:
        return Stage::Nodes;
    }
}

} // namespace

WorkingSet Explainer::Held(FieldId id, int nth) const {
    const hte::engine::Stage stage = StageShowing(conversion_.Command, id, nth);
    for (const StageRecord& record : trace_) {
        if (record.At == stage) {
            WorkingSet ws = record.Ws;
            if (alterRecorded_) {
                alterRecorded_(id, ws);
            }
            return ws;
        }
    }
    // A command that stops on a value that is not finite, or on a cell index beyond any grid, shows its
    // message with the values it was about to show: the last stage it reached.
    if ((conversion_.Result == Outcome::NonFinite || conversion_.Cell == CellState::FarOutside) &&
        !trace_.empty()) {
        return trace_.back().Ws;
    }
    throw Failure("the command did not show " + FieldName(id) + " where the steps do");
}

double Explainer::ShownValue(FieldId id) const {
    if (const std::optional<double> value = ValueOf(conversion_, ValueIn(id))) {
        return *value;
    }
    throw Failure("the command did not show " + FieldName(id) + " where the steps do");
}

bool Explainer::Shows(FieldId id, double value, std::string_view pattern) {
    if (!std::isfinite(value)) {
        nonFinite_ = id;
        return false;
    }
    expected_[static_cast<std::size_t>(FieldSlot(id))] = FormatNumber(value, pattern, sep_);
    return true;
}

void Explainer::Empties(std::initializer_list<FieldId> ids) {
    for (const FieldId id : ids) {
        expected_[static_cast<std::size_t>(FieldSlot(id))] = std::string();
    }
}

CommandOutcome Explainer::StopNonFinite() {
    return Stop(CommandOutcome::NonFinite,
                WhyNotFinite(lang_, step_, nonFinite_ ? Meaning(*nonFinite_, lang_) : nullptr),
                engine::Msg::NonFinite);
}

CommandOutcome Explainer::Stop(CommandOutcome outcome, const std::string& why, std::string_view message) {
    why_.push_back(why);
    expectedMessages_.emplace_back(message);
    stoppedBy_ = outcome;
    return outcome;
}

void Explainer::CheckWindow(const Form& form, const std::array<std::string, 3>& texts,
                            CommandOutcome outcome) {
    if (outcome != stoppedBy_) {
        throw Failure("the command ended as \"" + OutcomeName(outcome) + "\", the steps as \"" +
                      OutcomeName(stoppedBy_) + "\"");
    }
    if (messages_ != expectedMessages_) {
        throw Failure("the command showed " + std::to_string(messages_.size()) +
                      " message(s) other than the steps give" +
                      (messages_.empty() ? std::string() : ": " + messages_.front()));
    }
    // After a stop on a value that is not finite or a point too far for a cell, the window empties every
    // field but the inputs.
    const bool emptied = stoppedBy_ == CommandOutcome::NonFinite || stoppedBy_ == CommandOutcome::FarOutside;
    for (const FieldRow& f : WorksheetFields) {
        std::string want;
        const std::optional<std::string>& e = expected_[static_cast<std::size_t>(FieldSlot(f.Id))];
        if (e && !emptied) {
            want = *e;
        } else {
            for (std::size_t k = 0; k < 3; ++k) {
                if (InputFieldsOf(form.Id)[k] == f.Id) {
                    want = texts[k];
                }
            }
        }
        const std::string& shown = FieldText(f.Id);
        if (shown != want) {
            throw Failure(FieldName(f.Id) + ": the command wrote \"" + shown + "\", the steps give \"" +
                          want + "\"");
        }
    }
}

} // namespace hte::explain
