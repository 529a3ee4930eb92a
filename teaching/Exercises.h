// The exercises of one sheet: a point for every student, drawn inside the grid from a seed, and its key,
// every number of which is the one the batch converter writes for that point (and, for the four node
// corrections that the converter does not print, the one the window shows).
#pragma once

#include "engine/Forms.h"
#include "grid/GridFile.h"
#include "grid/ToolGrid.h"
#include "teaching/ExerciseFields.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hte::teaching {

// SplitMix64 (Steele, Lea and Flood, "Fast splittable pseudorandom number generators", OOPSLA 2014): a
// 64-bit generator written out here, so that a seed gives the same numbers with every compiler and
// library, which the distributions of <random> do not promise.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    // A whole number in [0, bound) for bound > 0, every value equally likely: draws that fall in the
    // incomplete last run of bound values are rejected.
    std::uint64_t Below(std::uint64_t bound);

private:
    std::uint64_t state_;
};

struct Exercise {
    int Student = 0; // from 1
    hte::engine::InputForm From = hte::engine::InputForm::Tm07;
    std::array<std::string, 3> Given; // the typed texts, 3 decimals, metres
    // The answers in the order of AnswerFields, as the converter and the window write them; the given
    // point's three are its typed texts.
    std::array<std::string, AnswerFields.size()> Key;
    // The four node records of the point's cell, in the corner order SW, SE, NW, NE (k = 0 ... 3), as the
    // grid file holds them: the sheet gives them, so that the exercise can be done on a calculator.
    std::array<grid::NodeRecord, 4> Nodes{};
};

inline constexpr double DefaultWithinDegrees = 3.0;
inline constexpr double MaxWithinDegrees = 6.0;

struct SheetRequest {
    std::string GridPath;
    int Count = 0;
    std::uint64_t Seed = 0;
    std::optional<hte::engine::InputForm> From; // nothing for a mix of the three forms, in turn
    // Points are drawn within this many degrees of the central meridian, where the series that the key
    // follows stay within 1 mm of exact Transverse Mercator (docs/formulas.md 4.4 and 4.5).
    double WithinDegrees = DefaultWithinDegrees;
};

// Heights are drawn from this range (whole millimetres), metres.
inline constexpr std::int64_t LowestHeightMm = 10000;
inline constexpr std::int64_t HeightRangeMm = 1490000;
// The most draws for one student before the grid is judged to have no usable cell.
inline constexpr int MaxDraws = 1000;

// A number of millimetres as metres with 3 decimals: "476543.210", "-0.005".
std::string MillimetresText(std::int64_t millimetres);

// Draws the students' points: for each one a cell whose four nodes lie in the grid, a position inside it
// to the millimetre on the land outline of Greece (OnLand), within WithinDegrees of the central meridian,
// and a height, as TM07; in another form, the
// window's conversion of that position at its 3 decimals. A point whose conversion from the given texts does
// not end with every value, or that an earlier student has, is drawn again. Empty on success, else the
// reason.
std::string DrawExercises(const SheetRequest& request, const grid::ToolGrid& grid,
                          std::vector<Exercise>& out);

// Fills the key of every exercise: the converter's CSV row of its given point (RunBatch, as
// htrs-egsa-convert runs it, with --geodetic), the window's node corrections Text1(0) ... Text1(7), the
// window's interpolated corrections to 4 decimals (0.1 mm, the grid's unit), and the cell's four node
// records. Empty on success,
// else the reason.
std::string ComputeKeys(const std::string& gridPath, const grid::ToolGrid& grid,
                        std::vector<Exercise>& exercises);

} // namespace hte::teaching
