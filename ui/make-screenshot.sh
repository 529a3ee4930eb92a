#!/usr/bin/env bash
# Takes the README's screenshot: the window after a conversion from TM07 on the synthetic demo grid, under
# a virtual X server, cropped to the window. Needs xvfb, xauth, xdotool and imagemagick.
#   ui/make-screenshot.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
build=$(realpath "${1:-build/release}")
out=$(realpath -m "${2:-docs/screenshot.png}")
[ -x "$build/ui/htrs-egsa" ] || { echo "no $build/ui/htrs-egsa: build first" >&2; exit 2; }
[ -f "$build/data/synthetic-demo-grid.dne" ] || { echo "no demo grid in $build/data" >&2; exit 2; }

export HTE_EXE="$build/ui/htrs-egsa" HTE_OUT="$out"
xvfb-run -a -s "-screen 0 1024x768x24" bash -euo pipefail -c '
    "$HTE_EXE" & pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    win=$(xdotool search --sync --onlyvisible --name "Εκπαιδευτικό" | head -1)
    click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.5; }
    # Frame1 lies at 8, 24; the buttons and fields are placed inside it.
    click 56 204                                   # Command1: the file dialog opens in the data folder
    xdotool type --delay 20 "synthetic-demo-grid.dne"; xdotool key Return; sleep 1
    click 236 81                                   # Text2(5), then Tab to Text2(6) and Text2(7)
    xdotool type --delay 20 "476543.210"; xdotool key Tab
    xdotool type --delay 20 "2205432.100"; xdotool key Tab
    xdotool type --delay 20 "150.000"
    click 260 288                                  # Command4: HTRS07 (TM07) --> All others
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$win")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$HTE_OUT"
'
echo "wrote $out"
