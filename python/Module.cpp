// The Python module htrs_egsa: a correction grid and the conversions of htrs-egsa-convert, for pandas,
// Jupyter and QGIS. Every conversion goes through python/EngineAdapter.h; this file only turns Python
// values into the adapter's and back.
#include "python/EngineAdapter.h"

#include "render/Tm07Wkt.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

namespace py = pybind11;

namespace hte::python {

using namespace hte::engine;

using namespace hte::grid;

namespace {

// The raw string starts right after the parenthesis, so the module's docstring opens with its
// summary line and help() shows the layout as typed. The text is fixed, while COLUMNS, STATUSES
// and FORMS are built at import from the engine's own tables: a column, status or form added there
// has to be added here by hand.
constexpr const char* ModuleDoc = R"(HTRS07 <-> EGSA-87 conversions of htrs-egsa-convert, as a Python module

SYNOPSIS
    import htrs_egsa
    grid = htrs_egsa.Grid("synthetic-demo-grid.dne")
    grid.convert("tm07", 476543.21, 2205432.1, 150.0)        # one point: the converter's texts
    grid.convert_many("tm87", points)                         # N x 3 (or N x 2) NumPy array: float64 columns
    grid.convert_coordinates("tm87", "tm07", points)          # the numbers htrs-egsa-layers writes

DESCRIPTION
    A point given in one form is converted into all the others with the window's own commands: the
    seven-parameter datum shift between HTRS07 and EGSA-87, Transverse Mercator on GRS80, and the easting
    and northing corrections interpolated bilinearly in a correction grid of 2000 m spacing. The texts are
    those that htrs-egsa-convert writes for the same point, digit for digit; the arrays hold the values of
    which those texts are the rounding. All heights are ellipsoidal heights on GRS80 unless
    height="keep" is asked for.

FORMS
    xyz07   HTRS07 geocentric Cartesian X, Y, Z (metres)
    tm07    TM07 E, N (metres, false northing -2,000,000 m), H (HTRS07 ellipsoidal height, metres)
    tm87    TM87 E, N, H (metres, EGSA-87 ellipsoidal height)
    geo07   HTRS07 latitude, longitude (decimal degrees, north and east positive), height (metres)
    geo87   EGSA-87 latitude, longitude (decimal degrees), height (metres)
    A 2D point (two numbers) is converted with H = 0, as the converter does; xyz07 needs all three.
    geo07 and geo87 go through the HTRS07 X, Y, Z or the TM87 command after one rounding to the
    millimetre, as in the converter.

COLUMNS
    X07 Y07 Z07     HTRS07 Cartesian, metres
    E07 N07 H07     TM07 easting, northing (false northing -2,000,000 m) and HTRS07 height, metres
    E87 N87 H87     TM87 easting, northing and EGSA-87 height, metres
    X87 Y87 Z87     EGSA-87 Cartesian, metres
    i j             row and column of the cell's south-west node (from 1; rows grow north, columns east)
    u v             the point's easting and northing offsets in the cell, metres
    dE dN           the interpolated easting and northing corrections, metres
    status          ok, out-of-grid, zero-input, bad-input or non-finite
    With geodetic=True (convert only): lat07 lon07 lat87 lon87 in decimal degrees and the same in
    degrees, minutes and seconds (lat07_dms ...); with round_trip=True: rt_mm, the horizontal distance in
    millimetres between the input and the point converted to the other system and back. geo07 and geo87
    inputs add lat_in and lon_in, the latitude and longitude as given.
    A value that is not computed is an empty text, or NaN in an array.

STATUS
    ok            every column computed
    out-of-grid   the point lies outside the grid: no corrections, the corrected columns are empty
    zero-input    the first or second coordinate is 0 (the window refuses it)
    bad-input     an input is not a finite number
    non-finite    the input gives a result that is not finite
    A point that is not ok also has a reason, the text htrs-egsa-convert writes for it on standard error
    after "line N: ".

HEIGHTS
    height="ellipsoidal" (the default) gives the model's ellipsoidal heights in H07 and H87, as the window
    does. height="keep" carries the input H unchanged into both H07 and H87: for orthometric heights from
    levelling or drawings, and for flat drawings with Z = 0. It needs a form with a height (not xyz07); the
    Cartesian columns stay the model's.

THREADS
    convert_many and convert_coordinates release the GIL and convert with threads workers (by default one
    for each core this process may run on); the result is the same at every count.

GRID
    Grid(path) reads the whole grid file into memory with the checks of the converter; a file that cannot
    be used raises ValueError with the converter's reason. The synthetic demo grid
    (htrs-egsa-grid make-demo) is NOT the official grid, and grid.info["synthetic"] says so.

SEE ALSO
    htrs-egsa-convert(1), htrs-egsa-layers(1), htrs-egsa-grid(1); the QGIS plugin htrs_egsa_qgis.
)";

// Turns a form's name into its identifier by looking it up in the engine's table, so the accepted
// names and those listed in the message come from one place. what is the Python keyword the value
// arrived under, "form" or "to", so that a ValueError from a call with two forms says which one is
// wrong.
InputForm FormArgument(const std::string& name, const char* what) {
    const Form* form = FindForm(name);
    if (form == nullptr) {
        throw py::value_error(std::string(what) + " must be one of " + FormNames(", ", " or ") + ", not '" +
                              name + "'");
    }
    return form->Id;
}

// Needs the form as well as the word, because "keep" only makes sense where the input has a height
// to carry. The word is checked first: a misspelt height given with xyz07 is reported as misspelt,
// not as unfit for the form.
Height HeightArgument(const std::string& name, InputForm form) {
    if (name == "ellipsoidal") {
        return Height::Ellipsoidal;
    }
    if (name != "keep") {
        throw py::value_error("height must be 'ellipsoidal' or 'keep', not '" + name + "'");
    }
    if (form == InputForm::Xyz07) {
        throw py::value_error(
            "height='keep' needs a form with a height (tm07, tm87, geo07 or geo87); xyz07 has "
            "none");
    }
    return Height::Keep;
}

// Calls into Python when threads is None, so it has to run while the GIL is held, before the
// conversion releases it.
int ThreadsArgument(const py::object& threads) {
    if (threads.is_none()) {
        // Process 0 means the calling one, and the set holds just the cores it may be scheduled
        // on: a process confined to 2 cores of a 16-core machine gets 2 workers, not 16.
        return static_cast<int>(py::len(py::module_::import("os").attr("sched_getaffinity")(0)));
    }
    const int count = threads.cast<int>();
    if (count < 1) {
        throw py::value_error("threads must be at least 1");
    }
    return count;
}

using InputArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Checks the array's shape and describes its buffer for the engine without copying the numbers.
// InputArray has already made them contiguous doubles in row order, converting integers, lists or
// column-ordered arrays on the way in, so coordinate d of row r lies at index r * Dims + d: with 3
// columns, row 2's second number is at 7. An array of 0 rows passes, provided that it still has 2
// or 3 columns.
Points PointsArgument(const InputArray& array, InputForm form) {
    // The number of dimensions is tested first because shape(1) itself throws on a one-dimensional
    // array, with a less helpful message than the one below.
    if (array.ndim() != 2 || (array.shape(1) != 2 && array.shape(1) != 3)) {
        throw py::value_error("points must be an array of N rows of 3 numbers (or 2 for 2D points)");
    }
    // The pointer leads into the NumPy buffer, so the array must outlive the conversion. The
    // callers hold it as a parameter for their whole call, which ensures that.
    Points points{array.data(), static_cast<std::size_t>(array.shape(0)),
                  static_cast<std::size_t>(array.shape(1))};
    if (points.Dims == 2 && form == InputForm::Xyz07) {
        throw py::value_error("xyz07 points need X, Y and Z: 2D points are E, N or latitude, longitude");
    }
    return points;
}

// The statuses as an array of words (object dtype, as pandas holds text), and the reasons beside them ("" for
// a point that is ok).
void AddOutcomes(py::dict& result, py::array_t<std::uint8_t>& codes, const Outcomes& outcomes,
                 std::size_t count) {
    py::module_ np = py::module_::import("numpy");
    py::list words;
    // Each word is placed at the index equal to its status code; the lookup by code below depends
    // on this order.
    for (Status s = 0; s < StatusCount; ++s) {
        words.append(py::str(std::string(StatusWord(s))));
    }
    py::object table = np.attr("array")(words, py::arg("dtype") = "object");
    // Indexing one array with another picks an element for each code: codes 0, 2, 0 give words 0,
    // 2 and 0 of the table. The rows share the few string objects made above, so no string is
    // built per point. A code of StatusCount or more would raise an IndexError here.
    result["status"] = table[codes];
    // Starts with an empty text in each row, then overwrites just the rows that have an entry in
    // Reasons, so the cost in Python objects grows with the number of failed points and not with
    // the size of the array.
    py::object reasons = np.attr("full")(count, py::str(""), py::arg("dtype") = "object");
    for (const auto& [row, reason] : outcomes.Reasons) {
        reasons[py::int_(row)] = py::str(reason);
    }
    result["reason"] = reasons;
}

// The Python object around one loaded engine. The bulk conversions share one sequence: check the
// arguments, allocate the NumPy arrays, let the engine fill them through raw pointers without the
// GIL, then build the dict with the GIL held again. Argument errors are therefore raised before
// any output is allocated.
class Grid {
public:
    // Either leaves a usable engine or throws, so no Grid object exists without one and the
    // methods use engine_ without testing it. os.fspath passes a str through, asks a path-like
    // object for its path and raises TypeError for anything else, such as a number.
    explicit Grid(const py::object& path) {
        const std::string name = py::str(py::module_::import("os").attr("fspath")(path));
        std::string error;
        engine_ = Engine::Load(name, error);
        if (!engine_) {
            throw py::value_error(error);
        }
    }

