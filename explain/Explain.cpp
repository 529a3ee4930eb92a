// The worked steps of one conversion. Every number is computed here by the program's own code: the
// intermediate values by the same geodesy and grid functions that the conversion commands call, in the same
// order, and the window's fields by the Application commands themselves, run against an ExplainWindow.
// Before anything is written, every field of the window must be exactly what the steps give, rendered as
// the window renders it (or empty, or the typed text), and the command must have ended, with the same
// messages, where the steps end; otherwise nothing is written.
#include "explain/Explain.h"

#include "core/Messages.h"
#include "core/NumberText.h"
#include "core/WorkingSet.h"
#include "geodesy/Constants.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "grid/Cell.h"
#include "grid/GridFile.h"
#include "explain/Document.h"
#include "explain/ExplainWindow.h"
#include "grid/DemoGrid.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace hte::explain {

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- Number text for the intermediate values -------------------------------------------------------------

// A value that is not finite is written by its IEEE name, without a unit.
std::string Fixed(double value, int decimals) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    std::array<char, 400> buf{};
    std::snprintf(buf.data(), buf.size(), "%.*f", decimals, value);
    std::string text(buf.data());
    // No minus sign on a value that rounds to zero, as in the window.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

std::string Metres(double v) {
    return std::isfinite(v) ? Fixed(v, 4) + " m" : Fixed(v, 4);
}
std::string Angle(double rad) {
    if (!std::isfinite(rad)) {
        return Fixed(rad, 0);
    }
    return Fixed(rad * 180.0 / Pi, 10) + "° = " + Fixed(rad, 12) + " rad";
}

const char* Tr(Lang lang, const char* en, const char* el) {
    return lang == Lang::El ? el : en;
}

// ---- The forms and the worksheet -------------------------------------------------------------------------

// The window's fields, in the order a reader scans the worksheet, with what each holds.
struct FieldRow {
    FieldId Id;
    const char* En;
    const char* El;
};
constexpr FieldRow WorksheetFields[] = {
    {Text2(0), "HTRS07 X", "HTRS07 X"},
    {Text2(1), "HTRS07 Y", "HTRS07 Y"},
    {Text2(4), "HTRS07 Z", "HTRS07 Z"},
    {Text2(5), "TM07 E", "TM07 E"},
    {Text2(6), "TM07 N", "TM07 N"},
    {Text2(7), "TM07 H (HTRS07 height)", "TM07 H (υψόμετρο HTRS07)"},
    {Text4(5), "ΕΓΣΑ-87 X", "ΕΓΣΑ-87 X"},
    {Text4(6), "ΕΓΣΑ-87 Y", "ΕΓΣΑ-87 Y"},
    {Text4(7), "ΕΓΣΑ-87 Z", "ΕΓΣΑ-87 Z"},
    {Text4(2), "TM87 E", "TM87 E"},
    {Text4(3), "TM87 N", "TM87 N"},
    {Text4(4), "TM87 H (ΕΓΣΑ-87 height)", "TM87 H (υψόμετρο ΕΓΣΑ-87)"},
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
};

const char* Meaning(FieldId id, Lang lang) {
    for (const FieldRow& f : WorksheetFields) {
        if (f.Id == id) {
            return Tr(lang, f.En, f.El);
        }
    }
    return "";
}

class Explainer;

// One entry per form in which a point can be typed: its name for --from, its three input fields and their
// names, the command its button runs with the message of its zero test, the steps that explain it after the
// inputs, its section heading and the paragraph under it (lines separated by newlines). A latitude and
// longitude form is not typed into the window: Via names the window form whose command the converter runs
// on the texts it computes (the inputs, command and steps are that form's), empty for the window's forms.
struct Form {
    std::string_view Name;
    std::array<FieldId, 3> Inputs;
    std::array<const char*, 3> InputNames;
    CommandOutcome (Application::*Command)();
    std::string_view ZeroMessage;
    const char* ZeroEn;
    const char* ZeroEl;
    CommandOutcome (Explainer::*Steps)(const std::array<double, 3>& typed);
    const char* HeadingEn;
    const char* HeadingEl;
    const char* IntroEn;
    const char* IntroEl;
    std::string_view Via;
};

// The cell of a TM07 position as LocateCell and ReadCellAndInterpolate find it, with the four nodes and the
// interpolated corrections when the cell lies inside the grid.
struct CellResult {
    CommandOutcome Outcome = CommandOutcome::Done; // Done, FarOutside, OutOfGrid or ReadFailed
    WorkingSet Ws; // CellRow, CellCol, CellU, CellV, NodeDe, NodeDn, CorrDe, CorrDn
    std::array<std::array<std::int32_t, 2>, 4> Corners{};
    std::array<NodeRecord, 4> Records{};
};

class Explainer {
public:
    Explainer(const GridSource& grid, Lang lang, ExplainWindow& window, Application& app,
              std::unique_ptr<RecordReader> reader, std::string formulasLink)
        : grid_(grid), lang_(lang), window_(window), app_(app), reader_(std::move(reader)),
          formulasLink_(std::move(formulasLink)) {}

    static const Form* FindForm(std::string_view name);
    static const std::vector<Form>& Forms();

    // The tool's page: a heading, the grid, and the one example.
    void PointHeader();
    // docs/examples.md: the heading, the synthetic-grid warning and how the file is made.
    void ExamplesHeader();
    // Runs the form's command on the typed texts and explains it under the given heading.
    // For a latitude and longitude form, geo is the point as the converter read it.
    CommandOutcome Example(const Form& form, const std::string& heading,
                           const std::array<std::string, 3>& texts, const GeodeticReading* geo = nullptr);

    // The docs generator demands that every example completes.
    bool Strict = false;

    const Document& Doc() const { return doc_; }

private:
    // The steps after the input step, from the typed values as read.
    CommandOutcome FromHtrs07Xyz(const std::array<double, 3>& typed);
    CommandOutcome FromTm07(const std::array<double, 3>& typed);
    CommandOutcome FromTm87(const std::array<double, 3>& typed);

    Inline T(const char* en, const char* el) const { return Markup(Tr(lang_, en, el)); }
    std::string S(const char* en, const char* el) const { return Tr(lang_, en, el); }

    // The step table: Step starts the next numbered step, Row adds a quantity to it.
    void Step() {
        ++step_;
        numbered_ = true;
    }
    void Row(const Inline& quantity, const Inline& value) {
        doc_.Row({Markup(numbered_ ? std::to_string(step_) : std::string()), quantity, value});
        numbered_ = false;
    }
    void Row(const std::string& quantity, const std::string& value) { Row(Markup(quantity), Markup(value)); }

    // The command's Show: a value that is not finite stops it (message, nothing written); otherwise the
    // field must end up with its text.
    bool Shows(FieldId id, double value, std::string_view pattern = Pattern::Coordinate);
    void Empties(std::initializer_list<FieldId> ids);
    // The stops of the command, with the reason in the reader's language.
    CommandOutcome StopNonFinite();
    CommandOutcome Stop(CommandOutcome outcome, const std::string& why, std::string_view message);

    // The steps of a latitude and longitude form before those of the window form it goes through: the
    // angles as read, the formula to that form's coordinates and their rounding to the converter's texts.
    void GeodeticSteps(const Form& form, const std::array<std::string, 3>& texts, const GeodeticReading& geo);
    // Step 1 of every conversion, the typed values as read, and the command's test of them.
    CommandOutcome InputStep(const Form& form, const std::array<std::string, 3>& texts,
                             const std::array<double, 3>& values);
    // Three fields of one position, as the command shows them one after the other.
    bool ShowsAll(const std::array<FieldId, 3>& ids, const Cartesian& c) {
        return Shows(ids[0], c.X) && Shows(ids[1], c.Y) && Shows(ids[2], c.Z);
    }
    // X′, Y′, Z′ of the forward shift and their fields.
    CommandOutcome ShiftStep(const Cartesian& shifted);
    CellResult Interpolate(double e07, double n07) const;
    // The cell step, the node step and the interpolation step of a TM07 position. Done, OutOfGrid and
    // ReadFailed let the command go on; NonFinite and FarOutside stop it.
    CommandOutcome CellSteps(double e07, double n07, WorkingSet& ws);
    // The ΕΓΣΑ-87 position of the shift as TM87 E, N, H, corrected when the cell gave corrections.
    CommandOutcome ShiftedAsTm87(const Cartesian& shifted, CommandOutcome cell, const WorkingSet& ws,
                                 const char* latitudeEn, const char* latitudeEl);
    void RoundTrip(const std::array<std::string, 3>& typed);

