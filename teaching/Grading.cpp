#include "teaching/Grading.h"

#include "survey/AsciiCase.h"
#include "survey/Csv.h"
#include "survey/Encoding.h"
#include "survey/FieldSplitter.h"
#include "survey/LineReader.h"
#include "survey/Quoting.h"
#include "teaching/SheetPages.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <set>

namespace hte::tools::exercises {

namespace {

std::string LineNote(const std::string& name, std::uint64_t line, std::string_view reason) {
    return survey::Concat(name, " line ", std::to_string(line), ": ", reason);
}

// A whole number of at most 9 digits, the whole text.
std::optional<int> ReadStudent(std::string_view text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.size() > 9 || result.ec != std::errc{} ||
        result.ptr != text.data() + text.size() || value < 1) {
        return std::nullopt;
    }
    return value;
}

void TakeRecord(const survey::RecordFields& fields, std::uint64_t line, const std::string& name,
                std::vector<TableRecord>& out, std::vector<std::string>& notes) {
    if (!fields.Error.empty()) {
        notes.push_back(LineNote(name, line, fields.Error));
        return;
    }
    out.push_back({line, fields.Fields, fields.DecimalComma()});
}

} // namespace

bool ReadRecords(std::istream& in, const std::string& name, std::vector<TableRecord>& out,
                 std::vector<std::string>& notes, std::string& error) {
    LineReader reader(in);
    survey::RecordAssembler assembler;
    LineReader::Line line;
    bool first = true;
    while (reader.Next(line)) {
        std::string_view text = line.Text;
        if (first) {
            first = false;
            if (const std::string problem = survey::WideFormProblem(survey::DetectWideForm(text));
                !problem.empty()) {
                error = name + ": " + problem;
                return false;
            }
            survey::StripUtf8Bom(text);
        }
        if (line.TooLong) {
            if (assembler.Abandon(line.Number, "is longer than 65536 bytes") ==
                survey::RecordAssembler::State::Refused) {
                notes.push_back(LineNote(name, assembler.FirstLine(), assembler.Error()));
            }
            notes.push_back(LineNote(name, line.Number, "the line is longer than 65536 bytes; not read"));
            continue;
        }
        if (!assembler.Open() && IsSkippedLine(text)) {
            continue;
        }
        switch (assembler.Add(text, line.Number)) {
        case survey::RecordAssembler::State::Complete:
            TakeRecord(assembler.Fields(), assembler.FirstLine(), name, out, notes);
            break;
        case survey::RecordAssembler::State::Refused:
            notes.push_back(LineNote(name, assembler.FirstLine(), assembler.Error()));
            break;
        case survey::RecordAssembler::State::NeedMore:
            break;
        }
    }
    if (in.bad()) {
        error = "cannot read " + name;
        return false;
    }
    if (assembler.FinishInput() == survey::RecordAssembler::State::Refused) {
        notes.push_back(LineNote(name, assembler.FirstLine(), assembler.Error()));
    }
    return true;
}

