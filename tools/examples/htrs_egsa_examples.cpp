// htrs-egsa-examples GRID OUTPUT: writes docs/examples.md, the worked examples of the three conversions.
//
// Every number in the file is computed here by the program's own code: the intermediate values by the same
// geodesy and grid functions that the conversion commands call, in the same order, and the final values by
// the Application commands themselves, run against a window that only keeps its field texts. Before writing,
// the program checks that its step-by-step values, rendered as the window renders them, are exactly what the
// commands wrote; if they are not, it writes nothing and fails, so the examples cannot drift from the
// program.
//
// OUTPUT "-" writes to standard output. Exit status: 0 written, 1 failed, 2 wrong usage.
#include "core/Application.h"
#include "core/MemoryWindow.h"
#include "core/Messages.h"
#include "core/NumberText.h"
#include "core/WindowInterface.h"
#include "core/WorkingSet.h"
#include "geodesy/Constants.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "grid/Cell.h"
#include "grid/GridFile.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace hte;

// ---- Number text for the intermediate values -------------------------------------------------------------

std::string Fixed(double value, int decimals) {
    // The buffer holds 63 characters and the terminator, and snprintf never writes past it, so a
    // longer number would be cut short rather than overrun. The decimal point follows the C
    // locale, which this program leaves at its default.
    std::array<char, 64> buf{};
    std::snprintf(buf.data(), buf.size(), "%.*f", decimals, value);
    std::string text(buf.data());
    // No minus sign on a value that rounds to zero, as in the window.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        // With 4 decimals, -0.00004 is printed as "-0.0000"; it holds nothing but minus, zeros and
        // point, so the sign goes and "0.0000" remains. -0.0123 has a 1 in it and keeps its sign.
        text.erase(0, 1);
    }
    return text;
}

// The 4 decimals here, the 10 of Degrees and the 12 of Radians are the precisions that the
// introduction written by Header promises to the reader, so a change to one of them needs the same
// change in that text.
std::string Metres(double v) {
    return Fixed(v, 4) + " m";
}
std::string Degrees(double rad) {
    return Fixed(rad * 180.0 / Pi, 10) + "°";
}
std::string Radians(double rad) {
    return Fixed(rad, 12) + " rad";
}
std::string Angle(double rad) {
    return Degrees(rad) + " = " + Radians(rad);
}
// Renders a coordinate with the window's own pattern. This is the form in which Expect compares
// values, while Metres and Angle serve only the printed steps.
std::string Shown(double v) {
    return FormatNumber(v, Pattern::Coordinate);
}

// ---- The document ----------------------------------------------------------------------------------------

class Doc {
public:
    // Text gathers in memory and nothing reaches the output from here, so a check that fails late
    // in an example can still drop the whole document.
    void Line(const std::string& text = {}) { out_ << text << '\n'; }
    void TableHead() {
        Line("| Step | Quantity | Value |");
        Line("|---|---|---|");
    }
    // An empty step marks a row that continues the step above it; the callers pass the number only
    // on the first row of a group.
    void Row(const std::string& step, const std::string& quantity, const std::string& value) {
        Line("| " + step + " | " + quantity + " | " + value + " |");
    }
    std::string Text() const { return out_.str(); }

private:
    std::ostringstream out_;
};

// Raised when a command does not complete, a comparison differs, the point lies outside the grid
// or the grid cannot be read. Generate catches it before it opens the output, so the program ends
// with status 1 and an earlier output file stays as it was.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The window's fields, in the order a reader scans the worksheet, with what each holds.
struct FieldRow {
    FieldId Id;
    const char* Meaning;
};
// The indexes do not run in step with the coordinates: HTRS07 Z is Text2(4), because Text2(2) and
// Text2(3) hold u and v. The same indexes are used by hand in the three From methods, so a change
// here has to be matched there.
constexpr FieldRow WorksheetFields[] = {
    {Text2(0), "HTRS07 X"},        {Text2(1), "HTRS07 Y"},        {Text2(4), "HTRS07 Z"},
    {Text2(5), "TM07 E"},          {Text2(6), "TM07 N"},          {Text2(7), "TM07 H (HTRS07 height)"},
    {Text4(5), "ΕΓΣΑ-87 X"},       {Text4(6), "ΕΓΣΑ-87 Y"},       {Text4(7), "ΕΓΣΑ-87 Z"},
    {Text4(2), "TM87 E"},          {Text4(3), "TM87 N"},          {Text4(4), "TM87 H (ΕΓΣΑ-87 height)"},
    {Text3(0), "cell row i"},      {Text3(1), "cell column j"},   {Text2(2), "u in the cell"},
    {Text2(3), "v in the cell"},   {Text1(0), "Δe node k = 0"},   {Text1(1), "Δe node k = 1"},
    {Text1(2), "Δe node k = 2"},   {Text1(3), "Δe node k = 3"},   {Text1(4), "Δn node k = 0"},
    {Text1(5), "Δn node k = 1"},   {Text1(6), "Δn node k = 2"},   {Text1(7), "Δn node k = 3"},
    {Text4(0), "Δe interpolated"}, {Text4(1), "Δn interpolated"},
};

