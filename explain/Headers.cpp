// The words above the examples: the heading of one point's page with its grid, and the heading of
// docs/examples.md with the synthetic-grid warning and how the file is made. Markdown lines are kept as
// they are in the generated documents, so that the documents do not change when this code does.
#include "explain/Explainer.h"

#include "grid/DemoGrid.h"

namespace hte::explain {

using namespace hte::grid;

namespace {

// Writes the Greek heading blocks of docs/el/examples.md into doc, in the order they appear there.
// Apart from the grid line, all of it is fixed text that does not pass through Localised, so its
// numbers carry their decimal comma in the literal itself. The last paragraph stops in
// mid-sentence, so the caller must add the command that completes it.
void GreekExamplesHeader(Document& doc, const GridHeader& g) {
    doc.Heading(1, Markup("Λυμένα παραδείγματα"));
    // Each Markup entry is one line of the generated Markdown, while adjacent literals inside one
    // Markup join into a single line. The bold phrase opens at the end of the third entry and
    // closes in the fourth, so a reflow must keep both ** marks, in that order.
    doc.Quote({
        Markup("**Ο κάναβος επίδειξης είναι συνθετικός.** Τα παραδείγματα αυτά χρησιμοποιούν τον"),
        Markup("`synthetic-demo-grid.dne`, ένα επινοημένο πεδίο διορθώσεων στη μορφή αρχείου κανάβου "
               "διορθώσεων"),
        Markup("που συνοδεύει το πρόγραμμα. Οι αριθμοί δείχνουν πώς λειτουργεί η μέθοδος, βήμα προς βήμα· "
               "**δεν"),
        Markup("είναι επίσημες τιμές** και δεν πρέπει να χρησιμοποιηθούν σε τοπογραφικές εργασίες. Με τον "
               "επίσημο"),
        Markup("κάναβο κάθε βήμα μένει το ίδιο και αλλάζουν μόνο οι διορθώσεις."),
    });
    // The precision is typed as 0,1 mm, and the closing sentence tells the reader that numbers use
    // a decimal comma; both hold only while the Greek examples are written with "," as separator.
    doc.Paragraph({
        Markup(
            "Ένα παράδειγμα για καθεμία από τις τρεις μορφές με τις οποίες μπορεί να δοθεί ένα σημείο. Κάθε"),
        Markup("πίνακας δίνει τα βήματα με τη σειρά με την οποία τα εκτελεί η εντολή μετατροπής, με τις "
               "ενδιάμεσες"),
        Markup(
            "τιμές σε μεγαλύτερη ακρίβεια από όση δείχνει το παράθυρο (μέτρα με 0,1 mm, γωνίες με 10⁻¹⁰ της"),
        Markup("μοίρας και 10⁻¹² του ακτινίου)· ο τελευταίος πίνακας κάθε παραδείγματος είναι το ίδιο το"),
        Markup("παράθυρο, κάθε πεδίο όπως το συμπληρώνει το πρόγραμμα. Οι τύποι κάθε βήματος βρίσκονται στο"),
        Markup("[formulas.md](formulas.md)· οι αριθμοί των ενοτήτων του δίνονται σε αγκύλες. Οι αριθμοί"),
        Markup("γράφονται με κόμμα ως υποδιαστολή, όπως στα πεδία του παραθύρου με ελληνικές ρυθμίσεις."),
    });
    // The one paragraph here that depends on the grid: GridLine builds it from the header, so
    // another header changes the document.
    doc.Paragraph({Markup("Ο κάναβος επίδειξης: " + GridLine(g, Lang::El))});
    doc.Paragraph({
        Markup("Το αρχείο αυτό το γράφει το πρόγραμμα `htrs-egsa-examples` (στο `apps/examples/`), και ο "
               "έλεγχος"),
        Markup("`docs_examples_up_to_date` αποτυγχάνει όταν δεν συμφωνεί πια με ό,τι υπολογίζει το "
               "πρόγραμμα. Μην"),
        Markup("το διορθώνετε με το χέρι· μετά από αλλαγή στους υπολογισμούς, ξαναγράψτε το με"),
    });
}

// The English counterpart, with the same blocks in the same order. The two texts are separate
// literals and nothing here compares them, so a change of meaning has to be made in both.
void EnglishExamplesHeader(Document& doc, const GridHeader& g) {
    doc.Heading(1, Markup("Worked examples"));
    doc.Quote({
        Markup("**The demonstration grid is synthetic.** These examples run on `synthetic-demo-grid.dne`, a "
               "made-up"),
        Markup("field of corrections in the correction grid file format that ships with the program. The "
               "numbers"),
        Markup("show how the method works, step by step; they are **not official values** and must not be "
               "used for"),
        Markup("survey work. With the official grid file every step is the same and only the corrections "
               "differ."),
    });
    // The Greek paragraph's closing sentence on the decimal comma has no counterpart here.
    doc.Paragraph({
        Markup("One example for each of the three forms in which a point can be typed. Each table lists the "
               "steps in"),
        Markup("the order in which the conversion command performs them, with the intermediate values at "
               "higher"),
        Markup("precision than the window shows (metres to 0.1 mm, angles to 10⁻¹⁰ degree and 10⁻¹² radian); "
               "the"),
        Markup(
            "last table of each example is the window itself, every field as the program fills it in. The"),
        Markup("formulas behind each step are in [formulas.md](formulas.md); the section numbers there are "
               "given in"),
        Markup("brackets."),
    });
    doc.Paragraph({Markup("The demonstration grid: " + GridLine(g, Lang::En))});
    doc.Paragraph({
        Markup(
            "This file is written by the program `htrs-egsa-examples` (in `apps/examples/`), and the test"),
        Markup("`docs_examples_up_to_date` fails when it no longer matches what the program computes. Do not "
               "edit it"),
        Markup("by hand; after a change to the computations, regenerate it with"),
    });
}

} // namespace

// Appends to doc_, so it has to run before Example for the heading to come first. It dereferences
// reader_, which must therefore be set.
void Explainer::PointHeader() {
    const GridHeader& g = header_;
    doc_.Heading(1, T("Worked steps for one point", "Βήματα υπολογισμού για ένα σημείο"));
    // The name is the caller's, so it goes through Verbatim: Markup would take a * or a backquote
    // in it as formatting.
    doc_.Paragraph({T("Grid ", "Κάναβος ") + Verbatim(grid_.Name) + Markup(": " + GridLine(g, lang_))});
    // The test looks at the grid's content through the reader, not at its name, so a renamed
    // demonstration grid still gets the warning.
    if (IsDemoGrid(*reader_)) {
        doc_.Quote(
            {T("**This grid has the header of the synthetic demonstration grid.** Its corrections are made "
               "up: the steps show how the method works, but the numbers are **not official values** and "
               "must not be used for survey work.",
               "**Ο κάναβος αυτός έχει την κεφαλίδα του συνθετικού κανάβου επίδειξης.** Οι διορθώσεις του "
               "είναι επινοημένες: τα βήματα δείχνουν πώς λειτουργεί η μέθοδος, αλλά οι αριθμοί **δεν "
               "είναι επίσημες τιμές** και δεν πρέπει να χρησιμοποιηθούν σε τοπογραφικές εργασίες.")});
    }
    // The first entry writes 0.1 mm with a point in both languages and Localised turns it into 0,1
    // when sep_ is a comma. The second joins plain strings from S before the single Markup call,
    // because the link's brackets and its target must be parsed together; it skips Localised, so
    // the path stays as given.
    doc_.Paragraph({
        // With the window's decimal separator, as every number of the steps.
        Localised(
            T("The steps are listed in the order in which the conversion command performs them, with the "
              "intermediate values at higher precision than the window shows (metres to 0.1 mm, angles to "
              "10⁻¹⁰ degree and 10⁻¹² radian); the last table is the window itself, every field as the "
              "program fills it in.",
              "Τα βήματα δίνονται με τη σειρά με την οποία τα εκτελεί η εντολή μετατροπής, με τις "
              "ενδιάμεσες τιμές σε μεγαλύτερη ακρίβεια από όση δείχνει το παράθυρο (μέτρα με 0.1 mm, "
              "γωνίες με 10⁻¹⁰ της μοίρας και 10⁻¹² του ακτινίου)· ο τελευταίος πίνακας είναι το ίδιο το "
              "παράθυρο, κάθε πεδίο όπως το συμπληρώνει το πρόγραμμα."),
            sep_),
        Markup(S("The formulas behind each step are in [formulas.md](",
                 "Οι τύποι κάθε βήματος βρίσκονται στο [formulas.md](") +
               formulasLink_ +
               S("); the section numbers there are given in brackets.",
                 ")· οι αριθμοί των ενοτήτων του δίνονται σε αγκύλες.")),
    });
}

// The synthetic-grid warning is written without an IsDemoGrid test, so this header suits only the
// demonstration grid.
void Explainer::ExamplesHeader() {
    if (lang_ == Lang::El) {
        GreekExamplesHeader(doc_, header_);
    } else {
        EnglishExamplesHeader(doc_, header_);
    }
    // Completes the sentence that both headers leave open, so nothing may be added to the document
    // between them.
    doc_.Code("sh", {"cmake --build build/release --target update-examples"});
}

} // namespace hte::explain
