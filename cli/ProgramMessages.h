// The few lines that every command-line program writes the same way: "PROGRAM: problem" on standard error
// with control bytes escaped (so that a name from outside cannot act on the terminal), a usage error that
// points to --help, and the answer to --help and --version.
#pragma once

#include "cli/Options.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace hte::cli {

// "PROGRAM: problem" and "Try 'PROGRAM --help'."; returns 2, the status of a usage error.
int UsageError(std::ostream& err, std::string_view program, const std::string& problem);

// "PROGRAM: problem"; returns status.
int Fail(std::ostream& err, std::string_view program, const std::string& problem, int status = 2);

// With --help the help text, else with --version "PROGRAM VERSION": the status 0 of a run that ends there;
// nothing when neither was asked for.
std::optional<int> AnswerHelpOrVersion(const CommonFlags& given, std::string_view helpText,
                                       std::string_view program, std::ostream& out);

} // namespace hte::cli
