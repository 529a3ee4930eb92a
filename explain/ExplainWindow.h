// The window that the explanations run the commands against: the in-memory window, answering the file
// dialog with the grid's name, with a hook on what the commands write. It is the one place where the
// explanations depend on a window without a display.
#pragma once

#include "core/MemoryWindow.h"

#include <functional>
#include <string>
#include <string_view>

namespace hte::explain {

class ExplainWindow : public MemoryWindow {
public:
    // Called with every text a command writes into a field, before it is kept; a test uses it to make a
    // command's result differ from the worked steps.
    using FieldHook = std::function<void(FieldId, std::string&)>;

    ExplainWindow(std::string gridName, FieldHook hook)
        : MemoryWindow(std::move(gridName)), hook_(std::move(hook)) {}

    void SetFieldText(FieldId id, std::string_view text) override {
        if (!hook_) {
            MemoryWindow::SetFieldText(id, text);
            return;
        }
        std::string kept(text);
        hook_(id, kept);
        MemoryWindow::SetFieldText(id, kept);
    }
    // Types an input, which the hook does not see.
    void Type(FieldId id, std::string_view text) { Put(id, text); }

private:
    FieldHook hook_;
};

} // namespace hte::explain
