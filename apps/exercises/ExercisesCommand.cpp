/*
 * Turns an argument list into an exit status for two commands: make draws one point per student
 * and writes the sheets with their keys, and grade compares answers with such a key. ExercisesMain
 * settles the message language, has ParseCommandLine fill one CommandLine, answers help or
 * version, then hands over to RunMake or RunGrade. Helpers report failure as a string, empty for
 * success, which travels up to Messages, where it is put into the chosen language and paired with
 * an exit status. Both commands build their texts in memory and pass them to OutputSet, so no
 * output takes its final name before every one has been written out.
 */
#include "apps/exercises/ExercisesCommand.h"

#include "cli/GridVariable.h"
#include "cli/Options.h"
#include "cli/OutputFile.h"
#include "cli/ProgramMessages.h"
#include "cli/StandardStreams.h"
#include "grid/DemoGrid.h"
#include "grid/ToolGrid.h"
#include "survey/Csv.h"
#include "survey/Encoding.h"
#include "teaching/Exercises.h"
#include "teaching/Exports.h"
#include "teaching/Grading.h"
#include "teaching/SheetPages.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>

namespace hte::apps {

using namespace hte::cli;
using namespace hte::engine;
using namespace hte::grid;
using namespace hte::survey;

using namespace hte::teaching;

// One raw string literal, printed as it stands, so the text may hold quotes and backslashes, but a
// closing parenthesis directly followed by a double quote would end it early. Limits and defaults
// are typed out here a second time: a change to MaxCount, to an option's default or to an exit
// status has to be made in this text as well.
const char* const ExercisesHelp =
    R"(htrs-egsa-exercises - exercise sheets with a point for every student, their key, and grading

Usage: htrs-egsa-exercises make --grid FILE --count N --seed S [--from FORM] [--within DEG] [--lang el|en]
                                 --out DIR
  or:  htrs-egsa-exercises grade --key KEY.csv [-o REPORT.csv] [--html FILE] [--summary FILE]
                                 [--encoding NAME] [--lang el|en] [ANSWERS|-]

make draws a point for every student on land inside the correction grid and writes six files into DIR
(made when missing):
  sheet.html  one A4 page per student: the student's number, the given point (three values, typed as the
              window takes them, 3 decimals) beside a map of where it lies, the four node records of the
              student's cell (codes and metres) and two blank tables of what to compute: the other
              forms, latitude and longitude on both sides, the cell's row and column, u and v, the
              corrections at the cell's four nodes and the interpolated de and dn (4 decimals), each with
              its unit, the number of decimals expected and its weight; notes say which formulas the key
              follows and how answers are marked
  key.html    the students' points, then for each student, from a new page, the answers, the map and
              the worked steps of the conversion
  key.csv     the answers: student,field,value, one row per student and field; the row "from" names the
              form of the given point, whose three values are included
  moodle.xml  the questions for a learning platform in Moodle XML: a category for each student's sheet
              and a numerical question for each field to compute, whose text holds the given point and
              whose answer is the key's value, with a tolerance of half a unit of its last digit
  quiz.gift   the same questions in GIFT, each answer {#value:tolerance}
  eclass-aiken.txt
              multiple-choice questions in the Aiken format (Open eClass imports it) on the projected
              coordinates of the other system: the key's value among three values that typical
              mistakes give (TM07's false northing forgotten, the correction added with the wrong sign,
              E and N swapped, the correction left out)

  --grid FILE   the correction grid file (the synthetic demo grid is NOT the official grid); without
                it, the file that the environment variable HTRS_EGSA_GRID names
  --count N     the number of students, 1 to 1000
  --seed S      a whole number from 0 to 18446744073709551615: the same seed, grid, count and form
                give the same files, byte for byte, on every machine; another seed other points
  --from FORM   the form of the given point: tm07 (the default), tm87, xyz07, or mixed (the three in
                turn: xyz07 for student 1, tm07 for 2, tm87 for 3, xyz07 for 4, ...)
  --within DEG  draw points within DEG degrees of the central meridian 24° E, more than 0 and at most 6
                (default 3, where the series that the key follows are within 1 mm of exact Transverse
                Mercator; farther out they differ by millimetres)
  --lang LANG   the language of the pages: el (Greek, the default) or en (English); given as --lang el,
                the messages on standard error are in Greek too
  --out DIR     the folder of the six files

Each point lies on a simplified land outline of Greece (Natural Earth's public-domain country polygons),
in a cell whose four nodes are in the grid, to the millimetre, with a height from 10 to 1500 m; it is
drawn with the SplitMix64 generator in whole numbers, so no floating-point library takes part in the
draw. A TM87 or XYZ07 point is the window's conversion of such a TM07 position, at the 3
decimals the window shows, and is drawn again unless it converts in full. No two students get the same
point. Every number of the key is the one htrs-egsa-convert writes for the given point (the node
corrections, which the converter does not print, are the window's fields Text1(0) to Text1(7)). The
pages print from a browser as A4, one student a page (the key: one student from a new page).

The fields are named as the converter's CSV columns: X07 Y07 Z07 E07 N07 H07 E87 N87 H87 X87 Y87 Z87
i j u v dE dN lat07 lon07 lat87 lon87, and the node corrections dE_SW dE_SE dE_NW dE_NE dN_SW dN_SE
dN_NW dN_NE (SW is node (i, j), SE (i, j+1), NW (i+1, j), NE (i+1, j+1)).

grade reads the students' answers (standard input when ANSWERS is missing or '-') and writes a report
with one row per student and field,
  student,field,key,answer,result
to standard output (or -o FILE), and with --html FILE a page with one row per student: right answers out
of how many, the mark out of 10 (right answers / answers asked x 10, one decimal), last-digit and sign
mistakes, other mistakes, missing answers, the weighted marks and which fields were not right, then
the class average and the distribution of the marks out of 10. With --summary FILE it also writes one
row per student,
  student;name;right;of;mark10
in the form a spreadsheet set to Greek opens with a double click (a UTF-8 byte-order mark, CRLF line
ends, ';' between fields, decimal commas). --html - or --summary - writes that one to standard output
instead, when the report has its file (-o FILE). In every CSV that grade writes, a text that begins with
= + - @, a tab or a CR and is not a number (an answer, a name) begins with an apostrophe, so that a
spreadsheet never runs it as a formula.

The answer file is read as the converter reads its input: fields separated by ';' (a ',' in a field is
then a decimal comma, as spreadsheets set to Greek write), ',', tabs or blanks; quoted fields; blank
lines and lines starting with '#' skipped; empty cells at the end of a row ignored; a UTF-8 byte-order
mark; UTF-8 text, or with --encoding cp1253 (Windows Greek) or iso-8859-7 the Greek code pages (without
it, the first line with a byte that is not UTF-8 is named on standard error). Either
  student,field,value          one row per student and field (the header is optional), or
  student,X07,Y07,...          a header naming the column student and the fields, one row per student
Field names may be written in any case. The student column may also be named ΑΜ, Α.Μ. or Αρ. Μητρώου;
a column name, Όνομα or Ονοματεπώνυμο (or a field name) holds the student's name, which the HTML page
shows beside the number; other columns that name no field are reported and not graded. An answer may
begin with a typographic minus (U+2212) or a figure dash (U+2012), read as a sign, and end with the unit
m (or μ), read without it with a note on standard error; digits grouped in thousands (3 879 253,684,
432.378,106) are not a number, with a note saying why. result is
  right         the answer rounded to the decimals of the key is the key's value (more decimals are
                allowed, fewer are read as zeros)
  last-digit    it differs from the key by exactly one unit of the last digit shown (two or more
                units are wrong)
  sign          it is the key's value with the other sign
  wrong         another value
  not-a-number  the answer is not a number
  missing       there is no answer (an empty one included)
The three values of the given point are not graded, nor lat07 lon07 lat87 lon87 with a key.csv made
by the release before, which did not ask for them. Rows for a student or a field the key does not
have, and a second answer to the same field, are reported on standard error and not graded. Standard
error also gets a summary line, unless -q, with the weighted marks: a right answer earns its field's
weight (shown on the sheet), a last-digit slip half of it, anything else nothing.

  --key FILE         the key.csv that make wrote
  -o, --output FILE  where the CSV report goes; standard output when missing or '-'
  --html FILE        also write the report as an HTML page
  --summary FILE     also write one row per student with the mark out of 10, for a spreadsheet
  --encoding NAME    the text encoding of the answers: utf-8 (default), cp1253 or iso-8859-7
  -q, --quiet        no summary line on standard error
  -h, --help         show this text and exit
      --version      show the version and exit

Output files are written to a temporary file beside each one and put in its place only when complete:
a failed run leaves the files that were there. make puts its six files in place together, after all
six are written.

The README's section "Exercise sheets for teachers" shows an example.

Exit status: make: 0 the files were written, 1 no sheet could be made with this grid (no point could be
drawn, or the worked steps disagree with the conversion), 2 usage error, a grid that cannot be loaded, or
a file that cannot be written. grade: 0 every answer right, 1 some answers not right or missing (the
report is written in full), 2 usage error, a key or answer file that cannot be read, or a report that
cannot be written.
)";

namespace {

constexpr const char* Program = "htrs-egsa-exercises";
// The number also stands in the help text and in the phrase " to 1000" of Messages::Reason. The
// message for --count is built from this constant, so with another value here that phrase would no
// longer match.
constexpr int MaxCount = 1000;

// The messages on standard error: English, or Greek with --lang el. The reasons that other parts of the tree
// give in English (options, files, the grid, the draw) are put into Greek by the words they are made of;
// what the C library says of a file is kept for the errors it does not list.
class Messages {
public:
    // Language of standard error only. CommandLine::Language, the language of the pages, is a
    // separate setting with another default: without --lang the messages are English and the pages
    // Greek.
    teaching::Lang Lang = teaching::Lang::En;

    // For messages that are written in both languages where they arise; Reason is for those that
    // arrive as finished English text.
    std::string_view Tr(std::string_view en, std::string_view el) const { return teaching::Tr(Lang, en, el); }

    // Works on whole phrases, so one entry serves many messages: "--count needs a whole number
    // from 1 to 1000" is covered by " needs a whole number from " and " to 1000", while the option
    // name and the 1 stay as they are. Words that no phrase covers stay English.
    std::string Reason(std::string reason) const {
        if (Lang == teaching::Lang::En) {
            return reason;
        }
        // The English side has to match the messages letter for letter, blanks and quotes
        // included, so rewording a message elsewhere means changing its phrase here. Longer
        // phrases stand before the shorter ones they contain, such as " is required (or name the
        // grid in HTRS_EGSA_GRID)" before " is required", or "cannot create a temporary file for "
        // before "cannot create "; keep new entries in that order.
        static constexpr teaching::Phrase Words[] = {
            {"unknown or ambiguous option ", "άγνωστη ή αμφίσημη επιλογή "},
            {"unknown option ", "άγνωστη επιλογή "},
            {"' needs a value", "' θέλει τιμή"},
            {"' takes no value", "' δεν παίρνει τιμή"},
            {"option '", "η επιλογή '"},
            {"cannot open ", "δεν ανοίγει το "},
            {"cannot create a temporary file for ", "δεν δημιουργείται προσωρινό αρχείο για το "},
            {"cannot create a temporary folder for ", "δεν δημιουργείται προσωρινός φάκελος για το "},
            {"cannot create ", "δεν δημιουργείται το "},
            {"cannot write ", "δεν γράφεται το "},
            {"cannot read ", "δεν διαβάζεται το "},
            {"cannot make the folder ", "δεν δημιουργείται ο φάκελος "},
            {"a file of that name is in the way", "υπάρχει ήδη αρχείο με αυτό το όνομα"},
            {"No such file or directory", "δεν υπάρχει τέτοιο αρχείο ή φάκελος"},
            {"Permission denied", "δεν επιτρέπεται η πρόσβαση"},
            {"No space left on device", "δεν υπάρχει χώρος στη συσκευή"},
            {"Is a directory", "είναι φάκελος"},
            {"Not a directory", "δεν είναι φάκελος"},
            {"File too large", "το αρχείο είναι πολύ μεγάλο"},
            {"Read-only file system", "σύστημα αρχείων μόνο για ανάγνωση"},
            {" is the same file as the ", " είναι το ίδιο αρχείο με το "},
            {"the grid ", "ο κάναβος "},
            {" was not accepted", " δεν έγινε δεκτός"},
            {"no point on land inside the grid could be drawn for student ",
             "δεν βρέθηκε σημείο στην ξηρά μέσα στον κάναβο για τον φοιτητή "},
            {" tries", " δοκιμές"},
            {"the converter did not convert every point: ", "ο μετατροπέας δεν μετέτρεψε όλα τα σημεία: "},
            {"the converter gave no ok row for student ",
             "ο μετατροπέας δεν έδωσε γραμμή ok για τον φοιτητή "},
            {"the window and the converter disagree on the cell of student ",
             "το παράθυρο και ο μετατροπέας διαφωνούν για το κελί του φοιτητή "},
            {"no worked steps for student ", "δεν υπάρχουν λυμένα βήματα για τον φοιτητή "},
            {" is not a valid grid: ", " δεν είναι έγκυρος κάναβος: "},
            {"the node spacing is ", "το βήμα των κόμβων είναι "},
            {" m, not 2000 m", " m, όχι 2000 m"},
            {" bytes, shorter than the 32-byte header", " byte, λιγότερα από την επικεφαλίδα των 32 byte"},
            {" bytes, needs ", " byte, ενώ χρειάζονται "},
            {" columns; a grid needs at least 2 of each",
             " στήλες· ο κάναβος θέλει τουλάχιστον 2 από το καθένα"},
            {" rows and ", " γραμμές και "},
            {" node records would pass 2^31 - 1 bytes", " εγγραφές κόμβων θα ξεπερνούσαν τα 2^31 - 1 byte"},
            {"the origin is not a finite number", "η αρχή του κανάβου δεν είναι πεπερασμένος αριθμός"},
            {"its nodes, from E ", "οι κόμβοι του, από E "},
            {" m (TM07), leave the projection's domain: a northing beyond the pole (more than ",
             " m (TM07), βγαίνουν από το πεδίο της προβολής: τεταγμένη πέρα από τον πόλο (πάνω από "},
            {" km from the equator) or an easting more than ",
             " km από τον ισημερινό) ή τετμημένη πάνω από "},
            {" km from the central meridian", " km από τον κεντρικό μεσημβρινό"},
            {" to E ", " έως E "},
            {"the file is shorter than its header says: ",
             "το αρχείο είναι μικρότερο από όσο λέει η επικεφαλίδα του: "},
            {"the input is ", "το αρχείο είναι κείμενο "},
            {" text, which is not read; save it as UTF-8, or convert it with ",
             ", που δεν διαβάζεται· αποθηκεύστε το ως UTF-8 ή μετατρέψτε το με "},
            {" needs a file", " θέλει αρχείο"},
            {" needs a folder", " θέλει φάκελο"},
            {" needs a whole number from ", " θέλει ακέραιο από "},
            {" to 1000", " έως 1000"},
            {" to 18446744073709551615", " έως 18446744073709551615"},
            {" needs tm07, tm87, xyz07 or mixed", " θέλει tm07, tm87, xyz07 ή mixed"},
            {" needs utf-8, cp1253 or iso-8859-7, not ", " θέλει utf-8, cp1253 ή iso-8859-7, όχι "},
            {" needs el or en", " θέλει el ή en"},
            {" needs a number of degrees more than 0 and at most 6",
             " θέλει αριθμό μοιρών μεγαλύτερο από 0 και έως 6"},
            {" is an option of ", " είναι επιλογή της εντολής "},
            {", not of ", ", όχι της "},
            {" takes no operand: ", " δεν παίρνει όρισμα: "},
            {" is required (or name the grid in HTRS_EGSA_GRID)",
             ": χρειάζεται (ή ορίστε τον κάναβο στη μεταβλητή HTRS_EGSA_GRID)"},
            {" is required", ": χρειάζεται"},
            {"more than one answer file", "περισσότερα από ένα αρχεία απαντήσεων"},
            {"a command is needed: make or grade", "χρειάζεται εντολή: make ή grade"},
            {"unknown command ", "άγνωστη εντολή "},
            {"': make or grade", "': make ή grade"},
            {"unknown option", "άγνωστη επιλογή"},
        };
        return teaching::Translated(std::move(reason), Words);
    }

    // English goes through the shared helper. For Greek the two parts are written here, the
    // problem and then the pointer to --help, and the status 2 is returned directly.
    int UsageError(std::ostream& err, const std::string& problem) const {
        if (Lang == teaching::Lang::En) {
            return cli::UsageError(err, Program, problem);
        }
        cli::Fail(err, Program, Reason(problem));
        err << "Δείτε '" << Program << " --help'.\n";
        return 2;
    }

    // The default 2 is for files that cannot be read or written. RunMake passes 1 when the grid
    // yields no sheet, which lets a script tell the two cases apart.
    int Fail(std::ostream& err, const std::string& problem, int status = 2) const {
        return cli::Fail(err, Program, Reason(problem), status);
    }
};

// The language of the messages: Greek when the command line asks for --lang el (looked for before the
// options are parsed, so that a usage error before it is in Greek too).
teaching::Lang MessagesLanguage(const std::vector<std::string>& args) {
    teaching::Lang lang = teaching::Lang::En;
    // Stops at "--", after which words are operands and no longer options. A later --lang replaces
    // an earlier one, as it does in ApplyOption: "--lang en --lang=el" ends as Greek.
    for (std::size_t k = 0; k < args.size() && args[k] != "--"; ++k) {
        // The test of k + 1 keeps a --lang that is the last word from reading past the end; the
        // parser reports its missing value later. Values other than el and en change nothing here
        // and are refused by ApplyOption.
        if (args[k] == "--lang=el" || (args[k] == "--lang" && k + 1 < args.size() && args[k + 1] == "el")) {
            lang = teaching::Lang::El;
        } else if (args[k] == "--lang=en" ||
                   (args[k] == "--lang" && k + 1 < args.size() && args[k + 1] == "en")) {
            lang = teaching::Lang::En;
        }
    }
    return lang;
}

// Keys of options without a short letter. They start at 256, above every character code, so none
// can be confused with 'o' for --output or with the '?' that marks a parsing problem.
enum LongOnly : int {
    GridKey = 256,
    CountKey,
    SeedKey,
    WithinKey,
    FromKey,
    LangKey,
    OutKey,
    KeyKey,
    HtmlKey,
    SummaryKey,
    EncodingKey
};

// Holds the options of both commands at once, because options are parsed before the command word
// is looked at; CheckCommand then sorts out which of them belong.
struct CommandLine {
    std::string Command;
    std::vector<std::string> Operands;
    // The request that make hands to the draw. An empty From in it means mixed forms, so
    // ParseCommandLine has to set the default form explicitly.
    teaching::SheetRequest Sheet;
    // Presence is kept apart from the value, so that a missing option can be told from any number
    // the request happens to hold.
    bool HaveCount = false;
    // Needed because 0 is a valid seed, so no value of the seed itself could mean "not given".
    bool HaveSeed = false;
    teaching::Lang Language = teaching::Lang::El;
    std::string OutDir;
    std::string KeyPath;
    // "-" stands for standard output. HtmlPath and SummaryPath take the same sign, but when empty
    // they mean that the output is not wanted at all.
    std::string OutputPath = "-";
    std::string HtmlPath;
    std::string SummaryPath;
    survey::Encoding Encoding = survey::Encoding::Utf8;
    CommonFlags Common;
    std::vector<int> Given; // the options given, to refuse those of the other command
};

// Accepts text only when it is a number from the first character to the last. std::from_chars
// skips no blanks, takes no plus sign and reports a value too large for the type. With "25x" it
// reads 25 and stops at the x, so the end test refuses it; value may have been changed by then, so
// callers must not use it after false.
template <typename Number> bool ReadWhole(const std::string& text, Number& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// The options whose value is a file or folder, where it goes, and the problem of an empty one.
struct PathOption {
    int Key;
    // A pointer to member, so that one loop in ApplyOption can store into whichever field of the
    // CommandLine the option owns.
    std::string CommandLine::*Path;
    const char* Empty;
};
// An option listed here needs no case in the switch of ApplyOption. The keys are distinct, so the
// order of the rows has no effect.
const std::array<PathOption, 5> PathOptions{
    {{OutKey, &CommandLine::OutDir, "--out needs a folder"},
     {KeyKey, &CommandLine::KeyPath, "--key needs a file"},
     {'o', &CommandLine::OutputPath, "--output needs a file"},
     {HtmlKey, &CommandLine::HtmlPath, "--html needs a file"},
     {SummaryKey, &CommandLine::SummaryPath, "--summary needs a file"}}};

// Stores one option and returns its problem, or an empty string. A repeated option overwrites the
// value given before. After a problem the line may be half filled, which does no harm because
// ParseCommandLine gives up at once.
std::string ApplyOption(int key, const std::string& value, CommandLine& line) {
    // Recorded before the value is looked at, and without regard to the command, which is not
    // known yet; CheckCommand compares the list with OwnOptions later.
    line.Given.push_back(key);
    for (const PathOption& option : PathOptions) {
        if (option.Key == key) {
            line.*option.Path = value;
            return value.empty() ? option.Empty : "";
        }
    }
    switch (key) {
    case GridKey:
        line.Sheet.GridPath = value;
        // An empty value is refused here because further on an empty GridPath means that no --grid
        // was given.
        return value.empty() ? "--grid needs a file" : "";
    case CountKey:
        line.HaveCount = true;
        // The range is tested only after a successful read, so 0, 1001, "12x" and an empty value
        // all end in the same message.
        if (!ReadWhole(value, line.Sheet.Count) || line.Sheet.Count < 1 || line.Sheet.Count > MaxCount) {
            return "--count needs a whole number from 1 to " + std::to_string(MaxCount);
        }
        return {};
    case SeedKey:
        line.HaveSeed = true;
        if (!ReadWhole(value, line.Sheet.Seed)) {
            return "--seed needs a whole number from 0 to 18446744073709551615";
        }
        return {};
    case WithinKey: {
        char* end = nullptr;
        const double degrees = std::strtod(value.c_str(), &end);
        // The end pointer must reach the end of the text, so "3deg" is refused at the d. The lower
        // bound is written as a negated comparison because strtod accepts "nan", for which every
        // comparison is false; "inf" falls to the upper bound.
        if (value.empty() || end != value.c_str() + value.size() || !(degrees > 0.0) ||
            degrees > teaching::MaxWithinDegrees) {
            // The 6 is typed out here and in the Greek phrase, while the test uses
            // MaxWithinDegrees, so the three have to change together.
            return "--within needs a number of degrees more than 0 and at most 6";
        }
        line.Sheet.WithinDegrees = degrees;
        return {};
    }
    case FromKey:
        if (value == "mixed") {
            // No form at all is how the request says mixed. The reset is needed because
            // ParseCommandLine has already put TM07 there.
            line.Sheet.From.reset();
            return {};
        }
        // FindForm also knows geodetic forms, which are turned away here because a given point has
        // to be in one of the three metric forms.
        if (const Form* form = FindForm(value); form != nullptr && !form->Geodetic) {
            line.Sheet.From = form->Id;
            return {};
        }
        return "--from needs tm07, tm87, xyz07 or mixed";
    case EncodingKey:
        if (const std::optional<survey::Encoding> encoding = survey::ParseEncoding(value)) {
            line.Encoding = *encoding;
            return {};
        }
        // The value comes from the command line and may hold anything, so it goes through SafeText
        // before it is quoted in a message.
        return "--encoding needs utf-8, cp1253 or iso-8859-7, not '" + SafeText(value) + "'";
    case LangKey:
        if (value != "el" && value != "en") {
            return "--lang needs el or en";
        }
        // Only el and en get this far, so whatever is not el is English.
        line.Language = value == "el" ? teaching::Lang::El : teaching::Lang::En;
        return {};
    default:
        return "unknown option";
    }
}

// The options of one command that the other does not take, by key and name.
struct OwnOption {
    int Key;
    const char* Name;
    const char* Command;
};
// --lang is left out because both commands take it, and so are the common options such as --quiet
// and --help. A new option for one command needs a row here besides its entry in ParseCommandLine
// and its handling in ApplyOption; without the row the other command would accept it silently.
constexpr std::array<OwnOption, 11> OwnOptions{{{GridKey, "--grid", "make"},
                                                {CountKey, "--count", "make"},
                                                {SeedKey, "--seed", "make"},
                                                {FromKey, "--from", "make"},
                                                {WithinKey, "--within", "make"},
                                                {OutKey, "--out", "make"},
                                                {KeyKey, "--key", "grade"},
                                                {'o', "--output", "grade"},
                                                {HtmlKey, "--html", "grade"},
                                                {SummaryKey, "--summary", "grade"},
                                                {EncodingKey, "--encoding", "grade"}}};

// Checks what can be judged only once the command is known. Options of the other command come
// first, so "grade --seed 5" says that --seed is an option of make, not of grade, before it
// complains of a missing --key.
std::string CheckCommand(const CommandLine& line) {
    for (const int key : line.Given) {
        for (const OwnOption& own : OwnOptions) {
            // Command is a std::string on one side, so this compares the text and not the
            // addresses.
            if (own.Key == key && line.Command != own.Command) {
                return std::string(own.Name) + " is an option of " + own.Command + ", not of " + line.Command;
            }
        }
    }
    if (line.Command == "make") {
        if (!line.Operands.empty()) {
            return "make takes no operand: '" + line.Operands.front() + "'";
        }
        // The environment variable has had its chance by now, since TakeGridVariable runs before
        // this check, so empty means that neither source named a grid.
        if (line.Sheet.GridPath.empty()) {
            return GridRequired;
        }
        if (!line.HaveCount) {
            return "--count N is required";
        }
        if (!line.HaveSeed) {
            return "--seed S is required";
        }
        if (line.OutDir.empty()) {
            return "--out DIR is required";
        }
        return {};
    }
    // From here on the command is grade: ParseCommandLine has refused everything but the two
    // names.
    if (line.KeyPath.empty()) {
        return "--key FILE is required";
    }
    // No operand is allowed and means standard input; RunGrade treats it like "-".
    if (line.Operands.size() > 1) {
        return "more than one answer file";
    }
    return {};
}

// Fills the line and returns the first problem, or an empty string. Options are applied in the
// order given, then the command word is split off, and the checks that depend on it run last.
std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& line) {
    OptionParser parser(args, "o:",
                        {{"grid", required_argument, nullptr, GridKey},
                         {"count", required_argument, nullptr, CountKey},
                         {"seed", required_argument, nullptr, SeedKey},
                         {"from", required_argument, nullptr, FromKey},
                         {"within", required_argument, nullptr, WithinKey},
                         {"lang", required_argument, nullptr, LangKey},
                         {"out", required_argument, nullptr, OutKey},
                         {"key", required_argument, nullptr, KeyKey},
                         {"output", required_argument, nullptr, 'o'},
                         {"html", required_argument, nullptr, HtmlKey},
                         {"summary", required_argument, nullptr, SummaryKey},
                         {"encoding", required_argument, nullptr, EncodingKey}},
                        HelpAndVersion | Quiet);
    // Set before the loop so that --from can replace it or, for mixed, clear it.
    line.Sheet.From = hte::engine::InputForm::Tm07;
    // Next gives -1 when the options are used up and '?' for one it cannot take, whose reason is
    // then in Problem.
    for (int key = parser.Next(); key != -1; key = parser.Next()) {
        if (key == '?') {
            return parser.Problem();
        }
        if (std::string problem = ApplyOption(key, parser.Value(), line); !problem.empty()) {
            return problem;
        }
    }
    line.Operands = parser.Operands();
    line.Common = parser.Common();
    // Leaves before the command and its required options are checked, so that --help works on its
    // own. Command stays empty in that case, so the caller has to answer help and version before
    // it looks at it.
    if (line.Common.Help || line.Common.Version) {
        return {};
    }
    if (line.Operands.empty()) {
        return "a command is needed: make or grade";
    }
    line.Command = line.Operands.front();
    // The command word is taken off, so that Operands holds only what follows it, which for grade
    // is at most the answer file.
    line.Operands.erase(line.Operands.begin());
    if (line.Command != "make" && line.Command != "grade") {
        return "unknown command '" + line.Command + "': make or grade";
    }
    // Only make reads a grid, so grade does not consult the variable. The path is filled in
    // without an entry in Given, which lists just what the user typed.
    if (line.Command == "make") {
        TakeGridVariable(line.Sheet.GridPath);
    }
    return CheckCommand(line);
}

// Files written together: each to a temporary file, all put in place only when every one is complete.
class OutputSet {
public:
    // Empty, or the problem of the first file that cannot be started.
    std::string Add(const std::string& path, const std::vector<ReadFile>& reads) {
        // Compared with the input files before anything is opened, so that an output cannot
        // replace the grid, key or answers the run is reading.
        if (std::string problem = SameFileProblem(path, reads); !problem.empty()) {
            return problem;
        }
        // Held by pointer so that an OutputFile keeps its address when the vector grows;
        // references from Stream stay valid after further calls of Add.
        files_.push_back(std::make_unique<OutputFile>(path));
        names_.push_back(path);
        return files_.back()->Open();
    }
    // k counts from 0 in the order of the Add calls and is not checked, so it must be below
    // Count().
    std::ostream& Stream(std::size_t k) { return files_[k]->Stream(); }
    std::size_t Count() const { return files_.size(); }
    // Empty, or the problem of the first file that cannot be put in place.
    std::string Commit() {
        // Buffered text may meet a full disk only when it is flushed. All streams are therefore
        // flushed and tested first, and one failure here returns before any file has been put in
        // place.
        for (std::size_t k = 0; k < files_.size(); ++k) {
            files_[k]->Stream().flush();
            if (!files_[k]->Stream()) {
                return "cannot write " + names_[k] + ": " + WriteFailure(files_[k]->Stream());
            }
        }
        // Reached only when every stream has taken its whole text; the files then go into place in
        // the order they were added.
        for (const std::unique_ptr<OutputFile>& file : files_) {
            if (std::string problem = file->Commit(); !problem.empty()) {
                return problem;
            }
        }
        return {};
    }

private:
    // Grows in step with names_: the same index in both is the same file.
    std::vector<std::unique_ptr<OutputFile>> files_;
    // Kept for the message in Commit, which has to name the file whose stream failed.
    std::vector<std::string> names_;
};

// Goes from grid to points to keys to worked steps, and only then touches the output folder, so a
// grid that yields no sheet leaves the disk as it was. Loading and writing problems give status 2,
// problems with the draw, the keys or the steps give 1.
int RunMake(const CommandLine& line, const Messages& say, std::ostream& err) {
    using namespace teaching;
    const std::string& gridPath = line.Sheet.GridPath;
    ToolGrid grid;
    if (std::string problem = LoadToolGrid(gridPath, grid); !problem.empty()) {
        return say.Fail(err, problem);
    }
    std::vector<Exercise> sheet;
    if (std::string problem = DrawExercises(line.Sheet, grid, sheet); !problem.empty()) {
        return say.Fail(err, problem, 1);
    }
    // Has to follow the draw, as it works on the points in sheet; the steps and all six texts
    // below read the same sheet afterwards.
    if (std::string problem = ComputeKeys(gridPath, grid, sheet); !problem.empty()) {
        return say.Fail(err, problem, 1);
    }
    SheetInfo info;
    info.Language = line.Language;
    info.GridName = std::filesystem::path(gridPath).filename().string();
    // Judged from the loaded grid and not from the file's name, so a renamed copy makes no
    // difference.
    info.DemoGrid = IsDemoGrid(*grid.Reader);
    info.Seed = line.Sheet.Seed;
    info.WithinDegrees = line.Sheet.WithinDegrees;
    const GridHeader& h = grid.Header;
    info.Grid = NodeExtent(h.OriginEast, h.OriginNorth, h.RowCount, h.ColCount, h.Spacing);
    // The pages name the grid by its file name alone, so that they do not depend on the folder it was
    // given in; the steps read the grid that the keys were computed on.
    const explain::GridSource source = explain::GridFromReader(info.GridName, grid.Reader);
    // One entry per student in the order of sheet: steps[k] belongs to sheet[k], which KeyHtml is
    // given beside it.
    std::vector<std::string> steps;
    std::string preamble;
    for (const Exercise& e : sheet) {
        std::string error;
        std::string own;
        // The opening part is kept from the first student only. steps is still empty during the
        // first call, which therefore writes into preamble; for three students the sizes are 0, 1
        // and 2, so the second and third calls write into own, which is dropped at the end of each
        // round.
        steps.push_back(WorkedSteps(source, e, line.Language, steps.empty() ? preamble : own, error));
        if (!error.empty()) {
            return say.Fail(err, error, 1);
        }
    }
    std::error_code ec;
    // A folder that already exists is no error here, so a second run into the same one is fine.
    // The is_directory test catches a path that is something else, and when it fails without a
    // system error the message says that a file is in the way.
    std::filesystem::create_directories(line.OutDir, ec);
    if (ec || !std::filesystem::is_directory(line.OutDir, ec)) {
        return say.Fail(err, "cannot make the folder " + line.OutDir + ": " +
                                 (ec ? ec.message() : std::string("a file of that name is in the way")));
    }
    const std::filesystem::path dir(line.OutDir);
    const std::vector<ReadFile> reads{{"grid", gridPath}};
    // Paired by position with texts below: names[k] is the file that receives texts[k], so both
    // lists must change together.
    const std::array<std::string, 6> names{"sheet.html", "key.html",  "key.csv",
                                           "moodle.xml", "quiz.gift", "eclass-aiken.txt"};
    // Built in full before the first file is opened. KeyHtml needs steps and preamble, so this
    // must stay after the loop that fills them.
    const std::array<std::string, 6> texts{SheetHtml(sheet, info), KeyHtml(sheet, steps, preamble, info),
                                           KeyCsv(sheet),          MoodleXml(sheet, info),
                                           Gift(sheet, info),      Aiken(sheet, info)};
    OutputSet files;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (std::string problem = files.Add((dir / names[k]).string(), reads); !problem.empty()) {
            return say.Fail(err, problem);
        }
        // k is also the index inside files, because each round adds exactly one file and a failed
        // Add returns.
        files.Stream(k) << texts[k];
    }
    if (std::string problem = files.Commit(); !problem.empty()) {
        return say.Fail(err, problem);
    }
    return 0;
}

// Reads the key, then the answers, grades, and writes the outputs last. Failures return 2; a
// finished run returns 0 or 1 depending on the marks.
int RunGrade(const CommandLine& line, const Messages& say, std::istream& standardInput,
             std::ostream& standardOutput, std::ostream& err) {
    using namespace teaching;
    std::ifstream keyFile(line.KeyPath, std::ios::binary);
    if (!keyFile) {
        return say.Fail(err, "cannot open " + line.KeyPath + ": " + std::strerror(errno));
    }
    KeyTable key;
    if (std::string problem = ReadKey(keyFile, line.KeyPath, key, say.Lang); !problem.empty()) {
        return say.Fail(err, problem);
    }
    const std::string answersPath = line.Operands.empty() ? "-" : line.Operands.front();
    std::ifstream answersFile;
    // Points at standard input unless a file is named. answersFile is declared outside the branch
    // so that it is still open when ReadAnswers reads through this pointer.
    std::istream* in = &standardInput;
    if (answersPath != "-") {
        answersFile.open(answersPath, std::ios::binary);
        if (!answersFile) {
            return say.Fail(err, "cannot open " + answersPath + ": " + std::strerror(errno));
        }
        in = &answersFile;
    } else if (StandardStreamsAtStart().Input) {
        // Uses the state recorded at program start. The key file is already open by now and, where
        // a new file gets the lowest free descriptor, may have taken the place of a closed
        // standard input, so a test made here could be misled.
        return say.Fail(err, std::string(say.Tr("the standard input is closed; name an ANSWERS file",
                                                "η τυπική είσοδος είναι κλειστή· δώστε αρχείο απαντήσεων")));
    }
    const std::string answersName =
        answersPath == "-" ? std::string(say.Tr("standard input", "τυπική είσοδος")) : answersPath;
    Answers answers;
    StudentNames names;
    std::vector<std::string> notes;
    std::string error;
    // Needs the key already loaded, since names and answers are matched against the students and
    // fields it holds.
    const bool read =
        ReadAnswers(*in, answersName, {line.Encoding, say.Lang}, key, answers, names, notes, error);
    // Printed before the result is looked at, so notes gathered up to a failure still appear above
    // the error. --quiet does not silence them.
    for (const std::string& note : notes) {
        err << Program << ": " << note << "\n";
    }
    if (!read) {
        return say.Fail(err, error);
    }
    const std::vector<GradedField> graded = Grade(key, answers);
    for (const auto& [student, entry] : key) {
        // The answers are ordered by student and then by field number, so this finds the student's
        // first answer, or the next student's when there is none. With answers only for student 2,
        // field 3, the search for student 1 lands on that entry, its student differs, and student
        // 1 is reported.
        const auto first = answers.lower_bound({student, 0});
        if (first == answers.end() || first->first.first != student) {
            err << Program << ": " << say.Tr("student ", "ο φοιτητής ") << student
                << say.Tr(" has no answers", " δεν έχει απαντήσεις") << "\n";
        }
    }
    // Inputs that no output may overwrite. Standard input is listed too, under the path "-".
    const std::vector<ReadFile> reads{{"key", line.KeyPath},
                                      answersPath == "-" ? ReadFile{"standard input", "-"}
                                                         : ReadFile{"answers", answersPath}};
    OutputSet files;
    // Made once, for the report file or for standard output, whichever is chosen below.
    const std::string csv = ReportCsv(graded);
    // The files in the order they are added: the report (unless it goes to standard output), the page, the
    // summary.
    auto add = [&](const std::string& path, const std::string& text) -> std::string {
        if (std::string problem = files.Add(path, reads); !problem.empty()) {
            return problem;
        }
        // The file just added is the last one, whatever number of outputs came before it.
        files.Stream(files.Count() - 1) << text;
        return {};
    };
    if (line.OutputPath != "-") {
        if (std::string problem = add(line.OutputPath, csv); !problem.empty()) {
            return say.Fail(err, problem);
        }
    } else if (StandardStreamsAtStart().Output) {
        // Checked before anything is put in place, so the run does not leave a page or summary
        // behind while its report has nowhere to go.
        return say.Fail(err,
                        std::string(say.Tr("the standard output is closed; name a report file with -o",
                                           "η τυπική έξοδος είναι κλειστή· δώστε αρχείο αναφοράς με -o")));
    }
    // One of the report, the page and the summary may go to standard output ('-'): the report by default.
    std::string toStandardOutput = line.OutputPath == "-" ? csv : std::string();
    // Both texts are made before the loop starts, even for a path that is empty and skipped. The
    // page comes first, so if both ask for standard output it is the summary that is refused.
    for (const auto& [path, text] : {std::pair{&line.HtmlPath, ReportHtml(graded, names, line.Language)},
                                     std::pair{&line.SummaryPath, SummaryCsv(graded, names)}}) {
        if (path->empty()) {
            continue;
        }
        if (*path == "-") {
            // Standard output is taken either by the report or by the page of the round before.
            // "--html -" without -o fails on the first test; "-o r.csv --html - --summary -"
            // passes it, but the second round finds the page's text already waiting.
            if (line.OutputPath == "-" || !toStandardOutput.empty()) {
                // Returns before Commit, so files already added in this run are not put in place.
                return say.UsageError(
                    err, std::string(say.Tr("only one of the report, --html and --summary can go to standard "
                                            "output ('-'); name the report's file with -o",
                                            "μόνο ένα από την αναφορά, το --html και το --summary μπορεί να "
                                            "πάει στην τυπική έξοδο ('-')· δώστε αρχείο αναφοράς με -o")));
            }
            toStandardOutput = text;
        } else if (std::string problem = add(*path, text); !problem.empty()) {
            return say.Fail(err, problem);
        }
    }
    // With everything going to standard output the set is empty, and Commit succeeds without doing
    // anything.
    if (std::string problem = files.Commit(); !problem.empty()) {
        return say.Fail(err, problem);
    }
    // Comes after Commit, so a run whose files fail prints no report. The text is empty when all
    // outputs went to files, and then nothing is written.
    standardOutput << toStandardOutput;
    const GradeCounts c = CountVerdicts(graded);
    // --quiet drops only this summary line; the notes and the students without answers have been
    // reported already.
    if (!line.Common.Quiet) {
        err << Program << ": " << key.size() << say.Tr(" students, ", " φοιτητές/τριες, ") << c.Graded
            << say.Tr(" answers graded: ", " απαντήσεις βαθμολογήθηκαν: ") << c.Right
            << say.Tr(" right, ", " σωστές, ") << c.LastDigit
            << say.Tr(" last digit, ", " στο τελευταίο ψηφίο, ") << c.Sign
            << say.Tr(" sign, ", " στο πρόσημο, ") << c.Wrong << say.Tr(" other mistakes, ", " άλλα λάθη, ")
            << c.Missing << say.Tr(" missing; marks ", " χωρίς απάντηση· μονάδες ")
            << MarksText(c.HalfMarks, say.Lang == Lang::El) << say.Tr(" of ", " από ")
            << MarksText(c.MaxHalfMarks, say.Lang == Lang::El) << "\n";
    }
    // Anything short of right counts against the status, a last-digit slip included although it
    // earns half its weight: 19 right and 1 slip out of 20 give 1.
    return c.Right == c.Graded ? 0 : 1;
}

} // namespace

int ExercisesMain(const std::vector<std::string>& args, std::istream& standardInput,
                  std::ostream& standardOutput, std::ostream& err) {
    CommandLine line;
    Messages say;
    // Has to come before parsing, because a problem found by ParseCommandLine is reported through
    // say.
    say.Lang = MessagesLanguage(args);
    if (const std::string problem = ParseCommandLine(args, line); !problem.empty()) {
        return say.UsageError(err, problem);
    }
    // Must come before the dispatch: with help or version the command has not been read, and an
    // empty one would otherwise fall through to RunGrade. The result holds an exit status only
    // when one of the two was asked for.
    if (const auto answered = AnswerHelpOrVersion(line.Common, ExercisesHelp, Program, standardOutput)) {
        return *answered;
    }
    if (line.Command == "make") {
        // make is given neither standard stream, as it writes only its six files and messages on
        // err.
        return RunMake(line, say, err);
    }
    return RunGrade(line, say, standardInput, standardOutput, err);
}

} // namespace hte::apps
