// The form of the CSV that the tools write: delimiter, decimal mark and the choice of columns.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hte::survey {

struct OutputDialect {
    char Delimiter = ',';      // ',', ';' or a tab
    bool DecimalComma = false; // numbers written with ',' as the decimal mark
    bool Bom = false;          // a UTF-8 byte-order mark in front of the header (--bom)
    bool Crlf = false;         // CRLF line ends (--spreadsheet)
    // Text cells that a spreadsheet would run as a formula get a leading apostrophe (FormulaSafe): a file
    // written for a spreadsheet (--spreadsheet, the grading reports).
    bool GuardFormulas = false;
    // The line end the rows take.
    std::string_view LineEnd() const { return Crlf ? "\r\n" : "\n"; }
};

// --spreadsheet: what a spreadsheet set to Greek opens with a double click, Greek ids included: ';' between
// fields, decimal commas, a byte-order mark and CRLF line ends.
void SetSpreadsheet(OutputDialect& dialect);

// The --delimiter value: ",", ";", "tab" or a tab character. Nothing for another text.
std::optional<char> ParseDelimiter(std::string_view text);
// Empty when the dialect can be written, else the usage error: a decimal comma with ',' between fields would
// split every number in two.
std::string DialectProblem(const OutputDialect& dialect);

// Parses --select LIST, a comma-separated list of output column names, against the names of the output; the
// positions of the chosen columns in the output, in the order given (a name may be chosen twice). Nothing,
// with the usage error in error (listing the names), for an unknown or empty name.
std::optional<std::vector<std::size_t>>
ParseSelect(std::string_view text, const std::vector<std::string>& names, std::string& error);

// Whether a spreadsheet would take a text cell for a formula: it begins with '=', '+', '-', '@', a tab or a
// CR, and it is not a number ("-12.5", "-0,076", "+3e2" are numbers, and stay as they are).
bool StartsFormula(std::string_view text);

// Appends a text field: quoted, with quotes doubled, when it holds the delimiter, a quote, CR or LF. With ','
// this is the quoting of the default output. With GuardFormulas a text that StartsFormula is written with a
// leading apostrophe, which spreadsheets take as "this cell is text" (the OWASP advice on CSV injection):
// =cmd|' /C calc'!A0 is written '=cmd|' /C calc'!A0.
void AppendTextField(std::string& out, std::string_view text, const OutputDialect& dialect);

// Appends a number as the window wrote it ("476543.210"), its '.' written as ',' with a decimal comma. The
// window's texts hold no delimiter, so they need no quoting.
void AppendNumberField(std::string& out, std::string_view number, const OutputDialect& dialect);

} // namespace hte::survey
