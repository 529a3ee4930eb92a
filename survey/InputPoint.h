// One input record read as a point of the input form: the texts that the form's window command reads.
#pragma once

#include "survey/ColumnList.h"
#include "survey/FieldSplitter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hte::survey {

struct InputPoint {
    bool Ok = false;
    std::string Id;
    std::array<std::string, 3> Texts;  // the command's three field texts, '.' as decimal point
    std::array<std::string, 2> Angles; // latitude and longitude as given, for the geodetic kinds
    std::string Height;     // the height as given, '.' as decimal point ("0" for 2D), geodetic kinds
    bool TwoD = false;      // given without height: the height is 0
    bool NonFinite = false; // a geodetic position without finite coordinates (Ok is false)
    std::string Error;      // why the record is not a point, when !Ok
};

// The value test of a kind: a number, or for the geodetic kinds a number or an angle.
bool IsValueOf(InputKind kind, std::string_view field, bool decimalComma);

// The point of a record split by SplitRecord, by the column list when there is one and by the default rule
// otherwise. (record, the record's text, is not read: the fields alone decide.)
void ReadInputPoint(std::string_view record, const RecordFields& fields, const ColumnList* columns,
                    InputKind kind, InputPoint& out);

// The point of one batch line, as the converter takes it: what ReadInputPoint gives, with the command's texts
// read as numbers.
struct PointReading {
    bool Ok = false;
    std::string Id;
    // The command's three texts, '.' as decimal point ("0" for the height of a 2D point): views into the line
    // read, or into the reader (valid until its next Read).
    std::array<std::string_view, 3> Values;
    std::array<double, 3> Numbers{};   // their values
    std::array<std::string, 2> Angles; // latitude and longitude as given, for the geodetic kinds
    std::string_view Height;           // the height as given ('.' as decimal point), for the geodetic kinds
    bool TwoD = false;                 // given without height: the height is 0
    bool NonFinite = false;            // a position without finite coordinates (Ok is false)
    std::string Error;                 // why the line is not a point, when !Ok
};

// The one reader of a batch file's lines: each line split once by SplitRecord under the file's rules and its
// point taken by the column list or the default rule (ReadInputPoint's grammar). The common line (E, N, H or
// X, Y, Z by the default rule, no decimal comma) is read through views of its fields, each number once;
// every other line through the fields as strings. A line that is no point gets ReadInputPoint's reason, with
// a hint to --input-decimal-comma where the line reads as a point with it.
class PointReader {
public:
    PointReader(std::optional<ColumnList> columns, InputKind kind, bool inputDecimalComma);

    // The delimiter of the file the lines come from, once it is chosen (PerRecord until then).
    void SetFileDelimiter(FileDelimiter delimiter) { rules_.Delimiter = delimiter; }
    // The point of a line into out; false when the line is not one (out.Error says why).
    bool Read(std::string_view line, PointReading& out);

private:
    bool ReadFields(std::string_view line, PointReading& out);
    // Whether a line that failed, split at its commas (sep), reads as a point with --input-decimal-comma: a
    // tab- or blank-separated line with decimal commas.
    bool ReadsWithInputDecimalComma(std::string_view line, Separator sep) const;
    bool Refuse(std::string_view line, Separator sep, PointReading& out);

    std::optional<ColumnList> columns_;
    InputKind kind_;
    SplitRules rules_;
    bool commonPath_; // the default rule over numbers: the common line's path is open
    RecordViews viewed_;
    PointFieldViews selected_;
    RecordFields record_;
    InputPoint input_;
};

} // namespace hte::survey
