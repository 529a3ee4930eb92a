#include "teaching/LandOutline.h"

#include <algorithm>

namespace hte::teaching {

namespace {

struct Box {
    std::int64_t West, South, East, North; // millimetres
};

Box OutlineBox() {
    Box box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (const LandVertex& v : LandVertices()) {
        box.West = std::min<std::int64_t>(box.West, v.E * std::int64_t{1000});
        box.East = std::max<std::int64_t>(box.East, v.E * std::int64_t{1000});
        box.South = std::min<std::int64_t>(box.South, v.N * std::int64_t{1000});
        box.North = std::max<std::int64_t>(box.North, v.N * std::int64_t{1000});
    }
    return box;
}

bool InRing(const LandRing& ring, std::int64_t x, std::int64_t y) {
    const std::span<const LandVertex> v = LandVertices().subspan(ring.First, ring.Count);
    bool inside = false;
    for (std::size_t k = 0, previous = v.size() - 1; k < v.size(); previous = k++) {
        const std::int64_t ax = v[previous].E * std::int64_t{1000};
        const std::int64_t ay = v[previous].N * std::int64_t{1000};
        const std::int64_t bx = v[k].E * std::int64_t{1000};
        const std::int64_t by = v[k].N * std::int64_t{1000};
        if ((ay > y) == (by > y)) {
            continue;
        }
        // The edge crosses the northing y east of x when x_cross - x > 0, with
        // x_cross = ax + (y - ay) (bx - ax) / (by - ay); multiplied out by (by - ay), whose sign flips the
        // test.
        const std::int64_t lhs = (y - ay) * (bx - ax);
        const std::int64_t rhs = (x - ax) * (by - ay);
        if (by > ay ? lhs > rhs : lhs < rhs) {
            inside = !inside;
        }
    }
    return inside;
}

} // namespace

bool OnLand(std::int64_t eastMm, std::int64_t northMm) {
    static const Box box = OutlineBox();
    // Outside the box no ring holds the point; inside it every difference is below the box's size (about
    // 10^9 mm), so the products stay near 10^18.
    if (eastMm < box.West || eastMm > box.East || northMm < box.South || northMm > box.North) {
        return false;
    }
    return std::any_of(LandRings().begin(), LandRings().end(),
                       [&](const LandRing& ring) { return InRing(ring, eastMm, northMm); });
}

} // namespace hte::teaching
