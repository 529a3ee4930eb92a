// The reasons for a failure to open a grid file, in the two languages of the system: Greek for the window
// and the Greek worked steps, English for the command-line tools and the English worked steps. One table
// holds both, so that the two wordings always name the same failures.
#pragma once

#include "grid/Readers.h"

#include <cstdint>
#include <string>

namespace hte::grid {

enum class Language : std::uint8_t { El, En };

// The short reason for failure ("δεν υπάρχει", "No such file or directory", ...); empty for
// OpenFailure::None. A failure of the system without words of ours gives the system's own text for
// systemError (its errno), in either language.
std::string OpenFailureText(OpenFailure failure, int systemError, Language language);

} // namespace hte::grid
