#!/usr/bin/python3
"""The layer converter on a corpus shaped like real files, made here with GDAL and ezdxf, every output judged
by a real client of its format: ezdxf opens each DXF without recover mode and its audit finds no error;
GDAL's own validator (validate_gpkg.py of python3-gdal) checks each GeoPackage; ogrinfo's library reads back
the counts and the attributes.

    layers_corpus.py --layers BIN --convert BIN --grid FILE
"""
import os
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf.enums import TextEntityAlignment
from osgeo import gdal, ogr, osr
from osgeo_utils.samples import validate_gpkg

from layers_support import parse_options, tm07, write_layer

ogr.UseExceptions()
gdal.UseExceptions()

failures = []


def expect(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL " + what)


def make_drawing(path, version):
    """A surveyor's drawing: parcel outlines and an arc on a Greek layer, a spline, three surveyed points
    with their numbers as text, and a manhole block inserted; R12 and R2000 in code page 1253."""
    doc = ezdxf.new(version)
    if version != "R2018":
        doc.encoding = "cp1253"  # ezdxf writes $DWGCODEPAGE from it
    doc.header["$INSUNITS"] = 6
    msp = doc.modelspace()
    doc.layers.add("Όρια")
    doc.layers.add("Σημεία")
    block = doc.blocks.new(name="Φρεάτιο")
    block.add_circle((0, 0), 0.5)
    block.add_line((-0.5, 0), (0.5, 0))
    outline = [(480000, 2200000), (480100, 2200000), (480100, 2200080), (480000, 2200080)]
    if version == "R12":
        msp.add_polyline2d(outline, close=True, dxfattribs={"layer": "Όρια"})
    else:
        msp.add_lwpolyline(outline, close=True, dxfattribs={"layer": "Όρια"})
        msp.add_open_spline([(480000, 2200000), (480020, 2200030), (480060, 2200010), (480090, 2200050)],
                            dxfattribs={"layer": "Όρια"})
    msp.add_arc((480050, 2200040), 20, 0, 120, dxfattribs={"layer": "Όρια"})
    for k in range(3):
        msp.add_point((480010 + k * 10, 2200010, 100 + k), dxfattribs={"layer": "Σημεία"})
        msp.add_text("Σ%d" % k, dxfattribs={"layer": "Σημεία", "height": 0.5,
                                            "insert": (480010.5 + k * 10, 2200010.5)})
    msp.add_blockref("Φρεάτιο", (480030, 2200030), dxfattribs={"layer": "Σημεία"})
    doc.saveas(path)


def make_package(path):
    """A GeoPackage of several layers: numbered points with Greek names, roads, parcels with a hole."""
    ds = ogr.GetDriverByName("GPKG").CreateDataSource(path)
    points = ds.CreateLayer("σημεία", tm07(), ogr.wkbPoint25D)
    points.CreateField(ogr.FieldDefn("name", ogr.OFTString))
    points.CreateField(ogr.FieldDefn("ιδιοκτήτης", ogr.OFTString))
    for k in range(5):
        f = ogr.Feature(points.GetLayerDefn())
        f.SetField("name", "Σ%d" % (k + 1))
        f.SetField("ιδιοκτήτης", "Παπαδόπουλος")
        f.SetGeometry(ogr.CreateGeometryFromWkt("POINT Z (%d %d %d)" % (480000 + 20 * k, 2200000 + 15 * k, 30 + k)))
        points.CreateFeature(f)
    parcels = ds.CreateLayer("parcels", tm07(), ogr.wkbPolygon25D)
    f = ogr.Feature(parcels.GetLayerDefn())
    f.SetGeometry(ogr.CreateGeometryFromWkt(
        "POLYGON Z ((480000 2200000 1,480100 2200000 2,480100 2200100 3,480000 2200000 1),"
        "(480020 2200010 0,480050 2200010 0,480050 2200050 0,480020 2200010 0))"))
    parcels.CreateFeature(f)
    ds = None


def gpkg_errors(path):
    """What GDAL's own validator finds wrong with a GeoPackage: nothing, for a valid one."""
    try:
        return validate_gpkg.check(path, abort_at_first_error=False, warning_msg=False)
    except Exception as error:  # noqa: BLE001
        return [str(error)]


def check_dxf(path, layers=(), points=0, labels=()):
    """ezdxf opens the file as CAD programs do (no recover mode); its audit finds nothing to fix. labels are
    (text, layer, insertion point), each a TEXT entity 0.5 m high; an insertion point of None is 0.3 m east
    and north of the POINT of its layer at the same height. The document, or None."""
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:  # noqa: BLE001 - any failure to open is the finding
        expect(False, "%s: ezdxf cannot open it: %s" % (path, error))
        return None
    auditor = doc.audit()
    expect(not auditor.errors and not auditor.fixes, "%s: ezdxf's audit: %s %s" % (
        path, [str(e) for e in auditor.errors[:3]], [str(e) for e in auditor.fixes[:3]]))
    expect(doc.header.get("$INSUNITS") == 6 and doc.header.get("$MEASUREMENT") == 1, "%s: in metres" % path)
    names = {layer.dxf.name for layer in doc.layers}
    for layer in layers:
        expect(layer in names, "%s: the layer %s, among %s" % (path, layer, sorted(names)))
    if any(ord(c) > 0x36f for layer in layers for c in layer):
        expect(doc.header.get("$DWGCODEPAGE") == "ANSI_1253", "%s: ANSI_1253 for Greek names" % path)
    msp = doc.modelspace()
    handles = [e.dxf.handle for e in doc.entitydb.values()]
    expect(len(handles) == len(set(handles)) and "0" not in handles, "%s: unique handles" % path)
    expect(len(msp.query("POINT")) == points, "%s: %d POINT entities, not %d" % (
        path, len(msp.query("POINT")), points))
    expect(not msp.query("MTEXT"), "%s: every label a TEXT, none an MTEXT" % path)
    texts = {e.dxf.text: e for e in msp.query("TEXT")}
    owner = msp.block_record.dxf.handle
    for text, layer, insert in labels:
        label = texts.get(text)
        expect(label is not None, "%s: the label %s among %s" % (path, text, sorted(texts)))
        if label is None:
            continue
        at = label.dxf.insert
        if insert is None:
            beside = [p.dxf.location for p in msp.query("POINT") if p.dxf.layer == layer]
            insert = next((p + (0.3, 0.3, 0) for p in beside if abs(p.z - at.z) < 1e-3 and abs(p.x + 0.3 - at.x) < 1e-3
                           and abs(p.y + 0.3 - at.y) < 1e-3), None)
            expect(insert is not None, "%s: the label %s at %s is beside none of %s" % (path, text, at, beside))
            insert = insert or at
        expect(label.dxf.layer == layer and label.dxf.height == 0.5 and label.dxf.owner == owner and
               label.get_align_enum() == TextEntityAlignment.LEFT and
               all(abs(a - b) < 1e-3 for a, b in zip(at, insert)),
               "%s: the label %s on %s, %s high, at %s (%s), owned by %s" % (
                   path, text, label.dxf.layer, label.dxf.height, tuple(at), tuple(insert), label.dxf.owner))
    return doc


def tm87_of(options, e, n, h):
    """E87, N87 and H87 of a TM07 point, as htrs-egsa-convert prints them."""
    result = subprocess.run([options.convert, "--grid", options.grid, "--from", "tm07", "-"], capture_output=True,
                            text=True, input="id,E,N,H\np,%r,%r,%r\n" % (e, n, h), check=True)
    header, row = result.stdout.splitlines()[:2]
    cells = dict(zip(header.split(","), row.split(",")))
    return tuple(float(cells[name]) for name in ("E87", "N87", "H87"))


def main():
    options = parse_options()
    work = tempfile.mkdtemp(prefix="hte-corpus-")
    try:
        return run_checks(options, work)
    finally:
        subprocess.run(["rm", "-rf", work])


def run_checks(options, work):

    def layers(*args):
        result = subprocess.run([options.layers, "--grid", options.grid] + list(args), capture_output=True,
                                text=True, timeout=300)
        expect(result.returncode == 0, "%s: exit %d: %s" % (" ".join(args), result.returncode, result.stderr))
        return result

    # Drawings of three generations, through the converter to DXF and to a GeoPackage.
    for version in ("R12", "R2000", "R2018"):
        drawing = os.path.join(work, "survey-%s.dxf" % version)
        make_drawing(drawing, version)
        out = os.path.join(work, "out-%s.dxf" % version)
        result = layers("--from", "tm07", "--to", "tm87", drawing, out)
        # The drawing's texts stay TEXT entities at their converted insertion points.
        check_dxf(out, layers=("Όρια", "Σημεία"), points=3, labels=[
            ("Σ%d" % k, "Σημεία", tm87_of(options, 480010.5 + k * 10, 2200010.5, 0)) for k in range(3)])
        # R12's entities name no subclass, which is what tells an arc's polyline from a drawn one.
        if version != "R12":
            for what in ("1 block inserted as its entities", "1 arc or circle written as a polyline",
                         "1 spline written as a polyline"):
                expect(what in result.stderr, "%s: the summary counts %r: %s" % (version, what, result.stderr))
        # A Shapefile holds one kind of geometry: the others are refused by name, and the rest written.
        result = subprocess.run([options.layers, "--grid", options.grid, "--from", "tm07", "--to", "tm87",
                                 drawing, os.path.join(work, "out-%s.shp" % version)], capture_output=True, text=True)
        expect(result.returncode == 1 and "the shp driver does not take it" in result.stderr,
               "%s to a Shapefile: exit %d: %s" % (version, result.returncode, result.stderr[-400:]))
        package = os.path.join(work, "out-%s.gpkg" % version)
        layers("--from", "tm07", "--to", "tm87", drawing, package)
        errors = gpkg_errors(package)
        expect(not errors, "%s: GDAL's validator: %s" % (package, errors))
        back = ogr.Open(package)
        entities = back.GetLayer(0)
        names = {f.GetField("Layer") for f in entities}
        expect(names == {"Όρια", "Σημεία"}, "%s: the DXF layers read back as %s" % (package, names))

    # A GeoPackage of points with names: DXF keeps each as a POINT with its number as text beside it.
    package = os.path.join(work, "survey.gpkg")
    make_package(package)
    out = os.path.join(work, "points.dxf")
    layers("--from", "tm07", "--to", "tm87", package, out)
    check_dxf(out, layers=("σημεία", "parcels"), points=5, labels=[("Σ%d" % k, "σημεία", None) for k in range(1, 6)])

    # A drawing keeps its code page where that has every name and text, else takes 1253 for Greek.
    for encoding, layer, label, code_page in (("cp1253", "Roads", "P1", "ANSI_1253"),
                                              ("cp1252", "Straße", "Pü1", "ANSI_1252"),
                                              ("cp1252", "Όρια", "Σ1", "ANSI_1253")):
        drawing = os.path.join(work, "%s-%s.dxf" % (encoding, code_page))
        doc = ezdxf.new("R2000")
        doc.encoding = encoding
        doc.layers.add(layer)
        doc.modelspace().add_point((480010, 2200010, 100), dxfattribs={"layer": layer})
        doc.modelspace().add_text(label, dxfattribs={"layer": layer, "height": 0.5, "insert": (480010.5, 2200010.5)})
        doc.saveas(drawing)
        out = os.path.join(work, "%s-%s-out.dxf" % (encoding, code_page))
        layers("--from", "tm07", "--to", "tm87", drawing, out)
        doc = check_dxf(out, layers=(layer,), points=1, labels=[
            (label, layer, tm87_of(options, 480010.5, 2200010.5, 0))])
        expect(doc is not None and doc.header.get("$DWGCODEPAGE") == code_page, "%s of a %s drawing: %s" % (
            out, encoding, doc and doc.header.get("$DWGCODEPAGE")))
    converted = os.path.join(work, "converted.gpkg")
    layers("--from", "tm07", "--to", "geo87", package, converted)
    errors = gpkg_errors(converted)
    expect(not errors, "%s: GDAL's validator: %s" % (converted, errors))
    back = ogr.Open(converted)
    expect([back.GetLayer(k).GetFeatureCount() for k in range(back.GetLayerCount())] == [5, 1],
           "%s: the counts read back" % converted)
    feature = back.GetLayerByName("σημεία").GetNextFeature()
    owner = feature.GetField("ιδιοκτήτης")
    expect(owner == "Παπαδόπουλος", "%s: a Greek attribute read back as %r" % (converted, owner))

    # Curves: kept in a GeoPackage, written as lines elsewhere (each vertex converted), never lost.
    curves = os.path.join(work, "curves.gpkg")
    write_layer(curves, "GPKG", "curves", tm07(), ogr.wkbCurvePolygon,
                ["CURVEPOLYGON (CIRCULARSTRING (480000 2200000,480050 2200050,480100 2200000,480050 2199950,"
                 "480000 2200000))", "POLYGON ((480000 2200000,480100 2200000,480100 2200100,480000 2200000))"])
    kept = os.path.join(work, "curves-out.gpkg")
    layers("--from", "tm07", "--to", "tm87", curves, kept)
    errors = gpkg_errors(kept)
    expect(not errors, "%s: GDAL's validator: %s" % (kept, errors))
    back = ogr.Open(kept)
    first = back.GetLayer(0).GetNextFeature()
    expect(first.GetGeometryRef().GetGeometryName() == "CURVEPOLYGON",
           "a GeoPackage keeps the curve")
    for name in ("curves.geojson", "curves.kml", "curves.fgb"):
        out = os.path.join(work, name)
        result = layers("--from", "tm07", "--to", "geo07" if name.endswith("kml") else "tm87", curves, out)
        expect("1 curve written as lines" in result.stderr, "%s: the curve counted: %s" % (name, result.stderr))
        back = ogr.Open(out)
        geometries = [f.GetGeometryRef().Clone() if f.GetGeometryRef() else None for f in back.GetLayer(0)]
        expect(len(geometries) == 2 and all(g is not None and g.GetPointCount() + sum(
            g.GetGeometryRef(k).GetPointCount() for k in range(g.GetGeometryCount())) > 3 for g in geometries),
            "%s: both polygons with their vertices" % name)

    # A Shapefile of polygons and multipolygons: promoted to multi, so a GeoPackage of it is valid.
    shp = os.path.join(work, "mixed.shp")
    write_layer(shp, "ESRI Shapefile", "mixed", tm07(), ogr.wkbPolygon,
                ["POLYGON ((480000 2200000,480100 2200000,480100 2200100,480000 2200000))",
                 "MULTIPOLYGON (((480000 2200000,480100 2200000,480100 2200100,480000 2200000)),"
                 "((481000 2201000,481100 2201000,481100 2201100,481000 2201000)))"])
    promoted = os.path.join(work, "mixed.gpkg")
    layers("--from", "tm07", "--to", "tm87", shp, promoted)
    errors = gpkg_errors(promoted)
    expect(not errors, "%s: GDAL's validator: %s" % (promoted, errors))
    back = ogr.Open(promoted)
    expect({f.GetGeometryRef().Clone().GetGeometryName() for f in back.GetLayer(0)} == {"MULTIPOLYGON"}, "promoted")

    # GPX as receivers and ogr2ogr write it: name as <name>, the height as <ele>, other fields as extensions
    # in the converter's digits.
    gpx = os.path.join(work, "survey.gpx")
    points = os.path.join(work, "points.gpkg")
    subprocess.run(["ogr2ogr", "-f", "GPKG", points, package, "σημεία"], check=True)
    result = layers("--from", "tm07", "--to", "geo07", points, gpx)
    text = open(gpx, encoding="utf-8").read()
    expect("<name>Σ1</name>" in text and "<ele>30" in text and "<ogr:ιδιοκτήτης>Παπαδόπουλος" in text,
           "the GPX has name, ele and the other fields: %s" % text[:600])

    # Heights: a flat drawing (every Z 0) gets the model's ellipsoidal heights unless --height keep, and the
    # summary says so; keep carries every Z, and the converter's H columns, unchanged.
    flat = os.path.join(work, "flat.dxf")
    doc = ezdxf.new("R2000")
    doc.modelspace().add_point((480010, 2200010, 0))
    doc.modelspace().add_point((480020, 2200020, 0))
    doc.saveas(flat)
    for mode, note, height in ((None, True, None), ("keep", False, 0.0)):
        out = os.path.join(work, "flat-%s.dxf" % mode)
        result = layers(*((["--height", mode] if mode else []) + ["--from", "tm07", "--to", "tm87", flat, out]))
        expect(("--height keep would keep them at 0" in result.stderr) == note, "the note on flat Z: %s" % mode)
        zs = {round(p.dxf.location.z, 3) for p in ezdxf.readfile(out).modelspace().query("POINT")}
        expect(zs == {height} if height is not None else 0.0 not in zs, "%s: Z %s" % (mode, zs))
    result = subprocess.run([options.convert, "--grid", options.grid, "--from", "tm87", "--height", "keep", "-"],
                            input="id,E,N,H\nA,480000,4200000,123.45\n", capture_output=True, text=True)
    header, row = result.stdout.splitlines()[:2]
    cells = dict(zip(header.split(","), row.split(",")))
    expect(cells.get("H07") == "123.45" and cells.get("H87") == "123.45", "convert --height keep: %s" % cells)

    # Shapefiles with Greek: a cp1253 one keeps its code page, so a field name of ten Greek letters stays
    # whole; a name that the driver must shorten is listed.
    greek = os.path.join(work, "parcels-gr.shp")
    srs87 = osr.SpatialReference()
    srs87.ImportFromEPSG(2100)
    ds = ogr.GetDriverByName("ESRI Shapefile").CreateDataSource(greek)
    layer = ds.CreateLayer("parcels-gr", srs87, ogr.wkbPoint, ["ENCODING=CP1253"])
    layer.CreateField(ogr.FieldDefn("ιδιοκτήτης", ogr.OFTString))
    f = ogr.Feature(layer.GetLayerDefn())
    f.SetField(0, "Παπαδόπουλος")
    f.SetGeometry(ogr.CreateGeometryFromWkt("POINT (480000 4200000)"))
    layer.CreateFeature(f)
    ds = None
    out = os.path.join(work, "parcels-gr-07.shp")
    layers("--from", "tm87", "--to", "tm07", greek, out)
    expect(open(out[:-4] + ".cpg").read().strip() == "CP1253", "the .cpg kept")
    back = ogr.Open(out)
    feature = back.GetLayer(0).GetNextFeature()
    expect(feature.GetFieldDefnRef(0).GetName() == "ιδιοκτήτης" and feature.GetField(0) == "Παπαδόπουλος",
           "the Greek field name and value kept")
    result = layers("--from", "tm07", "--to", "tm87", package, os.path.join(work, "utf8"), "--format", "shp")
    expect("the field ιδιοκτήτης is written as" in result.stderr, "a shortened field listed: %s" % result.stderr)

    # GGRS87 as it is usually written (GRS80 with EPSG:1272's shift to WGS 84) is TM87.
    ggrs = os.path.join(work, "ggrs87.gpkg")
    srs = osr.SpatialReference()
    srs.ImportFromProj4("+proj=tmerc +lat_0=0 +lon_0=24 +k=0.9996 +x_0=500000 +y_0=0 +ellps=GRS80 "
                        "+towgs84=-199.87,74.79,246.62,0,0,0,0 +units=m +no_defs")
    write_layer(ggrs, "GPKG", "g", srs, ogr.wkbPoint, ["POINT (480000 4200000)"])
    layers("--from", "tm87", "--to", "tm07", ggrs, os.path.join(work, "ggrs87-07.gpkg"))

    # A table of E, N, H columns is no layer of points: copied as a table, and said so; a layer whose every
    # feature lies outside the grid suggests checking --from, without meaningless far cell numbers.
    table = os.path.join(work, "table.csv")
    with open(table, "w") as f:
        f.write("id,E,N,H\n1,480000,2200000,100\n")
    result = layers("--from", "tm07", "--to", "tm87", table, os.path.join(work, "table.gpkg"))
    expect("copied as a table" in result.stderr and "use htrs-egsa-convert" in result.stderr,
           "a table said to be one: %s" % result.stderr)
    result = subprocess.run([options.layers, "--grid", options.grid, "--from", "tm87", "--to", "tm07", package,
                             os.path.join(work, "wrong-from.gpkg"), "σημεία"], capture_output=True, text=True)
    expect(result.returncode == 2 and "is refused" in result.stderr, "a layer in another system is refused")
    far = os.path.join(work, "far-away.gpkg")
    write_layer(far, "GPKG", "far", tm07(), ogr.wkbPoint, ["POINT (304000000 2200000)"])
    result = subprocess.run([options.layers, "--grid", options.grid, "--from", "tm07", "--to", "tm87", far,
                             os.path.join(work, "far-away-out.gpkg")], capture_output=True, text=True)
    expect("check that --from tm07 is what IN holds" in result.stderr and "cell i" not in result.stderr,
           "the hint and no far cell: %s" % result.stderr)

    # KML with styles: through LIBKML the style, its use, the altitude mode and the extrusion are carried.
    styled = os.path.join(work, "styled.kml")
    with open(styled, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<kml xmlns="http://www.opengis.net/kml/2.2"><Document>'
                '<Style id="parcel"><LineStyle><color>ff0000ff</color></LineStyle><PolyStyle><color>7f00ff00'
                '</color></PolyStyle></Style><Folder><name>Οικόπεδα</name><Placemark><name>Οικόπεδο 12</name>'
                '<styleUrl>#parcel</styleUrl><Polygon><extrude>1</extrude><altitudeMode>absolute</altitudeMode>'
                '<outerBoundaryIs><LinearRing><coordinates>23.70,38.00,120 23.71,38.00,121 23.71,38.01,122 '
                '23.70,38.00,120</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark></Folder>'
                '</Document></kml>\n')
    out = os.path.join(work, "styled-out.kml")
    layers("--from", "geo07", "--to", "geo07", styled, out)
    text = open(out, encoding="utf-8").read()
    for part in ('<Style id="parcel">', "<color>7f00ff00</color>", "<styleUrl>#parcel</styleUrl>",
                 "<extrude>1</extrude>", "<altitudeMode>absolute</altitudeMode>", "<name>Οικόπεδο 12</name>"):
        expect(part in text, "the KML carries %s" % part)

    # GeoJSON's ids as they come: repeated, and a "fid" property that disagrees with the id; ogr2ogr takes
    # them, and so does the converter (the property stays an attribute).
    ids = os.path.join(work, "ids.geojson")
    with open(ids, "w") as f:
        f.write('{"type":"FeatureCollection","features":['
                '{"type":"Feature","id":7,"properties":{"fid":3,"name":"a"},"geometry":{"type":"Point",'
                '"coordinates":[480000,2200000]}},{"type":"Feature","id":7,"properties":{"name":"b"},'
                '"geometry":{"type":"Point","coordinates":[480010,2200000]}}]}')
    out = os.path.join(work, "ids.gpkg")
    layers("--from", "tm07", "--to", "tm87", ids, out)
    errors = gpkg_errors(out)
    expect(not errors, "%s: GDAL's validator: %s" % (out, errors))
    back = ogr.Open(out)
    rows = sorted((f.GetField("name"), f.GetField("fid")) for f in back.GetLayer(0))
    expect(rows == [("a", 3), ("b", None)], "both features, the fid property kept: %s" % rows)

    # ogr2ogr's habits: layers picked by name, --nln, --where, --nlt PROMOTE_TO_MULTI, --lco and --dsco.
    picked = os.path.join(work, "picked.gpkg")
    layers("--from", "tm07", "--to", "tm87", "--nln", "ορόσημα", "--where", "name IN ('Σ1','Σ3')",
           "--nlt", "PROMOTE_TO_MULTI", "--lco", "FID=αα", "--dsco", "VERSION=1.2", package, picked, "σημεία")
    back = ogr.Open(picked)
    layer = back.GetLayer(0)
    expect(back.GetLayerCount() == 1 and layer.GetName() == "ορόσημα" and layer.GetFeatureCount() == 2 and
           layer.GetFIDColumn() == "αα" and layer.GetGeomType() == ogr.wkbMultiPoint25D,
           "IN OUT LAYER with --nln, --where, --nlt, --lco: %s %s %d %s %s" % (
               back.GetLayerCount(), layer.GetName(), layer.GetFeatureCount(), layer.GetFIDColumn(),
               ogr.GeometryTypeToName(layer.GetGeomType())))
    errors = gpkg_errors(picked)
    expect(not errors, "%s: GDAL's validator: %s" % (picked, errors))
    result = subprocess.run([options.layers, "--grid", options.grid, "--from", "tm07", "--to", "tm87", package,
                             os.path.join(work, "none.gpkg"), "nothing"], capture_output=True, text=True)
    expect(result.returncode == 2 and "has no layer nothing" in result.stderr, "an unknown layer refused")
    # After 50 refusals named, the rest are counted.
    far = os.path.join(work, "far.gpkg")
    write_layer(far, "GPKG", "far", tm07(), ogr.wkbPoint, ["POINT (%d 2200000)" % (1500000 + k) for k in range(60)])
    result = subprocess.run([options.layers, "--grid", options.grid, "--from", "tm07", "--to", "tm87", far,
                             os.path.join(work, "far-out.gpkg")], capture_output=True, text=True)
    named = [l for l in result.stderr.splitlines() if "; not written" in l]
    expect(result.returncode == 1 and len(named) == 50 and "10 more refused features, not named here" in
           result.stderr, "the refusals capped at 50: %d named\n%s" % (len(named), result.stderr[-300:]))

    # The converter's points as a DXF: POINT and TEXT for each located row.
    csv = os.path.join(work, "points.csv")
    with open(csv, "w") as f:
        f.write("id,E,N,H\nΣ1,480000,2200000,100\nΣ2,481000,2201000,90\n")
    out = os.path.join(work, "convert.dxf")
    result = subprocess.run([options.convert, "--grid", options.grid, "--from", "tm07", "--to", "tm87", "--format",
                             "dxf", "-o", out, csv], capture_output=True, text=True, timeout=300)
    expect(result.returncode == 0, "convert --format dxf: %s" % result.stderr)
    check_dxf(out, points=2, labels=[("Σ1", "0", None), ("Σ2", "0", None)])

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("every output opened and judged by its format's client")
    return 0


if __name__ == "__main__":
    sys.exit(main())