    void CheckWindow(const Form& form, const std::array<std::string, 3>& texts, CommandOutcome outcome);
    void WindowTable(const Form& form);

    const GridSource& grid_;
    Lang lang_;
    ExplainWindow& window_;
    Application& app_;
    std::unique_ptr<RecordReader> reader_;
    std::string formulasLink_;
    Document doc_;

    int step_ = 0;
    bool numbered_ = false;
    std::array<std::optional<std::string>, TotalFieldCount> expected_{};
    std::vector<std::string> expectedMessages_;
    std::vector<std::string> why_;
    std::optional<FieldId> nonFinite_;
    CommandOutcome stoppedBy_ = CommandOutcome::Done;
    std::array<double, 3> finalTm87_{}; // the corrected TM87 E, N, H of the tm87 form, unrounded
    Cartesian finalXyz_{};
};

const std::vector<Form>& Explainer::Forms() {
    static const std::vector<Form> forms = {
        {"xyz07",
         {Text2(0), Text2(1), Text2(4)},
         {"X", "Y", "Z"},
         &Application::ConvertFromHtrs07Xyz,
         Msg::ZeroXyz,
         "X or Y",
         "το X ή το Y",
         &Explainer::FromHtrs07Xyz,
         "From HTRS07 X, Y, Z",
         "Από HTRS07 X, Y, Z",
         "Typed into HTRS07 X, Y, Z; button \"HTRS07 (X,Y,Z) --> All others\".",
         "Πληκτρολογήθηκαν τα HTRS07 X, Y, Z· κουμπί \"HTRS07 (X,Y,Z) --> All others\".",
         {}},
        {"tm07",
         {Text2(5), Text2(6), Text2(7)},
         {"E", "N07", "H"},
         &Application::ConvertFromTm07,
         Msg::ZeroTm07,
         "E or N",
         "το E ή το N",
         &Explainer::FromTm07,
         "From TM07 E, N, H",
         "Από TM07 E, N, H",
         "Typed into TM07 E, N, H; button \"HTRS07 (TM07) --> All others\". The cell is that of the typed\n"
         "position, so it comes first.",
         "Πληκτρολογήθηκαν τα TM07 E, N, H· κουμπί \"HTRS07 (TM07) --> All others\". Το κελί είναι\n"
         "εκείνο της θέσης που πληκτρολογήθηκε, γι' αυτό έρχεται πρώτο.",
         {}},
        {"tm87",
         {Text4(2), Text4(3), Text4(4)},
         {"E", "N", "H"},
         &Application::ConvertFromTm87,
         Msg::ZeroTm87,
         "E or N",
         "το E ή το N",
         &Explainer::FromTm87,
         "From TM87 E, N, H",
         "Από TM87 E, N, H",
         "Typed into TM87 E, N, H; button \"ΕΓΣΑ-87 (TM87) --> All others\". This is the way back: the\n"
         "corrections are interpolated at the uncorrected TM07 position and subtracted from it.",
         "Πληκτρολογήθηκαν τα TM87 E, N, H· κουμπί \"ΕΓΣΑ-87 (TM87) --> All others\". Αυτός είναι ο\n"
         "δρόμος της επιστροφής: οι διορθώσεις παρεμβάλλονται στη θέση TM07 πριν από τη διόρθωση και\n"
         "αφαιρούνται από αυτήν.",
         {}},
        {"geo07",
         {Text2(0), Text2(1), Text2(4)},
         {"φ", "λ", "h"},
         &Application::ConvertFromHtrs07Xyz,
         Msg::ZeroXyz,
         "X or Y",
         "το X ή το Y",
         nullptr,
         "From HTRS07 φ, λ, h",
         "Από HTRS07 φ, λ, h",
         "Given as HTRS07 latitude, longitude and ellipsoidal height, as the batch converter takes them\n"
         "(`--from geo07`). The converter computes X, Y, Z, writes each as the window writes it, rounded to\n"
         "the millimetre, and runs the button \"HTRS07 (X,Y,Z) --> All others\" on those texts; from step 4\n"
         "on, the steps are those of a point typed into HTRS07 X, Y, Z.",
         "Δόθηκαν HTRS07 γεωγραφικό πλάτος, γεωγραφικό μήκος και ελλειψοειδές ύψος, όπως τα δέχεται ο\n"
         "μετατροπέας αρχείων (`--from geo07`). Ο μετατροπέας υπολογίζει τα X, Y, Z, γράφει το καθένα όπως\n"
         "το γράφει το παράθυρο, στρογγυλεμένο στο χιλιοστό, και εκτελεί το κουμπί\n"
         "\"HTRS07 (X,Y,Z) --> All others\" με αυτά τα κείμενα· από το βήμα 4 και μετά, τα βήματα είναι\n"
         "εκείνα ενός σημείου που πληκτρολογήθηκε στα HTRS07 X, Y, Z.",
         "xyz07"},
        {"geo87",
         {Text4(2), Text4(3), Text4(4)},
         {"φ", "λ", "h"},
         &Application::ConvertFromTm87,
         Msg::ZeroTm87,
         "E or N",
         "το E ή το N",
         nullptr,
         "From ΕΓΣΑ-87 φ, λ, h",
         "Από ΕΓΣΑ-87 φ, λ, h",
         "Given as ΕΓΣΑ-87 latitude, longitude and ellipsoidal height, as the batch converter takes them\n"
         "(`--from geo87`). The converter projects φ, λ to TM87 E, N, writes each as the window writes it,\n"
         "rounded to the millimetre, keeps h as given, and runs the button\n"
         "\"ΕΓΣΑ-87 (TM87) --> All others\" on those texts; from step 4 on, the steps are those of a point\n"
         "typed into TM87 E, N, H.",
         "Δόθηκαν ΕΓΣΑ-87 γεωγραφικό πλάτος, γεωγραφικό μήκος και ελλειψοειδές ύψος, όπως τα δέχεται ο\n"
         "μετατροπέας αρχείων (`--from geo87`). Ο μετατροπέας προβάλλει τα φ, λ σε TM87 E, N, γράφει το\n"
         "καθένα όπως το γράφει το παράθυρο, στρογγυλεμένο στο χιλιοστό, κρατά το h όπως δόθηκε, και\n"
         "εκτελεί το κουμπί \"ΕΓΣΑ-87 (TM87) --> All others\" με αυτά τα κείμενα· από το βήμα 4 και μετά,\n"
         "τα βήματα είναι εκείνα ενός σημείου που πληκτρολογήθηκε στα TM87 E, N, H.",
         "tm87"},
    };
    return forms;
}

const Form* Explainer::FindForm(std::string_view name) {
    for (const Form& f : Forms()) {
        if (f.Name == name) {
            return &f;
        }
    }
    return nullptr;
}

// ---- Headers ---------------------------------------------------------------------------------------------

std::string GridLine(const GridHeader& g, Lang lang) {
    return FormatNumber(g.RowCount, Pattern::RowsOrSpacing) + Tr(lang, " rows × ", " γραμμές × ") +
           FormatNumber(g.ColCount, Pattern::RowsOrSpacing) +
           Tr(lang, " columns, spacing ", " στήλες, ισοδιάσταση ") +
           FormatNumber(g.Spacing, Pattern::RowsOrSpacing) +
           Tr(lang, " m, node (1, 1) at TM07 E = ", " m, κόμβος (1, 1) στο TM07 E = ") +
           FormatNumber(g.OriginEast, Pattern::Origin) +
           " m, N = " + FormatNumber(g.OriginNorth, Pattern::Origin) + " m.";
}

// The demo grid's header: a grid that has it is taken for the synthetic demonstration grid.
bool IsDemoHeader(const GridHeader& g) {
    return g.RowCount == DemoRowCount && g.ColCount == DemoColCount &&
           g.OriginEast == DemoOriginEast && g.OriginNorth == DemoOriginNorth &&
           g.Spacing == DemoSpacing;
}

