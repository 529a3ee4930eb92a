/*
 * Writes a program's messages to the streams its caller passes in and returns an exit status,
 * leaving it to the caller to end the run.
 */
#include "cli/ProgramMessages.h"

#include "survey/Csv.h"

namespace hte::cli {

using namespace hte::survey;

int UsageError(std::ostream& err, std::string_view program, const std::string& problem) {
    // Only problem goes through MessageText; program is written as given, so pass a fixed name.
    err << program << ": " << MessageText(problem) << "\nTry '" << program << " --help'.\n";
    return 2;
}

int Fail(std::ostream& err, std::string_view program, const std::string& problem, int status) {
    err << program << ": " << MessageText(problem) << "\n";
    return status;
}

std::optional<int> AnswerHelpOrVersion(const CommonFlags& given, std::string_view helpText,
                                       std::string_view program, std::ostream& out) {
    if (given.Help) {
        out << helpText;
        return 0;
    }
    if (given.Version) {
        out << program << " " << HTE_VERSION << "\n";
        return 0;
    }
    // Empty means carry on, unlike a contained 0, so callers must test whether a value is present,
    // not whether it is zero.
    return std::nullopt;
}

} // namespace hte::cli
