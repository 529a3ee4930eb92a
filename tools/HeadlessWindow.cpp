/*
 * Keeps the texts and captions set on a window without a display, and drops writes whose id is out
 * of range.
 */
#include "tools/HeadlessWindow.h"

#include <cstring>

namespace hte::tools {

void HeadlessWindow::SetFieldText(FieldId id, std::string_view text) {
    if (!Valid(id)) {
        return;
    }
    const auto slot = static_cast<std::size_t>(FieldSlot(id));
    if (text.size() <= InlineCapacity) {
        if (!text.empty()) {
            std::memmove(inline_[slot].data(), text.data(), text.size()); // the text may be this field's own
        }
    } else {
        long_[slot].assign(text);
    }
    sizes_[slot] = text.size();
}

void HeadlessWindow::SetLabelCaption(LabelId id, std::string_view caption) {
    const auto slot = static_cast<std::size_t>(id);
    // A negative id would become a huge slot, so this one comparison covers both ends.
    if (slot < labels_.size()) {
        labels_[slot].assign(caption);
    }
}

} // namespace hte::tools
