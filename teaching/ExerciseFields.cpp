/*
 * Looks up and words what the exercise pages show. The field functions work in positions within
 * AnswerFields, so they depend on the order of that table. The wording functions pick Greek or
 * English through Tr, except FormCaption, whose captions are the same in both languages.
 */
#include "teaching/ExerciseFields.h"

#include "survey/AsciiCase.h"

namespace hte::teaching {

std::string Translated(std::string text, std::span<const Phrase> words) {
    for (const auto& [en, el] : words) {
        // The search goes on after the inserted Greek, so a replacement is not searched again for
        // the same phrase. Later phrases do see it, so a long phrase must come before a shorter
        // one that it contains.
        for (std::size_t at = text.find(en); at != std::string::npos; at = text.find(en, at + el.size())) {
            text.replace(at, en.size(), el);
        }
    }
    return text;
}

std::string_view GroupHeading(SheetGroup group, Lang lang) {
    switch (group) {
    case SheetGroup::Xyz07:
        return Tr(lang, "HTRS07 Cartesian X, Y, Z", "HTRS07 καρτεσιανές X, Y, Z");
    case SheetGroup::Tm07:
        return Tr(lang, "HTRS07 projected TM07 E, N, H", "HTRS07 προβολικές συντεταγμένες TM07 E, N, H");
    case SheetGroup::Tm87:
        return Tr(lang, "ΕΓΣΑ-87 projected TM87 E, N, H", "ΕΓΣΑ-87 προβολικές συντεταγμένες TM87 E, N, H");
    case SheetGroup::Xyz87:
        return Tr(lang, "ΕΓΣΑ-87 Cartesian X, Y, Z", "ΕΓΣΑ-87 καρτεσιανές X, Y, Z");
    case SheetGroup::Cell:
        return Tr(lang, "Grid cell of the TM07 position", "Κελί του κανάβου της θέσης TM07");
    case SheetGroup::Nodes:
        return Tr(lang, "Corrections at the cell's four nodes",
                  "Διορθώσεις στους τέσσερις κόμβους του κελιού");
    case SheetGroup::Corrections:
        return Tr(lang, "Interpolated corrections", "Διορθώσεις από την παρεμβολή");
    case SheetGroup::Geodetic:
        return Tr(lang, "Geodetic latitude and longitude on both sides, degrees",
                  "Γεωδαιτικό πλάτος και μήκος και στις δύο πλευρές, σε μοίρες");
    }
    // Each enumerator returns above; only a value outside them gets here, and its heading is
    // empty.
    return {};
}

// An exact match returns at once, even after a match that ignores case. Otherwise the whole table
// is read to count such matches, and two or more give nothing rather than a guess: "e87" finds E87
// at position 6.
std::optional<std::size_t> FindAnswerField(std::string_view name) {
    std::optional<std::size_t> folded;
    int matches = 0;
    for (std::size_t k = 0; k < AnswerFields.size(); ++k) {
        if (AnswerFields[k].Name == name) {
            return k;
        }
        if (survey::SameIgnoringAsciiCase(AnswerFields[k].Name, name)) {
            folded = k;
            ++matches;
        }
    }
    return matches == 1 ? folded : std::nullopt;
}

// These are the positions of E07, E87 and, for any other form, X07 in AnswerFields; reordering the
// table means changing them too.
std::size_t FirstGivenField(hte::engine::InputForm form) {
    switch (form) {
    case hte::engine::InputForm::Tm07:
        return 3;
    case hte::engine::InputForm::Tm87:
        return 6;
    default:
        return 0;
    }
}

bool IsGivenField(hte::engine::InputForm form, std::size_t k) {
    const std::size_t first = FirstGivenField(form);
    // The three fields of a form must stand side by side in the table: for Tm87, first is 6 and
    // fields 6 to 8 are given.
    return k >= first && k < first + 3;
}

std::string_view FormCaption(hte::engine::InputForm form) {
    switch (form) {
    case hte::engine::InputForm::Tm07:
        return "TM07 E, N, H";
    case hte::engine::InputForm::Tm87:
        return "TM87 E, N, H";
    default:
        return "HTRS07 X, Y, Z";
    }
}

std::string DecimalsText(int decimals, Lang lang) {
    if (decimals == 0) {
        return std::string(Tr(lang, "whole number", "ακέραιος"));
    }
    return std::to_string(decimals) + (lang == Lang::El ? " δεκαδικά" : " decimals");
}

} // namespace hte::teaching
