/*
 * Reads an answer key and the students' answer tables, judges every asked field against the key,
 * and turns the verdicts into CSV text and an HTML page. Both readers get their rows from
 * ReadRecords; the key is refused at its first problem, while a bad row of answers is left out
 * with a note. Grading needs both tables already read. Its list keeps each student's fields in one
 * unbroken run, and the marks, counts and reports depend on that. Numbers are compared as whole
 * units of the key's last printed digit, not as floating-point values.
 */
#include "teaching/Grading.h"

#include "survey/AsciiCase.h"
#include "survey/ColumnList.h"
#include "survey/Csv.h"
#include "survey/Encoding.h"
#include "survey/FieldSplitter.h"
#include "survey/LineReader.h"
#include "survey/OutputDialect.h"
#include "survey/Quoting.h"
#include "teaching/SheetPages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <istream>
#include <memory>
#include <set>

namespace hte::teaching {

using namespace hte::engine;
using namespace hte::explain;

using namespace hte::survey;

namespace {

std::string LineNote(const std::string& name, std::uint64_t line, std::string_view reason,
                     Lang lang = Lang::En) {
    return survey::Concat(name, Tr(lang, " line ", " γραμμή "), std::to_string(line), ": ", reason);
}

// The reasons of the survey-file reader that a student's file may give, in the language of the messages.
std::string ReaderReason(std::string_view reason, Lang lang) {
    if (lang == Lang::En) {
        return std::string(reason);
    }
    // The reader's reasons carry line and column numbers, so the table holds the fixed pieces
    // around them rather than whole sentences. The English pieces must match the reader's wording,
    // and also the text that ReadRecords passes to Abandon; a changed wording would no longer
    // match its piece here.
    static constexpr Phrase Words[] = {
        {"text after a closing quote", "κείμενο μετά από κλειστά εισαγωγικά"},
        {"the input ends inside a quoted field that begins on line ",
         "το αρχείο τελειώνει μέσα σε πεδίο με εισαγωγικά που αρχίζει στη γραμμή "},
        {"a quoted field that begins on line ", "πεδίο με εισαγωγικά που αρχίζει στη γραμμή "},
        {" ends on line ", " κλείνει στη γραμμή "},
        {" runs into line ", " φτάνει στη γραμμή "},
        {"is longer than 65536 bytes", "είναι μεγαλύτερο από 65536 bytes"},
        {" at column ", " στη στήλη "},
        {" is not a character of ", " δεν είναι χαρακτήρας της "},
        {"the text cannot be converted from ", "το κείμενο δεν μετατρέπεται από "},
    };
    return Translated(std::string(reason), Words);
}

// The reason for the first byte of a line that is not UTF-8, or a NUL.
std::string UnsafeByteNote(std::size_t column, bool nul, Lang lang) {
    if (lang == Lang::En) {
        return survey::UnsafeByteReason(column, nul);
    }
    const std::string where = "το byte στη στήλη " + std::to_string(column);
    if (nul) {
        return where + " είναι NUL (γράφεται ως U+FFFD)";
    }
    return where + " δεν είναι UTF-8 (γράφεται ως U+FFFD)· για αρχείο στην ελληνική κωδικοσελίδα των Windows "
                   "δοκιμάστε --encoding cp1253, για ISO 8859-7 --encoding iso-8859-7";
}

// A header name folded for comparison: ASCII and Greek letters in lower case, Greek accents and diaeresis
// taken off, final sigma as sigma, and dots and blanks left out ("Α.Μ." and "ΑΜ" fold alike, "Αρ. Μητρώου"
// and "αρ μητρωου" too).
std::string FoldedHeader(std::string_view text) {
    std::string out;
    for (std::size_t p = 0; p < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[p]);
        if (b0 < 0x80) {
            if (b0 != '.' && b0 != ' ' && b0 != '\t') {
                out += static_cast<char>(b0 >= 'A' && b0 <= 'Z' ? b0 - 'A' + 'a' : b0);
            }
            ++p;
            continue;
        }
        // The lead bytes 0xCE and 0xCF cover U+0380 to U+03FF, where the Greek letters are. Α,
        // bytes CE 91, decodes to U+0391, gains 0x20 to become α, U+03B1, and is written back as
        // CE B1. A lead byte at the very end of the text has no partner and is copied as it
        // stands.
        if ((b0 == 0xCE || b0 == 0xCF) && p + 1 < text.size()) {
            char32_t c = ((b0 & 0x1FU) << 6) | (static_cast<unsigned char>(text[p + 1]) & 0x3FU);
            if (c >= U'Α' && c <= U'Ω') {
                c += 0x20;
            }
            // The accented capitals listed here lie below Α in Unicode, so the step above does not
            // touch them and the table takes them straight to the plain small letter. No target is
            // also a source, so running on after a hit cannot change a letter twice.
            for (const auto& [from, to] :
                 std::initializer_list<std::pair<char32_t, char32_t>>{{U'Ά', U'α'},
                                                                      {U'Έ', U'ε'},
                                                                      {U'Ή', U'η'},
                                                                      {U'Ί', U'ι'},
                                                                      {U'Ό', U'ο'},
                                                                      {U'Ύ', U'υ'},
                                                                      {U'Ώ', U'ω'},
                                                                      {U'ά', U'α'},
                                                                      {U'έ', U'ε'},
                                                                      {U'ή', U'η'},
                                                                      {U'ί', U'ι'},
                                                                      {U'ό', U'ο'},
                                                                      {U'ύ', U'υ'},
                                                                      {U'ώ', U'ω'},
                                                                      {U'ϊ', U'ι'},
                                                                      {U'ΐ', U'ι'},
                                                                      {U'ϋ', U'υ'},
                                                                      {U'ΰ', U'υ'},
                                                                      {U'ς', U'σ'}}) {
                if (c == from) {
                    c = to;
                }
            }
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            p += 2;
            continue;
        }
        // Bytes of other scripts pass through unchanged, so such a header is still compared, byte
        // by byte.
        out += text[p++];
    }
    return out;
}

bool IsStudentColumn(std::string_view text) {
    // The literals below must themselves be in folded form, without accents, dots or blanks and
    // with σ for a final ς; a name written in its usual spelling would never match.
    const std::string folded = FoldedHeader(text);
    // "am" also in Latin letters, which look the same on a Greek keyboard's labels.
    return folded == "student" || folded == "αμ" || folded == "am" || folded == "αρμητρωου" ||
           folded == "αριθμοσμητρωου";
}

bool IsNameColumn(std::string_view text) {
    const std::string folded = FoldedHeader(text);
    return folded == "name" || folded == "ονομα" || folded == "ονοματεπωνυμο";
}

// A whole number of at most 9 digits, the whole text.
std::optional<int> ReadStudent(std::string_view text) {
    // Nine digits at most keep the number within an int. Zero, a sign, a blank or any text after
    // the digits is refused, while leading zeros are accepted: "007" is student 7.
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.size() > 9 || result.ec != std::errc{} ||
        result.ptr != text.data() + text.size() || value < 1) {
        return std::nullopt;
    }
    return value;
}

