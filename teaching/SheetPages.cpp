/*
 * Writes the exercise sheets, the teacher's key and a CSV form of the key, as strings built up
 * piece by piece. SheetHtml and KeyHtml share one frame: PageStart, then LandDefinition, then a
 * section per student, then PageEnd; the outline has to be in the page because AppendMap's maps
 * only refer to it. WorkedSteps runs the converter's explanation for one student and cuts its HTML
 * into a preamble and steps, which KeyHtml takes as they are. Throughout, an exercise's Key runs
 * parallel to AnswerFields, so one index picks the field and its answer.
 */
#include "teaching/SheetPages.h"

#include "teaching/Grading.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace hte::teaching {

using namespace hte::engine;
using namespace hte::explain;

using namespace hte::grid;

// Style sheet that PageStart puts into the head of each page. On screen a page copies the printed
// A4 sheet: 182 mm is 210 less two side margins of 14, and 273 mm is 297 less two of 12. The
// nth-child widths of table.answers follow the column order in AppendAnswerTable; the first column
// has no width and takes what is left, so a column moved there needs its rule moved here.
const std::string_view PageStyle =
    R"(@page { size: A4; margin: 12mm 14mm; }
body { font-family: "DejaVu Sans", sans-serif; font-size: 10pt; color: #111; margin: 0; }
.page { page-break-after: always; break-after: page; }
.page:last-child { page-break-after: auto; break-after: auto; }
@media screen { body { background: #ddd; } .page { background: #fff; width: 182mm; min-height: 273mm; margin: 8mm auto; padding: 12mm 14mm; box-shadow: 0 0 3mm #999; } }
h1 { font-size: 10.5pt; margin: 0 0 1.5mm 0; } h2 { font-size: 11pt; margin: 4mm 0 1.5mm 0; }
.top { display: flex; justify-content: space-between; align-items: baseline; border-bottom: 1.5pt solid #333; margin-bottom: 3mm; }
.student { font-size: 10.5pt; white-space: nowrap; padding-left: 3mm; }
.who { margin: 3mm 0 2mm 0; }
p { margin: 1.5mm 0; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 0.6pt solid #777; padding: 0.8mm 1.6mm; text-align: left; vertical-align: middle; }
thead th { background: #e8eef4; font-size: 9pt; }
tr.group th { background: #f3f3f3; font-weight: bold; }
td.num, td.blank { font-family: "DejaVu Sans Mono", monospace; text-align: right; white-space: nowrap; }
.compute { display: flex; gap: 3mm; align-items: flex-start; } .compute table { width: 50%; table-layout: fixed; }
table.answers { font-size: 8pt; } table.answers thead th { font-size: 7pt; padding: 0.5mm 1mm; } table.answers td { height: 6.4mm; padding: 0 1mm; line-height: 1.15; }
table.answers th:nth-child(2) { width: 9.5mm; } table.answers th:nth-child(3) { width: 24mm; } table.answers th:nth-child(4) { width: 12.5mm; } table.answers th:nth-child(5) { width: 8.5mm; }
table.answers td.blank { color: #555; vertical-align: bottom; text-align: right; } table.answers td.dec { text-align: right; color: #444; }
table.answers tr.group th { font-size: 7.5pt; padding-top: 0.4mm; padding-bottom: 0.4mm; }
td.unit { width: 9mm; }
code { font-family: "DejaVu Sans Mono", monospace; }
.note { font-size: 8.5pt; color: #333; margin-top: 3mm; }
.warn { background: #fff3d0; padding: 0 1mm; }
.pair { display: flex; gap: 4mm; align-items: flex-start; } .pair > div { width: 50%; } .pair table { width: 100%; }
.beside { display: flex; gap: 5mm; align-items: flex-end; } .beside p.note { margin: 0; }
table.nodes { width: auto; font-size: 9pt; } table.nodes td, table.nodes th { white-space: nowrap; padding: 0.3mm 1.2mm; }
.sheet-intro { font-size: 9pt; }
.given-mark { color: #666; font-size: 8.5pt; }
table.key { font-size: 9pt; } table.key td, table.key th { padding: 0.5mm 1.4mm; } .pair figure.map { margin-top: 3mm; }
.where { display: flex; gap: 5mm; align-items: flex-start; } .where > div:first-child { flex: 1; min-width: 0; }
figure.map { margin: 1mm 0 0 0; width: 42mm; } figure.map svg { width: 42mm; height: auto; border: 0.6pt solid #777; display: block; }
figure.map figcaption { font-size: 7.5pt; color: #333; margin-top: 0.8mm; }
.dot { color: #d0021b; } .dash { color: #c25400; }
.steps { font-size: 8.5pt; } .steps h2 { font-size: 10pt; }
.steps table { margin: 1.5mm 0; } .steps th, .steps td { padding: 0.4mm 1.2mm; }
.steps tr { page-break-inside: avoid; break-inside: avoid; }
blockquote { border-left: 3pt solid #c90; margin: 2mm 0; padding: 0.5mm 3mm; background: #fff8e6; }
.stop { border-left: 3pt solid #b00; padding: 0.5mm 3mm; background: #fdeeee; }
)";

// Rules for the table of grades and the chart of their distribution. The last column gets a fixed
// 78 mm for the list of mistakes. A bar's span has a height but no width here, so the markup has
// to give each bar its own width for it to show.
const std::string_view GradesStyle =
    R"(table.grades th { font-size: 7pt; padding: 0.8mm 0.8mm; } table.grades td.num { padding: 0.8mm 1mm; }
table.grades th:last-child, td.mistakes { width: 78mm; }
.distribution-part { break-inside: avoid; page-break-inside: avoid; }
td.mistakes { font-size: 8pt; }
td.mark { font-weight: bold; }
.average { font-size: 11pt; margin-top: 4mm; }
table.distribution { width: 60%; } table.distribution td.bar { width: 70%; }
td.bar span { display: inline-block; height: 3mm; background: #4a7a9c; vertical-align: middle; }
)";

namespace {

// Opens the document and leaves the body open, so whatever is built on it has to finish with
// PageEnd. The title is escaped here, so callers pass plain text; escaping it beforehand would
// show the entities.
std::string PageStart(std::string_view title, Lang lang) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"";
    Cat(out, {lang == Lang::El ? "el" : "en", "\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>",
              EscapeHtml(title), "</title>\n<style>\n", PageStyle, "</style>\n</head>\n<body>\n"});
    return out;
}

constexpr std::string_view PageEnd = "</body>\n</html>\n";

std::string_view Title(Lang lang) {
    return Tr(lang, "Exercise: transforming a point between HTRS07 and ΕΓΣΑ-87",
              "Άσκηση: μετασχηματισμός σημείου μεταξύ HTRS07 και ΕΓΣΑ-87");
}

std::string StudentText(int student, Lang lang) {
    return std::string(Tr(lang, "Student no. ", "Φοιτητής/τρια αρ. ")) + std::to_string(student);
}

// The line that ties a page to its grid file and seed. Student 0 stands for the whole class, as on
// the key's first page, and leaves out the sheet number; student 3 of 20 adds "sheet 3 of 20".
std::string GridLine(const SheetInfo& info, int student, std::size_t count) {
    std::string out = "<p class=\"note\">";
    Cat(out,
        {Tr(info.Language, "Correction grid ", "Κάναβος διορθώσεων "), "<code>", EscapeHtml(info.GridName),
         "</code> · ", Tr(info.Language, "seed ", "σπόρος "), std::to_string(info.Seed)});
    if (student > 0) {
        Cat(out, {" · ", Tr(info.Language, "sheet ", "φύλλο "), std::to_string(student),
                  Tr(info.Language, " of ", " από "), std::to_string(count)});
    }
    // The warning follows the grid on to the sheets and the key's first page, so that made-up
    // corrections can't be mistaken for official ones.
    if (info.DemoGrid) {
        Cat(out,
            {"<br/><span class=\"warn\">",
             Tr(info.Language,
                "SYNTHETIC demo grid: its corrections are made up for teaching, not official values.",
                "ΣΥΝΘΕΤΙΚΟΣ κάναβος επίδειξης: οι διορθώσεις του είναι επινοημένες, όχι επίσημες τιμές."),
             "</span>"});
    }
    out += "</p>\n";
    return out;
}

// The map of where the student's point lies (its TM07 position from the key), with a legend.
void AppendMap(std::string& out, const Exercise& e, const SheetInfo& info) {
    const Lang lang = info.Language;
    // Entries 3 and 4 are the TM07 east and north, so reordering AnswerFields would move the
    // marker. Three decimals of a metre make the whole millimetres that LocatorMapSvg expects;
    // text that can't be read as a number counts as 0.
    const std::int64_t east = ScaledNumber(e.Key[3], 3).value_or(0);
    const std::int64_t north = ScaledNumber(e.Key[4], 3).value_or(0);
    // The final true asks for a reference to the shared outline, which keeps the path from being
    // repeated on each student's page.
    Cat(out, {"<figure class=\"map\">", LocatorMapSvg(info.Grid, east, north, lang, true),
              "<figcaption><span class=\"dot\">&#9679;</span> ", Tr(lang, "the point", "το σημείο"),
              " &#160; <span class=\"dash\">&#9476;</span> ", Tr(lang, "the grid", "ο κάναβος"),
              "</figcaption></figure>\n"});
}

void AppendGiven(std::string& out, const Exercise& e, Lang lang) {
    Cat(out, {"<h2>", Tr(lang, "Given: ", "Δίνεται: "), FormCaption(e.From),
              "</h2>\n<table class=\"given nodes\">\n"});
    // The three given quantities stand next to each other in AnswerFields, from FirstGivenField
    // on, and Given holds their values in the same order. Splitting them up there would put wrong
    // labels beside the numbers.
    const std::size_t first = FirstGivenField(e.From);
    for (std::size_t k = 0; k < 3; ++k) {
        const AnswerField& f = AnswerFields[first + k];
        Cat(out, {"<tr><td>", Tr(lang, f.LabelEn, f.LabelEl), "</td><td><code>", f.Name,
                  "</code></td><td class=\"num\">", EscapeHtml(e.Given[k]), "</td><td class=\"unit\">",
                  f.Unit, "</td></tr>\n"});
    }
    out += "</table>\n";
}

// The four node records of the student's cell as the grid file holds them, and their values in metres.
void AppendNodes(std::string& out, const Exercise& e, Lang lang) {
    static constexpr std::array<std::string_view, 4> CornerEn = {"SW (i, j)", "SE (i, j+1)", "NW (i+1, j)",
                                                                 "NE (i+1, j+1)"};
    static constexpr std::array<std::string_view, 4> CornerEl = {"ΝΔ (i, j)", "ΝΑ (i, j+1)", "ΒΔ (i+1, j)",
                                                                 "ΒΑ (i+1, j+1)"};
    // The labels are matched to the records by position alone, so Nodes has to run SW, SE, NW, NE:
    // j grows to the east within a row, then i to the north.
    Cat(out, {"<h2>",
              Tr(lang, "Data: the node records of your cell", "Δεδομένα: οι εγγραφές κόμβων του κελιού σας"),
              "</h2>\n<div class=\"beside\">\n<table class=\"given nodes\">\n<thead><tr><th>",
              Tr(lang, "Corner", "Γωνία"),
              "</th><th>DnCode</th><th>DeCode</th><th>Δn (m)</th><th>Δe (m)</th></tr></thead>\n<tbody>\n"});
    // Codes count tenths of a millimetre, so four decimals show them exactly: 1234 gives 0.1234
    // and -50 gives -0.0050. The divisor is a double because whole-number division would drop the
    // fraction. The longest int takes 12 characters, well within the buffer.
    const auto metres = [](int code) {
        std::array<char, 32> buf{};
        std::snprintf(buf.data(), buf.size(), "%.4f", code / 10000.0);
        return std::string(buf.data());
    };
    for (std::size_t k = 0; k < 4; ++k) {
        const NodeRecord& n = e.Nodes[k];
        Cat(out, {"<tr><td>", lang == Lang::El ? CornerEl[k] : CornerEn[k], "</td><td class=\"num\">",
                  std::to_string(n.DnCode), "</td><td class=\"num\">", std::to_string(n.DeCode),
                  "</td><td class=\"num\">", metres(n.DnCode), "</td><td class=\"num\">", metres(n.DeCode),
                  "</td></tr>\n"});
    }
    Cat(out, {"</tbody>\n</table>\n<p class=\"note\">",
              Tr(lang, "Codes in units of 0.1 mm, as the grid file stores them (formulas.md 6.1).",
                 "Κωδικοί σε μονάδες 0.1 mm, όπως τους αποθηκεύει το αρχείο του κανάβου (formulas.md 6.1)."),
              "</p>\n</div>\n"});
}

// What the key follows, what the cell and X87 mean for this form, and how answers are marked.
void AppendRules(std::string& out, const Exercise& e, const SheetInfo& info) {
    const Lang lang = info.Language;
    // The %g format drops trailing zeros, so a limit of 2.0 is printed as 2 and 1.5 as 1.5.
    std::array<char, 16> within{};
    std::snprintf(within.data(), within.size(), "%g", info.WithinDegrees);
    Cat(out,
        {"<p class=\"note\">",
         Tr(lang,
            "The key follows the series of docs/formulas.md section 4, which differ from exact Transverse "
            "Mercator by millimetres far from 24° E; your point lies within ",
            "Η λύση ακολουθεί τις σειρές της ενότητας 4 του docs/formulas.md, που διαφέρουν από την "
            "ακριβή Εγκάρσια Μερκατορική κατά χιλιοστά μακριά από τις 24° Α· το σημείο σας βρίσκεται σε "
            "απόσταση έως "),
         within.data(), Tr(lang, "° of the central meridian. ", "° από τον κεντρικό μεσημβρινό. ")});
    // The two directions need different words, because the cell and its weights are taken at a
    // TM07 position that is the student's own point one way and an intermediate result the other
    // way. A student who looked up the cell at the wrong position would get other corrections.
    if (e.From == hte::engine::InputForm::Tm87) {
        out +=
            Tr(lang,
               "From TM87 the way is back: i, j, u and v belong to the uncorrected TM07 position of the "
               "inverse way (the Helmert inverse of your point, projected), and the corrections are "
               "subtracted there. ΕΓΣΑ-87 X, Y, Z are the Cartesian form of the given TM87 position. ",
               "Από το TM87 ο δρόμος είναι της επιστροφής: τα i, j, u και v ανήκουν στη θέση TM07 πριν "
               "από τη διόρθωση (ο αντίστροφος Helmert του σημείου σας, προβεβλημένος), και οι διορθώσεις "
               "αφαιρούνται εκεί. Τα ΕΓΣΑ-87 X, Y, Z είναι η καρτεσιανή μορφή της θέσης TM87 που δίνεται. ");
    } else {
        out += Tr(lang,
                  "i, j, u and v belong to the TM07 position of your point. ΕΓΣΑ-87 X, Y, Z are the "
                  "Helmert-shifted position, without the grid's corrections. ",
                  "Τα i, j, u και v ανήκουν στη θέση TM07 του σημείου σας. Τα ΕΓΣΑ-87 X, Y, Z είναι η θέση "
                  "μετά τον μετασχηματισμό Helmert, χωρίς τις διορθώσεις του κανάβου. ");
    }
    // This is fixed text, not derived from the code that marks the answers, so a change to the
    // weights' use, the half for a slip or the scale of 10 has to be written here as well, in both
    // languages.
    out +=
        Tr(lang,
           "Marking: an answer is right when it equals the key at the decimals asked for and earns its "
           "weight; one that is off by exactly one unit of the last decimal is a last-digit slip and earns "
           "half; anything else earns nothing. The mark out of 10 is right answers ÷ answers asked × 10.",
           "Βαθμολόγηση: μια απάντηση είναι σωστή όταν ισούται με τη λύση στα δεκαδικά που ζητούνται και "
           "παίρνει το βάρος της· όταν απέχει ακριβώς μία μονάδα του τελευταίου δεκαδικού είναι λάθος "
           "τελευταίου ψηφίου και παίρνει το μισό· οτιδήποτε άλλο δεν παίρνει τίποτα. Ο βαθμός με άριστα "
           "το 10 είναι: σωστές απαντήσεις ÷ απαντήσεις που ζητούνται × 10.");
    out += "</p>\n";
}

// A blank table of the fields of the given groups that the student computes (the given ones left out).
void AppendAnswerTable(std::string& out, const Exercise& e, Lang lang,
                       std::initializer_list<SheetGroup> groups) {
    Cat(out, {"<table class=\"answers\">\n<thead><tr><th>", Tr(lang, "Quantity", "Μέγεθος"), "</th><th>",
              Tr(lang, "Field", "Πεδίο"), "</th><th>", Tr(lang, "Answer", "Απάντηση"), "</th><th>",
              Tr(lang, "Decimals", "Δεκαδικά"), "</th><th>", Tr(lang, "Weight", "Βάρος"),
              "</th></tr></thead>\n<tbody>\n"});
    // Groups come in the order the caller lists them, and fields within a group in the order of
    // AnswerFields. The whole array is scanned for each group, so a group's fields need not stand
    // together there.
    for (const SheetGroup group : groups) {
        bool heading = true;
        for (std::size_t k = 0; k < AnswerFields.size(); ++k) {
            const AnswerField& f = AnswerFields[k];
            if (f.Group != group || IsGivenField(e.From, k)) {
                continue;
            }
            // The heading waits for the first field that is really asked, so a group whose fields
            // are all given leaves no empty heading behind. Its colspan of 5 matches the five
            // columns above.
            if (heading) {
                Cat(out,
                    {"<tr class=\"group\"><th colspan=\"5\">", GroupHeading(group, lang), "</th></tr>\n"});
                heading = false;
            }
            // The unit at the end of the space to write in, as on a paper form.
            Cat(out, {"<tr><td>", Tr(lang, f.LabelEn, f.LabelEl), "</td><td><code>", f.Name,
                      "</code></td><td class=\"blank\">", f.Unit, "</td><td class=\"dec\">",
                      std::to_string(f.Decimals), "</td><td class=\"num\">", std::to_string(f.Weight),
                      "</td></tr>\n"});
        }
    }
    out += "</tbody>\n</table>\n";
}

// One student's sheet. The opening call leaves two divs open, the row that holds the map and the
// column of text in it: AppendGiven writes into that column, the next line closes it, AppendMap
// fills the space beside it, and only then is the row closed. Moving one of these steps breaks the
// layout.
void AppendSheetPage(std::string& out, const Exercise& e, const SheetInfo& info, std::size_t count) {
    const Lang lang = info.Language;
    Cat(out,
        {"<section class=\"page\">\n<div class=\"top\"><h1>", Title(lang), "</h1><div class=\"student\">",
         StudentText(e.Student, lang), "</div></div>\n<p class=\"who\">",
         Tr(lang, "Name: ______________________________ &#160; Registration no.: ______________",
            "Ονοματεπώνυμο: ______________________________ &#160; Αρ. μητρώου: ______________"),
         "</p>\n<div class=\"where\"><div>\n<p class=\"sheet-intro\">",
         Tr(lang,
            "Convert the given point, with the correction grid named below, into every other form, as the "
            "program's window does, and fill in the table: each value in its unit, rounded to the "
            "decimals asked for. The Field column names the column of the answer file.",
            "Μετατρέψτε το σημείο που δίνεται, με τον κάναβο διορθώσεων που αναφέρεται παρακάτω, σε όλες "
            "τις άλλες μορφές, όπως το παράθυρο του προγράμματος, και συμπληρώστε τον πίνακα: κάθε τιμή "
            "στη μονάδα της, στρογγυλεμένη στα δεκαδικά που ζητούνται. Η στήλη «Πεδίο» είναι το όνομα της "
            "στήλης στο αρχείο απαντήσεων."),
         "</p>\n"});
    // The given point beside the map, the node records under them, and the fields to compute in two
    // tables: nothing wider than the page, which would make the browser print the whole sheet smaller.
    AppendGiven(out, e, lang);
    out += "</div>\n";
    AppendMap(out, e, info);
    out += "</div>\n";
    AppendNodes(out, e, lang);
    // The fields to compute in two tables side by side, of about the same length: the coordinates on the
    // left, the grid's quantities on the right.
    Cat(out, {"<h2>", Tr(lang, "Compute", "Υπολογίστε"), "</h2>\n<div class=\"compute\">\n"});
    // Between them the two calls name eight groups, the same eight that AppendKeyPage prints. A
    // group added to SheetGroup has to join one of these lists and one of the key's, or its fields
    // would be neither asked nor shown.
    AppendAnswerTable(
        out, e, lang,
        {SheetGroup::Xyz07, SheetGroup::Tm07, SheetGroup::Tm87, SheetGroup::Xyz87, SheetGroup::Geodetic});
    AppendAnswerTable(out, e, lang, {SheetGroup::Cell, SheetGroup::Nodes, SheetGroup::Corrections});
    out += "</div>\n";
    AppendRules(out, e, info);
    out += GridLine(info, e.Student, count);
    out += "</section>\n";
}

// The answers of one group run as rows of a key table.
void AppendKeyRows(std::string& out, const Exercise& e, Lang lang, std::initializer_list<SheetGroup> groups) {
    for (const SheetGroup group : groups) {
        // Here the heading needs no waiting, unlike in AppendAnswerTable: given fields are printed
        // too, so a group isn't emptied by the student's form.
        Cat(out, {"<tr class=\"group\"><th colspan=\"3\">", GroupHeading(group, lang), "</th></tr>\n"});
        for (std::size_t k = 0; k < AnswerFields.size(); ++k) {
            const AnswerField& f = AnswerFields[k];
            if (f.Group != group) {
                continue;
            }
            // The space before the unit is written only when there is one, so that a plain number
            // such as an index has no trailing blank.
            Cat(out,
                {"<tr><td>", Tr(lang, f.LabelEn, f.LabelEl), "</td><td><code>", f.Name,
                 "</code></td><td class=\"num\">", EscapeHtml(e.Key[k]), f.Unit.empty() ? "" : " ", f.Unit});
            // The mark tells the teacher which rows the student was handed and which had to be
            // computed.
            if (IsGivenField(e.From, k)) {
                Cat(out, {" <span class=\"given-mark\">", Tr(lang, "(given)", "(δίνεται)"), "</span>"});
            }
            out += "</td></tr>\n";
        }
    }
}

// One student's page of the key: the given values, the answers in two columns with the map under
// the left one, and the worked steps below at full width. The steps go in unescaped, so they have
// to be well-formed HTML such as WorkedSteps returns; an unclosed element in them would swallow
// the pages that follow.
void AppendKeyPage(std::string& out, const Exercise& e, std::string_view steps, const SheetInfo& info) {
    const Lang lang = info.Language;
    Cat(out, {"<section class=\"page\">\n<div class=\"top\"><h1>", Tr(lang, "Key", "Λύση"),
              "</h1><div class=\"student\">", StudentText(e.Student, lang), "</div></div>\n<p>",
              Tr(lang, "Given ", "Δίνεται "), FormCaption(e.From), ": <code>", EscapeHtml(e.Given[0]),
              "</code>, <code>", EscapeHtml(e.Given[1]), "</code>, <code>", EscapeHtml(e.Given[2]),
              "</code> m</p>\n"});
    out += "<div class=\"pair\">\n<div>\n<table class=\"key\">\n";
    AppendKeyRows(out, e, lang, {SheetGroup::Xyz07, SheetGroup::Tm07, SheetGroup::Tm87, SheetGroup::Xyz87});
    out += "</table>\n";
    AppendMap(out, e, info);
    out += "</div>\n<div>\n<table class=\"key\">\n";
    AppendKeyRows(out, e, lang,
                  {SheetGroup::Cell, SheetGroup::Nodes, SheetGroup::Corrections, SheetGroup::Geodetic});
    out += "</table>\n</div>\n</div>\n<div class=\"steps\">\n";
    out += steps;
    out += "</div>\n</section>\n";
}

// The text with every <a ...> and </a> tag taken out, their contents kept.
std::string WithoutLinks(std::string_view html) {
    // Copies the text between link tags and skips the tags themselves, going forward once with pos
    // just past the last tag dealt with. The search for an opening tag includes the space after
    // the letter, so other elements whose names begin with a are left alone.
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t open = html.find("<a ", pos);
        const std::size_t close = html.find("</a>", pos);
        // The value npos is the largest size_t, so the minimum is the nearer tag, and it equals
        // npos only when neither kind is left.
        const std::size_t next = std::min(open, close);
        if (next == std::string_view::npos) {
            out += html.substr(pos);
            return out;
        }
        out += html.substr(pos, next - pos);
        // A closing tag has a fixed length of 4. An opening one carries attributes and ends at the
        // next angle bracket; if that is lacking, the rest of the text is dropped and the next
        // round ends the loop.
        if (next == close) {
            pos = close + 4;
        } else {
            const std::size_t end = html.find('>', open);
            pos = end == std::string_view::npos ? html.size() : end + 1;
        }
    }
}

} // namespace

// All sheets in one document, a page each, in the order of the exercises. An empty list gives a
// valid page with no sheets.
std::string SheetHtml(const std::vector<Exercise>& exercises, const SheetInfo& info) {
    std::string out = PageStart(Title(info.Language), info.Language);
    // Written once and ahead of the sheets, since each map finds the outline by its id.
    out += LandDefinition();
    for (const Exercise& e : exercises) {
        AppendSheetPage(out, e, info, exercises.size());
    }
    out += PageEnd;
    return out;
}

// Returns the HTML of one student's worked steps and puts the introduction before them into
// preamble. On failure it returns an empty string, sets error and leaves preamble untouched; on
// success error keeps whatever it held, so a caller should pass it in empty.
std::string WorkedSteps(const explain::GridSource& grid, const Exercise& exercise, Lang lang,
                        std::string& preamble, std::string& error) {
    explain::ExplainOptions options;
    options.Language = lang == Lang::El ? explain::Lang::El : explain::Lang::En;
    options.Output = explain::Format::Html;
    // The key's tables are the converter's numbers, with a decimal point: its worked steps write the same
    // sign, so that a page has one decimal sign in Greek too.
    options.DecimalSeparator = ".";
    const explain::ExplainResult result =
        explain::ExplainPoint(grid, FormOf(exercise.From).Name, exercise.Given, options);
    // Both have to hold: a result can be Ok and still have an outcome other than Done, which gives
    // no steps to print. The converter's own message is added only when there is one.
    if (!result.Ok || result.Outcome != CommandOutcome::Done) {
        error = "no worked steps for student " + std::to_string(exercise.Student) +
                (result.Error.empty() ? std::string() : ": " + result.Error);
        return {};
    }
    // This is a view into result.Text, so it is valid only while result lives. WithoutLinks builds
    // new strings, which is why its results can leave the function.
    const std::string_view page = result.Text;
    // Four marks cut the page: the preamble runs from the end of the main title to the first
    // second-level heading, and the steps from there to the end of the body. The title and heading
    // are looked for from the body on, so that text in the head can't match. The body's end is
    // searched from the back.
    const std::size_t body = page.find("<body>\n");
    const std::size_t title = page.find("</h1>\n", body);
    const std::size_t heading = page.find("<h2>", body);
    const std::size_t end = page.rfind("</body>");
    // The order is checked as well as the presence, because the lengths below are unsigned
    // differences: a heading before the title would wrap round to a huge length and take in the
    // wrong text.
    if (body == std::string_view::npos || title == std::string_view::npos ||
        heading == std::string_view::npos || end == std::string_view::npos || title > heading ||
        heading > end) {
        error = "the worked steps of student " + std::to_string(exercise.Student) + " have no body to take";
        return {};
    }
    // The 6 is the length of the title's closing tag with its newline. With the title found at 100
    // and the heading at 300, the preamble is the 194 characters from 106 on. Links are taken out
    // because their targets may not be in the key.
    preamble = WithoutLinks(page.substr(title + 6, heading - title - 6));
    return WithoutLinks(page.substr(heading, end - heading));
}

// The whole key: a first page with the grid, a table of the students' points and the preamble,
// then a page for each student. The preamble is printed once here instead of before each student's
// steps, so it should be text that holds for all of them.
std::string KeyHtml(const std::vector<Exercise>& exercises, const std::vector<std::string>& steps,
                    std::string_view preamble, const SheetInfo& info) {
    const Lang lang = info.Language;
    std::string out = PageStart(std::string(Tr(lang, "Key: ", "Λύσεις: ")) + std::string(Title(lang)), lang);
    out += LandDefinition();
    Cat(out, {"<section class=\"page\">\n<div class=\"top\"><h1>", Tr(lang, "Key", "Λύσεις"),
              "</h1><div class=\"student\">", std::to_string(exercises.size()),
              Tr(lang, " students", " φοιτητές/τριες"), "</div></div>\n"});
    // Student 0 leaves out the sheet number, as this page covers the whole class.
    out += GridLine(info, 0, exercises.size());
    Cat(out, {"<h2>", Tr(lang, "The students' points", "Τα σημεία των φοιτητών"),
              "</h2>\n<table>\n<thead><tr><th>", Tr(lang, "Student", "Φοιτητής/τρια"), "</th><th>",
              Tr(lang, "Given", "Δίνεται"), "</th><th>A</th><th>B</th><th>C</th></tr></thead>\n<tbody>\n"});
    // The columns are headed only A, B and C because their meaning changes from row to row with
    // the form given: the same column can hold a Cartesian X in one row and a projected coordinate
    // in the next.
    for (const Exercise& e : exercises) {
        Cat(out, {"<tr><td>", std::to_string(e.Student), "</td><td>", FormCaption(e.From),
                  "</td><td class=\"num\">", EscapeHtml(e.Given[0]), "</td><td class=\"num\">",
                  EscapeHtml(e.Given[1]), "</td><td class=\"num\">", EscapeHtml(e.Given[2]), "</td></tr>\n"});
    }
    Cat(out, {"</tbody>\n</table>\n<h2>", Tr(lang, "Reading the worked steps", "Πώς διαβάζονται τα βήματα"),
              "</h2>\n<div class=\"steps\">\n"});
    // Goes in as HTML, unescaped, like the steps; escaping it would print its tags as text.
    out += preamble;
    out += "</div>\n</section>\n";
    for (std::size_t k = 0; k < exercises.size(); ++k) {
        // Steps belong to exercises by position, so both lists need the same order. A list that is
        // too short still gives each student a page, with the steps left empty.
        AppendKeyPage(out, exercises[k], k < steps.size() ? std::string_view(steps[k]) : std::string_view(),
                      info);
    }
    out += PageEnd;
    return out;
}

// One value a line, in long form: for each student a row named from with the form's name, then a
// row for each entry of AnswerFields, the given ones included. Values are neither quoted nor
// escaped, so a comma in a name or an answer would add a column; the key's numbers have to keep
// the decimal point in Greek as well.
std::string KeyCsv(const std::vector<Exercise>& exercises) {
    std::string out = "student,field,value\n";
    for (const Exercise& e : exercises) {
        const std::string student = std::to_string(e.Student);
        Cat(out, {student, ",from,", FormOf(e.From).Name, "\n"});
        for (std::size_t k = 0; k < AnswerFields.size(); ++k) {
            Cat(out, {student, ",", AnswerFields[k].Name, ",", e.Key[k], "\n"});
        }
    }
    return out;
}

} // namespace hte::teaching