std::string ReadKey(std::istream& in, const std::string& name, KeyTable& key) {
    std::vector<TableRecord> records;
    std::vector<std::string> notes;
    std::string error;
    if (!ReadRecords(in, name, records, notes, error)) {
        return error;
    }
    if (!notes.empty()) {
        return notes.front();
    }
    if (records.empty() || records.front().Fields != std::vector<std::string>{"student", "field", "value"}) {
        return name + " is not a key: it does not start with the header student,field,value";
    }
    std::set<std::pair<int, std::size_t>> seen;
    std::map<int, std::size_t> fieldCount;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const TableRecord& rec = records[r];
        if (rec.Fields.size() != 3) {
            return LineNote(name, rec.Line, "a key row holds student, field and value");
        }
        const std::optional<int> student = ReadStudent(rec.Fields[0]);
        if (!student) {
            return LineNote(name, rec.Line,
                            "the student " + survey::QuoteForReport(rec.Fields[0]) + " is not a number");
        }
        KeyEntry& entry = key[*student];
        if (rec.Fields[1] == "from") {
            const Form* form = FindForm(rec.Fields[2]);
            if (form == nullptr || form->Geodetic) {
                return LineNote(name, rec.Line,
                                "the form " + survey::QuoteForReport(rec.Fields[2]) +
                                    " is not xyz07, tm07 or tm87");
            }
            entry.From = form->Id;
            continue;
        }
        const std::optional<std::size_t> field = FindAnswerField(rec.Fields[1]);
        if (!field || AnswerFields[*field].Name != rec.Fields[1]) {
            return LineNote(name, rec.Line,
                            "the field " + survey::QuoteForReport(rec.Fields[1]) +
                                " is not one of the key's");
        }
        if (!ScaledNumber(rec.Fields[2], DecimalsOf(rec.Fields[2])) ||
            !survey::ReadFieldNumber(rec.Fields[2], false)) {
            return LineNote(name, rec.Line,
                            "the value " + survey::QuoteForReport(rec.Fields[2]) + " is not a number");
        }
        if (!seen.insert({*student, *field}).second) {
            return LineNote(name, rec.Line, "a second value for the same student and field");
        }
        entry.Values[*field] = rec.Fields[2];
        ++fieldCount[*student];
    }
    for (const auto& [student, entry] : key) {
        if (fieldCount[student] != AnswerFields.size()) {
            return name + " lacks fields of student " + std::to_string(student);
        }
    }
    if (key.empty()) {
        return name + " holds no student";
    }
    return {};
}

namespace {

// Where an answer goes: the student and field of the key, or a note why the answer is left out.
class AnswerSink {
public:
    AnswerSink(const std::string& name, const KeyTable& key, Answers& answers, StudentNames& names,
               std::vector<std::string>& notes)
        : name_(name), key_(key), answers_(answers), names_(names), notes_(notes) {}

    // The student of a row, or nothing (with a note) when the key has no such student.
    std::optional<int> Student(std::string_view text, std::uint64_t line) {
        const std::optional<int> student = ReadStudent(text);
        if (!student || !key_.contains(*student)) {
            notes_.push_back(LineNote(name_, line,
                                      "the student " + survey::QuoteForReport(text) +
                                          " is not in the key; the row is not graded"));
            return std::nullopt;
        }
        return student;
    }
    void Add(int student, std::size_t field, std::string_view text, bool decimalComma, std::uint64_t line) {
        if (text.empty()) {
            return;
        }
        if (!answers_.emplace(std::pair{student, field}, AnswerText{std::string(text), decimalComma})
                 .second) {
            notes_.push_back(
                LineNote(name_, line,
                         survey::Concat("a second answer of student ", std::to_string(student), " for ",
                                        AnswerFields[field].Name, "; the first one is graded")));
        }
    }
    void Name(int student, std::string_view text) {
        if (!text.empty()) {
            names_.emplace(student, SafeText(text));
        }
    }
    void Note(std::uint64_t line, std::string_view reason) {
        notes_.push_back(LineNote(name_, line, reason));
    }

private:
    const std::string& name_;
    const KeyTable& key_;
    Answers& answers_;
    StudentNames& names_;
    std::vector<std::string>& notes_;
};

bool IsNameColumn(std::string_view text) {
    return survey::AsciiLowered(text) == "name";
}

void ReadLongRows(const std::vector<TableRecord>& records, std::size_t from, AnswerSink& sink) {
    for (std::size_t r = from; r < records.size(); ++r) {
        const TableRecord& rec = records[r];
        if (rec.Fields.size() != 3) {
            std::string reason =
                std::to_string(rec.Fields.size()) + " fields; a row holds student, field, value";
            if (rec.Fields.size() == 4 && !rec.DecimalComma) {
                reason += " (a decimal comma needs ';' between the fields)";
            }
            sink.Note(rec.Line, reason);
            continue;
        }
        const std::optional<int> student = sink.Student(rec.Fields[0], rec.Line);
        if (!student || rec.Fields[1] == "from") {
            continue;
        }
        if (IsNameColumn(rec.Fields[1])) {
            sink.Name(*student, rec.Fields[2]);
            continue;
        }
        const std::optional<std::size_t> field = FindAnswerField(rec.Fields[1]);
        if (!field) {
            sink.Note(rec.Line,
                      "the field " + survey::QuoteForReport(rec.Fields[1]) + " is not one of the key's");
            continue;
        }
        sink.Add(*student, *field, rec.Fields[2], rec.DecimalComma, rec.Line);
    }
}

void ReadWideRows(const std::vector<TableRecord>& records, std::size_t studentColumn, AnswerSink& sink) {
    const TableRecord& header = records.front();
    std::vector<std::optional<std::size_t>> columns;
    std::set<std::size_t> named;
    std::optional<std::size_t> nameColumn;
    for (std::size_t c = 0; c < header.Fields.size(); ++c) {
        std::optional<std::size_t> field;
        if (!nameColumn && IsNameColumn(header.Fields[c])) {
            nameColumn = c;
        } else if (c != studentColumn && header.Fields[c] != "from") {
            field = FindAnswerField(header.Fields[c]);
            if (!field || !named.insert(*field).second) {
                sink.Note(header.Line, "the column " + survey::QuoteForReport(header.Fields[c]) +
                                           (field ? " names a field twice" : " is not a field of the key") +
                                           "; it is not graded");
                field.reset();
            }
        }
        columns.push_back(field);
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
        const TableRecord& rec = records[r];
        if (rec.Fields.size() > columns.size()) {
            sink.Note(rec.Line, "more fields than the header names; the extra ones are not graded");
        }
        if (rec.Fields.size() <= studentColumn) {
            sink.Note(rec.Line, "the row has no student");
            continue;
        }
        const std::optional<int> student = sink.Student(rec.Fields[studentColumn], rec.Line);
        if (!student) {
            continue;
        }
        if (nameColumn && *nameColumn < rec.Fields.size()) {
            sink.Name(*student, rec.Fields[*nameColumn]);
        }
        for (std::size_t c = 0; c < rec.Fields.size() && c < columns.size(); ++c) {
            if (columns[c]) {
                sink.Add(*student, *columns[c], rec.Fields[c], rec.DecimalComma, rec.Line);
            }
        }
    }
}

} // namespace

