#include "render/GridRender.h"

#include "render/TextRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace hte::render {

using namespace hte::grid;

namespace {

constexpr Colour White{255, 255, 255};
constexpr Colour Black{0, 0, 0};
constexpr Colour Grey{90, 90, 90};

// A perceptually even blue-green-yellow colour scale, nine stops from 0 to 1.
constexpr std::array<Colour, 9> ScaleStops{{{68, 1, 84},
                                            {71, 44, 122},
                                            {59, 81, 139},
                                            {44, 113, 142},
                                            {33, 144, 141},
                                            {39, 173, 129},
                                            {92, 200, 99},
                                            {170, 220, 50},
                                            {253, 231, 37}}};

Colour ScaleColour(double t) {
    if (!(t > 0.0)) {
        return ScaleStops.front();
    }
    if (t >= 1.0) {
        return ScaleStops.back();
    }
    const double at = t * (ScaleStops.size() - 1);
    const auto k = static_cast<std::size_t>(at);
    const double f = at - static_cast<double>(k);
    auto mix = [f](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(a + f * (static_cast<double>(b) - a)));
    };
    const Colour& a = ScaleStops[k];
    const Colour& b = ScaleStops[k + 1];
    return {mix(a.R, b.R), mix(a.G, b.G), mix(a.B, b.B)};
}

// 1, 2 or 5 times a power of ten, near range / wanted.
// A bound on the ticks of an axis: a nice step gives about 6, and a step too small to move a coordinate that
// large would otherwise never reach the end.
constexpr int MaxTicks = 40;

double NiceStep(double range, double wanted) {
    const double raw = range / wanted;
    if (!(raw > 0.0) || !std::isfinite(raw)) {
        return 1.0;
    }
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    return (f < 1.5 ? 1.0 : f < 3.5 ? 2.0 : f < 7.5 ? 5.0 : 10.0) * power;
}

std::string Number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s.starts_with("-") && std::strtod(text, nullptr) == 0.0) {
        s.erase(0, 1);
    }
    return s;
}

// Calls tick(offset, label) for each tick of an axis in kilometres from origin to origin + extent (metres),
// offset being the tick's distance from the origin in pixels; at most MaxTicks of them.
template <typename Tick> void ForEachTick(double origin, double extent, double pxPerMetre, Tick tick) {
    const double step = NiceStep(extent / 1000.0, 6.0);
    const double first = std::ceil(origin / 1000.0 / step) * step;
    const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
    int ticks = 0;
    for (double km = first; ticks < MaxTicks && km <= (origin + extent) / 1000.0 + 1e-9;
         km += step, ++ticks) {
        tick(static_cast<int>(std::lround((km * 1000.0 - origin) * pxPerMetre)), Number(km, decimals));
    }
}

struct Sample {
    double De = 0.0; // metres
    double Dn = 0.0; // metres
    bool Ok = false;
};

// The corrections interpolated bilinearly at a TM07 position inside the grid.
Sample SampleAt(RecordReader& reader, const GridHeader& h, double east, double north) {
    const double fc = (east - h.OriginEast) / h.Spacing;
    const double fr = (north - h.OriginNorth) / h.Spacing;
    const double maxC = h.ColCount - 2;
    const double maxR = h.RowCount - 2;
    const double c0 = std::clamp(std::floor(fc), 0.0, maxC);
    const double r0 = std::clamp(std::floor(fr), 0.0, maxR);
    const double t = std::clamp(fc - c0, 0.0, 1.0);
    const double s = std::clamp(fr - r0, 0.0, 1.0);
    const auto col = static_cast<std::int32_t>(c0) + 1;
    const auto row = static_cast<std::int32_t>(r0) + 1;
    const auto sw = ReadNode(reader, h, row, col);
    const auto se = ReadNode(reader, h, row, col + 1);
    const auto nw = ReadNode(reader, h, row + 1, col);
    const auto ne = ReadNode(reader, h, row + 1, col + 1);
    if (!sw || !se || !nw || !ne) {
        return {};
    }
    auto mix = [t, s](double a, double b, double c, double d) {
        return (1 - t) * (1 - s) * a + t * (1 - s) * b + (1 - t) * s * c + t * s * d;
    };
    return {mix(sw->DeCode, se->DeCode, nw->DeCode, ne->DeCode) / 10000.0,
            mix(sw->DnCode, se->DnCode, nw->DnCode, ne->DnCode) / 10000.0, true};
}

// The picture's text sizes, the em in pixels.
constexpr int TitleSize = 17;
constexpr int LabelSize = 13;
constexpr int AxisTitleSize = 14;

// The two title lines start here; the caption follows them.
constexpr int TitleTop = 8;
int CaptionTop(TextRenderer& text) {
    return TitleTop + 2 * text.LineHeight(TitleSize) + 2;
}

