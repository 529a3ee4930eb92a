/*
 * Names the labels and gives the default reading and writing of numbers, both of which go through
 * a field's text.
 */
#include "window/WindowInterface.h"

namespace hte::window {

using namespace hte::base;

using namespace hte::engine;

std::string LabelName(LabelId id) {
    switch (id) {
    case LabelId::Label1:
        return "Label1";
    case LabelId::Label13_0:
        return "Label13(0)";
    case LabelId::Label13_1:
        return "Label13(1)";
    case LabelId::Label13_2:
        return "Label13(2)";
    }
    // Reached only by a value outside the four enumerators, which gets an empty name.
    return {};
}

double WindowInterface::FieldNumber(FieldId id, std::string_view decimalSeparator) const {
    return ParseNumber(FieldText(id), decimalSeparator);
}

void WindowInterface::SetFieldNumber(FieldId id, double value, const NumberFormat& format) {
    SetFieldText(id, FormatNumber(value, format));
}

} // namespace hte::window
