"""The plugin's words in English and Greek, by QGIS's own locale (Settings > Options > General > Locale)."""

from qgis.core import QgsApplication

CONVERT_LAYER_HELP = (
    "Converts every vertex of every feature of a vector layer between HTRS07 and EGSA-87 with the same commands, "
    "grid and numbers as htrs-egsa-layers: E, N and H to the millimetre, latitude and longitude to 1e-9 degree. "
    "Every attribute is kept. A feature with a vertex that cannot be converted (outside the grid, a coordinate of "
    "0) is not written; the log names its layer, feature and vertex with the reason. FROM and TO: tm07 (TM07 E, N, "
    "HTRS07 H), tm87 (TM87 E, N, EGSA-87 H), geo07 and geo87 (longitude, latitude in degrees). HEIGHT: ellipsoidal "
    "(the model's heights) or keep (every Z unchanged, for orthometric heights and flat drawings). A 2D geometry "
    "stays 2D and is converted with H = 0.")
CONVERT_POINTS_HELP = (
    "Adds to a table with coordinate fields the columns of htrs-egsa-convert's CSV (X07 … dN, status, and with the "
    "option the latitude and longitude columns), holding the numbers of the converter's texts for each row, with "
    "the reason of a row that is not ok. FROM: xyz07, tm07, tm87, geo07 or geo87 (latitude, longitude in "
    "degrees); without a height field a point is converted with H = 0.")
GRID_COVERAGE_HELP = (
    "The correction grid's cover as a polygon in TM07 (the extent of its nodes), and its nodes as TM07 points with "
    "their row i and column j (from 1, node (1, 1) at the south-west) and their easting and northing corrections "
    "dE and dN in metres, for styling.")

# English -> Greek.
GREEK = {
    CONVERT_LAYER_HELP:
        "Μετατρέπει κάθε κορυφή κάθε στοιχείου ενός διανυσματικού επιπέδου μεταξύ HTRS07 και ΕΓΣΑ-87 με τις ίδιες "
        "εντολές, τον ίδιο κάναβο και τους ίδιους αριθμούς με το htrs-egsa-layers: E, N και H στο χιλιοστό, "
        "πλάτος και μήκος στο 1e-9 της μοίρας. Κρατά κάθε ιδιότητα. Ένα στοιχείο με κορυφή που δεν μετατρέπεται "
        "(έξω από τον κάναβο, συντεταγμένη 0) δεν γράφεται· το αρχείο καταγραφής ονομάζει το επίπεδο, το στοιχείο "
        "και την κορυφή του με την αιτία. Είσοδος και έξοδος: tm07 (TM07 E, N, H του HTRS07), tm87 (TM87 E, N, H "
        "του ΕΓΣΑ-87), geo07 και geo87 (μήκος, πλάτος σε μοίρες). Υψόμετρα: ellipsoidal (τα υψόμετρα του "
        "μοντέλου) ή keep (κάθε Z αμετάβλητο, για ορθομετρικά υψόμετρα και επίπεδα σχέδια). Μια γεωμετρία 2D μένει "
        "2D και μετατρέπεται με H = 0.",
    CONVERT_POINTS_HELP:
        "Προσθέτει σε έναν πίνακα με πεδία συντεταγμένων τις στήλες του CSV του htrs-egsa-convert (X07 … dN, "
        "status, και με την επιλογή τις στήλες πλάτους και μήκους), με τους αριθμούς των κειμένων του μετατροπέα "
        "για κάθε γραμμή και την αιτία για μια γραμμή που δεν είναι εντάξει. Είσοδος: xyz07, tm07, tm87, geo07 ή "
        "geo87 (πλάτος, μήκος σε μοίρες)· χωρίς πεδίο υψομέτρου ένα σημείο μετατρέπεται με H = 0.",
    GRID_COVERAGE_HELP:
        "Η κάλυψη του καννάβου διορθώσεων ως πολύγωνο σε TM07 (η έκταση των κόμβων του), και οι κόμβοι του ως "
        "σημεία TM07 με τη γραμμή i και τη στήλη j τους (από 1, ο κόμβος (1, 1) στα νοτιοδυτικά) και τις "
        "διορθώσεις dE και dN σε μέτρα, για απόδοση συμβόλων.",
    "HTRS07 ⇄ ΕΓΣΑ-87": "HTRS07 ⇄ ΕΓΣΑ-87",
    "Convert a layer": "Μετατροπή επιπέδου",
    "Convert a table of points": "Μετατροπή πίνακα σημείων",
    "Grid coverage": "Κάλυψη καννάβου",
    "Conversions": "Μετατροπές",
    "Correction grid": "Κάναβος διορθώσεων",
    "Input layer": "Επίπεδο εισόδου",
    "Input table": "Πίνακας εισόδου",
    "Coordinates of the input": "Συντεταγμένες της εισόδου",
    "Coordinates of the output": "Συντεταγμένες της εξόδου",
    "Heights": "Υψόμετρα",
    "Converted": "Μετατραπέν",
    "Converted points": "Μετατραπέντα σημεία",
    "First coordinate field (X, E or latitude)": "Πεδίο πρώτης συντεταγμένης (X, E ή πλάτος)",
    "Second coordinate field (Y, N or longitude)": "Πεδίο δεύτερης συντεταγμένης (Y, N ή μήκος)",
    "Height field (Z or H; none for 2D points)": "Πεδίο υψομέτρου (Z ή H· κανένα για σημεία 2D)",
    "Add latitude and longitude columns": "Προσθήκη στηλών πλάτους και μήκους",
    "Grid cover": "Κάλυψη καννάβου",
    "Grid nodes with Δe and Δn": "Κόμβοι καννάβου με Δe και Δn",
    "Refused features": "Απορριφθέντα στοιχεία",
    "Points not ok": "Σημεία όχι εντάξει",
    "the grid cannot be used: {}": "ο κάναβος δεν μπορεί να χρησιμοποιηθεί: {}",
    "layer {}, feature {}, vertex {} ({}, {}): {}; not written":
        "επίπεδο {}, στοιχείο {}, κορυφή {} ({}, {}): {}· δεν γράφτηκε",
    "{} features written, {} refused": "{} στοιχεία γράφτηκαν, {} απορρίφθηκαν",
    "{} points: {} ok": "{} σημεία: {} εντάξει",
    "the field {} is in the table already": "το πεδίο {} υπάρχει ήδη στον πίνακα",
    "the layer's coordinate system ({}) is not that of {}":
        "το σύστημα συντεταγμένων του επιπέδου ({}) δεν είναι αυτό του {}",
    "SYNTHETIC demo grid: not for survey work": "ΣΥΝΘΕΤΙΚΟΣ κάναβος επίδειξης: όχι για τοπογραφικές εργασίες",
    "xyz07 points need a height field": "τα σημεία xyz07 χρειάζονται πεδίο υψομέτρου",
}


def greek():
    return QgsApplication.locale().lower().startswith("el")


def tr(text, *values):
    """text in the user's language, with values put in its {} places."""
    word = GREEK.get(text, text) if greek() else text
    return word.format(*values) if values else word
