/*
 * Describes the input options to getopt_long and carries their values into BatchOptions. The
 * table's keys are the cases of the switch, so a new option needs both. An empty string means the
 * option was taken.
 */
#include "cli/InputOptions.h"

#include "survey/Csv.h"

namespace hte::cli {

using namespace hte::batch;
using namespace hte::engine;

using namespace hte::survey;

std::vector<option> InputOptionTable() {
    // With a null flag pointer, getopt_long returns the key itself.
    return {{"from", required_argument, nullptr, FromKey},
            {"columns", required_argument, nullptr, ColumnsKey},
            {"encoding", required_argument, nullptr, EncodingKey},
            {"input-decimal-comma", no_argument, nullptr, InputDecimalCommaKey}};
}

std::string ApplyInputOption(int key, const std::string& value, BatchOptions& options, bool& haveFrom) {
    switch (key) {
    case FromKey: {
        // Set before the word is looked up, so it is true even when the form is unknown.
        haveFrom = true;
        const Form* form = FindForm(value);
        if (form == nullptr) {
            return "--from needs " + FormNames(", ", " or ");
        }
        options.From = form->Id;
        return {};
    }
    case ColumnsKey: {
        std::string error;
        options.Columns = survey::ParseColumnList(value, error);
        // The error text counts only when no column list came back.
        return options.Columns ? std::string() : "--columns: " + error;
    }
    case EncodingKey: {
        const std::optional<survey::Encoding> encoding = survey::ParseEncoding(value);
        if (!encoding) {
            return "--encoding needs utf-8, cp1253 or iso-8859-7, not '" + SafeText(value) + "'";
        }
        options.Encoding = *encoding;
        return {};
    }
    case InputDecimalCommaKey:
        options.InputDecimalComma = true;
        return {};
    default:
        return "unknown option";
    }
}

} // namespace hte::cli
