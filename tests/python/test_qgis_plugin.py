"""The QGIS plugin in a headless QGIS (QgsApplication under the offscreen platform, then processing.run):
a GeoPackage converted by htrs_egsa:convertlayer equals htrs-egsa-layers' output vertex for vertex and
attribute for attribute, with the same refusals; convertpoints adds the converter's columns with its
numbers; gridcoverage gives the grid's cover and nodes."""

import os
import pathlib
import subprocess
import sys

import pytest

from conftest import BIN_DIR, DEMO_GRID

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
qgis_core = pytest.importorskip("qgis.core")
from osgeo import ogr, osr  # noqa: E402

ogr.UseExceptions()
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "qgis"))
sys.path.append("/usr/share/qgis/python/plugins")


class Recorder(qgis_core.QgsProcessingFeedback):
    """The algorithm's log: errors and information in order."""

    def __init__(self):
        super().__init__()
        self.errors = []
        self.infos = []

    def reportError(self, error, fatalError=False):
        self.errors.append(error)

    def pushInfo(self, info):
        self.infos.append(info)


@pytest.fixture(scope="module")
def processing(tmp_path_factory):
    qgis_core.QgsApplication.setPrefixPath("/usr", True)
    app = qgis_core.QgsApplication([], False, str(tmp_path_factory.mktemp("profile")))
    app.initQgis()
    from processing.core.Processing import Processing
    Processing.initialize()
    import processing as module
    import htrs_egsa_qgis
    plugin = htrs_egsa_qgis.classFactory(None)
    plugin.initProcessing()
    yield module
    plugin.unload()


def srs(epsg):
    reference = osr.SpatialReference()
    reference.ImportFromEPSG(epsg)
    return reference


# TM87 layers in the demo grid's cover, one feature of each outside it (E 300000 m, N 3800000 m).
LAYERS = {
    "points": (ogr.wkbPoint25D, [
        ("POINT Z (476543.21 4205432.1 150)", "Τ1 τριγωνομετρικό", 1, 150.0),
        ("POINT Z (300000 3800000 10)", "έξω", 2, None),
        ("POINT Z (612345.678 4412345.678 -35.5)", "P3", 3, 2.5),
    ]),
    "parcels": (ogr.wkbPolygon, [
        ("POLYGON ((476000 4205000,476100 4205000,476100 4205100,476000 4205100,476000 4205000),"
         "(476020 4205020,476040 4205020,476040 4205040,476020 4205020))", "Παπαδόπουλος", 7, 9600.25),
        ("POLYGON ((476000 4205000,300000 3800000,476100 4205100,476000 4205000))", "x", 8, 0.0),
    ]),
    "roads": (ogr.wkbMultiLineString25D, [
        ("MULTILINESTRING Z ((500000 4300000 10,500500.5 4300250.25 12.5),(600000 4400000 0,600010 4400010 1))",
         "Εθνική οδός", 9, 12.0),
    ]),
}


@pytest.fixture(scope="module")
def tm87_package(tmp_path_factory):
    path = tmp_path_factory.mktemp("in") / "survey.gpkg"
    dataset = ogr.GetDriverByName("GPKG").CreateDataSource(str(path))
    for name, (kind, features) in LAYERS.items():
        layer = dataset.CreateLayer(name, srs(2100), kind)
        for field, field_type in (("label", ogr.OFTString), ("code", ogr.OFTInteger), ("value", ogr.OFTReal)):
            layer.CreateField(ogr.FieldDefn(field, field_type))
        for wkt, label, code, value in features:
            feature = ogr.Feature(layer.GetLayerDefn())
            feature.SetGeometry(ogr.CreateGeometryFromWkt(wkt))
            feature["label"], feature["code"] = label, code
            if value is not None:
                feature["value"] = value
            layer.CreateFeature(feature)
    dataset = None
    return path


def vertices(geometry):
    if geometry.GetGeometryCount():
        return [v for k in range(geometry.GetGeometryCount()) for v in vertices(geometry.GetGeometryRef(k))]
    return [geometry.GetPoint(k) if geometry.Is3D() else geometry.GetPoint_2D(k)
            for k in range(geometry.GetPointCount())]


