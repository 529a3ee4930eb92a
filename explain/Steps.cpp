// The steps of the three conversion commands, in the order in which each command performs them, and the
// steps of the latitude and longitude forms before the command that they go through. Each value is
// computed by the geodesy routine that the command calls and checked against what the command held.
#include "engine/Routines.h"
#include "explain/Explainer.h"

#include "base/Finite.h"

#include "explain/StepText.h"
#include "geodesy/DatumShift.h"
#include "geodesy/TransverseMercator.h"

#include <cmath>

namespace hte::explain {

using namespace hte::base;
using namespace hte::engine;

using namespace hte::geodesy;

namespace {

// The projection of the latitude and longitude that the command held: E and the northing from the
// equator, which the command overwrites with the TM07 northing before it shows anything.
Projected ProjectedOf(const WorkingSet& held) {
    // Works on a copy because GeodeticToTm writes its result into CurX and CurY. The held record
    // must keep the values that the command showed, since the rows that follow still compare
    // against them.
    WorkingSet ws = held;
    GeodeticToTm(ws);
    // This gives the northing before 2 000 000 is taken off and before any correction is added,
    // neither of which can be seen in the record's own CurY any more.
    return {ws.CurX, ws.CurY};
}

Cartesian CurOf(const WorkingSet& ws) {
    // What Cur holds depends on the stage of the record. It is a Cartesian position in the record
    // for ΕΓΣΑ-87 X, but E and N in the records for TM07 and TM87, so call this only where X, Y, Z
    // are still in place.
    return {ws.CurX, ws.CurY, ws.CurZ};
}

Cartesian ShiftOf(const WorkingSet& ws) {
    // The result of the datum shift is kept apart from Cur, so one record can supply both sides of
    // a shift: CurOf the position that went in, ShiftOf the one that came out.
    return {ws.ShiftX, ws.ShiftY, ws.ShiftZ};
}

} // namespace

void Explainer::CartesianRows(const std::array<std::string, 3>& names, const Cartesian& c,
                              const Cartesian& command) {
    // Both sides are turned into text with four decimals before they are compared, so a difference
    // that does not show at 0.1 mm passes: 1.00001 and 1.00004 both read 1.0000 m.
    Row(names[0], Metres(c.X), Metres(command.X));
    Row(names[1], Metres(c.Y), Metres(command.Y));
    Row(names[2], Metres(c.Z), Metres(command.Z));
}

void Explainer::GeodeticSteps(const Form& form, const std::array<std::string, 3>& texts,
                              const GeodeticReading& geo) {
    // This function takes three steps, which is why the introductions in Prose say that the
    // command's own steps start at step 4. Adding or removing a Step() here makes those texts
    // wrong. The rows carry no command value, because the command has not yet run on anything at
    // this point; the comparison of texts further down does the checking.
    Step();
    Row(Markup(S("φ typed, as read; radians with the shortened π [2]",
                 "φ όπως πληκτρολογήθηκε και διαβάστηκε· ακτίνια με το συντομευμένο π [2]")),
        Verbatim(texts[0]) + Markup(" → " + Angle(geo.LatDegrees, geo.LatRadians)));
    Row(Markup(S("λ typed, as read", "λ όπως πληκτρολογήθηκε και διαβάστηκε")),
        Verbatim(texts[1]) + Markup(" → " + Angle(geo.LonDegrees, geo.LonRadians)));
    Row(Markup(S("h typed, as read", "h όπως πληκτρολογήθηκε και διαβάστηκε")),
        Verbatim(texts[2]) + Markup(" → " + Metres(geo.Height)));

    // form.Command is the button that the form goes through, not the form itself, and it decides
    // whether φ, λ are projected or turned into a Cartesian position.
    const bool toTm87 = form.Command == InputForm::Tm87;
    std::array<double, 3> computed{};
    Step();
    if (toTm87) {
        // The northing is used as it comes, counted from the equator. TM87 has no false northing
        // here, whereas the TM07 steps pass theirs through ToTm07Northing.
        const Projected p = ToTm(geo.LatRadians, geo.LonRadians);
        Row(S("TM87 E, TM series, no false northing [4.4]", "TM87 E, σειρές TM, χωρίς ψευδή τεταγμένη [4.4]"),
            Metres(p.E));
        Row("TM87 N", Metres(p.N));
        computed = {p.E, p.N, geo.Height};
    } else {
        const Cartesian c = ToCartesian(geo.LatRadians, geo.LonRadians, geo.Height);
        Row("HTRS07 X [3.2]", Metres(c.X));
        Row("HTRS07 Y", Metres(c.Y));
        Row("HTRS07 Z", Metres(c.Z));
        computed = {c.X, c.Y, c.Z};
    }

    // The converter's texts must be these values as the window writes them; the height of the geo87 form
    // goes to the command as it was typed.
    static constexpr const char* Names07[3] = {"X", "Y", "Z"};
    static constexpr const char* Names87[3] = {"E", "N", "H"};
    Step();
    // The number of leading values that are rounded. For TM87 it is 2, so the third text comes
    // from texts[2] and computed[2] is not formatted; for X, Y, Z it is 3. A value of 12.3456 m
    // goes on as 12.346 m.
    const std::size_t rounded = toTm87 ? 2 : 3;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string name = toTm87 ? Names87[k] : Names07[k];
        const std::string text = k < rounded ? FormatNumber(computed[k], Pattern::Coordinate) : texts[2];
        // The texts are compared, not the numbers, because the command reads these texts. A
        // difference in one character would mean that the steps explain another input, so it ends
        // the explanation before the row is written.
        if (text != geo.CommandTexts[k]) {
            throw Failure("the converter gives " + name + " \"" + geo.CommandTexts[k] + "\", the steps \"" +
                          text + "\"");
        }
        Row(Markup(k < rounded ? name + S(" rounded to 1 mm, as the window writes it [9]",
                                          " στρογγυλεμένο στο 1 mm, όπως το γράφει το παράθυρο [9]")
                               : name + S(" = h as typed, not rounded",
                                          " = h όπως πληκτρολογήθηκε, χωρίς στρογγύλευση")),
            Verbatim(text));
    }
}

