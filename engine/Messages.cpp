/*
 * Builds the text for a grid file that will not open, putting the reason in parentheses after the
 * path and leaving the parentheses out when the reason is empty.
 */
#include "engine/Messages.h"

#include "grid/OpenFailure.h"

namespace hte::engine::Msg {

using namespace hte::grid;

std::string CannotOpenGrid(std::string_view path, std::string_view reason) {
    std::string text = "Δεν ανοίγει το αρχείο: ";
    text += path;
    if (!reason.empty()) {
        text += " (";
        text += reason;
        text += ")";
    }
    return text;
}

std::string OpenFailureReason(OpenFailure failure, int systemError) {
    return OpenFailureText(failure, systemError, Language::El);
}

} // namespace hte::engine::Msg
