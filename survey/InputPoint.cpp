#include "survey/InputPoint.h"

#include "survey/GeodeticInput.h"

namespace hte::tools::survey {

bool IsValueOf(InputKind kind, std::string_view field, bool decimalComma) {
    if (kind == InputKind::Geodetic07 || kind == InputKind::Geodetic87) {
        return IsAngleOrNumber(field, decimalComma);
    }
    return ReadFieldNumber(field, decimalComma).has_value();
}

void ReadInputPoint(std::string_view /*record*/, const RecordFields& fields, const ColumnList* columns,
                    InputKind kind, InputPoint& out) {
    out = InputPoint{};
    if (!fields.Error.empty() || fields.OpenQuote) {
        out.Error = fields.Error.empty() ? "a quoted field is not closed" : fields.Error;
        return;
    }
    const bool comma = fields.DecimalComma();
    PointFields selected;
    if (columns != nullptr) {
        SelectColumns(*columns, fields, selected);
        if (selected.Ok && selected.TwoD && kind == InputKind::Cartesian) {
            selected.Ok = false;
            selected.Error = "the column list has no z: a Cartesian point needs all three coordinates";
        }
    } else {
        SelectDefault(
            fields, [&](std::string_view f) { return IsValueOf(kind, f, comma); }, kind, selected);
    }
    out.Id = std::move(selected.Id);
    out.TwoD = selected.TwoD;
    if (!selected.Ok) {
        out.Error = selected.Error;
        return;
    }
    if (kind == InputKind::Cartesian || kind == InputKind::Projected) {
        std::array<double, 3> numbers{};
        if (!ReadPointNumbers(selected, comma, numbers)) {
            out.Error = selected.Error;
            return;
        }
        out.Texts = std::move(selected.Values);
        out.Ok = true;
        return;
    }
    GeodeticPoint point;
    if (!ReadGeodeticPoint(selected, comma, point)) {
        out.Error = selected.Error;
        return;
    }
    out.Angles = {selected.Values[0], selected.Values[1]};
    const CommandTexts texts = kind == InputKind::Geodetic07
                                   ? Geo07ToXyz07(point.LatDegrees, point.LonDegrees, point.Height)
                                   : Geo87ToTm87(point.LatDegrees, point.LonDegrees, point.Height);
    if (!texts.Ok()) {
        out.NonFinite = true;
        out.Error = "the position gives coordinates that are not finite";
        return;
    }
    out.Texts = texts.Texts;
    out.Height = selected.TwoD ? std::string(1, '0')
                               : (comma ? WithDecimalPoint(selected.Values[2]) : selected.Values[2]);
    if (kind == InputKind::Geodetic87) {
        // The height goes to the TM87 command as it was typed, so that the row shows it as a TM87 row would.
        out.Texts[2] = out.Height;
    }
    out.Ok = true;
}

} // namespace hte::tools::survey
