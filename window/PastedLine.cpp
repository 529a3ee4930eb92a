/*
 * Turns one pasted line into the texts of an entry row's three fields, or declines it. The line is
 * trimmed, split at one kind of separator and accepted only if it gives exactly three non-empty
 * parts that ReadNumber reads whole. EntryRowFrom separately tells which fields form the row that
 * starts at a given field.
 */
#include "window/PastedLine.h"

#include "base/NumberText.h"
#include "window/FormFields.h"

#include <vector>

namespace hte::window {

using namespace hte::base;

using namespace hte::engine;

std::optional<std::array<FieldId, 3>> EntryRowFrom(FieldId first) {
    for (InputForm id : {InputForm::Xyz07, InputForm::Tm07, InputForm::Tm87}) {
        const FormFields& row = FieldsOf(id);
        if (row.Inputs[0] == first) {
            return row.Inputs;
        }
    }
    return std::nullopt;
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r' || text.front() == '\n')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<std::string_view> Parts(std::string_view line) {
    std::vector<std::string_view> parts;
    // One separator is chosen for the whole line, so "1; 2; 3" splits at ";" and Trimmed then
    // removes the blanks.
    const char separator = line.find('\t') != std::string_view::npos  ? '\t'
                           : line.find(';') != std::string_view::npos ? ';'
                                                                      : ' ';
    std::size_t start = 0;
    // With <=, a separator at the end still yields its empty last part: "1;2;" has size 4, start
    // reaches 4, and SplitPastedLine rejects the empty third part.
    while (start <= line.size()) {
        std::size_t end = line.find(separator, start);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        const std::string_view part = Trimmed(line.substr(start, end - start));
        // Runs of blanks are one separator; a tab or ";" between two empty parts leaves an empty part.
        if (separator != ' ' || !part.empty()) {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

} // namespace

std::optional<std::array<std::string, 3>> SplitPastedLine(std::string_view text,
                                                          std::string_view decimalSeparator) {
    // Trimming first drops the line end of a copied row, so that only a break inside the remaining
    // text counts as a second line.
    const std::string_view line = Trimmed(text);
    if (line.find_first_of("\r\n") != std::string_view::npos) {
        return std::nullopt; // more than one line
    }
    const std::vector<std::string_view> parts = Parts(line);
    if (parts.size() != 3) {
        return std::nullopt;
    }
    std::array<std::string, 3> texts;
    for (std::size_t k = 0; k < 3; ++k) {
        if (parts[k].empty() || !ReadNumber(parts[k], decimalSeparator).Whole) {
            return std::nullopt;
        }
        texts[k] = std::string(parts[k]);
    }
    return texts;
}

} // namespace hte::window