// Where the field is drawn: the plot's corner and size in pixels, its scale, and the grid's extent.
struct Plot {
    int Left = 84;
    int Top = 0; // below the title, the caption and the northing axis's title
    int Width = 1;
    int Height = 1;
    double PxPerMetre = 1.0;
    double ExtentE = 0.0; // metres
    double ExtentN = 0.0;
    double ScaleTop = 1.0; // metres: the correction length at the top of the colour scale
};

// The largest correction length at a node, in metres; false when a row cannot be read.
bool LargestCorrection(RecordReader& reader, const GridHeader& h, double& largest) {
    largest = 0.0;
    std::vector<std::byte> row(static_cast<std::size_t>(h.ColCount) * NodeRecordSize);
    for (std::int32_t r = 1; r <= h.RowCount; ++r) {
        if (!reader.ReadAt(NodeOffset(h, r, 1), row)) {
            return false;
        }
        for (std::int32_t c = 0; c < h.ColCount; ++c) {
            const NodeRecord n =
                DecodeNode(std::span<const std::byte, 4>(row.data() + static_cast<std::size_t>(c) * 4, 4));
            largest = std::max(largest, std::hypot(n.DeCode, n.DnCode) / 10000.0);
        }
    }
    return true;
}

// The colour map, each pixel sampled at its centre; false when a node cannot be read.
bool DrawColourMap(RecordReader& reader, const GridHeader& h, const Plot& p, Image& image) {
    for (int py = 0; py < p.Height; ++py) {
        const double north = h.OriginNorth + p.ExtentN - (py + 0.5) / p.PxPerMetre;
        for (int px = 0; px < p.Width; ++px) {
            const double east = h.OriginEast + (px + 0.5) / p.PxPerMetre;
            const Sample s = SampleAt(reader, h, east, north);
            if (!s.Ok) {
                return false;
            }
            image.Set(p.Left + px, p.Top + py, ScaleColour(std::hypot(s.De, s.Dn) / p.ScaleTop));
        }
    }
    return true;
}

// One arrow centred on (cx, cy) along the unit vector (ux, uy), pixels long, in a colour that shows on the
// map beneath it.
void DrawArrow(Image& image, double cx, double cy, double ux, double uy, double pixels, Colour under) {
    const double luminance = 0.299 * under.R + 0.587 * under.G + 0.114 * under.B;
    const Colour ink = luminance > 120.0 ? Black : White;
    const double x0 = cx - ux * pixels / 2;
    const double y0 = cy - uy * pixels / 2;
    const double x1 = cx + ux * pixels / 2;
    const double y1 = cy + uy * pixels / 2;
    image.Line(x0, y0, x1, y1, ink);
    const double head = std::min(7.0, pixels * 0.45);
    constexpr double Spread = 0.45; // radians either side of the shaft
    for (const double side : {Spread, -Spread}) {
        const double hx = -(ux * std::cos(side) - uy * std::sin(side));
        const double hy = -(ux * std::sin(side) + uy * std::cos(side));
        image.Line(x1, y1, x1 + hx * head, y1 + hy * head, ink);
    }
}

// Arrows on a coarser lattice, centred on their point, longest for the largest correction.
void DrawArrows(RecordReader& reader, const GridHeader& h, const Plot& p, Image& image) {
    constexpr int Lattice = 40;
    constexpr double LongestArrow = 34.0;
    for (int py = Lattice / 2; py < p.Height; py += Lattice) {
        for (int px = Lattice / 2; px < p.Width; px += Lattice) {
            const double east = h.OriginEast + (px + 0.5) / p.PxPerMetre;
            const double north = h.OriginNorth + p.ExtentN - (py + 0.5) / p.PxPerMetre;
            const Sample s = SampleAt(reader, h, east, north);
            const double length = std::hypot(s.De, s.Dn);
            const double pixels = length / p.ScaleTop * LongestArrow;
            if (!s.Ok || pixels < 3.0) {
                continue;
            }
            // image y grows downwards
            DrawArrow(image, p.Left + px + 0.5, p.Top + py + 0.5, s.De / length, -s.Dn / length, pixels,
                      image.Get(p.Left + px, p.Top + py));
        }
    }
}

void DrawFrame(Image& image, int left, int top, int width, int height) {
    image.Line(left - 1, top - 1, left + width, top - 1, Black);
    image.Line(left - 1, top + height, left + width, top + height, Black);
    image.Line(left - 1, top - 1, left - 1, top + height, Black);
    image.Line(left + width, top - 1, left + width, top + height, Black);
}

