// One input record read as a point of the input form: the texts that the form's window command reads.
#pragma once

#include "survey/ColumnList.h"
#include "survey/FieldSplitter.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace hte::tools::input {

// What the coordinates of a record are, and so which command they are for:
//   Cartesian   HTRS07 X, Y, Z for the HTRS07 command (no 2D form)
//   Projected   TM07 or TM87 E, N, H for the TM07 or TM87 command
//   Geodetic07  HTRS07 latitude, longitude, height, converted for the HTRS07 command
//   Geodetic87  EGSA-87 latitude, longitude, height, converted for the TM87 command (the height as typed)
enum class InputKind : std::uint8_t { Cartesian, Projected, Geodetic07, Geodetic87 };

struct InputPoint {
    bool Ok = false;
    std::string Id;
    std::array<std::string, 3> Texts;  // the command's three field texts, '.' as decimal point
    std::array<std::string, 2> Angles; // latitude and longitude as given, for the geodetic kinds
    bool TwoD = false;                 // given without height: the height is 0
    bool NonFinite = false;            // a geodetic position without finite coordinates (Ok is false)
    std::string Error;                 // why the record is not a point, when !Ok
};

// The value test of a kind: a number, or for the geodetic kinds a number or an angle.
bool IsValueOf(InputKind kind, std::string_view field, bool decimalComma);

// The point of a record split by SplitRecord (record is its text), by the column list when there is one and
// by the default rule otherwise.
void ReadInputPoint(std::string_view record, const RecordFields& fields, const ColumnList* columns,
                    InputKind kind, InputPoint& out);

} // namespace hte::tools::input
