#!/usr/bin/env bash
# The layer converter beside ogr2ogr on the same GeoPackage of polygons, TM07 to TM87, in one run:
#   - the input: POLYGONS polygons (default 10000) of VERTICES vertices each (default 100, the last the
#     first again), 3D, spread over the synthetic demo grid's cover of Greece; 1 M vertices by default;
#   - htrs-egsa-layers with the demo grid (the window's commands for every vertex: shift, both
#     projections, the grid cell and its bilinear correction, every value rounded as the window shows it);
#   - ogr2ogr with a PROJ pipeline of the same steps except the grid, which a pipeline cannot look up at the
#     TM07 position after the shift: inverse TM07 Transverse Mercator, to Cartesian, the seven-parameter
#     shift, back to geodetic, TM87 Transverse Mercator (the steps of bench/compare-proj.sh);
#   - the two alternate RUNS times (default 5), each writing a new GeoPackage, pinned with taskset: both on
#     one core (CORE, default 0; htrs-egsa-layers --threads 1), then both on the cores of CORES (default
#     CORE and the next one; htrs-egsa-layers with its default thread count, one per core; ogr2ogr runs on
#     one thread); the median wall time and the median peak memory (maximum resident size) of each are
#     printed, and their ratio.
#
# Usage: bench/compare-ogr2ogr.sh [BUILD_DIR]      (default build/release)
# Environment: RUNS, CORE, POLYGONS, VERTICES. Needs gdal-bin (ogr2ogr, ogrinfo) and time.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
runs=${RUNS:-5}
core=${CORE:-0}
cores=${CORES:-$core,$((core + 1))}
polygons=${POLYGONS:-10000}
vertices=${VERTICES:-100}
layers=$build/bin/htrs-egsa-layers
grid=$build/data/synthetic-demo-grid.dne
for need in "$layers" "$grid"; do
    [ -e "$need" ] || { echo "compare-ogr2ogr: $need not found; build first" >&2; exit 2; }
done
for tool in ogr2ogr ogrinfo taskset; do
    command -v "$tool" >/dev/null || { echo "compare-ogr2ogr: $tool not found (scripts/install-deps.sh build)" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "compare-ogr2ogr: /usr/bin/time not found (scripts/install-deps.sh bench)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/hte-ogr2ogr.XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/pipeline-steps.sh
. bench/pipeline-steps.sh
pipeline="+proj=pipeline +step +inv $tmerc +y_0=-2000000 +step +proj=cart +ellps=GRS80 +step $shift7 +step +proj=cart +ellps=GRS80 +inv +step $tmerc"
tm07='PROJCS["HTRS07 / TM07",GEOGCS["HTRS07",DATUM["Hellenic_Terrestrial_Reference_System_2007",SPHEROID["GRS 1980",6378137,298.257222101]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",24],PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],PARAMETER["false_northing",-2000000],UNIT["metre",1],AXIS["Easting",EAST],AXIS["Northing",NORTH]]'

# The polygons as WKT in a CSV: small rings (a circle of 50 m radius, slightly wobbled) at random places in
# TM07 E 150000 to 850000, N 1900000 to 2550000, with heights; the same polygons every time.
awk -v n="$polygons" -v m="$vertices" 'BEGIN {
    srand(20071001); pi = atan2(1, 1) * 4
    print "id,name,WKT"
    for (p = 0; p < n; p++) {
        e = 150000 + 700000 * rand(); nn = 1900000 + 650000 * rand(); h = 1000 * rand()
        ring = ""
        for (k = 0; k < m - 1; k++) {
            t = 2 * pi * k / (m - 1); r = (k == 0) ? 50 : 50 + 5 * rand()
            ring = ring sprintf("%.3f %.3f %.3f,", e + r * cos(t), nn + r * sin(t), h + k * 0.01)
        }
        ring = ring sprintf("%.3f %.3f %.3f", e + 50, nn, h) # closed on the first vertex
        printf "%d,parcel %d,\"POLYGON Z ((%s))\"\n", p + 1, p + 1, ring
    }
}' >"$work/polygons.csv"
ogr2ogr -f GPKG "$work/in.gpkg" "$work/polygons.csv" -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO \
    -nln parcels -nlt POLYGON25D -a_srs "$tm07"
count=$(ogrinfo -so "$work/in.gpkg" parcels | awk -F': ' '/Feature Count/ { print $2 }')
[ "$count" = "$polygons" ] || { echo "compare-ogr2ogr: the input has $count polygons, not $polygons" >&2; exit 1; }

# One timed run on the cores given: wall seconds and peak kilobytes into the file named, the output removed
# first.
timed() {
    local into=$1 on=$2
    shift 2
    rm -f "$work/out.gpkg"
    /usr/bin/time -f "%e %M" -o "$work/one" taskset -c "$on" "$@" >/dev/null 2>"$work/stderr" ||
        { cat "$work/stderr" >&2; exit 1; }
    cat "$work/one" >>"$into"
}
ours=("$layers" -q --grid "$grid" --from tm07 --to tm87 "$work/in.gpkg" "$work/out.gpkg")
theirs=(ogr2ogr -f GPKG "$work/out.gpkg" "$work/in.gpkg" -s_srs "$tm07" -t_srs EPSG:2100 -ct "$pipeline")
for name in layers1 ogr1 layersN ogrN; do : >"$work/$name"; done
for _ in $(seq "$runs"); do
    timed "$work/layers1" "$core" "${ours[@]}" --threads 1
    timed "$work/ogr1" "$core" "${theirs[@]}"
    timed "$work/layersN" "$cores" "${ours[@]}"
    timed "$work/ogrN" "$cores" "${theirs[@]}"
done

median() {
    sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "input: $polygons polygons x $vertices vertices = $((polygons * vertices)) vertices, GeoPackage, TM07 to TM87, $runs runs each, alternating"
row() {
    printf "%-36s median %6.2f s   peak %6.1f MiB\n" "$1" "$(median "$2" 1)" "$(echo "$(median "$2" 2) / 1024" | bc -l)"
}
row "htrs-egsa-layers --threads 1, core $core" "$work/layers1"
row "ogr2ogr + PROJ, core $core" "$work/ogr1"
printf "ratio %.2f\n" "$(echo "$(median "$work/layers1" 1) / $(median "$work/ogr1" 1)" | bc -l)"
row "htrs-egsa-layers, cores $cores" "$work/layersN"
row "ogr2ogr + PROJ, cores $cores" "$work/ogrN"
printf "ratio %.2f\n" "$(echo "$(median "$work/layersN" 1) / $(median "$work/ogrN" 1)" | bc -l)"
# The first vertex of each output: the two differ by the grid's correction there (at most 0.37 m in E and
# 0.34 m in N on the demo grid), which the pipeline leaves out.
timed /dev/null "$core" "${ours[@]}"
echo "first vertex, htrs-egsa-layers: $(ogrinfo -q -fid 1 "$work/out.gpkg" parcels | grep -o 'POLYGON Z ((\([^ ]* [^ ]* [^,]*\)' | cut -c13-)"
timed /dev/null "$core" "${theirs[@]}"
echo "first vertex, ogr2ogr + PROJ:   $(ogrinfo -q -fid 1 "$work/out.gpkg" parcels | grep -o 'POLYGON Z ((\([^ ]* [^ ]* [^,]*\)' | cut -c13-)"
