#include "batch/CellCheck.h"

#include "core/NumberText.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "grid/Cell.h"

#include <array>
#include <cmath>
#include <initializer_list>

namespace hte::tools {

namespace {

const std::string DecimalSeparator = AppOptions{}.DecimalSeparator;

bool AllFinite(std::initializer_list<double> values) {
    for (const double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

double Read(const MemoryWindow& window, FieldId id) {
    return ParseNumber(window.Field(id), DecimalSeparator);
}

bool Show(MemoryWindow& window, FieldId id, double value, std::string_view pattern) {
    if (!std::isfinite(value)) {
        return false;
    }
    window.SetFieldText(id, FormatNumber(value, pattern, DecimalSeparator));
    return true;
}

// The zero test and the finiteness test of the inputs, as every conversion makes them first.
CommandOutcome CheckInputs(double first, double second, double third) {
    if (first == 0.0 || second == 0.0) {
        return CommandOutcome::ZeroInput;
    }
    return AllFinite({first, second, third}) ? CommandOutcome::Done : CommandOutcome::NonFinite;
}

// The three inputs of a form's fields, and the zero and finiteness tests on them.
CommandOutcome ReadInputs(const MemoryWindow& window, const std::array<FieldId, 3>& fields, double& first,
                          double& second, double& third) {
    first = Read(window, fields[0]);
    second = Read(window, fields[1]);
    third = Read(window, fields[2]);
    return CheckInputs(first, second, third);
}

// A command stopped on a value that is not finite, or a cell without a number, leaves only its inputs: the
// printed fields written before the stop are emptied.
CommandOutcome Settle(CommandOutcome outcome, MemoryWindow& window) {
    if (outcome != CommandOutcome::NonFinite && outcome != CommandOutcome::FarOutside) {
        return outcome;
    }
    for (const FieldId id : {Text2(5), Text2(6), Text3(0), Text3(1), Text2(2), Text2(3)}) {
        window.SetFieldText(id, "");
    }
    return outcome;
}

} // namespace

CommandOutcome CellCheck::Locate(MemoryWindow& window) {
    switch (hte::LocateCell(ws_)) {
    case CellOutcome::Done:
        break;
    case CellOutcome::NonFinite:
        return CommandOutcome::NonFinite;
    default:
        return CommandOutcome::FarOutside;
    }
    window.SetFieldText(Text3(0), FormatNumber(ws_.CellRow, Pattern::CellIndex, DecimalSeparator));
    window.SetFieldText(Text3(1), FormatNumber(ws_.CellCol, Pattern::CellIndex, DecimalSeparator));
    if (!(Show(window, Text2(2), ws_.CellU, Pattern::Offset) &&
          Show(window, Text2(3), ws_.CellV, Pattern::Offset))) {
        return CommandOutcome::NonFinite;
    }
    return CommandOutcome::Done;
}

// The HTRS07 Cartesian position CurX, CurY, CurZ as the TM07 position CurX, CurY and the height Height.
CommandOutcome CellCheck::ProjectHtrs07() {
    XyzToGeodetic(ws_);
    GeodeticToTm(ws_);
    ws_.CurY = ToTm07Northing(ws_.CurY);
    return AllFinite({ws_.CurX, ws_.CurY, ws_.Height}) ? CommandOutcome::Done : CommandOutcome::NonFinite;
}

CommandOutcome CellCheck::LocateCovered(MemoryWindow& window) {
    if (const CommandOutcome located = Locate(window); located != CommandOutcome::Done) {
        return located;
    }
    return CellInsideGrid(ws_.Header, ws_.CellRow, ws_.CellCol) ? CommandOutcome::Done
                                                                : CommandOutcome::OutOfGrid;
}

// The steps of ConvertFromHtrs07Xyz up to the cell: the datum shift only for its finiteness test, then the
// HTRS07 geodetic position and its projection.
CommandOutcome CellCheck::FromHtrs07Xyz(MemoryWindow& window) {
    const auto run = [&] {
        if (const CommandOutcome checked =
                ReadInputs(window, {Text2(0), Text2(1), Text2(4)}, ws_.CurX, ws_.CurY, ws_.CurZ);
            checked != CommandOutcome::Done) {
            return checked;
        }
        ShiftHtrsToEgsa(ws_);
        if (!AllFinite({ws_.ShiftX, ws_.ShiftY, ws_.ShiftZ})) {
            return CommandOutcome::NonFinite;
        }
        if (const CommandOutcome projected = ProjectHtrs07(); projected != CommandOutcome::Done) {
            return projected;
        }
        window.SetFieldText(Text2(5), FormatNumber(ws_.CurX, Pattern::Coordinate, DecimalSeparator));
        window.SetFieldText(Text2(6), FormatNumber(ws_.CurY, Pattern::Coordinate, DecimalSeparator));
        return LocateCovered(window);
    };
    return Settle(run(), window);
}

// The steps of ConvertFromTm07 up to the cell: E07 and N07 are the inputs as typed, which a stop leaves
// standing, and nothing else is written before the last test that can stop it.
CommandOutcome CellCheck::FromTm07(MemoryWindow& window) {
    const CommandOutcome checked =
        ReadInputs(window, {Text2(5), Text2(6), Text2(7)}, ws_.CurX, ws_.CurY, ws_.CurZ);
    ws_.Height = ws_.CurZ;
    if (checked != CommandOutcome::Done) {
        return checked;
    }
    return LocateCovered(window);
}

// The steps of ConvertFromTm87 up to the corrected TM07 position, which needs the cell's corrections; the
// HTRS07 X, Y, Z of the corrected position are not computed.
CommandOutcome CellCheck::FromTm87(MemoryWindow& window) {
    const auto run = [&] {
        if (const CommandOutcome checked =
                ReadInputs(window, {Text4(2), Text4(3), Text4(4)}, ws_.CurX, ws_.CurY, ws_.Height);
            checked != CommandOutcome::Done) {
            return checked;
        }
        TmToGeodetic(ws_);
        GeodeticToXyz(ws_);
        if (!AllFinite({ws_.CurX, ws_.CurY, ws_.CurZ})) {
            return CommandOutcome::NonFinite;
        }
        ShiftEgsaToHtrs(ws_);
        ws_.CurX = ws_.ShiftX;
        ws_.CurY = ws_.ShiftY;
        ws_.CurZ = ws_.ShiftZ;
        if (const CommandOutcome projected = ProjectHtrs07(); projected != CommandOutcome::Done) {
            return projected;
        }
        if (const CommandOutcome located = Locate(window); located != CommandOutcome::Done) {
            return located;
        }
        std::array<NodeRecord, 4> records{};
        switch (hte::ReadCellAndInterpolate(ws_, *reader_, records)) {
        case CellOutcome::Done:
            break;
        case CellOutcome::OutOfGrid:
            return CommandOutcome::OutOfGrid;
        default:
            return CommandOutcome::ReadFailed;
        }
        if (!AllFinite({ws_.CorrDe, ws_.CorrDn})) {
            return CommandOutcome::NonFinite;
        }
        ws_.CurX = ws_.CurX - ws_.CorrDe;
        ws_.CurY = ws_.CurY - ws_.CorrDn;
        if (!(Show(window, Text2(5), ws_.CurX, Pattern::Coordinate) &&
              Show(window, Text2(6), ws_.CurY, Pattern::Coordinate))) {
            return CommandOutcome::NonFinite;
        }
        return CommandOutcome::Done;
    };
    return Settle(run(), window);
}

} // namespace hte::tools
