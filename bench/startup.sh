#!/usr/bin/env bash
# Start-up time of the window to its mapped top-level window, beside two Qt 6 references of about the same
# size (an empty QWidget, and a QWidget with one QLabel), measured the same way: under a private Xvfb display,
# the wall time from launching the program until the X server maps its window, caught as the MapNotify event
# by bench/map-wait (an X11 client that selects the root window's substructure events before it starts the
# program; no polling), and the program's peak memory (VmHWM) at that moment. No program is changed or told
# that it is measured. The three are started in turn, RUNS times each (default 11) after one warm-up run each,
# and the median and the fastest run are printed.
#
# Usage: bench/startup.sh [BUILD_DIR]     (default build/bench; needs xvfb and x11-utils: install-deps.sh shots)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
runs=${RUNS:-11}
real=$build/ui/htrs-egsa
empty=$build/bench/empty-qt-window
wait_map=$build/bench/map-wait
for need in "$real" "$empty" "$wait_map"; do
    [ -x "$need" ] || { echo "startup: $need not found (configure with -DHTE_BUILD_UI=ON -DHTE_BUILD_BENCH=ON)" >&2; exit 2; }
done
command -v Xvfb >/dev/null && command -v xwininfo >/dev/null ||
    { echo "startup: Xvfb and xwininfo needed (scripts/install-deps.sh shots)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/hte-startup.XXXXXX")
# Xvfb picks a free display itself and writes its number to the descriptor given.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "startup: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
# A private runtime folder, as a desktop session gives every program.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done

names=("empty QWidget" "QWidget + QLabel" "htrs-egsa")
commands=("$empty" "$empty --label" "$real")
for i in "${!names[@]}"; do
    # shellcheck disable=SC2086
    "$wait_map" ${commands[$i]} >/dev/null # warm the file and font caches
    : >"$work/times-$i"
done
# In turn, so that a change of load on the machine falls on all three alike.
for _ in $(seq "$runs"); do
    for i in "${!names[@]}"; do
        # shellcheck disable=SC2086
        "$wait_map" ${commands[$i]} >>"$work/times-$i"
    done
done

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); load average $(cut -d' ' -f1-3 /proc/loadavg)"
for i in "${!names[@]}"; do
    sort -n "$work/times-$i" | awk -v name="${names[$i]}" '
        { ms[NR] = $1; kib[NR] = $2 }
        END { printf "%-18s median %6.1f ms   fastest %6.1f ms   peak %.1f MiB   (%d runs)\n",
              name, ms[int((NR + 1) / 2)], ms[1], kib[int((NR + 1) / 2)] / 1024, NR }'
done
