// Grading the students' answers against key.csv: the answer file read with the survey-file rules (';' with
// decimal commas, ',', tabs or blanks; quoted fields; a UTF-8 byte-order mark or a Greek code page; empty
// cells at the end of a row), as rows student,field,value or as one wide row per student under a header of
// field names (in English or Greek). An answer is read as students type it (a typographic minus, a unit of
// metres after it; digits grouped in thousands are refused with that reason) and is right when, rounded to
// the decimals the key shows, it is the key's value; a slip in the last digit and a wrong sign are told
// apart from other mistakes, and answers that are not there are counted as missing. Each student gets a
// mark out of 10.
#pragma once

#include "survey/Encoding.h"
#include "teaching/ExerciseFields.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hte::teaching {

struct KeyEntry {
    hte::engine::InputForm From = hte::engine::InputForm::Tm07;
    std::array<std::string, AnswerFields.size()> Values; // as key.csv writes them
};
using KeyTable = std::map<int, KeyEntry>;

// How the files are read, and the language of the notes and errors.
struct ReadOptions {
    survey::Encoding Encoding = survey::Encoding::Utf8;
    Lang Messages = Lang::En;
};

// One record of a survey-style file, with the line it starts on.
struct TableRecord {
    std::uint64_t Line = 0;
    std::vector<std::string> Fields;
    bool DecimalComma = false;
};
// Reads every record: blank lines and lines starting with '#' skipped, a quoted field may span lines, empty
// fields at the end of a record dropped. Lines in a code page are decoded to UTF-8. A line that holds no
// record (too long, a quote never closed), one that is not text of the encoding, and the first line with a
// byte that is not UTF-8, are reported in notes as "NAME line N: reason". False, with the reason in error,
// when the text cannot be read at all (UTF-16 or UTF-32, a read error).
bool ReadRecords(std::istream& in, const std::string& name, const ReadOptions& options,
                 std::vector<TableRecord>& out, std::vector<std::string>& notes, std::string& error);

// key.csv as KeyCsv writes it. Empty on success, else the reason, naming the file and the line.
std::string ReadKey(std::istream& in, const std::string& name, KeyTable& key, Lang lang = Lang::En);

// An answer as written, and whether its record read ',' as a decimal mark.
struct AnswerText {
    std::string Text;
    bool DecimalComma = false;
};
using Answers = std::map<std::pair<int, std::size_t>, AnswerText>; // by student and field
// The students' names where the file gives them (a column or a field "name"), by student.
using StudentNames = std::map<int, std::string>;

// The answers of the students in the key. Rows that cannot be used (a student not in the key, an unknown
// field, a second answer to the same field, a row of the wrong length) are reported in notes and left out;
// so are answers read without their unit and answers refused for digits grouped in thousands. The student
// column is student, ΑΜ, Α.Μ. or Αρ. Μητρώου, the name column name, Όνομα or Ονοματεπώνυμο (in any case,
// with or without accents). False, with the reason in error, when the file cannot be read or its layout is
// neither of the two.
bool ReadAnswers(std::istream& in, const std::string& name, const ReadOptions& options, const KeyTable& key,
                 Answers& answers, StudentNames& names, std::vector<std::string>& notes, std::string& error);

enum class Verdict : std::uint8_t { Right, LastDigit, Sign, Wrong, NotANumber, Missing };
// right, last-digit, sign, wrong, not-a-number, missing.
std::string_view VerdictName(Verdict verdict);

// The number of a text ('.' as the decimal mark) rounded half away from zero to decimals places, in units of
// the last place: exact for a plain decimal text. Nothing when it is too large for 15 digits.
std::optional<std::int64_t> ScaledNumber(std::string_view text, int decimals);
// The decimals a key value shows: the digits after its '.'.
int DecimalsOf(std::string_view keyValue);

// One answer against its key value, the answer read by survey::ReadTypedNumber: right when equal at the
// key's decimals; sign when it is the key with the other sign; last-digit when it differs from the key only
// in the last digit shown, or by one unit of it; not-a-number for digits grouped in thousands.
Verdict Compare(std::string_view keyValue, const AnswerText& answer);

struct GradedField {
    int Student = 0;
    std::size_t Field = 0;
    std::string Key;
    std::string Answer; // as written; empty when missing
    Verdict Result = Verdict::Missing;
};

// Every field of every student in the key that the student computes (the given point's three are not graded),
// in the order of the students and of AnswerFields.
std::vector<GradedField> Grade(const KeyTable& key, const Answers& answers);

// student,field,key,answer,result; an answer that a spreadsheet would run as a formula begins with an
// apostrophe.
std::string ReportCsv(const std::vector<GradedField>& graded);

// A student's mark out of 10: right answers / answers asked x 10, in tenths rounded half up.
struct StudentMark {
    int Student = 0;
    std::size_t Right = 0;
    std::size_t Asked = 0;
    int Tenths = 0; // 0 to 100
};
std::vector<StudentMark> Marks(const std::vector<GradedField>& graded);
// The mark in tenths as text with one decimal, "7.4" ("7,4" with a decimal comma).
std::string MarkText(int tenths, bool decimalComma);
// The class average of the marks (each unrounded), in tenths rounded half up; 0 for no student.
int AverageTenths(const std::vector<StudentMark>& marks);

// A page with one row per student: right answers out of how many, the mark out of 10, last-digit and sign
// mistakes, other mistakes, missing answers, and the fields that were not right; then the class average
// and the distribution of the marks.
std::string ReportHtml(const std::vector<GradedField>& graded, const StudentNames& names, Lang lang);

// --summary: one row per student, student;name;right;of;mark10, in the form a spreadsheet set to Greek
// opens with a double click (as the converter's --spreadsheet: a byte-order mark, CRLF, ';', the decimal
// comma), the names guarded against formulas.
std::string SummaryCsv(const std::vector<GradedField>& graded, const StudentNames& names);

struct GradeCounts {
    std::size_t Graded = 0;
    std::size_t Right = 0;
    std::size_t LastDigit = 0;
    std::size_t Sign = 0;
    std::size_t Wrong = 0; // other mistakes, answers that are not numbers included
    std::size_t Missing = 0;
    // The weighted marks, in halves: a right answer earns twice its field's weight, a last-digit slip once
    // (half the weight), anything else nothing; MaxHalfMarks is twice the weights of every graded field.
    std::size_t HalfMarks = 0;
    std::size_t MaxHalfMarks = 0;
};
// Marks in halves as text: "150.5", "152" ("150,5" with the decimal comma of Greek text).
std::string MarksText(std::size_t halfMarks, bool decimalComma = false);
GradeCounts CountVerdicts(const std::vector<GradedField>& graded);

} // namespace hte::teaching
