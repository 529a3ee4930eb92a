#!/usr/bin/env bash
# The batch converter beside PROJ's cct, on the same HTRS07 X, Y, Z points in Greece, in one run:
#   - one core (taskset), text in and text out: wall and CPU seconds, peak memory, the ratio;
#   - --threads N for N = 1, 2, 4, 8 on N cores, with the output checked byte for byte against one thread;
#   - peak memory for 1 M and 4 M points.
# cct runs helmert + cart^-1 + tmerc only (no grid, one projection); the converter computes every output column.
#
# Usage: bench/compare-proj.sh [BUILD_DIR] [POINTS]      (defaults: build/release, 1000000)
# Needs proj-bin and time (scripts/install-deps.sh bench). RUNS=3 keeps the best of three runs of each timing.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
points=${2:-1000000}
runs=${RUNS:-1}
convert=$build/tools/htrs-egsa-convert
grid=$build/data/synthetic-demo-grid.dne
for need in "$convert" "$grid"; do
    [ -e "$need" ] || { echo "compare-proj: $need not found; build first (make bench)" >&2; exit 2; }
done
command -v cct >/dev/null || { echo "compare-proj: cct not found (scripts/install-deps.sh bench)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "compare-proj: /usr/bin/time not found (scripts/install-deps.sh bench)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/hte-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

pipeline="+proj=pipeline +step +proj=helmert +x=203.437 +y=-73.461 +z=-243.594 +rx=-0.170 +ry=-0.060 +rz=-0.151 +s=-0.294 +convention=coordinate_frame +step +proj=cart +ellps=GRS80 +inv +step +proj=tmerc +approx +lon_0=24 +k=0.9996 +x_0=500000 +ellps=GRS80"

# N points "X Y Z" on GRS80, latitude 35.0 to 41.5, longitude 20.0 to 28.0, height 0 to 1500 m; the same
# points every time.
generate() {
    awk -v n="$1" 'BEGIN {
        srand(20070101); a = 6378137.0; f = 1 / 298.257222101; e2 = f * (2 - f); d = atan2(1, 1) / 45
        for (i = 0; i < n; i++) {
            lat = (35.0 + 6.5 * rand()) * d; lon = (20.0 + 8.0 * rand()) * d; h = 1500 * rand()
            nu = a / sqrt(1 - e2 * sin(lat) ^ 2)
            printf "%.3f %.3f %.3f\n", (nu + h) * cos(lat) * cos(lon), (nu + h) * cos(lat) * sin(lon), (nu * (1 - e2) + h) * sin(lat)
        }
    }'
}

# measure CORES OUTFILE CMD...: runs CMD pinned to CORES, stdout to OUTFILE; prints "wall cpu peak_kib" of
# the fastest of $runs runs.
measure() {
    local cores=$1 out=$2; shift 2
    local best=""
    for _ in $(seq "$runs"); do
        local status=0
        taskset -c "$cores" /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >"$out" 2>"$work/stderr" || status=$?
        # The converter exits 1 when some rows are not ok; those rows are still written and counted below.
        if [ "$status" -gt 1 ]; then
            echo "compare-proj: '$*' failed with status $status:" >&2
            tail -5 "$work/stderr" >&2
            return 1
        fi
        read -r wall user sys peak <"$work/time"
        local cpu; cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
        if [ -z "$best" ] || awk -v a="$wall" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
            best="$wall $cpu $peak"
        fi
    done
    echo "$best"
}

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(free -g | awk '/^Mem:/ {print $2}') GiB"
echo "points: $points"
generate "$points" >"$work/in.txt"

read -r cwall ccpu cpeak < <(measure 0 "$work/cct.txt" cct -d 3 $pipeline "$work/in.txt")
read -r hwall hcpu hpeak < <(measure 0 "$work/out1.csv" "$convert" --grid "$grid" --from xyz07 "$work/in.txt")
rows=$(($(wc -l <"$work/out1.csv") - 1))
[ "$rows" -eq "$points" ] || { echo "compare-proj: $rows output rows for $points points" >&2; exit 1; }
notok=$(awk -F, 'NR > 1 && $NF != "ok"' "$work/out1.csv" | wc -l)

printf '\none core (taskset -c 0)       wall s   cpu s   peak MiB\n'
printf 'cct (helmert, cart-1, tmerc)  %6s  %6s   %8.1f\n' "$cwall" "$ccpu" "$(awk -v k="$cpeak" 'BEGIN{print k/1024}')"
printf 'htrs-egsa-convert --from xyz07 %5s  %6s   %8.1f   (%d rows not ok)\n' "$hwall" "$hcpu" "$(awk -v k="$hpeak" 'BEGIN{print k/1024}')" "$notok"
awk -v c="$cwall" -v h="$hwall" 'BEGIN { printf "ratio cct / converter (wall): %.2f  (goal >= 4)\n", c / h }'

# N workers on N cores, and on N + 1 cores where the machine has them: the reading and writing thread is one
# more thread beside the workers.
printf '\nthreads  cores  wall s  speed-up  output\n'
for n in 1 2 4 8; do
    if [ "$n" -gt "$(nproc)" ]; then
        echo "$n: skipped, only $(nproc) cores"
        continue
    fi
    cores="0-$((n - 1))"
    if ! read -r twall tcpu tpeak < <(measure "$cores" "$work/outn.csv" "$convert" --grid "$grid" --from xyz07 --threads "$n" "$work/in.txt"); then
        echo "$n: --threads not supported"
        continue
    fi
    [ "$n" -eq 1 ] && base=$twall
    same=$(cmp -s "$work/outn.csv" "$work/out1.csv" && echo identical || echo DIFFERENT)
    printf '%7d  %5s  %6s  %8.2f  %s\n' "$n" "$cores" "$twall" "$(awk -v b="$base" -v t="$twall" 'BEGIN{print b/t}')" "$same"
    if [ "$n" -lt "$(nproc)" ]; then
        read -r xwall _ _ < <(measure "0-$n" "$work/outn.csv" "$convert" --grid "$grid" --from xyz07 --threads "$n" "$work/in.txt")
        printf '%7d  %5s  %6s  %8.2f\n' "$n" "0-$n" "$xwall" "$(awk -v b="$base" -v t="$xwall" 'BEGIN{print b/t}')"
    fi
done

if [ "${SKIP_4M:-0}" != 1 ]; then
    big=$((points * 4))
    generate "$big" >"$work/in4.txt"
    read -r bwall bcpu bpeak < <(measure 0 /dev/null "$convert" --grid "$grid" --from xyz07 "$work/in4.txt")
    printf '\npeak memory: %d points %.1f MiB, %d points %.1f MiB (%s s)\n' "$points" "$(awk -v k="$hpeak" 'BEGIN{print k/1024}')" \
        "$big" "$(awk -v k="$bpeak" 'BEGIN{print k/1024}')" "$bwall"
fi
