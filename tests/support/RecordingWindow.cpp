#include "tests/support/RecordingWindow.h"

namespace hte::test {

std::string RecordingWindow::FieldText(FieldId id) const { return Fields[FieldSlot(id)]; }

void RecordingWindow::SetFieldText(FieldId id, std::string_view text) {
    Fields[FieldSlot(id)] = std::string(text);
    Writes.push_back(id);
}

void RecordingWindow::SetLabelCaption(LabelId id, std::string_view caption) {
    Labels[static_cast<int>(id)] = std::string(caption);
}

void RecordingWindow::ClearSketch() { Sketch.push_back({SketchOp::Kind::Clear, 0, 0, 0, {}}); }

void RecordingWindow::DrawCircle(double centreX, double centreY, double radius, Rgb colour) {
    Sketch.push_back({SketchOp::Kind::Circle, centreX, centreY, radius, colour});
}

void RecordingWindow::SetPoint(double x, double y, Rgb colour) {
    Sketch.push_back({SketchOp::Kind::Point, x, y, 0, colour});
}

void RecordingWindow::ShowMessage(std::string_view text) { Messages.emplace_back(text); }

std::optional<std::string> RecordingWindow::AskOpenFile(std::string_view filter) {
    DialogFilters.emplace_back(filter);
    if (DialogAnswers.empty()) {
        return std::nullopt;
    }
    auto answer = DialogAnswers.front();
    DialogAnswers.pop_front();
    return answer;
}

void RecordingWindow::EndProgram() { ++EndCount; }

} // namespace hte::test