CommandOutcome Explainer::InputStep(const Form& form, const std::array<std::string, 3>& texts,
                                    const std::array<double, 3>& values) {
    const FormProse& prose = ProseOf(form.Id);
    Step();
    for (std::size_t k = 0; k < 3; ++k) {
        // What the command reads from the field, as it reads it.
        const double read = conversion_.CommandInput[k];
        // Kept for the inverse projections: FromTm07 and FromTm87 hand these to InverseRows as the
        // command's side, next to the values the steps use.
        commandTyped_[k] = read;
        Inline value = Verbatim(texts[k]) + Markup(" → " + Agree(Metres(values[k]), Metres(read)));
        // Whole is false when part of the text was left unread. The row then shows the typed text,
        // the value taken from it and the note that explains the gap.
        if (!ReadNumber(texts[k], ",").Whole) {
            value = value + Markup(ReadNoteInStep(lang_, values[k]));
        }
        Row(Markup(std::string(prose.InputNames[k]) +
                   S(" typed, as read", " όπως πληκτρολογήθηκε και διαβάστηκε")),
            value);
    }
    // The first two must be given; the third may be 0. Then none may be infinite.
    if (values[0] == 0.0 || values[1] == 0.0) {
        // Zero is tested before finiteness, and the order decides the outcome: 0, infinity, 5 ends
        // as zero input, not as not finite. CheckWindow compares this outcome with the command's
        // own. Negative zero also counts as zero, while a NaN fails both comparisons and is caught
        // by the next test.
        return Stop(CommandOutcome::ZeroInput, WhyZero(lang_, prose), ZeroMessageOf(form.Id));
    }
    if (!AllFinite({values[0], values[1], values[2]})) {
        // No field has been recorded by Shows yet, so the reason given is the one about a typed
        // value.
        return StopNonFinite();
    }
    return CommandOutcome::Done;
}