// A record that the assembler could not split gives a note and no row, and reading goes on.
// Because empty cells at the end are dropped, a student,field,value row without a value arrives
// here with two fields, which ReadLongRows allows for.
void TakeRecord(const survey::RecordFields& fields, std::uint64_t line, const std::string& name, Lang lang,
                std::vector<TableRecord>& out, std::vector<std::string>& notes) {
    if (!fields.Error.empty()) {
        notes.push_back(LineNote(name, line, ReaderReason(fields.Error, lang), lang));
        return;
    }
    // Empty cells at the end of a row are a spreadsheet's padding, as the converter takes them.
    std::vector<std::string> kept(
        fields.Fields.begin(), fields.Fields.begin() + static_cast<std::ptrdiff_t>(
                                                           survey::CountWithoutTrailingEmpty(fields.Fields)));
    out.push_back({line, std::move(kept), fields.DecimalComma()});
}

} // namespace

// Returning false, with error set, means that the input as a whole cannot be used; trouble in a
// single row only adds to notes. Rows are appended to out as they are completed, so out may
// already hold some when a read error makes the call fail.
bool ReadRecords(std::istream& in, const std::string& name, const ReadOptions& options,
                 std::vector<TableRecord>& out, std::vector<std::string>& notes, std::string& error) {
    const Lang lang = options.Messages;
    std::unique_ptr<survey::Decoder> decoder;
    if (options.Encoding != survey::Encoding::Utf8) {
        decoder = survey::Decoder::Create(options.Encoding, error);
        if (!decoder) {
            return false;
        }
    }
    LineReader reader(in);
    survey::RecordAssembler assembler;
    LineReader::Line line;
    bool first = true;
    bool unsafeNoted = false;
    std::string decoded;
    auto refused = [&] {
        notes.push_back(LineNote(name, assembler.FirstLine(), ReaderReason(assembler.Error(), lang), lang));
    };
    while (reader.Next(line)) {
        std::string_view text = line.Text;
        // Only the first line can carry a byte order mark. The test for a wide encoding looks at
        // the raw bytes, so it comes before the UTF-8 mark is stripped, and it ends the reading
        // because the rest of such a file could not be split into lines of text.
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
            // A quoted field still open from earlier lines cannot go on without this one, so the
            // assembler is told to give its record up. When that refuses a record there are two
            // notes: one at the line where the record began, and one for the long line itself.
            if (assembler.Abandon(line.Number, "is longer than 65536 bytes") ==
                survey::RecordAssembler::State::Refused) {
                refused();
            }
            notes.push_back(LineNote(name, line.Number,
                                     Tr(lang, "the line is longer than 65536 bytes; not read",
                                        "η γραμμή είναι μεγαλύτερη από 65536 bytes· δεν διαβάζεται"),
                                     lang));
            continue;
        }
        if (decoder) {
            // A byte that the code page leaves undefined becomes U+FFFD, and the line is read as far as it
            // can.
            if (std::string why; !decoder->Decode(text, decoded, why)) {
                notes.push_back(
                    LineNote(name, line.Number,
                             survey::Concat(Tr(lang, "the line is not ", "η γραμμή δεν είναι κείμενο "),
                                            survey::EncodingName(options.Encoding), Tr(lang, " text: ", ": "),
                                            ReaderReason(why, lang)),
                             lang));
            }
            // text now points into decoded, which the next line's decoding overwrites; the buffer
            // is declared outside the loop so that it outlives this block.
            text = decoded;
        } else if (const std::optional<std::size_t> bad = survey::FirstUnsafeByte(text);
                   bad && !unsafeNoted) {
            // Once a file, as the converter says it: the names are written with U+FFFD for such bytes.
            unsafeNoted = true;
            // The position found counts from 0, the column in the note from 1. The line is still
            // read; only the note is limited to the first such line.
            notes.push_back(
                LineNote(name, line.Number, UnsafeByteNote(*bad + 1, text[*bad] == '\0', lang), lang));
        }
        // Lines are skipped only between records. Inside an open quoted field the same line is
        // part of the field's text, and dropping it would change the value.
        if (!assembler.Open() && IsSkippedLine(text)) {
            continue;
        }
        // One record may span several lines, so a row is taken only when it is complete, and it is
        // numbered by the line where it began. NeedMore waits for the next line.
        switch (assembler.Add(text, line.Number)) {
        case survey::RecordAssembler::State::Complete:
            TakeRecord(assembler.Fields(), assembler.FirstLine(), name, lang, out, notes);
            break;
        case survey::RecordAssembler::State::Refused:
            refused();
            break;
        case survey::RecordAssembler::State::NeedMore:
            break;
        }
    }
    // Tested before the assembler is told that the input has ended. Otherwise a failed read in the
    // middle of a quoted field would be reported as a missing closing quote.
    if (in.bad()) {
        error = survey::Concat(Tr(lang, "cannot read ", "δεν διαβάζεται το "), name);
        return false;
    }
    if (assembler.FinishInput() == survey::RecordAssembler::State::Refused) {
        refused();
    }
    return true;
}

