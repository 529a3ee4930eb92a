#!/usr/bin/env bash
# The README's pictures of the exercise sheets: a class of 30 on the demo grid (--seed 2026 --from mixed, in
# Greek), sheet.html and key.html printed to PDF by headless chromium, and as PNG at 100 dpi (poppler's
# pdftoppm) the first page of the sheets and the key's first student page.
#   scripts/exercise-screenshots.sh [BUILD_DIR [OUT_DIR]]   (defaults build/release and docs/screenshots)
# Needs chromium and poppler-utils (scripts/install-deps.sh web).
set -euo pipefail

build=${1:-build/release}
out=${2:-docs/screenshots}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bin/htrs-egsa-exercises" make --grid "$build/data/synthetic-demo-grid.dne" --count 30 --seed 2026 \
    --from mixed --lang el --out "$work/class" -q

sandbox=()
if [ "$(id -u)" -eq 0 ]; then
    sandbox=(--no-sandbox) # chromium refuses to start as root otherwise
fi
print() { # HTML PDF
    chromium --headless "${sandbox[@]}" --disable-gpu --no-first-run --disable-background-networking \
        --disable-component-update --disable-extensions --no-pdf-header-footer \
        --user-data-dir="$work/profile" --print-to-pdf="$2" "file://$1" >/dev/null 2>&1
}
print "$work/class/sheet.html" "$work/sheet.pdf"
print "$work/class/key.html" "$work/key.pdf"

mkdir -p "$out"
pdftoppm -r 100 -f 1 -l 1 -singlefile -png "$work/sheet.pdf" "$out/exercises-sheet-el"
pdftoppm -r 100 -f 2 -l 2 -singlefile -png "$work/key.pdf" "$out/exercises-key-el"
echo "$out/exercises-sheet-el.png $out/exercises-key-el.png"
