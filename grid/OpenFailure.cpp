#include "grid/OpenFailure.h"

#include <array>
#include <cerrno>
#include <string_view>
#include <system_error>

namespace hte::grid {

namespace {

struct OpenFailureWords {
    OpenFailure Failure;
    // The English reason is the system's text of this errno where one fits (0: English below instead), so
    // that the tools word these failures as every other program on the system does.
    int SystemError;
    std::string_view English;
    std::string_view Greek;
};

// In the order of OpenFailure, from Missing to CutShort.
constexpr std::array<OpenFailureWords, 5> Words{{
    {OpenFailure::Missing, ENOENT, {}, "δεν υπάρχει"},
    {OpenFailure::NoPermission, EACCES, {}, "δεν επιτρέπεται η ανάγνωση"},
    {OpenFailure::Folder, EISDIR, {}, "είναι φάκελος, όχι αρχείο"},
    {OpenFailure::NotRegular, 0, "not a regular file", "δεν είναι κανονικό αρχείο"},
    {OpenFailure::CutShort, 0, "the file became shorter while it was read",
     "έγινε μικρότερο κατά την ανάγνωση"},
}};

// The standard library's message for an errno, without strerror's shared buffer.
std::string SystemText(int error) {
    return std::generic_category().message(error);
}

} // namespace

std::string OpenFailureText(OpenFailure failure, int systemError, Language language) {
    if (failure == OpenFailure::None) {
        return {};
    }
    for (const OpenFailureWords& words : Words) {
        if (words.Failure != failure) {
            continue;
        }
        if (language == Language::El) {
            return std::string(words.Greek);
        }
        return words.SystemError != 0 ? SystemText(words.SystemError) : std::string(words.English);
    }
    return SystemText(systemError);
}

} // namespace hte::grid