// Returns an empty string on success, else the reason for the first problem. The key should be
// empty on entry: the check for complete students runs over the whole table but counts only the
// fields read here, so a student already in it would be reported as incomplete. After a failure
// the table may be partly filled.
std::string ReadKey(std::istream& in, const std::string& name, KeyTable& key, Lang lang) {
    std::vector<TableRecord> records;
    std::vector<std::string> notes;
    std::string error;
    if (!ReadRecords(in, name, {survey::Encoding::Utf8, lang}, records, notes, error)) {
        return error;
    }
    // Any note refuses the key. A row left out here would change what every student is graded
    // against, whereas in an answer file it concerns one row only.
    if (!notes.empty()) {
        return notes.front();
    }
    auto rowNote = [&](const TableRecord& rec, std::string_view en, std::string_view el) {
        return LineNote(name, rec.Line, Tr(lang, en, el), lang);
    };
    auto valueNote = [&](const TableRecord& rec, std::string_view en, std::string_view el,
                         std::string_view text, std::string_view enAfter, std::string_view elAfter) {
        return LineNote(
            name, rec.Line,
            survey::Concat(Tr(lang, en, el), survey::QuoteForReport(text), Tr(lang, enAfter, elAfter)), lang);
    };
    if (records.empty() || records.front().Fields != std::vector<std::string>{"student", "field", "value"}) {
        return name +
               std::string(Tr(lang, " is not a key: it does not start with the header student,field,value",
                              ": δεν είναι αρχείο λύσεων· δεν αρχίζει με την επικεφαλίδα "
                              "student,field,value"));
    }
    std::set<std::pair<int, std::size_t>> seen;
    std::map<int, std::size_t> fieldCount;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const TableRecord& rec = records[r];
        if (rec.Fields.size() != 3) {
            return rowNote(rec, "a key row holds student, field and value",
                           "μια γραμμή λύσεων έχει φοιτητή, πεδίο και τιμή");
        }
        const std::optional<int> student = ReadStudent(rec.Fields[0]);
        if (!student) {
            return valueNote(rec, "the student ", "ο αριθμός φοιτητή ", rec.Fields[0], " is not a number",
                             " δεν είναι αριθμός");
        }
        // The entry is created even by a row that gives only the form. A student who has no other
        // row is therefore in the table and is caught by the check for missing fields at the end.
        KeyEntry& entry = key[*student];
        if (rec.Fields[1] == "from") {
            const Form* form = FindForm(rec.Fields[2]);
            if (form == nullptr || form->Geodetic) {
                return valueNote(rec, "the form ", "η μορφή ", rec.Fields[2], " is not xyz07, tm07 or tm87",
                                 " δεν είναι xyz07, tm07 ή tm87");
            }
            entry.From = form->Id;
            continue;
        }
        const std::optional<std::size_t> field = FindAnswerField(rec.Fields[1]);
        // The name is compared again after the lookup, so a key must spell it exactly as the table
        // does, even where the lookup would accept something looser.
        if (!field || AnswerFields[*field].Name != rec.Fields[1]) {
            return valueNote(rec, "the field ", "το πεδίο ", rec.Fields[1], " is not one of the key's",
                             " δεν είναι πεδίο των λύσεων");
        }
        // A value has to pass twice: it must scale to whole units at its own number of decimals,
        // as Compare will scale it, and it must read as a number with a decimal point.
        if (!ScaledNumber(rec.Fields[2], DecimalsOf(rec.Fields[2])) ||
            !survey::ReadFieldNumber(rec.Fields[2], false)) {
            return valueNote(rec, "the value ", "η τιμή ", rec.Fields[2], " is not a number",
                             " δεν είναι αριθμός");
        }
        if (!seen.insert({*student, *field}).second) {
            return rowNote(rec, "a second value for the same student and field",
                           "δεύτερη τιμή για τον ίδιο φοιτητή και το ίδιο πεδίο");
        }
        entry.Values[*field] = rec.Fields[2];
        ++fieldCount[*student];
    }
    // A key of the release before the sheets asked for φ and λ has every field but the four geodetic ones,
    // for every student: its sheets are graded without them. Any other gap is a damaged key.
    const auto before = [&](int student, const KeyEntry& entry) {
        // A repeated field is refused above and an empty value never gets in, so a count equal to
        // the index of the first geodetic field, with nothing stored from there on, means that
        // every earlier field is present exactly once.
        return fieldCount[student] == FirstGeodeticField &&
               std::all_of(entry.Values.begin() + FirstGeodeticField, entry.Values.end(),
                           [](const std::string& v) { return v.empty(); });
    };
    // The first student decides which kind of key this is, and all the others must agree. A key in
    // which some students have the geodetic values and some do not is refused, whichever kind
    // comes first.
    const bool earlier = !key.empty() && before(key.begin()->first, key.begin()->second);
    for (const auto& [student, entry] : key) {
        if (earlier ? !before(student, entry) : fieldCount[student] != AnswerFields.size()) {
            return name + std::string(Tr(lang, " lacks fields of student ", ": λείπουν πεδία του φοιτητή ")) +
                   std::to_string(student);
        }
    }
    if (key.empty()) {
        return name + std::string(Tr(lang, " holds no student", ": δεν έχει κανέναν φοιτητή"));
    }
    return {};
}

