// What a student computes on an exercise sheet: the answer fields in the order of the sheet, each named as
// the batch converter names its CSV column (the node corrections, which the converter does not print, by
// their corner), with the decimals and the unit the window shows it in, and the wording of the pages in
// Greek and English.
#pragma once

#include "engine/Forms.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace hte::teaching {

enum class Lang : unsigned char { El, En };

// The text in the language: Greek or English.
constexpr std::string_view Tr(Lang lang, std::string_view en, std::string_view el) {
    return lang == Lang::El ? el : en;
}

// The text with every English phrase of words replaced by its Greek, phrase by phrase in the order given:
// the Greek of a message that other parts of the tree make in English.
using Phrase = std::pair<std::string_view, std::string_view>;
std::string Translated(std::string text, std::span<const Phrase> words);

// The groups of the sheet's table, in its order.
enum class SheetGroup : unsigned char { Xyz07, Tm07, Tm87, Xyz87, Cell, Nodes, Corrections, Geodetic };

struct AnswerField {
    std::string_view Name; // the converter's CSV column (X07, E87, i, dE, ...) or dE_SW ... dN_NE
    SheetGroup Group;
    int Decimals;          // as the window shows the value
    std::string_view Unit; // "m", or empty for the cell's row and column
    std::string_view LabelEn;
    std::string_view LabelEl;
    // The marks a right answer earns: a node lookup or a cell index 1, an interpolated correction or a
    // coordinate that a short formula gives 2, one that takes a whole projection or Bowring's formula 3.
    int Weight;
};

// clang-format off
inline constexpr std::array<AnswerField, 30> AnswerFields{{
    {"X07", SheetGroup::Xyz07, 3, "m", "HTRS07 X", "HTRS07 X", 2},
    {"Y07", SheetGroup::Xyz07, 3, "m", "HTRS07 Y", "HTRS07 Y", 2},
    {"Z07", SheetGroup::Xyz07, 3, "m", "HTRS07 Z", "HTRS07 Z", 2},
    {"E07", SheetGroup::Tm07, 3, "m", "TM07 E", "TM07 E", 3},
    {"N07", SheetGroup::Tm07, 3, "m", "TM07 N", "TM07 N", 3},
    {"H07", SheetGroup::Tm07, 3, "m", "H (HTRS07 ellipsoidal height)", "H (ελλειψοειδές ύψος HTRS07)", 2},
    {"E87", SheetGroup::Tm87, 3, "m", "TM87 E", "TM87 E", 3},
    {"N87", SheetGroup::Tm87, 3, "m", "TM87 N", "TM87 N", 3},
    {"H87", SheetGroup::Tm87, 3, "m", "H (ΕΓΣΑ-87 ellipsoidal height)", "H (ελλειψοειδές ύψος ΕΓΣΑ-87)", 2},
    {"X87", SheetGroup::Xyz87, 3, "m", "ΕΓΣΑ-87 X", "ΕΓΣΑ-87 X", 2},
    {"Y87", SheetGroup::Xyz87, 3, "m", "ΕΓΣΑ-87 Y", "ΕΓΣΑ-87 Y", 2},
    {"Z87", SheetGroup::Xyz87, 3, "m", "ΕΓΣΑ-87 Z", "ΕΓΣΑ-87 Z", 2},
    {"i", SheetGroup::Cell, 0, "", "cell row i", "γραμμή κελιού (i)", 1},
    {"j", SheetGroup::Cell, 0, "", "cell column j", "στήλη κελιού (j)", 1},
    {"u", SheetGroup::Cell, 3, "m", "u, east of node (i, j)", "u, ανατολικά του κόμβου (i, j)", 1},
    {"v", SheetGroup::Cell, 3, "m", "v, north of node (i, j)", "v, βόρεια του κόμβου (i, j)", 1},
    {"dE_SW", SheetGroup::Nodes, 4, "m", "Δe at node (i, j)", "Δe στον κόμβο (i, j)", 1},
    {"dE_SE", SheetGroup::Nodes, 4, "m", "Δe at node (i, j+1)", "Δe στον κόμβο (i, j+1)", 1},
    {"dE_NW", SheetGroup::Nodes, 4, "m", "Δe at node (i+1, j)", "Δe στον κόμβο (i+1, j)", 1},
    {"dE_NE", SheetGroup::Nodes, 4, "m", "Δe at node (i+1, j+1)", "Δe στον κόμβο (i+1, j+1)", 1},
    {"dN_SW", SheetGroup::Nodes, 4, "m", "Δn at node (i, j)", "Δn στον κόμβο (i, j)", 1},
    {"dN_SE", SheetGroup::Nodes, 4, "m", "Δn at node (i, j+1)", "Δn στον κόμβο (i, j+1)", 1},
    {"dN_NW", SheetGroup::Nodes, 4, "m", "Δn at node (i+1, j)", "Δn στον κόμβο (i+1, j)", 1},
    {"dN_NE", SheetGroup::Nodes, 4, "m", "Δn at node (i+1, j+1)", "Δn στον κόμβο (i+1, j+1)", 1},
    {"dE", SheetGroup::Corrections, 4, "m", "interpolated Δe", "Δe από την παρεμβολή", 2},
    {"dN", SheetGroup::Corrections, 4, "m", "interpolated Δn", "Δn από την παρεμβολή", 2},
    {"lat07", SheetGroup::Geodetic, 9, "°", "φ, HTRS07 latitude", "φ, γεωδαιτικό πλάτος HTRS07", 3},
    {"lon07", SheetGroup::Geodetic, 9, "°", "λ, HTRS07 longitude", "λ, γεωδαιτικό μήκος HTRS07", 3},
    {"lat87", SheetGroup::Geodetic, 9, "°", "φ, ΕΓΣΑ-87 latitude", "φ, γεωδαιτικό πλάτος ΕΓΣΑ-87", 3},
    {"lon87", SheetGroup::Geodetic, 9, "°", "λ, ΕΓΣΑ-87 longitude", "λ, γεωδαιτικό μήκος ΕΓΣΑ-87", 3},
}};
// clang-format on

// The geodetic latitude and longitude of both sides, which the converter writes with --geodetic.
inline constexpr std::size_t FirstGeodeticField = 26;

// The node corrections, which the window shows in Text1(0) ... Text1(7) in the order of AnswerFields; every
// other field is a column of the converter's CSV.
inline constexpr std::size_t FirstNodeField = 16;
inline constexpr std::size_t NodeFieldCount = 8;
constexpr bool IsNodeField(std::size_t k) {
    return k >= FirstNodeField && k < FirstNodeField + NodeFieldCount;
}

// The heading of a group on the pages.
std::string_view GroupHeading(SheetGroup group, Lang lang);

// The field named so (exactly, or else ignoring case when only one field matches), or nothing.
std::optional<std::size_t> FindAnswerField(std::string_view name);

// The three forms a point may be given in on a sheet, and the first of the three fields it gives.
std::size_t FirstGivenField(hte::engine::InputForm form);
// Whether field k is one of the given point's three.
bool IsGivenField(hte::engine::InputForm form, std::size_t k);

// "HTRS07 X, Y, Z", "TM07 E, N, H", "TM87 E, N, H".
std::string_view FormCaption(hte::engine::InputForm form);

// "3 decimals", "3 δεκαδικά", "whole number", "ακέραιος".
std::string DecimalsText(int decimals, Lang lang);

} // namespace hte::teaching