CommandOutcome Explainer::ShiftStep(const Cartesian& from, const Cartesian& shifted) {
    // The caller passes the shifted position in, because it needs the same result again for TM87.
    // This step only shows it, checks it and registers the three fields it fills.
    StageRow(Stage::Shift);
    Step();
    // The command's X, Y, Z as it showed X′: the position it shifted.
    ShiftRows(HtrsToEgsa, from, CurOf(Held(Text4(5))));
    // The record for ΕΓΣΑ-87 X holds the position before the shift in Cur and the one after it in
    // Shift, so the inputs and results of this step are checked against the same moment of the
    // command.
    CartesianRows(
        {S("X′ (ΕΓΣΑ-87), Helmert forward [5.2]", "X′ (ΕΓΣΑ-87), ευθύς μετασχηματισμός Helmert [5.2]"), "Y′",
         "Z′"},
        shifted, ShiftOf(Held(Text4(5))));
    return ShowsAll({Text4(5), Text4(6), Text4(7)}, shifted) ? CommandOutcome::Done : StopNonFinite();
}

CommandOutcome Explainer::ShiftedAsTm87(const Cartesian& shifted, CommandOutcome cell, const WorkingSet& ws,
                                        const char* latitudeEn, const char* latitudeEl) {
    // The last part of both forward commands: Bowring, projection, then the corrections. The
    // callers have already returned on NonFinite and FarOutside, so cell is Done when ws holds
    // corrections, and otherwise says why there are none.
    const Geodetic g87 = ToGeodetic(shifted.X, shifted.Y, shifted.Z);
    const Projected p87 = ToTm(g87.Lat, g87.Lon);
    // The command's EGSA-87 position and projection, corrected or not, as it showed TM87 H.
    const WorkingSet& held = Held(Text4(4));
    // With corrections, the record's CurX and CurY already hold the final TM87 E, N. If E′ is
    // 500000.00 and Δe is 0.05, CurX is 500000.05, so E′ and N′ have to be projected again from
    // the held φ′, λ′.
    const Projected heldP = ProjectedOf(held);
    StageRow(Stage::Shift);
    Step();
    BowringRows(shifted, ShiftOf(Held(Text4(5))));
    Row(S(latitudeEn, latitudeEl), Angle(g87.Lat), Angle(held.Lat));
    Row("λ′", Angle(g87.Lon), Angle(held.Lon));
    Row("h′", Metres(g87.Height), Metres(held.Height));
    Step();
    ForwardRows({g87.Lat, g87.Lon}, {held.Lat, held.Lon});
    Row(S("E′, TM series [4.4]", "E′, σειρές TM [4.4]"), Metres(p87.E), Metres(heldP.E));
    Row(S("N′ from the equator", "N′ από τον ισημερινό"), Metres(p87.N), Metres(heldP.N));
    Side("TM87", {g87.Lat, g87.Lon}, g87.Height, held);
    StageRow(Stage::Grid);
    Step();
    if (cell == CommandOutcome::Done) {
        // The corrections are added on the way to TM87. Tm87Corrected subtracts them on the way
        // back, so the two signs must be kept opposite.
        const double e87 = p87.E + ws.CorrDe;
        const double n87 = p87.N + ws.CorrDn;
        Row("TM87 E = E′ + Δe", Metres(e87), Metres(held.CurX));
        Row("TM87 N = N′ + Δn", Metres(n87), Metres(held.CurY));
        Row("TM87 H = h′", Metres(g87.Height), Metres(held.Height));
        // Shows also registers the text that CheckWindow expects. The && stops at the first value
        // that is not finite, so the reason names that field; the ones left unregistered do not
        // matter, since CheckWindow ignores the registered texts after such a stop.
        if (!(Shows(Text4(2), e87) && Shows(Text4(3), n87))) {
            return StopNonFinite();
        }
    } else {
        // The uncorrected E′, N′ have been shown as steps, but the window does not present them as
        // TM87, so both fields are registered as empty.
        Row(S("TM87 E, N: no Δe, Δn for this point", "TM87 E, N: χωρίς Δe, Δn για αυτό το σημείο"),
            S("left empty", "μένουν κενά"));
        Row("TM87 H = h′", Metres(g87.Height), Metres(held.Height));
        Empties({Text4(2), Text4(3)});
    }
    // The height takes no correction, so it is expected in the window with or without a cell.
    if (!Shows(Text4(4), g87.Height)) {
        return StopNonFinite();
    }
    // Passes the cell's outcome on, so a point without corrections is not reported as completed
    // even though the steps ran to the end.
    return cell;
}

