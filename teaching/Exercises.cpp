#include "teaching/Exercises.h"

#include "base/NumberText.h"
#include "engine/Conversion.h"
#include "engine/Worksheet.h"
#include "geodesy/Constants.h"
#include "geodesy/TransverseMercator.h"
#include "grid/GridFile.h"
#include "survey/Csv.h"
#include "teaching/LandOutline.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string_view>

namespace hte::teaching {

using namespace hte::base;
using namespace hte::engine;
using namespace hte::geodesy;
using namespace hte::grid;

using namespace hte::survey;

std::uint64_t SplitMix64::Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15U);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9U;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebU;
    return z ^ (z >> 31);
}

std::uint64_t SplitMix64::Below(std::uint64_t bound) {
    // 2^64 mod bound values at the bottom are the incomplete run.
    const std::uint64_t threshold = (0 - bound) % bound;
    for (;;) {
        const std::uint64_t r = Next();
        if (r >= threshold) {
            return r % bound;
        }
    }
}

std::string MillimetresText(std::int64_t millimetres) {
    const std::uint64_t magnitude = millimetres < 0 ? 0 - static_cast<std::uint64_t>(millimetres)
                                                    : static_cast<std::uint64_t>(millimetres);
    std::string text = millimetres < 0 ? "-" : "";
    text += std::to_string(magnitude / 1000);
    text += '.';
    const auto fraction = static_cast<unsigned>(magnitude % 1000);
    for (const unsigned place : {100U, 10U, 1U}) {
        text += static_cast<char>('0' + fraction / place % 10);
    }
    return text;
}

namespace {

// The conversion of three texts given in a form, read as the converter reads them.
Conversion ConvertTexts(const ToolGrid& grid, hte::engine::InputForm form,
                        const std::array<std::string, 3>& texts) {
    return Convert(grid, form, ParseNumber(texts[0]), ParseNumber(texts[1]), ParseNumber(texts[2]));
}

// The text the converter writes for a value of a conversion whose inputs were typed as typed.
std::string ValueText(const Conversion& c, Value value, const std::array<std::string, 3>& typed) {
    if (const int k = InputIndex(c.Command, value); k >= 0) {
        return typed[static_cast<std::size_t>(k)];
    }
    const std::optional<double> number = ValueOf(c, value);
    return number ? FormatNumber(*number, PatternOf(value)) : std::string();
}

std::int64_t Millimetres(double metres) {
    return std::llround(metres * 1000.0);
}

} // namespace

