// The window's row of each form: the three input fields, in the order the values are typed, and the button
// of the row. The geodetic forms use the row of the command they go through (engine/Forms.h).
#pragma once

#include "engine/Forms.h"
#include "window/Application.h"
#include "window/WindowInterface.h"

#include <array>

namespace hte {

struct FormFields {
    std::array<FieldId, 3> Inputs;        // the fields of the row, in the order the values are typed
    CommandOutcome (Application::*Run)(); // the button of the row
};

// In the order of InputForm.
inline constexpr std::array<FormFields, 5> FormRows{{
    {{Text2(0), Text2(1), Text2(4)}, &Application::ConvertFromHtrs07Xyz},
    {{Text2(5), Text2(6), Text2(7)}, &Application::ConvertFromTm07},
    {{Text4(2), Text4(3), Text4(4)}, &Application::ConvertFromTm87},
    {{Text2(0), Text2(1), Text2(4)}, &Application::ConvertFromHtrs07Xyz},
    {{Text4(2), Text4(3), Text4(4)}, &Application::ConvertFromTm87},
}};

constexpr const FormFields& FieldsOf(InputForm id) {
    return FormRows[static_cast<std::size_t>(id)];
}

} // namespace hte
