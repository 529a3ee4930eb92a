// The worked steps of one conversion as a document under construction: the class that the step files
// (Steps.cpp, CellStep.cpp), the self-check (SelfCheck.cpp) and the example and its headers (Example.cpp)
// share. Every number of a step is computed by the geodesy and grid routines that the commands call, and
// compared, as the row prints it, with the value that the command itself held: the working values of the
// conversion's trace at the stage where the window shows it (engine/Conversion.h).
#pragma once

#include "engine/Conversion.h"
#include "engine/Fields.h"
#include "engine/Shown.h"
#include "explain/Document.h"
#include "explain/Explain.h"
#include "explain/Prose.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "grid/GridFile.h"

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hte::explain {

// The steps and the command disagree, or an example that must complete did not.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Explainer {
public:
    // separator is the decimal separator of the window, which the steps write too; header is the grid's,
    // read through reader; options give the test seams.
    Explainer(const GridSource& grid, Lang lang, std::string separator, const grid::GridHeader& header,
              std::unique_ptr<grid::RecordReader> reader, std::string formulasLink,
              const ExplainOptions& options)
        : grid_(grid), lang_(lang), sep_(std::move(separator)), header_(header), reader_(std::move(reader)),
          formulasLink_(std::move(formulasLink)), alterField_(options.AlterCommandOutput),
          alterRecorded_(options.AlterRecorded) {}

    // The tool's page: a heading, the grid, and the one example.
    void PointHeader();
    // docs/examples.md: the heading, the synthetic-grid warning and how the file is made.
    void ExamplesHeader();
    // Runs the form's command on the typed texts and explains it under the given heading.
    // For a latitude and longitude form, geo is the point as the converter read it.
    engine::CommandOutcome Example(const engine::Form& form, const std::string& heading,
                                   const std::array<std::string, 3>& texts,
                                   const GeodeticReading* geo = nullptr);

    // The docs generator demands that every example completes.
    bool Strict = false;

    const Document& Doc() const { return doc_; }
    // The typed texts that were read only in part or as 0, as the program notes them on standard error.
    const std::vector<std::string>& Notes() const { return notes_; }

private:
    // The steps after the input step, from the typed values as read.
    engine::CommandOutcome FromHtrs07Xyz(const std::array<double, 3>& typed);
    engine::CommandOutcome FromTm07(const std::array<double, 3>& typed);
    engine::CommandOutcome FromTm87(const std::array<double, 3>& typed);
    // The tm87 steps after the cell of the uncorrected TM07 position, whose outcome cell is.
    engine::CommandOutcome Tm87Corrected(engine::CommandOutcome cell, const engine::WorkingSet& ws,
                                         const geodesy::Projected& p07u, double n07u, double h07);

    Inline T(const char* en, const char* el) const { return Markup(Tr(lang_, en, el)); }
    std::string S(const char* en, const char* el) const { return Tr(lang_, en, el); }

    // The step table: Step starts the next numbered step, Row adds a quantity to it.
    void Step() {
        ++step_;
        numbered_ = true;
    }
    void Row(const Inline& quantity, const Inline& value) {
        doc_.Row({Markup(numbered_ ? std::to_string(step_) : std::string()), Localised(quantity, sep_),
                  Localised(value, sep_)});
        numbered_ = false;
    }
    void Row(const std::string& quantity, const std::string& value) { Row(Markup(quantity), Markup(value)); }
    // A row whose value the command computed too.
    void Row(const std::string& quantity, const std::string& steps, const std::string& command) {
        Row(quantity, Agree(steps, command));
    }

    // ---- The self-check (SelfCheck.cpp) ----
    // Converts the command's typed values (typed as texts) and renders the window after the click from the
    // conversion: its fields and messages. How the command ended.
    engine::CommandOutcome Run(engine::InputForm command, const std::array<double, 3>& values,
                               const std::array<std::string, 3>& texts);
    const std::string& FieldText(engine::FieldId id) const {
        return shown_[static_cast<std::size_t>(engine::FieldSlot(id))];
    }
    // The record of a grid just loaded: its header and cell size, which the steps' cell routines read.
    engine::WorkingSet GridRecord() const;
    // The steps' text of a value, which must be the text of the command's own value at the same precision.
    std::string Agree(const std::string& steps, const std::string& command) const;
    // The working values that the command held when it showed a number in field id for the nth time (from
    // 0): the trace's record of the stage that the window shows there; or those it held when it stopped on
    // a value that is not finite or a point too far for a cell.
    engine::WorkingSet Held(engine::FieldId id, int nth = 0) const;
    // The number that the command showed in field id (its first showing).
    double ShownValue(engine::FieldId id) const;
    // The command's Show: a value that is not finite stops it (message, nothing written); otherwise the
    // field must end up with its text.
    bool Shows(engine::FieldId id, double value, std::string_view pattern = base::Pattern::Coordinate);
    void Empties(std::initializer_list<engine::FieldId> ids);
    // The stops of the command, with the reason in the reader's language.
    engine::CommandOutcome StopNonFinite();
    engine::CommandOutcome Stop(engine::CommandOutcome outcome, const std::string& why,
                                std::string_view message);
    // Every field of the window, the messages and the outcome must be what the steps give.
    void CheckWindow(const engine::Form& form, const std::array<std::string, 3>& texts,
                     engine::CommandOutcome outcome);

    // ---- Steps (Steps.cpp) ----
    // The steps of a latitude and longitude form before those of the window form it goes through: the
    // angles as read, the formula to that form's coordinates and their rounding to the converter's texts.
    void GeodeticSteps(const engine::Form& form, const std::array<std::string, 3>& texts,
                       const GeodeticReading& geo);
    // Step 1 of every conversion, the typed values as read, and the command's test of them.
    engine::CommandOutcome InputStep(const engine::Form& form, const std::array<std::string, 3>& texts,
                                     const std::array<double, 3>& values);
    // Three fields of one position, as the command shows them one after the other.
    bool ShowsAll(const std::array<engine::FieldId, 3>& ids, const geodesy::Cartesian& c) {
        return Shows(ids[0], c.X) && Shows(ids[1], c.Y) && Shows(ids[2], c.Z);
    }
    // Three rows of one Cartesian position, against the command's CurX, CurY, CurZ or ShiftX, ShiftY, ShiftZ.
    void CartesianRows(const std::array<std::string, 3>& names, const geodesy::Cartesian& c,
                       const geodesy::Cartesian& command);
    // en: the E, N from the equator that the steps lift, and those that the command lifted.
    bool InverseSteps(const std::array<double, 4>& en, const geodesy::LatLon& g, double h,
                      const std::string& latitude, const std::array<std::string, 3>& names,
                      const std::array<engine::FieldId, 3>& fields, geodesy::Cartesian& c);
    // X′, Y′, Z′ of the forward shift of from and their fields.
    engine::CommandOutcome ShiftStep(const geodesy::Cartesian& from, const geodesy::Cartesian& shifted);
    // The ΕΓΣΑ-87 position of the shift as TM87 E, N, H, corrected when the cell gave corrections.
    engine::CommandOutcome ShiftedAsTm87(const geodesy::Cartesian& shifted, engine::CommandOutcome cell,
                                         const engine::WorkingSet& ws, const char* latitudeEn,
                                         const char* latitudeEl);

    // ---- The cell (CellStep.cpp) ----
    // The cell step, the node step and the interpolation step of a TM07 position, through the grid's own
    // routines; ws ends as they leave it. Done, OutOfGrid and ReadFailed let the command go on; NonFinite and
    // FarOutside stop it.
    engine::CommandOutcome CellSteps(double e07, double n07, engine::WorkingSet& ws);
    std::string IndexRule(const std::string& formula, std::optional<std::int32_t> node, std::int32_t cell,
                          const char* name) const;
    engine::CommandOutcome CellOutside(engine::CommandOutcome outcome, const engine::WorkingSet& ws);
    void NodeStep(const engine::WorkingSet& ws, const std::array<grid::NodeRecord, 4>& records);
    engine::CommandOutcome InterpolationStep(const engine::WorkingSet& ws);

    // ---- Stages and the terms of the formulas (TermSteps.cpp) ----
    enum class Stage : unsigned char { None, Htrs, Shift, Grid };
    // A row that opens a stage with the line that says why it is there, when the stage changes.
    void StageRow(Stage stage);
    // p, θ and ν of Bowring's formula for the steps' X, Y, Z and the command's.
    void BowringRows(const geodesy::Cartesian& steps, const geodesy::Cartesian& command);
    // The Helmert shift as ds and the difference terms of ΔX, ΔY, ΔZ.
    void ShiftRows(const geodesy::HelmertParameters& p, const geodesy::Cartesian& steps,
                   const geodesy::Cartesian& command);
    // Beside the first-order inverse shift, how far the exact inverse X = R⁻¹(X′ − t) lies from it.
    void ExactInverseRow(const geodesy::Cartesian& from, const geodesy::Cartesian& commandFrom,
                         const geodesy::Cartesian& firstOrder, const geodesy::Cartesian& commandFirstOrder);
    // ν, T, C, A, M and each term of E and N.
    void ForwardRows(const geodesy::LatLon& steps, const geodesy::LatLon& command);
    // μ, e1, φ1, ν1, ρ1, T1, C1, D and each term of φ and λ.
    void InverseRows(double E, double N, double commandE, double commandN);
    // The φ, λ, h of one side (TM07 or TM87), as the steps and as the command have them, for ScaleTable.
    void Side(const char* name, const geodesy::LatLon& g, double h, const engine::WorkingSet& held);
    // k, γ, R, the combined factor and 1 km on the ground on each side recorded by Side.
    void ScaleTable();
    struct SideValues {
        std::string Name;
        geodesy::LatLon Steps;
        double Height;
        geodesy::LatLon Command;
        double CommandHeight;
    };

    // ---- The example (Example.cpp) ----
    void RoundTrip(const std::array<std::string, 3>& typed);
    std::optional<std::array<double, 3>> ThereAgain(const geodesy::Cartesian& c07) const;
    void WindowTable(const engine::Form& form);
    void StopNote();

    const GridSource& grid_;
    Lang lang_;
    std::string sep_;
    grid::GridHeader header_;
    std::unique_ptr<grid::RecordReader> reader_;
    std::string formulasLink_;
    std::function<void(engine::FieldId, std::string&)> alterField_;
    std::function<void(engine::FieldId, engine::WorkingSet&)> alterRecorded_;
    Document doc_;

    // The conversion being explained (or, after the tm87 form, the way there again), its trace, and the
    // window after the click: every field's text, and the messages.
    engine::Conversion conversion_;
    std::vector<engine::StageRecord> trace_;
    std::array<std::string, engine::TotalFieldCount> shown_{};
    std::vector<std::string> messages_;

    std::vector<std::string> notes_;
    int step_ = 0;
    bool numbered_ = false;
    std::array<std::optional<std::string>, engine::TotalFieldCount> expected_{};
    std::vector<std::string> expectedMessages_;
    std::vector<std::string> why_;
    std::optional<engine::FieldId> nonFinite_;
    engine::CommandOutcome stoppedBy_ = engine::CommandOutcome::Done;
    // The typed values as the command read them; the tm87 form's typed TM87 E, N, H as the steps read them,
    // and its HTRS07 X, Y, Z, unrounded, as the steps and as the command computed them: the way there again
    // starts from these.
    Stage stage_ = Stage::None;
    std::vector<SideValues> sides_;
    std::array<double, 3> commandTyped_{};
    std::array<double, 3> finalTm87_{};
    geodesy::Cartesian finalXyz_{};
    geodesy::Cartesian commandXyz_{};
};
// How a command ended, for the messages of the self-check.
std::string OutcomeName(engine::CommandOutcome o);

} // namespace hte::explain