// φ, λ of an inverse projection with the typed height, and the Cartesian position of the three, checked
// against the command as it showed the first of fields; false when a field's value is not finite.
bool Explainer::InverseSteps(const std::array<double, 4>& en, const LatLon& g, double h,
                             const std::string& latitude, const std::array<std::string, 3>& names,
                             const std::array<FieldId, 3>& fields, Cartesian& c) {
    // Held returns by value; binding the result to a const reference keeps that copy alive to the
    // end of the function. The same pattern is used wherever a held record is named.
    const WorkingSet& held = Held(fields[0]);
    Step();
    // The order in en is fixed: E and N of the steps first, then E and N as the command had them,
    // both with N counted from the equator.
    InverseRows(en[0], en[1], en[2], en[3]);
    Row(latitude, Angle(g.Lat), Angle(held.Lat));
    Row("λ", Angle(g.Lon), Angle(held.Lon));
    Row(S("h = H as typed", "h = H όπως πληκτρολογήθηκε"), Metres(h), Metres(held.Height));
    // The result is stored in the caller's variable before the finiteness test, so c is set even
    // when the function returns false.
    c = ToCartesian(g.Lat, g.Lon, h);
    Step();
    CartesianRows(names, c, CurOf(held));
    return ShowsAll(fields, c);
}

CommandOutcome Explainer::FromHtrs07Xyz(const std::array<double, 3>& typed) {
    const auto [X, Y, Z] = typed;
    // The shift comes first although TM87 is needed only at the end, because the command fills the
    // ΕΓΣΑ-87 fields first. The step numbers and the point at which a value that is not finite
    // stops the run depend on this order.
    if (const CommandOutcome shifted = ShiftStep({X, Y, Z}, Shift(HtrsToEgsa, X, Y, Z));
        shifted != CommandOutcome::Done) {
        return shifted;
    }
    const Geodetic g07 = ToGeodetic(X, Y, Z);
    const Projected p07 = ToTm(g07.Lat, g07.Lon);
    // Takes the 2 000 000 m off: a northing of 4 200 000 from the equator becomes a TM07 northing
    // of 2 200 000.
    const double n07 = ToTm07Northing(p07.N);
    // The command's HTRS07 position and TM07 E, N as it showed TM07 E.
    const WorkingSet& held = Held(Text2(5));
    StageRow(Stage::Htrs);
    Step();
    // The typed X, Y, Z are taken from the earlier record, because in the one for TM07 E the
    // projection has already replaced CurX and CurY.
    BowringRows({X, Y, Z}, CurOf(Held(Text4(5))));
    Row("φ (HTRS07), Bowring [3.1]", Angle(g07.Lat), Angle(held.Lat));
    Row("λ", Angle(g07.Lon), Angle(held.Lon));
    Row("h", Metres(g07.Height), Metres(held.Height));
    Step();
    ForwardRows({g07.Lat, g07.Lon}, {held.Lat, held.Lon});
    Row(S("E, TM series [4.4]", "E, σειρές TM [4.4]"), Metres(p07.E), Metres(held.CurX));
    Row(S("N from the equator", "N από τον ισημερινό"), Metres(p07.N), Metres(ProjectedOf(held).N));
    Row("N07 = N − 2 000 000 (TM07)", Metres(n07), Metres(held.CurY));
    Side("TM07", {g07.Lat, g07.Lon}, g07.Height, held);
    if (!(Shows(Text2(5), p07.E) && Shows(Text2(6), n07) && Shows(Text2(7), g07.Height))) {
        return StopNonFinite();
    }
    WorkingSet ws;
    // CellSteps fills ws with Δe and Δn, and they are read later only if it returns Done.
    const CommandOutcome cell = CellSteps(p07.E, n07, ws);
    // Only these two outcomes end the command. Outside the grid, or with a node that could not be
    // read, it goes on to TM87 H and leaves E and N empty.
    if (cell == CommandOutcome::NonFinite || cell == CommandOutcome::FarOutside) {
        return cell;
    }
    return ShiftedAsTm87(Shift(HtrsToEgsa, X, Y, Z), cell, ws, "φ′ (ΕΓΣΑ-87) of X′, Y′, Z′, Bowring [3.1]",
                         "φ′ (ΕΓΣΑ-87) των X′, Y′, Z′, Bowring [3.1]");
}

