// The batch converter's window keeps the numbers the commands show as values and types its inputs with the
// numbers it has read from them. Whatever a command does, that window must hold the very texts, messages and
// working values of a window that is given texts only and writes every number as text.
#include "base/NumberText.h"
#include "tests/support/GridFixture.h"
#include "window/Application.h"
#include "window/MemoryWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

using namespace hte::base;
using namespace hte::engine;
using namespace hte::grid;
using namespace hte::window;

namespace hte::test {
namespace {

struct Command {
    const char* Name;
    CommandOutcome (Application::*Run)();
    std::array<FieldId, 3> Inputs;
};

const Command Commands[] = {
    {"ConvertFromHtrs07Xyz", &Application::ConvertFromHtrs07Xyz, {Text2(0), Text2(1), Text2(4)}},
    {"ConvertFromTm07", &Application::ConvertFromTm07, {Text2(5), Text2(6), Text2(7)}},
    {"ConvertFromTm87", &Application::ConvertFromTm87, {Text4(2), Text4(3), Text4(4)}},
};

// A window and its application with the grid loaded.
struct Side {
    explicit Side(const std::string& path, bool keep) : Window(path), App(Window) {
        Window.KeepNumbers(keep);
        App.StartUp();
        App.LoadGrid();
    }
    MemoryWindow Window;
    Application App;
};

std::string Printed(const char* format, double value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), format, value);
    return text.data();
}

TEST(KeptNumbers, GiveTheWindowOfWrittenTextsForEveryCommand) {
    TempDir dir;
    const std::string path = dir.File("grid.dne");
    // 40 x 50 nodes: TM07 E 400000 to 498000, N 2100000 to 2178000; the points fall inside and around it.
    WriteGrid(path, GridHeader{40, 50, 2000.0, 2100000.0, 400000.0}, [](int row, int col) {
        return NodeCodes{static_cast<std::int16_t>((row * 37 + col * 11) % 400 - 200),
                         static_cast<std::int16_t>((row * 13 - col * 29) % 300)};
    });
    Side written(path, false);
    Side kept(path, true);
    Side source(path, false); // makes the HTRS07 inputs
    ASSERT_TRUE(written.App.GridLoaded() && kept.App.GridLoaded() && source.App.GridLoaded());

    std::mt19937_64 rng(87);
    std::uniform_real_distribution<double> east(380000.0, 520000.0);
    std::uniform_real_distribution<double> north(2080000.0, 2200000.0);
    std::uniform_real_distribution<double> height(-50.0, 2500.0);
    const char* const formats[] = {"%.3f", "%.4f", "%.6e", "%.0f", "%.12f"};
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        // The HTRS07 inputs are the Cartesian texts of a TM07 point; some inputs are 0 or beyond any grid.
        std::array<double, 3> tm07{east(rng), north(rng), height(rng)};
        if (i % 97 == 0) {
            tm07[i % 2] = 0.0;
        } else if (i % 89 == 0) {
            tm07[0] = 1e300;
        }
        for (const Command& c : Commands) {
            std::array<std::string, 3> texts;
            if (c.Inputs[0] == Text2(0)) {
                source.Window.Reset();
                for (std::size_t k = 0; k < 3; ++k) {
                    source.Window.Put(Commands[1].Inputs[k], Printed("%.3f", tm07[k]));
                }
                source.App.ConvertFromTm07();
                for (std::size_t k = 0; k < 3; ++k) {
                    texts[k] = source.Window.Field(c.Inputs[k]);
                }
            } else {
                for (std::size_t k = 0; k < 3; ++k) {
                    const double value = k == 1 && c.Inputs[0] == Text4(2) ? tm07[k] + 2000000.0 : tm07[k];
                    texts[k] = Printed(formats[(i + k) % std::size(formats)], value);
                }
            }
            written.Window.Reset();
            kept.Window.Reset();
            for (std::size_t k = 0; k < 3; ++k) {
                written.Window.Put(c.Inputs[k], texts[k]);
                kept.Window.Put(c.Inputs[k], texts[k], ParseNumber(texts[k]));
            }
            SCOPED_TRACE(::testing::Message()
                         << c.Name << " " << texts[0] << " " << texts[1] << " " << texts[2]);
            ASSERT_EQ((written.App.*c.Run)(), (kept.App.*c.Run)());
            for (const FieldId id : MemoryWindow::AllFields()) {
                std::array<char, MemoryWindow::InlineCapacity + 1> row{};
                char* end = row.data();
                if (kept.Window.CopyShortField(id, end)) {
                    ASSERT_EQ(std::string_view(row.data(), static_cast<std::size_t>(end - row.data())),
                              written.Window.Field(id))
                        << FieldName(id);
                }
            }
            ASSERT_EQ(kept.Window.Snapshot(), written.Window.Snapshot());
            ASSERT_EQ(kept.Window.Messages(), written.Window.Messages());
            // WorkingSet has no padding: doubles, and int32 values in pairs.
            ASSERT_EQ(std::memcmp(&kept.App.Ws(), &written.App.Ws(), sizeof(WorkingSet)), 0);
            ++compared;
        }
    }
    EXPECT_EQ(compared, 9000);
}

// A window that does not keep numbers writes each as text through SetFieldText, where a subclass that
// records the program's writes sees it.
TEST(KeptNumbers, OffByDefaultSoEveryNumberGoesThroughSetFieldText) {
    struct Recorder : MemoryWindow {
        void SetFieldText(FieldId id, std::string_view text) override {
            Seen += FieldName(id) + "=" + std::string(text) + ";";
            MemoryWindow::SetFieldText(id, text);
        }
        std::string Seen;
    };
    Recorder window;
    window.SetFieldNumber(Text2(5), 476543.2105, NumberFormat(Pattern::Coordinate));
    window.SetFieldNumber(Text3(0), 0.0, NumberFormat(Pattern::CellIndex));
    EXPECT_EQ(window.Seen, "Text2(5)=476543.211;Text3(0)=;");
    window.KeepNumbers(true);
    const NumberFormat correction(Pattern::Correction, ",");
    window.SetFieldNumber(Text4(0), -0.0456, correction);
    EXPECT_EQ(window.Seen, "Text2(5)=476543.211;Text3(0)=;");
    EXPECT_EQ(window.Field(Text4(0)), "-0,046");
    EXPECT_EQ(window.FieldNumber(Text4(0), ","), -0.046);
}

} // namespace
} // namespace hte::test
