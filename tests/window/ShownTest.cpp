// The window after a command is what engine/Shown.h reads from the conversion of the same numbers: every
// field's text, the messages in order and how the command ended, for every command and every way a
// conversion ends. The worked steps render the window from there, so this is what keeps their last table
// the window's own.
#include "engine/Shown.h"
#include "base/NumberText.h"
#include "engine/Conversion.h"
#include "engine/Messages.h"
#include "grid/Readers.h"
#include "tests/support/AppFixture.h"
#include "window/FormFields.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace hte::base;
using namespace hte::engine;
using namespace hte::grid;
using namespace hte::window;

namespace hte::test {
namespace {

// Text with three decimals and the given separator, as a user would type it: 401234.5 with ","
// gives "401234,500". A value printed without a point comes back unchanged.
std::string Fixed3(double value, const char* separator) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string s = text;
    if (const std::size_t point = s.find('.'); point != std::string::npos) {
        s.replace(point, 1, separator);
    }
    return s;
}

// One command on one set of typed texts. Outcome and Messages are written out by hand, so the
// window and the conversion are each held to them and cannot agree on a wrong ending unnoticed.
struct Case {
    const char* Name;
    InputForm Form;
    std::array<std::string, 3> Texts;
    CommandOutcome Outcome;
    std::vector<std::string_view> Messages;
    bool FailReads = false; // every node record read fails
};

// Runs the case on a fresh window with the small grid (3 x 4 nodes, E 400000 .. 406000, N 2100000 ..
// 2104000) and compares the window with what the conversion of the numbers it read shows.
void Check(const Case& c, const std::string& separator) {
    SCOPED_TRACE(std::string(c.Name) + ", separator " + separator);
    auto log = std::make_shared<ReadLog>();
    AppHarness h(AppOptions{separator, RecordingOpener(log)});
    ASSERT_TRUE(h.LoadSmallGrid());
    if (c.FailReads) {
        // Switched on only after LoadSmallGrid, because the load itself has to succeed before a
        // failing node read can be tested.
        log->FailFromRead = 0;
        log->Reads.clear();
    }
    const std::array<FieldId, 3>& inputs = InputFieldsOf(c.Form);
    std::array<double, 3> numbers{};
    for (std::size_t k = 0; k < 3; ++k) {
        h.Type(inputs[k], c.Texts[k]);
        // The typed text goes through ParseNumber with the window's separator, so the conversion
        // below starts from the text's parsed value, not from a number written separately in the
        // case.
        numbers[k] = ParseNumber(c.Texts[k], separator);
    }
    // Run is a pointer to the application's member function for this form, hence the call through
    // .* on h.App.
    EXPECT_EQ((h.App.*FieldsOf(c.Form).Run)(), c.Outcome);

    auto reads = std::make_shared<ReadLog>();
    // A second reader on the same file, with its own log. It must fail exactly when the window's
    // reader does, or the two sides would end differently.
    reads->FailFromRead = c.FailReads ? std::optional<int>(0) : std::nullopt;
    RecordingReader reader(OpenPreadReader(h.Dir.File("grid.dne")).Reader, reads);
    const Conversion conversion =
        Convert(ConversionGrid{SmallGridHeader(), &reader}, c.Form, numbers[0], numbers[1], numbers[2]);
    EXPECT_EQ(CommandOutcomeOf(conversion), c.Outcome);
    const std::vector<std::string_view> messages = MessagesOf(conversion);
    EXPECT_EQ(messages, c.Messages);
    // The order and the number of messages count too, not only their texts.
    EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.end()), h.Window.Messages);
    const std::array<std::string, TotalFieldCount> shown = ShownTexts(conversion, c.Texts, separator);
    // Goes through the values, not the fields: FieldOf gives the field of each value and FieldSlot
    // its place in the array. Fields that stand for no value are not compared.
    for (std::size_t k = 0; k < ValueCount; ++k) {
        const FieldId id = FieldOf(static_cast<Value>(k));
        EXPECT_EQ(shown[static_cast<std::size_t>(FieldSlot(id))], h.Text(id)) << FieldName(id);
    }
}

