"""The plugin's words in English and Greek, by QGIS's own locale (Settings > Options > General > Locale)."""

from qgis.core import QgsApplication

# English -> Greek.
GREEK = {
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
    "the layer's coordinate system is {}, not that of --from {}":
        "το σύστημα συντεταγμένων του επιπέδου είναι {}, όχι αυτό του {}",
    "SYNTHETIC demo grid: not for survey work": "ΣΥΝΘΕΤΙΚΟΣ κάναβος επίδειξης: όχι για τοπογραφικές εργασίες",
    "xyz07 points need a height field": "τα σημεία xyz07 χρειάζονται πεδίο υψομέτρου",
}


def greek():
    return QgsApplication.locale().lower().startswith("el")


def tr(text, *values):
    """text in the user's language, with values put in its {} places."""
    word = GREEK.get(text, text) if greek() else text
    return word.format(*values) if values else word