void Explainer::PointHeader() {
    const GridHeader& g = app_.Ws().Header;
    doc_.Heading(1, T("Worked steps for one point", "Βήματα υπολογισμού για ένα σημείο"));
    doc_.Paragraph({T("Grid ", "Κάναβος ") + Verbatim(grid_.Name) + Markup(": " + GridLine(g, lang_))});
    if (IsDemoHeader(g)) {
        doc_.Quote(
            {T("**This grid has the header of the synthetic demonstration grid.** Its corrections are made "
               "up: the steps show how the method works, but the numbers are **not official values** and "
               "must not be used for survey work.",
               "**Ο κάναβος αυτός έχει την κεφαλίδα του συνθετικού κανάβου επίδειξης.** Οι διορθώσεις του "
               "είναι επινοημένες: τα βήματα δείχνουν πώς λειτουργεί η μέθοδος, αλλά οι αριθμοί **δεν "
               "είναι επίσημες τιμές** και δεν πρέπει να χρησιμοποιηθούν σε τοπογραφικές εργασίες.")});
    }
    doc_.Paragraph({
        T("The steps are listed in the order in which the conversion command performs them, with the "
          "intermediate values at higher precision than the window shows (metres to 0.1 mm, angles to 10⁻¹⁰ "
          "degree and 10⁻¹² radian); the last table is the window itself, every field as the program fills "
          "it in.",
          "Τα βήματα δίνονται με τη σειρά με την οποία τα εκτελεί η εντολή μετατροπής, με τις ενδιάμεσες "
          "τιμές σε "
          "μεγαλύτερη ακρίβεια από όση δείχνει το παράθυρο (μέτρα με 0,1 mm, γωνίες με 10⁻¹⁰ της μοίρας και "
          "10⁻¹² του ακτινίου)· ο τελευταίος πίνακας είναι το ίδιο το παράθυρο, κάθε πεδίο όπως το "
          "συμπληρώνει "
          "το πρόγραμμα."),
        Markup(S("The formulas behind each step are in [formulas.md](",
                 "Οι τύποι κάθε βήματος βρίσκονται στο [formulas.md](") +
               formulasLink_ +
               S("); the section numbers there are given in brackets.",
                 ")· οι αριθμοί των ενοτήτων του δίνονται σε αγκύλες.")),
    });
}

void Explainer::ExamplesHeader() {
    const GridHeader& g = app_.Ws().Header;
    if (lang_ == Lang::El) {
        doc_.Heading(1, Markup("Λυμένα παραδείγματα"));
        doc_.Quote({
            Markup("**Ο κάναβος επίδειξης είναι συνθετικός.** Τα παραδείγματα αυτά χρησιμοποιούν τον"),
            Markup("`synthetic-demo-grid.dne`, ένα επινοημένο πεδίο διορθώσεων στη μορφή αρχείου κανάβου "
                   "διορθώσεων"),
            Markup("που συνοδεύει το πρόγραμμα. Οι αριθμοί δείχνουν πώς λειτουργεί η μέθοδος, βήμα προς "
                   "βήμα· **δεν"),
            Markup("είναι επίσημες τιμές** και δεν πρέπει να χρησιμοποιηθούν σε τοπογραφικές εργασίες. Με "
                   "τον επίσημο"),
            Markup("κάναβο κάθε βήμα μένει το ίδιο και αλλάζουν μόνο οι διορθώσεις."),
        });
        doc_.Paragraph({
            Markup("Ένα παράδειγμα για καθεμία από τις τρεις μορφές με τις οποίες μπορεί να δοθεί ένα "
                   "σημείο. Κάθε"),
            Markup("πίνακας δίνει τα βήματα με τη σειρά με την οποία τα εκτελεί η εντολή μετατροπής, με τις "
                   "ενδιάμεσες"),
            Markup("τιμές σε μεγαλύτερη ακρίβεια από όση δείχνει το παράθυρο (μέτρα με 0,1 mm, γωνίες με "
                   "10⁻¹⁰ της"),
            Markup(
                "μοίρας και 10⁻¹² του ακτινίου)· ο τελευταίος πίνακας κάθε παραδείγματος είναι το ίδιο το"),
            Markup("παράθυρο, κάθε πεδίο όπως το συμπληρώνει το πρόγραμμα. Οι τύποι κάθε βήματος βρίσκονται "
                   "στο"),
            Markup("[formulas.md](formulas.md)· οι αριθμοί των ενοτήτων του δίνονται σε αγκύλες. Οι αριθμοί "
                   "των"),
            Markup("πινάκων γράφονται με τελεία ως υποδιαστολή, όπως στα πεδία του παραθύρου."),
        });
        doc_.Paragraph({Markup("Ο κάναβος επίδειξης: " + GridLine(g, lang_))});
        doc_.Paragraph({
            Markup("Το αρχείο αυτό το γράφει το πρόγραμμα `htrs-egsa-examples` (στο `apps/examples/`), και "
                   "ο έλεγχος"),
            Markup("`docs_examples_up_to_date` αποτυγχάνει όταν δεν συμφωνεί πια με ό,τι υπολογίζει το "
                   "πρόγραμμα. Μην"),
            Markup("το διορθώνετε με το χέρι· μετά από αλλαγή στους υπολογισμούς, ξαναγράψτε το με"),
        });
    } else {
        doc_.Heading(1, Markup("Worked examples"));
        doc_.Quote({
            Markup("**The demonstration grid is synthetic.** These examples run on "
                   "`synthetic-demo-grid.dne`, a made-up"),
            Markup("field of corrections in the correction grid file format that ships with the program. The "
                   "numbers"),
            Markup("show how the method works, step by step; they are **not official values** and must not "
                   "be used for"),
            Markup("survey work. With the official grid file every step is the same and only the corrections "
                   "differ."),
        });
        doc_.Paragraph({
            Markup("One example for each of the three forms in which a point can be typed. Each table lists "
                   "the steps in"),
            Markup("the order in which the conversion command performs them, with the intermediate values at "
                   "higher"),
            Markup("precision than the window shows (metres to 0.1 mm, angles to 10⁻¹⁰ degree and 10⁻¹² "
                   "radian); the"),
            Markup("last table of each example is the window itself, every field as the program fills it in. "
                   "The"),
            Markup("formulas behind each step are in [formulas.md](formulas.md); the section numbers there "
                   "are given in"),
            Markup("brackets."),
        });
        doc_.Paragraph({Markup("The demonstration grid: " + GridLine(g, lang_))});
        doc_.Paragraph({
            Markup("This file is written by the program `htrs-egsa-examples` (in `apps/examples/`), and the "
                   "test"),
            Markup("`docs_examples_up_to_date` fails when it no longer matches what the program computes. Do "
                   "not edit it"),
            Markup("by hand; after a change to the computations, regenerate it with"),
        });
    }
    doc_.Code("sh", {"cmake --build build/release --target update-examples"});
}

// ---- Field checks and stops ------------------------------------------------------------------------------

bool Explainer::Shows(FieldId id, double value, std::string_view pattern) {
    if (!std::isfinite(value)) {
        nonFinite_ = id;
        return false;
    }
    expected_[static_cast<std::size_t>(FieldSlot(id))] = FormatNumber(value, pattern);
    return true;
}

void Explainer::Empties(std::initializer_list<FieldId> ids) {
    for (const FieldId id : ids) {
        expected_[static_cast<std::size_t>(FieldSlot(id))] = std::string();
    }
}

CommandOutcome Explainer::StopNonFinite() {
    if (!nonFinite_) {
        // The input test of step 1: a typed value too large for a number.
        return Stop(CommandOutcome::NonFinite,
                    S("The command stops after step 1: a typed value is not a finite number.",
                      "Η εντολή σταματά μετά το βήμα 1: μια τιμή εισόδου δεν είναι πεπερασμένος αριθμός."),
                    Msg::NonFinite);
    }
    const std::string what = Meaning(*nonFinite_, lang_);
    const std::string step = std::to_string(step_);
    return Stop(
        CommandOutcome::NonFinite,
        lang_ == Lang::El
            ? "Η εντολή σταματά στο βήμα " + step + ": η τιμή " + what +
                  " δεν είναι πεπερασμένος αριθμός, και το παράθυρο δεν γράφει τέτοιον αριθμό σε πεδίο."
            : "The command stops at step " + step + ": " + what +
                  " is not a finite number, and the window writes no such number into a field.",
        Msg::NonFinite);
}

CommandOutcome Explainer::Stop(CommandOutcome outcome, const std::string& why, std::string_view message) {
    why_.push_back(why);
    expectedMessages_.emplace_back(message);
    stoppedBy_ = outcome;
    return outcome;
}

// ---- Step helpers ----------------------------------------------------------------------------------------

