#!/usr/bin/env bash
# The batch converter's speed-up on many cores: POINTS points "X Y Z" (compare-proj.sh's generator, --from
# xyz07), each thread count N of THREADS on cores 0 to N-1 (`taskset`, `--threads N`), and the default thread
# count on every core the process may use, against one thread on CORE; RUNS rounds, alternating, medians of
# the wall time. Each row prints the load average beside it. The output goes to /dev/null and to a new file
# (OUTPUTS), and every thread count's file output is compared byte for byte with one thread's.
#
# The last line is the verdict: the default thread count at least GOAL x the one-core time (per output).
# The figure means something only on a quiet machine: run it when the load average is low.
#
# Usage: bench/threads-scaling.sh [BUILD_DIR] [POINTS]      (defaults: build/release, 5000000)
# Environment: RUNS (default 5), CORE (default 0), THREADS (default "2 4 8 12 15", capped at the cores),
# OUTPUTS (default "null file"), GOAL (default 12), BEFORE=path/to/an/earlier/htrs-egsa-convert runs that
# build in the same rounds, right after each run of this one. Exit status 0 when the goal is met for every
# output, 1 when not, 2 on a failure. Needs time (scripts/install-deps.sh bench).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
points=${2:-5000000}
runs=${RUNS:-5}
core=${CORE:-0}
goal=${GOAL:-12}
outputs=${OUTPUTS:-null file}
before=${BEFORE:-}
convert=$build/bin/htrs-egsa-convert
grid=$build/data/synthetic-demo-grid.dne
cores=$(nproc)
for need in "$convert" "$grid" ${before:+"$before"}; do
    [ -e "$need" ] || { echo "threads-scaling: $need not found; build first" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "threads-scaling: /usr/bin/time not found (scripts/install-deps.sh bench)" >&2; exit 2; }
[ "$runs" -ge 1 ] || { echo "threads-scaling: RUNS must be at least 1" >&2; exit 2; }
threads=""
for n in ${THREADS:-2 4 8 12 15}; do
    [ "$n" -le "$cores" ] && threads="$threads $n"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/hte-threads.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The points of compare-proj.sh: on GRS80, latitude 35.0 to 41.5, longitude 20.0 to 28.0, height 0 to 1500 m.
awk -v n="$points" 'BEGIN {
    srand(20070101); a = 6378137.0; f = 1 / 298.257222101; e2 = f * (2 - f); d = atan2(1, 1) / 45
    for (i = 0; i < n; i++) {
        lat = (35.0 + 6.5 * rand()) * d; lon = (20.0 + 8.0 * rand()) * d; h = 1500 * rand()
        nu = a / sqrt(1 - e2 * sin(lat) ^ 2)
        printf "%.3f %.3f %.3f\n", (nu + h) * cos(lat) * cos(lon), (nu + h) * cos(lat) * sin(lon), (nu * (1 - e2) + h) * sin(lat)
    }
}' >"$work/in.txt"

# once BIN CORES OUTPUT [OPTIONS...]: one run, output to /dev/null (null) or a new file (file); prints the
# wall seconds.
once() {
    local bin=$1 on=$2 output=$3 status=0 to=/dev/null; shift 3
    if [ "$output" = file ]; then
        to=$work/out.csv
        rm -f "$to"
    fi
    taskset -c "$on" /usr/bin/time -f '%e' -o "$work/time" "$bin" --grid "$grid" --from xyz07 "$@" \
        "$work/in.txt" -o "$to" 2>"$work/stderr" || status=$?
    if [ "$status" -gt 1 ]; then
        echo "threads-scaling: $bin failed with status $status:" >&2
        tail -5 "$work/stderr" >&2
        exit 2
    fi
    cat "$work/time"
}
median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
load() {
    cut -d' ' -f1-3 /proc/loadavg
}

echo "machine: $cores cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); load average $(load)"
echo "points: $points (--from xyz07); one thread on core $core; runs: $runs, alternating, medians of the wall time"
verdict=0
for output in $outputs; do
    [ "$output" = null ] || [ "$output" = file ] || { echo "threads-scaling: OUTPUTS are null and file" >&2; exit 2; }
    if [ "$output" = file ]; then
        taskset -c "$core" "$convert" --grid "$grid" --from xyz07 --threads 1 "$work/in.txt" -o "$work/one.csv" 2>/dev/null || true
    fi
    printf '\noutput to %s\n' "$([ "$output" = null ] && echo /dev/null || echo 'a new file')"
    printf '%-9s %-7s %8s %9s  %-17s %s\n' threads cores "wall s" speed-up "load average" "${before:+before s / speed-up}"
    base=""
    bbase=""
    for n in 1 $threads default; do
        if [ "$n" = 1 ]; then
            on=$core; opts=(--threads 1)
        elif [ "$n" = default ]; then
            on=0-$((cores - 1)); opts=()
        else
            on=0-$((n - 1)); opts=(--threads "$n")
        fi
        : >"$work/t"; : >"$work/b"
        for _ in $(seq "$runs"); do
            once "$convert" "$on" "$output" "${opts[@]}" >>"$work/t"
            if [ "$output" = file ] && ! cmp -s "$work/out.csv" "$work/one.csv"; then
                echo "threads-scaling: the output of $n threads differs from one thread's" >&2
                exit 2
            fi
            [ -z "$before" ] || once "$before" "$on" "$output" "${opts[@]}" >>"$work/b"
        done
        t=$(median <"$work/t")
        [ -n "$base" ] || base=$t
        extra=""
        if [ -n "$before" ]; then
            b=$(median <"$work/b")
            [ -n "$bbase" ] || bbase=$b
            extra=$(awk -v b="$b" -v s="$bbase" 'BEGIN { printf "%.3f / %.2f x", b, s / b }')
        fi
        printf '%-9s %-7s %8.3f %8.2fx  %-17s %s\n' "$n" "$on" "$t" "$(awk -v b="$base" -v t="$t" 'BEGIN { print b / t }')" "$(load)" "$extra"
    done
    speedup=$(awk -v b="$base" -v t="$t" 'BEGIN { printf "%.2f", b / t }')
    if awk -v s="$speedup" -v g="$goal" 'BEGIN { exit !(s >= g) }'; then
        echo "verdict ($output): the default thread count is $speedup x one core: the goal of $goal x is met"
    else
        echo "verdict ($output): the default thread count is $speedup x one core: the goal of $goal x is MISSED"
        verdict=1
    fi
done
exit $verdict
