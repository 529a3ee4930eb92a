// The one interface through which the commands reach the window: field texts by group and index, the label
// captions that the logic writes, three sketch operations, a modal message, the file-open question and the
// end of the program. The Qt window implements it; the batch converter and the tests have their own.
#pragma once

#include "base/NumberText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hte {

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
std::string FieldName(FieldId id);

// The labels whose captions the logic writes (the grid file and its header).
enum class LabelId : std::uint8_t { Label1, Label13_0, Label13_1, Label13_2 };
// "Label1", "Label13(0)", ...
std::string LabelName(LabelId id);

struct Rgb {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

class WindowInterface {
public:
    WindowInterface() = default;
    WindowInterface(const WindowInterface&) = delete;
    WindowInterface& operator=(const WindowInterface&) = delete;
    virtual ~WindowInterface() = default;

    virtual std::string FieldText(FieldId id) const = 0;
    virtual void SetFieldText(FieldId id, std::string_view text) = 0;
    // The number a field's text reads as: ParseNumber of its text with the decimal separator.
    virtual double FieldNumber(FieldId id, std::string_view decimalSeparator) const;
    // Shows a finite value in a field: SetFieldText with FormatNumber's text of it. A window that keeps
    // the value and writes its text only when the text is wanted may do so instead.
    virtual void SetFieldNumber(FieldId id, double value, const NumberFormat& format);
    virtual void SetLabelCaption(LabelId id, std::string_view caption) = 0;

    // The cell sketch: coordinates in the drawing area's units (855 x 800, origin top left, y downward);
    // whatever falls outside the area is cut off.
    virtual void ClearSketch() = 0;
    virtual void DrawCircle(double centreX, double centreY, double radius, Rgb colour) = 0;
    virtual void SetPoint(double x, double y, Rgb colour) = 0;

    // Modal: returns when the user has pressed OK.
    virtual void ShowMessage(std::string_view text) = 0;
    // The file-open dialog with a filter of "description|pattern|..." pairs; the full path chosen, or
    // nothing when the user cancelled.
    virtual std::optional<std::string> AskOpenFile(std::string_view filter) = 0;
    // Ends the program with all its windows.
    virtual void EndProgram() = 0;
};

} // namespace hte
