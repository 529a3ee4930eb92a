/*
 * Draws a correction grid as a picture: a colour map of the correction's length, arrows for its
 * direction, axes in kilometres and a colour bar. A first pass over the nodes finds the largest
 * length, which then scales the colours, the arrows and the bar alike. The plot's pixel size
 * follows from the grid's extent, and painting goes from back to front, so the arrows lie over the
 * map. Map and arrows take their values from the same bilinear interpolation. Problems come back
 * as text, and an empty string means that the picture is complete.
 */
#include "tools/grid/GridRender.h"

#include "tools/grid/TextRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace hte::tools {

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

// Blends linearly between the two stops around t. For t = 0.3, at is 2.4, so the colour lies 40 %
// of the way from stop 2 to stop 3.
Colour ScaleColour(double t) {
    // Negated so that NaN takes the first colour too, instead of reaching the cast to an index.
    if (!(t > 0.0)) {
        return ScaleStops.front();
    }
    // Returning here for 1 and above keeps k at 7 or less, so stop k + 1 is still one of the nine.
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

// A range of 980 with 6 wanted gives raw 163.3, power 100 and f 1.63, hence a step of 200. From f
// = 7.5 upwards the step moves on to the next power of ten.
double NiceStep(double range, double wanted) {
    const double raw = range / wanted;
    // A zero, negative, NaN or infinite quotient has no usable logarithm; the step 1 keeps the
    // callers' divisions by the step defined.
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
    // A small negative value can round to zero and keep its sign: -0.04 with one decimal prints as
    // -0.0. Reading the rounded text back finds this case.
    if (s.starts_with("-") && std::strtod(text, nullptr) == 0.0) {
        s.erase(0, 1);
    }
    return s;
}

// A default-made Sample has Ok false, which is how SampleAt reports a node that could not be read.
struct Sample {
    double De = 0.0; // metres
    double Dn = 0.0; // metres
    bool Ok = false;
};

// The corrections interpolated bilinearly at a TM07 position inside the grid.
Sample SampleAt(RecordReader& reader, const GridHeader& h, double east, double north) {
    // Fractional column and row, counted from 0 at the south-west node; the + 1 further down turns
    // them into the 1-based numbers that ReadNode takes.
    const double fc = (east - h.OriginEast) / h.Spacing;
    const double fr = (north - h.OriginNorth) / h.Spacing;
    // The last cell starts at the last node but one. With 491 columns, a position on the east edge
    // has fc = 490, is given c0 = 489 and t = 1, and so reads no column beyond the grid. This
    // needs at least two rows and two columns.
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
    // The four weights sum to 1. With t = 0.25 and s = 0.5 the corners sw, se, nw and ne count
    // 0.375, 0.125, 0.375 and 0.125.
    auto mix = [t, s](double a, double b, double c, double d) {
        return (1 - t) * (1 - s) * a + t * (1 - s) * b + (1 - t) * s * c + t * s * d;
    };
    return {mix(sw->DeCode, se->DeCode, nw->DeCode, ne->DeCode) / 10000.0,
            mix(sw->DnCode, se->DnCode, nw->DnCode, ne->DnCode) / 10000.0, true};
}

} // namespace

