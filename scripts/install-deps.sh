#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given purpose:
#   build    compilers, CMake and Ninja, GoogleTest and Google Benchmark, Qt 6 with its translation tools,
#            fonts, FreeType, fontconfig and zlib for the grid picture, GDAL for the GIS and CAD files and
#            the GeoTIFF output (with ogrinfo and gdalinfo), PROJ's library and SQLite's for the grid tool's
#            export-proj and compare-routes, pybind11, Python's headers and NumPy for the Python module,
#            help2man for the manual pages, and what the package and window tests run (dpkg-deb, lintian,
#            desktop-file-validate, Xvfb, openbox, xprop)
#   test     what make test and make sanitize add: proj-bin (cct, cs2cs, projinfo, proj -V) beside which the
#            export and the worked steps' scale factor and convergence are tested; pytest, pandas and
#            matplotlib for the Python module and its example; GDAL's Python bindings, ezdxf and matplotlib,
#            the clients that judge the layer converter's files; mpmath for the exact references of the
#            documents' accuracy figures (scripts/teaching-figures.py); QGIS's Python libraries and providers
#            for the plugin's test; LibreOffice's headless Calc, which the spreadsheet round trip opens the
#            converter's files with
#   bench    adds the comparison tool (proj-bin) and time
#   fuzz     adds clang and its fuzzer runtime
#   package  adds dpkg-dev and file
#   shots    adds Xvfb, xdotool, ImageMagick and QGIS's window, for screenshots
#   web      adds the WebAssembly toolchain, the acorn module its optimiser needs, chromium for the browser
#            tests, poppler-utils for the print check of the exercise sheets, and node with npm where no
#            node is installed (a node that is already there, Debian's or not, is kept)
#   format   adds clang-format, for make format-check
#   gis      kept for older scripts: GDAL is part of build now
# Uses apt-get, through sudo when not root.
set -euo pipefail

want=(cmake ninja-build g++ make pkgconf libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev zlib1g-dev
      libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-liberation help2man perl gzip dpkg-dev lintian
      desktop-file-utils qt6-l10n-tools xvfb openbox x11-utils libgdal-dev gdal-bin libproj-dev libsqlite3-dev
      python3-dev pybind11-dev python3-numpy)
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
    test) want+=(proj-bin python3-pytest python3-pandas python3-matplotlib python3-gdal python3-ezdxf python3-mpmath
                 python3-qgis qgis-providers libreoffice-calc-nogui) ;;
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