namespace {

// Where an answer goes: the student and field of the key, or a note why the answer is left out.
class AnswerSink {
public:
    // Everything but the language is held by reference, so the sink must not outlive what it is
    // given; ReadAnswers makes one for each file it reads. The answers, names and notes are only
    // added to, so what an earlier file put there stays and counts as first.
    AnswerSink(const std::string& name, Lang lang, const KeyTable& key, Answers& answers, StudentNames& names,
               std::vector<std::string>& notes)
        : name_(name), lang_(lang), key_(key), answers_(answers), names_(names), notes_(notes) {}

    // This member hides the free function of the same name inside the class, which is why the call
    // below is qualified.
    std::string_view Tr(std::string_view en, std::string_view el) const {
        return teaching::Tr(lang_, en, el);
    }

    // The student of a row, or nothing (with a note) when the key has no such student.
    std::optional<int> Student(std::string_view text, std::uint64_t line) {
        const std::optional<int> student = ReadStudent(text);
        if (!student || !key_.contains(*student)) {
            Note(line, survey::Concat(Tr("the student ", "ο φοιτητής "), survey::QuoteForReport(text),
                                      Tr(" is not in the key; the row is not graded",
                                         " δεν υπάρχει στις λύσεις· η γραμμή δεν βαθμολογείται")));
            return std::nullopt;
        }
        return student;
    }
    // An empty text returns before anything is stored: the field stays missing and a later row may
    // still fill it. Otherwise the first answer holds, and a second one for the same student and
    // field is only noted, even if it is the same number.
    void Add(int student, std::size_t field, std::string_view text, bool decimalComma, std::uint64_t line) {
        if (text.empty()) {
            return;
        }
        if (!answers_.emplace(std::pair{student, field}, AnswerText{std::string(text), decimalComma})
                 .second) {
            Note(line,
                 survey::Concat(Tr("a second answer of student ", "δεύτερη απάντηση του φοιτητή "),
                                std::to_string(student), Tr(" for ", " για το "), AnswerFields[field].Name,
                                Tr("; the first one is graded", "· βαθμολογείται η πρώτη")));
            return;
        }
        // The notes below only tell the reader how the answer will be treated. The text is stored
        // as typed and Compare parses it again, where grouped thousands make it no number and a
        // unit is left off.
        const survey::TypedNumber typed = survey::ReadTypedNumber(text, decimalComma);
        const std::string which =
            survey::Concat(Tr("student ", "φοιτητής "), std::to_string(student), ", ",
                           AnswerFields[field].Name, ": ", survey::QuoteForReport(text));
        if (typed.ThousandsSeparators) {
            Note(line, survey::Concat(
                           which, Tr(" has its digits grouped in thousands, which is not read as a number; "
                                     "write it without the separators",
                                     " έχει τα ψηφία του σε ομάδες χιλιάδων, που δεν διαβάζεται ως αριθμός· "
                                     "γράψτε τον χωρίς τα διαχωριστικά")));
        } else if (!typed.Unit.empty()) {
            Note(line, survey::Concat(which, Tr(" is read without its unit ", " διαβάζεται χωρίς τη μονάδα "),
                                      typed.Unit));
        }
    }
    // The first name that is not empty is kept; later ones for the same student are ignored
    // without a note.
    void Name(int student, std::string_view text) {
        if (!text.empty()) {
            names_.emplace(student, SafeText(text));
        }
    }
    void Note(std::uint64_t line, std::string_view reason) {
        notes_.push_back(LineNote(name_, line, reason, lang_));
    }

private:
    const std::string& name_;
    Lang lang_;
    const KeyTable& key_;
    Answers& answers_;
    StudentNames& names_;
    std::vector<std::string>& notes_;
};

// Reads one answer per row, starting at the row numbered from: 1 behind a header, 0 when the file
// has none. A row that cannot be used gets a note and the next one is tried.
void ReadLongRows(const std::vector<TableRecord>& records, std::size_t from, AnswerSink& sink) {
    for (std::size_t r = from; r < records.size(); ++r) {
        const TableRecord& rec = records[r];
        // Two fields are a row whose value is empty: the empty cells at its end were dropped.
        if (rec.Fields.size() != 3 && rec.Fields.size() != 2) {
            std::string reason = std::to_string(rec.Fields.size()) +
                                 std::string(sink.Tr(" fields; a row holds student, field, value",
                                                     " πεδία· μια γραμμή έχει φοιτητή, πεδίο, τιμή"));
            // With commas between the fields, a value typed 476543,210 falls into two parts and
            // the row has four fields; the hint names that likely cause.
            if (rec.Fields.size() == 4 && !rec.DecimalComma) {
                reason += sink.Tr(" (a decimal comma needs ';' between the fields)",
                                  " (η υποδιαστολή ',' θέλει ';' ανάμεσα στα πεδία)");
            }
            sink.Note(rec.Line, reason);
            continue;
        }
        // The student is checked first, so an unknown one is noted on each of his or her rows. A
        // row giving the form is then passed over, because the form that counts is the key's.
        const std::optional<int> student = sink.Student(rec.Fields[0], rec.Line);
        if (!student || rec.Fields[1] == "from") {
            continue;
        }
        const std::string_view value = rec.Fields.size() == 3 ? std::string_view(rec.Fields[2]) : "";
        if (IsNameColumn(rec.Fields[1])) {
            sink.Name(*student, value);
            continue;
        }
        const std::optional<std::size_t> field = FindAnswerField(rec.Fields[1]);
        if (!field) {
            sink.Note(rec.Line, survey::Concat(
                                    sink.Tr("the field ", "το πεδίο "), survey::QuoteForReport(rec.Fields[1]),
                                    sink.Tr(" is not one of the key's", " δεν είναι πεδίο των λύσεων")));
            continue;
        }
        sink.Add(*student, *field, value, rec.DecimalComma, rec.Line);
    }
}

// Reads one student per row. The header is turned into a list with one entry per column, holding
// the answer field that the column stands for or nothing, so that a cell's position in its row
// finds its field directly.
void ReadWideRows(const std::vector<TableRecord>& records, std::size_t studentColumn, AnswerSink& sink) {
    const TableRecord& header = records.front();
    std::vector<std::optional<std::size_t>> columns;
    std::set<std::size_t> named;
    std::optional<std::size_t> nameColumn;
    for (std::size_t c = 0; c < header.Fields.size(); ++c) {
        std::optional<std::size_t> field;
        // Only the first name column is taken as such; another one goes on to the field lookup
        // like any other header.
        if (!nameColumn && IsNameColumn(header.Fields[c])) {
            nameColumn = c;
        } else if (c != studentColumn && header.Fields[c] != "from") {
            field = FindAnswerField(header.Fields[c]);
            // The first column for a field is the one read. A second one, or a header that is no
            // field, is noted once here and its entry cleared, so its cells are passed over in
            // every row.
            if (!field || !named.insert(*field).second) {
                sink.Note(header.Line,
                          survey::Concat(
                              sink.Tr("the column ", "η στήλη "), survey::QuoteForReport(header.Fields[c]),
                              field ? sink.Tr(" names a field twice", " ονομάζει ξανά ένα πεδίο")
                                    : sink.Tr(" is not a field of the key", " δεν είναι πεδίο των λύσεων"),
                              sink.Tr("; it is not graded", "· δεν βαθμολογείται")));
                field.reset();
            }
        }
        columns.push_back(field);
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
        const TableRecord& rec = records[r];
        // The row is still graded as far as the header reaches: with 5 names and 7 fields, the
        // first 5 are read.
        if (rec.Fields.size() > columns.size()) {
            sink.Note(rec.Line, sink.Tr("more fields than the header names; the extra ones are not graded",
                                        "περισσότερα πεδία από όσα ονομάζει η επικεφαλίδα· τα επιπλέον δεν "
                                        "βαθμολογούνται"));
        }
        // The empty cells at the end of a row are already gone, so a row that stops before the
        // student column has nothing to say whose answers it holds.
        if (rec.Fields.size() <= studentColumn) {
            sink.Note(rec.Line, sink.Tr("the row has no student", "η γραμμή δεν έχει φοιτητή"));
            continue;
        }
        const std::optional<int> student = sink.Student(rec.Fields[studentColumn], rec.Line);
        if (!student) {
            continue;
        }
        if (nameColumn && *nameColumn < rec.Fields.size()) {
            sink.Name(*student, rec.Fields[*nameColumn]);
        }
        // Both limits are needed, since a row can be longer or shorter than the header. Cells that
        // a short row lacks add nothing, and those fields come out as missing.
        for (std::size_t c = 0; c < rec.Fields.size() && c < columns.size(); ++c) {
            if (columns[c]) {
                sink.Add(*student, *columns[c], rec.Fields[c], rec.DecimalComma, rec.Line);
            }
        }
    }
}

} // namespace