void Explainer::GeodeticSteps(const Form& form, const std::array<std::string, 3>& texts,
                              const GeodeticReading& geo) {
    auto angle = [](double degrees, double radians) {
        return Fixed(degrees, 10) + "° = " + Fixed(radians, 12) + " rad";
    };
    Step();
    Row(Markup(S("φ typed, as read; radians with the shortened π [2]",
                 "φ όπως πληκτρολογήθηκε και διαβάστηκε· ακτίνια με το συντομευμένο π [2]")),
        Verbatim(texts[0]) + Markup(" → " + angle(geo.LatDegrees, geo.LatRadians)));
    Row(Markup(S("λ typed, as read", "λ όπως πληκτρολογήθηκε και διαβάστηκε")),
        Verbatim(texts[1]) + Markup(" → " + angle(geo.LonDegrees, geo.LonRadians)));
    Row(Markup(S("h typed, as read", "h όπως πληκτρολογήθηκε και διαβάστηκε")),
        Verbatim(texts[2]) + Markup(" → " + Metres(geo.Height)));

    const bool toTm87 = form.Via == "tm87";
    std::array<double, 3> computed{};
    Step();
    if (toTm87) {
        const Projected p = ToTm(geo.LatRadians, geo.LonRadians);
        Row(S("TM87 E, TM series, no false northing [4.4]", "TM87 E, σειρές TM, χωρίς ψευδή τεταγμένη [4.4]"),
            Metres(p.E));
        Row("TM87 N", Metres(p.N));
        computed = {p.E, p.N, geo.Height};
    } else {
        const Cartesian c = ToCartesian(geo.LatRadians, geo.LonRadians, geo.Height);
        Row("HTRS07 X [3.2]", Metres(c.X));
        Row("HTRS07 Y", Metres(c.Y));
        Row("HTRS07 Z", Metres(c.Z));
        computed = {c.X, c.Y, c.Z};
    }

    // The converter's texts must be these values as the window writes them; the height of the geo87 form
    // goes to the command as it was typed.
    static constexpr const char* Names07[3] = {"X", "Y", "Z"};
    static constexpr const char* Names87[3] = {"E", "N", "H"};
    Step();
    const std::size_t rounded = toTm87 ? 2 : 3;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string name = toTm87 ? Names87[k] : Names07[k];
        const std::string text = k < rounded ? FormatNumber(computed[k], Pattern::Coordinate) : texts[2];
        if (text != geo.CommandTexts[k]) {
            throw Failure("the converter gives " + name + " \"" + geo.CommandTexts[k] + "\", the steps \"" +
                          text + "\"");
        }
        Row(Markup(k < rounded ? name + S(" rounded to 1 mm, as the window writes it [9]",
                                          " στρογγυλεμένο στο 1 mm, όπως το γράφει το παράθυρο [9]")
                               : name + S(" = h as typed, not rounded",
                                          " = h όπως πληκτρολογήθηκε, χωρίς στρογγύλευση")),
            Verbatim(text));
    }
}

CommandOutcome Explainer::InputStep(const Form& form, const std::array<std::string, 3>& texts,
                                    const std::array<double, 3>& values) {
    Step();
    for (std::size_t k = 0; k < 3; ++k) {
        Row(Markup(std::string(form.InputNames[k]) +
                   S(" typed, as read", " όπως πληκτρολογήθηκε και διαβάστηκε")),
            Verbatim(texts[k]) + Markup(" → " + Metres(values[k])));
    }
    // The first two must be given; the third may be 0. Then none may be infinite.
    if (values[0] == 0.0 || values[1] == 0.0) {
        return Stop(CommandOutcome::ZeroInput,
                    lang_ == Lang::El ? std::string("Η εντολή σταματά μετά το βήμα 1: ") + form.ZeroEl +
                                            " διαβάζεται ως 0, και χρειάζεται και τα δύο."
                                      : std::string("The command stops after step 1: ") + form.ZeroEn +
                                            " reads as 0, and it needs both.",
                    form.ZeroMessage);
    }
    if (!std::isfinite(values[0]) || !std::isfinite(values[1]) || !std::isfinite(values[2])) {
        return StopNonFinite();
    }
    return CommandOutcome::Done;
}

CommandOutcome Explainer::ShiftStep(const Cartesian& shifted) {
    Step();
    Row(S("X′ (ΕΓΣΑ-87), Helmert forward [5.2]", "X′ (ΕΓΣΑ-87), ευθύς μετασχηματισμός Helmert [5.2]"),
        Metres(shifted.X));
    Row("Y′", Metres(shifted.Y));
    Row("Z′", Metres(shifted.Z));
    return ShowsAll({Text4(5), Text4(6), Text4(7)}, shifted) ? CommandOutcome::Done : StopNonFinite();
}

CellResult Explainer::Interpolate(double e07, double n07) const {
    const GridHeader& g = app_.Ws().Header;
    CellResult cell;
    WorkingSet& ws = cell.Ws;
    const std::optional<std::int32_t> row = NodeIndexOf(n07, g.OriginNorth, g.Spacing);
    const std::optional<std::int32_t> col = NodeIndexOf(e07, g.OriginEast, g.Spacing);
    if (!row || !col) {
        cell.Outcome = CommandOutcome::FarOutside;
        return cell;
    }
    ws.CellRow = *row;
    ws.CellCol = *col;
    // A point exactly on the last node row (column) lies on the north (east) edge of the last cell.
    if (ws.CellRow == g.RowCount && OffsetInCell(n07, ws.CellRow, g.OriginNorth, g.Spacing) <= 0.0) {
        ws.CellRow = g.RowCount - 1;
    }
    if (ws.CellCol == g.ColCount && OffsetInCell(e07, ws.CellCol, g.OriginEast, g.Spacing) <= 0.0) {
        ws.CellCol = g.ColCount - 1;
    }
    ws.CellU = OffsetInCell(e07, ws.CellCol, g.OriginEast, g.Spacing);
    ws.CellV = OffsetInCell(n07, ws.CellRow, g.OriginNorth, g.Spacing);
    ws.CellWidth = g.Spacing;
    ws.CellHeight = g.Spacing;
    if (ws.CellRow < 1 || ws.CellRow > g.RowCount - 1 || ws.CellCol < 1 || ws.CellCol > g.ColCount - 1) {
        cell.Outcome = CommandOutcome::OutOfGrid;
        return cell;
    }
    cell.Corners = {{{ws.CellRow, ws.CellCol},
                     {ws.CellRow, ws.CellCol + 1},
                     {ws.CellRow + 1, ws.CellCol},
                     {ws.CellRow + 1, ws.CellCol + 1}}};
    for (std::size_t k = 0; k < 4; ++k) {
        const auto [r, c] = cell.Corners[k];
        const std::optional<NodeRecord> node = ReadNode(*reader_, g, r, c);
        if (!node) {
            cell.Outcome = CommandOutcome::ReadFailed;
            return cell;
        }
        cell.Records[k] = *node;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        ws.NodeDn[k] = cell.Records[k].DnCode / 100.0;
        ws.NodeDe[k] = cell.Records[k].DeCode / 100.0;
    }
    ws.CorrDe = BilinearValue(ws) / 100.0;
    const std::array<double, 4> de = ws.NodeDe;
    ws.NodeDe = ws.NodeDn;
    ws.CorrDn = BilinearValue(ws) / 100.0;
    ws.NodeDe = de;
    return cell;
}

