// The table of input forms: each name finds its form, and each window form's input fields are the ones its
// command reads, so that every front end that types a point into them and presses the form's button gets
// the conversion of that point.
#include "window/FormFields.h"

#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace hte::engine;
using namespace hte::window;

namespace hte::test {
namespace {

TEST(FormsTest, NamesFindTheirFormsAndTheGeodeticFormsUseAWindowRow) {
    for (const Form& form : Forms) {
        EXPECT_EQ(&FormOf(form.Id), &form) << form.Name;
        EXPECT_EQ(FindForm(form.Name), &form) << form.Name;
        const Form& command = FormOf(form.Command);
        EXPECT_FALSE(command.Geodetic) << form.Name;
        EXPECT_EQ(FieldsOf(command.Id).Inputs, FieldsOf(form.Id).Inputs) << form.Name;
        EXPECT_EQ(FieldsOf(command.Id).Run, FieldsOf(form.Id).Run) << form.Name;
    }
    EXPECT_EQ(FindForm("tm88"), nullptr);
    EXPECT_EQ(FindForm(""), nullptr);
    EXPECT_EQ(FormNames("|", "|"), "xyz07|tm07|tm87|geo07|geo87");
    EXPECT_EQ(FormNames(", ", " or "), "xyz07, tm07, tm87, geo07 or geo87");
}

// One point inside the known-field grid, in each of the window's three forms, as the window shows them.
std::array<std::array<std::string, 3>, 3> OnePointInEachForm() {
    AppHarness h;
    EXPECT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
    const Form& tm07 = FormOf(InputForm::Tm07);
    const std::array<std::string, 3> typed{"500500.000", "2100500.000", "100.000"};
    for (std::size_t k = 0; k < 3; ++k) {
        h.Type(FieldsOf(tm07.Id).Inputs[k], typed[k]);
    }
    EXPECT_EQ((h.App.*FieldsOf(tm07.Id).Run)(), CommandOutcome::Done);
    std::array<std::array<std::string, 3>, 3> texts;
    for (std::size_t f = 0; f < WindowForms.size(); ++f) {
        for (std::size_t k = 0; k < 3; ++k) {
            texts[f][k] = h.Text(FieldsOf(WindowForms[f]).Inputs[k]);
        }
    }
    return texts;
}

TEST(FormsTest, EachWindowFormsCommandReadsItsOwnInputFields) {
    const auto texts = OnePointInEachForm();
    for (std::size_t f = 0; f < WindowForms.size(); ++f) {
        const Form& form = FormOf(WindowForms[f]);
        for (std::size_t typedInto = 0; typedInto < WindowForms.size(); ++typedInto) {
            AppHarness h;
            ASSERT_TRUE(h.Load(KnownFieldHeader(), KnownFieldCodes));
            const Form& other = FormOf(WindowForms[typedInto]);
            for (std::size_t k = 0; k < 3; ++k) {
                h.Type(FieldsOf(other.Id).Inputs[k], texts[typedInto][k]);
            }
            // Typed into its own fields the point converts and stays as typed; typed into another row's
            // fields it leaves this command's inputs empty.
            const bool own = typedInto == f;
            EXPECT_EQ((h.App.*FieldsOf(form.Id).Run)(),
                      own ? CommandOutcome::Done : CommandOutcome::ZeroInput)
                << form.Name << " after typing into the fields of " << other.Name;
            if (own) {
                for (std::size_t k = 0; k < 3; ++k) {
                    EXPECT_EQ(h.Text(FieldsOf(form.Id).Inputs[k]), texts[f][k]) << form.Name;
                }
            }
        }
    }
}

} // namespace
} // namespace hte::test