def read_layer(path, name=None):
    dataset = ogr.Open(str(path))
    layer = dataset.GetLayerByName(name) if name else dataset.GetLayer(0)
    features = [(f.GetFID(), {k: v for k, v in f.items().items() if k != "fid"},
                 f.GetGeometryRef().GetGeometryType(), vertices(f.GetGeometryRef())) for f in layer]
    return features, layer.GetSpatialRef().Clone()


@pytest.mark.parametrize("to", ["tm07", "geo07"])
def test_convertlayer_equals_htrs_egsa_layers(processing, tm87_package, tmp_path, to):
    expected = tmp_path / "layers.gpkg"
    done = subprocess.run([BIN_DIR / "htrs-egsa-layers", "--grid", DEMO_GRID, "--from", "tm87", "--to", to,
                           tm87_package, expected], capture_output=True, text=True, check=False)
    assert done.returncode == 1, done.stderr
    refusals = [line.split(": ", 1)[1] for line in done.stderr.splitlines() if "; not written" in line]
    assert len(refusals) == 2
    reported = []
    for name in LAYERS:
        feedback = Recorder()
        out = tmp_path / f"{name}.gpkg"
        result = processing.run("htrs_egsa:convertlayer", {
            "INPUT": f"{tm87_package}|layername={name}", "GRID": str(DEMO_GRID), "FROM": "tm87", "TO": to,
            "HEIGHT": "ellipsoidal", "OUTPUT": str(out)}, feedback=feedback)
        got, got_srs = read_layer(out)
        want, want_srs = read_layer(expected, name)
        assert got == want, name
        assert len(got) > 0
        assert got_srs.IsSame(want_srs), name
        assert result["REFUSED"] == len(LAYERS[name][1]) - len(want)
        reported += feedback.errors
    assert reported == refusals


def test_convertlayer_crs_keep_and_2d(processing, tm87_package, tmp_path):
    out = tmp_path / "tm07.gpkg"
    processing.run("htrs_egsa:convertlayer", {"INPUT": f"{tm87_package}|layername=points", "GRID": str(DEMO_GRID),
                                              "FROM": "tm87", "TO": "tm07", "HEIGHT": "keep", "OUTPUT": str(out)})
    features, reference = read_layer(out)
    wkt = __import__("htrs_egsa").TM07_WKT
    tm07 = osr.SpatialReference()
    tm07.ImportFromWkt(wkt)
    assert reference.IsSame(tm07)
    heights = [v[0][2] for _, _, _, v in features]
    assert heights == [150.0, -35.5]
    back = tmp_path / "tm87.gpkg"
    processing.run("htrs_egsa:convertlayer", {"INPUT": str(out), "GRID": str(DEMO_GRID), "FROM": "tm07",
                                              "TO": "tm87", "HEIGHT": "keep", "OUTPUT": str(back)})
    _, reference = read_layer(back)
    assert reference.GetAuthorityCode(None) == "2100"
    parcels = tmp_path / "parcels.gpkg"
    processing.run("htrs_egsa:convertlayer", {"INPUT": f"{tm87_package}|layername=parcels",
                                              "GRID": str(DEMO_GRID), "FROM": "tm87", "TO": "tm07",
                                              "OUTPUT": str(parcels)})
    features, _ = read_layer(parcels)
    assert features[0][2] == ogr.wkbPolygon and all(len(v) == 2 for v in features[0][3])


