// htrs-egsa-convert's command line: options, the input and output files, and the run.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace hte::apps {

// The command line of htrs-egsa-convert (arguments without the program name).
int ConvertMain(const std::vector<std::string>& args, std::istream& standardInput,
                std::ostream& standardOutput, std::ostream& err);

extern const char* const ConvertHelp;

} // namespace hte::apps
