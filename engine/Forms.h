// The forms in which a point is given, one table for every front end: the window's three rows (HTRS07 X, Y,
// Z; TM07 E, N, H; TM87 E, N, H) and the latitude, longitude and height forms of the command-line programs,
// which reach the HTRS07 X, Y, Z command (geo07) or the TM87 command (geo87) after one rounding to the
// millimetre. The batch converter, the grid tool's check, the worked steps, the browser page and the fuzzers
// all take a form's name and its command from here (the window's fields of each row: window/FormFields.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace hte::engine {

enum class InputForm : std::uint8_t { Xyz07, Tm07, Tm87, Geo07, Geo87 };

struct Form {
    InputForm Id;
    std::string_view Name; // as --from names it: "xyz07", "tm07", "tm87", "geo07", "geo87"
    InputForm Command;     // the form whose command the point goes through
    bool Geodetic;         // given as latitude, longitude and height
};

// In the order of InputForm.
inline constexpr std::array<Form, 5> Forms{{
    {InputForm::Xyz07, "xyz07", InputForm::Xyz07, false},
    {InputForm::Tm07, "tm07", InputForm::Tm07, false},
    {InputForm::Tm87, "tm87", InputForm::Tm87, false},
    {InputForm::Geo07, "geo07", InputForm::Xyz07, true},
    {InputForm::Geo87, "geo87", InputForm::Tm87, true},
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

} // namespace hte::engine