CommandOutcome Explainer::CellSteps(double e07, double n07, WorkingSet& ws) {
    const GridHeader& g = app_.Ws().Header;
    const std::initializer_list<FieldId> cellFields = {Text1(0), Text1(1), Text1(2), Text1(3), Text1(4),
                                                       Text1(5), Text1(6), Text1(7), Text4(0), Text4(1)};
    Step();
    if (!std::isfinite(e07) || !std::isfinite(n07)) {
        return StopNonFinite();
    }
    const CellResult cell = Interpolate(e07, n07);
    if (cell.Outcome == CommandOutcome::FarOutside) {
        return Stop(
            CommandOutcome::FarOutside,
            lang_ == Lang::El
                ? "Η εντολή σταματά στο βήμα " + std::to_string(step_) +
                      ": η γραμμή ή η στήλη του κελιού αυτής της θέσης δεν χωρά σε ακέραιο 32 bit· το "
                      "σημείο απέχει υπερβολικά από κάθε κάναβο."
                : "The command stops at step " + std::to_string(step_) +
                      ": the cell row or column of this position does not fit a 32-bit integer, so the "
                      "point lies far from any grid.",
            Msg::FarOutside);
    }
    ws = cell.Ws;

    const std::string originN = FormatNumber(g.OriginNorth, Pattern::Origin);
    const std::string originE = FormatNumber(g.OriginEast, Pattern::Origin);
    const std::string spacing = FormatNumber(g.Spacing, Pattern::RowsOrSpacing);
    Row(S("cell row i", "γραμμή κελιού i") + " = floor((N07 − " + originN + ") / " + spacing + ") + 1 [6.2]",
        std::to_string(ws.CellRow));
    Row(S("cell column j", "στήλη κελιού j") + " = floor((E − " + originE + ") / " + spacing + ") + 1",
        std::to_string(ws.CellCol));
    Row("u = (E − (j − 1) · S) − E0", Metres(ws.CellU));
    Row("v = (N07 − (i − 1) · S) − N0", Metres(ws.CellV));
    expected_[static_cast<std::size_t>(FieldSlot(Text3(0)))] = FormatNumber(ws.CellRow, Pattern::CellIndex);
    expected_[static_cast<std::size_t>(FieldSlot(Text3(1)))] = FormatNumber(ws.CellCol, Pattern::CellIndex);
    if (!(Shows(Text2(2), ws.CellU, Pattern::Offset) && Shows(Text2(3), ws.CellV, Pattern::Offset))) {
        return StopNonFinite();
    }

    const std::string cellText = "(" + std::to_string(ws.CellRow) + ", " + std::to_string(ws.CellCol) + ")";
    if (cell.Outcome == CommandOutcome::OutOfGrid) {
        Empties(cellFields);
        const std::string rows = std::to_string(g.RowCount - 1);
        const std::string cols = std::to_string(g.ColCount - 1);
        why_.push_back(
            lang_ == Lang::El
                ? "Το κελί " + cellText +
                      " βρίσκεται έξω από τον κάναβο: ένα κελί χρειάζεται γραμμή από 1 έως " + rows +
                      " και στήλη από 1 έως " + cols +
                      ", οπότε για αυτό το σημείο δεν υπάρχουν κόμβοι ούτε διορθώσεις. Η εντολή "
                      "συνεχίζει χωρίς αυτές και αφήνει κενές τις συντεταγμένες που θα διορθώνονταν."
                : "Cell " + cellText + " lies outside the grid: a cell needs a row from 1 to " + rows +
                      " and a column from 1 to " + cols +
                      ", so there are no nodes and no corrections for this point. The command goes on "
                      "without them and leaves empty the coordinates that they would correct.");
        expectedMessages_.emplace_back(Msg::OutOfRange);
        stoppedBy_ = CommandOutcome::OutOfGrid;
        return CommandOutcome::OutOfGrid;
    }
    if (cell.Outcome == CommandOutcome::ReadFailed) {
        Empties(cellFields);
        why_.push_back(
            lang_ == Lang::El
                ? "Μια εγγραφή κόμβου του κελιού " + cellText +
                      " δεν διαβάστηκε από το αρχείο κανάβου, οπότε για αυτό το σημείο δεν υπάρχουν "
                      "διορθώσεις. Η εντολή συνεχίζει χωρίς αυτές και αφήνει κενές τις συντεταγμένες "
                      "που θα διορθώνονταν."
                : "A node record of cell " + cellText +
                      " could not be read from the grid file, so there are no corrections for this "
                      "point. The command goes on without them and leaves empty the coordinates that "
                      "they would correct.");
        expectedMessages_.emplace_back(Msg::GridReadFailed);
        stoppedBy_ = CommandOutcome::ReadFailed;
        return CommandOutcome::ReadFailed;
    }

    static constexpr const char* CornerEn[4] = {"south-west", "south-east", "north-west", "north-east"};
    static constexpr const char* CornerEl[4] = {"νοτιοδυτικός", "νοτιοανατολικός", "βορειοδυτικός",
                                                "βορειοανατολικός"};
    Step();
    for (std::size_t k = 0; k < 4; ++k) {
        const auto [r, c] = cell.Corners[k];
        const NodeRecord& node = cell.Records[k];
        Row(S("node", "κόμβος") + " k = " + std::to_string(k) + ", (" + std::to_string(r) + ", " +
                std::to_string(c) + "), " + Tr(lang_, CornerEn[k], CornerEl[k]) +
                S(", record at byte ", ", εγγραφή στο byte ") + std::to_string(NodeOffset(g, r, c)) +
                " [6.1]",
            "DnCode " + std::to_string(node.DnCode) + ", DeCode " + std::to_string(node.DeCode) + " → Δe = " +
                Fixed(ws.NodeDe[k] / 100.0, 4) + " m, Δn = " + Fixed(ws.NodeDn[k] / 100.0, 4) + " m");
        expected_[static_cast<std::size_t>(FieldSlot(Text1(static_cast<int>(k))))] =
            FormatNumber(ws.NodeDe[k] / 100.0, Pattern::NodeCorrection);
        expected_[static_cast<std::size_t>(FieldSlot(Text1(4 + static_cast<int>(k))))] =
            FormatNumber(ws.NodeDn[k] / 100.0, Pattern::NodeCorrection);
    }

    Step();
    // ξ, η: the offsets as fractions of the cell; w3 their product, formed as BilinearValue forms it.
    const double xi = ws.CellU / ws.CellWidth;
    const double eta = ws.CellV / ws.CellHeight;
    const double w3 = ((ws.CellV * ws.CellU) / ws.CellWidth) / ws.CellHeight;
    Row("ξ = u / 2000, η = v / 2000, w3 = ((v · u) / 2000) / 2000 [6.3]",
        Fixed(xi, 9) + ", " + Fixed(eta, 9) + ", " + Fixed(w3, 9));
    Row(S("weights", "βάρη") + " w0 = (1 − ξ) − η + w3, w1 = ξ − w3, w2 = η − w3, w3",
        Fixed(((1.0 - xi) - eta) + w3, 9) + ", " + Fixed(xi - w3, 9) + ", " + Fixed(eta - w3, 9) + ", " +
            Fixed(w3, 9));
    Row(S("Δe interpolated", "Δe από την παρεμβολή"), Metres(ws.CorrDe));
    Row(S("Δn interpolated", "Δn από την παρεμβολή"), Metres(ws.CorrDn));
    if (!(Shows(Text4(0), ws.CorrDe, Pattern::Correction) &&
          Shows(Text4(1), ws.CorrDn, Pattern::Correction))) {
        return StopNonFinite();
    }
    return CommandOutcome::Done;
}

CommandOutcome Explainer::ShiftedAsTm87(const Cartesian& shifted, CommandOutcome cell, const WorkingSet& ws,
                                        const char* latitudeEn, const char* latitudeEl) {
    const Geodetic g87 = ToGeodetic(shifted.X, shifted.Y, shifted.Z);
    const Projected p87 = ToTm(g87.Lat, g87.Lon);
    Step();
    Row(S(latitudeEn, latitudeEl), Angle(g87.Lat));
    Row("λ′", Angle(g87.Lon));
    Row("h′", Metres(g87.Height));
    Step();
    Row(S("E′, TM series [4.4]", "E′, σειρές TM [4.4]"), Metres(p87.E));
    Row(S("N′ from the equator", "N′ από τον ισημερινό"), Metres(p87.N));
    Step();
    if (cell == CommandOutcome::Done) {
        const double e87 = p87.E + ws.CorrDe;
        const double n87 = p87.N + ws.CorrDn;
        Row("TM87 E = E′ + Δe", Metres(e87));
        Row("TM87 N = N′ + Δn", Metres(n87));
        Row("TM87 H = h′", Metres(g87.Height));
        if (!(Shows(Text4(2), e87) && Shows(Text4(3), n87))) {
            return StopNonFinite();
        }
    } else {
        Row(S("TM87 E, N: no Δe, Δn for this point", "TM87 E, N: χωρίς Δe, Δn για αυτό το σημείο"),
            S("left empty", "μένουν κενά"));
        Row("TM87 H = h′", Metres(g87.Height));
        Empties({Text4(2), Text4(3)});
    }
    if (!Shows(Text4(4), g87.Height)) {
        return StopNonFinite();
    }
    return cell;
}

// ---- The three forms -------------------------------------------------------------------------------------

