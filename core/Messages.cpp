/*
 * Builds Greek error text for a file that can't be opened: OpenFailureReason words the cause, in a
 * form that CannotOpenGrid can append in parentheses after the path.
 */
#include "core/Messages.h"

#include <system_error>

namespace hte::Msg {

std::string CannotOpenGrid(std::string_view path, std::string_view reason) {
    std::string text = "Δεν ανοίγει το αρχείο: ";
    text += path;
    // An empty reason, as OpenFailure::None yields, ends the message at the path, with no empty
    // "()".
    if (!reason.empty()) {
        text += " (";
        text += reason;
        text += ")";
    }
    return text;
}

std::string OpenFailureReason(OpenFailure failure, int systemError) {
    switch (failure) {
    case OpenFailure::None:
        return {};
    case OpenFailure::Missing:
        return "δεν υπάρχει";
    case OpenFailure::NoPermission:
        return "δεν επιτρέπεται η ανάγνωση";
    case OpenFailure::Folder:
        return "είναι φάκελος, όχι αρχείο";
    case OpenFailure::NotRegular:
        return "δεν είναι κανονικό αρχείο";
    case OpenFailure::CutShort:
        return "έγινε μικρότερο κατά την ανάγνωση";
    // Leaves the switch for the errno text below; systemError is ignored for every other listed
    // failure.
    case OpenFailure::System:
        break;
    }
    // The standard library's message for errno, without strerror's shared buffer.
    return std::generic_category().message(systemError);
}

} // namespace hte::Msg
