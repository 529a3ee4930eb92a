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

clean:
	rm -rf build