    std::string Path() const { return engine_->Path(); }

    // Builds new dicts from the header at each call, so a caller who changes the result changes
    // neither the grid nor what the next call returns.
    py::dict Info() const {
        const GridHeader& h = engine_->Header();
        py::dict header;
        header["RowCount"] = h.RowCount;
        header["ColCount"] = h.ColCount;
        header["Spacing"] = h.Spacing;
        header["OriginNorth"] = h.OriginNorth;
        header["OriginEast"] = h.OriginEast;
        py::dict extent;
        extent["east_min"] = h.OriginEast;
        // The extent runs from the first node to the last, and n nodes have n - 1 gaps between
        // them: an origin of 100000 with 3 columns 2000 apart ends at 100000 + 2 * 2000 = 104000,
        // not at 106000.
        extent["east_max"] = h.OriginEast + (static_cast<double>(h.ColCount) - 1.0) * h.Spacing;
        extent["north_min"] = h.OriginNorth;
        extent["north_max"] = h.OriginNorth + (static_cast<double>(h.RowCount) - 1.0) * h.Spacing;
        py::dict info;
        info["path"] = engine_->Path();
        info["size"] = engine_->Size();
        info["header"] = header;
        info["extent"] = extent;
        info["synthetic"] = engine_->Synthetic();
        info["summary"] = engine_->Summary();
        return info;
    }

