// The window that the explanations run the commands against: the in-memory window, answering the file
// dialog with the grid's name, with a hook on what the commands write, and a record of the working values
// that the command held each time it showed a number or a message. The record is what the self-check
// compares every row of the steps with. It is the one place where the explanations depend on a window
// without a display.
#pragma once

#include "engine/WorkingSet.h"
#include "window/MemoryWindow.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hte::explain {

class ExplainWindow : public MemoryWindow {
public:
    // Called with every text a command writes into a field, before it is kept; a test uses it to make a
    // command's result differ from the worked steps.
    using FieldHook = std::function<void(FieldId, std::string&)>;
    // Called with the working values recorded when a command shows a number in a field, before they are
    // kept; a test uses it to make one intermediate value differ from the worked steps.
    using RecordHook = std::function<void(FieldId, WorkingSet&)>;

    // What the command held when it showed a number (Field set) or a message (Field empty).
    struct Event {
        std::optional<FieldId> Field;
        double Value = 0.0; // the number shown
        std::string Message;
        WorkingSet Ws;
    };

    ExplainWindow(std::string gridName, FieldHook hook, RecordHook recordHook = {})
        : MemoryWindow(std::move(gridName)), hook_(std::move(hook)), recordHook_(std::move(recordHook)) {}

    // The working values of the command that this window is to record.
    void Watch(const WorkingSet& ws) { watched_ = &ws; }

    void SetFieldText(FieldId id, std::string_view text) override {
        typed_[static_cast<std::size_t>(FieldSlot(id))].reset();
        if (!hook_) {
            MemoryWindow::SetFieldText(id, text);
            return;
        }
        std::string kept(text);
        hook_(id, kept);
        MemoryWindow::SetFieldText(id, kept);
    }
    void SetFieldNumber(FieldId id, double value, const NumberFormat& format) override {
        if (watched_ != nullptr) {
            events_.push_back({id, value, {}, *watched_});
            if (recordHook_) {
                recordHook_(id, events_.back().Ws);
            }
        }
        MemoryWindow::SetFieldNumber(id, value, format);
    }
    void ShowMessage(std::string_view text) override {
        if (watched_ != nullptr) {
            events_.push_back({std::nullopt, 0.0, std::string(text), *watched_});
        }
        MemoryWindow::ShowMessage(text);
    }

    // A field typed with its number is read as that number, whatever the decimal separator.
    double FieldNumber(FieldId id, std::string_view decimalSeparator) const override {
        const std::optional<double>& typed = typed_[static_cast<std::size_t>(FieldSlot(id))];
        return typed ? *typed : MemoryWindow::FieldNumber(id, decimalSeparator);
    }

    // Types an input, which the hooks do not see, with the number that the command is to read from it.
    void Type(FieldId id, std::string_view text, double number) {
        Put(id, text);
        typed_[static_cast<std::size_t>(FieldSlot(id))] = number;
    }
    // Empties the window and the record, before the next command.
    void Start() {
        Reset();
        typed_.fill(std::nullopt);
        events_.clear();
    }
    const std::vector<Event>& Events() const { return events_; }

private:
    FieldHook hook_;
    RecordHook recordHook_;
    const WorkingSet* watched_ = nullptr;
    std::array<std::optional<double>, TotalFieldCount> typed_{};
    std::vector<Event> events_;
};

} // namespace hte::explain
