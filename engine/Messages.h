// The texts the window shows with ShowMessage, kept below the window so that the worked steps quote the
// messages of a conversion without one. The first seven are the program's established messages, word for
// word; the rest report failures that those do not cover, in the same voice.
#pragma once

#include "grid/Readers.h"

#include <string>
#include <string_view>

namespace hte::engine::Msg {

// a conversion button while no grid is open
inline constexpr std::string_view NoGrid = "Βάλε πρώτα το όνομα αρχείου";
// ConvertFromHtrs07Xyz: X or Y reads as 0
inline constexpr std::string_view ZeroXyz = "Βάλε συντεταμένες Mirok Χ, Υ, Ζ και δοκίμασε ξανά";
// ConvertFromTm07: E or N reads as 0
inline constexpr std::string_view ZeroTm07 = "Βάλε συντεταμένες Mirok E, N, H (TM07) και δοκίμασε ξανά";
// ConvertFromTm87: E or N reads as 0
inline constexpr std::string_view ZeroTm87 = "Βάλε συντεταμένες EGSA-87 Χ, Υ, H και δοκίμασε ξανά";
// LoadGrid while a grid is open (the leading blank belongs to it)
inline constexpr std::string_view GridAlreadyLoaded = " Το αρχείο υπάρχει ήδη";
// LoadGrid: wrong spacing, fewer than 2 rows or columns, a file shorter than its header says, or records
// beyond 2^31 - 1 bytes
inline constexpr std::string_view WrongGridData =
    "Το αρχείο που επιλέξατε περιέχει λάθος δεδομένα, επιλέξτε άλλο αρχείο";
// ReadCellAndInterpolate: the cell lies outside the grid
inline constexpr std::string_view OutOfRange =
    "Γραμμή ή στήλη εκτός ορίων -- διόρθωσε τις τιμές εισόδου και ξαναπροσπάθησε";

// Ours. An input that reads as infinite, or a computation that yields NaN or infinity.
inline constexpr std::string_view NonFinite =
    "Οι τιμές εισόδου δίνουν μη πεπερασμένο αποτέλεσμα -- διόρθωσε τις τιμές εισόδου και ξαναπροσπάθησε";
// Ours. A cell index that does not fit a 32-bit integer: the point lies far from any grid.
inline constexpr std::string_view FarOutside =
    "Το σημείο απέχει υπερβολικά από τον κάναβο -- διόρθωσε τις τιμές εισόδου και ξαναπροσπάθησε";
// Ours. A node record of the open grid file could not be read during a conversion.
inline constexpr std::string_view GridReadFailed =
    "Σφάλμα ανάγνωσης του αρχείου κανάβου -- οι διορθώσεις δεν υπολογίστηκαν";

// Ours. The chosen grid file cannot be opened for reading; names the file and the reason.
std::string CannotOpenGrid(std::string_view path, std::string_view reason);
// The short reason inside CannotOpenGrid for a failure to open a grid file ("δεν υπάρχει", ...): the Greek
// column of grid/OpenFailure's table.
std::string OpenFailureReason(grid::OpenFailure failure, int systemError);

} // namespace hte::engine::Msg
