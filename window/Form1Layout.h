// The main window's controls: kind, place and size in twips (1/1440 inch), caption, background and border.
// Plain data; MainWindow builds its widgets from it.
#pragma once

#include "window/WindowInterface.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace hte::window {

enum class ControlKind : std::uint8_t { Frame, Label, Field, Button, Picture };
enum class Background : std::uint8_t { Default, LightGreen, LightOrange, LightYellow, Yellow };

struct ControlLayout {
    std::string_view Name; // the widget's objectName
    ControlKind Kind;
    int X;      // twips; Frame1 relative to the window's client area, everything else relative to Frame1
    int Y;      // twips
    int Width;  // twips
    int Height; // twips
    std::string_view Caption;
    Background Colour;
    bool Border; // a single-line border (labels only)
};

// 15 twips make one logical pixel. Sizes that do not divide evenly round up, so that nothing of a
// control's area is lost (the sketch area's 800 twips become 54 pixels).
inline constexpr int TwipsPerPixel = 15;
constexpr int TwipsToPixels(int twips) {
    return (twips + TwipsPerPixel - 1) / TwipsPerPixel;
}

inline constexpr int Form1ClientWidth = 9615;  // twips
inline constexpr int Form1ClientHeight = 5745; // twips
inline constexpr int Form2ClientWidth = 7815;  // twips
inline constexpr int Form2ClientHeight = 7470; // twips

// Frame1 first, then every control inside it.
std::span<const ControlLayout> Form1Controls();

// The Tab key's stops, in order, from the control that holds the focus at start.
inline constexpr std::array<std::string_view, 35> Form1TabOrder = {
    "Text2(0)", "Text2(1)", "Text2(4)", "Text4(2)", "Text4(3)", "Text4(4)", "Text2(5)",
    "Text2(6)", "Text2(7)", "Text1(0)", "Text1(1)", "Text1(2)", "Text1(3)", "Picture1",
    "Command1", "Command2", "Text2(2)", "Text2(3)", "Command5", "Text4(0)", "Text3(0)",
    "Command3", "Text1(4)", "Text1(5)", "Text1(6)", "Text1(7)", "Text4(1)", "Command6",
    "Command7", "Text3(1)", "Text4(5)", "Text4(6)", "Text4(7)", "Command4", "Command8",
};

// The four colours of the window's colour table; Default has none of its own.
Rgb BackgroundRgb(Background colour);

} // namespace hte::window