std::string DrawExercises(const SheetRequest& request, const ToolGrid& grid, std::vector<Exercise>& out) {
    const GridHeader& header = grid.Header;
    // A cell is named by its south-west node; the last row and column of nodes close the cells below them.
    const auto cellRows = static_cast<std::uint64_t>(header.RowCount - 1);
    const auto cellCols = static_cast<std::uint64_t>(header.ColCount - 1);
    constexpr std::int64_t SpacingMm = static_cast<std::int64_t>(RequiredSpacing * 1000.0);
    const std::int64_t originEastMm = Millimetres(header.OriginEast);
    const std::int64_t originNorthMm = Millimetres(header.OriginNorth);

    SplitMix64 random(request.Seed);
    std::set<std::array<std::string, 3>> taken;
    out.clear();
    for (int student = 1; student <= request.Count; ++student) {
        Exercise exercise;
        exercise.Student = student;
        exercise.From = request.From
                            ? *request.From
                            : WindowForms[static_cast<std::size_t>(student - 1) % WindowForms.size()];
        bool drawn = false;
        for (int draw = 0; draw < MaxDraws && !drawn; ++draw) {
            const auto row = static_cast<std::int64_t>(random.Below(cellRows));
            const auto col = static_cast<std::int64_t>(random.Below(cellCols));
            // Offsets of at least 1 mm from the cell's west and south edges, so that a rounded origin cannot
            // move the point into the neighbouring cell.
            const auto u = 1 + static_cast<std::int64_t>(random.Below(SpacingMm - 1));
            const auto v = 1 + static_cast<std::int64_t>(random.Below(SpacingMm - 1));
            const auto height = LowestHeightMm + static_cast<std::int64_t>(random.Below(HeightRangeMm));
            const std::int64_t eastMm = originEastMm + col * SpacingMm + u;
            const std::int64_t northMm = originNorthMm + row * SpacingMm + v;
            // A point in the sea or across a border is drawn again: students see where theirs lies.
            if (!OnLand(eastMm, northMm)) {
                continue;
            }
            // Within the band of the central meridian where the key's series hold to the millimetre.
            const LatLon where = FromTm(static_cast<double>(eastMm) / 1000.0,
                                        static_cast<double>(northMm) / 1000.0 - tm::Tm07FalseNorthing);
            if (std::fabs(where.Lon - tm::CentralMeridian) * 180.0 / Pi > request.WithinDegrees) {
                continue;
            }
            const std::array<std::string, 3> tm07{MillimetresText(eastMm), MillimetresText(northMm),
                                                  MillimetresText(height)};
            const Conversion drawnPoint = ConvertTexts(grid, hte::engine::InputForm::Tm07, tm07);
            if (drawnPoint.Result != Outcome::Ok) {
                continue;
            }
            std::array<std::string, 3> given = tm07;
            if (exercise.From != hte::engine::InputForm::Tm07) {
                for (std::size_t k = 0; k < 3; ++k) {
                    given[k] = ValueText(drawnPoint, InputsOf(exercise.From)[k], tm07);
                }
                // A TM87 point is located by its uncorrected TM07 position, which may lie in another cell.
                if (ConvertTexts(grid, exercise.From, given).Result != Outcome::Ok) {
                    continue;
                }
            }
            if (!taken.insert(given).second) {
                continue;
            }
            exercise.Given = given;
            drawn = true;
        }
        if (!drawn) {
            return "no point on land inside the grid could be drawn for student " + std::to_string(student) +
                   " in " + std::to_string(MaxDraws) + " tries";
        }
        out.push_back(std::move(exercise));
    }
    return {};
}

std::string ComputeKeys(const std::string& /*gridPath*/, const ToolGrid& grid,
                        std::vector<Exercise>& exercises) {
    for (Exercise& e : exercises) {
        const Conversion c = ConvertTexts(grid, e.From, e.Given);
        if (c.Result != Outcome::Ok) {
            return "the converter gave no ok row for student " + std::to_string(e.Student);
        }
        for (std::size_t k = 0; k < AnswerFields.size(); ++k) {
            if (k < FirstGeodeticField) {
                e.Key[k] = ValueText(c, *FindValue(AnswerFields[k].Name), e.Given);
            }
        }
        // The latitude and longitude of both sides as the converter's --geodetic columns give them: the
        // geodetic forms of the HTRS07 position and of the corrected TM87 E, N, in degrees to 9 decimals.
        const LatLon egsa = FromTm(c.Tm87.E, c.Tm87.N);
        const std::array<double, 4> angles{c.Geo07.Lat, c.Geo07.Lon, egsa.Lat, egsa.Lon};
        for (std::size_t k = 0; k < angles.size(); ++k) {
            std::string& text = e.Key[FirstGeodeticField + k];
            text.clear();
            AppendFixed(text, angles[k] * (180.0 / Pi),
                        9); // as the converter: one factor, pi as the model has it
        }
        // The interpolated corrections to 0.1 mm, the grid's unit, which the converter rounds to 1 mm.
        e.Key[*FindAnswerField("dE")] = FormatNumber(c.CorrDe, "0.0000");
        e.Key[*FindAnswerField("dN")] = FormatNumber(c.CorrDn, "0.0000");
        // The node records of the cell that the command read, from the grid file itself.
        e.Nodes = c.Nodes;
    }
    return {};
}

} // namespace hte::teaching
