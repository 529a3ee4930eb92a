// The synthetic demonstration grid: a made-up, smooth field of corrections over Greece in the correction grid
// file format. It is not the official correction grid and its values must not be used for survey work.
#pragma once

#include "grid/GridHeader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace hte::grid {

class RecordReader;

// Extent of the demo grid in TM07 (northing with the false northing of -2,000,000 m applied).
inline constexpr double DemoOriginEast = 40000.0;    // metres, easting of node (1, 1)
inline constexpr double DemoOriginNorth = 1840000.0; // metres, TM07 northing of node (1, 1)
inline constexpr std::int32_t DemoColCount = 491;    // columns, eastwards
inline constexpr std::int32_t DemoRowCount = 401;    // rows, northwards
inline constexpr double DemoSpacing = 2000.0;        // metres

GridHeader DemoHeader();

struct DemoCorrection {
    double De = 0.0; // metres
    double Dn = 0.0; // metres
};

// The field at a TM07 position (easting, northing in metres). With x = (E - 500000) / 1000 and
// y = (N - 2240000) / 1000 in kilometres and w(L) = 2 pi / L for a wavelength L in kilometres:
//   de = 0.20 sin(w(420) x) cos(w(310) y) + 0.12 cos(w(260) (x + 0.6 y) + 0.7) + 0.05 sin(w(530) y)
//   dn = 0.18 cos(w(360) x) sin(w(450) y) + 0.10 sin(w(300) (x - y) + 1.1) + 0.06 cos(w(610) x)
// so |de| <= 0.37 m and |dn| <= 0.34 m.
DemoCorrection DemoField(double easting, double northing);

// The node codes (units of 0.1 mm, rounded half away from zero) of node (row, col), both from 1.
std::int16_t DemoDeCode(std::int32_t row, std::int32_t col);
std::int16_t DemoDnCode(std::int32_t row, std::int32_t col);

// The whole demo grid file, header and node records; the bytes are the same on every run.
std::vector<std::byte> DemoGridFile();

// The size and the FNV-1a 64-bit digest of the demo grid file. A test regenerates the grid and checks both,
// so a change to the demo grid's field fails there until these are brought up to date.
inline constexpr std::int64_t DemoGridSize = 787596;
inline constexpr std::uint64_t DemoGridDigest = 0xc8fe6809c3985df9;

// FNV-1a, 64 bits (Fowler, Noll, Vo): a digest to recognise a known file, not a protection against a forged
// one.
std::uint64_t Fnv1a64(std::span<const std::byte> bytes, std::uint64_t digest = 0xcbf29ce484222325);

// Whether the file behind the reader holds exactly the bytes of the synthetic demo grid: the one test of
// every front end. Reads the file only when its length is the demo grid's.
bool IsDemoGrid(RecordReader& reader);

inline constexpr std::string_view DemoGridWarning = "SYNTHETIC demo grid: not for survey work";

} // namespace hte::grid