// Finds out which of three layouts the file has and passes the rows to the matching reader.
// Returns true even when rows were left out with notes; false means that the file could not be
// read, was empty or had no known layout, and error says which.
bool ReadAnswers(std::istream& in, const std::string& name, const ReadOptions& options, const KeyTable& key,
                 Answers& answers, StudentNames& names, std::vector<std::string>& notes, std::string& error) {
    const Lang lang = options.Messages;
    std::vector<TableRecord> records;
    if (!ReadRecords(in, name, options, records, notes, error)) {
        return false;
    }
    if (records.empty()) {
        error = name + std::string(Tr(lang, " holds no answers", ": δεν έχει απαντήσεις"));
        return false;
    }
    AnswerSink sink(name, lang, key, answers, names, notes);
    const std::vector<std::string>& head = records.front().Fields;
    std::vector<std::string> lowered;
    for (const std::string& f : head) {
        lowered.push_back(survey::AsciiLowered(f));
    }
    // This header must be tried first. Its first cell also passes as a student column, so the
    // search below would take the file for one row per student and look for fields called field
    // and value.
    if (lowered == std::vector<std::string>{"student", "field", "value"}) {
        ReadLongRows(records, 1, sink);
        return true;
    }
    for (std::size_t c = 0; c < head.size(); ++c) {
        if (IsStudentColumn(head[c])) {
            ReadWideRows(records, c, sink);
            return true;
        }
    }
    // Without a header, the first row is itself an answer, recognised by its second cell, and must
    // be read too, hence the start at row 0. The size is tested first so that the second cell
    // exists.
    if ((head.size() == 3 || head.size() == 2) && (head[1] == "from" || FindAnswerField(head[1]))) {
        ReadLongRows(records, 0, sink);
        return true;
    }
    error =
        LineNote(name, records.front().Line,
                 Tr(lang,
                    "neither the header student,field,value, nor a header with a column student and the "
                    "fields, nor a row student,field,value",
                    "ούτε η επικεφαλίδα student,field,value, ούτε επικεφαλίδα με στήλη φοιτητή (student, ΑΜ) "
                    "και τα πεδία, ούτε γραμμή φοιτητής,πεδίο,τιμή"),
                 lang);
    return false;
}