CommandOutcome Explainer::FromTm07(const std::array<double, 3>& typed) {
    const auto [E, N07, H] = typed;
    WorkingSet ws;
    // The typed E, N are already the TM07 position, so the cell can be found before anything else
    // is computed. The corrections wait in ws until the TM87 step at the end.
    const CommandOutcome cell = CellSteps(E, N07, ws);
    if (cell == CommandOutcome::NonFinite || cell == CommandOutcome::FarOutside) {
        return cell;
    }
    // The projection formulas count from the equator, so 2 000 000 goes back on: 2 200 000 becomes
    // 4 200 000. The command's side uses the record of the cell stage, where CurY still holds the
    // TM07 northing.
    const double N = FromTm07Northing(N07);
    StageRow(Stage::Htrs);
    Step();
    Row(S("N = N07 + 2 000 000, from the equator", "N = N07 + 2 000 000, από τον ισημερινό"), Metres(N),
        Metres(FromTm07Northing(Held(Text3(0)).CurY)));
    const LatLon g07 = FromTm(E, N);
    Cartesian c07;
    // The first pair is what the steps use and the second what the command read from its fields;
    // the command's northing needs the same 2 000 000 added before the two can be compared.
    if (!InverseSteps({E, N, commandTyped_[0], FromTm07Northing(commandTyped_[1])}, g07, H,
                      S("φ (HTRS07), inverse TM series [4.5]", "φ (HTRS07), αντίστροφες σειρές TM [4.5]"),
                      {"HTRS07 X [3.2]", "HTRS07 Y", "HTRS07 Z"}, InputFieldsOf(InputForm::Xyz07), c07)) {
        return StopNonFinite();
    }
    Side("TM07", g07, H, Held(Text2(0)));
    const Cartesian shifted = Shift(HtrsToEgsa, c07.X, c07.Y, c07.Z);
    if (const CommandOutcome step = ShiftStep(c07, shifted); step != CommandOutcome::Done) {
        return step;
    }
    // The cell outcome found at the start is used only here, since the corrections apply to the
    // TM87 coordinates and not to the Cartesian ones.
    return ShiftedAsTm87(shifted, cell, ws, "φ′ (ΕΓΣΑ-87), Bowring [3.1]", "φ′ (ΕΓΣΑ-87), Bowring [3.1]");
}