    // Lays the grid out as six parallel arrays, one element per node, with node (i, j) at index (i
    // - 1) * ColCount + (j - 1). An array can thus be reshaped to (RowCount, ColCount), where row
    // 0 is the southernmost.
    py::dict Nodes() const {
        const GridHeader& h = engine_->Header();
        // Both factors are widened before multiplying, so the product is not formed in 32 bits.
        const auto count = static_cast<std::size_t>(h.RowCount) * static_cast<std::size_t>(h.ColCount);
        py::array_t<std::int32_t> is(count);
        py::array_t<std::int32_t> js(count);
        py::array_t<double> es(count);
        py::array_t<double> ns(count);
        py::array_t<double> des(count);
        py::array_t<double> dns(count);
        std::size_t k = 0;
        for (std::int32_t i = 1; i <= h.RowCount; ++i) {
            // k advances with j and is not reset for a new row, which keeps it in step with the
            // nodes: with 3 columns, node (2, 1) is element 3.
            for (std::int32_t j = 1; j <= h.ColCount; ++j, ++k) {
                // A node that yields no record still takes up its element, with its indices and
                // coordinates filled in and NaN for both corrections, so the arrays stay equally
                // long and aligned.
                const std::optional<NodeRecord> node = engine_->Node(i, j);
                is.mutable_at(k) = i;
                js.mutable_at(k) = j;
                // Indices count from 1, so node 1 lies on the origin itself: with an origin of
                // 100000 and a spacing of 2000, j = 3 gives 104000.
                es.mutable_at(k) = h.OriginEast + (j - 1) * h.Spacing;
                ns.mutable_at(k) = h.OriginNorth + (i - 1) * h.Spacing;
                // Codes of 0.1 mm, in metres.
                des.mutable_at(k) = node ? node->DeCode / 10000.0 : std::nan("");
                // A code of 1234 becomes 0.1234 m. Dividing by a double also keeps the fraction,
                // which an integer division would drop.
                dns.mutable_at(k) = node ? node->DnCode / 10000.0 : std::nan("");
            }
        }
        py::dict nodes;
        nodes["i"] = is;
        nodes["j"] = js;
        nodes["E"] = es;
        nodes["N"] = ns;
        nodes["dE"] = des;
        nodes["dN"] = dns;
        return nodes;
    }

