/*
 * Keeps the help lines and the information messages as constant texts with a mark where the
 * documents' folder belongs, and fills that mark in on request. The functions ending in For build
 * new strings for a given folder, which the caller then owns. HelpLines and InformationMessages
 * call them once with the project's folder, keep the strings in function-local statics and return
 * views of them. The marked texts themselves do not leave this code, so a reader outside it sees
 * the folder in place of the mark.
 */
#include "window/HelpText.h"

namespace hte::window {

namespace {

// Where a text names the folder of the documents.
constexpr std::string_view DocsFolderMark = "{docs}";
// The project's docs folder, for the texts that name no installed folder.
constexpr std::string_view ProjectDocsFolder = "docs";

// Copies text piece by piece, putting folder in place of each mark. The view is passed by value,
// so shortening it leaves the caller's view as it was. The inserted folder goes only into result
// and is not searched again, so a folder that itself contained the mark could not keep the loop
// running. An empty folder just drops the mark: "{docs}/examples.md" would become "/examples.md".
std::string WithDocsFolder(std::string_view text, std::string_view folder) {
    std::string result;
    // The search can start at the front each time because the part already copied has been cut
    // off. For "(1) {docs}/formulas.md" and the folder "docs", at is 4: "(1) " and "docs" are
    // appended, 4 + 6 = 10 characters are removed and "/formulas.md" is left, in which the next
    // search finds nothing.
    for (std::size_t at = text.find(DocsFolderMark); at != std::string_view::npos;
         at = text.find(DocsFolderMark)) {
        // The piece before the mark must be appended before the folder to keep the text's order;
        // it is empty when the mark stands at the very front.
        result.append(text.substr(0, at)).append(folder);
        // Removing the mark along with the piece before it is what makes the loop end; if only the
        // piece were removed, the next search would find the same mark at 0 again.
        text.remove_prefix(at + DocsFolderMark.size());
    }
    // Adds what follows the last mark, or the whole text when it has none, as with most help
    // lines.
    return result.append(text);
}

// The overload for a whole array; the type of the first argument selects it, and N is deduced, so
// the result has as many texts as the input, in the same order.
template <std::size_t N>
std::array<std::string, N> WithDocsFolder(const std::array<std::string_view, N>& texts,
                                          std::string_view folder) {
    std::array<std::string, N> result;
    for (std::size_t i = 0; i < N; ++i) {
        // Calls the overload for a single text. The result owns its characters, so folder has to
        // stay valid only during the call.
        result[i] = WithDocsFolder(texts[i], folder);
    }
    return result;
}

// Views of texts kept for the whole run.
template <std::size_t N> std::array<std::string_view, N> Views(const std::array<std::string, N>& texts) {
    // The views point into the strings of texts, so that array must outlive them and stay
    // unchanged and unmoved; a short string may keep its characters inside the string object
    // itself. A temporary array would be accepted here but would leave the views dangling, which
    // is why the callers first store the strings in a static.
    std::array<std::string_view, N> views;
    for (std::size_t i = 0; i < N; ++i) {
        views[i] = texts[i];
    }
    return views;
}

const std::array<std::string_view, HelpLineCount>& MarkedHelpLines() {
    // Lines 1 to 3 lie under the return button; blank lines keep their two or three blanks.
    static constexpr std::array<std::string_view, HelpLineCount> Lines = {
        "  ",                                                                                   // 1
        "  ",                                                                                   // 2
        "  ",                                                                                   // 3
        "   Χωρίς εγκατάσταση εκτελείται σε φυλλομετρητή: /usr/share/htrs-egsa/htrs-egsa.html", // 4
        "   Αν δεν εκτελείται, πρέπει να εγκατασταθεί μία φορά από το πακέτο εγκατάστασης",     // 5
        "   που το συνοδεύει (οδηγίες στην τεκμηρίωση του προγράμματος), απαντώντας OK",        // 6
        "   σε κάθε ερώτηση. Ο κάναβος επίδειξης που το συνοδεύει είναι συνθετικός.",           // 7
        "  ",                                                                                   // 8
        "  ",                                                                                   // 9
        "   Το παρόν πρόγραμμα  για να λειτουργήσει πρέπει να εισάγετε το ",                    // 10
        "   συνοδεύον το πρόγραμμα αρχείο Mirok.Dne μετά πρέπει να συμπληρωθούν ",              // 11
        "   τα πεδία με πράσινο φόντο: ",                                                       // 12
        "   (1)  <Συν/νες  HTRS07, Χ,Υ,Ζ -->",                                                  // 13
        "        οπότε πατάμε το κουμπί: <HTRS07 (X,Y,Z) --> All others)>",                     // 14
        "        και υπολογίζονται και συμπληρώνονται τα υπόλοιπα πεδία",                       // 15
        "   (2)  < TM07 - HTRS07, Ε, Ν, H   -->",                                               // 16
        "        οπότε πατάμε το κουμπί: <HTRS07 (TM07) --> All others>",                       // 17
        "        και υπολογίζονται και συμπληρώνονται τα υπόλοιπα πεδία",                       // 18
        "   (3)  <TM87 - ΕΓΣΑ-87,Ε, Ν, H -->",                                                  // 19
        "        οπότε πατάμε το κουμπί: <ΕΓΣΑ-87 (TM87) --> All others>",                      // 20
        "        και υπολογίζονται και συμπληρώνονται τα υπόλοιπα πεδία",                       // 21
        "   ",                                                                                  // 22
        "   ",                                                                                  // 23
        "   Το πρόγραμμα δίνει τις τιμές Δe, Δn στους τέσσερις κόμβους",                        // 24
        "   του κελιού που γίνεται η διγραμμική παρεμβολή για τη διόρθωση.",                    // 25
        "   Το πρόγραμμα επίσης σχεδιάζει το σημείο εντός του κελιού που",                      // 26
        "   γίνεται η παρεμβολή.",                                                              // 27
        "   ",                                                                                  // 28
        "   ",                                                                                  // 29
        "   Αναλυτικές λεπτομέρειες για τους τύπους μετασχηματισμού ",                          // 30
        "   καθώς και εκτεταμένη ανάλυση με δεδομένα και αποτελέσματα",                         // 31
        "   καθώς και λυμένα παραδείγματα δίνονται στη διεύθυνση:",                             // 32
        "                    {docs}/ (formulas.md και examples.md)",                            // 33
        "   Στο βιβλίο Snyder (1987), Map Projections — A Working Manual, USGS Professional "
        "Paper 1395,", // 34
        "   υπάρχουν οι αλγόριθμοι σχετικά με την Εγκάρσια Μερκατορική Προβολή καθώς και σχετικά "
        "με",                                                                              // 35
        "   τον μετασχηματισμό (Χ, Υ, Ζ) --> (φ, λ, h) και αντίστροφα στο ελλειψοειδές. ", // 36
        "   ",                                                                             // 37
        "   ΣΗΜΕΙΩΣΗ: Ολα τα υψόμετρα στην παρούσα εφαρμογή είναι ελλειψοειδούς και όχι "
        "ορθομετρικά.", // 38
        "   ",          // 39
        "   ",          // 40
    };
    // The array is static, so the reference outlives the call.
    return Lines;
}

// The order is the one in which the messages are shown: terms, warning, bibliography. The first
// holds the mark once, the second not at all and the third twice, which is why the replacement has
// to loop. Within a message the literals are joined without anything between them, so the blank
// between two words must stand inside one of the literals.
const std::array<std::string_view, 3>& MarkedInformationMessages() {
    static constexpr std::array<std::string_view, 3> Messages = {
        "ΟΡΟΙ ΧΡΗΣΗΣ. © 2026 οι προγραμματιστές αυτού του έργου. Επικοινωνία: μέσω της τεκμηρίωσης του "
        "έργου, στον φάκελο {docs}. Η χρήση του προγράμματος είναι ελεύθερη για εκπαιδευτικούς "
        "σκοπούς· κάθε εμπορική χρήση του απαγορεύεται. Το λογισμικό παραδίδεται στην παρούσα μορφή του, "
        "χωρίς καμία εγγύηση· οι προγραμματιστές του δεν φέρουν καμία ευθύνη για τις ατέλειές του ούτε για "
        "οποιαδήποτε ζημία αποδοθεί στη χρήση του.",

        "ΠΡΟΕΙΔΟΠΟΙΗΣΗ ΓΙΑ ΤΟΥΣ ΚΑΝΑΒΟΥΣ ΔΙΟΡΘΩΣΕΩΝ. Τα δικαιώματα του επίσημου κανάβου διορθώσεων ανήκουν "
        "στον φορέα που τον υπολόγισε και τον δημοσιεύει. Ο κάναβος που συνοδεύει το πρόγραμμα "
        "(synthetic-demo-grid.dne) είναι συνθετικός κάναβος επίδειξης με επινοημένες τιμές: δεν είναι ο "
        "επίσημος κάναβος και δεν πρέπει να χρησιμοποιηθεί για τοπογραφικές εργασίες. Ο επίσημος κάναβος "
        "επιτρέπεται να χρησιμοποιηθεί μόνο για την ανάπτυξη υπολογιστικών ρουτινών ενσωματωμένων σε "
        "ευρύτερο λογισμικό γραφείου ή σε τοπογραφικά συστήματα GNSS· δεν επιτρέπονται αυτοτελές λογισμικό "
        "που υλοποιεί τον μετασχηματισμό, καμία εμπορική εκμετάλλευση του κανάβου ή του μοντέλου "
        "μετασχηματισμού και καμία αλλαγή στις τιμές του κανάβου. Ο κάτοχος των δικαιωμάτων δεν φέρει "
        "καμία ευθύνη για λανθασμένες υλοποιήσεις σε προϊόντα τρίτων.",

        "ΒΙΒΛΙΟΓΡΑΦΙΑ. (1) {docs}/formulas.md, στην τεκμηρίωση του προγράμματος: το μοντέλο μετασχηματισμού "
        "μεταξύ HTRS07 και ΕΓΣΑ-87 (βασική μεθοδολογία) με αριθμητικά παραδείγματα, και λυμένα παραδείγματα "
        "στο {docs}/examples.md. (2) Snyder, J. P. (1987), Map Projections — A Working Manual, U.S. "
        "Geological "
        "Survey Professional Paper 1395: η Εγκάρσια Μερκατορική Προβολή.",
    };
    return Messages;
}

} // namespace

// The strings are built on the first call and reused afterwards; the language makes this
// initialisation happen once even when threads call at the same time.
const std::array<std::string_view, HelpLineCount>& HelpLines() {
    static const std::array<std::string, HelpLineCount> Texts = HelpLinesFor(ProjectDocsFolder);
    // Static as well, since the function returns a reference to it.
    static const std::array<std::string_view, HelpLineCount> Lines = Views(Texts);
    return Lines;
}

// Works as HelpLines does: the static strings own the characters, and the static views returned to
// the caller point into them.
const std::array<std::string_view, 3>& InformationMessages() {
    static const std::array<std::string, 3> Texts = InformationMessagesFor(ProjectDocsFolder);
    static const std::array<std::string_view, 3> Messages = Views(Texts);
    return Messages;
}

std::array<std::string, HelpLineCount> HelpLinesFor(std::string_view docsFolder) {
    return WithDocsFolder(MarkedHelpLines(), docsFolder);
}

// The same replacement for the three messages; the second comes back unchanged because it has no
// mark.
std::array<std::string, 3> InformationMessagesFor(std::string_view docsFolder) {
    return WithDocsFolder(MarkedInformationMessages(), docsFolder);
}

} // namespace hte::window
