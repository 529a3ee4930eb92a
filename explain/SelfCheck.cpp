// The self-check of the worked steps: every row against the value that the command itself held, at the
// precision the row prints it, and at the end every field of the window, the messages and the way the
// command ended. Any difference is a Failure, and nothing is written.
#include "explain/Explainer.h"

#include "window/Messages.h"

#include <cmath>

namespace hte::explain {

std::string_view ZeroMessageOf(InputForm command) {
    switch (command) {
    case InputForm::Tm07:
        return Msg::ZeroTm07;
    case InputForm::Tm87:
    case InputForm::Geo87:
        return Msg::ZeroTm87;
    default:
        return Msg::ZeroXyz;
    }
}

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

const WorkingSet& Explainer::Held(FieldId id, int nth) const {
    const std::vector<ExplainWindow::Event>& events = window_.Events();
    for (const ExplainWindow::Event& e : events) {
        if (e.Field && *e.Field == id && nth-- == 0) {
            return e.Ws;
        }
    }
    // A command that stops on a value that is not finite, or on a cell index beyond any grid, shows its
    // message with the values it was about to show.
    for (const ExplainWindow::Event& e : events) {
        if (!e.Field && (e.Message == Msg::NonFinite || e.Message == Msg::FarOutside)) {
            return e.Ws;
        }
    }
    throw Failure("the command did not show " + FieldName(id) + " where the steps do");
}

double Explainer::ShownValue(FieldId id) const {
    for (const ExplainWindow::Event& e : window_.Events()) {
        if (e.Field && *e.Field == id) {
            return e.Value;
        }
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
                Msg::NonFinite);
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
    if (window_.Messages() != expectedMessages_) {
        throw Failure("the command showed " + std::to_string(window_.Messages().size()) +
                      " message(s) other than the steps give" +
                      (window_.Messages().empty() ? std::string() : ": " + window_.Messages().front()));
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
                if (FieldsOf(form.Id).Inputs[k] == f.Id) {
                    want = texts[k];
                }
            }
        }
        const std::string shown = window_.FieldText(f.Id);
        if (shown != want) {
            throw Failure(FieldName(f.Id) + ": the command wrote \"" + shown + "\", the steps give \"" +
                          want + "\"");
        }
    }
}

} // namespace hte::explain
