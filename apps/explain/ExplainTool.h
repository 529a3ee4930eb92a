// htrs-egsa-explain's command line, as a function that the tests run like the program.
#pragma once

#include "explain/Explain.h"

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

namespace hte::apps {

extern const char* const ExplainHelp;

// args without the program name. Exit status: 0 written, 1 nothing written (grid, self-check, output),
// 2 wrong usage.
int ExplainMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The geo07 and geo87 texts read as the batch converter reads a record of those forms: latitude and
// longitude by the converter's angle reader, the height as a strict number, and the command's texts from the
// same conversion as the converter's, so that the explanation and a converter row cannot drift apart.
explain::GeodeticReading ReadGeodeticTexts(std::string_view form, const std::array<std::string, 3>& texts);

// The folder whose formulas.md the links point to: the installed documents beside the running program, or
// the source tree's docs/ for a program run from its build folder, else where the package installs them.
std::string FindDocDir();

} // namespace hte::apps
