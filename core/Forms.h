// The forms in which a point is given, one table for every front end: the window's three rows of input
// fields with their commands, and the latitude, longitude and height forms of the command-line programs,
// which reach the window's HTRS07 X, Y, Z command (geo07) or its TM87 command (geo87) after one rounding to
// the millimetre. The batch converter, the grid tool's check, the worked steps, the browser page and the
// fuzzers all take a form's name, its input fields and its command from here.
#pragma once

#include "core/Application.h"
#include "core/WindowInterface.h"
#include "engine/Conversion.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace hte {

struct Form {
    InputForm Id;
    std::string_view Name;                // as --from names it: "xyz07", "tm07", "tm87", "geo07", "geo87"
    InputForm Command;                    // the form whose window row and command the point goes through
    std::array<FieldId, 3> Inputs;        // the fields of that row, in the order the values are typed
    CommandOutcome (Application::*Run)(); // the button of that row
    bool Geodetic;                        // given as latitude, longitude and height
};

// In the order of InputForm.
inline constexpr std::array<Form, 5> Forms{{
    {InputForm::Xyz07,
     "xyz07",
     InputForm::Xyz07,
     {Text2(0), Text2(1), Text2(4)},
     &Application::ConvertFromHtrs07Xyz,
     false},
    {InputForm::Tm07,
     "tm07",
     InputForm::Tm07,
     {Text2(5), Text2(6), Text2(7)},
     &Application::ConvertFromTm07,
     false},
    {InputForm::Tm87,
     "tm87",
     InputForm::Tm87,
     {Text4(2), Text4(3), Text4(4)},
     &Application::ConvertFromTm87,
     false},
    {InputForm::Geo07,
     "geo07",
     InputForm::Xyz07,
     {Text2(0), Text2(1), Text2(4)},
     &Application::ConvertFromHtrs07Xyz,
     true},
    {InputForm::Geo87,
     "geo87",
     InputForm::Tm87,
     {Text4(2), Text4(3), Text4(4)},
     &Application::ConvertFromTm87,
     true},
}};

constexpr const Form& FormOf(InputForm id) {
    return Forms[static_cast<std::size_t>(id)];
}

// The form named so, or nullptr.
constexpr const Form* FindForm(std::string_view name) {
    for (const Form& form : Forms) {
        if (form.Name == name) {
            return &form;
        }
    }
    return nullptr;
}

// The names of all forms in their order, for help and usage texts: each joined to the next by between, the
// last by last ("xyz07|tm07|tm87|geo07|geo87", "xyz07, tm07, tm87, geo07 or geo87").
inline std::string FormNames(std::string_view between, std::string_view last) {
    std::string names;
    for (std::size_t k = 0; k < Forms.size(); ++k) {
        if (k > 0) {
            names += k + 1 == Forms.size() ? last : between;
        }
        names += Forms[k].Name;
    }
    return names;
}

// The three forms that the window itself takes, in the order of its rows' buttons.
inline constexpr std::array<InputForm, 3> WindowForms{InputForm::Xyz07, InputForm::Tm07, InputForm::Tm87};

} // namespace hte