TEST(Shown, TheWindowAfterACommandIsWhatTheConversionShows) {
    // Positions inside the small grid in each system, from one conversion of a TM07 position in it.
    auto reader = std::make_shared<ReadLog>();
    TempDir dir;
    WriteGrid(dir.File("small.dne"), SmallGridHeader(), SmallGridCodes);
    RecordingReader small(OpenPreadReader(dir.File("small.dne")).Reader, reader);
    // The point lies 1234.5 m east and north of the origin (400000, 2100000), so inside the first
    // 2000 m cell. Its TM87 and X, Y, Z results become the inputs of the other two forms, which
    // keeps them inside the grid without fixed numbers.
    const Conversion inside =
        Convert(ConversionGrid{SmallGridHeader(), &small}, InputForm::Tm07, 401234.5, 2101234.5, 10.0);
    // The cases below type these results, so nothing after this would make sense if the conversion
    // had not succeeded.
    ASSERT_EQ(inside.Result, Outcome::Ok);

    for (const char* separator : {".", ","}) {
        const auto fixed = [separator](double v) { return Fixed3(v, separator); };
        // Built anew for each separator, because the texts from fixed depend on it. 398000 is one
        // 2000 m cell west of the edge at 400000. 1e400 is beyond the largest double (about
        // 1.8e308) and so is infinite on input, whereas 1e308 is still finite and only overflows
        // once it is squared. "-0" compares equal to zero, and texts without a number end as a
        // zero input too.
        const Case cases[] = {
            {"TM07 inside", InputForm::Tm07, {"401234.5", "2101234.5", "10"}, CommandOutcome::Done, {}},
            {"TM87 inside",
             InputForm::Tm87,
             {fixed(inside.Tm87.E), fixed(inside.Tm87.N), fixed(inside.Tm87.H)},
             CommandOutcome::Done,
             {}},
            {"HTRS07 X, Y, Z inside",
             InputForm::Xyz07,
             {fixed(inside.Xyz07.X), fixed(inside.Xyz07.Y), fixed(inside.Xyz07.Z)},
             CommandOutcome::Done,
             {}},
            {"TM07 west of the grid",
             InputForm::Tm07,
             {"398000", "2101000", "10"},
             CommandOutcome::OutOfGrid,
             {engine::Msg::OutOfRange}},
            {"TM87 outside",
             InputForm::Tm87,
             {"603980.393", "3911205.236", "60"},
             CommandOutcome::OutOfGrid,
             {engine::Msg::OutOfRange}},
            {"HTRS07 X, Y, Z outside",
             InputForm::Xyz07,
             {"4608439.946", "2026303.003", "3903411.446"},
             CommandOutcome::OutOfGrid,
             {engine::Msg::OutOfRange}},
            {"TM07 node records not read",
             InputForm::Tm07,
             {"401234.5", "2101234.5", "10"},
             CommandOutcome::ReadFailed,
             {engine::Msg::GridReadFailed},
             true},
            {"TM87 node records not read",
             InputForm::Tm87,
             {fixed(inside.Tm87.E), fixed(inside.Tm87.N), fixed(inside.Tm87.H)},
             CommandOutcome::ReadFailed,
             {engine::Msg::GridReadFailed},
             true},
            {"a zero E",
             InputForm::Tm07,
             {"0", "2101000", "10"},
             CommandOutcome::ZeroInput,
             {engine::Msg::ZeroTm07}},
            {"no number at all",
             InputForm::Tm87,
             {"abc", "", "x"},
             CommandOutcome::ZeroInput,
             {engine::Msg::ZeroTm87}},
            {"a zero Y",
             InputForm::Xyz07,
             {"4608439", "-0", "1"},
             CommandOutcome::ZeroInput,
             {engine::Msg::ZeroXyz}},
            {"an infinite input",
             InputForm::Tm07,
             {"1e400", "2101000", "0"},
             CommandOutcome::NonFinite,
             {engine::Msg::NonFinite}},
            {"a result that is not finite",
             InputForm::Xyz07,
             {"1e308", "1e308", "1e308"},
             CommandOutcome::NonFinite,
             {engine::Msg::NonFinite}},
            {"an infinite TM87 height",
             InputForm::Tm87,
             {"600000", "4000000", "1e400"},
             CommandOutcome::NonFinite,
             {engine::Msg::NonFinite}},
            {"TM07 far from any grid",
             InputForm::Tm07,
             {"4.3e12", "4.3e12", "0"},
             CommandOutcome::FarOutside,
             {engine::Msg::FarOutside}},
        };
        for (const Case& c : cases) {
            // Each case gets its own window and grid file, so no text or message carries over from
            // the one before.
            Check(c, separator);
        }
    }
}

} // namespace
} // namespace hte::test
