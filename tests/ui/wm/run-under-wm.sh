#!/usr/bin/env bash
# run-under-wm.sh PROGRAM [ARGS...]: runs a Qt test program in a real X session: a virtual X server
# (Xvfb) with a window manager (openbox), so that minimising, raising and title bars behave as on a
# desktop. Exit status 77 (skipped) when Xvfb, openbox or xprop is missing.
set -euo pipefail
for tool in Xvfb openbox xprop; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
server=""
wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number, a line, once it listens; it is taken as ready once
# a client's connection succeeds. -noreset: by default the server resets when its last client leaves, and a
# client that connects during the reset is refused (the window manager could not open the display in about
# one run in a hundred on a busy machine).
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
connected() {
    [ "$(wc -l <"$work/display")" -ge 1 ] && DISPLAY=":$(head -n1 "$work/display")" xprop -root >/dev/null 2>&1
}
for _ in $(seq 1 1200); do
    connected && break
    kill -0 "$server" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
connected || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# The window manager is ready once it has announced itself on the root window and loaded its theme
# (_OB_THEME comes late in openbox's start-up, after it has taken over the screen).
ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
        xprop -root _OB_THEME 2>/dev/null | grep -q '= "'
}
XDG_CONFIG_HOME="$work" XDG_CACHE_HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 1 1200); do
    ready && break
    kill -0 "$wm" 2>/dev/null || { cat "$work/openbox.log" >&2; exit 1; }
    sleep 0.05
done
ready || { echo "openbox did not start" >&2; exit 1; }

QT_QPA_PLATFORM=xcb "$@"
