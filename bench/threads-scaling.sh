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
# output, 1 when not, 2 on a failure. The wall time is bash's clock around each run (EPOCHREALTIME).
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
[ "$runs" -ge 1 ] || { echo "threads-scaling: RUNS must be at least 1" >&2; exit 2; }
threads=""
for n in ${THREADS:-2 4 8 12 15}; do
    [ "$n" -le "$cores" ] && threads="$threads $n"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/hte-threads.XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/points.sh
. bench/points.sh
generate "$points" >"$work/in.txt"

# once BIN CORES OUTPUT [OPTIONS...]: one run, output to /dev/null (null) or a new file (file); prints the
# wall seconds.
once() {
    local bin=$1 on=$2 output=$3 status=0 to=/dev/null; shift 3
    if [ "$output" = file ]; then
        to=$work/out.csv
        rm -f "$to"
    fi
    local start=$EPOCHREALTIME
    taskset -c "$on" "$bin" --grid "$grid" --from xyz07 "$@" "$work/in.txt" -o "$to" 2>"$work/stderr" || status=$?
    local end=$EPOCHREALTIME
    if [ "$status" -gt 1 ]; then
        echo "threads-scaling: $bin failed with status $status:" >&2
        tail -5 "$work/stderr" >&2
        exit 2
    fi
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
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
