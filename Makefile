# Thin wrapper over the CMake presets. Every target installs what it needs first.
.PHONY: all deps build run test sanitize bench fuzz package clean

all: build

deps:
	@scripts/install-deps.sh build

build: deps
	cmake --preset release
	cmake --build --preset release

run: build
	build/release/ui/htrs-egsa

test: build
	ctest --preset release

sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

package:
	@scripts/install-deps.sh build package
	cmake --preset release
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
	cmake --build $(FUZZ_BUILD) --target fuzz_number_text fuzz_grid_conversion fuzz_batch_lines
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf build