// What Interpolate hands back. Corners and Records share the index k with NodeDe and NodeDn in Ws:
// 0 south-west, 1 south-east, 2 north-west, 3 north-east, each corner being a row and then a
// column.
struct CellResult {
    WorkingSet Ws; // CellRow, CellCol, CellU, CellV, NodeDe, NodeDn, CorrDe, CorrDn
    std::array<std::array<std::int32_t, 2>, 4> Corners{};
    std::array<NodeRecord, 4> Records{};
};

// Writes the document in the order in which its methods are called, all into the one doc_. Each
// example types its texts into the window, runs the real command, repeats the computation step by
// step from the same texts, writes the rows, and then compares the results with the window's
// fields.
class Generator {
public:
    // The window and the application are held by reference and have to outlive the generator. The
    // application must already have its grid loaded, since its header is read from the first
    // method on.
    Generator(const std::string& gridPath, MemoryWindow& window, Application& app)
        : gridPath_(gridPath), window_(window), app_(app) {}

    void Header();
    void FromHtrs07Xyz(const char* title, const char* x, const char* y, const char* z);
    void FromTm07(const char* title, const char* e, const char* n, const char* h);
    void FromTm87(const char* title, const char* e, const char* n, const char* h);
    std::string Text() const { return doc_.Text(); }

private:
    // The cell of a TM07 position, its four nodes and the interpolated corrections, as rows of the table.
    void CellSteps(int& step, double e07, double n07, WorkingSet& ws);
    CellResult Interpolate(double e07, double n07) const;
    void Inputs(int& step, const char* names[3], const char* texts[3], const double values[3]);
    // Compares a field that the command wrote with the value this program computed step by step.
    void Expect(FieldId id, const std::string& text);
    void WindowTable(const std::vector<FieldId>& inputs);
    void Run(CommandOutcome outcome);
    std::string Field(FieldId id) const { return window_.FieldText(id); }

    std::string gridPath_;
    MemoryWindow& window_;
    Application& app_;
    Doc doc_;
};

// The grid's size, spacing and origin are taken from the loaded header; the rest is fixed prose.
// It is called first because the document grows in call order.
void Generator::Header() {
    const GridHeader& g = app_.Ws().Header;
    doc_.Line("# Worked examples");
    doc_.Line();
    doc_.Line("> **The demonstration grid is synthetic.** These examples run on `synthetic-demo-grid.dne`, a "
              "made-up");
    doc_.Line(
        "> field of corrections in the correction grid file format that ships with the program. The numbers");
    doc_.Line("> show how the method works, step by step; they are **not official values** and must not be "
              "used for");
    doc_.Line(
        "> survey work. With the official grid file every step is the same and only the corrections differ.");
    doc_.Line();
    doc_.Line("One example for each of the three forms in which a point can be typed. Each table lists the "
              "steps in");
    doc_.Line(
        "the order in which the conversion command performs them, with the intermediate values at higher");
    doc_.Line(
        "precision than the window shows (metres to 0.1 mm, angles to 10⁻¹⁰ degree and 10⁻¹² radian); the");
    doc_.Line("last table of each example is the window itself, every field as the program fills it in. The");
    doc_.Line("formulas behind each step are in [formulas.md](formulas.md); the section numbers there are "
              "given in");
    doc_.Line("brackets.");
    doc_.Line();
    doc_.Line("The demonstration grid: " + FormatNumber(g.RowCount, Pattern::RowsOrSpacing) + " rows × " +
              FormatNumber(g.ColCount, Pattern::RowsOrSpacing) + " columns, spacing " +
              FormatNumber(g.Spacing, Pattern::RowsOrSpacing) +
              " m, node (1, 1) at TM07 E = " + FormatNumber(g.OriginEast, Pattern::Origin) +
              " m, N = " + FormatNumber(g.OriginNorth, Pattern::Origin) + " m.");
    doc_.Line();
    doc_.Line(
        "This file is written by the program `htrs-egsa-examples` (in `tools/examples/`), and the test");
    doc_.Line("`docs_examples_up_to_date` fails when it no longer matches what the program computes. Do not "
              "edit it");
    doc_.Line("by hand; after a change to the computations, regenerate it with");
    doc_.Line();
    doc_.Line("```sh");
    doc_.Line("cmake --build build/release --target update-examples");
    doc_.Line("```");
}

void Generator::Run(CommandOutcome outcome) {
    // Done alone is not enough: a command that finished but left a message in the window also
    // counts as failed. The outcome is an argument, so the command has already run by the time the
    // messages are looked at, and the first one goes into the error text.
    if (outcome != CommandOutcome::Done || !window_.Messages().empty()) {
        throw Failure("the conversion did not complete" +
                      (window_.Messages().empty() ? std::string() : ": " + window_.Messages().front()));
    }
}

