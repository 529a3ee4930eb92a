// A simplified land outline of Greece (the mainland and its islands, with the land borders to the north and
// east) in TM07, and the test of whether a point lies on it: in whole numbers, so that the draw of the
// exercises stays free of floating point. The rings come from Natural Earth's public-domain 1:50m country
// polygons, through scripts/make-land-outline.py, which names the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace hte::teaching {

// A vertex: TM07 E and N (false northing -2,000,000 m, so N as TM07 writes it), whole metres.
struct LandVertex {
    std::int32_t E;
    std::int32_t N;
};
// A ring: the vertices LandVertices[First] ... LandVertices[First + Count - 1], closed back to the first.
struct LandRing {
    std::size_t First;
    std::size_t Count;
};

// The vertices and rings, from LandOutlineData.cpp, which the script writes; the largest ring (the
// mainland) first.
std::span<const LandVertex> LandVertices();
std::span<const LandRing> LandRings();

// Whether the TM07 position (millimetres) lies inside one of the rings: the crossing-number test (a ray to
// the east, each edge counted when it straddles the point's northing, half-open so that a vertex on the ray
// counts once), with 64-bit products of millimetre differences, which stay below 2^63 for any position
// within 3,000 km of the outline.
bool OnLand(std::int64_t eastMm, std::int64_t northMm);

} // namespace hte::teaching
