// The rows that let a student check each step on a calculator: the stage that a step belongs to and why it
// is there, Bowring's p and θ, the Helmert shift as differences, every term of the two Transverse Mercator
// series, and at the end the scale factor, the convergence and the grid-to-ground reduction on both sides.
// Each row is worked out twice, from the steps' values and from the values that the command held, and the
// two must read the same (Agree), as every other row of the steps.
#include "explain/Explainer.h"

#include "explain/StepText.h"
#include "geodesy/Constants.h"
#include "geodesy/SeriesTerms.h"

#include <algorithm>
#include <cmath>

namespace hte::explain {

using namespace hte::engine;

using namespace hte::geodesy;

namespace {

// A sum of terms as a student writes it: "203.4370 - 1.3549 + 0.2015", the minus sign of the numbers.
std::string SumText(const std::array<double, 4>& terms) {
    // The first term keeps the sign that Fixed gives it, since no operator stands in front of it.
    // The later terms are split into an operator and a magnitude, so that a negative one reads " -
    // 1.3549" and not " + -1.3549".
    std::string text = Fixed(terms[0], 4);
    for (std::size_t k = 1; k < terms.size(); ++k) {
        const std::string t = Fixed(std::fabs(terms[k]), 4);
        // The minus is written only if a digit other than zero survives the rounding. A term of
        // -0.00001 becomes "0.0000" at four decimals, so it is joined with " + " and the row never
        // shows a subtracted zero.
        text += (terms[k] < 0.0 && t.find_first_not_of("0.") != std::string::npos ? " - " : " + ") + t;
    }
    return text;
}

// Twelve decimals serve the dimensionless quantities and the series terms in radians. On the
// Earth's radius 1e-12 radians is about 6 micrometres, so rounding a printed term does not show in
// a position given in millimetres.
std::string Ratio(double value) {
    return Fixed(value, 12);
}

double Degrees(double radians) {
    return radians * 180.0 / Pi;
}

} // namespace

// Writes the heading of a stage when the stage changes, so it has to be called before the rows
// that belong under that heading. Repeated calls for the same stage write nothing, while going
// back to an earlier stage writes its heading again.
void Explainer::StageRow(Stage stage) {
    if (stage == stage_) {
        return;
    }
    // Stored before the switch so that None is remembered too. After a None, the next real stage
    // gets its heading even if it is the one that was shown last.
    stage_ = stage;
    std::string text;
    switch (stage) {
    case Stage::Htrs:
        text =
            S("**The HTRS07 side.** The point as HTRS07 X, Y, Z and as TM07 E, N: the grid's cells lie on "
              "the TM07 plane, so the TM07 position is what finds the point's cell.",
              "**Η πλευρά του HTRS07.** Το σημείο ως HTRS07 X, Y, Z και ως TM07 E, N: τα κελιά του κανάβου "
              "βρίσκονται στο επίπεδο του TM07, άρα η θέση TM07 είναι αυτή που βρίσκει το κελί του "
              "σημείου.");
        break;
    case Stage::Shift:
        text = S("**The datum shift.** The seven-parameter Helmert moves the Cartesian position between the "
                 "HTRS07 and ΕΓΣΑ-87 frames, and the ΕΓΣΑ-87 position is projected (or lifted) by the same "
                 "series.",
                 "**Η αλλαγή datum.** Ο μετασχηματισμός Helmert επτά παραμέτρων μεταφέρει την καρτεσιανή "
                 "θέση ανάμεσα στα πλαίσια HTRS07 και ΕΓΣΑ-87, και η θέση ΕΓΣΑ-87 προβάλλεται (ή ανάγεται) "
                 "με τις ίδιες σειρές.");
        break;
    case Stage::Grid:
        text = S("**The grid.** The Helmert alone leaves TM87 off by up to decimetres; the corrections, "
                 "interpolated in the cell of the TM07 position, take that out.",
                 "**Ο κάναβος.** Ο Helmert μόνος του αφήνει το TM87 έως και δεκατόμετρα μακριά· οι "
                 "διορθώσεις, με παρεμβολή στο κελί της θέσης TM07, το διορθώνουν.");
        break;
    case Stage::None:
        return;
    }
    // The heading takes the middle one of three cells and leaves the outer two empty, so it fits
    // between the rows of a three-column table.
    doc_.Row({Markup(""), Localised(Markup(text), sep_), Markup("")});
}

// Both positions go through the same BowringTermsOf, so the two texts of a row can differ only
// because the coordinates passed in differ. The other row methods here follow the same pattern,
// with s for the steps and c for the command.
void Explainer::BowringRows(const Cartesian& steps, const Cartesian& command) {
    const BowringTerms s = BowringTermsOf(steps.X, steps.Y, steps.Z);
    const BowringTerms c = BowringTermsOf(command.X, command.Y, command.Z);
    Row("p = √(X² + Y²) [3.1]", Metres(s.p), Metres(c.p));
    Row("θ = atan((Z · a) / (p · b))", Angle(s.Theta), Angle(c.Theta));
    Row(S("ν = a / √(1 − e² · sin²φ), for h = p / cos φ − ν",
          "ν = a / √(1 − e² · sin²φ), για το h = p / cos φ − ν"),
        Metres(s.Nu), Metres(c.Nu));
}

// The parameter set p decides the direction of the shift, and both sides must use the same one.
// The rows give the change in each coordinate, to be added to the X, Y or Z that went in.
void Explainer::ShiftRows(const HelmertParameters& p, const Cartesian& steps, const Cartesian& command) {
    const ShiftTerms s = ShiftTermsOf(p, steps.X, steps.Y, steps.Z);
    const ShiftTerms c = ShiftTermsOf(p, command.X, command.Y, command.Z);
    Row(S("ds = s − 1, the scale change", "ds = s − 1, η μεταβολή κλίμακας"), Fixed(s.Ds, 9), Fixed(c.Ds, 9));
    // The order of the terms in each formula has to match the order in Terms[k], because SumText
    // prints them by index. SumText also takes its operators from the values, so a term written
    // with a minus here must already carry that minus in its value.
    static constexpr const char* Formulas[3] = {"ΔX = tX + ds · X + rZ · Y − rY · Z",
                                                "ΔY = tY + ds · Y − rZ · X + rX · Z",
                                                "ΔZ = tZ + ds · Z + rY · X − rX · Y"};
    for (std::size_t k = 0; k < 3; ++k) {
        // The total is Delta itself and not the sum of the printed terms. Four terms, each rounded
        // to four decimals, can together be off by up to 0.0002, so a sum made by hand may differ
        // slightly in the last digits.
        Row(Formulas[k], SumText(s.Terms[k]) + " = " + Metres(s.Delta[k]),
            SumText(c.Terms[k]) + " = " + Metres(c.Delta[k]));
    }
}

void Explainer::ExactInverseRow(const Cartesian& from, const Cartesian& commandFrom,
                                const Cartesian& firstOrder, const Cartesian& commandFirstOrder) {
    // The forward parameters are passed although the shift runs backwards, because the exact
    // inverse undoes the forward transformation: it takes off t and then applies R⁻¹. The result
    // is compared with the first-order position that the caller supplies.
    const Cartesian exact = ExactInverseShift(HtrsToEgsa, from.X, from.Y, from.Z);
    const Cartesian commandExact = ExactInverseShift(HtrsToEgsa, commandFrom.X, commandFrom.Y, commandFrom.Z);
    // The differences are too small to read in metres: 0.0000123 m is shown as "0.012 mm".
    const auto mm = [](double value) { return Fixed(value * 1000.0, 3) + " mm"; };
    Row(S("for comparison, the exact inverse X = R⁻¹(X′ − t) [5.2]: X − X″",
          "για σύγκριση, ο ακριβής αντίστροφος X = R⁻¹(X′ − t) [5.2]: X − X″"),
        mm(exact.X - firstOrder.X), mm(commandExact.X - commandFirstOrder.X));
    Row("Y − Y″", mm(exact.Y - firstOrder.Y), mm(commandExact.Y - commandFirstOrder.Y));
    Row("Z − Z″", mm(exact.Z - firstOrder.Z), mm(commandExact.Z - commandFirstOrder.Z));
}

// Lists the auxiliary quantities first, in the order in which a calculator needs them, and then
// the series terms built from them. Each term's row can therefore be worked out from values
// already shown.
void Explainer::ForwardRows(const LatLon& steps, const LatLon& command) {
    const ForwardTerms s = ForwardTermsOf(steps.Lat, steps.Lon);
    const ForwardTerms c = ForwardTermsOf(command.Lat, command.Lon);
    Row("ν = a / √(1 − e² · sin²φ) [4.4]", Metres(s.Nu), Metres(c.Nu));
    Row("T = tan²φ", Ratio(s.T), Ratio(c.T));
    Row("C = e′² · cos²φ", Ratio(s.C), Ratio(c.C));
    Row(S("A = cos φ · (λ − λ0), radians", "A = cos φ · (λ − λ0), σε ακτίνια"), Ratio(s.A), Ratio(c.A));
    Row(S("M(φ), meridian arc [4.3]", "M(φ), τόξο μεσημβρινού [4.3]"), Metres(s.M), Metres(c.M));
    // These are odd powers of A, so the terms change sign with the side of the central meridian
    // λ0. They add up to the offset from that meridian; the false easting of 500000, which
    // InverseRows takes off in D, is not among them.
    static constexpr const char* ETerms[3] = {"k0 · ν · A", "k0 · ν · (1 − T + C) · A³/6",
                                              "k0 · ν · (5 − 18T + T² + 72C − 58e′²) · A⁵/120"};
    // After the meridian arc come even powers of A, so two points at the same latitude and equally
    // far east and west of λ0 get the same N terms.
    static constexpr const char* NTerms[4] = {"k0 · M", "k0 · ν · tan φ · A²/2",
                                              "k0 · ν · tan φ · (5 − T + 9C + 4C²) · A⁴/24",
                                              "k0 · ν · tan φ · (61 − 58T + T² + 600C − 330e′²) · A⁶/720"};
    for (std::size_t k = 0; k < 3; ++k) {
        Row(S("E term ", "όρος του E ") + std::to_string(k + 1) + ": " + ETerms[k], Metres(s.E[k]),
            Metres(c.E[k]));
    }
    for (std::size_t k = 0; k < 4; ++k) {
        Row(S("N term ", "όρος του N ") + std::to_string(k + 1) + ": " + NTerms[k], Metres(s.N[k]),
            Metres(c.N[k]));
    }
}

// N enters through μ, which leads to φ1 and from there to ν1, ρ1, T1 and C1. E enters only in D,
// so the order of the rows follows the dependence of the values.
void Explainer::InverseRows(double E, double N, double commandE, double commandN) {
    const InverseTerms s = InverseTermsOf(E, N);
    const InverseTerms c = InverseTermsOf(commandE, commandN);
    Row(S("μ = (N / k0) / [a · (1 − e²/4 − 3e⁴/64 − 5e⁶/256)], rectifying latitude [4.5]",
          "μ = (N / k0) / [a · (1 − e²/4 − 3e⁴/64 − 5e⁶/256)], ορθωτικό πλάτος [4.5]"),
        Angle(s.Mu), Angle(c.Mu));
    Row("e1 = (1 − √(1 − e²)) / (1 + √(1 − e²))", Ratio(s.E1), Ratio(c.E1));
    Row(S("φ1, footpoint latitude (to sin 6μ)", "φ1, πλάτος του ποδός (έως sin 6μ)"), Angle(s.Phi1),
        Angle(c.Phi1));
    Row("ν1 = a / √(1 − e² · sin²φ1)", Metres(s.Nu1), Metres(c.Nu1));
    Row("ρ1 = a · (1 − e²) / √((1 − e² · sin²φ1)³)", Metres(s.Rho1), Metres(c.Rho1));
    Row("T1 = tan²φ1", Ratio(s.T1), Ratio(c.T1));
    Row("C1 = e′² · cos²φ1", Ratio(s.C1), Ratio(c.C1));
    // D plays the part that A has in the forward series. With E = 600000, ν1 near 6386000 m and k0
    // close to 1, it is about 0.0157, which is why the higher powers fade quickly.
    Row("D = (E − 500000) / (ν1 · k0)", Ratio(s.D), Ratio(c.D));
    static constexpr const char* PhiTerms[3] = {
        "(ν1 · tan φ1 / ρ1) · D²/2", "(ν1 · tan φ1 / ρ1) · (5 + 3T1 + 10C1 − 4C1² − 9e′²) · D⁴/24",
        "(ν1 · tan φ1 / ρ1) · (61 + 90T1 + 298C1 + 45T1² − 252e′² − 3C1²) · D⁶/720"};
    static constexpr const char* LamTerms[3] = {"D / cos φ1", "(1 + 2T1 + C1) · D³/6 / cos φ1",
                                                "(5 − 2C1 + 28T1 − 3C1² + 8e′² + 24T1²) · D⁵/120 / cos φ1"};
    // The sign tells how each term enters the sum: φ is φ1 minus the first term, plus the second,
    // minus the third. For λ the signs are the opposite ones, starting from λ0, so the two arrays
    // must not be swapped.
    static constexpr const char* PhiSigns[3] = {"−", "+", "−"};
    static constexpr const char* LamSigns[3] = {"+", "−", "+"};
    for (std::size_t k = 0; k < 3; ++k) {
        Row(S("φ term ", "όρος του φ ") + std::to_string(k + 1) + " (" + PhiSigns[k] + "): " + PhiTerms[k] +
                S(", radians", ", σε ακτίνια"),
            Ratio(s.Phi[k]), Ratio(c.Phi[k]));
    }
    for (std::size_t k = 0; k < 3; ++k) {
        Row(S("λ term ", "όρος του λ ") + std::to_string(k + 1) + " (" + LamSigns[k] + "): " + LamTerms[k] +
                S(", radians", ", σε ακτίνια"),
            Ratio(s.Lam[k]), Ratio(c.Lam[k]));
    }
}

// Only collects the values of one side and writes nothing. Each side has to be added before
// ScaleTable is called, or it will be absent from the table.
void Explainer::Side(const char* name, const LatLon& g, double h, const WorkingSet& held) {
    sides_.push_back({name, g, h, {held.Lat, held.Lon}, held.Height});
}

void Explainer::ScaleTable() {
    // Without any side, neither the introducing paragraph nor an empty table is written.
    if (sides_.empty()) {
        return;
    }
    // TM07 first, as the window's HTRS07 side comes first.
    std::stable_sort(sides_.begin(), sides_.end(),
                     [](const SideValues& x, const SideValues& y) { return x.Name < y.Name; });
    doc_.Paragraph({T("Scale factor, meridian convergence and the grid-to-ground reduction at the point, on "
                      "each side [4.6]:",
                      "Συντελεστής κλίμακας, σύγκλιση των μεσημβρινών και αναγωγή από το έδαφος στο "
                      "επίπεδο της προβολής στο σημείο, σε κάθε πλευρά [4.6]:")});
    doc_.Table({T("Grid", "Προβολή"), T("Quantity", "Μέγεθος"), T("Value", "Τιμή")});
    for (const SideValues& side : sides_) {
        const PointScale s = PointScaleOf(side.Steps.Lat, side.Steps.Lon, side.Height);
        const PointScale c = PointScaleOf(side.Command.Lat, side.Command.Lon, side.CommandHeight);
        // Puts the side's name on the first row of its group alone and leaves that cell blank
        // below. Agree turns the steps' text and the command's text into the one value shown.
        const auto row = [&](const std::string& quantity, const std::string& steps,
                             const std::string& command, bool first) {
            doc_.Row({Markup(first ? side.Name : ""), Localised(Markup(quantity), sep_),
                      Localised(Markup(Agree(steps, command)), sep_)});
        };
        row(S("k = k0 · [1 + (1 + C) · A²/2 + (5 − 4T + 42C + 13C² − 28e′²) · A⁴/24 + (61 − 148T + 16T²) · "
              "A⁶/720], scale factor",
              "k = k0 · [1 + (1 + C) · A²/2 + (5 − 4T + 42C + 13C² − 28e′²) · A⁴/24 + (61 − 148T + 16T²) · "
              "A⁶/720], συντελεστής κλίμακας"),
            Fixed(s.K, 10), Fixed(c.K, 10), true);
        row(S("γ = A · tan φ · [1 + (1 + 3C + 2C²) · A²/3 + (2 − T) · A⁴/15], meridian convergence (grid "
              "north east of true north when positive)",
              "γ = A · tan φ · [1 + (1 + 3C + 2C²) · A²/3 + (2 − T) · A⁴/15], σύγκλιση των μεσημβρινών "
              "(θετική όταν ο βορράς της προβολής είναι ανατολικά του αληθούς βορρά)"),
            Angle(Degrees(s.Gamma), s.Gamma), Angle(Degrees(c.Gamma), c.Gamma), false);
        // The geometric mean of the two principal radii of curvature gives one radius for all
        // directions, which the height reduction in the combined factor uses.
        row(S("R = √(ρ · ν), mean radius at φ", "R = √(ρ · ν), μέση ακτίνα στο φ"), Metres(s.R), Metres(c.R),
            false);
        row(S("h, ellipsoidal height", "h, ελλειψοειδές ύψος"), Metres(s.Height), Metres(c.Height), false);
        // The height part R / (R + h) is 1 at h = 0, where the combined factor equals k. With k =
        // 0.9996, R = 6371000 m and h = 500 m it is about 0.9999215, and the product about
        // 0.9995216.
        row(S("combined factor k · R / (R + h)", "συνδυασμένος συντελεστής k · R / (R + h)"),
            Fixed(s.Combined, 10), Fixed(c.Combined, 10), false);
        // The factor 100000 is the number of centimetres in a kilometre. A combined factor of
        // 0.9995216 gives 999.5216 m and -47.8 cm per km; a negative figure means that the grid
        // distance is shorter than the one on the ground.
        row(S("1 km on the ground is, on the grid", "1 km στο έδαφος είναι, στο επίπεδο της προβολής"),
            Fixed(1000.0 * s.Combined, 4) + " m (" + Fixed((s.Combined - 1.0) * 100000.0, 1) +
                S(" cm per km)", " cm ανά km)"),
            Fixed(1000.0 * c.Combined, 4) + " m (" + Fixed((c.Combined - 1.0) * 100000.0, 1) +
                S(" cm per km)", " cm ανά km)"),
            false);
    }
}

} // namespace hte::explain