void Generator::Expect(FieldId id, const std::string& text) {
    // The comparison is between texts, not numbers, so both sides must come from the same pattern,
    // and a difference too small to change the rendered digits passes.
    if (Field(id) != text) {
        throw Failure(FieldName(id) + ": the command wrote \"" + Field(id) + "\", the steps give \"" + text +
                      "\"");
    }
}

// Shows each typed text beside the number read from it. The three rows form one step, so only the
// first carries the number, and the caller's counter moves on by one.
void Generator::Inputs(int& step, const char* names[3], const char* texts[3], const double values[3]) {
    for (int k = 0; k < 3; ++k) {
        std::string value = "`";
        value.append(texts[k]).append("` → ").append(Metres(values[k]));
        doc_.Row(k == 0 ? std::to_string(step) : "", std::string(names[k]) + " typed, as read", value);
    }
    ++step;
}

// Cell, nodes and corrections of a TM07 position, computed as ReadCellAndInterpolate does.
CellResult Generator::Interpolate(double e07, double n07) const {
    const GridHeader& g = app_.Ws().Header;
    const std::optional<std::int32_t> row = NodeIndexOf(n07, g.OriginNorth, g.Spacing);
    const std::optional<std::int32_t> col = NodeIndexOf(e07, g.OriginEast, g.Spacing);
    // A cell needs the node row above and the node column to the right of its own, so the last row
    // and column cannot start one. With 5 rows, a position in row 4 uses rows 4 and 5, while row 5
    // would need a row 6 and is refused. An index that NodeIndexOf could not give is refused as
    // well.
    if (!row || !col || *row < 1 || *row >= g.RowCount || *col < 1 || *col >= g.ColCount) {
        throw Failure("the example point lies outside the grid");
    }
    CellResult cell;
    WorkingSet& ws = cell.Ws;
    ws.CellRow = *row;
    ws.CellCol = *col;
    // The offsets are measured from the cell's south-west node. With a spacing of 2000 m, a point
    // 5300 m north of the origin falls in row floor(2.65) + 1 = 3, and its v is 5300 − 2 · 2000 =
    // 1300 m.
    ws.CellU = OffsetInCell(e07, ws.CellCol, g.OriginEast, g.Spacing);
    ws.CellV = OffsetInCell(n07, ws.CellRow, g.OriginNorth, g.Spacing);
    ws.CellWidth = g.Spacing;
    ws.CellHeight = g.Spacing;

    // The nodes are read through a reader of this program's own, opened on the same path, and not
    // taken from the fields that the command filled, so the corrections compared later are
    // computed separately.
    OpenResult opened = OpenPreadReader(gridPath_);
    if (!opened.Reader) {
        throw Failure("cannot open the grid: " + Msg::OpenFailureReason(opened.Failure, opened.SystemError));
    }
    // This order of the corners fixes what k means everywhere else: CornerName, the node rows and
    // the weights printed by CellSteps all follow it.
    cell.Corners = {{{ws.CellRow, ws.CellCol},
                     {ws.CellRow, ws.CellCol + 1},
                     {ws.CellRow + 1, ws.CellCol},
                     {ws.CellRow + 1, ws.CellCol + 1}}};
    for (std::size_t k = 0; k < 4; ++k) {
        const auto [r, c] = cell.Corners[k];
        const std::optional<NodeRecord> node = ReadNode(*opened.Reader, g, r, c);
        if (!node) {
            throw Failure("cannot read node (" + std::to_string(r) + ", " + std::to_string(c) + ")");
        }
        cell.Records[k] = *node;
        // The codes count tenths of a millimetre and are kept here in centimetres: a code of 1234
        // becomes 12.34, which the division by 100 further on turns into 0.1234 m.
        ws.NodeDn[k] = node->DnCode / 100.0;
        ws.NodeDe[k] = node->DeCode / 100.0;
    }
    // The division turns centimetres into metres, so CorrDe and CorrDn can be added directly to
    // coordinates, unlike NodeDe and NodeDn, which stay in centimetres.
    ws.CorrDe = BilinearValue(ws) / 100.0;
    const std::array<double, 4> de = ws.NodeDe;
    // BilinearValue takes its node values from NodeDe, so the north values are put there for a
    // second call. The east values are restored afterwards, as CellSteps prints them as Δe;
    // without that, each node row would show Δn twice.
    ws.NodeDe = ws.NodeDn;
    ws.CorrDn = BilinearValue(ws) / 100.0;
    ws.NodeDe = de;
    return cell;
}