CommandOutcome Explainer::FromHtrs07Xyz(const std::array<double, 3>& typed) {
    const auto [X, Y, Z] = typed;
    if (const CommandOutcome shifted = ShiftStep(Shift(HtrsToEgsa, X, Y, Z));
        shifted != CommandOutcome::Done) {
        return shifted;
    }

    const Geodetic g07 = ToGeodetic(X, Y, Z);
    const Projected p07 = ToTm(g07.Lat, g07.Lon);
    const double n07 = p07.N + hte::tm::Tm07FalseNorthing;
    Step();
    Row("φ (HTRS07), Bowring [3.1]", Angle(g07.Lat));
    Row("λ", Angle(g07.Lon));
    Row("h", Metres(g07.Height));
    Step();
    Row(S("E, TM series [4.4]", "E, σειρές TM [4.4]"), Metres(p07.E));
    Row(S("N from the equator", "N από τον ισημερινό"), Metres(p07.N));
    Row("N07 = N − 2 000 000 (TM07)", Metres(n07));
    if (!(Shows(Text2(5), p07.E) && Shows(Text2(6), n07) && Shows(Text2(7), g07.Height))) {
        return StopNonFinite();
    }

    WorkingSet ws;
    const CommandOutcome cell = CellSteps(p07.E, n07, ws);
    if (cell == CommandOutcome::NonFinite || cell == CommandOutcome::FarOutside) {
        return cell;
    }
    return ShiftedAsTm87(Shift(HtrsToEgsa, X, Y, Z), cell, ws, "φ′ (ΕΓΣΑ-87) of X′, Y′, Z′, Bowring [3.1]",
                         "φ′ (ΕΓΣΑ-87) των X′, Y′, Z′, Bowring [3.1]");
}

CommandOutcome Explainer::FromTm07(const std::array<double, 3>& typed) {
    const auto [E, N07, H] = typed;
    WorkingSet ws;
    const CommandOutcome cell = CellSteps(E, N07, ws);
    if (cell == CommandOutcome::NonFinite || cell == CommandOutcome::FarOutside) {
        return cell;
    }

    const double N = N07 - hte::tm::Tm07FalseNorthing;
    Step();
    Row(S("N = N07 + 2 000 000, from the equator", "N = N07 + 2 000 000, από τον ισημερινό"), Metres(N));
    const LatLon g07 = FromTm(E, N);
    Step();
    Row(S("φ (HTRS07), inverse TM series [4.5]", "φ (HTRS07), αντίστροφες σειρές TM [4.5]"), Angle(g07.Lat));
    Row("λ", Angle(g07.Lon));
    Row(S("h = H as typed", "h = H όπως πληκτρολογήθηκε"), Metres(H));
    const Cartesian c07 = ToCartesian(g07.Lat, g07.Lon, H);
    Step();
    Row("HTRS07 X [3.2]", Metres(c07.X));
    Row("HTRS07 Y", Metres(c07.Y));
    Row("HTRS07 Z", Metres(c07.Z));
    if (!ShowsAll({Text2(0), Text2(1), Text2(4)}, c07)) {
        return StopNonFinite();
    }
    const Cartesian shifted = Shift(HtrsToEgsa, c07.X, c07.Y, c07.Z);
    if (const CommandOutcome step = ShiftStep(shifted); step != CommandOutcome::Done) {
        return step;
    }
    return ShiftedAsTm87(shifted, cell, ws, "φ′ (ΕΓΣΑ-87), Bowring [3.1]", "φ′ (ΕΓΣΑ-87), Bowring [3.1]");
}

CommandOutcome Explainer::FromTm87(const std::array<double, 3>& typed) {
    const auto [E, N, H] = typed;
    const LatLon g87 = FromTm(E, N);
    Step();
    Row(S("φ (ΕΓΣΑ-87), inverse TM series, no false northing [4.5]",
          "φ (ΕΓΣΑ-87), αντίστροφες σειρές TM, χωρίς ψευδή τεταγμένη [4.5]"),
        Angle(g87.Lat));
    Row("λ", Angle(g87.Lon));
    Row(S("h = H as typed", "h = H όπως πληκτρολογήθηκε"), Metres(H));
    const Cartesian c87 = ToCartesian(g87.Lat, g87.Lon, H);
    Step();
    Row("ΕΓΣΑ-87 X [3.2]", Metres(c87.X));
    Row("ΕΓΣΑ-87 Y", Metres(c87.Y));
    Row("ΕΓΣΑ-87 Z", Metres(c87.Z));
    if (!ShowsAll({Text4(5), Text4(6), Text4(7)}, c87)) {
        return StopNonFinite();
    }
    const Cartesian back = Shift(EgsaToHtrs, c87.X, c87.Y, c87.Z);
    Step();
    Row(S("X″ (HTRS07), first-order inverse Helmert [5.2]",
          "X″ (HTRS07), αντίστροφος Helmert πρώτης τάξης [5.2]"),
        Metres(back.X));
    Row("Y″", Metres(back.Y));
    Row("Z″", Metres(back.Z));
    const Geodetic g07u = ToGeodetic(back.X, back.Y, back.Z);
    Step();
    Row("φ″ (HTRS07), Bowring [3.1]", Angle(g07u.Lat));
    Row("λ″", Angle(g07u.Lon));
    Row("h″", Metres(g07u.Height));
    const Projected p07u = ToTm(g07u.Lat, g07u.Lon);
    const double n07u = p07u.N + hte::tm::Tm07FalseNorthing;
    Step();
    Row(S("E″, TM series [4.4]", "E″, σειρές TM [4.4]"), Metres(p07u.E));
    Row(S("N″ from the equator", "N″ από τον ισημερινό"), Metres(p07u.N));
    Row(S("N″ − 2 000 000 (uncorrected TM07)", "N″ − 2 000 000 (TM07 πριν από τη διόρθωση)"), Metres(n07u));
    if (!(Shows(Text2(5), p07u.E) && Shows(Text2(6), n07u) && Shows(Text2(7), g07u.Height))) {
        return StopNonFinite();
    }

    WorkingSet ws;
    const CommandOutcome cell = CellSteps(p07u.E, n07u, ws);
    if (cell == CommandOutcome::NonFinite || cell == CommandOutcome::FarOutside) {
        // Without a cell the uncorrected TM07 E, N shown are not the ones that belong in those fields.
        Empties({Text2(5), Text2(6)});
        return cell;
    }
    Step();
    if (cell != CommandOutcome::Done) {
        Row(S("TM07 E, N: no Δe, Δn for this point", "TM07 E, N: χωρίς Δe, Δn για αυτό το σημείο"),
            S("left empty", "μένουν κενά"));
        Row("TM07 H = h″", Metres(g07u.Height));
        Row(S("HTRS07 X, Y, Z: only from the corrected TM07 position",
              "HTRS07 X, Y, Z: μόνο από τη διορθωμένη θέση TM07"),
            S("left empty", "μένουν κενά"));
        Empties({Text2(5), Text2(6)});
        if (!Shows(Text2(7), g07u.Height)) {
            return StopNonFinite();
        }
        Empties({Text2(0), Text2(1), Text2(4)});
        return cell;
    }
    const double e07 = p07u.E - ws.CorrDe;
    const double n07 = n07u - ws.CorrDn;
    Row("TM07 E = E″ − Δe", Metres(e07));
    Row("TM07 N = (N″ − 2 000 000) − Δn", Metres(n07));
    Row("TM07 H = h″", Metres(g07u.Height));
    if (!(Shows(Text2(5), e07) && Shows(Text2(6), n07) && Shows(Text2(7), g07u.Height))) {
        return StopNonFinite();
    }
    const double nEq = n07 - hte::tm::Tm07FalseNorthing;
    Step();
    Row(S("N = TM07 N + 2 000 000, from the equator", "N = TM07 N + 2 000 000, από τον ισημερινό"),
        Metres(nEq));
    const LatLon g07 = FromTm(e07, nEq);
    Step();
    Row(S("φ (HTRS07) of the corrected TM07 position, inverse TM series [4.5]",
          "φ (HTRS07) της διορθωμένης θέσης TM07, αντίστροφες σειρές TM [4.5]"),
        Angle(g07.Lat));
    Row("λ", Angle(g07.Lon));
    const Cartesian c07 = ToCartesian(g07.Lat, g07.Lon, g07u.Height);
    Step();
    Row(S("HTRS07 X, with h″ [3.2]", "HTRS07 X, με h″ [3.2]"), Metres(c07.X));
    Row("HTRS07 Y", Metres(c07.Y));
    Row("HTRS07 Z", Metres(c07.Z));
    if (!ShowsAll({Text2(0), Text2(1), Text2(4)}, c07)) {
        return StopNonFinite();
    }
    finalTm87_ = {E, N, H};
    finalXyz_ = c07;
    return CommandOutcome::Done;
}