// The header must have at least two rows and two columns and a positive spacing, because the
// extents are used as divisors. The image is replaced only once the font is open and all nodes
// have been read; a read that fails after that leaves it partly painted.
std::string RenderGrid(RecordReader& reader, const GridHeader& h, const std::string& path,
                       const std::string& details, Image& image) {
    const std::string font = FindDejaVuSans();
    if (font.empty()) {
        return std::string("cannot find the font DejaVu Sans (Debian package fonts-dejavu-core) for the "
                           "picture's text: fontconfig does not know it, and ") +
               DebianDejaVuSans + " cannot be read";
    }
    TextRenderer text;
    if (const std::string problem = text.Open(font); !problem.empty()) {
        return problem;
    }
    constexpr int TitleSize = 17;
    constexpr int LabelSize = 13;
    constexpr int AxisTitleSize = 14;

    // The largest correction length at a node sets the top of the colour scale.
    double maxLength = 0.0;
    std::vector<std::byte> row(static_cast<std::size_t>(h.ColCount) * NodeRecordSize);
    for (std::int32_t r = 1; r <= h.RowCount; ++r) {
        // Fetching a row in one read relies on its nodes lying next to each other in the file,
        // from column 1 eastwards.
        if (!reader.ReadAt(NodeOffset(h, r, 1), row)) {
            return "cannot read the node records";
        }
        for (std::int32_t c = 0; c < h.ColCount; ++c) {
            const NodeRecord n =
                DecodeNode(std::span<const std::byte, 4>(row.data() + static_cast<std::size_t>(c) * 4, 4));
            // A bilinear blend of corrections is never longer than the longest of its corners, so
            // the maximum over the nodes also bounds the lengths sampled between them.
            maxLength = std::max(maxLength, std::hypot(n.DeCode, n.DnCode) / 10000.0);
        }
    }
    // In a grid of zeros the later divisions would be 0 / 0, so one code unit, 0.0001 m, becomes
    // the top of the scale.
    const double scaleTop = maxLength > 0.0 ? maxLength : 0.0001;

    const double extentE = (h.ColCount - 1) * h.Spacing;
    const double extentN = (h.RowCount - 1) * h.Spacing;
    // One scale for both directions keeps the map's proportions, and the smaller ratio makes it
    // fit. For 980 km by 800 km the ratios are 0.0007755 and 0.000775, so the height decides and
    // becomes 620 pixels.
    const double pxPerMetre = std::min(760.0 / extentE, 620.0 / extentN);
    const int plotW = std::max(1, static_cast<int>(std::lround(extentE * pxPerMetre)));
    const int plotH = std::max(1, static_cast<int>(std::lround(extentN * pxPerMetre)));
    const int left = 84;
    // Two title lines, the caption, then room for the northing axis's title above the plot.
    const int titleTop = 8;
    const int captionTop = titleTop + 2 * text.LineHeight(TitleSize) + 2;
    const int top = captionTop + text.LineHeight(LabelSize) + 10 + text.LineHeight(AxisTitleSize) + 6;
    const int bottom = 64;
    const int right = 150;
    image = Image(left + plotW + right, top + plotH + bottom, White);

    // The colour map, each pixel sampled at its centre.
    for (int py = 0; py < plotH; ++py) {
        // Image rows count downwards from the north edge, so the northing falls as py grows.
        const double north = h.OriginNorth + extentN - (py + 0.5) / pxPerMetre;
        for (int px = 0; px < plotW; ++px) {
            const double east = h.OriginEast + (px + 0.5) / pxPerMetre;
            const Sample s = SampleAt(reader, h, east, north);
            if (!s.Ok) {
                return "cannot read the node records";
            }
            image.Set(left + px, top + py, ScaleColour(std::hypot(s.De, s.Dn) / scaleTop));
        }
    }

    // Arrows on a coarser lattice, centred on their point, longest for the largest correction.
    constexpr int Lattice = 40;
    constexpr double LongestArrow = 34.0;
    for (int py = Lattice / 2; py < plotH; py += Lattice) {
        for (int px = Lattice / 2; px < plotW; px += Lattice) {
            const double east = h.OriginEast + (px + 0.5) / pxPerMetre;
            const double north = h.OriginNorth + extentN - (py + 0.5) / pxPerMetre;
            const Sample s = SampleAt(reader, h, east, north);
            const double length = std::hypot(s.De, s.Dn);
            const double pixels = length / scaleTop * LongestArrow;
            // Shorter arrows would show no direction. The test also skips a length of zero, by
            // which the next lines would divide.
            if (!s.Ok || pixels < 3.0) {
                continue;
            }
            const double ux = s.De / length;
            const double uy = -s.Dn / length; // image y grows downwards
            const double cx = left + px + 0.5;
            const double cy = top + py + 0.5;
            // The ink depends on the map colour under the arrow's middle. The darkest stop, (68,
            // 1, 84), has a luminance of about 30.5, so it gets white.
            const Colour under = image.Get(left + px, top + py);
            const double luminance = 0.299 * under.R + 0.587 * under.G + 0.114 * under.B;
            const Colour ink = luminance > 120.0 ? Black : White;
            const double x0 = cx - ux * pixels / 2;
            const double y0 = cy - uy * pixels / 2;
            const double x1 = cx + ux * pixels / 2;
            const double y1 = cy + uy * pixels / 2;
            image.Line(x0, y0, x1, y1, ink);
            // The head shrinks with short arrows: one of 10 pixels gets strokes of 4.5, and from
            // about 15.6 pixels upwards they stay at 7.
            const double head = std::min(7.0, pixels * 0.45);
            constexpr double Spread = 0.45; // radians either side of the shaft
            for (const double side : {Spread, -Spread}) {
                // The shaft's direction turned by side and then reversed, so that each stroke runs
                // back from the tip.
                const double hx = -(ux * std::cos(side) - uy * std::sin(side));
                const double hy = -(ux * std::sin(side) + uy * std::cos(side));
                image.Line(x1, y1, x1 + hx * head, y1 + hy * head, ink);
            }
        }
    }

    // Frame and axes in TM07 kilometres.
    image.Line(left - 1, top - 1, left + plotW, top - 1, Black);
    // The frame runs one pixel outside the plot on each side and so covers none of the colour map.
    image.Line(left - 1, top + plotH, left + plotW, top + plotH, Black);
    image.Line(left - 1, top - 1, left - 1, top + plotH, Black);
    image.Line(left + plotW, top - 1, left + plotW, top + plotH, Black);
    const double eStep = NiceStep(extentE / 1000.0, 6.0);
    // The first multiple of the step at or east of the west edge: an origin at 40 km with a step
    // of 200 starts the ticks at 200.
    const double eFirst = std::ceil(h.OriginEast / 1000.0 / eStep) * eStep;
    // As many decimals as the step needs: 0.5 gives 1 and 0.02 gives 2.
    const int eDecimals = eStep >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(eStep)));
    int eTicks = 0;
    // The small allowance keeps a tick that belongs on the east edge when repeated addition has
    // carried km slightly past it.
    for (double km = eFirst; eTicks < MaxTicks && km <= (h.OriginEast + extentE) / 1000.0 + 1e-9;
         km += eStep, ++eTicks) {
        const int x = left + static_cast<int>(std::lround((km * 1000.0 - h.OriginEast) * pxPerMetre));
        image.Line(x, top + plotH, x, top + plotH + 5, Black);
        const std::string label = Number(km, eDecimals);
        text.Draw(image, x - text.Width(label, LabelSize) / 2, top + plotH + 8, label, LabelSize, Black);
    }
    const double nStep = NiceStep(extentN / 1000.0, 6.0);
    const double nFirst = std::ceil(h.OriginNorth / 1000.0 / nStep) * nStep;
    const int nDecimals = nStep >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(nStep)));
    int nTicks = 0;
    for (double km = nFirst; nTicks < MaxTicks && km <= (h.OriginNorth + extentN) / 1000.0 + 1e-9;
         km += nStep, ++nTicks) {
        const int y = top + plotH - static_cast<int>(std::lround((km * 1000.0 - h.OriginNorth) * pxPerMetre));
        image.Line(left - 6, y, left - 1, y, Black);
        const std::string label = Number(km, nDecimals);
        text.Draw(image, left - 9 - text.Width(label, LabelSize), y - text.LineHeight(LabelSize) / 2, label,
                  LabelSize, Black);
    }
    const std::string eTitle = "E  TM07 (km)";
    text.Draw(image, left + plotW / 2 - text.Width(eTitle, AxisTitleSize) / 2,
              top + plotH + 10 + text.LineHeight(LabelSize), eTitle, AxisTitleSize, Black);
    text.Draw(image, 8, top - 6 - text.LineHeight(AxisTitleSize), "N  TM07 (km)", AxisTitleSize, Black);

    // The title in Greek and English, and the caption: the grid's path, elided in the middle when it is
    // too long for the picture, then its size.
    text.Draw(image, 8, titleTop, "Μέγεθος της διόρθωσης (χρώμα) και διεύθυνσή της (βέλη)", TitleSize, Black);
    text.Draw(image, 8, titleTop + text.LineHeight(TitleSize),
              "Correction length (colour) and direction (arrows)", TitleSize, Black);
    const std::string tail = ": " + details;
    // The details are measured first, so that only the path is shortened; 16 is a margin of 8
    // pixels on either side.
    const int room = image.Width() - 16 - text.Width(tail, LabelSize);
    text.Draw(image, 8, captionTop, text.ElideMiddle(path, LabelSize, room) + tail, LabelSize, Grey);

    // The colour bar with its scale in metres.
    const int barX = left + plotW + 24;
    const int barW = 20;
    for (int y = 0; y < plotH; ++y) {
        // The bar runs from nearly 1 at the top to nearly 0 at the bottom through the same
        // ScaleColour as the map, so equal colours mean equal lengths.
        const double t = 1.0 - (y + 0.5) / plotH;
        image.FillRect(barX, top + y, barW, 1, ScaleColour(t));
    }
    image.Line(barX - 1, top - 1, barX + barW, top - 1, Black);
    image.Line(barX - 1, top + plotH, barX + barW, top + plotH, Black);
    image.Line(barX - 1, top - 1, barX - 1, top + plotH, Black);
    image.Line(barX + barW, top - 1, barX + barW, top + plotH, Black);
    // A scale top of 0.37 gives raw 0.074 and a step of 0.05, hence two decimals and ticks from
    // 0.00 to 0.35. The top itself gets a tick only when it is a multiple of the step.
    const double mStep = NiceStep(scaleTop, 5.0);
    const int mDecimals = std::max(0, static_cast<int>(std::ceil(-std::log10(mStep))));
    int mTicks = 0;
    for (double m = 0.0; mTicks < MaxTicks && m <= scaleTop + 1e-12; m += mStep, ++mTicks) {
        const int y = top + plotH - static_cast<int>(std::lround(m / scaleTop * plotH));
        image.Line(barX + barW, y, barX + barW + 5, y, Black);
        text.Draw(image, barX + barW + 9, y - text.LineHeight(LabelSize) / 2, Number(m, mDecimals), LabelSize,
                  Black);
    }
    text.Draw(image, barX - 6, top - 6 - text.LineHeight(AxisTitleSize), "|d| (m)", AxisTitleSize, Black);
    return {};
}

} // namespace hte::tools
