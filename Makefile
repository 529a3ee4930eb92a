# Thin wrapper over the CMake presets. Every target installs what it needs first.
.PHONY: all deps build run test sanitize bench fuzz package clean web run-web web-test-deps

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
	cmake --preset release -DHTE_WEB_TESTS=ON -DHTE_WEB_BUILD_DIR=$(abspath $(WEB_BUILD))
	ctest --preset release

sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

# The package ships the browser edition's page, so the page is built first.
package: web
	@scripts/install-deps.sh build package
	cmake --preset release -DHTE_WEB_PAGE=$(abspath $(WEB_BUILD))/htrs-egsa.html
	cmake --build --preset release
	cd build/release && cpack -G DEB

# Google Benchmark programs, then the batch converter beside PROJ's cct (bench/compare-proj.sh).
BENCH_BUILD ?= build/bench
bench:
	@scripts/install-deps.sh build bench
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHTE_WERROR=ON -DHTE_BUILD_BENCH=ON -DHTE_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD)
	$(BENCH_BUILD)/bench/hte_bench
	bench/compare-proj.sh $(BENCH_BUILD)

# libFuzzer targets built with clang under ASan and UBSan, run at the same time, each for FUZZ_SECONDS (FUZZ_JOBS=1:
# one after another); any finding fails.
FUZZ_BUILD ?= build/fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps.sh build fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHTE_BUILD_FUZZ=ON -DHTE_BUILD_TESTS=OFF -DHTE_BUILD_UI=OFF
	cmake --build $(FUZZ_BUILD) --target fuzz_number_text fuzz_grid_conversion fuzz_batch_lines fuzz_survey_input
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The browser edition: $(WEB_BUILD)/htrs-egsa.html, one self-contained page. Debian's emscripten runs its
# optimiser under node and needs the acorn module from node-acorn, which a node that is not Debian's own
# finds only through NODE_PATH.
WEB_BUILD ?= build/web
WEB_NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
web:
	@scripts/install-deps.sh build web
	NODE_PATH=$(WEB_NODE_PATH) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHTE_WERROR=ON
	NODE_PATH=$(WEB_NODE_PATH) cmake --build $(WEB_BUILD)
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

clean:
	rm -rf build
