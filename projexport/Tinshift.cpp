/*
 * Approximates a function from positions to target positions by flat triangles over a grid, and
 * writes them as a PROJ triangulation file. Builder first samples the displacement, target minus
 * position, at every grid node, then covers the grid with blocks of two triangles, halving a block
 * until both planes lie within the tolerance. A single cell that still fails is cut into sub-cells
 * sampled from the target itself. Blocks share vertices through a map keyed by position.
 * BuildTinshift then shifts the sources, appends the constant rectangles and writes the JSON.
 */
#include "projexport/Tinshift.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace hte::projexport {

using namespace hte::grid;

namespace {

using Vec = std::array<double, 2>; // a displacement, E and N, metres

Vec Minus(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1]};
}

double LargestAbs(const Vec& v) {
    return std::max(std::abs(v[0]), std::abs(v[1]));
}

// The largest |q(t)| on [0, 1] of q(t) = a (1 - t)^2 + b t (1 - t) + c t^2, one component.
double QuadraticBound(double a, double b, double c) {
    // The ends give |a| and |c|; the turning point counts only strictly between them. With a = c =
    // 0 and b = 1 the curvature is -1, t = 0.5 and the bound 0.25, which is why an unfitted twist
    // costs a quarter of itself.
    double best = std::max(std::abs(a), std::abs(c));
    const double curvature = a - b + c;
    if (curvature != 0.0) {
        const double t = (2.0 * a - b) / (2.0 * curvature);
        if (t > 0.0 && t < 1.0) {
            best = std::max(best, std::abs(a + (b - 2.0 * a) * t + curvature * t * t));
        }
    }
    return best;
}

// The bound of the diagonal piece of a cell whose errors against one plane are e00 (SW), e10 (SE), e01
// (NW), e11 (NE), for the triangle below the SW-NE diagonal (lower) or above it: the three corners of the
// piece and the quadratic along the diagonal, in each component.
double PieceBound(const Vec& e00, const Vec& e10, const Vec& e01, const Vec& e11, bool lower) {
    double best = 0.0;
    // The error inside a cell is bilinear, with no peak in the interior, and it is linear along
    // the cell's sides. Its largest value over a triangle is therefore at a corner or on the
    // diagonal.
    for (int k = 0; k < 2; ++k) {
        const double side = lower ? std::abs(e10[k]) : std::abs(e01[k]);
        best = std::max({best, std::abs(e00[k]), std::abs(e11[k]), side,
                         QuadraticBound(e00[k], e10[k] + e01[k], e11[k])});
    }
    return best;
}

// Builds the vertices and triangles for one grid. It keeps references to the header and the
// target, so both must outlive it. Run has to succeed before the accessors are read, and one
// Builder serves one Run, because the vertices, triangles and index only grow.
class Builder {
public:
    Builder(const GridHeader& header, const TargetFunction& target, double tolerance)
        : h_(header), target_(target), tolerance_(tolerance), rows_(header.RowCount), cols_(header.ColCount) {
    }

    // Fills all nodes before anything else, since the twists and the block bounds read them. One
    // node without a target ends the build with its row and column, counted from 1, in the error.
    bool Run(Tinshift& result, std::string& error) {
        nodes_.resize(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_));
        for (int r = 0; r < rows_; ++r) {
            for (int c = 0; c < cols_; ++c) {
                const std::optional<Vec> d = DisplacementAt(East(c), North(r));
                if (!d) {
                    error = "no target at the node of row " + std::to_string(r + 1) + ", column " +
                            std::to_string(c + 1);
                    return false;
                }
                Node(r, c) = *d;
            }
        }
        for (int r = 0; r + 1 < rows_; ++r) {
            for (int c = 0; c + 1 < cols_; ++c) {
                result.LargestTwist = std::max(result.LargestTwist, LargestAbs(Twist(r, c)));
            }
        }
        // Tile counts cells, one fewer than nodes: 100 rows make 99 cells, in tiles of 64 and 35.
        // A full tile halves evenly down to single cells and so stays square, which lets
        // BlockBound use its exact case on the diagonal.
        constexpr int Tile = 64;
        for (int r = 0; r + 1 < rows_; r += Tile) {
            for (int c = 0; c + 1 < cols_; c += Tile) {
                if (!Cover(r, c, std::min(Tile, rows_ - 1 - r), std::min(Tile, cols_ - 1 - c), result,
                           error)) {
                    return false;
                }
            }
        }
        return true;
    }

    const std::vector<std::array<double, 4>>& Vertices() const { return vertices_; }
    // Moves the nodes out, so call it last; Node and whatever reads it have nothing to work on
    // afterwards.
    std::vector<Vec> TakeNodes() { return std::move(nodes_); }
    const std::vector<std::array<std::size_t, 3>>& Triangles() const { return triangles_; }

