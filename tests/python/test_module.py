"""The module htrs_egsa against htrs-egsa-convert: the same texts for a table of points of every form and
status, arrays whose rounding is those texts, the same refusals."""

import decimal
import subprocess

import numpy
import pytest

import htrs_egsa
from conftest import BIN_DIR, DEMO_GRID, run_converter

# Points of every form on the demo grid (TM07 E 40000 to 1020000 m, N 1840000 to 2640000 m): inside it, outside
# it, a zero first coordinate, and a value that gives no finite result.
POINTS = {
    "tm07": [(476543.21, 2205432.1, 150.0), (612345.678, 2412345.678, -35.5), (300000.0, 1800000.0, 10.0),
             (0.0, 2205432.1, 5.0), (1e300, 1.0, 1.0), (1019000.5, 2639000.25, 0.0)],
    "tm87": [(476543.21, 4205432.1, 150.0), (612345.678, 4412345.678, 0.0), (300000.0, 3800000.0, 10.0),
             (476543.21, 0.0, 5.0), (1e300, 1.0, 1.0)],
    "xyz07": [(4606988.402, 2025639.651, 3905452.247), (4895203.707, 1960541.73, 3576007.904),
              (0.0, 2025639.651, 3905452.247), (1e300, 1e300, 1e300)],
    "geo07": [(37.998839119, 23.734538236, 178.377), (40.5, 22.9, 35.25), (34.3, 21.8, 10.0),
              (1e300, 23.0, 0.0)],
    "geo87": [(37.996245355, 23.732844109, 150.0), (39.61, 20.0, 1.5), (34.3, 21.8, 10.0), (0.0, 24.0, 1.0)],
}
OPTION_SETS = [(), ("--geodetic", "--round-trip")]


@pytest.mark.parametrize("options", OPTION_SETS, ids=["default", "geodetic-round-trip"])
@pytest.mark.parametrize("form", POINTS)
def test_convert_gives_the_converters_texts_and_reasons(grid, form, options):
    table, reports = run_converter(form, POINTS[form], *options)
    statuses = set()
    for number, (point, row) in enumerate(zip(POINTS[form], table), start=1):
        got = grid.convert(form, *point, geodetic=bool(options), round_trip=bool(options))
        reason = got.pop("reason")
        assert row.pop("id") == ""
        assert got == row, f"{form} {point}"
        assert reason == reports.get(number, ""), f"{form} {point}"
        statuses.add(got["status"])
    assert {"ok", "out-of-grid"} <= statuses


@pytest.mark.parametrize("form", ["tm07", "tm87", "geo07", "geo87"])
def test_2d_points_are_converted_with_h_0_as_the_converter_does(grid, form):
    points = [p[:2] for p in POINTS[form]]
    table, _ = run_converter(form, points)
    many = grid.convert_many(form, numpy.array(points))
    for k, (point, row) in enumerate(zip(points, table)):
        got = grid.convert(form, *point)
        got.pop("reason")
        row.pop("id")
        assert got == row
        assert many["status"][k] == row["status"]


def decimals(text):
    return -decimal.Decimal(text).as_tuple().exponent if "." in text else 0


@pytest.mark.parametrize("form", POINTS)
def test_arrays_hold_the_values_that_the_texts_round(grid, form):
    points = numpy.array(POINTS[form])
    many = grid.convert_many(form, points, threads=1)
    assert set(htrs_egsa.COLUMNS) | {"status", "reason"} == set(many)
    for k, point in enumerate(POINTS[form]):
        texts = grid.convert(form, *point)
        assert many["status"][k] == texts["status"]
        assert many["reason"][k] == texts["reason"]
        for name in htrs_egsa.COLUMNS:
            value, text = many[name][k], texts[name]
            assert many[name].dtype == numpy.float64
            if text == "":
                assert numpy.isnan(value), f"{form} {point} {name}"
                continue
            # Within half a unit of the text's last decimal: the text is the value's rounding.
            half = decimal.Decimal(5).scaleb(-decimals(text) - 1)
            assert abs(decimal.Decimal(float(value)) - decimal.Decimal(text)) <= half, f"{form} {point} {name}"
    # The values are not the texts read back: the full precision is there.
    ok = many["status"] == "ok"
    assert ok.any()
    assert any(many["X87"][k] != float(grid.convert(form, *POINTS[form][k])["X87"]) for k in numpy.flatnonzero(ok))