CommandOutcome Explainer::FromTm87(const std::array<double, 3>& typed) {
    const auto [E, N, H] = typed;
    // N goes into the inverse projection unchanged, because TM87 northings are already counted
    // from the equator.
    const LatLon g87 = FromTm(E, N);
    Cartesian c87;
    StageRow(Stage::Shift);
    if (!InverseSteps({E, N, commandTyped_[0], commandTyped_[1]}, g87, H,
                      S("φ (ΕΓΣΑ-87), inverse TM series, no false northing [4.5]",
                        "φ (ΕΓΣΑ-87), αντίστροφες σειρές TM, χωρίς ψευδή τεταγμένη [4.5]"),
                      {"ΕΓΣΑ-87 X [3.2]", "ΕΓΣΑ-87 Y", "ΕΓΣΑ-87 Z"}, {Text4(5), Text4(6), Text4(7)}, c87)) {
        return StopNonFinite();
    }
    Side("TM87", g87, H, Held(Text4(5)));
    // Runs the shift the other way, from ΕΓΣΑ-87 to HTRS07, before any grid correction. The
    // position it gives is therefore called uncorrected until Tm87Corrected has taken Δe and Δn
    // off.
    const Cartesian back = Shift(EgsaToHtrs, c87.X, c87.Y, c87.Z);
    // The command's uncorrected HTRS07 position and TM07 E, N as it first showed TM07 E.
    const WorkingSet& held = Held(Text2(5));
    Step();
    ShiftRows(EgsaToHtrs, c87, CurOf(Held(Text4(5))));
    CartesianRows({S("X″ (HTRS07), first-order inverse Helmert [5.2]",
                     "X″ (HTRS07), αντίστροφος Helmert πρώτης τάξης [5.2]"),
                   "Y″", "Z″"},
                  back, ShiftOf(held));
    ExactInverseRow(c87, CurOf(Held(Text4(5))), back, ShiftOf(held));
    const Geodetic g07u = ToGeodetic(back.X, back.Y, back.Z);
    StageRow(Stage::Htrs);
    Step();
    // Starts from the Shift values of this record, because its CurX and CurY hold the projected
    // TM07 E, N by now.
    BowringRows(back, ShiftOf(held));
    Row("φ″ (HTRS07), Bowring [3.1]", Angle(g07u.Lat), Angle(held.Lat));
    Row("λ″", Angle(g07u.Lon), Angle(held.Lon));
    Row("h″", Metres(g07u.Height), Metres(held.Height));
    const Projected p07u = ToTm(g07u.Lat, g07u.Lon);
    const double n07u = ToTm07Northing(p07u.N);
    Step();
    ForwardRows({g07u.Lat, g07u.Lon}, {held.Lat, held.Lon});
    Row(S("E″, TM series [4.4]", "E″, σειρές TM [4.4]"), Metres(p07u.E), Metres(held.CurX));
    Row(S("N″ from the equator", "N″ από τον ισημερινό"), Metres(p07u.N), Metres(ProjectedOf(held).N));
    Row(S("N″ − 2 000 000 (uncorrected TM07)", "N″ − 2 000 000 (TM07 πριν από τη διόρθωση)"), Metres(n07u),
        Metres(held.CurY));
    // Registers the uncorrected position for the TM07 fields. If the command goes on,
    // Tm87Corrected registers the same fields again, and the later text or the empty one is what
    // CheckWindow sees.
    if (!(Shows(Text2(5), p07u.E) && Shows(Text2(6), n07u) && Shows(Text2(7), g07u.Height))) {
        return StopNonFinite();
    }
    WorkingSet ws;
    // The cell is looked up at the uncorrected position, because the corrected one is not known
    // until the corrections have been found.
    const CommandOutcome cell = CellSteps(p07u.E, n07u, ws);
    if (cell == CommandOutcome::NonFinite || cell == CommandOutcome::FarOutside) {
        // Without a cell the uncorrected TM07 E, N shown are not the ones that belong in those fields.
        Empties({Text2(5), Text2(6)});
        return cell;
    }
    if (const CommandOutcome end = Tm87Corrected(cell, ws, p07u, n07u, g07u.Height);
        end != CommandOutcome::Done) {
        return end;
    }
    // Reached only when all steps succeeded, so a point that stopped or had no corrections leaves
    // finalTm87_ untouched.
    finalTm87_ = {E, N, H};
    return CommandOutcome::Done;
}

