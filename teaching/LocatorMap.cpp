/*
 * Builds SVG text by appending strings: the land rings, a grid's rectangle and one point become
 * whole-kilometre coordinates, written as a path, a dashed rectangle and a marker. Lengths pass
 * through Km, and northings are negated because SVG's y grows downwards. NodeExtent gives a grid's
 * rectangle in the form LocatorMapSvg takes. LocatorMapSvg either writes LandPath's outline into
 * the map or refers by id to the one that LandDefinition puts in the page.
 */
#include "teaching/LocatorMap.h"

#include "teaching/LandOutline.h"

#include <algorithm>
#include <cmath>

namespace hte::teaching {

namespace {

// Metres to whole kilometres, half away from zero; the map's y grows southwards.
std::int64_t Km(std::int64_t metres) {
    // Integer division cuts towards zero, so the half is added with the sign of the value: 1499
    // gives 1, 1500 gives 2 and -1500 gives -2.
    return (metres >= 0 ? metres + 500 : metres - 500) / 1000;
}

void Number(std::string& out, std::int64_t value) {
    out += std::to_string(value);
}

// The most the map reaches beyond the outline's box on each side, kilometres: a grid larger than that is
// cut at the map's edge.
constexpr std::int64_t MaxReachKm = 300;
constexpr std::int64_t MarginKm = 20;

} // namespace

MapExtent NodeExtent(double originEast, double originNorth, std::int32_t rows, std::int32_t cols,
                     double spacing) {
    // A NaN or infinite value becomes 0, and the clamp comes before llround so that the result
    // fits in 64 bits.
    auto metres = [](double v) { return std::llround(std::isfinite(v) ? std::clamp(v, -1e12, 1e12) : 0.0); };
    // A row of n nodes spans n - 1 spacings: 5 columns 2000 m apart reach 8000 m east of the
    // origin.
    return {metres(originEast), metres(originNorth), metres(originEast + (cols - 1) * spacing),
            metres(originNorth + (rows - 1) * spacing)};
}

std::string LandPath() {
    std::string d;
    for (const LandRing& ring : LandRings()) {
        // No rounded vertex equals INT64_MIN, so the first vertex of a ring is never taken for a
        // repeat.
        std::int64_t lastX = INT64_MIN;
        std::int64_t lastY = INT64_MIN;
        bool first = true;
        for (const LandVertex& v : LandVertices().subspan(ring.First, ring.Count)) {
            const std::int64_t x = Km(v.E);
            const std::int64_t y = -Km(v.N);
            // Neighbouring vertices that round to the same kilometre would add lines of no length,
            // so only the first of such a run is written.
            if (x == lastX && y == lastY) {
                continue;
            }
            d += first ? "M" : "L";
            Number(d, x);
            d += ' ';
            Number(d, y);
            first = false;
            lastX = x;
            lastY = y;
        }
        d += "Z";
    }
    return d;
}

std::string LandDefinition() {
    std::string out = "<svg width=\"0\" height=\"0\" style=\"position: absolute\" aria-hidden=\"true\" "
                      "xmlns=\"http://www.w3.org/2000/svg\"><defs><path id=\"";
    out += LandId;
    out += "\" d=\"";
    out += LandPath();
    out += "\"/></defs></svg>\n";
    return out;
}

std::string LocatorMapSvg(const MapExtent& grid, std::int64_t eastMm, std::int64_t northMm, Lang lang,
                          bool sharedLand) {
    // The outline's box, widened to the grid's extent as far as MaxReachKm.
    std::int64_t west = INT64_MAX, east = INT64_MIN, south = INT64_MAX, north = INT64_MIN;
    for (const LandVertex& v : LandVertices()) {
        west = std::min<std::int64_t>(west, Km(v.E));
        east = std::max<std::int64_t>(east, Km(v.E));
        south = std::min<std::int64_t>(south, Km(v.N));
        north = std::max<std::int64_t>(north, Km(v.N));
    }
    // The grid's edges are held within MaxReachKm of the outline: one 2000 km east of it is drawn
    // 300 km east, so a distant grid can't shrink the land to a speck.
    const std::int64_t gw = std::clamp(Km(grid.West), west - MaxReachKm, east + MaxReachKm);
    const std::int64_t ge = std::clamp(Km(grid.East), west - MaxReachKm, east + MaxReachKm);
    const std::int64_t gs = std::clamp(Km(grid.South), south - MaxReachKm, north + MaxReachKm);
    const std::int64_t gn = std::clamp(Km(grid.North), south - MaxReachKm, north + MaxReachKm);
    const std::int64_t x0 = std::min(west, gw) - MarginKm;
    const std::int64_t x1 = std::max(east, ge) + MarginKm;
    // Negating swaps the ends: the northern edge becomes the smaller y and so the top. A north of
    // 2100 km gives y0 = -2120.
    const std::int64_t y0 = -(std::max(north, gn) + MarginKm);
    const std::int64_t y1 = -(std::min(south, gs) - MarginKm);
    // A point outside the drawing is held at its edge, so the marker's centre stays in the view
    // box.
    const std::int64_t px = std::clamp(Km(eastMm / 1000), x0, x1);
    const std::int64_t py = std::clamp(-Km(northMm / 1000), y0, y1);
    const std::string_view title = Tr(lang, "Where the point lies", "Πού βρίσκεται το σημείο");

    std::string out = "<svg class=\"locator\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"";
    Number(out, x0);
    out += ' ';
    Number(out, y0);
    out += ' ';
    Number(out, x1 - x0);
    out += ' ';
    Number(out, y1 - y0);
    out += "\" role=\"img\" aria-label=\"";
    out += title;
    out += "\"><title>";
    out += title;
    out += "</title><rect x=\"";
    Number(out, x0);
    out += "\" y=\"";
    Number(out, y0);
    out += "\" width=\"";
    Number(out, x1 - x0);
    out += "\" height=\"";
    Number(out, y1 - y0);
    out += "\" fill=\"#dcebf5\"/>";
    // The reference draws nothing unless the same page holds LandDefinition's path.
    if (sharedLand) {
        out += "<use href=\"#";
        out += LandId;
        out += "\" fill=\"#f4efe1\" stroke=\"#8a7d5a\" stroke-width=\"1.5\"/>";
    } else {
        out += "<path d=\"";
        out += LandPath();
        out += "\" fill=\"#f4efe1\" stroke=\"#8a7d5a\" stroke-width=\"1.5\"/>";
    }
    // The grid's extent: at least a few kilometres across, so that a small grid still shows.
    const std::int64_t w = std::max<std::int64_t>(ge - gw, 6);
    // An SVG rectangle grows downwards from its y, so the top is -(gs + h). With gs = 100 and gn =
    // 102, h is 6 and the rectangle runs from y = -106 to -100: the widening goes north and the
    // southern edge stays.
    const std::int64_t h = std::max<std::int64_t>(gn - gs, 6);
    out += "<rect x=\"";
    Number(out, gw);
    out += "\" y=\"";
    Number(out, -(gs + h));
    out += "\" width=\"";
    Number(out, w);
    out += "\" height=\"";
    Number(out, h);
    out += "\" fill=\"none\" stroke=\"#c25400\" stroke-width=\"4\" stroke-dasharray=\"14 8\"><title>";
    out += Tr(lang, "the correction grid", "ο κάναβος διορθώσεων");
    out += "</title></rect><circle cx=\"";
    Number(out, px);
    out += "\" cy=\"";
    Number(out, py);
    out += "\" r=\"13\" fill=\"#d0021b\" stroke=\"#fff\" stroke-width=\"4\"/><circle cx=\"";
    Number(out, px);
    out += "\" cy=\"";
    Number(out, py);
    out += "\" r=\"30\" fill=\"none\" stroke=\"#d0021b\" stroke-width=\"3\"/></svg>";
    return out;
}

} // namespace hte::teaching