// Adds three steps to the table and moves the counter on by three. It also fills ws, from which
// the callers take CorrDe and CorrDn, so it has to run before the corrected coordinates are
// formed.
void Generator::CellSteps(int& step, double e07, double n07, WorkingSet& ws) {
    const GridHeader& g = app_.Ws().Header;
    const CellResult cell = Interpolate(e07, n07);
    ws = cell.Ws;

    const std::string s = std::to_string(step);
    doc_.Row(s,
             "cell row i = floor((N07 − " + FormatNumber(g.OriginNorth, Pattern::Origin) + ") / " +
                 FormatNumber(g.Spacing, Pattern::RowsOrSpacing) + ") + 1 [6.2]",
             std::to_string(ws.CellRow));
    doc_.Row("",
             "cell column j = floor((E − " + FormatNumber(g.OriginEast, Pattern::Origin) + ") / " +
                 FormatNumber(g.Spacing, Pattern::RowsOrSpacing) + ") + 1",
             std::to_string(ws.CellCol));
    doc_.Row("", "u = (E − (j − 1) · S) − E0", Metres(ws.CellU));
    doc_.Row("", "v = (N07 − (i − 1) · S) − N0", Metres(ws.CellV));
    ++step;

    static constexpr const char* CornerName[4] = {"south-west", "south-east", "north-west", "north-east"};
    for (std::size_t k = 0; k < 4; ++k) {
        const auto [r, c] = cell.Corners[k];
        const NodeRecord& node = cell.Records[k];
        doc_.Row(k == 0 ? std::to_string(step) : "",
                 "node k = " + std::to_string(k) + ", (" + std::to_string(r) + ", " + std::to_string(c) +
                     "), " + CornerName[k] + ", record at byte " + std::to_string(NodeOffset(g, r, c)) +
                     " [6.1]",
                 "DnCode " + std::to_string(node.DnCode) + ", DeCode " + std::to_string(node.DeCode) +
                     " → Δe = " + Fixed(ws.NodeDe[k] / 100.0, 4) +
                     " m, Δn = " + Fixed(ws.NodeDn[k] / 100.0, 4) + " m");
    }
    ++step;

    // These three values are for the table only; the corrections were already computed by
    // Interpolate. For u = 500 and v = 1000 in a cell of 2000 by 2000 m, h = 0.25, l = 0.5 and m =
    // 0.125.
    const double h = ws.CellU / ws.CellWidth;
    const double l = ws.CellV / ws.CellHeight;
    const double m = ((ws.CellV * ws.CellU) / ws.CellWidth) / ws.CellHeight;
    doc_.Row(std::to_string(step), "h = u / 2000, l = v / 2000, m = ((v · u) / 2000) / 2000 [6.3]",
             Fixed(h, 9) + ", " + Fixed(l, 9) + ", " + Fixed(m, 9));
    // The weights stand in the order of k. With h = 0.25, l = 0.5 and m = 0.125 they are 0.375,
    // 0.125, 0.375 and 0.125, which add up to 1, so four equal nodes give back their own value.
    doc_.Row("", "weights (1 − h) − l + m, h − m, l − m, m",
             Fixed(((1.0 - h) - l) + m, 9) + ", " + Fixed(h - m, 9) + ", " + Fixed(l - m, 9) + ", " +
                 Fixed(m, 9));
    doc_.Row("", "Δe interpolated", Metres(ws.CorrDe));
    doc_.Row("", "Δn interpolated", Metres(ws.CorrDn));
    ++step;
}

// Reads the fields as they are at this moment, so it has to be called after the command and before
// the window is reset or used for another conversion. The inputs only decide which rows get the
// typed mark.
void Generator::WindowTable(const std::vector<FieldId>& inputs) {
    doc_.Line();
    doc_.Line(
        "The window after the click (*typed* marks the fields that were typed and are left as they were):");
    doc_.Line();
    doc_.Line("| Field | Holds | Text |");
    doc_.Line("|---|---|---|");
    for (const FieldRow& f : WorksheetFields) {
        bool typed = false;
        for (const FieldId id : inputs) {
            typed = typed || id == f.Id;
        }
        doc_.Line("| `" + FieldName(f.Id) + "` | " + f.Meaning + " | `" + Field(f.Id) + "`" +
                  (typed ? " *typed*" : "") + " |");
    }
}