bool ReadAnswers(std::istream& in, const std::string& name, const KeyTable& key, Answers& answers,
                 StudentNames& names, std::vector<std::string>& notes, std::string& error) {
    std::vector<TableRecord> records;
    if (!ReadRecords(in, name, records, notes, error)) {
        return false;
    }
    if (records.empty()) {
        error = name + " holds no answers";
        return false;
    }
    AnswerSink sink(name, key, answers, names, notes);
    const std::vector<std::string>& head = records.front().Fields;
    std::vector<std::string> lowered;
    for (const std::string& f : head) {
        lowered.push_back(survey::AsciiLowered(f));
    }
    if (lowered == std::vector<std::string>{"student", "field", "value"}) {
        ReadLongRows(records, 1, sink);
        return true;
    }
    for (std::size_t c = 0; c < lowered.size(); ++c) {
        if (lowered[c] == "student") {
            ReadWideRows(records, c, sink);
            return true;
        }
    }
    if (head.size() == 3 && (head[1] == "from" || FindAnswerField(head[1]))) {
        ReadLongRows(records, 0, sink);
        return true;
    }
    error = LineNote(name, records.front().Line,
                     "neither the header student,field,value, nor a header with a column student and the "
                     "fields, nor a row student,field,value");
    return false;
}

std::string_view VerdictName(Verdict verdict) {
    switch (verdict) {
    case Verdict::Right:
        return "right";
    case Verdict::LastDigit:
        return "last-digit";
    case Verdict::Sign:
        return "sign";
    case Verdict::Wrong:
        return "wrong";
    case Verdict::NotANumber:
        return "not-a-number";
    case Verdict::Missing:
        return "missing";
    }
    return {};
}

