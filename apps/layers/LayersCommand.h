// htrs-egsa-layers's command line: whole GIS and CAD layers through the window's commands.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace hte::apps {

// The command line of htrs-egsa-layers (arguments without the program name).
int LayersMain(const std::vector<std::string>& args, std::istream& standardInput,
               std::ostream& standardOutput, std::ostream& err);

extern const char* const LayersHelp;

} // namespace hte::apps