// Steps 11 on of the tm87 form: the corrected TM07 position and the HTRS07 X, Y, Z from it, or, without
// corrections, the fields that stay empty.
CommandOutcome Explainer::Tm87Corrected(CommandOutcome cell, const WorkingSet& ws, const Projected& p07u,
                                        double n07u, double h07) {
    // The command's TM07 position as it showed TM07 H for the second time.
    const WorkingSet& held = Held(Text2(7), 1);
    Step();
    // Without corrections, HTRS07 X, Y, Z are left empty too, since they would have to come from
    // the corrected E, N. Only the height can still be shown.
    if (cell != CommandOutcome::Done) {
        Row(S("TM07 E, N: no Δe, Δn for this point", "TM07 E, N: χωρίς Δe, Δn για αυτό το σημείο"),
            S("left empty", "μένουν κενά"));
        Row("TM07 H = h″", Metres(h07), Metres(held.Height));
        Row(S("HTRS07 X, Y, Z: only from the corrected TM07 position",
              "HTRS07 X, Y, Z: μόνο από τη διορθωμένη θέση TM07"),
            S("left empty", "μένουν κενά"));
        // Replaces the uncorrected E, N that FromTm87 registered earlier; otherwise CheckWindow
        // would expect them in fields that the command leaves empty.
        Empties({Text2(5), Text2(6)});
        if (!Shows(Text2(7), h07)) {
            return StopNonFinite();
        }
        Empties({Text2(0), Text2(1), Text2(4)});
        return cell;
    }
    // The corrections are subtracted here: E″ of 500000.30 with Δe of 0.10 gives a TM07 E of
    // 500000.20.
    const double e07 = p07u.E - ws.CorrDe;
    const double n07 = n07u - ws.CorrDn;
    Row("TM07 E = E″ − Δe", Metres(e07), Metres(held.CurX));
    Row("TM07 N = (N″ − 2 000 000) − Δn", Metres(n07), Metres(held.CurY));
    Row("TM07 H = h″", Metres(h07), Metres(held.Height));
    if (!(Shows(Text2(5), e07) && Shows(Text2(6), n07) && Shows(Text2(7), h07))) {
        return StopNonFinite();
    }
    // Derived from the corrected northing, not from N″, so the inverse projection below starts
    // from the position that the window shows as TM07.
    const double nEq = FromTm07Northing(n07);
    StageRow(Stage::Htrs);
    Step();
    Row(S("N = TM07 N + 2 000 000, from the equator", "N = TM07 N + 2 000 000, από τον ισημερινό"),
        Metres(nEq), Metres(FromTm07Northing(held.CurY)));
    const LatLon g07 = FromTm(e07, nEq);
    // The command's corrected HTRS07 position as it showed HTRS07 X.
    const WorkingSet& final07 = Held(Text2(0));
    Step();
    // The command's side is the corrected position from the second showing, with its northing
    // brought back to the equator as well.
    InverseRows(e07, nEq, held.CurX, FromTm07Northing(held.CurY));
    Row(S("φ (HTRS07) of the corrected TM07 position, inverse TM series [4.5]",
          "φ (HTRS07) της διορθωμένης θέσης TM07, αντίστροφες σειρές TM [4.5]"),
        Angle(g07.Lat), Angle(final07.Lat));
    Row("λ", Angle(g07.Lon), Angle(final07.Lon));
    // Uses h″ as it came from the shifted position, because the grid corrects E and N only.
    const Cartesian c07 = ToCartesian(g07.Lat, g07.Lon, h07);
    Step();
    CartesianRows({S("HTRS07 X, with h″ [3.2]", "HTRS07 X, με h″ [3.2]"), "HTRS07 Y", "HTRS07 Z"}, c07,
                  CurOf(final07));
    if (!ShowsAll({Text2(0), Text2(1), Text2(4)}, c07)) {
        return StopNonFinite();
    }
    Side("TM07", g07, h07, final07);
    // Both results are kept at full precision, the steps' own and the command's, and only after
    // the fields have passed the finiteness test.
    finalXyz_ = c07;
    commandXyz_ = CurOf(final07);
    return CommandOutcome::Done;
}

} // namespace hte::explain
