#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given purpose: build (compilers, libraries, Qt 6,
# fonts, FreeType and fontconfig for the grid picture's text, GDAL for the GIS and CAD files and the GeoTIFF
# output with gdal-bin's ogrinfo and gdalinfo for their tests, PROJ's library and SQLite's for the grid tool's
# export-proj and compare-routes with proj-bin's cct, cs2cs, projinfo and proj -V for their tests (proj -V
# for the worked steps' scale factor and convergence), python3-mpmath for the exact references of the documents'
# accuracy figures (scripts/teaching-figures.py), lrelease and help2man for the translation and
# the manual pages, what the package tests run: dpkg-deb, lintian, desktop-file-validate, and the window
# manager test: Xvfb, openbox, xprop; the Python module's build and tests: pybind11, NumPy, pytest, pandas,
# matplotlib, GDAL's Python bindings, and QGIS's Python libraries and providers for the plugin's test),
# bench (adds the comparison tool), fuzz (adds clang's fuzzer runtime), shots (adds Xvfb, and QGIS's window
# for the plugin's dialog), web (adds the WebAssembly toolchain, the acorn module its optimiser needs,
# chromium for the browser tests, poppler-utils to read back the exercise sheets that chromium prints to PDF,
# and node with npm where no node is installed; a node that is already there,
# Debian's or not, is kept), format (clang-format, for make format-check), gis (kept for older scripts: GDAL is part of build now),
# test (what make test adds: LibreOffice's headless Calc, which the spreadsheet round trip opens the
# converter's files with).
# Uses apt-get, through sudo when not root.
set -euo pipefail

want=(cmake ninja-build g++ make pkgconf libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev zlib1g-dev
      libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-liberation help2man perl gzip dpkg-dev lintian
      desktop-file-utils qt6-l10n-tools xvfb openbox x11-utils libgdal-dev gdal-bin libproj-dev proj-bin libsqlite3-dev
      python3-dev pybind11-dev python3-numpy python3-pytest python3-pandas python3-matplotlib python3-gdal python3-mpmath
      python3-qgis qgis-providers)
for purpose in "$@"; do
    case "$purpose" in
    build) ;;
    bench) want+=(proj-bin time) ;;
    fuzz) want+=(clang libclang-rt-14-dev) ;;
    package) want+=(dpkg-dev file) ;;
    shots) want+=(xvfb xauth x11-utils xdotool imagemagick qgis) ;;
    web)
        want+=(emscripten node-acorn chromium poppler-utils)
        if ! command -v node >/dev/null 2>&1; then
            want+=(nodejs)
        fi
        if ! command -v npm >/dev/null 2>&1; then
            want+=(npm)
        fi
        ;;
    format) want+=(clang-format) ;;
    gis) ;;
    test) want+=(libreoffice-calc-nogui) ;;
    *) echo "install-deps: unknown purpose '$purpose'" >&2; exit 2 ;;
    esac
done

missing=()
for pkg in "${want[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
