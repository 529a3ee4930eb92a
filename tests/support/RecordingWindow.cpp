/*
 * Records what an application does to its window. Field writes also go on to MemoryWindow, while
 * sketch operations and messages are only stored. Each of these adds to its own list and to Log,
 * which keeps the order across kinds. File dialogs are answered from a queue filled beforehand and
 * leave no entry in Log.
 */
#include "tests/support/RecordingWindow.h"

using namespace hte::engine;
using namespace hte::window;

namespace hte::test {

void RecordingWindow::SetFieldText(FieldId id, std::string_view text) {
    MemoryWindow::SetFieldText(id, text);
    Writes.push_back(id);
    Log.push_back(FieldName(id));
}

void RecordingWindow::ClearSketch() {
    Sketch.push_back({SketchOp::Kind::Clear, 0, 0, 0, {}});
    Log.emplace_back("Clear");
}

void RecordingWindow::DrawCircle(double centreX, double centreY, double radius, Rgb colour) {
    Sketch.push_back({SketchOp::Kind::Circle, centreX, centreY, radius, colour});
    Log.emplace_back("Circle");
}

void RecordingWindow::SetPoint(double x, double y, Rgb colour) {
    Sketch.push_back({SketchOp::Kind::Point, x, y, 0, colour});
    Log.emplace_back("Point");
}

void RecordingWindow::ShowMessage(std::string_view text) {
    Messages.emplace_back(text);
    Log.emplace_back("Message");
}

std::optional<std::string> RecordingWindow::AskOpenFile(std::string_view filter) {
    // The filter is recorded even when the dialog ends in a cancel.
    DialogFilters.emplace_back(filter);
    if (DialogAnswers.empty()) {
        return std::nullopt;
    }
    auto answer = DialogAnswers.front();
    DialogAnswers.pop_front();
    return answer;
}

// DialogAnswers is left alone, so answers queued for later dialogs survive.
void RecordingWindow::ForgetRecords() {
    Messages.clear();
    DialogFilters.clear();
    Sketch.clear();
    Writes.clear();
    Log.clear();
}

} // namespace hte::test
