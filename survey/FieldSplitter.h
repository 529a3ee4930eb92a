// The fields of one input record in the dialects that spreadsheets, GNSS receivers and projection tools
// write, and the joining of physical lines into records where a quoted field spans lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hte::survey {

// What separates the fields of a record.
//   Semicolon  a ';' outside quotes: ';' alone separates, and a ',' inside a field is a decimal comma (the
//              CSV of a spreadsheet whose decimal mark is the comma)
//   Comma      a ',' and no ';' outside quotes: ',' separates, '.' is the only decimal point
//   Tab        no ',' or ';' but a tab: runs of tabs and blanks around them separate; a later field made of
//              numbers with blanks between them ("2100000.000 10.000", as projection tools write after a
//              tab) is that many fields, while other blanks stay inside the field (an id or a code may hold
//              blanks)
//   Blank      otherwise: runs of blanks separate
// With Semicolon and Comma a field may be quoted with double quotes, "" standing for one quote (RFC 4180);
// with Blank a field that begins with a quote and ends with one before a blank or the end of the record is
// quoted the same way (an id with blanks in it: "trig point 12" 476543.210 2205432.100 150). Elsewhere a
// quote is an ordinary character, except that a record which begins with a quote and holds no other one is
// open (it is the first line of a quoted first field that goes on over the next line). Fields are trimmed
// of blanks and tabs.
enum class Separator : std::uint8_t { Semicolon, Comma, Tab, Blank };

// The delimiter of a whole file, chosen once from its first data line (FileDelimiterOf), so that a ';' in
// a text field of a ',' file, or a ',' in a ';' file, never splits a record:
//   Comma      a record that holds a ',' is split at ',' alone: a ';' in it is an ordinary character
//   Semicolon  a record that holds a ';' is split at ';' alone: a ',' in it is a decimal comma
//   PerRecord  not chosen yet, or a file of tabs or blanks
// A record without the file's delimiter, which that delimiter could not split, is read by its own
// characters.
enum class FileDelimiter : std::uint8_t { PerRecord, Comma, Semicolon };

// How the records of a file are split.
struct SplitRules {
    FileDelimiter Delimiter = FileDelimiter::PerRecord;
    // --input-decimal-comma: ',' is the decimal mark and never separates (a tab- or blank-separated file
    // from a spreadsheet set to Greek); ';' still separates.
    bool InputDecimalComma = false;
};

// How a record was split, whatever holds its fields.
struct RecordShape {
    Separator Sep = Separator::Blank;
    bool OpenQuote = false;    // the record ends inside a quoted field; the fields are then incomplete
    std::string Error;         // a quoting fault that no further line can mend
    bool CommaDecimal = false; // ',' is a decimal comma although ';' does not separate (InputDecimalComma)
    bool DecimalComma() const { return Sep == Separator::Semicolon || CommaDecimal; }
};

struct RecordFields : RecordShape {
    std::vector<std::string> Fields;
};

// The same fields as views: into the record split, or for a quoted field into Texts. Valid while the record
// text lives and until the next split into the same RecordViews. (For the reader of every batch line, which
// then copies no field.)
struct RecordViews : RecordShape {
    std::vector<std::string_view> Fields;
    std::deque<std::string> Texts; // the texts of quoted fields ("" written as one quote), reused
    std::size_t TextsUsed = 0;
};

// Both split by the same rules, into the same fields.
void SplitRecord(std::string_view record, RecordFields& out);
void SplitRecord(std::string_view record, const SplitRules& rules, RecordFields& out);
void SplitRecord(std::string_view record, const SplitRules& rules, RecordViews& out);
// The file delimiter that a data record of the file gives: Semicolon when it holds a ';' outside quotes,
// Comma when it holds a ',' and no such ';' (never with InputDecimalComma), PerRecord otherwise.
FileDelimiter FileDelimiterOf(const RecordFields& fields);