// The way there again after the tm87 form: from the window's rounded X, Y, Z through the command, and from
// the unrounded ones step by step, against the typed TM87 position.
void Explainer::RoundTrip(const std::array<std::string, 3>& typed) {
    const std::string x = window_.FieldText(Text2(0));
    const std::string y = window_.FieldText(Text2(1));
    const std::string z = window_.FieldText(Text2(4));
    window_.Reset();
    window_.Type(Text2(0), x);
    window_.Type(Text2(1), y);
    window_.Type(Text2(4), z);
    const CommandOutcome outcome = app_.ConvertFromHtrs07Xyz();
    const Cartesian& c07 = finalXyz_;
    const Cartesian there = Shift(HtrsToEgsa, c07.X, c07.Y, c07.Z);
    const Geodetic gThere = ToGeodetic(there.X, there.Y, there.Z);
    const Projected pThere = ToTm(gThere.Lat, gThere.Lon);
    const Geodetic gHere = ToGeodetic(c07.X, c07.Y, c07.Z);
    const Projected pHere = ToTm(gHere.Lat, gHere.Lon);
    const CellResult cellThere = Interpolate(pHere.E, pHere.N + hte::tm::Tm07FalseNorthing);
    if (outcome != CommandOutcome::Done || !window_.Messages().empty() ||
        cellThere.Outcome != CommandOutcome::Done) {
        if (Strict) {
            throw Failure("the way there again did not complete");
        }
        // Near the grid's edge the way there can leave the grid; the table would then compare nothing.
        return;
    }
    const double eThere = pThere.E + cellThere.Ws.CorrDe;
    const double nThere = pThere.N + cellThere.Ws.CorrDn;
    if (lang_ == Lang::El) {
        doc_.Paragraph({
            Markup("Ξανά προς τα TM87. Αν πληκτρολογηθούν τα HTRS07 X, Y, Z που μόλις βρέθηκαν στα πεδία "
                   "τους"),
            Markup("και πατηθεί το \"HTRS07 (X,Y,Z) --> All others\", επιστρέφουν τα TM87 E, N, H· η ίδια"),
            Markup("μετατροπή από τα X, Y, Z χωρίς στρογγύλευση δείχνει τι αφήνει το ίδιο το μοντέλο, το "
                   "υπόλοιπο του"),
            Markup("αντίστροφου μετασχηματισμού πρώτης τάξης και της διόρθωσης που λαμβάνεται στο κελί της "
                   "θέσης πριν"),
            Markup("από τη διόρθωση ([formulas.md](" + formulasLink_ + "), ενότητα 7):"),
        });
    } else {
        doc_.Paragraph({
            Markup(
                "The way there again. Typing the HTRS07 X, Y, Z just found into their fields and pressing"),
            Markup("\"HTRS07 (X,Y,Z) --> All others\" gives back TM87 E, N, H; the same conversion from the "
                   "unrounded"),
            Markup("X, Y, Z shows what the model itself leaves over, the residue of the first-order inverse "
                   "shift and"),
            Markup("of the correction taken in the uncorrected cell ([formulas.md](" + formulasLink_ +
                   "), section 7):"),
        });
    }
    doc_.Table({{}, Markup("E"), Markup("N"), Markup("H")});
    doc_.Row({T("typed", "πληκτρολογήθηκαν"), Verbatim(typed[0]), Verbatim(typed[1]), Verbatim(typed[2])});
    doc_.Row({T("from the window's X, Y, Z", "από τα X, Y, Z του παραθύρου"),
              Verbatim(window_.FieldText(Text4(2))), Verbatim(window_.FieldText(Text4(3))),
              Verbatim(window_.FieldText(Text4(4)))});
    doc_.Row({T("from the unrounded X, Y, Z", "από τα X, Y, Z χωρίς στρογγύλευση"), Markup(Metres(eThere)),
              Markup(Metres(nThere)), Markup(Metres(gThere.Height))});
    doc_.Row({T("difference from the typed values", "διαφορά από τις τιμές που πληκτρολογήθηκαν"),
              Markup(Fixed((eThere - finalTm87_[0]) * 1000.0, 2) + " mm"),
              Markup(Fixed((nThere - finalTm87_[1]) * 1000.0, 2) + " mm"),
              Markup(Fixed((gThere.Height - finalTm87_[2]) * 1000.0, 2) + " mm")});
}

// ---- One example -----------------------------------------------------------------------------------------

std::string OutcomeName(CommandOutcome o) {
    switch (o) {
    case CommandOutcome::Done:
        return "completed";
    case CommandOutcome::NoGrid:
        return "no grid";
    case CommandOutcome::ZeroInput:
        return "zero input";
    case CommandOutcome::NonFinite:
        return "not finite";
    case CommandOutcome::FarOutside:
        return "far outside";
    case CommandOutcome::OutOfGrid:
        return "outside the grid";
    case CommandOutcome::ReadFailed:
        return "node read failed";
    }
    return "?";
}

void Explainer::CheckWindow(const Form& form, const std::array<std::string, 3>& texts,
                            CommandOutcome outcome) {
    if (outcome != stoppedBy_) {
        throw Failure("the command ended as \"" + OutcomeName(outcome) + "\", the steps as \"" +
                      OutcomeName(stoppedBy_) + "\"");
    }
    if (window_.Messages() != expectedMessages_) {
        throw Failure("the command showed " + std::to_string(window_.Messages().size()) +
                      " message(s) other than the steps give" +
                      (window_.Messages().empty() ? std::string() : ": " + window_.Messages().front()));
    }
    // After a stop on a value that is not finite or a point too far for a cell, the window empties every
    // field but the inputs.
    const bool emptied = stoppedBy_ == CommandOutcome::NonFinite || stoppedBy_ == CommandOutcome::FarOutside;
    for (const FieldRow& f : WorksheetFields) {
        std::string want;
        const std::optional<std::string>& e = expected_[static_cast<std::size_t>(FieldSlot(f.Id))];
        if (e && !emptied) {
            want = *e;
        } else {
            for (std::size_t k = 0; k < 3; ++k) {
                if (form.Inputs[k] == f.Id) {
                    want = texts[k];
                }
            }
        }
        const std::string shown = window_.FieldText(f.Id);
        if (shown != want) {
            throw Failure(FieldName(f.Id) + ": the command wrote \"" + shown + "\", the steps give \"" +
                          want + "\"");
        }
    }
}

void Explainer::WindowTable(const Form& form) {
    doc_.Paragraph(
        {T("The window after the click (*typed* marks the fields that were typed and are left as they were):",
           "Το παράθυρο μετά το πάτημα του κουμπιού (το *πληκτρολογήθηκε* σημειώνει τα πεδία που "
           "πληκτρολογήθηκαν και μένουν όπως ήταν):")});
    doc_.Table({T("Field", "Πεδίο"), T("Holds", "Περιέχει"), T("Text", "Κείμενο")});
    for (const FieldRow& f : WorksheetFields) {
        bool typed = false;
        for (const FieldId id : form.Inputs) {
            typed = typed || id == f.Id;
        }
        const std::string text = window_.FieldText(f.Id);
        Inline shown = text.empty() ? T("*(empty)*", "*(κενό)*") : Verbatim(text);
        if (typed) {
            shown = shown + T(" *typed*", " *πληκτρολογήθηκε*");
        }
        doc_.Row({Verbatim(FieldName(f.Id)), Markup(Tr(lang_, f.En, f.El)), shown});
    }
}

