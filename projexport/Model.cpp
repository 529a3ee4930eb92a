#include "projexport/Model.h"

#include "core/Application.h"
#include "core/MemoryWindow.h"

namespace hte::projexport {

namespace {

// A window without a display that also keeps each number the commands show as the double it is, before
// the display pattern rounds it.
class ValueWindow final : public MemoryWindow {
public:
    // The grid itself is handed over by the opener; the path only names it.
    ValueWindow() : MemoryWindow("grid") {}
    void SetFieldNumber(FieldId id, double value, const NumberFormat& format) override {
        if (Valid(id)) {
            values_[static_cast<std::size_t>(FieldSlot(id))] = value;
        }
        MemoryWindow::SetFieldNumber(id, value, format);
    }
    double Value(FieldId id) const { return values_[static_cast<std::size_t>(FieldSlot(id))]; }

private:
    std::array<double, TotalFieldCount> values_{};
};

} // namespace

struct Model::Engine {
    explicit Engine(const ToolGrid& grid)
        : app(window, AppOptions{".", [&grid](const std::string&) {
                                     OpenResult result;
                                     result.Reader = ShareReader(grid.Reader);
                                     return result;
                                 }}) {
        window.KeepNumbers(true);
        app.StartUp();
        app.LoadGrid();
    }

    // Types the three numbers into the fields of one row, runs its command and reads the three fields of
    // the other row; nothing unless every output was written.
    std::optional<Triple> Run(const std::array<FieldId, 3>& inputs, CommandOutcome (Application::*command)(),
                              const std::array<FieldId, 3>& outputs, const Triple& numbers) {
        window.Reset();
        for (std::size_t k = 0; k < 3; ++k) {
            window.PutNumber(inputs[k], numbers[k]);
        }
        if ((app.*command)() != CommandOutcome::Done) {
            return std::nullopt;
        }
        return Triple{window.Value(outputs[0]), window.Value(outputs[1]), window.Value(outputs[2])};
    }

    ValueWindow window;
    Application app;
};

Model::Model(const ToolGrid& grid) : engine_(std::make_unique<Engine>(grid)) {}

Model::~Model() = default;

std::optional<Triple> Model::Tm07ToTm87(const Triple& tm07) {
    return engine_->Run({Text2(5), Text2(6), Text2(7)}, &Application::ConvertFromTm07,
                        {Text4(2), Text4(3), Text4(4)}, tm07);
}

std::optional<Triple> Model::Tm87ToTm07(const Triple& tm87) {
    return engine_->Run({Text4(2), Text4(3), Text4(4)}, &Application::ConvertFromTm87,
                        {Text2(5), Text2(6), Text2(7)}, tm87);
}

} // namespace hte::projexport
