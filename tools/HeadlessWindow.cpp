#include "tools/HeadlessWindow.h"

namespace hte::tools {

namespace {
const std::string NoText;
}

std::string HeadlessWindow::FieldText(FieldId id) const { return Field(id); }

const std::string& HeadlessWindow::Field(FieldId id) const {
    return Valid(id) ? fields_[static_cast<std::size_t>(FieldSlot(id))] : NoText;
}

void HeadlessWindow::SetFieldText(FieldId id, std::string_view text) {
    if (Valid(id)) {
        fields_[static_cast<std::size_t>(FieldSlot(id))].assign(text);
    }
}

void HeadlessWindow::SetLabelCaption(LabelId id, std::string_view caption) {
    const auto slot = static_cast<std::size_t>(id);
    if (slot < labels_.size()) {
        labels_[slot].assign(caption);
    }
}

void HeadlessWindow::Reset() {
    for (std::string& field : fields_) {
        field.clear();
    }
    messages_.clear();
}

} // namespace hte::tools
