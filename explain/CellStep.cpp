// The cell of a TM07 position, its four nodes and the interpolated corrections, as three steps. The cell is
// found, read and interpolated by the grid's own routines (grid/Cell.h), the ones the command calls; the
// steps write out their formulas with the numbers of this point and check each against the command.
#include "engine/Routines.h"
#include "explain/Explainer.h"

#include "engine/Messages.h"
#include "explain/StepText.h"
#include "grid/Cell.h"

namespace hte::explain {

using namespace hte::base;
using namespace hte::engine;

using namespace hte::grid;

namespace {

const std::initializer_list<FieldId> CellFields = {Text1(0), Text1(1), Text1(2), Text1(3), Text1(4),
                                                   Text1(5), Text1(6), Text1(7), Text4(0), Text4(1)};

std::string CellText(const WorkingSet& ws) {
    std::string text = "(";
    text += std::to_string(ws.CellRow);
    text += ", ";
    text += std::to_string(ws.CellCol);
    text += ")";
    return text;
}

} // namespace

// The formula of a cell index, and for a point on the last node row or column, where the formula gives that
// node's index, the last-cell rule that takes the cell below or to the left of it.
std::string Explainer::IndexRule(const std::string& formula, std::optional<std::int32_t> node,
                                 std::int32_t cell, const char* name) const {
    if (!node || *node == cell) {
        return formula;
    }
    const std::string last = std::to_string(*node);
    const bool row = std::string_view(name) == "i";
    return formula + " = " + last +
           (row ? S(", the last node row: the point lies on the north edge of the last cell, ",
                    ", η τελευταία γραμμή κόμβων: το σημείο βρίσκεται στη βόρεια άκρη του τελευταίου "
                    "κελιού, ")
                : S(", the last node column: the point lies on the east edge of the last cell, ",
                    ", η τελευταία στήλη κόμβων: το σημείο βρίσκεται στην ανατολική άκρη του τελευταίου "
                    "κελιού, ")) +
           name + " = " + last + " − 1";
}

CommandOutcome Explainer::CellSteps(double e07, double n07, WorkingSet& ws) {
    const GridHeader& g = header_;
    StageRow(Stage::Grid);
    Step();
    // The grid's header and cell size as the command has them, and the position.
    ws = GridRecord();
    ws.CurX = e07;
    ws.CurY = n07;
    switch (LocateCell(ws)) {
    case CellOutcome::Done:
        break;
    case CellOutcome::FarOutside:
        return Stop(CommandOutcome::FarOutside, WhyFarOutside(lang_, step_), engine::Msg::FarOutside);
    default:
        return StopNonFinite();
    }
    // The command's cell as it showed the row i.
    const WorkingSet& held = Held(Text3(0));
    const std::string originN = FormatNumber(g.OriginNorth, Pattern::Origin);
    const std::string originE = FormatNumber(g.OriginEast, Pattern::Origin);
    const std::string spacing = FormatNumber(g.Spacing, Pattern::RowsOrSpacing);
    Row(IndexRule(S("cell row i", "γραμμή κελιού i") + " = floor((N07 − " + originN + ") / " + spacing +
                      ") + 1",
                  NodeIndexOf(n07, g.OriginNorth, g.Spacing), ws.CellRow, "i") +
            " [6.2]",
        std::to_string(ws.CellRow), std::to_string(held.CellRow));
    Row(IndexRule(S("cell column j", "στήλη κελιού j") + " = floor((E − " + originE + ") / " + spacing +
                      ") + 1",
                  NodeIndexOf(e07, g.OriginEast, g.Spacing), ws.CellCol, "j"),
        std::to_string(ws.CellCol), std::to_string(held.CellCol));
    Row("u = (E − (j − 1) · " + spacing + ") − " + originE, Metres(ws.CellU), Metres(held.CellU));
    Row("v = (N07 − (i − 1) · " + spacing + ") − " + originN, Metres(ws.CellV), Metres(held.CellV));
    expected_[static_cast<std::size_t>(FieldSlot(Text3(0)))] = FormatNumber(ws.CellRow, Pattern::CellIndex);
    expected_[static_cast<std::size_t>(FieldSlot(Text3(1)))] = FormatNumber(ws.CellCol, Pattern::CellIndex);
    if (!(Shows(Text2(2), ws.CellU, Pattern::Offset) && Shows(Text2(3), ws.CellV, Pattern::Offset))) {
        return StopNonFinite();
    }

    std::array<NodeRecord, 4> records{};
    switch (ReadCellAndInterpolate(ws, *reader_, records)) {
    case CellOutcome::Done:
        break;
    case CellOutcome::OutOfGrid:
        return CellOutside(CommandOutcome::OutOfGrid, ws);
    default:
        return CellOutside(CommandOutcome::ReadFailed, ws);
    }
    NodeStep(ws, records);
    return InterpolationStep(ws);
}

// A cell outside the grid, or one whose nodes could not be read: the command goes on without corrections.
CommandOutcome Explainer::CellOutside(CommandOutcome outcome, const WorkingSet& ws) {
    Empties(CellFields);
    const bool outside = outcome == CommandOutcome::OutOfGrid;
    why_.push_back(outside ? WhyOutOfGrid(lang_, CellText(ws), ws.Header)
                           : WhyReadFailed(lang_, CellText(ws)));
    expectedMessages_.emplace_back(outside ? engine::Msg::OutOfRange : engine::Msg::GridReadFailed);
    stoppedBy_ = outcome;
    return outcome;
}

void Explainer::NodeStep(const WorkingSet& ws, const std::array<NodeRecord, 4>& records) {
    static constexpr const char* CornerEn[4] = {"south-west", "south-east", "north-west", "north-east"};
    static constexpr const char* CornerEl[4] = {"νοτιοδυτικός", "νοτιοανατολικός", "βορειοδυτικός",
                                                "βορειοανατολικός"};
    const std::array<std::array<std::int32_t, 2>, 4> corners{{{ws.CellRow, ws.CellCol},
                                                              {ws.CellRow, ws.CellCol + 1},
                                                              {ws.CellRow + 1, ws.CellCol},
                                                              {ws.CellRow + 1, ws.CellCol + 1}}};
    // The command's node values as it showed the interpolated Δe.
    const WorkingSet& held = Held(Text4(0));
    Step();
    for (std::size_t k = 0; k < 4; ++k) {
        const auto [r, c] = corners[k];
        const NodeRecord& node = records[k];
        const auto field = static_cast<int>(k);
        // Δe and Δn in metres, as the node fields hold them: the codes in 0.1 mm, / 100 to centimetres.
        const double de = node.DeCode / 100.0 / 100.0;
        const double dn = ws.NodeDn[k] / 100.0;
        const std::string values = " → Δe = " + Fixed(de, 4) + " m, Δn = " + Fixed(dn, 4) + " m";
        const std::string command = " → Δe = " + Fixed(ShownValue(Text1(field)), 4) +
                                    " m, Δn = " + Fixed(held.NodeDn[k] / 100.0, 4) + " m";
        Row(S("node", "κόμβος") + " k = " + std::to_string(k) + ", (" + std::to_string(r) + ", " +
                std::to_string(c) + "), " + Tr(lang_, CornerEn[k], CornerEl[k]) +
                S(", record at byte ", ", εγγραφή στο byte ") + std::to_string(NodeOffset(ws.Header, r, c)) +
                " [6.1]",
            "DnCode " + std::to_string(node.DnCode) + ", DeCode " + std::to_string(node.DeCode) +
                S(" (units of 0.1 mm)", " (μονάδες 0.1 mm)") + Agree(values, command));
        expected_[static_cast<std::size_t>(FieldSlot(Text1(field)))] =
            FormatNumber(de, Pattern::NodeCorrection, sep_);
        expected_[static_cast<std::size_t>(FieldSlot(Text1(4 + field)))] =
            FormatNumber(dn, Pattern::NodeCorrection, sep_);
    }
}

CommandOutcome Explainer::InterpolationStep(const WorkingSet& ws) {
    // The weights at the offsets of the steps and at those the command interpolated with.
    const BilinearWeights w = WeightsAt(ws);
    const WorkingSet& held = Held(Text4(0));
    const BilinearWeights heldW = WeightsAt(held);
    Step();
    // One quantity a row, so that no row needs a list separator beside its multiplication dots.
    Row("ξ = u / 2000 [6.3]", Fixed(w.H, 9), Fixed(heldW.H, 9));
    Row("η = v / 2000", Fixed(w.L, 9), Fixed(heldW.L, 9));
    Row("w3 = ((v · u) / 2000) / 2000", Fixed(w.M, 9), Fixed(heldW.M, 9));
    static constexpr const char* WeightNames[3] = {"w0 = (1 − ξ) − η + w3", "w1 = ξ − w3", "w2 = η − w3"};
    for (std::size_t k = 0; k < 3; ++k) {
        Row(S("weight ", "βάρος ") + WeightNames[k], Fixed(w.W[k], 9), Fixed(heldW.W[k], 9));
    }
    // Five decimals, so that a student's 0.09746 is not read against a 0.0975.
    Row(S("Δe interpolated", "Δe από την παρεμβολή"), Fixed(ws.CorrDe, 5) + " m",
        Fixed(held.CorrDe, 5) + " m");
    Row(S("Δn interpolated", "Δn από την παρεμβολή"), Fixed(ws.CorrDn, 5) + " m",
        Fixed(held.CorrDn, 5) + " m");
    if (!(Shows(Text4(0), ws.CorrDe, Pattern::Correction) &&
          Shows(Text4(1), ws.CorrDn, Pattern::Correction))) {
        return StopNonFinite();
    }
    return CommandOutcome::Done;
}

} // namespace hte::explain
