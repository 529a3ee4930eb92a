/*
 * Settles how output rows look and writes their cells one at a time. ParseDelimiter and
 * SetSpreadsheet supply the settings, and DialectProblem has to accept them before rows are
 * written, since AppendNumberField never quotes. The two Append functions only add to the caller's
 * string: placing delimiters and line ends is left to the caller.
 */
#include "survey/OutputDialect.h"

#include "survey/FieldSplitter.h"
#include "survey/Quoting.h"

namespace hte::survey {

std::optional<char> ParseDelimiter(std::string_view text) {
    if (text == ",") {
        return ',';
    }
    if (text == ";") {
        return ';';
    }
    if (text == "tab" || text == "\t") {
        return '\t';
    }
    return std::nullopt;
}

// Overwrites all five settings, so an option applied earlier is lost and one applied later wins.
// The pair ';' and decimal comma passes DialectProblem.
void SetSpreadsheet(OutputDialect& dialect) {
    dialect.Delimiter = ';';
    dialect.DecimalComma = true;
    dialect.Bom = true;
    dialect.Crlf = true;
    dialect.GuardFormulas = true;
}

std::string DialectProblem(const OutputDialect& dialect) {
    if (dialect.DecimalComma && dialect.Delimiter == ',') {
        return "--decimal-comma needs --delimiter ';' or tab: with ',' between fields every number would be "
               "split in two";
    }
    return {};
}

std::optional<std::vector<std::size_t>>
ParseSelect(std::string_view text, const std::vector<std::string>& names, std::string& error) {
    auto listNames = [&names] {
        std::string all;
        for (const std::string& n : names) {
            all += all.empty() ? "" : ", ";
            all += n;
        }
        return all;
    };
    std::vector<std::size_t> chosen;
    std::size_t pos = 0;
    while (true) {
        // With no comma left, the name runs to the end of the text. Blanks are not trimmed, and a
        // trailing comma leaves an empty last name, which is refused: "E07," fails after E07 was
        // found.
        const std::size_t comma = text.find(',', pos);
        const std::string_view name =
            text.substr(pos, comma == std::string_view::npos ? text.npos : comma - pos);
        std::size_t k = 0;
        while (k < names.size() && names[k] != name) {
            ++k;
        }
        if (k == names.size()) {
            error = (name.empty() ? std::string("an empty column name")
                                  : "unknown column " + QuoteForReport(name)) +
                    " in --select; the columns are " + listNames();
            return std::nullopt;
        }
        chosen.push_back(k);
        if (comma == std::string_view::npos) {
            return chosen;
        }
        pos = comma + 1;
    }
}

bool StartsFormula(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    switch (text.front()) {
    case '=':
    case '@':
    case '\t':
    case '\r':
        return true;
    case '+':
    case '-':
        // A sign also starts ordinary numbers, so both decimal marks are tried whatever the
        // dialect: "-0,076" is a number only with the comma, while "-A1" is one with neither and
        // counts as a formula.
        return !ReadFieldNumber(text, false) && !ReadFieldNumber(text, true);
    default:
        return false;
    }
}

void AppendTextField(std::string& out, std::string_view text, const OutputDialect& dialect) {
    const bool guard = dialect.GuardFormulas && StartsFormula(text);
    bool quote = false;
    for (const char c : text) {
        if (c == dialect.Delimiter || c == '"' || c == '\r' || c == '\n') {
            quote = true;
            break;
        }
    }
    // The apostrophe alone does not call for quotes; only the text's own characters do.
    if (!quote) {
        out.append(guard ? "'" : "");
        out.append(text);
        return;
    }
    // The apostrophe goes inside the quotes, to be the first character of the cell once unquoted:
    // with ';' as delimiter, =A1;B1 becomes "'=A1;B1".
    out += guard ? "\"'" : "\"";
    for (const char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

void AppendNumberField(std::string& out, std::string_view number, const OutputDialect& dialect) {
    if (!dialect.DecimalComma) {
        out.append(number);
        return;
    }
    for (const char c : number) {
        out += c == '.' ? ',' : c;
    }
}

} // namespace hte::survey
