// A window for the tests: the in-memory window, with every field write, message and sketch operation
// recorded in order, and the file dialog's answer scripted.
#pragma once

#include "window/MemoryWindow.h"

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace hte::test {

struct SketchOp {
    enum class Kind { Clear, Circle, Point } What = Kind::Clear;
    double X = 0.0;
    double Y = 0.0;
    double Radius = 0.0;
    window::Rgb Colour;
};

class RecordingWindow : public window::MemoryWindow {
public:
    void SetFieldText(engine::FieldId id, std::string_view text) override;
    void ClearSketch() override;
    void DrawCircle(double centreX, double centreY, double radius, window::Rgb colour) override;
    void SetPoint(double x, double y, window::Rgb colour) override;
    void ShowMessage(std::string_view text) override;
    std::optional<std::string> AskOpenFile(std::string_view filter) override;

    // Scripted answers of the file dialog, taken in order; nullopt is a cancel. When none is left, cancel.
    std::deque<std::optional<std::string>> DialogAnswers;

    std::vector<std::string> Messages;
    std::vector<std::string> DialogFilters; // the filter of every dialog shown
    std::vector<SketchOp> Sketch;
    std::vector<engine::FieldId> Writes; // every field written, in order
    // Every write, sketch operation and message in one sequence: "Text2(5)", "Clear", "Circle", "Point",
    // "Message".
    std::vector<std::string> Log;

    // Forgets what has been recorded; fields and labels keep their texts.
    void ForgetRecords();
};

} // namespace hte::test
