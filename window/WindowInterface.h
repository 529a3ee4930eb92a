// The one interface through which the commands reach the window: field texts by group and index, the label
// captions that the logic writes, three sketch operations, a modal message, the file-open question and the
// end of the program. The Qt window implements it; the batch converter and the tests have their own.
#pragma once

#include "base/NumberText.h"
#include "engine/Fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hte::window {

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

    virtual std::string FieldText(engine::FieldId id) const = 0;
    virtual void SetFieldText(engine::FieldId id, std::string_view text) = 0;
    // The number a field's text reads as: ParseNumber of its text with the decimal separator.
    virtual double FieldNumber(engine::FieldId id, std::string_view decimalSeparator) const;
    // Shows a finite value in a field: SetFieldText with FormatNumber's text of it. A window that keeps
    // the value and writes its text only when the text is wanted may do so instead.
    virtual void SetFieldNumber(engine::FieldId id, double value, const base::NumberFormat& format);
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

} // namespace hte::window
