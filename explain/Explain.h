// Worked steps for one point: every intermediate value of a conversion, in the order in which the command
// computes it, with the number of its formula's section in docs/formulas.md, and the window's fields at the
// end. The same code writes docs/examples.md and docs/el/examples.md (htrs-egsa-examples) and the
// explanation of a student's own point (htrs-egsa-explain).
//
// Each explanation converts the point with the engine's Convert, keeping the working values of every stage
// the window shows (the trace), then works the steps out with the same geodesy and grid routines; every
// row must read exactly as the conversion's own value at the row's precision, and every field of the window
// rendered from the conversion as the step's value rendered as the window renders it, or nothing is
// written. A conversion that
// stops (a zero input, a point outside the grid, a value that is not finite) is explained as far as the
// command got, with the reason and what the window then shows.
#pragma once

#include "engine/Fields.h"
#include "engine/Shown.h"
#include "engine/WorkingSet.h"
#include "grid/Readers.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hte::explain {

enum class Lang : unsigned char { El, En };
enum class Format : unsigned char { Md, Html };

// The forms in which a point can be typed, as --from names them: "xyz07", "tm07", "tm87", and the latitude,
// longitude and height forms "geo07" (HTRS07) and "geo87" (ΕΓΣΑ-87) of the batch converter.
std::vector<std::string_view> FormNames();
bool IsFormName(std::string_view name);

// Where the grid comes from: the name the window shows, and how to open it for positioned reads.
struct GridSource {
    std::string Name;
    std::function<grid::OpenResult(const std::string& path)> Open;
};
GridSource GridFromFile(const std::string& path);
// A grid held in memory (the browser edition has no file system); bytes are copied.
GridSource GridFromBytes(std::string name, std::span<const std::byte> bytes);
// A grid that the caller has loaded already (a ToolGrid's reader), shown under name; every read goes to
// that reader.
GridSource GridFromReader(std::string name, std::shared_ptr<grid::RecordReader> reader);

// A point of the geo07 or geo87 form read as the batch converter reads it, and the three texts that the
// converter hands to the window's HTRS07 X, Y, Z command (geo07) or TM87 command (geo87).
struct GeodeticReading {
    std::string Error; // why the texts are not a point, as the converter reports it; empty when read
    double LatDegrees = 0.0;
    double LonDegrees = 0.0;
    double LatRadians = 0.0; // as the converter turns the degrees into radians
    double LonRadians = 0.0;
    double Height = 0.0;
    std::array<std::string, 3> CommandTexts;
};
// The reader lives with the survey-file library (survey/), so that this library builds without them;
// ExplainPoint refuses the geo07 and geo87 forms when no reader is given.
using GeodeticReader =
    std::function<GeodeticReading(std::string_view form, const std::array<std::string, 3>& texts)>;

struct ExplainOptions {
    Lang Language = Lang::En;
    Format Output = Format::Md;
    // The decimal separator of the window whose steps are explained, "." or ",", which the steps' numbers
    // are written with too; empty: the Greek window's "," for Greek, "." for English.
    std::string DecimalSeparator;
    // The folder of formulas.md (and el/formulas.md) that the section links point to.
    std::string DocDir;
    // Test seam: sees, and may change, every text that the command writes into a field (a number, or an
    // empty text where it empties a field), as the window after the click is rendered from the conversion.
    std::function<void(engine::FieldId, std::string&)> AlterCommandOutput;
    // Test seam: sees, and may change, the working values that the command held when it showed a number in
    // a field (the conversion's trace at that stage), as the self-check reads them to compare every row of
    // the steps with.
    std::function<void(engine::FieldId, engine::WorkingSet&)> AlterRecorded;
    // Reads the texts of the geo07 and geo87 forms.
    GeodeticReader ReadGeodetic;
};

struct ExplainResult {
    bool Ok = false;
    std::string Text;      // the whole document when Ok, empty otherwise
    std::string Error;     // why nothing was written, in English
    bool BadInput = false; // Error is about the typed texts (a wrong angle)
    engine::CommandOutcome Outcome = engine::CommandOutcome::Done; // how the conversion ended
    // Typed texts read only in part or as 0, in English ("'476543.21abc' is read as 476543.21"), for the
    // program's standard error; the steps say the same in the chosen language.
    std::vector<std::string> Notes{};
};

// The worked example of one point typed as texts a, b, c in the form named by form.
ExplainResult ExplainPoint(const GridSource& grid, std::string_view form,
                           const std::array<std::string, 3>& texts, const ExplainOptions& options);

// docs/examples.md (Lang::En) or docs/el/examples.md (Lang::El): the three fixed examples on the demo grid.
ExplainResult WriteExamples(const GridSource& grid, Lang language);

// Greek under a Greek locale (LC_ALL, else LC_MESSAGES, else LANG starting with "el"), English otherwise.
Lang LanguageFromEnvironment();

} // namespace hte::explain