// From the typed X, Y, Z two branches start: one stays in HTRS07 and gives the TM07 position and
// its cell, the other goes through the Helmert shift to the uncorrected TM87 position. They meet
// at the end, where the corrections of the first are added to the second.
void Generator::FromHtrs07Xyz(const char* title, const char* x, const char* y, const char* z) {
    window_.Reset();
    window_.SetFieldText(Text2(0), x);
    window_.SetFieldText(Text2(1), y);
    window_.SetFieldText(Text2(4), z);
    // The command runs before the steps are computed, so a conversion that fails ends the example
    // before any of its rows are written.
    Run(app_.ConvertFromHtrs07Xyz());

    // The steps start from the typed texts and not from what the command left in the window, so
    // they do not inherit its results or their rounding.
    const double X = ParseNumber(x);
    const double Y = ParseNumber(y);
    const double Z = ParseNumber(z);
    const Cartesian shifted = Shift(HtrsToEgsa, X, Y, Z);
    const Geodetic g07 = ToGeodetic(X, Y, Z);
    const Projected p07 = ToTm(g07.Lat, g07.Lon);
    // The constant is negative, so adding it takes 2 000 000 m off the northing counted from the
    // equator. The grid is indexed by this reduced value, which is why CellSteps gets n07 and not
    // p07.N.
    const double n07 = p07.N + hte::tm::Tm07FalseNorthing;
    WorkingSet ws;
    const Geodetic g87 = ToGeodetic(shifted.X, shifted.Y, shifted.Z);
    const Projected p87 = ToTm(g87.Lat, g87.Lon);

    doc_.Line();
    doc_.Line("## 1. From HTRS07 X, Y, Z — " + std::string(title));
    doc_.Line();
    doc_.Line("Typed into HTRS07 X, Y, Z; button \"HTRS07 (X,Y,Z) --> All others\".");
    doc_.Line();
    doc_.TableHead();
    int step = 1;
    const char* names[3] = {"X", "Y", "Z"};
    const char* texts[3] = {x, y, z};
    const double values[3] = {X, Y, Z};
    Inputs(step, names, texts, values);
    doc_.Row(std::to_string(step), "X′ (ΕΓΣΑ-87), Helmert forward [5.2]", Metres(shifted.X));
    doc_.Row("", "Y′", Metres(shifted.Y));
    doc_.Row("", "Z′", Metres(shifted.Z));
    ++step;
    doc_.Row(std::to_string(step), "φ (HTRS07), Bowring [3.1]", Angle(g07.Lat));
    doc_.Row("", "λ", Angle(g07.Lon));
    doc_.Row("", "h", Metres(g07.Height));
    ++step;
    doc_.Row(std::to_string(step), "E, TM series [4.4]", Metres(p07.E));
    doc_.Row("", "N from the equator", Metres(p07.N));
    doc_.Row("", "N07 = N − 2 000 000 (TM07)", Metres(n07));
    ++step;
    CellSteps(step, p07.E, n07, ws);
    doc_.Row(std::to_string(step), "φ′ (ΕΓΣΑ-87) of X′, Y′, Z′, Bowring [3.1]", Angle(g87.Lat));
    doc_.Row("", "λ′", Angle(g87.Lon));
    doc_.Row("", "h′", Metres(g87.Height));
    ++step;
    doc_.Row(std::to_string(step), "E′, TM series [4.4]", Metres(p87.E));
    doc_.Row("", "N′ from the equator", Metres(p87.N));
    ++step;
    // TM87 has no false northing here, so the correction goes straight onto the northing from the
    // equator.
    const double e87 = p87.E + ws.CorrDe;
    const double n87 = p87.N + ws.CorrDn;
    doc_.Row(std::to_string(step), "TM87 E = E′ + Δe", Metres(e87));
    doc_.Row("", "TM87 N = N′ + Δn", Metres(n87));
    doc_.Row("", "TM87 H = h′", Metres(g87.Height));

    // The comparisons come after the rows, which does no harm because a mismatch discards the
    // whole document. The three typed fields are left out, being input and not results; the
    // corrections use their own pattern.
    Expect(Text4(5), Shown(shifted.X));
    Expect(Text4(6), Shown(shifted.Y));
    Expect(Text4(7), Shown(shifted.Z));
    Expect(Text2(5), Shown(p07.E));
    Expect(Text2(6), Shown(n07));
    Expect(Text2(7), Shown(g07.Height));
    Expect(Text4(2), Shown(e87));
    Expect(Text4(3), Shown(n87));
    Expect(Text4(4), Shown(g87.Height));
    Expect(Text4(0), FormatNumber(ws.CorrDe, Pattern::Correction));
    Expect(Text4(1), FormatNumber(ws.CorrDn, Pattern::Correction));
    WindowTable({Text2(0), Text2(1), Text2(4)});
}