// Fixed words for the CSV report, the same in every language; the page uses VerdictWords instead.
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

// Gives the number as a whole count of units of the last of the wanted decimals, rounded half away
// from zero: with 3 decimals, "476543.2105" gives 476543211 and "12" gives 12000. Working on the
// digits avoids the binary error of a double. Nothing is returned for text that is no plain
// number, including one with a decimal comma or a blank, or for one that is too large.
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
    // A number with an exponent is left to strtod, since its digits cannot be counted off by
    // position: "1e3" with 3 decimals becomes 1000000. Text after the number, infinity and
    // anything from 10^15 units up are refused before llround, whose result would otherwise be
    // unspecified when out of range.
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
            // Only the first dropped digit decides, so there is no double rounding: at 2 decimals
            // 0.4449 gives 44, although rounding it digit by digit would end at 45.
            up = c >= '5';
            ++taken; // later digits do not matter: half away from zero looks at the first one dropped
        }
        // Checked after each digit, so units is below 10^14 whenever the next digit is taken in,
        // and the multiplication by ten cannot overflow however long the text is.
        if (units >= Limit / 10) {
            return std::nullopt;
        }
    }
    // Catches an empty text, a lone sign and a lone point, which all get through the loop.
    if (!digits) {
        return std::nullopt;
    }
    // Fills up the decimals that were not typed, so that "0.5" at 3 decimals counts as 500.
    for (; taken < decimals; ++taken) {
        units *= 10;
    }
    units += up ? 1 : 0;
    if (units >= Limit) {
        return std::nullopt;
    }
    // The sign is applied after rounding, so "-0.0005" at 3 decimals gives -1, and "-0.000" gives
    // 0, equal to a value without the sign.
    return negative ? -units : units;
}

// Trailing zeros count, because they show the precision asked for: "476543.210" has 3 decimals and
// ".1634" has 4. Without a point there are none.
int DecimalsOf(std::string_view keyValue) {
    const std::size_t point = keyValue.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(keyValue.size() - point - 1);
}

