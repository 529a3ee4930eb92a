#!/usr/bin/python3
"""The hostile cases of htrs-egsa-layers and htrs-egsa-convert --format, as one table: each row makes its
inputs and its OUT, runs the program, and checks the exit status, a part of the message, and what is left
on the disk afterwards.

    layers_hostile.py --layers BIN --convert BIN --grid FILE
"""
import os
import signal
import stat
import subprocess
import sys
import tempfile
import time

from osgeo import ogr

from layers_support import parse_options, tm07

ogr.UseExceptions()

def points_layer(path, driver, count, layers=("points",), name_field="name"):
    """A dataset of count 3D points per layer, spread over the demo grid's cover, each with a name."""
    ds = ogr.GetDriverByName(driver).CreateDataSource(path)
    for layer_name in layers:
        layer = ds.CreateLayer(layer_name, tm07(), ogr.wkbPoint25D,
                               ["ENCODING=UTF-8"] if driver == "ESRI Shapefile" else [])
        layer.CreateField(ogr.FieldDefn(name_field, ogr.OFTString))
        layer.CreateField(ogr.FieldDefn("note", ogr.OFTString))
        layer.StartTransaction()
        for k in range(count):
            feature = ogr.Feature(layer.GetLayerDefn())
            feature.SetField(name_field, "Σ%d" % k)
            feature.SetField("note", "x" * 40)
            feature.SetGeometry(ogr.CreateGeometryFromWkt(
                "POINT Z (%f %f %f)" % (300000 + (k % 1000) * 300.0, 2100000 + (k // 1000) * 300.0, 50.0)))
            layer.CreateFeature(feature)
        layer.CommitTransaction()
    ds = None


def damage_middle(path):
    """Overwrites the middle of a file with junk, as a disk or a copy cut short would."""
    size = os.path.getsize(path)
    with open(path, "r+b") as f:
        f.seek(size // 2)
        f.write(b"\xde\xad\xbe\xef" * 4096)


def truncate(path, keep):
    with open(path, "r+b") as f:
        f.truncate(int(os.path.getsize(path) * keep))


def listing(folder):
    return sorted(os.listdir(folder))


class Case:
    def __init__(self, name, setup, status, message, check):
        self.name, self.setup, self.status, self.message, self.check = name, setup, status, message, check


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def main():
    options = parse_options()
    layers = [options.layers, "--grid", options.grid, "--from", "tm07", "--to", "tm87"]
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    work = tempfile.mkdtemp(prefix="hte-hostile-")
    mounted = []
    try:
        return run_cases(options, layers, failures, expect, work, mounted)
    finally:
        # Whatever became of the cases, no small disk stays mounted and no scratch file stays behind.
        for disk in mounted:
            run(["umount", disk])
        subprocess.run(["rm", "-rf", work])


def run_cases(options, layers, failures, expect, work, mounted):
    before = os.path.join(work, "before")  # a file that an OUT already held
    with open(before, "wb") as f:
        f.write(b"the user's older output\n")

    def fresh(name):
        folder = os.path.join(work, name)
        os.mkdir(folder)
        return folder

    # Each setup returns (command, OUT or None, a check of what is left, extra environment or preexec).
    def damaged_gpkg(folder):
        src = os.path.join(folder, "in.gpkg")
        points_layer(src, "GPKG", 30000)
        damage_middle(src)
        out = os.path.join(folder, "out.geojson")
        with open(out, "wb") as f:
            f.write(open(before, "rb").read())
        return layers + [src, out, "--overwrite"], lambda: expect(
            open(out, "rb").read() == open(before, "rb").read(), "the older OUT stays"), None

    def unreadable_blob(folder):
        src = os.path.join(folder, "in.gpkg")
        points_layer(src, "GPKG", 10)
        ds = ogr.Open(src, 1)
        ds.ExecuteSQL("UPDATE points SET geom = X'4750000100000000DEADBEEF' WHERE fid = 3")
        ds = None
        out = os.path.join(folder, "out.geojson")

        def left():
            written = ogr.Open(out)
            expect(written.GetLayer(0).GetFeatureCount() == 9, "the nine others written")
        return layers + [src, out], left, None

    def truncated_dbf(folder):
        src = os.path.join(folder, "in.shp")
        points_layer(src, "ESRI Shapefile", 2000)
        truncate(os.path.join(folder, "in.dbf"), 0.5)
        out = os.path.join(folder, "out.gpkg")
        return layers + [src, out], lambda: expect(not os.path.exists(out), "no OUT"), None

    def full_disk(folder):
        src = os.path.join(folder, "in.gpkg")
        points_layer(src, "GPKG", 20000)
        out = os.path.join(folder, "out.geojson")
        with open(out, "wb") as f:
            f.write(open(before, "rb").read())
        left = lambda: (expect(open(out, "rb").read() == open(before, "rb").read(), "the older OUT stays"),
                        expect(listing(folder) == ["in.gpkg", "out.geojson"], "no temporary left"))
        # A file-size limit of 1 MiB: the GeoJSON of 20000 points is several.
        return (layers + ["--overwrite", src, out], left,
                lambda: __import__("resource").setrlimit(__import__("resource").RLIMIT_FSIZE, (1 << 20, 1 << 20)))

    def full_disk_shapefile(folder):
        src = os.path.join(folder, "in.gpkg")
        points_layer(src, "GPKG", 20000)
        out = os.path.join(folder, "out.shp")
        return (layers + [src, out], lambda: expect(listing(folder) == ["in.gpkg"], "nothing left"),
                lambda: __import__("resource").setrlimit(__import__("resource").RLIMIT_FSIZE, (1 << 19, 1 << 19)))

    def small_disk(folder, name):
        """A folder on a tmpfs of 1 MiB when this process may mount one (root), else None."""
        disk = os.path.join(folder, name)
        os.mkdir(disk)
        if os.geteuid() != 0 or run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", disk]).returncode != 0:
            return None
        mounted.append(disk)
        return disk

    def full_tmpfs(folder, driver, name):
        src = os.path.join(folder, "in.gpkg")
        points_layer(src, "GPKG", 20000)
        disk = small_disk(folder, "disk")
        if disk is None:  # not root: the file-size limit above stands for it
            return None
        out = os.path.join(disk, name)
        with open(out, "wb") as f:
            f.write(open(before, "rb").read())
        return (layers + ["--overwrite", "--format", driver, src, out],
                lambda: (expect(open(out, "rb").read() == open(before, "rb").read(), "the older OUT stays"),
                         expect(listing(disk) == [name], "nothing else left: %s" % listing(disk))), None)

    def dev_null_geojson(folder):
        src = os.path.join(folder, "in.gpkg")
        points_layer(src, "GPKG", 10)
        return layers + ["--format", "geojson", src, "/dev/null"], lambda: expect(
            stat.S_ISCHR(os.stat("/dev/null").st_mode), "/dev/null stays a device"), None

    def dev_null_gpkg(folder):
        src = os.path.join(folder, "in.gpkg")
        points_layer(src, "GPKG", 10)
        return layers + ["--format", "gpkg", "--overwrite", src, "/dev/null"], lambda: expect(
            stat.S_ISCHR(os.stat("/dev/null").st_mode), "/dev/null stays a device"), None

    def convert_dev_null(folder):
        src = os.path.join(folder, "in.csv")
        with open(src, "w") as f:
            f.write("id,E,N,H\n1,480000,2200000,100\n")
        return ([options.convert, "--grid", options.grid, "--from", "tm07", "--to", "tm87", "--format",
                 "geojson", "-o", "/dev/null", src],
                lambda: expect(stat.S_ISCHR(os.stat("/dev/null").st_mode), "/dev/null stays a device"), None)

    fifo_text = {}

    def fifo_output(folder):
        src = os.path.join(folder, "in.gpkg")
        points_layer(src, "GPKG", 5)
        fifo = os.path.join(folder, "out.geojson")
        os.mkfifo(fifo)
        reader = subprocess.Popen(["cat", fifo], stdout=subprocess.PIPE)
        fifo_text["reader"] = reader

        def left():
            text = reader.communicate(timeout=30)[0]
            expect(b'"FeatureCollection"' in text and text.count(b'"Feature"') == 5, "the FIFO got the GeoJSON")
            expect(stat.S_ISFIFO(os.lstat(fifo).st_mode), "the FIFO stays")
        return layers + [src, fifo], left, None

    def symlink_output(folder):
        src = os.path.join(folder, "in.csv")
        with open(src, "w") as f:
            f.write("id,E,N,H\n1,480000,2200000,100\n")
        real = os.path.join(folder, "real.gpkg")
        with open(real, "wb") as f:
            f.write(b"old")
        os.chmod(real, 0o640)
        link = os.path.join(folder, "link.gpkg")
        os.symlink("real.gpkg", link)

        def left():
            expect(os.path.islink(link), "the link stays")
            expect(stat.S_IMODE(os.stat(real).st_mode) == 0o640, "the mode is kept")
            written = ogr.Open(real)
            expect(written.GetLayer(0).GetFeatureCount() == 1, "the link's target is the layer")
        return ([options.convert, "--grid", options.grid, "--from", "tm07", "--to", "tm87", "--format", "gpkg",
                 "-o", link, src], left, None)

    def overwrite_folder(folder):
        src = os.path.join(folder, "in.gpkg")
        points_layer(src, "GPKG", 5, layers=("roads", "wells"))
        out = fresh(os.path.join(folder, "out"))
        for name in ("notes.txt", "roads.shp", "roads.qix"):
            with open(os.path.join(out, name), "w") as f:
                f.write("mine")

        def left():
            expect(listing(out) == ["notes.txt", "roads.cpg", "roads.dbf", "roads.prj", "roads.shp", "roads.shx",
                                    "wells.cpg", "wells.dbf", "wells.prj", "wells.shp", "wells.shx"],
                   "only the run's files replaced: %s" % listing(out))
            expect(open(os.path.join(out, "notes.txt")).read() == "mine", "the notes stay")
        return layers + ["--format", "shp", "--overwrite", src, out], left, None

    def folder_without_overwrite(folder):
        src = os.path.join(folder, "in.gpkg")
        points_layer(src, "GPKG", 5)
        out = fresh(os.path.join(folder, "out"))
        with open(os.path.join(out, "points.dbf"), "w") as f:
            f.write("mine")
        return layers + ["--format", "shp", src, out], lambda: expect(
            listing(out) == ["points.dbf"], "nothing written"), None

    def input_inside_output(folder):
        src = os.path.join(folder, "a.shp")
        points_layer(src, "ESRI Shapefile", 5)
        dbf = open(os.path.join(folder, "a.dbf"), "rb").read()
        return (layers + ["--overwrite", os.path.join(folder, "a.dbf"), src],
                lambda: expect(open(os.path.join(folder, "a.dbf"), "rb").read() == dbf, "the input stays"), None)

    def climbing_layer_name(folder):
        # KML's folders are its layers, and their names are any text.
        src = os.path.join(folder, "in.kml")
        with open(src, "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<kml xmlns="http://www.opengis.net/kml/2.2"><Document>')
            for name in ("../../x", "a/b", "A/b"):
                f.write("<Folder><name>%s</name><Placemark><name>p</name><Point><coordinates>23.7,38.0,10"
                        "</coordinates></Point></Placemark></Folder>" % name)
            f.write("</Document></kml>\n")
        out = os.path.join(folder, "deep", "out")
        os.makedirs(os.path.dirname(out))

        def left():
            # ("A/b (#2)" is the name GDAL's KML reader gives the second folder of a name.)
            expect(listing(out) == sorted(stem + ext for stem in ("_._.._x", "a_b", "A_b (#2)")
                                          for ext in (".shp", ".shx", ".dbf", ".prj", ".cpg")),
                   "every layer inside OUT: %s" % (listing(out) if os.path.isdir(out) else None))
            expect(listing(folder) == ["deep", "in.kml"] and listing(os.path.join(folder, "deep")) == ["out"],
                   "nothing outside OUT")
        return ([options.layers, "--grid", options.grid, "--from", "geo07", "--to", "tm87", "--format", "shp",
                 src, out], left, None)

    cases = [
        Case("damaged GeoPackage", damaged_gpkg, 2, "cannot read the layer points of", None),
        Case("a geometry that cannot be read", unreadable_blob, 1,
             "layer points, feature 3: GDAL could not read it: Unable to read geometry; not written", None),
        Case("truncated .dbf", truncated_dbf, 2, "in.shp", None),
        Case("file-size limit, GeoJSON", full_disk, 2, "File too large", None),
        Case("file-size limit, Shapefile", full_disk_shapefile, 2, "File too large", None),
        Case("full disk, GeoJSON", lambda folder: full_tmpfs(folder, "geojson", "out.geojson"), 2,
             "No space left on device", None),
        Case("full disk, GeoPackage", lambda folder: full_tmpfs(folder, "gpkg", "out.gpkg"), 2,
             "No space left on device", None),
        Case("full disk, DXF", lambda folder: full_tmpfs(folder, "dxf", "out.dxf"), 2,
             "No space left on device", None),
        Case("/dev/null, GeoJSON streamed in", dev_null_geojson, 0, "", None),
        Case("/dev/null, GeoPackage refused", dev_null_gpkg, 2, "needs a file that can be read and rewritten", None),
        Case("convert --format geojson -o /dev/null", convert_dev_null, 0, "", None),
        Case("FIFO as OUT", fifo_output, 0, "", None),
        Case("symbolic link as -o", symlink_output, 0, "", None),
        Case("--overwrite of a folder with other files", overwrite_folder, 0, "", None),
        Case("existing folder, a run's file there", folder_without_overwrite, 2, "points.dbf exists", None),
        Case("IN inside OUT through a sidecar", input_inside_output, 2, "is the same file as the input", None),
        Case("layer names with ../ and /", climbing_layer_name, 0, "the layer ../../x is written as _._.._x", None),
    ]
    for case in cases:
        folder = fresh("case%02d" % cases.index(case))
        made = case.setup(folder)
        if made is None:
            print("skip %s: not root" % case.name)
            continue
        command, left, preexec = made
        result = run(command, preexec_fn=preexec, timeout=120)
        before_count = len(failures)
        expect(result.returncode == case.status, "exit %d, not %d" % (result.returncode, case.status))
        expect(case.message in result.stderr, "the message has %r" % case.message)
        left()
        if len(failures) != before_count:
                print("FAIL %s: %s\n%s" % (case.name, "; ".join(failures[before_count:]), result.stderr))
        else:
            print("ok   %s: %s" % (case.name, result.stderr.strip().splitlines()[-1] if result.stderr.strip() else ""))

    # Signals: a run ended by SIGINT, SIGTERM or SIGHUP leaves neither OUT nor a temporary folder, in both
    # programs (the converter's point layer module notes its temporaries in the program's table).
    for program, sig in (("layers", signal.SIGTERM), ("layers", signal.SIGINT), ("convert", signal.SIGINT),
                         ("convert", signal.SIGHUP)):
        folder = fresh("signal-%s-%d" % (program, sig))
        out = os.path.join(folder, "out.gpkg")
        if program == "layers":
            src = os.path.join(folder, "in.gpkg")
            points_layer(src, "GPKG", 200000)
            command = layers + ["--threads", "1", src, out]
        else:
            src = os.path.join(folder, "in.csv")
            with open(src, "w") as f:
                f.write("id,E,N,H\n")
                for k in range(400000):
                    f.write("%d,%f,%f,10\n" % (k, 300000 + (k % 1000) * 300.0, 2100000 + (k // 1000) * 1.0))
            command = [options.convert, "--grid", options.grid, "--from", "tm07", "--to", "tm87", "--format",
                       "gpkg", "--threads", "1", "-o", out, src]
        names = listing(folder)
        process = subprocess.Popen(command, stderr=subprocess.PIPE)
        # Wait for the run's temporary folder to appear: the output is being written.
        deadline = time.time() + 60
        while time.time() < deadline and len(listing(folder)) == len(names) and process.poll() is None:
            time.sleep(0.01)
        started = process.poll() is None
        process.send_signal(sig)
        process.communicate(timeout=60)
        name = "%s ended by signal %d" % (program, sig)
        if not started:
            print("FAIL %s: the run ended before the signal" % name)
            failures.append(name)
        elif process.returncode != -sig or listing(folder) != names:
            print("FAIL %s: exit %d, left %s" % (name, process.returncode, listing(folder)))
            failures.append(name)
        else:
            print("ok   %s" % name)

    if failures:
        print("%d hostile case(s) failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
