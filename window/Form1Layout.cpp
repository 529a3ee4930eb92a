/*
 * Holds the main window's controls as a constant table and hands it out as a view; a second
 * function turns the table's background names into RGB values. A caller walks the span from
 * Form1Controls, places each entry by its twips and passes the entry's Colour to BackgroundRgb.
 * Positions are relative to Frame1 except Frame1's own, so Text2(0) at (2760, 480) lies at (2880,
 * 840) in the client area, Frame1 being at (120, 360). Nothing here changes at run time, so no
 * call has to come before another. The names tie the table to Form1TabOrder, which lists its
 * fields, buttons and picture by the same strings.
 */
#include "window/Form1Layout.h"

namespace hte::window {

namespace {

// Captions are the window's own texts, blanks included; Greek and Latin capitals that look alike are
// distinct characters here ("Z ή (Η)" starts with a Latin Z and ends with a Greek Eta).
constexpr ControlLayout Controls[] = {
    {"Frame1", ControlKind::Frame, 120, 360, 9255, 5175, "Χειρισμοί", Background::Default, false},
    {"Label7(2)", ControlKind::Label, 2760, 240, 1335, 255, "         Χ ή (Ε)", Background::LightYellow,
     true},
    {"Label7(3)", ControlKind::Label, 4080, 240, 1335, 255, "         Υ ή (Ν)", Background::LightYellow,
     true},
    {"Label7(4)", ControlKind::Label, 5400, 240, 1335, 255, "         Z ή (Η)", Background::LightYellow,
     true},
    {"Label7(6)", ControlKind::Label, 480, 480, 2295, 255, " Συν/νες  HTRS07,  Χ,Υ,Ζ -->",
     Background::LightYellow, true},
    {"Text2(0)", ControlKind::Field, 2760, 480, 1335, 285, "", Background::LightGreen, false},
    {"Text2(1)", ControlKind::Field, 4080, 480, 1335, 285, "", Background::LightGreen, false},
    {"Text2(4)", ControlKind::Field, 5400, 480, 1335, 285, "", Background::LightGreen, false},
    {"Label7(7)", ControlKind::Label, 480, 720, 2295, 255, " TM07 - HTRS07, Ε, Ν, H   -->",
     Background::LightYellow, true},
    {"Text2(5)", ControlKind::Field, 2760, 720, 1335, 285, "", Background::LightGreen, false},
    {"Text2(6)", ControlKind::Field, 4080, 720, 1335, 285, "", Background::LightGreen, false},
    {"Text2(7)", ControlKind::Field, 5400, 720, 1335, 285, "", Background::LightGreen, false},
    {"Label7(1)", ControlKind::Label, 1920, 960, 855, 255, "u,   v   -->", Background::LightYellow, true},
    {"Text2(2)", ControlKind::Field, 2760, 960, 1335, 285, "", Background::LightOrange, false},
    {"Text2(3)", ControlKind::Field, 4080, 960, 1335, 285, "", Background::LightOrange, false},
    {"Label7(0)", ControlKind::Label, 1920, 1200, 855, 255, "Δe, Δn -->", Background::LightYellow, true},
    {"Text4(0)", ControlKind::Field, 2760, 1200, 1335, 285, "", Background::LightOrange, false},
    {"Text4(1)", ControlKind::Field, 4080, 1200, 1335, 285, "", Background::LightOrange, false},
    {"Label7(8)", ControlKind::Label, 480, 1440, 2295, 255, " Συν/νες ΕΓΣΑ-87, Χ, Υ, Ζ -->",
     Background::LightYellow, true},
    {"Text4(5)", ControlKind::Field, 2760, 1440, 1335, 285, "", Background::LightOrange, false},
    {"Text4(6)", ControlKind::Field, 4080, 1440, 1335, 285, "", Background::LightOrange, false},
    {"Text4(7)", ControlKind::Field, 5400, 1440, 1335, 285, "", Background::LightOrange, false},
    {"Label7(5)", ControlKind::Label, 480, 1680, 2295, 255, " TM87 - ΕΓΣΑ-87, Ε, Ν, H   -->",
     Background::LightYellow, true},
    {"Text4(2)", ControlKind::Field, 2760, 1680, 1335, 285, "", Background::LightGreen, false},
    {"Text4(3)", ControlKind::Field, 4080, 1680, 1335, 285, "", Background::LightGreen, false},
    {"Text4(4)", ControlKind::Field, 5400, 1680, 1335, 285, "", Background::LightGreen, false},
    {"Label4(0)", ControlKind::Label, 120, 2040, 1575, 375, "Bin Αρχείο Δe, Δn", Background::Default, true},
    {"Label1", ControlKind::Label, 1680, 2040, 7455, 375, "", Background::Default, true},
    {"Label8", ControlKind::Label, 2640, 2640, 2415, 255, "ΜΕΤΑΣΧΗΜΑΤΙΣΜΟΣ ΣΥΝ/ΝΩΝ", Background::Default,
     false},
    {"Label6", ControlKind::Label, 6960, 360, 1815, 255, "Κελί πλέγματος Δe, Δn", Background::Default, true},
    {"Picture1", ControlKind::Picture, 7440, 960, 855, 800, "", Background::Yellow, false},
    {"Label3(2)", ControlKind::Label, 6960, 720, 495, 255, "i+1, j", Background::LightYellow, true},
    {"Label3(3)", ControlKind::Label, 8280, 720, 615, 255, "i+1, j+1", Background::LightYellow, true},
    {"Label3(0)", ControlKind::Label, 6960, 1680, 495, 255, "i, j", Background::LightYellow, true},
    {"Label3(1)", ControlKind::Label, 8280, 1680, 495, 255, "i, j+1", Background::LightYellow, true},
    {"Label9(0)", ControlKind::Label, 6960, 2520, 1935, 255, " γραμμή (i)      στήλη (j)",
     Background::Default, true},
    {"Text3(0)", ControlKind::Field, 6960, 2760, 975, 285, "", Background::LightOrange, false},
    {"Text3(1)", ControlKind::Field, 7920, 2760, 975, 285, "", Background::LightOrange, false},
    {"Label5(0)", ControlKind::Label, 6120, 3120, 1815, 255, " Κορυφές [m]    Δe", Background::Default, true},
    {"Label5(1)", ControlKind::Label, 7920, 3120, 975, 255, "       Δn", Background::Default, true},
    {"Label2(0)", ControlKind::Label, 6120, 3360, 855, 255, "     (i, j)", Background::LightYellow, true},
    {"Text1(0)", ControlKind::Field, 6960, 3360, 975, 285, "", Background::LightOrange, false},
    {"Text1(4)", ControlKind::Field, 7920, 3360, 975, 285, "", Background::LightOrange, false},
    {"Label2(1)", ControlKind::Label, 6120, 3600, 855, 255, "    (i, j+1)", Background::LightYellow, true},
    {"Text1(1)", ControlKind::Field, 6960, 3600, 975, 285, "", Background::LightOrange, false},
    {"Text1(5)", ControlKind::Field, 7920, 3600, 975, 285, "", Background::LightOrange, false},
    {"Label2(2)", ControlKind::Label, 6120, 3840, 855, 255, "    (i+1, j)", Background::LightYellow, true},
    {"Text1(2)", ControlKind::Field, 6960, 3840, 975, 285, "", Background::LightOrange, false},
    {"Text1(6)", ControlKind::Field, 7920, 3840, 975, 285, "", Background::LightOrange, false},
    {"Label2(3)", ControlKind::Label, 6120, 4080, 855, 255, "  (i+1, j+1)", Background::LightYellow, true},
    {"Text1(3)", ControlKind::Field, 6960, 4080, 975, 285, "", Background::LightOrange, false},
    {"Text1(7)", ControlKind::Field, 7920, 4080, 975, 285, "", Background::LightOrange, false},
    {"Label12(0)", ControlKind::Label, 6120, 4320, 1095, 255, "Γρ., Στήλες", Background::LightYellow, true},
    {"Label13(0)", ControlKind::Label, 7200, 4320, 1695, 255, "", Background::LightOrange, true},
    {"Label12(1)", ControlKind::Label, 6120, 4560, 1815, 255, "     Άνοιγμα Κανάβου", Background::LightYellow,
     true},
    {"Label13(1)", ControlKind::Label, 7920, 4560, 975, 255, "", Background::LightOrange, true},
    {"Label12(2)", ControlKind::Label, 6120, 4800, 855, 255, "NΔ: Xo, Yo", Background::LightYellow, true},
    {"Label13(2)", ControlKind::Label, 6960, 4800, 1935, 255, "", Background::LightOrange, true},
    {"Command1", ControlKind::Button, 120, 2520, 1215, 375, "Βάλε αρχείο", Background::Default, false},
    {"Command2", ControlKind::Button, 120, 3120, 1215, 735, "Πληροφορίες άδεια περιορισμοί",
     Background::Default, false},
    {"Command3", ControlKind::Button, 120, 4080, 1215, 375, "Βοήθεια", Background::Default, false},
    {"Command4", ControlKind::Button, 2280, 3720, 3015, 495, "HTRS07 (TM07) --> All others",
     Background::Default, false},
    {"Command5", ControlKind::Button, 120, 4680, 1215, 375, "Τέλος", Background::Default, false},
    {"Command6", ControlKind::Button, 2280, 3000, 3015, 495, "HTRS07 (X,Y,Z) --> All others",
     Background::Default, false},
    {"Command7", ControlKind::Button, 2280, 4440, 3015, 495, "ΕΓΣΑ-87 (TM87) --> All others",
     Background::Default, false},
    {"Command8", ControlKind::Button, 480, 960, 1455, 495, "Μηδένισε πεδία", Background::Default, false},
};

} // namespace

// The order of the entries is part of the contract: Frame1 has to stay first, because the other
// positions count from its corner and a caller building in table order then has the frame before
// its contents. The order is not the Tab order, which Form1TabOrder gives separately with 35
// names: 26 fields, 8 buttons and Picture1. A field, button or picture that is added, removed or
// renamed in the table therefore needs the same change there; labels and the frame have no place
// in it.
std::span<const ControlLayout> Form1Controls() {
    // The array converts to a span that takes its length from the array, so a new entry needs no
    // count to be changed. The span copies nothing, but the array has static storage and its texts
    // are string literals, so the span and the names and captions read through it stay valid for
    // the whole run. Picture1's 855 x 800 has to agree with SketchWidth and SketchHeight in
    // CellSketch.h, since DrawCellPoint computes its positions for an area of that size.
    // Neighbouring fields overlap on purpose of the numbers: 2760 + 1335 = 4095, while the next
    // begins at 4080, one pixel of 15 twips earlier.
    return Controls;
}

// Maps a colour name to its RGB value without reading the table, so it can be called at any time.
// Yellow repeats the value of SketchBackground in CellSketch.h; the two have to change together if
// the picture's background is to match the sketch's.
Rgb BackgroundRgb(Background colour) {
    // The switch names each enumerator and has no default label, so a compiler that checks enum
    // switches can report a Background added later without a colour. LightGreen marks the three
    // input rows, Text2(0), (1), (4), then Text2(5) to (7), then Text4(2) to (4); the indices do
    // not follow the rows, because Text2(2) and (3) are the orange u, v fields.
    switch (colour) {
    case Background::LightGreen:
        return {192, 255, 192}; // the nine entry fields
    case Background::LightOrange:
        return {255, 224, 192}; // what only the program fills
    case Background::LightYellow:
        return {255, 255, 192}; // row, column, corner and node captions
    case Background::Yellow:
        return {255, 255, 0}; // the sketch area
    case Background::Default:
        break;
    }
    // Reached for Default, and for a value outside the enumeration. The result is a
    // value-initialised Rgb and not a colour chosen for the window, so a caller that wants to
    // leave a control's own background alone has to test for Background::Default itself.
    return {};
}

} // namespace hte::window
