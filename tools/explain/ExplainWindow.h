// The window that the explanations run the commands against: field texts and label captions in memory,
// messages kept in order, the sketch ignored, the file dialog answered with the grid's name. It is the one
// place where the explanations depend on a window without a display.
#pragma once

#include "core/WindowInterface.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hte::explain {

class ExplainWindow : public WindowInterface {
public:
    // Called with every text a command writes into a field, before it is kept; a test uses it to make a
    // command's result differ from the worked steps.
    using FieldHook = std::function<void(FieldId, std::string&)>;

    ExplainWindow(std::string gridName, FieldHook hook)
        : gridName_(std::move(gridName)), hook_(std::move(hook)) {}

    std::string FieldText(FieldId id) const override { return fields_[Slot(id)]; }
    void SetFieldText(FieldId id, std::string_view text) override {
        std::string kept(text);
        if (hook_ && writing_) {
            hook_(id, kept);
        }
        fields_[Slot(id)] = std::move(kept);
    }
    void SetLabelCaption(LabelId, std::string_view) override {}
    void ClearSketch() override {}
    void DrawCircle(double, double, double, Rgb) override {}
    void SetPoint(double, double, Rgb) override {}
    void ShowMessage(std::string_view text) override { Messages.emplace_back(text); }
    std::optional<std::string> AskOpenFile(std::string_view) override { return gridName_; }
    void EndProgram() override {}

    // Empties every field and forgets the messages; inputs are typed with Type, which the hook does not see.
    void Reset() {
        fields_.fill(std::string());
        Messages.clear();
    }
    void Type(FieldId id, std::string_view text) {
        writing_ = false;
        SetFieldText(id, text);
        writing_ = true;
    }

    std::vector<std::string> Messages;

private:
    static std::size_t Slot(FieldId id) {
        return id.Index >= 0 && id.Index < FieldCount(id.Group) ? static_cast<std::size_t>(FieldSlot(id)) : 0;
    }

    std::string gridName_;
    FieldHook hook_;
    bool writing_ = true;
    std::array<std::string, TotalFieldCount> fields_{};
};

} // namespace hte::explain