Verdict Compare(std::string_view keyValue, const AnswerText& answer) {
    if (answer.Text.empty()) {
        return Verdict::Missing;
    }
    const survey::TypedNumber typed = survey::ReadTypedNumber(answer.Text, answer.DecimalComma);
    if (typed.ThousandsSeparators || !survey::ReadFieldNumber(typed.Text, answer.DecimalComma)) {
        return Verdict::NotANumber;
    }
    const int decimals = DecimalsOf(keyValue);
    const std::optional<std::int64_t> key = ScaledNumber(keyValue, decimals);
    const std::optional<std::int64_t> given = ScaledNumber(survey::WithDecimalPoint(typed.Text), decimals);
    // The answer has already been read as a number here, so one that cannot be scaled, for
    // instance because it is too large, is wrong rather than not a number.
    if (!key || !given) {
        return Verdict::Wrong;
    }
    const std::int64_t k = *key;
    const std::int64_t a = *given;
    if (a == k) {
        return Verdict::Right;
    }
    // The magnitude must agree exactly: against 0.1634, -0.1634 is a sign mistake, but -0.1635 is
    // simply wrong.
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

// Goes through the key, not the answers, so a student who handed in nothing still gets an entry
// for each asked field. All the entries of one student come out side by side, in the order of
// AnswerFields, and Marks and ReportHtml split the list by that.
std::vector<GradedField> Grade(const KeyTable& key, const Answers& answers) {
    std::vector<GradedField> graded;
    for (const auto& [student, entry] : key) {
        for (std::size_t k = 0; k < AnswerFields.size(); ++k) {
            // Given, or not in a key of the release before (φ and λ).
            if (IsGivenField(entry.From, k) || entry.Values[k].empty()) {
                continue;
            }
            // The entry starts as missing, and that verdict stands unless an answer is found.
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
    survey::OutputDialect dialect;
    // The answer is the one column that holds free text from a student, so it alone goes through
    // SafeText and the quoting of this dialect. Key values were accepted as numbers by ReadKey and
    // are written as they are.
    dialect.GuardFormulas = true;
    std::string out = "student,field,key,answer,result\n";
    for (const GradedField& g : graded) {
        out += std::to_string(g.Student);
        out += ',';
        out += AnswerFields[g.Field].Name;
        out += ',';
        out += g.Key;
        out += ',';
        survey::AppendTextField(out, SafeText(g.Answer), dialect);
        out += ',';
        out += VerdictName(g.Result);
        out += '\n';
    }
    return out;
}

// Marks are counted in halves so that half a weight stays a whole number: 7 halves are 3.5, and 4
// halves are 2, without a decimal.
std::string MarksText(std::size_t halfMarks, bool decimalComma) {
    return std::to_string(halfMarks / 2) + (halfMarks % 2 == 0 ? "" : decimalComma ? ",5" : ".5");
}

// Starts a new mark whenever the student changes, so a list in which one student's fields were
// scattered would give that student several marks. Weights play no part here: 7 right of 9 give
// (1400 + 9) / 18 = 78 tenths, a mark of 7.8. Asked is at least 1 in each mark, so the division is
// always defined.
std::vector<StudentMark> Marks(const std::vector<GradedField>& graded) {
    std::vector<StudentMark> marks;
    for (const GradedField& g : graded) {
        if (marks.empty() || marks.back().Student != g.Student) {
            marks.push_back({g.Student, 0, 0, 0});
        }
        StudentMark& m = marks.back();
        ++m.Asked;
        m.Right += g.Result == Verdict::Right ? 1 : 0;
    }
    for (StudentMark& m : marks) {
        // right / asked x 100 tenths, half up: (200 right + asked) / (2 asked) in whole numbers.
        m.Tenths = static_cast<int>((200 * m.Right + m.Asked) / (2 * m.Asked));
    }
    return marks;
}

std::string MarkText(int tenths, bool decimalComma) {
    return std::to_string(tenths / 10) + (decimalComma ? "," : ".") + std::to_string(tenths % 10);
}

// Averages the unrounded marks, since averaging the printed ones can shift the result. For 2 of 3
// and 7 of 9 the marks are 66666667 and 77777778 millionths, their mean is 72222223 and the result
// 72, that is 7.2. The printed marks 6.7 and 7.8 would have a mean of 7.25 and give 7.3.
int AverageTenths(const std::vector<StudentMark>& marks) {
    // Keeps the division by the number of students defined for an empty class.
    if (marks.empty()) {
        return 0;
    }
    // The mean of right / asked over the students, x 100 tenths, half up; the sum of fractions taken over the
    // product of the counts would overflow, so the mean is of the exact marks in millionths of a tenth.
    std::uint64_t millionths = 0;
    for (const StudentMark& m : marks) {
        millionths += (200'000'000 * m.Right + m.Asked) / (2 * m.Asked);
    }
    const std::uint64_t mean = (2 * millionths + marks.size()) / (2 * marks.size());
    return static_cast<int>((mean + 500'000) / 1'000'000);
}

// Serves one student's run as well as the whole list. With a weight of 3, a right answer adds 6
// half marks, a last-digit slip 3 and any other verdict none, while the maximum grows by 6 in each
// case.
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
        // An answer that is no number shares the count of wrong ones; the page shows the two
        // together as other mistakes and tells them apart only in the list of fields.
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

// The cells must keep the order of the headings in ReportHtml. who, mark and mistakes are written
// into the page as they come, so the caller has to escape any text in them beforehand.
void AppendCountsRow(std::string& out, std::string_view who, const GradeCounts& c, std::string_view mark,
                     std::string_view mistakes, bool comma) {
    // Rounded half up in whole numbers: 7 of 9 give (700 + 4) / 9 = 78. With nothing graded the
    // percentage is 0.
    const std::size_t percent = c.Graded == 0 ? 0 : (c.Right * 100 + c.Graded / 2) / c.Graded;
    out += "<tr><td>";
    out += who;
    for (const std::size_t n : {c.Right, c.Graded, percent}) {
        out += "</td><td class=\"num\">";
        out += std::to_string(n);
    }
    out += "</td><td class=\"num mark\">";
    out += mark;
    for (const std::size_t n : {c.LastDigit, c.Sign, c.Wrong, c.Missing}) {
        out += "</td><td class=\"num\">";
        out += std::to_string(n);
    }
    out += "</td><td class=\"num\">";
    out += MarksText(c.HalfMarks, comma) + " / " + MarksText(c.MaxHalfMarks, comma);
    out += "</td><td class=\"mistakes\">";
    out += mistakes;
    out += "</td></tr>\n";
}

// The number of students at each whole mark from 0 to 10 (the mark rounded half up), as a table with a bar
// for each.
void AppendDistribution(std::string& out, const std::vector<StudentMark>& marks, Lang lang) {
    std::array<std::size_t, 11> count{};
    for (const StudentMark& m : marks) {
        // 78 tenths give (78 + 5) / 10 = 8, and full marks, 100 tenths, give 10, the last of the
        // eleven places.
        ++count[static_cast<std::size_t>((m.Tenths + 5) / 10)];
    }
    // At least 1, so that the widths below can be divided by it when there are no marks.
    const std::size_t most = std::max<std::size_t>(1, *std::max_element(count.begin(), count.end()));
    Cat(out, {"<div class=\"distribution-part\">\n<h2>",
              Tr(lang, "Distribution of the marks", "Κατανομή των βαθμών"),
              "</h2>\n<table class=\"distribution\">\n<thead><tr><th>", Tr(lang, "Mark", "Βαθμός"),
              "</th><th>", Tr(lang, "Students", "Φοιτητές/τριες"), "</th><th></th></tr></thead>\n<tbody>\n"});
    for (std::size_t k = 0; k < count.size(); ++k) {
        // Bars are relative to the fullest mark, which gets 100 percent: with 12 students there, 3
        // students give a bar of 25 percent.
        const std::size_t width = count[k] * 100 / most;
        Cat(out, {"<tr><td class=\"num\">", std::to_string(k), "</td><td class=\"num\">",
                  std::to_string(count[k]), "</td><td class=\"bar\"><span style=\"width: ",
                  std::to_string(width), "%\"></span></td></tr>\n"});
    }
    out += "</tbody>\n</table>\n</div>\n";
}

} // namespace

std::string ReportHtml(const std::vector<GradedField>& graded, const StudentNames& names, Lang lang) {
    const std::string_view title = Tr(lang, "Grades", "Βαθμολογία");
    const bool comma = lang == Lang::El;
    const std::vector<StudentMark> marks = Marks(graded);
    std::string out = "<!DOCTYPE html>\n<html lang=\"";
    out += lang == Lang::El ? "el" : "en";
    out += "\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>";
    out += title;
    out += "</title>\n<style>\n";
    out += PageStyle;
    out += GradesStyle;
    out += "</style>\n</head>\n<body>\n<section class=\"page\">\n<h1>";
    out += title;
    out += "</h1>\n<table class=\"grades\">\n<thead><tr>";
    for (const std::string_view head : std::initializer_list<std::string_view>{
             Tr(lang, "Student", "Φοιτητής/τρια"), Tr(lang, "Right", "Σωστά"), Tr(lang, "of", "από"), "%",
             Tr(lang, "Mark /10", "Βαθμός /10"), Tr(lang, "Last digit", "Τελευταίο ψηφίο"),
             Tr(lang, "Sign", "Πρόσημο"), Tr(lang, "Other mistakes", "Άλλα λάθη"),
             Tr(lang, "Missing", "Λείπουν"), Tr(lang, "Marks (weighted)", "Μονάδες (με βάρη)"),
             Tr(lang, "Not right", "Όχι σωστά")}) {
        out += "<th>";
        out += head;
        out += "</th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    std::size_t student = 0;
    // begin and end mark one student's run in the list. student counts the runs and indexes marks,
    // which works because Marks splits the same list at the same places.
    for (std::size_t begin = 0; begin < graded.size(); ++student) {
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
        // The run is copied out so that CountVerdicts, which takes a whole list, can count one
        // student alone.
        const std::vector<GradedField> one(graded.begin() + static_cast<std::ptrdiff_t>(begin),
                                           graded.begin() + static_cast<std::ptrdiff_t>(end));
        std::string who = std::to_string(graded[begin].Student);
        if (const auto name = names.find(graded[begin].Student); name != names.end()) {
            who += ' ';
            who += EscapeHtml(name->second);
        }
        AppendCountsRow(out, who, CountVerdicts(one), MarkText(marks[student].Tenths, comma), mistakes,
                        comma);
        begin = end;
    }
    out += "</tbody>\n<tfoot>\n";
    // The mark and the list of mistakes stay blank in the totals row; the class average, which is
    // a mean over students and not over answers, follows below the table.
    AppendCountsRow(out, Tr(lang, "All", "Σύνολο"), CountVerdicts(graded), "", "", comma);
    Cat(out,
        {"</tfoot>\n</table>\n<p class=\"note\">",
         Tr(lang,
            "Mark /10: right answers ÷ answers asked × 10. Marks (weighted): each right answer earns the "
            "weight that the sheet shows for its field, a last-digit slip half of it.",
            "Βαθμός /10: σωστές απαντήσεις ÷ απαντήσεις που ζητήθηκαν × 10. Μονάδες (με βάρη): κάθε "
            "σωστή απάντηση παίρνει το βάρος που δείχνει το φύλλο για το πεδίο της, ένα λάθος "
            "τελευταίου ψηφίου το μισό."),
         "</p>\n<p class=\"average\">"});
    Cat(out, {Tr(lang, "Class average", "Μέσος όρος"), ": <strong>", MarkText(AverageTenths(marks), comma),
              "</strong> / 10 (", std::to_string(marks.size()), Tr(lang, " students)", " φοιτητές/τριες)"),
              "</p>\n"});
    AppendDistribution(out, marks, lang);
    out += "</section>\n</body>\n</html>\n";
    return out;
}

// One line per student, in the order of the graded list. The name cell is left empty, but its
// separators are still written, when no name was read for the student.
std::string SummaryCsv(const std::vector<GradedField>& graded, const StudentNames& names) {
    survey::OutputDialect dialect;
    survey::SetSpreadsheet(dialect);
    // The byte order mark tells a spreadsheet that the text is UTF-8, without which Greek names
    // could be shown as other characters.
    std::string out(survey::Utf8Bom);
    out += "student;name;right;of;mark10";
    out += dialect.LineEnd();
    for (const StudentMark& m : Marks(graded)) {
        out += std::to_string(m.Student);
        out += ';';
        if (const auto name = names.find(m.Student); name != names.end()) {
            survey::AppendTextField(out, name->second, dialect);
        }
        // The mark is written with a decimal comma whatever the language of the messages, which
        // the semicolons between the fields make possible.
        Cat(out, {";", std::to_string(m.Right), ";", std::to_string(m.Asked), ";", MarkText(m.Tenths, true),
                  dialect.LineEnd()});
    }
    return out;
}

} // namespace hte::teaching
