// One input record read as a point of the input form: the texts that the form's window command reads.
#pragma once

#include "survey/ColumnList.h"
#include "survey/FieldSplitter.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace hte::tools::survey {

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

} // namespace hte::tools::survey
