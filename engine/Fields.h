// The window's fields by the ids its controls carry (group and index, "Text2(5)"), the fields of each form's
// row, and which worksheet value each field shows. The window (window/) writes them through its interface;
// the worked steps name them and render what the window shows after a conversion (engine/Shown.h) without
// a window.
#pragma once

#include "engine/Forms.h"
#include "engine/Worksheet.h"

#include <array>
#include <cstdint>
#include <string>

namespace hte::engine {

enum class FieldGroup : std::uint8_t { Text1, Text2, Text3, Text4 };

struct FieldId {
    FieldGroup Group = FieldGroup::Text1;
    int Index = 0;
    friend constexpr bool operator==(FieldId, FieldId) = default;
};

constexpr FieldId Text1(int index) {
    return {FieldGroup::Text1, index};
}
constexpr FieldId Text2(int index) {
    return {FieldGroup::Text2, index};
}
constexpr FieldId Text3(int index) {
    return {FieldGroup::Text3, index};
}
constexpr FieldId Text4(int index) {
    return {FieldGroup::Text4, index};
}

// Number of fields in each group: Text1 8, Text2 8, Text3 2, Text4 8; 26 in all.
constexpr int FieldCount(FieldGroup group) {
    return group == FieldGroup::Text3 ? 2 : 8;
}
constexpr int TotalFieldCount = 26;
// Dense index 0..25 (Text1, Text2, Text3, Text4 in turn), for implementations that keep fields in an array.
constexpr int FieldSlot(FieldId id) {
    switch (id.Group) {
    case FieldGroup::Text1:
        return id.Index;
    case FieldGroup::Text2:
        return 8 + id.Index;
    case FieldGroup::Text3:
        return 16 + id.Index;
    case FieldGroup::Text4:
        return 18 + id.Index;
    }
    return 0;
}

// "Text2(5)": the control's name, also the Qt objectName of its widget.
inline std::string FieldName(FieldId id) {
    static constexpr const char* GroupNames[] = {"Text1", "Text2", "Text3", "Text4"};
    return std::string(GroupNames[static_cast<int>(id.Group)]) + "(" + std::to_string(id.Index) + ")";
}

// The three input fields of each form's row, in the order the values are typed (in the order of InputForm;
// the geodetic forms use the row of the command they go through).
inline constexpr std::array<std::array<FieldId, 3>, 5> InputFields{{
    {Text2(0), Text2(1), Text2(4)},
    {Text2(5), Text2(6), Text2(7)},
    {Text4(2), Text4(3), Text4(4)},
    {Text2(0), Text2(1), Text2(4)},
    {Text4(2), Text4(3), Text4(4)},
}};

constexpr const std::array<FieldId, 3>& InputFieldsOf(InputForm form) {
    return InputFields[static_cast<std::size_t>(form)];
}

// The field in which the window shows each worksheet value, in the order of Value: X07, Y07, Z07 in Text2(0),
// Text2(1), Text2(4); TM07 E, N, H in Text2(5..7); TM87 E, N, H in Text4(2..4); EGSA-87 X, Y, Z in
// Text4(5..7); i, j in Text3(0..1); u, v in Text2(2..3); Δe, Δn in Text4(0..1); the node corrections in
// Text1(0..7), the four Δe then the four Δn.
inline constexpr std::array<FieldId, ValueCount> ValueFields{{
    Text2(0), Text2(1), Text2(4), Text2(5), Text2(6), Text2(7), Text4(2), Text4(3), Text4(4),
    Text4(5), Text4(6), Text4(7), Text3(0), Text3(1), Text2(2), Text2(3), Text4(0), Text4(1),
    Text1(0), Text1(1), Text1(2), Text1(3), Text1(4), Text1(5), Text1(6), Text1(7),
}};

constexpr FieldId FieldOf(Value value) {
    return ValueFields[static_cast<std::size_t>(value)];
}

// The value that a field shows; every field shows one.
constexpr Value ValueIn(FieldId id) {
    for (std::size_t k = 0; k < ValueFields.size(); ++k) {
        if (ValueFields[k] == id) {
            return static_cast<Value>(k);
        }
    }
    return Value::X07;
}

} // namespace hte::engine
