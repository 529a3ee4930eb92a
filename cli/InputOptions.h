// The options that say how the tools read a file of points, shared by the converter and the grid tool's
// check: --from, --columns, --encoding and --input-decimal-comma (and -q, --quiet, one of the common
// options).
#pragma once

#include "batch/PointEngine.h"
#include "engine/Forms.h"

#include <getopt.h>

#include <string>
#include <vector>

namespace hte::cli {

// Keys of the long options, above every short option's letter.
enum InputOptionKey : int { FromKey = 300, ColumnsKey, EncodingKey, InputDecimalCommaKey };

// The entries for OptionParser.
std::vector<option> InputOptionTable();

// Takes one of the input options into options; empty, or the problem with its value. haveFrom is set by
// --from.
std::string ApplyInputOption(int key, const std::string& value, batch::BatchOptions& options, bool& haveFrom);

// The --from words, for messages.
inline const std::string FromForms = engine::FormNames("|", "|");

} // namespace hte::cli