def test_many_points_on_every_thread_count_and_as_a_data_frame(grid):
    pandas = pytest.importorskip("pandas")
    rng = numpy.random.default_rng(7)
    count = 40000
    points = numpy.column_stack([rng.uniform(20000, 1040000, count), rng.uniform(1820000, 2660000, count),
                                 rng.uniform(-50, 2500, count)])
    one = grid.convert_many("tm07", points, threads=1)
    four = grid.convert_many("tm07", points, threads=4)
    for name in one:
        numpy.testing.assert_array_equal(one[name], four[name])
    frame = pandas.DataFrame(one)
    assert len(frame) == count
    assert set(frame["status"]) == {"ok", "out-of-grid"}
    # Every hundredth point against its texts, and the reason of each one that is out of the grid.
    for k in range(0, count, 100):
        texts = grid.convert("tm07", *points[k])
        assert frame["status"][k] == texts["status"]
        assert frame["reason"][k] == texts["reason"]
        if texts["E87"]:
            assert f"{frame['E87'][k]:.3f}" == texts["E87"]


def test_other_python_threads_run_while_many_points_convert(grid):
    import threading
    import time
    stamps, stop = [], threading.Event()

    def tick():
        while not stop.is_set():
            stamps.append(time.perf_counter())
            time.sleep(0.001)

    points = numpy.tile([476543.21, 2205432.1, 150.0], (1000000, 1))
    thread = threading.Thread(target=tick)
    thread.start()
    try:
        start = time.perf_counter()
        grid.convert_many("tm07", points, threads=1)
        end = time.perf_counter()
    finally:
        stop.set()
        thread.join()
    # Away from the call's ends (a few switch intervals), the other thread ran only if the GIL was released.
    margin = 4 * __import__("sys").getswitchinterval()
    assert end - start > 4 * margin
    assert sum(start + margin < t < end - margin for t in stamps) >= 3


@pytest.mark.parametrize("form,to", [("tm87", "tm07"), ("tm07", "tm87"), ("tm07", "geo07"), ("geo07", "geo87"),
                                     ("geo87", "tm07"), ("xyz07", "tm87")])
def test_coordinates_are_the_texts_of_the_target_columns_read_back(grid, form, to):
    points = numpy.array(POINTS[form])
    got = grid.convert_coordinates(form, to, points, threads=2)
    names = [n for n in got if n not in ("status", "reason")]
    assert len(names) == 3
    for k, point in enumerate(POINTS[form]):
        texts = grid.convert(form, *point, geodetic=True)
        assert got["status"][k] == texts["status"]
        for name in names:
            if texts["status"] == "ok":
                assert got[name][k] == float(texts[name]), f"{form} {point} {name}"
            else:
                assert numpy.isnan(got[name][k])


@pytest.mark.parametrize("form", ["tm07", "tm87", "geo07", "geo87"])
def test_keep_carries_the_input_height_into_h07_and_h87(grid, form):
    point = POINTS[form][0]
    kept = grid.convert(form, *point, height="keep")
    model = grid.convert(form, *point)
    assert kept["H07"] == kept["H87"] == numpy.format_float_positional(point[2], unique=True, trim="-")
    assert model["H07"] != model["H87"]
    assert {k: v for k, v in kept.items() if k not in ("H07", "H87")} == \
        {k: v for k, v in model.items() if k not in ("H07", "H87")}
    many = grid.convert_many(form, numpy.array([point]), height="keep")
    assert many["H07"][0] == many["H87"][0] == point[2]
    coordinates = grid.convert_coordinates(form, "tm87", numpy.array([point]), height="keep")
    assert coordinates["H87"][0] == point[2]