CommandOutcome Explainer::Example(const Form& typedForm, const std::string& heading,
                                  const std::array<std::string, 3>& typedTexts, const GeodeticReading* geo) {
    // A latitude and longitude form goes through the window form it names, on the converter's texts.
    const Form& form = geo != nullptr ? *FindForm(typedForm.Via) : typedForm;
    const std::array<std::string, 3>& texts = geo != nullptr ? geo->CommandTexts : typedTexts;
    step_ = 0;
    numbered_ = false;
    expected_.fill(std::nullopt);
    expectedMessages_.clear();
    why_.clear();
    nonFinite_.reset();
    stoppedBy_ = CommandOutcome::Done;

    window_.Reset();
    for (std::size_t k = 0; k < 3; ++k) {
        window_.Type(form.Inputs[k], texts[k]);
    }
    const CommandOutcome outcome = (app_.*form.Command)();

    doc_.Heading(2, Markup(heading));
    std::vector<Inline> intro;
    std::string_view lines = Tr(lang_, typedForm.IntroEn, typedForm.IntroEl);
    for (std::size_t end = lines.find('\n');; end = lines.find('\n')) {
        intro.push_back(Markup(lines.substr(0, end)));
        if (end == std::string_view::npos) {
            break;
        }
        lines.remove_prefix(end + 1);
    }
    doc_.Paragraph(std::move(intro));
    doc_.Table({T("Step", "Βήμα"), T("Quantity", "Μέγεθος"), T("Value", "Τιμή")});
    if (geo != nullptr) {
        GeodeticSteps(typedForm, typedTexts, *geo);
    }
    const std::array<double, 3> values = {ParseNumber(texts[0]), ParseNumber(texts[1]),
                                          ParseNumber(texts[2])};
    if (InputStep(form, texts, values) == CommandOutcome::Done) {
        (this->*form.Steps)(values);
    }
    CheckWindow(form, texts, outcome);
    if (Strict && outcome != CommandOutcome::Done) {
        throw Failure("the example did not complete: " + OutcomeName(outcome));
    }
    if (!why_.empty()) {
        std::string messages;
        for (const std::string& m : window_.Messages()) {
            if (!messages.empty()) {
                messages += S(" and ", " και ");
            }
            messages += S("“", "«") + m + S("”", "»");
        }
        std::vector<Inline> note;
        for (const std::string& w : why_) {
            note.push_back(Markup(w));
        }
        note.push_back(
            Markup(lang_ == Lang::El
                       ? "Το παράθυρο δείχνει το μήνυμα " + messages +
                             "· ο πίνακας που ακολουθεί είναι ό,τι δείχνει μετά το πάτημα του κουμπιού."
                       : "The window shows the message " + messages +
                             "; the table below is what it shows after the click."));
        doc_.Note(std::move(note));
    }
    WindowTable(form);
    if (form.Name == "tm87" && outcome == CommandOutcome::Done) {
        RoundTrip(texts);
    }
    return outcome;
}

// ---- Setting up ------------------------------------------------------------------------------------------

struct Session {
    ExplainWindow Window;
    Application App;
    std::unique_ptr<RecordReader> Reader;
    std::string Error;

    Session(const GridSource& grid, std::function<void(FieldId, std::string&)> hook)
        : Window(grid.Name, std::move(hook)), App(Window, AppOptions{".", grid.Open}) {
        App.StartUp();
        App.LoadGrid();
        if (!App.GridLoaded()) {
            for (const std::string& m : Window.Messages()) {
                Error += (Error.empty() ? "" : " / ") + m;
            }
            if (Error.empty()) {
                Error = "the grid file was not accepted";
            }
            return;
        }
        OpenResult opened = grid.Open(grid.Name);
        if (!opened.Reader) {
            Error = opened.Reason.empty() ? Msg::OpenFailureReason(opened.Failure, opened.SystemError)
                                          : opened.Reason;
            return;
        }
        Reader = std::move(opened.Reader);
        Window.Reset();
    }
};

// A page to print links to the formulas as a page that a browser opens at the section (installed beside
// formulas.md); Markdown links to the Markdown.
std::string FormulasLink(const std::string& docDir, Lang lang, Format format) {
    std::string dir = docDir;
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir + (lang == Lang::El && !docDir.empty() ? "el/" : "") +
           (format == Format::Html ? "formulas.html" : "formulas.md");
}

} // namespace

std::vector<std::string_view> FormNames() {
    std::vector<std::string_view> names;
    for (const Form& f : Explainer::Forms()) {
        names.push_back(f.Name);
    }
    return names;
}

bool IsFormName(std::string_view name) {
    return Explainer::FindForm(name) != nullptr;
}

GridSource GridFromFile(const std::string& path) {
    return {path, OpenPreadReader};
}

GridSource GridFromBytes(std::string name, std::span<const std::byte> bytes) {
    auto shared = std::make_shared<const std::vector<std::byte>>(bytes.begin(), bytes.end());
    return {std::move(name), [shared](const std::string&) {
                return OpenResult{std::make_unique<MemoryRecordReader>(shared)};
            }};
}

ExplainResult ExplainPoint(const GridSource& grid, std::string_view form,
                           const std::array<std::string, 3>& texts, const ExplainOptions& options) {
    ExplainResult result;
    const Form* f = Explainer::FindForm(form);
    if (!f) {
        result.Error = "unknown form \"" + std::string(form) + "\"";
        return result;
    }
    std::optional<GeodeticReading> geo;
    if (!f->Via.empty()) {
        if (!options.ReadGeodetic) {
            result.Error = "the " + std::string(form) + " form needs a reader of latitude and longitude";
            return result;
        }
        geo = options.ReadGeodetic(form, texts);
        if (!geo->Error.empty()) {
            result.Error = geo->Error;
            result.BadInput = true;
            return result;
        }
    }
    Session session(grid, options.AlterCommandOutput);
    if (!session.Reader) {
        result.Error = "cannot load the grid " + grid.Name + ": " + session.Error;
        return result;
    }
    const std::string link = FormulasLink(options.DocDir, options.Language, options.Output);
    Explainer ex(grid, options.Language, session.Window, session.App, std::move(session.Reader), link);
    try {
        ex.PointHeader();
        result.Outcome =
            ex.Example(*f, Tr(options.Language, f->HeadingEn, f->HeadingEl), texts, geo ? &*geo : nullptr);
    } catch (const Failure& failure) {
        result.Error = std::string("the worked steps disagree with the command: ") + failure.what();
        return result;
    }
    if (options.Output == Format::Html) {
        HtmlPage page;
        page.Language = options.Language == Lang::El ? "el" : "en";
        page.Title = Tr(options.Language, "Worked steps for one point", "Βήματα υπολογισμού για ένα σημείο");
        page.SectionHref = [link](std::string_view section) {
            std::string id = "s";
            for (const char c : section) {
                id += c == '.' ? '-' : c;
            }
            return link + "#" + id;
        };
        result.Text = RenderHtml(ex.Doc(), page);
    } else {
        result.Text = RenderMarkdown(ex.Doc());
    }
    result.Ok = true;
    return result;
}

ExplainResult WriteExamples(const GridSource& grid, Lang language) {
    ExplainResult result;
    Session session(grid, {});
    if (!session.Reader) {
        result.Error = "cannot load the grid " + grid.Name + ": " + session.Error;
        return result;
    }
    Explainer ex(grid, language, session.Window, session.App, std::move(session.Reader), "formulas.md");
    ex.Strict = true;
    const bool el = language == Lang::El;
    try {
        ex.ExamplesHeader();
        // Points inside the demo grid near three Greek cities: one in Attica, one in central Macedonia and
        // one on the north coast of Crete.
        ex.Example(*Explainer::FindForm("xyz07"),
                   el ? "1. Από HTRS07 X, Y, Z — ένα σημείο στην Αττική"
                      : "1. From HTRS07 X, Y, Z — a point in Attica",
                   {"4608439.946", "2026303.003", "3903411.446"});
        ex.Example(*Explainer::FindForm("tm07"),
                   el ? "2. Από TM07 E, N, H — ένα σημείο στην κεντρική Μακεδονία"
                      : "2. From TM07 E, N, H — a point in central Macedonia",
                   {"410695.888", "2498442.826", "45.000"});
        ex.Example(*Explainer::FindForm("tm87"),
                   el ? "3. Από TM87 E, N, H — ένα σημείο στη βόρεια ακτή της Κρήτης"
                      : "3. From TM87 E, N, H — a point on the north coast of Crete",
                   {"603980.393", "3911205.236", "60.000"});
    } catch (const Failure& failure) {
        result.Error = failure.what();
        return result;
    }
    result.Text = RenderMarkdown(ex.Doc());
    result.Ok = true;
    return result;
}

Lang LanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return std::strncmp(value, "el", 2) == 0 ? Lang::El : Lang::En;
        }
    }
    return Lang::En;
}

} // namespace hte::explain