std::optional<std::int64_t> ScaledNumber(std::string_view text, int decimals) {
    constexpr std::int64_t Limit = 1'000'000'000'000'000; // 10^15
    std::size_t p = 0;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    std::int64_t scale = 1;
    for (int k = 0; k < decimals; ++k) {
        scale *= 10;
    }
    if (text.find_first_of("eE") != std::string_view::npos) {
        const std::string copy(text);
        char* end = nullptr;
        const double value = std::strtod(copy.c_str(), &end);
        const double scaled = value * static_cast<double>(scale);
        if (end != copy.c_str() + copy.size() || !std::isfinite(scaled) || std::fabs(scaled) >= 1e15) {
            return std::nullopt;
        }
        return std::llround(scaled);
    }
    std::int64_t units = 0;
    int taken = 0;
    bool up = false;
    bool point = false;
    bool digits = false;
    for (; p < text.size(); ++p) {
        const char c = text[p];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        digits = true;
        if (!point) {
            units = units * 10 + (c - '0');
        } else if (taken < decimals) {
            units = units * 10 + (c - '0');
            ++taken;
        } else if (taken == decimals) {
            up = c >= '5';
            ++taken; // later digits do not matter: half away from zero looks at the first one dropped
        }
        if (units >= Limit / 10) {
            return std::nullopt;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    for (; taken < decimals; ++taken) {
        units *= 10;
    }
    units += up ? 1 : 0;
    if (units >= Limit) {
        return std::nullopt;
    }
    return negative ? -units : units;
}

int DecimalsOf(std::string_view keyValue) {
    const std::size_t point = keyValue.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(keyValue.size() - point - 1);
}

Verdict Compare(std::string_view keyValue, const AnswerText& answer) {
    if (answer.Text.empty()) {
        return Verdict::Missing;
    }
    if (!survey::ReadFieldNumber(answer.Text, answer.DecimalComma)) {
        return Verdict::NotANumber;
    }
    const int decimals = DecimalsOf(keyValue);
    const std::optional<std::int64_t> key = ScaledNumber(keyValue, decimals);
    const std::optional<std::int64_t> given = ScaledNumber(survey::WithDecimalPoint(answer.Text), decimals);
    if (!key || !given) {
        return Verdict::Wrong;
    }
    const std::int64_t k = *key;
    const std::int64_t a = *given;
    if (a == k) {
        return Verdict::Right;
    }
    if (k != 0 && a == -k) {
        return Verdict::Sign;
    }
    // A slip is exactly one unit of the last digit the key shows, either way; two or more units are a wrong
    // answer, whichever digit they fall in.
    if (std::llabs(a - k) == 1) {
        return Verdict::LastDigit;
    }
    return Verdict::Wrong;
}

std::vector<GradedField> Grade(const KeyTable& key, const Answers& answers) {
    std::vector<GradedField> graded;
    for (const auto& [student, entry] : key) {
        for (std::size_t k = 0; k < AnswerFields.size(); ++k) {
            if (IsGivenField(entry.From, k)) {
                continue;
            }
            GradedField g{student, k, entry.Values[k], {}, Verdict::Missing};
            if (const auto found = answers.find({student, k}); found != answers.end()) {
                g.Answer = found->second.Text;
                g.Result = Compare(entry.Values[k], found->second);
            }
            graded.push_back(std::move(g));
        }
    }
    return graded;
}

std::string ReportCsv(const std::vector<GradedField>& graded) {
    std::string out = "student,field,key,answer,result\n";
    for (const GradedField& g : graded) {
        out += std::to_string(g.Student);
        out += ',';
        out += AnswerFields[g.Field].Name;
        out += ',';
        out += g.Key;
        out += ',';
        AppendCsvField(out, SafeText(g.Answer));
        out += ',';
        out += VerdictName(g.Result);
        out += '\n';
    }
    return out;
}

std::string MarksText(std::size_t halfMarks) {
    return std::to_string(halfMarks / 2) + (halfMarks % 2 != 0 ? ".5" : "");
}

GradeCounts CountVerdicts(const std::vector<GradedField>& graded) {
    GradeCounts c;
    for (const GradedField& g : graded) {
        ++c.Graded;
        const auto weight = static_cast<std::size_t>(AnswerFields[g.Field].Weight);
        c.MaxHalfMarks += 2 * weight;
        switch (g.Result) {
        case Verdict::Right:
            ++c.Right;
            c.HalfMarks += 2 * weight;
            break;
        case Verdict::LastDigit:
            ++c.LastDigit;
            c.HalfMarks += weight;
            break;
        case Verdict::Sign:
            ++c.Sign;
            break;
        case Verdict::Wrong:
        case Verdict::NotANumber:
            ++c.Wrong;
            break;
        case Verdict::Missing:
            ++c.Missing;
            break;
        }
    }
    return c;
}

namespace {

std::string_view VerdictWords(Verdict verdict, Lang lang) {
    switch (verdict) {
    case Verdict::Right:
        return Tr(lang, "right", "σωστό");
    case Verdict::LastDigit:
        return Tr(lang, "last digit", "τελευταίο ψηφίο");
    case Verdict::Sign:
        return Tr(lang, "sign", "πρόσημο");
    case Verdict::Wrong:
        return Tr(lang, "wrong", "λάθος");
    case Verdict::NotANumber:
        return Tr(lang, "not a number", "όχι αριθμός");
    case Verdict::Missing:
        return Tr(lang, "missing", "λείπει");
    }
    return {};
}

void AppendCountsRow(std::string& out, std::string_view who, const GradeCounts& c,
                     std::string_view mistakes) {
    const std::size_t percent = c.Graded == 0 ? 0 : (c.Right * 100 + c.Graded / 2) / c.Graded;
    out += "<tr><td>";
    out += who;
    for (const std::size_t n : {c.Right, c.Graded, percent, c.LastDigit, c.Sign, c.Wrong, c.Missing}) {
        out += "</td><td class=\"num\">";
        out += std::to_string(n);
    }
    out += "</td><td class=\"num\">";
    out += MarksText(c.HalfMarks) + " / " + MarksText(c.MaxHalfMarks);
    out += "</td><td>";
    out += mistakes;
    out += "</td></tr>\n";
}

} // namespace

std::string ReportHtml(const std::vector<GradedField>& graded, const StudentNames& names, Lang lang) {
    const std::string_view title = Tr(lang, "Grades", "Βαθμολογία");
    std::string out = "<!DOCTYPE html>\n<html lang=\"";
    out += lang == Lang::El ? "el" : "en";
    out += "\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>";
    out += title;
    out += "</title>\n<style>\n";
    out += PageStyle;
    out += "</style>\n</head>\n<body>\n<section class=\"page\">\n<h1>";
    out += title;
    out += "</h1>\n<table>\n<thead><tr>";
    for (const std::string_view head : std::initializer_list<std::string_view>{
             Tr(lang, "Student", "Φοιτητής/τρια"), Tr(lang, "Right", "Σωστά"), Tr(lang, "of", "από"), "%",
             Tr(lang, "Last digit", "Τελευταίο ψηφίο"), Tr(lang, "Sign", "Πρόσημο"),
             Tr(lang, "Other mistakes", "Άλλα λάθη"), Tr(lang, "Missing", "Λείπουν"),
             Tr(lang, "Marks (weighted)", "Μονάδες (με βάρη)"), Tr(lang, "Not right", "Όχι σωστά")}) {
        out += "<th>";
        out += head;
        out += "</th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    for (std::size_t begin = 0; begin < graded.size();) {
        std::size_t end = begin;
        std::string mistakes;
        while (end < graded.size() && graded[end].Student == graded[begin].Student) {
            if (graded[end].Result != Verdict::Right) {
                mistakes += mistakes.empty() ? "" : ", ";
                mistakes += survey::Concat("<code>", AnswerFields[graded[end].Field].Name, "</code> (",
                                           VerdictWords(graded[end].Result, lang), ")");
            }
            ++end;
        }
        const std::vector<GradedField> one(graded.begin() + static_cast<std::ptrdiff_t>(begin),
                                           graded.begin() + static_cast<std::ptrdiff_t>(end));
        std::string who = std::to_string(graded[begin].Student);
        if (const auto name = names.find(graded[begin].Student); name != names.end()) {
            who += ' ';
            who += EscapeHtml(name->second);
        }
        AppendCountsRow(out, who, CountVerdicts(one), mistakes);
        begin = end;
    }
    out += "</tbody>\n<tfoot>\n";
    AppendCountsRow(out, Tr(lang, "All", "Σύνολο"), CountVerdicts(graded), "");
    out += "</tfoot>\n</table>\n</section>\n</body>\n</html>\n";
    return out;
}

} // namespace hte::tools::exercises