private:
    double East(double c) const { return h_.OriginEast + c * h_.Spacing; }
    double North(double r) const { return h_.OriginNorth + r * h_.Spacing; }
    Vec& Node(int r, int c) {
        return nodes_[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) + c];
    }
    // SW - SE - NW + NE: zero when the four corners lie in one plane. For a single cell, each of
    // the two planes misses the bilinear surface by at most a quarter of this, on the diagonal.
    Vec Twist(int r, int c) {
        const Vec& a = Node(r, c);
        const Vec& b = Node(r, c + 1);
        const Vec& d = Node(r + 1, c);
        const Vec& e = Node(r + 1, c + 1);
        return {a[0] - b[0] - d[0] + e[0], a[1] - b[1] - d[1] + e[1]};
    }

    // The displacement at a position. Where target gives nothing there (a node on the grid's edge that the
    // model's own series place just outside, by up to decimetres far from the central meridian), the
    // displacement extrapolated from positions a and 2a inside the same cell, along the edge's normal (or
    // bilinearly from four positions at a corner): exact for the bilinear correction.
    std::optional<Vec> DisplacementAt(double east, double north) const {
        // Works in displacements, which vary slowly, rather than in target positions; the
        // extrapolation below combines these small values.
        auto at = [&](double e, double n) -> std::optional<Vec> {
            if (const std::optional<std::array<double, 2>> t = target_(e, n)) {
                return Vec{(*t)[0] - e, (*t)[1] - n};
            }
            return std::nullopt;
        };
        if (std::optional<Vec> d = at(east, north)) {
            return d;
        }
        const double centreE = h_.OriginEast + 0.5 * (cols_ - 1) * h_.Spacing;
        const double centreN = h_.OriginNorth + 0.5 * (rows_ - 1) * h_.Spacing;
        // The signs point towards the grid's centre, so the sampled positions move inwards from
        // whichever edge the position is on.
        const double signE = east < centreE ? 1.0 : -1.0;
        const double signN = north < centreN ? 1.0 : -1.0;
        // Tries 0.002, 0.01, 0.05 m and so on, the smallest step that answers winning, and keeps
        // the farther sample 2a within a quarter of the spacing. Each step tries east, then north,
        // then the corner form.
        for (double a = 0.002; 2.0 * a <= 0.25 * h_.Spacing; a *= 5.0) { // metres
            for (const auto& [useE, useN] : {std::pair{true, false}, {false, true}}) {
                const double e1 = east + (useE ? signE * a : 0.0);
                const double n1 = north + (useN ? signN * a : 0.0);
                const std::optional<Vec> d1 = at(e1, n1);
                const std::optional<Vec> d2 =
                    d1 ? at(east + (useE ? 2 * signE * a : 0.0), north + (useN ? 2 * signN * a : 0.0))
                       : std::nullopt;
                if (d1 && d2) {
                    // A straight line through the samples at a and 2a, read at 0: displacements of
                    // 1.3 and 1.6 give 2 * 1.3 - 1.6 = 1.0.
                    return Vec{2 * (*d1)[0] - (*d2)[0], 2 * (*d1)[1] - (*d2)[1]};
                }
            }
            const std::optional<Vec> d11 = at(east + signE * a, north + signN * a);
            const std::optional<Vec> d21 = at(east + 2 * signE * a, north + signN * a);
            const std::optional<Vec> d12 = at(east + signE * a, north + 2 * signN * a);
            const std::optional<Vec> d22 = at(east + 2 * signE * a, north + 2 * signN * a);
            // The same extrapolation applied in both directions at once gives the weights 4, -2,
            // -2 and 1. They add up to 1, so a constant displacement comes back unchanged.
            if (d11 && d21 && d12 && d22) {
                return Vec{4 * (*d11)[0] - 2 * (*d21)[0] - 2 * (*d12)[0] + (*d22)[0],
                           4 * (*d11)[1] - 2 * (*d21)[1] - 2 * (*d12)[1] + (*d22)[1]};
            }
        }
        return std::nullopt;
    }

    // The largest error of the block's two planes (SW-SE-NE below the diagonal, SW-NE-NW above) over its
    // cells; the cells of the nodes from (r0, c0), nr x nc cells.
    double BlockBound(int r0, int c0, int nr, int nc) {
        const Vec sw = Node(r0, c0);
        const Vec se = Node(r0, c0 + nc);
        const Vec nw = Node(r0 + nr, c0);
        const Vec ne = Node(r0 + nr, c0 + nc);
        // u and v run from 0 to 1 across the block, east and north. This plane meets the nodes at
        // SW, SE and NE, the upper one at SW, NE and NW, and both agree along the diagonal.
        auto lowerPlane = [&](double u, double v) {
            return Vec{sw[0] + u * (se[0] - sw[0]) + v * (ne[0] - se[0]),
                       sw[1] + u * (se[1] - sw[1]) + v * (ne[1] - se[1])};
        };
        auto upperPlane = [&](double u, double v) {
            return Vec{sw[0] + u * (ne[0] - nw[0]) + v * (nw[0] - sw[0]),
                       sw[1] + u * (ne[1] - nw[1]) + v * (nw[1] - sw[1])};
        };
        const bool square = nr == nc;
        double bound = 0.0;
        for (int i = 0; i < nr; ++i) {
            for (int j = 0; j < nc; ++j) {
                std::array<Vec, 4> lower{}; // errors against each plane at SW, SE, NW, NE of the cell
                std::array<Vec, 4> upper{};
                int below = 0;
                int above = 0;
                for (int k = 0; k < 4; ++k) {
                    // k counts SW, SE, NW, NE, the order PieceBound takes its arguments in.
                    const int ri = i + (k >= 2 ? 1 : 0);
                    const int cj = j + (k % 2);
                    const double u = static_cast<double>(cj) / nc;
                    const double v = static_cast<double>(ri) / nr;
                    const Vec& exact = Node(r0 + ri, c0 + cj);
                    lower[k] = Minus(exact, lowerPlane(u, v));
                    upper[k] = Minus(exact, upperPlane(u, v));
                    // Which side of the diagonal v = u the corner lies on, in whole numbers.
                    const long side = static_cast<long>(ri) * nc - static_cast<long>(cj) * nr;
                    // In a block 2 cells high and 4 wide, the corner ri = 1, cj = 2 gives 1 * 4 -
                    // 2 * 2 = 0: exactly on the diagonal, counted on neither side. A comparison of
                    // u with v could round it to one side.
                    below += side < 0 ? 1 : 0;
                    above += side > 0 ? 1 : 0;
                }
                double cell = 0.0;
                // With no corner above the diagonal, only the lower plane covers the cell. The
                // error is bilinear there, so the four corners hold its largest value.
                if (above == 0) {
                    for (const Vec& e : lower) {
                        cell = std::max(cell, LargestAbs(e));
                    }
                } else if (below == 0) {
                    for (const Vec& e : upper) {
                        cell = std::max(cell, LargestAbs(e));
                    }
                } else if (square && i == j) {
                    // In a square block the diagonal runs through this cell from corner to corner,
                    // so each plane is judged only over its own half.
                    cell = std::max(PieceBound(lower[0], lower[1], lower[2], lower[3], true),
                                    PieceBound(upper[0], upper[1], upper[2], upper[3], false));
                } else {
                    // In a block that is not square, the diagonal can cross a cell anywhere.
                    // Testing both planes over the whole cell may overstate the error but cannot
                    // understate it.
                    for (int k = 0; k < 4; ++k) {
                        cell = std::max({cell, LargestAbs(lower[k]), LargestAbs(upper[k])});
                    }
                }
                bound = std::max(bound, cell);
                // Stops at the first cell over the tolerance. The value returned is then not the
                // block's largest error, only proof that it fails; Cover uses it for the
                // comparison alone.
                if (bound > tolerance_) {
                    return bound;
                }
            }
        }
        return bound;
    }

    // Accepts the block, refines it if it is a single cell, or splits it and calls itself on the
    // parts. Blocks and Bound are updated only on acceptance, so rejected bounds never reach the
    // result.
    bool Cover(int r0, int c0, int nr, int nc, Tinshift& result, std::string& error) {
        const double bound = BlockBound(r0, c0, nr, nc);
        if (bound <= tolerance_) {
            AddBlock({East(c0), North(r0)}, {East(c0 + nc), North(r0)}, {East(c0), North(r0 + nr)},
                     {East(c0 + nc), North(r0 + nr)}, Node(r0, c0), Node(r0, c0 + nc), Node(r0 + nr, c0),
                     Node(r0 + nr, c0 + nc));
            ++result.Blocks;
            result.Bound = std::max(result.Bound, bound);
            return true;
        }
        if (nr == 1 && nc == 1) {
            return Refine(r0, c0, result, error);
        }
        // A side of one cell is not halved: its second part has size 0 and is skipped below. For 1
        // x 5 cells the parts are 1 x 2 and 1 x 3. Some side always shrinks, so the recursion ends
        // at single cells.
        const int hr = nr > 1 ? nr / 2 : nr;
        const int hc = nc > 1 ? nc / 2 : nc;
        for (const auto& [dr, sr] : {std::pair{0, hr}, {hr, nr - hr}}) {
            for (const auto& [dc, sc] : {std::pair{0, hc}, {hc, nc - hc}}) {
                if (sr > 0 && sc > 0 && !Cover(r0 + dr, c0 + dc, sr, sc, result, error)) {
                    return false;
                }
            }
        }
        return true;
    }

    // Cuts cell (r, c) into k x k sub-cells, k the least for which every sub-cell's twist, from the
    // displacements at the sub-cells' own nodes, costs at most the tolerance.
    bool Refine(int r, int c, Tinshift& result, std::string& error) {
        // A bilinear cell cut k x k has sub-cell twists of twist / k^2, each costing a quarter of
        // that, hence the starting k. A twist of 0.036 with tolerance 0.0009 gives sqrt(10) =
        // 3.16, so k = 4 and a cost of 0.036 / 64 = 0.00056.
        const double twist = LargestAbs(Twist(r, c));
        int k = std::max(2, static_cast<int>(std::ceil(std::sqrt(twist / (4.0 * tolerance_)))));
        k = std::min(k, 256);
        constexpr int LargestK = 256;
        // The first k is an estimate, as the target need not be bilinear inside the cell. On
        // failure k grows by 1 up to 8, then by a quarter, such as 8 to 10, and stops at 256.
        for (;; k = std::min(LargestK, k + std::max(1, k / 4))) {
            std::vector<Vec> sub(static_cast<std::size_t>(k + 1) * static_cast<std::size_t>(k + 1));
            auto at = [&](int i, int j) -> Vec& { return sub[static_cast<std::size_t>(i) * (k + 1) + j]; };
            for (int i = 0; i <= k; ++i) {
                for (int j = 0; j <= k; ++j) {
                    if ((i == 0 || i == k) && (j == 0 || j == k)) {
                        // The cell's own corners reuse the stored nodes, so they agree with the
                        // neighbouring blocks. i / k and j / k are whole-number divisions giving 0
                        // or 1.
                        at(i, j) = Node(r + i / k, c + j / k);
                        continue;
                    }
                    const std::optional<Vec> d = DisplacementAt(East(c + static_cast<double>(j) / k),
                                                                North(r + static_cast<double>(i) / k));
                    if (!d) {
                        error = "no target inside the cell of row " + std::to_string(r + 1) + ", column " +
                                std::to_string(c + 1);
                        return false;
                    }
                    at(i, j) = *d;
                }
            }
            double worst = 0.0;
            for (int i = 0; i < k; ++i) {
                for (int j = 0; j < k; ++j) {
                    const Vec& a = at(i, j);
                    const Vec& b = at(i, j + 1);
                    const Vec& d = at(i + 1, j);
                    const Vec& e = at(i + 1, j + 1);
                    worst = std::max(
                        worst, 0.25 * LargestAbs({a[0] - b[0] - d[0] + e[0], a[1] - b[1] - d[1] + e[1]}));
                }
            }
            if (worst > tolerance_ && k < LargestK) {
                continue;
            }
            // Beyond LargestK x LargestK the cell keeps its finest cut; its bound says what it costs.
            for (int i = 0; i < k; ++i) {
                for (int j = 0; j < k; ++j) {
                    const double e0 = East(c + static_cast<double>(j) / k);
                    const double e1 = East(c + static_cast<double>(j + 1) / k);
                    const double n0 = North(r + static_cast<double>(i) / k);
                    const double n1 = North(r + static_cast<double>(i + 1) / k);
                    AddBlock({e0, n0}, {e1, n0}, {e0, n1}, {e1, n1}, at(i, j), at(i, j + 1), at(i + 1, j),
                             at(i + 1, j + 1));
                }
            }
            ++result.RefinedCells;
            result.LargestCut = std::max(result.LargestCut, k);
            result.Bound = std::max(result.Bound, worst);
            return true;
        }
    }

    // Returns the index of the vertex at a position, adding it on first use. The key is the
    // position before the margin is applied, compared exactly, so callers must compute shared
    // positions through East and North. On a repeat, the first displacement stands and the one
    // passed in is ignored.
    std::size_t Vertex(const Vec& at, const Vec& displacement) {
        const auto key = std::make_pair(at[0], at[1]);
        const auto found = index_.find(key);
        if (found != index_.end()) {
            return found->second;
        }
        // The vertices on the grid's outline lie 1 mm outside it, with the displacement of the outline:
        // PROJ finds a point in a triangle by its barycentric coordinates, which for a point on the outline
        // come out a rounding below 0 as often as not.
        constexpr double Margin = 0.001; // metres
        Vec source = at;
        // The outline is recognised by exact equality, which holds because the positions come from
        // the same East and North. A corner moves in both directions.
        source[0] += at[0] == East(0) ? -Margin : at[0] == East(cols_ - 1) ? Margin : 0.0;
        source[1] += at[1] == North(0) ? -Margin : at[1] == North(rows_ - 1) ? Margin : 0.0;
        // The target is taken from the moved source, so the margin leaves the displacement itself
        // unchanged.
        vertices_.push_back({source[0], source[1], source[0] + displacement[0], source[1] + displacement[1]});
        index_.emplace(key, vertices_.size() - 1);
        return vertices_.size() - 1;
    }

    // Two triangles over a rectangle, split along its SW-NE diagonal, counter-clockwise.
    void AddBlock(const Vec& sw, const Vec& se, const Vec& nw, const Vec& ne, const Vec& dsw, const Vec& dse,
                  const Vec& dnw, const Vec& dne) {
        const std::size_t a = Vertex(sw, dsw);
        const std::size_t b = Vertex(se, dse);
        const std::size_t c = Vertex(nw, dnw);
        const std::size_t d = Vertex(ne, dne);
        triangles_.push_back({a, b, d});
        triangles_.push_back({a, d, c});
    }

    const GridHeader& h_;
    const TargetFunction& target_;
    double tolerance_;
    int rows_;
    int cols_;
    std::vector<Vec> nodes_;
    std::vector<std::array<double, 4>> vertices_;
    std::vector<std::array<std::size_t, 3>> triangles_;
    std::map<std::pair<double, double>, std::size_t> index_;
};

