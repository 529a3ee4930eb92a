// A window without a display for the command-line tools: the 26 fields in an array, messages collected,
// the sketch ignored and the file dialog answered with a fixed path.
#pragma once

#include "core/WindowInterface.h"

#include <array>
#include <string>
#include <vector>

namespace hte::tools {

class HeadlessWindow : public WindowInterface {
public:
    explicit HeadlessWindow(std::string gridPath) : gridPath_(std::move(gridPath)) {}

    std::string FieldText(FieldId id) const override;
    void SetFieldText(FieldId id, std::string_view text) override;
    void SetLabelCaption(LabelId id, std::string_view caption) override;
    void ClearSketch() override {}
    void DrawCircle(double, double, double, Rgb) override {}
    void SetPoint(double, double, Rgb) override {}
    void ShowMessage(std::string_view text) override { messages_.emplace_back(text); }
    std::optional<std::string> AskOpenFile(std::string_view) override { return gridPath_; }
    void EndProgram() override { ended_ = true; }

    // Empties every field and forgets the messages: each point starts from an empty window.
    void Reset();
    const std::string& Field(FieldId id) const;
    const std::vector<std::string>& Messages() const { return messages_; }
    const std::string& Label(LabelId id) const { return labels_[static_cast<std::size_t>(id)]; }
    bool Ended() const { return ended_; }

private:
    static bool Valid(FieldId id) { return id.Index >= 0 && id.Index < FieldCount(id.Group); }

    std::string gridPath_;
    std::array<std::string, TotalFieldCount> fields_{};
    std::array<std::string, 4> labels_{};
    std::vector<std::string> messages_;
    bool ended_ = false;
};

} // namespace hte::tools