    // Converts one point to texts, through ConvertRow instead of the array path of ConvertMany. It
    // keeps the GIL throughout, as the work is a single row.
    py::dict Convert(const std::string& formName, double a, double b, const py::object& c,
                     const std::string& heightName, bool geodetic, bool roundTrip) {
        const InputForm form = FormArgument(formName, "form");
        const Height height = HeightArgument(heightName, form);
        // The length of this vector tells the engine whether the point is 2D or 3D. Passing c =
        // 0.0 gives three numbers, while None leaves two; xyz07 is refused in the second case
        // because it has no meaning without Z.
        std::vector<double> numbers{a, b};
        if (!c.is_none()) {
            numbers.push_back(c.cast<double>());
        } else if (form == InputForm::Xyz07) {
            throw py::value_error("xyz07 points need X, Y and Z: 2D points are E, N or latitude, longitude");
        }
        const Engine::Row row = engine_->ConvertRow(form, numbers, height, geodetic, roundTrip);
        py::dict result;
        // A Python dict keeps insertion order, so the keys come out in the order in which the
        // engine lists its cells.
        for (const auto& [name, text] : row.Cells) {
            result[py::str(name)] = text;
        }
        result["reason"] = row.Reason;
        return result;
    }

    // Converts N points into ValueCount separate column arrays, which the engine writes directly,
    // so no result is copied between C++ and Python.
    py::dict ConvertMany(const std::string& formName, const InputArray& array, const std::string& heightName,
                         const py::object& threadsArg) const {
        const InputForm form = FormArgument(formName, "form");
        const Height height = HeightArgument(heightName, form);
        const Points points = PointsArgument(array, form);
        const int threads = ThreadsArgument(threadsArg);
        // These handles own the NumPy arrays, while columns holds plain pointers into their
        // buffers. The vector may move its handles as it grows, but the buffers stay where they
        // are, so pointers taken earlier remain valid. The handles must live until the engine has
        // finished.
        std::vector<py::array_t<double>> arrays;
        std::array<double*, ValueCount> columns{};
        for (std::size_t c = 0; c < ValueCount; ++c) {
            // A new array of this kind has uninitialised contents. The engine therefore has to
            // write each element, including NaN for a value it does not compute; an element left
            // out would show up in Python as an arbitrary number.
            arrays.emplace_back(points.Count);
            columns[c] = arrays.back().mutable_data();
        }
        py::array_t<std::uint8_t> codes(points.Count);
        // The engine writes the status codes straight into the NumPy buffer, one byte per point,
        // and adds its reasons to the list, which starts empty.
        Outcomes outcomes{codes.mutable_data(), {}};
        {
            // Until the end of this block no Python object may be created, changed or released,
            // which is why the pointers were taken beforehand. The destructor takes the GIL back
            // at the closing brace, and also when the engine throws, so that the exception is
            // turned into a Python one with the GIL held.
            py::gil_scoped_release released;
            engine_->ConvertValues(form, points, height, threads, columns, outcomes);
        }
        py::dict result;
        // Index c ties a name to its array: the engine must fill columns[c] with the quantity that
        // ValueNames() lists at c. The dict takes a reference to each array, which keeps the data
        // alive after this method returns.
        for (std::size_t c = 0; c < ValueCount; ++c) {
            result[py::str(std::string(ValueNames()[c]))] = arrays[c];
        }
        AddOutcomes(result, codes, outcomes, points.Count);
        return result;
    }