def test_points_that_no_line_can_hold_are_bad_input(grid):
    nan = float("nan")
    many = grid.convert_many("tm07", numpy.array([[nan, 2205432.1, 1.0], [476543.21, numpy.inf, 1.0]]))
    assert list(many["status"]) == ["bad-input", "bad-input"]
    assert list(many["reason"]) == ["a coordinate is not a finite number"] * 2
    assert numpy.isnan(many["E87"]).all()
    one = grid.convert("tm87", nan, 1.0, 1.0)
    assert one["status"] == "bad-input" and one["E87"] == ""


def test_refused_grids_give_the_converters_reason(tmp_path):
    short = tmp_path / "short.dne"
    short.write_bytes(DEMO_GRID.read_bytes()[:40])
    for path in (short, tmp_path / "missing.dne", tmp_path):
        with pytest.raises(ValueError) as refused:
            htrs_egsa.Grid(path)
        done = subprocess.run([BIN_DIR / "htrs-egsa-convert", "--grid", path, "--from", "tm07", "-"],
                              input=b"1,2,3\n", capture_output=True, check=False)
        assert done.returncode == 2
        assert done.stderr.decode().strip() == f"htrs-egsa-convert: {refused.value}"


@pytest.mark.parametrize("call,message", [
    (lambda g: g.convert("tm08", 1, 2, 3), "form must be one of xyz07, tm07, tm87, geo07 or geo87, not 'tm08'"),
    (lambda g: g.convert("xyz07", 1, 2), "xyz07 points need X, Y and Z"),
    (lambda g: g.convert("tm07", 1, 2, 3, height="orthometric"), "height must be 'ellipsoidal' or 'keep'"),
    (lambda g: g.convert("xyz07", 1, 2, 3, height="keep"), "height='keep' needs a form with a height"),
    (lambda g: g.convert_many("tm07", numpy.zeros((3, 4))), "points must be an array of N rows of 3 numbers"),
    (lambda g: g.convert_many("xyz07", numpy.zeros((3, 2))), "xyz07 points need X, Y and Z"),
    (lambda g: g.convert_many("tm07", numpy.zeros((3, 3)), threads=0), "threads must be at least 1"),
    (lambda g: g.convert_coordinates("tm07", "utm", numpy.zeros((1, 3))), "to must be one of"),
])
def test_wrong_arguments_are_refused_by_name(grid, call, message):
    with pytest.raises(ValueError, match=message.replace("(", r"\(").replace(")", r"\)")):
        call(grid)


def test_info_nodes_and_help(grid):
    info = grid.info
    assert info["header"] == {"RowCount": 401, "ColCount": 491, "Spacing": 2000.0, "OriginNorth": 1840000.0,
                              "OriginEast": 40000.0}
    assert info["extent"] == {"east_min": 40000.0, "east_max": 1020000.0, "north_min": 1840000.0,
                              "north_max": 2640000.0}
    assert info["synthetic"] is True
    assert "SYNTHETIC demo grid" in info["summary"]
    nodes = grid.nodes()
    assert len(nodes["E"]) == 401 * 491
    # Node (183, 219) and its neighbours are those of the cell of the first TM07 point, whose interpolated
    # corrections lie between their values.
    k = (183 - 1) * 491 + (219 - 1)
    assert (nodes["i"][k], nodes["j"][k], nodes["E"][k], nodes["N"][k]) == (183, 219, 476000.0, 2204000.0)
    corners = [k, k + 1, k + 491, k + 492]
    de = float(grid.convert("tm07", 476543.21, 2205432.1, 150.0)["dE"])
    assert min(nodes["dE"][corners]) - 0.0005 <= de <= max(nodes["dE"][corners]) + 0.0005
    page = htrs_egsa.__doc__
    for word in ("FORMS", "COLUMNS", "STATUS", "HEIGHTS", "THREADS", "xyz07", "metres"):
        assert word in page
    assert "height" in htrs_egsa.Grid.convert_many.__doc__
