// htrs-egsa-exercises's command line: make (a sheet, its key and key.csv for a class) and grade (the
// students' answers against key.csv).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace hte::apps {

// The command line of htrs-egsa-exercises (arguments without the program name).
int ExercisesMain(const std::vector<std::string>& args, std::istream& standardInput,
                  std::ostream& standardOutput, std::ostream& err);

extern const char* const ExercisesHelp;

} // namespace hte::apps