    // Follows the steps of ConvertMany, but fills just the three columns of one target form, so a
    // caller who needs only coordinates does not allocate the rest.
    py::dict ConvertCoordinates(const std::string& fromName, const std::string& toName,
                                const InputArray& array, const std::string& heightName,
                                const py::object& threadsArg) const {
        const InputForm from = FormArgument(fromName, "form");
        const InputForm to = FormArgument(toName, "to");
        const Height height = HeightArgument(heightName, from);
        // HeightArgument has checked the input form alone. The target needs its own check, since a
        // kept height has no column to go to in X, Y, Z.
        if (height == Height::Keep && to == InputForm::Xyz07) {
            throw py::value_error("height='keep' needs a target with a height (tm07, tm87, geo07 or geo87)");
        }
        const Points points = PointsArgument(array, from);
        const int threads = ThreadsArgument(threadsArg);
        std::vector<py::array_t<double>> arrays;
        std::array<double*, 3> columns{};
        for (std::size_t c = 0; c < 3; ++c) {
            arrays.emplace_back(points.Count);
            columns[c] = arrays.back().mutable_data();
        }
        py::array_t<std::uint8_t> codes(points.Count);
        Outcomes outcomes{codes.mutable_data(), {}};
        {
            // As in ConvertMany, only raw buffers and C++ values are used until the block ends.
            py::gil_scoped_release released;
            engine_->ConvertCoordinates(from, to, points, height, threads, columns, outcomes);
        }
        py::dict result;
        // The names depend on the target, not on the input, and their order has to match the three
        // columns that the engine filled.
        const std::array<std::string_view, 3> names = FormColumnNames(to);
        for (std::size_t c = 0; c < 3; ++c) {
            result[py::str(std::string(names[c]))] = arrays[c];
        }
        AddOutcomes(result, codes, outcomes, points.Count);
        return result;
    }

private:
    // Set once by the constructor and not replaced afterwards, so it is never null in a method.
    // Sole ownership also makes Grid impossible to copy in C++.
    std::unique_ptr<Engine> engine_;
};

} // namespace

} // namespace hte::python