// The text without the blanks, tabs and CRs at either end. Inline: the converter's plain-line reader trims
// every field with it.
inline std::string_view TrimBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Calls add with each piece of line between runs of separators (isSep(c)), trimmed of blanks, tabs and CRs.
template <typename IsSep, typename Add> void ForEachRun(std::string_view line, IsSep isSep, Add add) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && isSep(line[pos])) {
            ++pos;
        }
        if (pos >= line.size()) {
            break;
        }
        const std::size_t start = pos;
        while (pos < line.size() && !isSep(line[pos])) {
            ++pos;
        }
        add(TrimBlanks(line.substr(start, pos - start)));
    }
}

// A field as a number, the whole field and nothing else: optional sign, digits with at most one decimal
// mark, optional exponent. The mark is '.', or ',' as well when decimalComma is set (never both in one
// field).
std::optional<double> ReadFieldNumber(std::string_view field, bool decimalComma);
// The field with a decimal comma written as '.', the form the window's fields read.
std::string WithDecimalPoint(std::string_view field);

// A number as people type it into a sheet and spreadsheets save it, made ready for ReadFieldNumber: a
// typographic minus (U+2212) or a figure dash (U+2012) in front becomes '-', and a unit of metres after the
// number ("1181,241 m", "1181,241μ") is taken off. A text that is not a number because its digits are
// grouped in thousands ("3 879 253,684", "432.378,106", "3,879,253.684", with blanks, no-break spaces, '.'
// or ',' between the groups) is told apart, so that it is refused with that reason. Nothing else changes:
// Text is the field itself when none of these applies.
struct TypedNumber {
    std::string Text;
    bool TypographicMinus = false;
    std::string_view Unit;            // "m" or "μ" when one was taken off
    bool ThousandsSeparators = false; // Text is then the field, which ReadFieldNumber does not read
};
TypedNumber ReadTypedNumber(std::string_view field, bool decimalComma);

// Joins physical lines into records: a line that leaves a quoted field open continues on the next line,
// joined by a line feed, until the quote closes. Every line of the input goes through Add while a record is
// open, blank and comment lines included, since inside quotes they are part of the field.
class RecordAssembler {
public:
    // The rules the records are split by (the file's delimiter, once it is chosen).
    SplitRules Rules;

    // A record that is still open after this many bytes or lines is refused: a stray quote costs at most that
    // much of the input.
    static constexpr std::size_t DefaultMaxRecordBytes = std::size_t{64} * 1024;
    static constexpr std::uint64_t MaxRecordLines = 100;
    explicit RecordAssembler(std::size_t maxRecordBytes = DefaultMaxRecordBytes)
        : maxRecordBytes_(maxRecordBytes) {}

    enum class State : std::uint8_t {
        Complete, // Fields() holds the record of lines FirstLine() to LastLine()
        NeedMore, // a quoted field is open: give the next line
        Refused,  // the record cannot be completed, or its quote closes on a later line with text after it;
                  // Error() says why. Only its first line, FirstLine(), is consumed: the lines after it, and
                  // the one just given, are in Following() to be read again each as a record of its own, so
                  // that a stray quote costs one line
    };
    State Add(std::string_view line, std::uint64_t number);
    // A line that could not be read whole (too long) while a record may be open: an open record is refused.
    // Complete (nothing open, nothing to report) or Refused.
    State Abandon(std::uint64_t number, std::string_view why);
    // At the end of the input: Refused when a record is still open, else Complete with nothing to report.
    State FinishInput();

    bool Open() const { return open_; }
    const RecordFields& Fields() const { return fields_; }
    std::string_view Text() const { return text_; } // the record's text, lines joined by LF
    std::uint64_t FirstLine() const { return first_; }
    std::uint64_t LastLine() const { return last_; }
    const std::string& Error() const { return error_; }
    // After Refused: the lines that followed the first line of the refused record, in order, with the
    // line that Add was given when the record was refused among them (not a line given to Abandon, which
    // could not be read).
    const std::vector<std::string>& Following() const { return following_; }

private:
    State Refuse(std::string reason);

    std::size_t maxRecordBytes_;
    std::string text_;
    RecordFields fields_;
    std::uint64_t first_ = 0;
    std::uint64_t last_ = 0;
    bool open_ = false;
    std::string error_;
    std::vector<std::string> following_;
};

} // namespace hte::survey
