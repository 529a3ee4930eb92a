#!/usr/bin/python3
# Debian's QGIS, headless: Processing's "Reproject layer" (native:reprojectlayer) on a small GeoPackage in
# HTRSEGSA:TM07, once with the exported tm07-to-tm87.pipeline as its OPERATION and once without one (QGIS then
# asks PROJ, which finds the model's transformation in PROJ_AUX_DB). Both must give cct's numbers for the
# pipeline, and htrs-egsa-convert's to the millimetre it prints (1 mm). Exits 77 (skipped) where python3-qgis
# is not installed.
#
#   qgis_reproject.py --build BUILD --workdir DIR
import argparse
import csv
import os
import random
import shutil
import subprocess
import sys

parser = argparse.ArgumentParser()
parser.add_argument("--build", required=True)
parser.add_argument("--workdir", required=True)
args = parser.parse_args()

try:
    import qgis  # noqa: F401
except ImportError:
    print("python3-qgis is not installed")
    sys.exit(77)
for program in ("ogr2ogr", "cct"):
    if shutil.which(program) is None:
        print(program, "is not installed")
        sys.exit(77)

work = os.path.abspath(args.workdir)
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
bin_dir = os.path.join(args.build, "bin")
grid = os.path.join(args.build, "data", "synthetic-demo-grid.dne")
export = os.path.join(work, "proj")
subprocess.run([os.path.join(bin_dir, "htrs-egsa-grid"), "export-proj", grid, export], check=True,
               stdout=subprocess.DEVNULL)
own = subprocess.run(["pkg-config", "--variable=datadir", "proj"], capture_output=True, text=True).stdout.strip()
os.environ["PROJ_DATA"] = export + ":" + (own or "/usr/share/proj")
os.environ["PROJ_AUX_DB"] = os.path.join(export, "htrs-egsa.db")
os.environ["QT_QPA_PLATFORM"] = "offscreen"

random.seed(28)
points = [(i, round(random.uniform(100000, 950000), 3), round(random.uniform(1900000, 2600000), 3))
          for i in range(200)]
with open(os.path.join(work, "layer.csv"), "w") as f:
    f.write("id,E,N\n" + "".join("%d,%.3f,%.3f\n" % p for p in points))
with open(os.path.join(work, "points.csv"), "w") as f:
    f.write("".join("%d,%.3f,%.3f,0\n" % p for p in points))
subprocess.run(["ogr2ogr", "-f", "GPKG", os.path.join(work, "in07.gpkg"), os.path.join(work, "layer.csv"),
                "-oo", "X_POSSIBLE_NAMES=E", "-oo", "Y_POSSIBLE_NAMES=N", "-a_srs", "HTRSEGSA:TM07", "-nln", "points"],
               check=True)
with open(os.path.join(export, "tm07-to-tm87.pipeline")) as f:
    pipeline = f.read().strip()
converted = subprocess.run([os.path.join(bin_dir, "htrs-egsa-convert"), "--grid", grid, "--from", "tm07", "-q",
                            "--select", "id,E87,N87", os.path.join(work, "points.csv")],
                           capture_output=True, text=True, check=True).stdout
converter = {int(r[0]): (float(r[1]), float(r[2])) for r in list(csv.reader(converted.splitlines()))[1:]}
cct_out = subprocess.run(["cct", "-d", "7"] + pipeline.split(),
                         input="".join("%.3f %.3f 0\n" % (p[1], p[2]) for p in points),
                         capture_output=True, text=True, check=True).stdout.splitlines()
cct = {p[0]: tuple(map(float, cct_out[k].split()[:2])) for k, p in enumerate(points)}

from qgis.core import Qgis, QgsApplication, QgsCoordinateReferenceSystem, QgsVectorLayer  # noqa: E402

QgsApplication.setPrefixPath("/usr", True)
app = QgsApplication([], False)
app.initQgis()
sys.path.append("/usr/share/qgis/python/plugins")
import processing  # noqa: E402
from processing.core.Processing import Processing  # noqa: E402

Processing.initialize()
layer = QgsVectorLayer(os.path.join(work, "in07.gpkg") + "|layername=points", "in07", "ogr")
failed = False
if not layer.isValid() or not layer.crs().isValid():
    print("QGIS cannot read the layer in HTRSEGSA:TM07")
    sys.exit(1)
for name, operation in (("OPERATION = tm07-to-tm87.pipeline", pipeline), ("no OPERATION, PROJ_AUX_DB", "")):
    out = os.path.join(work, "out87.gpkg")
    if os.path.exists(out):
        os.remove(out)
    params = {"INPUT": layer, "TARGET_CRS": QgsCoordinateReferenceSystem("EPSG:2100"), "OUTPUT": out}
    if operation:
        params["OPERATION"] = operation
    result = processing.run("native:reprojectlayer", params)
    got = {}
    for feature in QgsVectorLayer(result["OUTPUT"], "out", "ogr").getFeatures():
        p = feature.geometry().asPoint()
        got[int(feature["id"])] = (p.x(), p.y())
    if sorted(got) != sorted(converter):
        print(name, ": QGIS wrote", len(got), "points of", len(converter))
        failed = True
        continue
    vs_converter = max(abs(round(got[i][k], 3) - converter[i][k]) for i in converter for k in (0, 1))
    vs_cct = max(abs(got[i][k] - cct[i][k]) for i in converter for k in (0, 1))
    print("QGIS %s, %s: %d points; largest |QGIS to the mm - htrs-egsa-convert| %.4f m, |QGIS - cct| %.7f m"
          % (Qgis.QGIS_VERSION, name, len(got), vs_converter, vs_cct))
    failed = failed or vs_converter > 0.0010001 or vs_cct > 1e-6
# QGIS 3.22's teardown (exitQgis and the interpreter's) can crash after a Processing run: end here.
sys.stdout.flush()
os._exit(1 if failed else 0)
