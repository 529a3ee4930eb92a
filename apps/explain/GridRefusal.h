// Why a grid file cannot be used, in the reader's language: the batch converter's English reasons
// (grid/ToolGrid.h) and their Greek wording, one table of the two languages.
#pragma once

#include "explain/Explain.h"

#include <string>

namespace hte::apps {

// The reason as LoadToolGrid gives it, in English, or in Greek for Lang::El. A reason that the table does not
// know keeps its English words inside the Greek sentence that fits it best.
std::string GridRefusalIn(explain::Lang lang, const std::string& reason);

} // namespace hte::apps
