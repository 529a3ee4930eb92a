// Shared pieces of the benchmarks: a window without a display and a fixed set of points over Greece.
#pragma once

#include "core/WindowInterface.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace hte::bench {

// Fields in an array; the sketch, messages and end of program cost nothing; the dialog answers with one path.
class BenchWindow : public WindowInterface {
public:
    explicit BenchWindow(std::string gridPath = {}) : gridPath_(std::move(gridPath)) {}
    std::string FieldText(FieldId id) const override { return Fields[static_cast<std::size_t>(FieldSlot(id))]; }
    void SetFieldText(FieldId id, std::string_view text) override {
        Fields[static_cast<std::size_t>(FieldSlot(id))].assign(text);
    }
    void SetLabelCaption(LabelId, std::string_view) override {}
    void ClearSketch() override {}
    void DrawCircle(double, double, double, Rgb) override {}
    void SetPoint(double, double, Rgb) override {}
    void ShowMessage(std::string_view) override { ++MessageCount; }
    std::optional<std::string> AskOpenFile(std::string_view) override { return gridPath_; }
    void EndProgram() override {}

    std::array<std::string, TotalFieldCount> Fields{};
    long MessageCount = 0;

private:
    std::string gridPath_;
};

// One point in its three input forms, as the fields would hold them (three decimals).
struct BenchPoint {
    double X07, Y07, Z07; // HTRS07 Cartesian, metres
    double E07, N07, H07; // TM07, northing with the false northing of -2,000,000 m
    std::array<std::string, 3> Xyz07Text, Tm07Text, Tm87Text;
};

// A deterministic scatter of points inside the synthetic demo grid (TM07 E 200 to 800 km, N 1900 to 2600 km,
// heights 0 to 2000 m); the TM87 forms come from one conversion of each through the engine.
const std::vector<BenchPoint>& Points(const std::string& gridPath);

// The synthetic demo grid made by the build.
const std::string& DemoGridPath();

} // namespace hte::bench
