# Thin wrapper over the CMake presets (CMakePresets.json): each target installs what it needs first, then
# configures, builds, tests or packages through its preset.
.PHONY: all deps build run test sanitize bench fuzz package clean web run-web web-test-deps format format-check python qgis-plugin

# The build folders of the presets.
WEB_BUILD := build/web
BENCH_BUILD := build/bench
FUZZ_BUILD := build/fuzz

all: build

deps:
	@scripts/install-deps.sh build

build: deps
	cmake --preset release
	cmake --build --preset release

run: build
	build/release/bin/htrs-egsa

# The browser tests (tests/web) run with the rest; they need the page and playwright-core.
test: build web web-test-deps
	@scripts/install-deps.sh test
	cmake --preset test
	ctest --preset release

# The Python module htrs_egsa, into build/release/python/ (PYTHONPATH=build/release/python python3).
python: deps
	cmake --preset release
	cmake --build --preset release --target python

# The QGIS plugin with a copy of the module, as build/release/htrs_egsa_qgis.zip for "Install from ZIP".
qgis-plugin: deps
	cmake --preset release
	cmake --build --preset release --target qgis_plugin_zip
	@echo "The plugin: build/release/htrs_egsa_qgis.zip"

sanitize: deps
	@scripts/install-deps.sh test
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

# The package ships the browser edition's page, so the page is built first.
package: web
	@scripts/install-deps.sh build package
	cmake --preset package
	cmake --build --preset release
	cpack --preset package

# Google Benchmark programs, then the batch converter beside PROJ's cct (bench/compare-proj.sh).
bench:
	@scripts/install-deps.sh build bench
	cmake --preset bench
	cmake --build --preset bench
	$(BENCH_BUILD)/bench/hte_bench
	bench/compare-proj.sh $(BENCH_BUILD)

# libFuzzer targets built with clang under ASan and UBSan, run at the same time, each for FUZZ_SECONDS (FUZZ_JOBS=1:
# one after another); any finding fails.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps.sh build fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The browser edition: $(WEB_BUILD)/htrs-egsa.html, one self-contained page. emcmake names the WebAssembly
# toolchain; the preset gives Debian's emscripten the acorn module its optimiser needs (node-acorn), which a
# node that is not Debian's own finds only through NODE_PATH.
web:
	@scripts/install-deps.sh build web
	emcmake cmake --preset web
	cmake --build --preset web
	@echo "The page: $(WEB_BUILD)/htrs-egsa.html"

# Opens the page in the default browser when there is a desktop to show it on; prints its path in any case.
run-web: web
	@echo "file://$(abspath $(WEB_BUILD))/htrs-egsa.html"
	@if [ -n "$${DISPLAY}$${WAYLAND_DISPLAY}" ] && command -v xdg-open >/dev/null 2>&1; then \
		xdg-open "$(WEB_BUILD)/htrs-egsa.html" >/dev/null 2>&1 & \
	fi

# playwright-core for the browser tests, from tests/web's package-lock.json; it drives the system's
# chromium and downloads no browser.
WEB_NODE_MODULES := $(WEB_BUILD)/node/node_modules
web-test-deps: $(WEB_NODE_MODULES)/.package-lock.json
$(WEB_NODE_MODULES)/.package-lock.json: tests/web/package.json tests/web/package-lock.json
	@scripts/install-deps.sh web
	mkdir -p $(WEB_BUILD)/node
	cp tests/web/package.json tests/web/package-lock.json $(WEB_BUILD)/node/
	cd $(WEB_BUILD)/node && npm ci --no-audit --no-fund --ignore-scripts
	touch $@

# clang-format (the root's .clang-format) over the project's C++ sources: format-check fails on a file that
# is not formatted (CI), format rewrites them.
format-check:
	@scripts/install-deps.sh format
	scripts/check-format.sh

format:
	@scripts/install-deps.sh format
	scripts/check-format.sh --fix

clean:
	rm -rf build
