/*
 * Computes a smooth made-up correction field from sines and cosines and writes it out as a grid
 * file. A node's row and column become a TM07 position, the field is evaluated there in metres,
 * and the result is rounded to a 16-bit code of 0.1 mm. The single-node functions and the file
 * writer go through the same steps, so a code computed on its own equals the one written for that
 * node.
 */
#include "tools/grid/DemoGrid.h"

#include "grid/GridFile.h"
#include "tools/common/OutputFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

namespace hte::tools {

namespace {

// A full-precision 2 pi: the demo field is ours and not part of the transformation model, so it does not use
// the model's shortened pi.
constexpr double FullTwoPi = 6.283185307179586;

double Wave(double wavelengthKm) { return FullTwoPi / wavelengthKm; }

std::int16_t ToCode(double metres) {
    // 0.1 mm codes; the field stays within +-0.4 m, so the code fits well inside 16 bits.
    const double code = std::round(metres * 10000.0);
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0 and
    // never reaches the integer cast.
    if (!(code >= -32768.0 && code <= 32767.0)) {
        return 0;
    }
    return static_cast<std::int16_t>(code);
}

// Nodes are numbered from 1, so column 1 lies on the origin and column 3 two spacings east of it.
double NodeEast(std::int32_t col) { return DemoOriginEast + (col - 1) * DemoSpacing; }
double NodeNorth(std::int32_t row) { return DemoOriginNorth + (row - 1) * DemoSpacing; }

} // namespace

GridHeader DemoHeader() {
    GridHeader header;
    header.RowCount = DemoRowCount;
    header.ColCount = DemoColCount;
    header.Spacing = DemoSpacing;
    header.OriginNorth = DemoOriginNorth;
    header.OriginEast = DemoOriginEast;
    return header;
}

DemoCorrection DemoField(double easting, double northing) {
    // Kilometres, to match the wavelengths given to Wave: moving x by 420 takes the first sine
    // through one full period.
    const double x = (easting - 500000.0) / 1000.0;
    const double y = (northing - 2240000.0) / 1000.0;
    DemoCorrection c;
    c.De = 0.20 * std::sin(Wave(420.0) * x) * std::cos(Wave(310.0) * y) +
           0.12 * std::cos(Wave(260.0) * (x + 0.6 * y) + 0.7) + 0.05 * std::sin(Wave(530.0) * y);
    c.Dn = 0.18 * std::cos(Wave(360.0) * x) * std::sin(Wave(450.0) * y) +
           0.10 * std::sin(Wave(300.0) * (x - y) + 1.1) + 0.06 * std::cos(Wave(610.0) * x);
    return c;
}

std::int16_t DemoDeCode(std::int32_t row, std::int32_t col) {
    return ToCode(DemoField(NodeEast(col), NodeNorth(row)).De);
}

std::int16_t DemoDnCode(std::int32_t row, std::int32_t col) {
    return ToCode(DemoField(NodeEast(col), NodeNorth(row)).Dn);
}

std::string WriteDemoGrid(const std::string& path) {
    OutputFile output(path);
    if (std::string problem = output.Open(); !problem.empty()) {
        return problem;
    }
    std::ostream& out = output.Stream();
    const auto header = EncodeHeader(DemoHeader());
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    std::vector<std::byte> row(static_cast<std::size_t>(DemoColCount) * NodeRecordSize);
    for (std::int32_t r = 1; r <= DemoRowCount; ++r) {
        for (std::int32_t c = 1; c <= DemoColCount; ++c) {
            const DemoCorrection field = DemoField(NodeEast(c), NodeNorth(r));
            // NodeRecord is filled by position, dn first and then de. Both are 16-bit codes, so
            // swapping them would compile without complaint.
            const auto bytes = EncodeNode(NodeRecord{ToCode(field.Dn), ToCode(field.De)});
            std::memcpy(row.data() + static_cast<std::size_t>(c - 1) * NodeRecordSize, bytes.data(), bytes.size());
        }
        out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
    return output.Commit();
}

} // namespace hte::tools
