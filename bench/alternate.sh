#!/usr/bin/env bash
# Two or more builds of the batch converter side by side on one core: each round runs every binary once, in
# the order given, on the same input, and the medians of their CPU times (user + system) and wall times are
# printed. For a change whose effect is a few per cent, on a machine whose other work moves every single
# timing by as much.
#
# Usage: bench/alternate.sh CORE ROUNDS INPUT BINARY... (environment: FORM, default xyz07; GRID, default
# build/release/data/synthetic-demo-grid.dne; OUT, default /dev/null)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 4 ] || { echo "usage: bench/alternate.sh CORE ROUNDS INPUT BINARY..." >&2; exit 2; }
core=$1 rounds=$2 input=$3
shift 3
grid=${GRID:-build/release/data/synthetic-demo-grid.dne}
TIMEFORMAT='%3U %3S %3R'
work=$(mktemp -d "${TMPDIR:-/tmp}/hte-alternate.XXXXXX")
trap 'rm -rf "$work"' EXIT
for ((k = 0; k < $#; k++)); do : >"$work/times-$k"; done
for _ in $(seq "$rounds"); do
    k=0
    for binary in "$@"; do
        # The shell's own timing, to the millisecond. The converter exits 1 when some rows are not ok.
        {
            time taskset -c "$core" "$binary" --grid "$grid" --from "${FORM:-xyz07}" --threads 1 "$input" \
                -o "${OUT:-/dev/null}" 2>/dev/null || [ $? -le 1 ]
        } 2>"$work/time"
        awk '{ printf "%.0f %.0f\n", ($1 + $2) * 1000, $3 * 1000 }' "$work/time" >>"$work/times-$k"
        k=$((k + 1))
    done
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
k=0
for binary in "$@"; do
    echo "$binary: CPU $(cut -d' ' -f1 "$work/times-$k" | median) ms, wall $(cut -d' ' -f2 "$work/times-$k" | median) ms"
    k=$((k + 1))
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