def test_convertpoints_adds_the_converters_columns(processing, tmp_path):
    import htrs_egsa
    table = tmp_path / "class.gpkg"
    dataset = ogr.GetDriverByName("GPKG").CreateDataSource(str(table))
    layer = dataset.CreateLayer("class", None, ogr.wkbNone)
    for field in ("E", "N", "H"):
        layer.CreateField(ogr.FieldDefn(field, ogr.OFTReal))
    layer.CreateField(ogr.FieldDefn("student", ogr.OFTString))
    rows = [(476543.21, 2205432.1, 150.0, "Μαρία"), (300000.0, 1800000.0, 1.0, "Νίκος"), (0.0, 1.0, 2.0, "Ελένη")]
    for e, n, h, student in rows:
        feature = ogr.Feature(layer.GetLayerDefn())
        feature["E"], feature["N"], feature["H"], feature["student"] = e, n, h, student
        layer.CreateFeature(feature)
    dataset = None
    out = tmp_path / "converted.gpkg"
    result = processing.run("htrs_egsa:convertpoints", {
        "INPUT": str(table), "FIELD_A": "E", "FIELD_B": "N", "FIELD_C": "H", "GRID": str(DEMO_GRID),
        "FROM": "tm07", "HEIGHT": "ellipsoidal", "GEODETIC": True, "OUTPUT": str(out)})
    assert result["NOT_OK"] == 2
    grid = htrs_egsa.Grid(DEMO_GRID)
    converted = ogr.Open(str(out))
    got = [f.items() for f in converted.GetLayer(0)]
    for (e, n, h, student), row in zip(rows, got):
        texts = grid.convert("tm07", e, n, h, geodetic=True)
        assert row["student"] == student
        for name, text in texts.items():
            want = None if text == "" else (text if name in ("status", "reason") or name.endswith("_dms")
                                            else float(text))
            assert row[name] == want, name


def test_gridcoverage_gives_the_cover_and_every_node(processing, tmp_path):
    import htrs_egsa
    cover, nodes = tmp_path / "cover.gpkg", tmp_path / "nodes.gpkg"
    processing.run("htrs_egsa:gridcoverage", {"GRID": str(DEMO_GRID), "COVER": str(cover), "NODES": str(nodes)})
    cover_set = ogr.Open(str(cover))
    layer = cover_set.GetLayer(0)
    feature = layer.GetNextFeature()
    assert feature.GetGeometryRef().GetEnvelope() == (40000.0, 1020000.0, 1840000.0, 2640000.0)
    assert (feature["rows"], feature["columns"], feature["synthetic"]) == (401, 491, 1)
    nodes_set = ogr.Open(str(nodes))
    layer = nodes_set.GetLayer(0)
    assert layer.GetFeatureCount() == 401 * 491
    grid_nodes = htrs_egsa.Grid(DEMO_GRID).nodes()
    k = 182 * 491 + 218
    layer.SetAttributeFilter("i = 183 AND j = 219")
    node = layer.GetNextFeature()
    assert node.GetGeometryRef().GetPoint_2D(0) == (476000.0, 2204000.0)
    assert (node["dE"], node["dN"]) == (grid_nodes["dE"][k], grid_nodes["dN"][k])


def test_a_layer_in_another_system_is_refused(processing, tm87_package, tmp_path):
    with pytest.raises(qgis_core.QgsProcessingException, match=r"coordinate system \(EPSG:2100\) is not that of geo07"):
        processing.run("htrs_egsa:convertlayer", {"INPUT": f"{tm87_package}|layername=points", "GRID": str(DEMO_GRID),
                                                  "FROM": "geo07", "TO": "tm87", "OUTPUT": str(tmp_path / "x.gpkg")})


def test_a_refused_grid_and_greek_labels(processing, tmp_path):
    short = tmp_path / "short.dne"
    short.write_bytes(DEMO_GRID.read_bytes()[:40])
    with pytest.raises(qgis_core.QgsProcessingException, match="the file is shorter than its header says"):
        processing.run("htrs_egsa:gridcoverage", {"GRID": str(short), "COVER": "memory:", "NODES": "memory:"})
    registry = qgis_core.QgsApplication.processingRegistry()
    algorithm = registry.algorithmById("htrs_egsa:convertlayer")
    assert algorithm.displayName() == "Convert a layer"
    assert [p.name() for p in algorithm.parameterDefinitions()] == ["INPUT", "GRID", "FROM", "TO", "HEIGHT",
                                                                    "OUTPUT"]
    assert algorithm.parameterDefinition("FROM").usesStaticStrings()
    settings = qgis_core.QgsSettings()
    settings.setValue("locale/overrideFlag", True)
    settings.setValue("locale/userLocale", "el_GR")
    try:
        from htrs_egsa_qgis.labels import tr
        assert tr("Convert a layer") == "Μετατροπή επιπέδου"
    finally:
        settings.setValue("locale/overrideFlag", False)
        settings.remove("locale/userLocale")
