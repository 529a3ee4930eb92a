// One worked example: the command run on the typed texts, the steps of its form, the note on why it
// stopped, the window as the command left it, and after the tm87 form the way there again.
#include "engine/Routines.h"
#include "explain/Explainer.h"

#include "explain/StepText.h"
#include "geodesy/DatumShift.h"
#include "grid/Cell.h"

namespace hte::explain {

using namespace hte::base;
using namespace hte::engine;
using namespace hte::geodesy;

using namespace hte::grid;

namespace {

std::vector<Inline> Lines(std::string_view lines) {
    std::vector<Inline> out;
    for (std::size_t end = lines.find('\n');; end = lines.find('\n')) {
        out.push_back(Markup(lines.substr(0, end)));
        if (end == std::string_view::npos) {
            return out;
        }
        lines.remove_prefix(end + 1);
    }
}

} // namespace

CommandOutcome Explainer::Example(const Form& typedForm, const std::string& heading,
                                  const std::array<std::string, 3>& typedTexts, const GeodeticReading* geo) {
    // A latitude and longitude form goes through the window form it names, on the converter's texts.
    const Form& form = FormOf(typedForm.Command);
    const std::array<std::string, 3>& texts = geo != nullptr ? geo->CommandTexts : typedTexts;
    step_ = 0;
    numbered_ = false;
    expected_.fill(std::nullopt);
    expectedMessages_.clear();
    why_.clear();
    nonFinite_.reset();
    stoppedBy_ = CommandOutcome::Done;
    stage_ = Stage::None;
    sides_.clear();

    // The typed texts read with the window's rule, "." or "," as the decimal point, as a Greek student types
    // them; a text that holds more than its number, or none, is noted.
    std::array<double, 3> values{};
    for (std::size_t k = 0; k < 3; ++k) {
        const NumberReading reading = ReadNumber(texts[k], ",");
        values[k] = reading.Value;
        if (!reading.Whole) {
            notes_.push_back(ReadNote(texts[k], reading.Value));
        }
    }
    const CommandOutcome outcome = Run(form.Id, values, texts);

    const FormProse& prose = ProseOf(typedForm.Id);
    doc_.Heading(2, Markup(heading));
    doc_.Paragraph(Lines(Tr(lang_, prose.IntroEn, prose.IntroEl)));
    doc_.Table({T("Step", "Βήμα"), T("Quantity", "Μέγεθος"), T("Value", "Τιμή")});
    if (geo != nullptr) {
        GeodeticSteps(typedForm, typedTexts, *geo);
    }
    if (InputStep(form, texts, values) == CommandOutcome::Done) {
        switch (form.Id) {
        case InputForm::Tm07:
            FromTm07(values);
            break;
        case InputForm::Tm87:
            FromTm87(values);
            break;
        default:
            FromHtrs07Xyz(values);
            break;
        }
    }
    ScaleTable();
    CheckWindow(form, texts, outcome);
    if (Strict && outcome != CommandOutcome::Done) {
        throw Failure("the example did not complete: " + OutcomeName(outcome));
    }
    StopNote();
    WindowTable(form);
    if (form.Id == InputForm::Tm87 && outcome == CommandOutcome::Done) {
        RoundTrip(texts);
    }
    return outcome;
}

void Explainer::StopNote() {
    if (why_.empty()) {
        return;
    }
    std::string messages;
    for (const std::string& m : messages_) {
        if (!messages.empty()) {
            messages += S(" and ", " και ");
        }
        messages += S("“", "«") + m + S("”", "»");
    }
    std::vector<Inline> note;
    for (const std::string& w : why_) {
        note.push_back(Markup(w));
    }
    note.push_back(Markup(WindowShowsMessages(lang_, messages)));
    if (const std::string gloss = MessageGloss(lang_, messages_); !gloss.empty()) {
        note.push_back(Markup(gloss));
    }
    doc_.Note(std::move(note));
}

void Explainer::WindowTable(const Form& form) {
    doc_.Paragraph(
        {T("The window after the click (*typed* marks the fields that were typed and are left as they were):",
           "Το παράθυρο μετά το πάτημα του κουμπιού (το *πληκτρολογήθηκε* σημειώνει τα πεδία που "
           "πληκτρολογήθηκαν και μένουν όπως ήταν):")});
    // What each field holds comes first; the control's name, which the help window uses, last.
    doc_.Table({T("Field", "Πεδίο"), T("Text", "Κείμενο"), T("Control", "Στοιχείο ελέγχου")});
    for (const FieldRow& f : WorksheetFields) {
        bool typed = false;
        for (const FieldId id : InputFieldsOf(form.Id)) {
            typed = typed || id == f.Id;
        }
        const std::string& text = FieldText(f.Id);
        Inline shown = text.empty() ? T("*(empty)*", "*(κενό)*") : Verbatim(text);
        if (typed) {
            shown = shown + T(" *typed*", " *πληκτρολογήθηκε*");
        }
        doc_.Row({Markup(Tr(lang_, f.En, f.El)), shown, Verbatim(FieldName(f.Id))});
    }
}

// TM87 E, N, H of the HTRS07 position c07 as the steps work them out: the shift, its projection, and the
// corrections of the cell of c07's own TM07 position; nothing when that cell gives none.
std::optional<std::array<double, 3>> Explainer::ThereAgain(const Cartesian& c07) const {
    const Cartesian there = Shift(HtrsToEgsa, c07.X, c07.Y, c07.Z);
    const Geodetic gThere = ToGeodetic(there.X, there.Y, there.Z);
    const Projected pThere = ToTm(gThere.Lat, gThere.Lon);
    const Geodetic gHere = ToGeodetic(c07.X, c07.Y, c07.Z);
    const Projected pHere = ToTm(gHere.Lat, gHere.Lon);
    WorkingSet cell = GridRecord();
    cell.CurX = pHere.E;
    cell.CurY = ToTm07Northing(pHere.N);
    std::array<NodeRecord, 4> records{};
    if (LocateCell(cell) != CellOutcome::Done ||
        ReadCellAndInterpolate(cell, *reader_, records) != CellOutcome::Done) {
        return std::nullopt;
    }
    return std::array<double, 3>{pThere.E + cell.CorrDe, pThere.N + cell.CorrDn, gThere.Height};
}

// The way there again after the tm87 form: the command from the window's rounded X, Y, Z, and the steps
// from the unrounded ones, checked against the command run on those same unrounded values.
void Explainer::RoundTrip(const std::array<std::string, 3>& typed) {
    const std::array<FieldId, 3>& xyz = InputFieldsOf(InputForm::Xyz07);
    const std::array<std::string, 3> shown = {FieldText(xyz[0]), FieldText(xyz[1]), FieldText(xyz[2])};
    const CommandOutcome outcome =
        Run(InputForm::Xyz07,
            {ParseNumber(shown[0], sep_), ParseNumber(shown[1], sep_), ParseNumber(shown[2], sep_)}, shown);
    const bool clean = messages_.empty();
    const std::array<std::string, 3> fromWindow = {FieldText(Text4(2)), FieldText(Text4(3)),
                                                   FieldText(Text4(4))};
    const std::optional<std::array<double, 3>> steps = ThereAgain(finalXyz_);
    if (outcome != CommandOutcome::Done || !clean || !steps) {
        if (Strict) {
            throw Failure("the way there again did not complete");
        }
        // Near the grid's edge the way there can leave the grid; the table would then compare nothing.
        return;
    }

    // The command on the unrounded X, Y, Z that it computed itself.
    if (const CommandOutcome unrounded =
            Run(InputForm::Xyz07, {commandXyz_.X, commandXyz_.Y, commandXyz_.Z},
                {Fixed(commandXyz_.X, 4), Fixed(commandXyz_.Y, 4), Fixed(commandXyz_.Z, 4)});
        unrounded != CommandOutcome::Done) {
        throw Failure("from the unrounded X, Y, Z the command ended as \"" + OutcomeName(unrounded) + "\"");
    }
    const WorkingSet held = Held(Text4(4));
    const std::array<double, 3> command = {held.CurX, held.CurY, held.Height};
    std::array<Inline, 3> metres;
    std::array<Inline, 3> difference;
    for (std::size_t k = 0; k < 3; ++k) {
        metres[k] = Localised(Markup(Agree(Metres((*steps)[k]), Metres(command[k]))), sep_);
        difference[k] = Localised(Markup(Agree(Fixed(((*steps)[k] - finalTm87_[k]) * 1000.0, 2) + " mm",
                                               Fixed((command[k] - commandTyped_[k]) * 1000.0, 2) + " mm")),
                                  sep_);
    }
    doc_.Paragraph(RoundTripParagraph(lang_, formulasLink_));
    doc_.Table({{}, Markup("E"), Markup("N"), Markup("H")});
    doc_.Row({T("typed", "πληκτρολογήθηκαν"), Verbatim(typed[0]), Verbatim(typed[1]), Verbatim(typed[2])});
    doc_.Row({T("from the window's X, Y, Z", "από τα X, Y, Z του παραθύρου"), Verbatim(fromWindow[0]),
              Verbatim(fromWindow[1]), Verbatim(fromWindow[2])});
    doc_.Row({T("from the unrounded X, Y, Z", "από τα X, Y, Z χωρίς στρογγύλευση"), metres[0], metres[1],
              metres[2]});
    doc_.Row({T("difference from the typed values", "διαφορά από τις τιμές που πληκτρολογήθηκαν"),
              difference[0], difference[1], difference[2]});
}

} // namespace hte::explain
