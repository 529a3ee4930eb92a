// The words of the worked steps, English and Greek side by side.
#include "explain/Prose.h"

#include "base/NumberText.h"
#include "base/ShortestText.h"

namespace hte::explain {

using namespace hte::base;
using namespace hte::engine;

using namespace hte::grid;

// Holds and builds the two-language wording that the explainer prints around its numbers. The
// tables are fixed: WorksheetFields gives each window field its label and also sets the order in
// which Explainer::CheckWindow compares the fields, while Prose holds one block of text per input
// form and is reached through ProseOf. The remaining functions put step numbers, cell names and
// grid sizes into whole sentences; a conversion that stops hands such a sentence to
// Explainer::Stop. Nothing here keeps state between calls, so the language is passed to each
// function that needs it. Both languages must state the same facts, because a caller picks one and
// never sees the other.
const std::array<FieldRow, TotalFieldCount> WorksheetFields{{
    {Text2(0), "HTRS07 X", "HTRS07 X"},
    {Text2(1), "HTRS07 Y", "HTRS07 Y"},
    {Text2(4), "HTRS07 Z", "HTRS07 Z"},
    {Text2(5), "TM07 E", "TM07 E"},
    {Text2(6), "TM07 N", "TM07 N"},
    {Text2(7), "TM07 H (HTRS07 height)", "TM07 H (ελλειψοειδές ύψος HTRS07)"},
    {Text4(5), "ΕΓΣΑ-87 X", "ΕΓΣΑ-87 X"},
    {Text4(6), "ΕΓΣΑ-87 Y", "ΕΓΣΑ-87 Y"},
    {Text4(7), "ΕΓΣΑ-87 Z", "ΕΓΣΑ-87 Z"},
    {Text4(2), "TM87 E", "TM87 E"},
    {Text4(3), "TM87 N", "TM87 N"},
    {Text4(4), "TM87 H (ΕΓΣΑ-87 height)", "TM87 H (ελλειψοειδές ύψος ΕΓΣΑ-87)"},
    {Text3(0), "cell row i", "γραμμή κελιού i"},
    {Text3(1), "cell column j", "στήλη κελιού j"},
    {Text2(2), "u in the cell", "u μέσα στο κελί"},
    {Text2(3), "v in the cell", "v μέσα στο κελί"},
    {Text1(0), "Δe node k = 0", "Δe κόμβου k = 0"},
    {Text1(1), "Δe node k = 1", "Δe κόμβου k = 1"},
    {Text1(2), "Δe node k = 2", "Δe κόμβου k = 2"},
    {Text1(3), "Δe node k = 3", "Δe κόμβου k = 3"},
    {Text1(4), "Δn node k = 0", "Δn κόμβου k = 0"},
    {Text1(5), "Δn node k = 1", "Δn κόμβου k = 1"},
    {Text1(6), "Δn node k = 2", "Δn κόμβου k = 2"},
    {Text1(7), "Δn node k = 3", "Δn κόμβου k = 3"},
    {Text4(0), "Δe interpolated", "Δe από την παρεμβολή"},
    {Text4(1), "Δn interpolated", "Δn από την παρεμβολή"},
}};

std::string DecimalSeparatorOf(const ExplainOptions& options) {
    // An empty separator counts as not given, and only then does the language decide. English
    // steps can therefore carry a decimal comma, and Greek steps a point, when the options ask for
    // it.
    if (!options.DecimalSeparator.empty()) {
        return options.DecimalSeparator;
    }
    return options.Language == Lang::El ? "," : ".";
}

// Works on its own copy of the text, taken by value, so the caller's spans keep their points.
Inline Localised(Inline text, const std::string& separator) {
    // The numbers are built with a point, so a comma is the one separator that needs any
    // replacement here; with another separator the text goes back as it came.
    if (separator != ",") {
        return text;
    }
    for (Span& span : text) {
        // Typed texts and field texts sit in spans of another kind. Changing a point there would
        // misquote what the user typed or what the window shows.
        if (span.K != Span::Kind::Text) {
            continue;
        }
        std::string& t = span.Text;
        // Starting at 1 and testing k + 1 < size keeps both neighbours of t[k] inside the string.
        // Written this way round, the test also holds for an empty string, where size() - 1 would
        // wrap to a huge unsigned number. A span shorter than three characters is left alone.
        for (std::size_t k = 1; k + 1 < t.size(); ++k) {
            const auto digit = [](char c) { return c >= '0' && c <= '9'; };
            // A point counts as decimal only between two digits. In "12.5 m." the first point
            // becomes a comma, giving "12,5 m.", while the last one follows a letter and stays a
            // full stop; the point in "formulas.md" stays for the same reason.
            if (t[k] == '.' && digit(t[k - 1]) && digit(t[k + 1])) {
                t[k] = ',';
            }
        }
    }
    return text;
}

std::string ReadNote(const std::string& text, double value) {
    // Negative zero compares equal to 0.0, so the conditional replaces it with plain zero and no
    // sign of it reaches the message.
    return "'" + text + "' is read as " + ShortestText(value == 0.0 ? 0.0 : value);
}

const char* ReadNoteInStep(Lang lang, double value) {
    // The value alone picks the wording, so this is meant for a text already known not to be read
    // whole; InputStep calls it only after ReadNumber has reported that. The asterisks are
    // emphasis marks for Markup, which InputStep applies to the result. Both variants begin with
    // their own punctuation because they are appended directly to the value.
    return value == 0.0 ? Tr(lang, "; *no number at its front: read as 0*",
                             "· *δεν αρχίζει με αριθμό: διαβάζεται ως 0*")
                        : Tr(lang, "; *read only up to where the number ends*",
                             "· *διαβάζεται μόνο ως εκεί που τελειώνει ο αριθμός*");
}

// Searches the table from the top and returns a pointer to a string literal, so the result needs
// no freeing and stays valid for the whole run. An id without a row yields an empty string, not a
// null pointer; WhyNotFinite gives null a meaning of its own.
const char* Meaning(FieldId id, Lang lang) {
    for (const FieldRow& f : WorksheetFields) {
        if (f.Id == id) {
            return Tr(lang, f.En, f.El);
        }
    }
    return "";
}

namespace {

// In the order of InputForm.
const std::array<FormProse, 5> Prose{{
    {{"X", "Y", "Z"},
     "X or Y",
     "το X ή το Y",
     "From HTRS07 X, Y, Z",
     "Από HTRS07 X, Y, Z",
     "Typed into HTRS07 X, Y, Z; button \"HTRS07 (X,Y,Z) --> All others\".",
     "Πληκτρολογήθηκαν τα HTRS07 X, Y, Z· κουμπί «HTRS07 (X,Y,Z) --> All others»."},
    {{"E", "N07", "H"},
     "E or N",
     "το E ή το N",
     "From TM07 E, N, H",
     "Από TM07 E, N, H",
     "Typed into TM07 E, N, H; button \"HTRS07 (TM07) --> All others\". The cell is that of the typed\n"
     "position, so it comes first.",
     "Πληκτρολογήθηκαν οι HTRS07 προβολικές συντεταγμένες TM07 E, N, H· κουμπί\n"
     "«HTRS07 (TM07) --> All others». Το κελί είναι εκείνο της θέσης που πληκτρολογήθηκε, γι' αυτό\n"
     "έρχεται πρώτο."},
    {{"E", "N", "H"},
     "E or N",
     "το E ή το N",
     "From TM87 E, N, H",
     "Από TM87 E, N, H",
     "Typed into TM87 E, N, H; button \"ΕΓΣΑ-87 (TM87) --> All others\". This is the way back: the\n"
     "corrections are interpolated at the uncorrected TM07 position and subtracted from it.",
     "Πληκτρολογήθηκαν τα TM87 E, N, H· κουμπί «ΕΓΣΑ-87 (TM87) --> All others». Αυτός είναι ο\n"
     "δρόμος της επιστροφής: οι διορθώσεις παρεμβάλλονται στη θέση TM07 πριν από τη διόρθωση και\n"
     "αφαιρούνται από αυτήν."},
    {{"φ", "λ", "h"},
     "X or Y",
     "το X ή το Y",
     "From HTRS07 φ, λ, h",
     "Από HTRS07 φ, λ, h",
     "Given as HTRS07 latitude, longitude and ellipsoidal height, as the batch converter takes them\n"
     "(`--from geo07`). The converter computes X, Y, Z, writes each as the window writes it, rounded to\n"
     "the millimetre, and runs the button \"HTRS07 (X,Y,Z) --> All others\" on those texts; from step 4\n"
     "on, the steps are those of a point typed into HTRS07 X, Y, Z.",
     "Δόθηκαν HTRS07 γεωδαιτικό πλάτος, γεωδαιτικό μήκος και ελλειψοειδές ύψος, όπως τα δέχεται ο\n"
     "μετατροπέας αρχείων (`--from geo07`). Ο μετατροπέας υπολογίζει τα X, Y, Z, γράφει το καθένα όπως\n"
     "το γράφει το παράθυρο, στρογγυλεμένο στο χιλιοστό, και εκτελεί το κουμπί\n"
     "«HTRS07 (X,Y,Z) --> All others» με αυτά τα κείμενα· από το βήμα 4 και μετά, τα βήματα είναι\n"
     "εκείνα ενός σημείου που πληκτρολογήθηκε στα HTRS07 X, Y, Z."},
    {{"φ", "λ", "h"},
     "E or N",
     "το E ή το N",
     "From ΕΓΣΑ-87 φ, λ, h",
     "Από ΕΓΣΑ-87 φ, λ, h",
     "Given as ΕΓΣΑ-87 latitude, longitude and ellipsoidal height, as the batch converter takes them\n"
     "(`--from geo87`). The converter projects φ, λ to TM87 E, N, writes each as the window writes it,\n"
     "rounded to the millimetre, keeps h as given, and runs the button\n"
     "\"ΕΓΣΑ-87 (TM87) --> All others\" on those texts; from step 4 on, the steps are those of a point\n"
     "typed into TM87 E, N, H.",
     "Δόθηκαν ΕΓΣΑ-87 γεωδαιτικό πλάτος, γεωδαιτικό μήκος και ελλειψοειδές ύψος, όπως τα δέχεται ο\n"
     "μετατροπέας αρχείων (`--from geo87`). Ο μετατροπέας προβάλλει τα φ, λ σε TM87 E, N, γράφει το\n"
     "καθένα όπως το γράφει το παράθυρο, στρογγυλεμένο στο χιλιοστό, κρατά το h όπως δόθηκε, και\n"
     "εκτελεί το κουμπί «ΕΓΣΑ-87 (TM87) --> All others» με αυτά τα κείμενα· από το βήμα 4 και μετά,\n"
     "τα βήματα είναι εκείνα ενός σημείου που πληκτρολογήθηκε στα TM87 E, N, H."},
}};

} // namespace

const FormProse& ProseOf(InputForm form) {
    // The enumerator's number is the index, and operator[] does not check it. A new form needs its
    // row at the matching position and a larger array size. The reference is to a constant that
    // lives as long as the program, so callers may keep it.
    return Prose[static_cast<std::size_t>(form)];
}

std::string GridLine(const GridHeader& g, Lang lang) {
    // The counts are of nodes, not of cells. A grid of 401 node rows has cell rows 1 to 400, which
    // is the range that WhyOutOfGrid reports.
    return FormatNumber(g.RowCount, Pattern::RowsOrSpacing) + Tr(lang, " rows × ", " γραμμές × ") +
           FormatNumber(g.ColCount, Pattern::RowsOrSpacing) +
           Tr(lang, " columns, spacing ", " στήλες, βήμα του κανάβου ") +
           FormatNumber(g.Spacing, Pattern::RowsOrSpacing) +
           Tr(lang, " m, node (1, 1) at TM07 E = ", " m, κόμβος (1, 1) στο TM07 E = ") +
           FormatNumber(g.OriginEast, Pattern::Origin) +
           " m, N = " + FormatNumber(g.OriginNorth, Pattern::Origin) + " m.";
}

std::string WhyZero(Lang lang, const FormProse& form) {
    // Only one half of the sentence comes from the form: with "X or Y" it reads "X or Y reads as
    // 0, and it needs both." The two forms given as φ, λ also name X or Y, or E or N, since the
    // zero test is on the inputs of the command they run. The explicit std::string is needed
    // because two character pointers cannot be added.
    return lang == Lang::El ? std::string("Η εντολή σταματά μετά το βήμα 1: ") + form.ZeroEl +
                                  " διαβάζεται ως 0, και χρειάζεται και τα δύο."
                            : std::string("The command stops after step 1: ") + form.ZeroEn +
                                  " reads as 0, and it needs both.";
}

// Without a field: the input test of step 1, a typed value too large for a number.
std::string WhyNotFinite(Lang lang, int step, const char* what) {
    // StopNonFinite passes null when no field has been recorded as not finite, which is the case
    // while the typed values are being tested. The step number is ignored then, and the sentence
    // names step 1 itself.
    if (what == nullptr) {
        return Tr(lang, "The command stops after step 1: a typed value is not a finite number.",
                  "Η εντολή σταματά μετά το βήμα 1: μια τιμή εισόδου δεν είναι πεπερασμένος αριθμός.");
    }
    const std::string at = std::to_string(step);
    // Here the value was computed, so the sentence names both the step and the field's meaning,
    // for example "The command stops at step 5: TM07 E is not a finite number".
    return lang == Lang::El
               ? "Η εντολή σταματά στο βήμα " + at + ": η τιμή " + what +
                     " δεν είναι πεπερασμένος αριθμός, και το παράθυρο δεν γράφει τέτοιον αριθμό "
                     "σε πεδίο."
               : "The command stops at step " + at + ": " + what +
                     " is not a finite number, and the window writes no such number into a field.";
}

std::string WhyFarOutside(Lang lang, int step) {
    // Unlike WhyOutOfGrid, this names no cell: the row or column does not fit the integer type, so
    // there is no index to print. The wording also differs in effect, because here the command
    // stops instead of going on without corrections.
    const std::string at = std::to_string(step);
    return lang == Lang::El
               ? "Η εντολή σταματά στο βήμα " + at +
                     ": η γραμμή ή η στήλη του κελιού αυτής της θέσης δεν χωρά σε ακέραιο 32 bit· "
                     "το σημείο απέχει υπερβολικά από κάθε κάναβο."
               : "The command stops at step " + at +
                     ": the cell row or column of this position does not fit a 32-bit integer, "
                     "so the point lies far from any grid.";
}

std::string WhyOutOfGrid(Lang lang, const std::string& cell, const GridHeader& g) {
    // A cell lies between two neighbouring node rows and two neighbouring node columns, so the
    // last cell index is one less than the node count. With 401 rows and 491 columns the sentence
    // gives 1 to 400 and 1 to 490.
    const std::string rows = std::to_string(g.RowCount - 1);
    const std::string cols = std::to_string(g.ColCount - 1);
    return lang == Lang::El
               ? "Το κελί " + cell + " βρίσκεται έξω από τον κάναβο: ένα κελί χρειάζεται γραμμή από 1 έως " +
                     rows + " και στήλη από 1 έως " + cols +
                     ", οπότε για αυτό το σημείο δεν υπάρχουν κόμβοι ούτε διορθώσεις. Η εντολή "
                     "συνεχίζει χωρίς αυτές και αφήνει κενές τις συντεταγμένες που θα διορθώνονταν."
               : "Cell " + cell + " lies outside the grid: a cell needs a row from 1 to " + rows +
                     " and a column from 1 to " + cols +
                     ", so there are no nodes and no corrections for this point. The command goes on "
                     "without them and leaves empty the coordinates that they would correct.";
}

std::string WhyReadFailed(Lang lang, const std::string& cell) {
    // The cell is inside the grid in this case, but one of its nodes has no usable record. The
    // consequence is the same as outside the grid, so the second half repeats what WhyOutOfGrid
    // says: the command goes on and the coordinates that need corrections stay empty.
    return lang == Lang::El ? "Μια εγγραφή κόμβου του κελιού " + cell +
                                  " δεν διαβάστηκε από το αρχείο κανάβου, οπότε για αυτό το σημείο δεν "
                                  "υπάρχουν διορθώσεις. Η εντολή συνεχίζει χωρίς αυτές και αφήνει κενές τις "
                                  "συντεταγμένες που θα διορθώνονταν."
                            : "A node record of cell " + cell +
                                  " could not be read from the grid file, so there are no corrections for "
                                  "this point. The command goes on without them and leaves empty the "
                                  "coordinates that they would correct.";
}

std::string WindowShowsMessages(Lang lang, const std::string& messages) {
    return lang == Lang::El ? "Το παράθυρο δείχνει το μήνυμα " + messages +
                                  "· ο πίνακας που ακολουθεί είναι ό,τι δείχνει μετά το πάτημα του κουμπιού."
                            : "The window shows the message " + messages +
                                  "; the table below is what it shows after the click.";
}

std::string MessageGloss(Lang lang, const std::vector<std::string>& messages) {
    bool own = false;
    for (const std::string& m : messages) {
        // The search word is spelled without the gamma on purpose, as the window spells it.
        // Correcting the spelling here would stop the match and drop the gloss. One message
        // containing it is enough, and after the first hit the search is skipped for the rest.
        own = own || m.find("συντεταμένες") != std::string::npos;
    }
    if (!own) {
        // The caller gets an empty string, not a sentence saying that there is nothing to explain.
        return {};
    }
    return Tr(lang,
              "(The message is the window's own wording, kept as it is: “συντεταμένες” stands for "
              "“συντεταγμένες”, coordinates; “Mirok” for HTRS07; “EGSA-87 Χ, Υ, H” for TM87 E, N, H.)",
              "(Το μήνυμα είναι η διατύπωση του ίδιου του παραθύρου και μένει όπως είναι: το «συντεταμένες» "
              "σημαίνει «συντεταγμένες», το «Mirok» το HTRS07 και το «EGSA-87 Χ, Υ, H» τα TM87 E, N, H.)");
}

std::vector<Inline> RoundTripParagraph(Lang lang, const std::string& formulasLink) {
    if (lang == Lang::El) {
        // Each element is one line of the paragraph. The decimal commas are written out in this
        // version, while the English one has points, so a changed figure must be edited in both:
        // 0,09 mm here is 0.09 mm there.
        return {
            Markup(
                "Ξανά προς τα TM87. Αν πληκτρολογηθούν τα HTRS07 X, Y, Z που μόλις βρέθηκαν στα πεδία τους"),
            Markup("και πατηθεί το «HTRS07 (X,Y,Z) --> All others», επιστρέφουν τα TM87 E, N, H· η ίδια"),
            Markup("μετατροπή από τα X, Y, Z χωρίς στρογγύλευση δείχνει τι αφήνει το ίδιο το μοντέλο. Αν οι"),
            Markup(
                "αιτίες αφαιρεθούν μία μία, για σημείο κοντά στον κεντρικό μεσημβρινό: το μέρος του E είναι"),
            Markup("ολόκληρο ο αντίστροφος Helmert πρώτης τάξης (ο ακριβής αντίστροφος X = R⁻¹(X′ − t) δεν "
                   "αφήνει"),
            Markup("τίποτα από αυτό)· από το μέρος του N, περίπου 0,09 mm είναι πάλι ο Helmert και περίπου "
                   "0,21 mm"),
            Markup("η σειρά του πλάτους του ποδός, της οποίας τον όρο (1097e1⁴/512) · sin 8μ που λείπει ο "
                   "δρόμος"),
            Markup("της επιστροφής τον συναντά δύο φορές· οι διορθώσεις από το κελί της θέσης πριν από τη "
                   "διόρθωση"),
            Markup("αλλάζουν το αποτέλεσμα κατά 0,001 mm περίπου. Μακριά από τον μεσημβρινό κυριαρχούν οι"),
            Markup("αντίστροφες σειρές TM ([formulas.md](" + formulasLink + "), ενότητα 7):"),
        };
    }
    // The lines are broken independently of the Greek ones, eight here against ten, so lines
    // cannot be paired by index. The link target goes inside the parentheses of a Markdown link
    // and has to be a plain path or address.
    return {
        Markup("The way there again. Typing the HTRS07 X, Y, Z just found into their fields and pressing"),
        Markup("\"HTRS07 (X,Y,Z) --> All others\" gives back TM87 E, N, H; the same conversion from the "
               "unrounded"),
        Markup("X, Y, Z shows what the model itself leaves over. Taking the causes out one at a time, for a "
               "point"),
        Markup(
            "near the central meridian: the easting part is all the first-order inverse Helmert (the exact"),
        Markup("inverse X = R⁻¹(X′ − t) leaves none of it); of the northing part, about 0.09 mm is that "
               "Helmert"),
        Markup(
            "too and about 0.21 mm the footpoint series, whose missing (1097e1⁴/512) · sin 8μ term the way"),
        Markup("back runs twice; the corrections taken in the uncorrected cell change it by about 0.001 mm. "
               "Far"),
        Markup("from the meridian the inverse TM series dominates ([formulas.md](" + formulasLink +
               "), section 7):"),
    };
}

} // namespace hte::explain