// The typed position is already in TM07, so the cell can be found at once. The rest is a single
// chain: inverse projection, Cartesian HTRS07, Helmert shift, geodetic ΕΓΣΑ-87 and projection,
// with the corrections added at the end.
void Generator::FromTm07(const char* title, const char* e, const char* n, const char* h) {
    window_.Reset();
    window_.SetFieldText(Text2(5), e);
    window_.SetFieldText(Text2(6), n);
    window_.SetFieldText(Text2(7), h);
    Run(app_.ConvertFromTm07());

    const double E = ParseNumber(e);
    const double N07 = ParseNumber(n);
    const double H = ParseNumber(h);
    WorkingSet ws;
    // Subtracting the negative constant puts the 2 000 000 m back: 2498442.826 becomes
    // 4498442.826. FromTm needs this northing from the equator, while CellSteps needs the typed
    // one.
    const double N = N07 - hte::tm::Tm07FalseNorthing;
    const LatLon g07 = FromTm(E, N);
    const Cartesian c07 = ToCartesian(g07.Lat, g07.Lon, H);
    const Cartesian shifted = Shift(HtrsToEgsa, c07.X, c07.Y, c07.Z);
    const Geodetic g87 = ToGeodetic(shifted.X, shifted.Y, shifted.Z);
    const Projected p87 = ToTm(g87.Lat, g87.Lon);

    doc_.Line();
    doc_.Line("## 2. From TM07 E, N, H — " + std::string(title));
    doc_.Line();
    doc_.Line(
        "Typed into TM07 E, N, H; button \"HTRS07 (TM07) --> All others\". The cell is that of the typed");
    doc_.Line("position, so it comes first.");
    doc_.Line();
    doc_.TableHead();
    int step = 1;
    const char* names[3] = {"E", "N07", "H"};
    const char* texts[3] = {e, n, h};
    const double values[3] = {E, N07, H};
    Inputs(step, names, texts, values);
    CellSteps(step, E, N07, ws);
    doc_.Row(std::to_string(step), "N = N07 + 2 000 000, from the equator", Metres(N));
    ++step;
    doc_.Row(std::to_string(step), "φ (HTRS07), inverse TM series [4.5]", Angle(g07.Lat));
    doc_.Row("", "λ", Angle(g07.Lon));
    doc_.Row("", "h = H as typed", Metres(H));
    ++step;
    doc_.Row(std::to_string(step), "HTRS07 X [3.2]", Metres(c07.X));
    doc_.Row("", "HTRS07 Y", Metres(c07.Y));
    doc_.Row("", "HTRS07 Z", Metres(c07.Z));
    ++step;
    doc_.Row(std::to_string(step), "X′ (ΕΓΣΑ-87), Helmert forward [5.2]", Metres(shifted.X));
    doc_.Row("", "Y′", Metres(shifted.Y));
    doc_.Row("", "Z′", Metres(shifted.Z));
    ++step;
    doc_.Row(std::to_string(step), "φ′ (ΕΓΣΑ-87), Bowring [3.1]", Angle(g87.Lat));
    doc_.Row("", "λ′", Angle(g87.Lon));
    doc_.Row("", "h′", Metres(g87.Height));
    ++step;
    doc_.Row(std::to_string(step), "E′, TM series [4.4]", Metres(p87.E));
    doc_.Row("", "N′ from the equator", Metres(p87.N));
    ++step;
    const double e87 = p87.E + ws.CorrDe;
    const double n87 = p87.N + ws.CorrDn;
    doc_.Row(std::to_string(step), "TM87 E = E′ + Δe", Metres(e87));
    doc_.Row("", "TM87 N = N′ + Δn", Metres(n87));
    doc_.Row("", "TM87 H = h′", Metres(g87.Height));

    Expect(Text2(0), Shown(c07.X));
    Expect(Text2(1), Shown(c07.Y));
    Expect(Text2(4), Shown(c07.Z));
    Expect(Text4(5), Shown(shifted.X));
    Expect(Text4(6), Shown(shifted.Y));
    Expect(Text4(7), Shown(shifted.Z));
    Expect(Text4(2), Shown(e87));
    Expect(Text4(3), Shown(n87));
    Expect(Text4(4), Shown(g87.Height));
    Expect(Text4(0), FormatNumber(ws.CorrDe, Pattern::Correction));
    Expect(Text4(1), FormatNumber(ws.CorrDn, Pattern::Correction));
    WindowTable({Text2(5), Text2(6), Text2(7)});
}