// The frame and the axes in TM07 kilometres.
void DrawAxes(const GridHeader& h, const Plot& p, TextRenderer& text, Image& image) {
    DrawFrame(image, p.Left, p.Top, p.Width, p.Height);
    ForEachTick(h.OriginEast, p.ExtentE, p.PxPerMetre, [&](int offset, const std::string& label) {
        const int x = p.Left + offset;
        image.Line(x, p.Top + p.Height, x, p.Top + p.Height + 5, Black);
        text.Draw(image, x - text.Width(label, LabelSize) / 2, p.Top + p.Height + 8, label, LabelSize, Black);
    });
    ForEachTick(h.OriginNorth, p.ExtentN, p.PxPerMetre, [&](int offset, const std::string& label) {
        const int y = p.Top + p.Height - offset;
        image.Line(p.Left - 6, y, p.Left - 1, y, Black);
        text.Draw(image, p.Left - 9 - text.Width(label, LabelSize), y - text.LineHeight(LabelSize) / 2, label,
                  LabelSize, Black);
    });
    const std::string eTitle = "E  TM07 (km)";
    text.Draw(image, p.Left + p.Width / 2 - text.Width(eTitle, AxisTitleSize) / 2,
              p.Top + p.Height + 10 + text.LineHeight(LabelSize), eTitle, AxisTitleSize, Black);
    text.Draw(image, 8, p.Top - 6 - text.LineHeight(AxisTitleSize), "N  TM07 (km)", AxisTitleSize, Black);
}

// The title in Greek and English, and the caption: the grid's path, elided in the middle when it is too long
// for the picture, then its size.
void DrawTitle(const std::string& path, const std::string& details, TextRenderer& text, Image& image) {
    text.Draw(image, 8, TitleTop, "Μέγεθος της διόρθωσης (χρώμα) και διεύθυνσή της (βέλη)", TitleSize, Black);
    text.Draw(image, 8, TitleTop + text.LineHeight(TitleSize),
              "Correction length (colour) and direction (arrows)", TitleSize, Black);
    const std::string tail = ": " + details;
    const int room = image.Width() - 16 - text.Width(tail, LabelSize);
    text.Draw(image, 8, CaptionTop(text), text.ElideMiddle(path, LabelSize, room) + tail, LabelSize, Grey);
}

// The colour bar with its scale in metres.
void DrawColourBar(const Plot& p, TextRenderer& text, Image& image) {
    const int barX = p.Left + p.Width + 24;
    const int barW = 20;
    for (int y = 0; y < p.Height; ++y) {
        const double t = 1.0 - (y + 0.5) / p.Height;
        image.FillRect(barX, p.Top + y, barW, 1, ScaleColour(t));
    }
    DrawFrame(image, barX, p.Top, barW, p.Height);
    const double mStep = NiceStep(p.ScaleTop, 5.0);
    const int mDecimals = std::max(0, static_cast<int>(std::ceil(-std::log10(mStep))));
    int mTicks = 0;
    for (double m = 0.0; mTicks < MaxTicks && m <= p.ScaleTop + 1e-12; m += mStep, ++mTicks) {
        const int y = p.Top + p.Height - static_cast<int>(std::lround(m / p.ScaleTop * p.Height));
        image.Line(barX + barW, y, barX + barW + 5, y, Black);
        text.Draw(image, barX + barW + 9, y - text.LineHeight(LabelSize) / 2, Number(m, mDecimals), LabelSize,
                  Black);
    }
    text.Draw(image, barX - 6, p.Top - 6 - text.LineHeight(AxisTitleSize), "|d| (m)", AxisTitleSize, Black);
}

// DejaVu Sans loaded for the picture's text; empty on success, else the reason.
std::string OpenFont(TextRenderer& text) {
    const std::string font = FindDejaVuSans();
    if (font.empty()) {
        return std::string("cannot find the font DejaVu Sans (Debian package fonts-dejavu-core) for the "
                           "picture's text: fontconfig does not know it, and ") +
               DebianDejaVuSans + " cannot be read";
    }
    return text.Open(font);
}

} // namespace

std::string RenderGrid(RecordReader& reader, const GridHeader& h, const std::string& path,
                       const std::string& details, Image& image) {
    TextRenderer text;
    if (const std::string problem = OpenFont(text); !problem.empty()) {
        return problem;
    }
    double maxLength = 0.0;
    if (!LargestCorrection(reader, h, maxLength)) {
        return "cannot read the node records";
    }
    Plot p;
    p.ScaleTop = maxLength > 0.0 ? maxLength : 0.0001;
    p.ExtentE = (h.ColCount - 1) * h.Spacing;
    p.ExtentN = (h.RowCount - 1) * h.Spacing;
    p.PxPerMetre = std::min(760.0 / p.ExtentE, 620.0 / p.ExtentN);
    p.Width = std::max(1, static_cast<int>(std::lround(p.ExtentE * p.PxPerMetre)));
    p.Height = std::max(1, static_cast<int>(std::lround(p.ExtentN * p.PxPerMetre)));
    // Under the caption, room for the northing axis's title above the plot.
    p.Top = CaptionTop(text) + text.LineHeight(LabelSize) + 10 + text.LineHeight(AxisTitleSize) + 6;
    constexpr int Bottom = 64;
    constexpr int Right = 150;
    image = Image(p.Left + p.Width + Right, p.Top + p.Height + Bottom, White);
    if (!DrawColourMap(reader, h, p, image)) {
        return "cannot read the node records";
    }
    DrawArrows(reader, h, p, image);
    DrawAxes(h, p, text, image);
    DrawTitle(path, details, text, image);
    DrawColourBar(p, text, image);
    return {};
}

} // namespace hte::render