// Runs when Python first imports the module. The name given here must equal the extension file's
// base name, or the import finds no initialisation function. The tables are published as tuples,
// so a script cannot alter their elements by accident.
PYBIND11_MODULE(htrs_egsa, m) {
    using namespace hte::python;
    m.doc() = ModuleDoc;
    m.attr("__version__") = HTE_VERSION;
    py::tuple forms(hte::engine::Forms.size());
    for (std::size_t k = 0; k < hte::engine::Forms.size(); ++k) {
        forms[k] = std::string(hte::engine::Forms[k].Name);
    }
    m.attr("FORMS") = forms;
    py::tuple columns(ValueCount);
    for (std::size_t k = 0; k < ValueCount; ++k) {
        columns[k] = std::string(ValueNames()[k]);
    }
    m.attr("COLUMNS") = columns;
    py::tuple statuses(StatusCount);
    // The position in the tuple is the status code, the same order that AddOutcomes uses for its
    // lookup table, so the words published here are those found in the status arrays.
    for (Status s = 0; s < StatusCount; ++s) {
        statuses[s] = std::string(StatusWord(s));
    }
    m.attr("STATUSES") = statuses;
    // The same definition that the GeoTIFF writer sets as its projection, so Python code that uses
    // it agrees with the rasters on the coordinate system.
    m.attr("TM07_WKT") = hte::render::Tm07Wkt();

    py::class_<Grid>(m, "Grid", R"(A correction grid, loaded as htrs-egsa-convert loads it.

Grid(path) reads the whole file (str or path-like) into memory. A file that cannot be used raises
ValueError with the converter's reason, naming the file ("cannot open g.dne: No such file or directory",
"g.dne is not a valid grid: the file is shorter than its header says: 40 bytes, needs 80").)")
        .def(py::init<const py::object&>(), py::arg("path"))
        .def_property_readonly("path", &Grid::Path, "The grid file's path, as given.")
        .def_property_readonly("info", &Grid::Info, R"(The grid's header, extent and origin, as a dict.

header     RowCount, ColCount (nodes), Spacing (metres between nodes), OriginNorth and OriginEast
           (metres: TM07 northing, false northing -2,000,000 m applied, and easting of node (1, 1), the
           south-west node)
extent     east_min, east_max, north_min, north_max: the TM07 extent of the nodes, metres
synthetic  True for the synthetic demo grid, which is NOT the official grid
size       the file's length in bytes; path the file; summary the converter's grid line)")
        .def("nodes", &Grid::Nodes,
             R"(Every node of the grid as a dict of arrays, row by row from the south-west node.

i, j     the node's row and column (from 1; rows grow north, columns east)
E, N     its TM07 easting and northing, metres (false northing -2,000,000 m)
dE, dN   its easting and northing corrections, metres (the file's codes of 0.1 mm))")
        .def("convert", &Grid::Convert, py::arg("form"), py::arg("a"), py::arg("b"),
             py::arg("c") = py::none(), py::arg("height") = "ellipsoidal", py::arg("geodetic") = false,
             py::arg("round_trip") = false,
             R"(One point, as htrs-egsa-convert writes it.

form        xyz07, tm07, tm87, geo07 or geo87 (see help(htrs_egsa) for their units)
a, b, c     the point's three numbers in the form's order (X, Y, Z; E, N, H; latitude, longitude, height);
            c may be None for a 2D point, converted with H = 0
height      "ellipsoidal" (the model's heights) or "keep" (the input H in H07 and H87)
geodetic    add the converter's latitude and longitude columns (--geodetic)
round_trip  add rt_mm (--round-trip)

Returns a dict from each of the converter's column names (X07 ... dN, status, and the columns asked for)
to the exact text that the converter writes for the point ("" where it writes nothing), and "reason": why
the point is not ok, as the converter reports it, or "".)")
        .def("convert_many", &Grid::ConvertMany, py::arg("form"), py::arg("points"),
             py::arg("height") = "ellipsoidal", py::arg("threads") = py::none(),
             R"(Many points at once, for NumPy and pandas.

form     xyz07, tm07, tm87, geo07 or geo87
points   an array of N rows of 3 numbers (or N x 2 for 2D points, converted with H = 0), in the form's order
height   "ellipsoidal" or "keep"
threads  workers in all (default: one per core this process may run on); the GIL is released meanwhile

Returns a dict of NumPy arrays of N values, ready for pandas.DataFrame: a float64 array for each of the
converter's numeric columns (X07 Y07 Z07 E07 N07 H07 E87 N87 H87 X87 Y87 Z87 i j u v dE dN), holding the
values at full precision, of which the converter's texts are the rounding (NaN where the converter
writes nothing); "status", the converter's word for each point; and "reason", why a point is not ok ("" for
one that is).)")
        .def("convert_coordinates", &Grid::ConvertCoordinates, py::arg("form"), py::arg("to"),
             py::arg("points"), py::arg("height") = "ellipsoidal", py::arg("threads") = py::none(),
             R"(Many points into one target form, with the numbers that htrs-egsa-layers writes.

form, to  the forms of the input and of the result (xyz07, tm07, tm87, geo07, geo87)
points    an array of N rows of 3 numbers (or N x 2), in the form's order (latitude before longitude)
height    "ellipsoidal" or "keep" (the input H as the result's H)
threads   workers in all (default: one per core); the GIL is released meanwhile

Returns a dict of three float64 arrays named after the target's converter columns (E87, N87, H87 for
tm87; lat07, lon07, H07 for geo07; ...), each value the converter's text of that column read back as the
nearest double (NaN for a point that is not ok), with "status" and "reason" as convert_many gives them.)")
        .def("__repr__", [](const Grid& grid) {
            // Python's own repr adds the quotes and escapes, so a path containing a quote or a
            // backslash still prints as a valid literal: demo.dne gives
            // htrs_egsa.Grid('demo.dne').
            return "htrs_egsa.Grid(" + py::repr(py::str(grid.Path())).cast<std::string>() + ")";
        });
}
