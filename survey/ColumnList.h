// Which input field holds what: the --columns list, and the rule used without one.
#pragma once

#include "survey/FieldSplitter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hte::survey {

// What the coordinates of a record are, and so which command they are for:
//   Cartesian   HTRS07 X, Y, Z for the HTRS07 command (no 2D form)
//   Projected   TM07 or TM87 E, N, H for the TM07 or TM87 command
//   Geodetic07  HTRS07 latitude, longitude, height, converted for the HTRS07 command
//   Geodetic87  EGSA-87 latitude, longitude, height, converted for the TM87 command (the height as typed)
enum class InputKind : std::uint8_t { Cartesian, Projected, Geodetic07, Geodetic87 };

// The role of one input column. First, Second and Third are the three coordinates in the order of the input
// form (X, Y, Z; E, N, H; latitude, longitude, height).
enum class Role : std::uint8_t { Id, First, Second, Third, Skip };

struct ColumnList {
    std::vector<Role> Columns;
    bool Extras = false; // the list ends with "...": fields beyond those named are ignored
    bool HasId() const;
    bool HasThird() const;
};

// The words of a list, for messages.
inline constexpr std::string_view ColumnWords =
    "id, x/e/lat, y/n/lon, z/h, - (a column to skip), and ... last";

// The number of fields without the empty ones at the end: the padding of a spreadsheet row (1;2;3;;;).
std::size_t CountWithoutTrailingEmpty(const std::vector<std::string>& fields);

// Parses a list such as "id,-,e,n,h" or "id,e,n,...". Nothing, with the reason in error (naming the words),
// for an unknown word, a role given twice, a missing first or second coordinate, or "..." before the end.
std::optional<ColumnList> ParseColumnList(std::string_view text, std::string& error);

// A point's texts taken from the fields of one record: strings, or views of the fields of a RecordViews.
template <typename Text> struct PointFieldsOf {
    bool Ok = false;
    std::string Id;
    std::array<Text, 3> Values; // as they stand in the fields; Values[2] is empty for a 2D point
    bool TwoD = false;          // no third coordinate: the height is taken as 0
    std::array<std::size_t, 3> FieldNumbers{}; // where each value stands in the record, from 1
    std::string Error;                         // why the record is not a point, when !Ok
};
using PointFields = PointFieldsOf<std::string>;
using PointFieldViews = PointFieldsOf<std::string_view>;

// Whether a field holds a coordinate of the input form: a number, or an angle for latitude and longitude.
using ValueTest = std::function<bool(std::string_view field)>;

// The fields named by the list. Fewer fields than the list names is bad input; more only with "...", or
// when the fields beyond those named are empty (a spreadsheet row padded with empty cells).
void SelectColumns(const ColumnList& list, const RecordFields& record, PointFields& out);

// Without a list: three values, optionally preceded by an id; or exactly two values, optionally preceded by
// an id, which is a 2D point except for the Cartesian kind (an X, Y without Z is no point: it is refused
// then). The id is the first field alone, whatever the separator: of four fields, the last three are the
// values, and one that is not a number is named as such. Empty fields at the end of the record are ignored.
// Another count of fields is refused with the reason, which suggests --columns.
void SelectDefault(const RecordFields& fields, const ValueTest& isValue, InputKind kind, PointFields& out);

// The point of a record of an E, N, H or X, Y, Z form without a column list, split without a decimal comma:
// SelectDefault with the number test, then ReadPointNumbers, each field read as a number at most once, the
// values views of the record's fields (Values[2] "0" for a 2D point). False, with the reason in out.Error, as
// those two give it.
bool ReadDefaultPoint(const RecordViews& record, InputKind kind, PointFieldViews& out,
                      std::array<double, 3>& numbers);

// "name the columns with --columns (for example --columns id,e,n,h,...)", in the words of the kind.
std::string ColumnsSuggestion(InputKind kind);

// A record in which no field is a value: a header, when it is the first record.
bool IsHeaderRecord(const RecordFields& fields, const ValueTest& isValue);

// Value slot (0 to 2) of the selected fields as a finite number; false, with the reason in out.Error
// ("field 3 '12.5m' is not a number", "field 2 '1e400' is too large to be read"), otherwise.
bool ReadValueNumber(PointFields& out, std::size_t slot, bool decimalComma, double& number);

// The three numbers of a point whose fields are selected: strict numbers, with a decimal comma when the
// record uses one; the texts are rewritten with '.' as the window's fields read them, and a 2D point gets
// the height text "0". False, with the reason in out.Error ("field 3 '12.5m' is not a number"), otherwise.
bool ReadPointNumbers(PointFields& out, bool decimalComma, std::array<double, 3>& numbers);

} // namespace hte::survey
