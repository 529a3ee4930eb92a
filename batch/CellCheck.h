// What htrs-egsa-grid check prints of a point, and nothing more: its TM07 position, its cell and whether the
// grid covers it. The steps are the window's conversion commands up to the cell, in the same order and with
// the same tests, so that every field and status is the one the full conversion gives; what follows the
// cell (the other system's coordinates) is not computed. Only TM87 input reads node records: its TM07
// position is the corrected one.
#pragma once

#include "core/Application.h"
#include "core/MemoryWindow.h"
#include "core/WorkingSet.h"
#include "grid/Readers.h"

#include <memory>

namespace hte::tools {

class CellCheck {
public:
    explicit CellCheck(std::unique_ptr<RecordReader> reader) : reader_(std::move(reader)) {}

    // The grid as a loaded Application holds it: the header and the cell size.
    void Start(const WorkingSet& loaded) { ws_ = loaded; }

    // Each reads the three inputs from the window's input fields of its form and writes E07, N07 (Text2(5),
    // Text2(6)), i, j (Text3(0), Text3(1)) and u, v (Text2(2), Text2(3)) as the conversion command would
    // leave them. The outcome is the command's, with Done for a covered point.
    CommandOutcome FromHtrs07Xyz(MemoryWindow& window);
    CommandOutcome FromTm07(MemoryWindow& window);
    CommandOutcome FromTm87(MemoryWindow& window);

    // The cell of the last point, for its report.
    const WorkingSet& Ws() const { return ws_; }

private:
    // i, j, u, v of the TM07 position CurX, CurY.
    CommandOutcome Locate(MemoryWindow& window);
    // Locate, then Done when the cell lies inside the grid and OutOfGrid when it does not.
    CommandOutcome LocateCovered(MemoryWindow& window);
    // The HTRS07 Cartesian CurX, CurY, CurZ as TM07 E, N in CurX, CurY and the height in Height; NonFinite
    // when one of the three is not finite.
    CommandOutcome ProjectHtrs07();

    WorkingSet ws_;
    std::unique_ptr<RecordReader> reader_;
};

} // namespace hte::tools
