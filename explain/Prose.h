// The words of the worked steps that are not a quantity's label in a step: what each field of the window
// holds, each form's heading and paragraph, and the reasons a conversion stops, in English and in Greek.
#pragma once

#include "engine/Fields.h"
#include "explain/Document.h"
#include "explain/Explain.h"

#include <array>
#include <string>
#include <vector>

namespace hte::explain {

inline const char* Tr(Lang lang, const char* en, const char* el) {
    return lang == Lang::El ? el : en;
}

// The decimal separator of the window whose steps are explained: the one the options give, else the Greek
// window's comma for Greek and the point for English.
std::string DecimalSeparatorOf(const ExplainOptions& options);
// Our own text of the steps with the window's decimal separator: with a comma, every number of plain text
// gets a decimal comma (typed texts and field texts, in code type, stay as they are).
Inline Localised(Inline text, const std::string& separator);

// A typed text that is read only in part, or as 0: what the program says of it on standard error (in
// English), and what the step's row adds (in the language). value is what the text reads as.
std::string ReadNote(const std::string& text, double value);
const char* ReadNoteInStep(Lang lang, double value);

// The window's fields, in the order a reader scans the worksheet, with what each holds.
struct FieldRow {
    engine::FieldId Id;
    const char* En;
    const char* El;
};
extern const std::array<FieldRow, engine::TotalFieldCount> WorksheetFields;
// What the field holds, in the language.
const char* Meaning(engine::FieldId id, Lang lang);

// What the worked steps say of a form beyond core's table: the names of its three values, the two that
// its command's zero test reads, its heading, and the paragraph under it (lines separated by newlines).
struct FormProse {
    std::array<const char*, 3> InputNames;
    const char* ZeroEn;
    const char* ZeroEl;
    const char* HeadingEn;
    const char* HeadingEl;
    const char* IntroEn;
    const char* IntroEl;
};
const FormProse& ProseOf(engine::InputForm form);

// "401 rows × 491 columns, spacing 2000 m, node (1, 1) at ...": the grid's header in a sentence.
std::string GridLine(const grid::GridHeader& g, Lang lang);

// Why a command stopped or went on without corrections, as the note under the steps says it.
std::string WhyZero(Lang lang, const FormProse& form);
std::string WhyNotFinite(Lang lang, int step, const char* what);
std::string WhyFarOutside(Lang lang, int step);
std::string WhyOutOfGrid(Lang lang, const std::string& cell, const grid::GridHeader& g);
std::string WhyReadFailed(Lang lang, const std::string& cell);
// The note's last line: the messages the window showed (each already quoted).
std::string WindowShowsMessages(Lang lang, const std::string& messages);

// A short gloss of the window's own wording when one of its messages uses it ("συντεταμένες", "Mirok"),
// which the worked steps quote word for word; empty otherwise.
std::string MessageGloss(Lang lang, const std::vector<std::string>& messages);

// The paragraph before the table of the way there again, after the tm87 form.
std::vector<Inline> RoundTripParagraph(Lang lang, const std::string& formulasLink);

} // namespace hte::explain