// The reverse direction. The grid is indexed by TM07 position, which is not known yet, so the
// corrections are taken at the position that comes out of the shift alone. The names ending in u
// belong to that uncorrected position.
void Generator::FromTm87(const char* title, const char* e, const char* n, const char* h) {
    window_.Reset();
    window_.SetFieldText(Text4(2), e);
    window_.SetFieldText(Text4(3), n);
    window_.SetFieldText(Text4(4), h);
    Run(app_.ConvertFromTm87());

    const double E = ParseNumber(e);
    const double N = ParseNumber(n);
    const double H = ParseNumber(h);
    // The typed northing goes in unchanged, as TM87 counts it from the equator; only the TM07 side
    // of this method uses the false northing.
    const LatLon g87 = FromTm(E, N);
    const Cartesian c87 = ToCartesian(g87.Lat, g87.Lon, H);
    const Cartesian back = Shift(EgsaToHtrs, c87.X, c87.Y, c87.Z);
    const Geodetic g07u = ToGeodetic(back.X, back.Y, back.Z);
    const Projected p07u = ToTm(g07u.Lat, g07u.Lon);
    const double n07u = p07u.N + hte::tm::Tm07FalseNorthing;
    WorkingSet ws;

    doc_.Line();
    doc_.Line("## 3. From TM87 E, N, H — " + std::string(title));
    doc_.Line();
    doc_.Line("Typed into TM87 E, N, H; button \"ΕΓΣΑ-87 (TM87) --> All others\". This is the way back: the");
    doc_.Line("corrections are interpolated at the uncorrected TM07 position and subtracted from it.");
    doc_.Line();
    doc_.TableHead();
    int step = 1;
    const char* names[3] = {"E", "N", "H"};
    const char* texts[3] = {e, n, h};
    const double values[3] = {E, N, H};
    Inputs(step, names, texts, values);
    doc_.Row(std::to_string(step), "φ (ΕΓΣΑ-87), inverse TM series, no false northing [4.5]", Angle(g87.Lat));
    doc_.Row("", "λ", Angle(g87.Lon));
    doc_.Row("", "h = H as typed", Metres(H));
    ++step;
    doc_.Row(std::to_string(step), "ΕΓΣΑ-87 X [3.2]", Metres(c87.X));
    doc_.Row("", "ΕΓΣΑ-87 Y", Metres(c87.Y));
    doc_.Row("", "ΕΓΣΑ-87 Z", Metres(c87.Z));
    ++step;
    doc_.Row(std::to_string(step), "X″ (HTRS07), first-order inverse Helmert [5.2]", Metres(back.X));
    doc_.Row("", "Y″", Metres(back.Y));
    doc_.Row("", "Z″", Metres(back.Z));
    ++step;
    doc_.Row(std::to_string(step), "φ″ (HTRS07), Bowring [3.1]", Angle(g07u.Lat));
    doc_.Row("", "λ″", Angle(g07u.Lon));
    doc_.Row("", "h″", Metres(g07u.Height));
    ++step;
    doc_.Row(std::to_string(step), "E″, TM series [4.4]", Metres(p07u.E));
    doc_.Row("", "N″ from the equator", Metres(p07u.N));
    doc_.Row("", "N″ − 2 000 000 (uncorrected TM07)", Metres(n07u));
    ++step;
    CellSteps(step, p07u.E, n07u, ws);
    // Subtracted here, where the other two examples add: Δe and Δn lead from the shifted position
    // to TM87, and this goes the opposite way.
    const double e07 = p07u.E - ws.CorrDe;
    const double n07 = n07u - ws.CorrDn;
    doc_.Row(std::to_string(step), "TM07 E = E″ − Δe", Metres(e07));
    doc_.Row("", "TM07 N = (N″ − 2 000 000) − Δn", Metres(n07));
    doc_.Row("", "TM07 H = h″", Metres(g07u.Height));
    ++step;
    // The corrected position has moved in the plane, so latitude, longitude and X, Y, Z are
    // computed anew from it; the Cartesian values in back still belong to the uncorrected one. The
    // height is not touched by the grid, and g07u.Height is carried over.
    const double nEq = n07 - hte::tm::Tm07FalseNorthing;
    const LatLon g07 = FromTm(e07, nEq);
    const Cartesian c07 = ToCartesian(g07.Lat, g07.Lon, g07u.Height);
    doc_.Row(std::to_string(step), "N = TM07 N + 2 000 000, from the equator", Metres(nEq));
    ++step;
    doc_.Row(std::to_string(step), "φ (HTRS07) of the corrected TM07 position, inverse TM series [4.5]",
             Angle(g07.Lat));
    doc_.Row("", "λ", Angle(g07.Lon));
    ++step;
    doc_.Row(std::to_string(step), "HTRS07 X, with h″ [3.2]", Metres(c07.X));
    doc_.Row("", "HTRS07 Y", Metres(c07.Y));
    doc_.Row("", "HTRS07 Z", Metres(c07.Z));

    Expect(Text4(5), Shown(c87.X));
    Expect(Text4(6), Shown(c87.Y));
    Expect(Text4(7), Shown(c87.Z));
    Expect(Text2(5), Shown(e07));
    Expect(Text2(6), Shown(n07));
    Expect(Text2(7), Shown(g07u.Height));
    Expect(Text2(0), Shown(c07.X));
    Expect(Text2(1), Shown(c07.Y));
    Expect(Text2(4), Shown(c07.Z));
    Expect(Text4(0), FormatNumber(ws.CorrDe, Pattern::Correction));
    Expect(Text4(1), FormatNumber(ws.CorrDn, Pattern::Correction));
    // The table has to be written here, because the return trip below reuses the same window and
    // replaces these fields.
    WindowTable({Text4(2), Text4(3), Text4(4)});

    // The way there again, from the HTRS07 X, Y, Z just found: first as the window does it, from the texts
    // rounded to millimetres, then from the unrounded values, which leaves only what the model itself does
    // not give back (the first-order inverse shift, the correction taken in the uncorrected cell).
    const std::string x = Field(Text2(0));
    const std::string y = Field(Text2(1));
    const std::string z = Field(Text2(4));
    window_.Reset();
    window_.SetFieldText(Text2(0), x);
    window_.SetFieldText(Text2(1), y);
    window_.SetFieldText(Text2(4), z);
    Run(app_.ConvertFromHtrs07Xyz());
    // These steps repeat those of FromHtrs07Xyz on the full double values of c07, without passing
    // through any field text.
    const Cartesian there = Shift(HtrsToEgsa, c07.X, c07.Y, c07.Z);
    const Geodetic gThere = ToGeodetic(there.X, there.Y, there.Z);
    const Projected pThere = ToTm(gThere.Lat, gThere.Lon);
    const Geodetic gHere = ToGeodetic(c07.X, c07.Y, c07.Z);
    const Projected pHere = ToTm(gHere.Lat, gHere.Lon);
    // Interpolate is called directly and not through CellSteps, since this second cell belongs in
    // the comparison only and must not add rows or steps to the finished table.
    const CellResult cellThere = Interpolate(pHere.E, pHere.N + hte::tm::Tm07FalseNorthing);
    const double eThere = pThere.E + cellThere.Ws.CorrDe;
    const double nThere = pThere.N + cellThere.Ws.CorrDn;
    doc_.Line();
    doc_.Line("The way there again. Typing the HTRS07 X, Y, Z just found into their fields and pressing");
    doc_.Line(
        "\"HTRS07 (X,Y,Z) --> All others\" gives back TM87 E, N, H; the same conversion from the unrounded");
    doc_.Line(
        "X, Y, Z shows what the model itself leaves over, the residue of the first-order inverse shift and");
    doc_.Line("of the correction taken in the uncorrected cell ([formulas.md](formulas.md), section 7):");
    doc_.Line();
    doc_.Line("| | E | N | H |");
    doc_.Line("|---|---|---|---|");
    doc_.Line("| typed | `" + std::string(e) + "` | `" + n + "` | `" + h + "` |");
    // TM87 E, N and H are read after the second command, so these are its results and no longer
    // the texts typed at the start of the example.
    doc_.Line("| from the window's X, Y, Z | `" + Field(Text4(2)) + "` | `" + Field(Text4(3)) + "` | `" +
              Field(Text4(4)) + "` |");
    doc_.Line("| from the unrounded X, Y, Z | " + Metres(eThere) + " | " + Metres(nThere) + " | " +
              Metres(gThere.Height) + " |");
    // The factor turns metres into millimetres: a leftover of 0.00012 m is shown as 0.12 mm. The
    // sign is that of the returned value minus the typed one.
    doc_.Line("| difference from the typed values | " + Fixed((eThere - E) * 1000.0, 2) + " mm | " +
              Fixed((nThere - N) * 1000.0, 2) + " mm | " + Fixed((gThere.Height - H) * 1000.0, 2) + " mm |");
}

