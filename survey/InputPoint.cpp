/*
 * Reads one record into a point of the wanted kind, ready for a window command. PointReader::Read
 * has a quick path over views for plain coordinates in the default columns; everything else goes
 * through ReadFields and ReadInputPoint, which work on strings. Both paths reuse the reader's own
 * buffers from line to line, so one reader handles one line at a time. A refused line may be tried
 * once more with a decimal comma, only to improve its error message.
 */
#include "survey/InputPoint.h"

#include "base/NumberText.h"
#include "survey/GeodeticInput.h"

#include <utility>

namespace hte::survey {

using namespace hte::base;

// Angle notation counts as a value only for the geodetic kinds; with the others such a field is
// not a number, so the default selection does not see it as a coordinate.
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
        // This can only be judged here, where the kind and the selected columns are both known.
        if (selected.Ok && selected.TwoD && kind == InputKind::Cartesian) {
            selected.Ok = false;
            selected.Error = "the column list has no z: a Cartesian point needs all three coordinates";
        }
    } else {
        SelectDefault(
            fields, [&](std::string_view f) { return IsValueOf(kind, f, comma); }, kind, selected);
    }
    // Id and TwoD are handed over before the check of Ok, so that a refused record can still be
    // reported under its id.
    out.Id = std::move(selected.Id);
    out.TwoD = selected.TwoD;
    if (!selected.Ok) {
        out.Error = selected.Error;
        return;
    }
    if (kind == InputKind::Cartesian || kind == InputKind::Projected) {
        std::array<double, 3> numbers{};
        // The numbers only prove that the fields can be read and are then dropped: the texts go
        // on, and ReadFields parses those.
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
    // A 2D point gets the height 0. With a decimal comma the typed text is kept except for its
    // mark, so "12,5" becomes "12.5".
    out.Height = selected.TwoD ? std::string(1, '0')
                               : (comma ? WithDecimalPoint(selected.Values[2]) : selected.Values[2]);
    if (kind == InputKind::Geodetic87) {
        // The height goes to the TM87 command as it was typed, so that the row shows it as a TM87 row would.
        out.Texts[2] = out.Height;
    }
    out.Ok = true;
}

// commonPath_ tests the member columns_, because the parameter has been moved from. Members are
// initialised in the order of their declaration, so columns_ must stay declared before
// commonPath_.
PointReader::PointReader(std::optional<ColumnList> columns, InputKind kind, bool inputDecimalComma)
    : columns_(std::move(columns)), kind_(kind), rules_{FileDelimiter::PerRecord, inputDecimalComma},
      commonPath_(!columns_ && (kind == InputKind::Cartesian || kind == InputKind::Projected)) {}

bool PointReader::Read(std::string_view line, PointReading& out) {
    // Only the flags are cleared. The other members of out can still hold values of an earlier
    // line, and the quick path sets neither Angles nor Height, so they count only as far as Ok and
    // the kind of input allow.
    out.Ok = false;
    out.TwoD = false;
    out.NonFinite = false;
    if (commonPath_) {
        SplitRecord(line, rules_, viewed_);
        // A quoting fault and a decimal comma (whose texts are rewritten) take the path of strings.
        if (viewed_.Error.empty() && !viewed_.OpenQuote && !viewed_.DecimalComma()) {
            const bool ok = ReadDefaultPoint(viewed_, kind_, selected_, out.Numbers);
            // Swapping passes the string buffers back and forth between out and selected_, which
            // saves an allocation per line.
            out.Id.swap(selected_.Id);
            if (!ok) {
                out.Error.swap(selected_.Error);
                return Refuse(line, viewed_.Sep, out);
            }
            out.Values = selected_.Values;
            out.TwoD = selected_.TwoD;
            out.Ok = true;
            return true;
        }
    }
    return ReadFields(line, out);
}

bool PointReader::ReadFields(std::string_view line, PointReading& out) {
    SplitRecord(line, rules_, record_);
    ReadInputPoint(line, record_, columns_ ? &*columns_ : nullptr, kind_, input_);
    out.Id = std::move(input_.Id);
    if (!input_.Ok) {
        out.Error = std::move(input_.Error);
        out.NonFinite = input_.NonFinite;
        // A position that is not finite comes from fields that were read without fault, so the
        // hint about the decimal comma would not apply.
        return out.NonFinite ? false : Refuse(line, record_.Sep, out);
    }
    for (std::size_t k = 0; k < 3; ++k) {
        if (!ParseNumberStrict(input_.Texts[k], out.Numbers[k])) {
            // Computed texts of a position far off the Earth: not a number the window could read.
            out.Error = "the position gives coordinates that are not finite";
            out.NonFinite = true;
            return false;
        }
        out.Values[k] = input_.Texts[k];
    }
    out.Angles = input_.Angles;
    out.Height = input_.Height;
    out.TwoD = input_.TwoD;
    out.Ok = true;
    return true;
}

// Adds to the reason already in out.Error, so the caller must set that first. The result is false
// in every case, which lets callers return it directly.
bool PointReader::Refuse(std::string_view line, Separator sep, PointReading& out) {
    if (ReadsWithInputDecimalComma(line, sep)) {
        out.Error += "; if ',' is the decimal mark of this tab- or blank-separated file, use "
                     "--input-decimal-comma";
    }
    return false;
}

bool PointReader::ReadsWithInputDecimalComma(std::string_view line, Separator sep) const {
    // The hint makes sense only where commas did the splitting and blanks or tabs could have.
    // "476543,210 2205432,100 150" splits at ',' into "476543", "210 2205432" and "100 150", but
    // with the option into three numbers.
    if (rules_.InputDecimalComma || sep != Separator::Comma ||
        line.find_first_of(" \t") == std::string_view::npos) {
        return false;
    }
    // The trial works on locals, so record_, input_ and the caller's point keep the state of the
    // real reading.
    RecordFields fields;
    SplitRecord(line, SplitRules{FileDelimiter::PerRecord, true}, fields);
    InputPoint point;
    ReadInputPoint(line, fields, columns_ ? &*columns_ : nullptr, kind_, point);
    return point.Ok;
}

} // namespace hte::survey
