// The window's row of each form: the three input fields (engine/Fields.h), in the order the values are
// typed, and the button of the row. The geodetic forms use the row of the command they go through
// (engine/Forms.h).
#pragma once

#include "engine/Fields.h"
#include "engine/Forms.h"
#include "window/Application.h"
#include "window/WindowInterface.h"

#include <array>

namespace hte::window {

struct FormFields {
    std::array<engine::FieldId, 3> Inputs;        // the fields of the row, in the order the values are typed
    engine::CommandOutcome (Application::*Run)(); // the button of the row
};

// In the order of InputForm.
inline constexpr std::array<FormFields, 5> FormRows{{
    {engine::InputFieldsOf(engine::InputForm::Xyz07), &Application::ConvertFromHtrs07Xyz},
    {engine::InputFieldsOf(engine::InputForm::Tm07), &Application::ConvertFromTm07},
    {engine::InputFieldsOf(engine::InputForm::Tm87), &Application::ConvertFromTm87},
    {engine::InputFieldsOf(engine::InputForm::Geo07), &Application::ConvertFromHtrs07Xyz},
    {engine::InputFieldsOf(engine::InputForm::Geo87), &Application::ConvertFromTm87},
}};

constexpr const FormFields& FieldsOf(engine::InputForm id) {
    return FormRows[static_cast<std::size_t>(id)];
}

} // namespace hte::window