// Appends value with the given number of decimals, or, when decimals is negative, as the shortest
// text that reads back to the same double. to_chars ignores the locale, so the decimal separator
// is a point, as JSON requires.
void AppendNumber(std::string& out, double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto written = decimals < 0 ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value)
                                      : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                                      std::chars_format::fixed, decimals);
    std::string_view text(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
    // Trailing zeros of the fraction say nothing.
    if (decimals > 0) {
        // Runs only with decimals above 0, when a point is certain to stop the loop:
        // "412000.500000" becomes "412000.5" and "412000.000000" becomes "412000". Without a
        // point, 100 would shrink to 1.
        while (text.back() == '0') {
            text.remove_suffix(1);
        }
        if (text.back() == '.') {
            text.remove_suffix(1);
        }
    }
    out += text;
}

void AppendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (const char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            constexpr const char* Hex = "0123456789abcdef";
            out += "\\u00";
            out += Hex[(ch >> 4) & 0xf];
            out += Hex[ch & 0xf];
        } else {
            out += ch;
        }
    }
    out += '"';
}

} // namespace

// Returns nothing, with the reason in error, when the builder finds no target at a node or inside
// a refined cell. The layout changes only the file's vertices and triangles, not the bounds
// already measured.
std::optional<Tinshift> BuildTinshift(const GridHeader& header, const TargetFunction& target,
                                      double tolerance, const TinshiftText& text, std::string& error,
                                      const TinshiftLayout& layout) {
    Builder builder(header, target, tolerance);
    Tinshift result;
    if (!builder.Run(result, error)) {
        return std::nullopt;
    }
    std::vector<std::array<double, 4>> vertices = builder.Vertices();
    std::vector<std::array<std::size_t, 3>> triangles = builder.Triangles();
    result.TargetBox = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (std::array<double, 4>& v : vertices) {
        // The box covers the targets of the grid's own vertices, the margin included; the
        // rectangles are appended later and stay outside it.
        result.TargetBox = {std::min(result.TargetBox[0], v[2]), std::min(result.TargetBox[1], v[3]),
                            std::max(result.TargetBox[2], v[2]), std::max(result.TargetBox[3], v[3])};
        // Moves the source alone. The target was fixed when the vertex was made, so the file's
        // displacement absorbs the offset.
        v[0] += layout.SourceOffsetEast;
    }
    // Each rectangle is used as given, without the source offset, and gets four vertices of its
    // own. With a = 100 its triangles are 100, 101, 103 and 100, 103, 102: SW-SE-NE and SW-NE-NW,
    // counter-clockwise as in AddBlock.
    for (const ConstantRectangle& r : layout.Rectangles) {
        const std::size_t a = vertices.size();
        for (const auto& [e, n] :
             {std::pair{r.West, r.South}, {r.East, r.South}, {r.West, r.North}, {r.East, r.North}}) {
            vertices.push_back({e, n, e + r.DeltaE, n + r.DeltaN});
        }
        triangles.push_back({a, a + 1, a + 3});
        triangles.push_back({a, a + 3, a + 2});
    }
    result.Vertices = vertices.size();
    result.Triangles = triangles.size();
    result.NodeDisplacements = builder.TakeNodes();
    std::string& json = result.Json;
    // Only an estimate of the size, to avoid repeated copying while the text grows; a longer text
    // is still written in full.
    json.reserve(result.Vertices * 48 + result.Triangles * 24 + 1024);
    json += "{\n\"file_type\": \"triangulation_file\",\n\"format_version\": \"1.0\",\n\"name\": ";
    AppendJsonString(json, text.Name);
    json += ",\n\"version\": \"1.0\",\n\"description\": ";
    AppendJsonString(json, text.Description);
    json += ",\n\"transformed_components\": [\"horizontal\"],\n"
            "\"vertices_columns\": [\"source_x\", \"source_y\", \"target_x\", \"target_y\"],\n"
            "\"triangles_columns\": [\"idx_vertex1\", \"idx_vertex2\", \"idx_vertex3\"],\n\"vertices\": [";
    // Sources as the shortest text of their position; targets to the micrometre.
    constexpr int TargetDecimals = 6;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const std::array<double, 4>& v = vertices[i];
        json += i == 0 ? "\n[" : ",\n[";
        AppendNumber(json, v[0], -1);
        json += ',';
        AppendNumber(json, v[1], -1);
        json += ',';
        AppendNumber(json, v[2], TargetDecimals);
        json += ',';
        AppendNumber(json, v[3], TargetDecimals);
        json += ']';
    }
    json += "\n],\n\"triangles\": [";
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const std::array<std::size_t, 3>& t = triangles[i];
        json += i == 0 ? "\n[" : ",\n[";
        // The indices count from 0 in the order the vertices were written above, so that order
        // must not change between the two loops.
        json += std::to_string(t[0]) + ',' + std::to_string(t[1]) + ',' + std::to_string(t[2]) + ']';
    }
    json += "\n]\n}\n";
    return result;
}

} // namespace hte::projexport
