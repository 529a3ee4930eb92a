#!/usr/bin/env bash
# Start-up time of the window to its first shown frame, beside an empty Qt 6 window, measured the same way:
# under a private Xvfb display, the wall time from launching the program until its top-level window is mapped
# and viewable (polled with xwininfo every few milliseconds), and the program's peak memory (VmHWM) at that
# moment. Neither program is changed or told that it is measured. Each is started RUNS times (default 10); the
# median and the fastest run are printed.
#
# Usage: bench/startup.sh [BUILD_DIR]     (default build/bench; needs xvfb and x11-utils: install-deps.sh shots)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
runs=${RUNS:-10}
real=$build/ui/htrs-egsa
empty=$build/bench/empty-qt-window
for need in "$real" "$empty"; do
    [ -x "$need" ] || { echo "startup: $need not found (configure with -DHTE_BUILD_UI=ON -DHTE_BUILD_BENCH=ON)" >&2; exit 2; }
done
command -v Xvfb >/dev/null && command -v xwininfo >/dev/null ||
    { echo "startup: Xvfb and xwininfo needed (scripts/install-deps.sh shots)" >&2; exit 2; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done

# One start: prints "milliseconds peak_kib".
start_once() {
    local exe=$1 title=$2
    local t0 t1 pid peak
    t0=$(date +%s%N)
    "$exe" >/dev/null 2>&1 &
    pid=$!
    while :; do
        local viewable=0
        for id in $(xwininfo -root -tree 2>/dev/null | grep -F "$title" | awk '{print $1}' || true); do
            if [ "$(xwininfo -id "$id" 2>/dev/null | grep -c IsViewable || true)" -gt 0 ]; then
                viewable=1
            fi
        done
        [ "$viewable" -eq 1 ] && break
        kill -0 "$pid" 2>/dev/null || { echo "startup: $exe exited before showing a window" >&2; return 1; }
        sleep 0.002
    done
    t1=$(date +%s%N)
    peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$(((t1 - t0) / 1000000)) $peak"
}

measure() {
    local name=$1 exe=$2 title=$3
    local results=()
    start_once "$exe" "$title" >/dev/null # warm the file cache
    for _ in $(seq "$runs"); do
        results+=("$(start_once "$exe" "$title")")
    done
    printf '%s\n' "${results[@]}" | sort -n | awk -v name="$name" '
        { ms[NR] = $1; kib[NR] = $2 }
        END { printf "%-18s median %4d ms   fastest %4d ms   peak %.1f MiB   (%d runs)\n",
              name, ms[int((NR + 1) / 2)], ms[1], kib[int((NR + 1) / 2)] / 1024, NR }'
}

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
measure "empty Qt window" "$empty" "empty-qt-window"
measure "htrs-egsa" "$real" "Μετασχηματισμός"