// Loads the grid, builds the whole document in memory and writes it only when each example has
// passed its comparisons. The result is the exit status, 0 or 1.
int Generate(const std::string& gridPath, const std::string& outputPath) {
    MemoryWindow window(gridPath);
    Application app(window);
    app.StartUp();
    app.LoadGrid();
    // Loading is judged by the application's state afterwards, and the window's first message, if
    // there is one, gives the reason.
    if (!app.GridLoaded()) {
        std::cerr << "htrs-egsa-examples: cannot load the grid " << gridPath
                  << (window.Messages().empty() ? std::string() : ": " + window.Messages().front()) << '\n';
        return 1;
    }
    Generator gen(gridPath, window, app);
    try {
        gen.Header();
        // Points inside the demo grid near three Greek cities: one in Attica, one in central Macedonia and
        // one on the north coast of Crete.
        gen.FromHtrs07Xyz("a point in Attica", "4608439.946", "2026303.003", "3903411.446");
        // The call order matters: the headings number the examples 1 to 3 inside the methods, and
        // the document keeps the order of the calls. The coordinates are passed as text because
        // they are typed into the fields and quoted exactly as written.
        gen.FromTm07("a point in central Macedonia", "410695.888", "2498442.826", "45.000");
        gen.FromTm87("a point on the north coast of Crete", "603980.393", "3911205.236", "60.000");
    } catch (const Failure& failure) {
        std::cerr << "htrs-egsa-examples: " << failure.what() << '\n';
        return 1;
    }
    const std::string text = gen.Text();
    if (outputPath == "-") {
        std::cout << text;
        return std::cout.good() ? 0 : 1;
    }
    // Binary mode keeps the line ends as single newlines on every platform, so the same numbers
    // give the same bytes. An existing file is emptied at this point, which is why the text is
    // completed first.
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes what is still buffered, so a disk that fills up at the end
    // is noticed too. A file that could not be opened leaves the stream in the same failed state,
    // and one test covers both.
    out.close();
    if (!out) {
        std::cerr << "htrs-egsa-examples: cannot write " << outputPath << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Both arguments are required and no others are accepted; a wrong count is told apart from a
    // failed run by status 2.
    if (argc != 3) {
        std::cerr
            << "usage: htrs-egsa-examples GRID OUTPUT\n"
               "  Writes the worked examples (Markdown) computed on GRID; OUTPUT - is standard output.\n";
        return 2;
    }
    return Generate(argv[1], argv[2]);
}
