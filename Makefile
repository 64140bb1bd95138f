# Shortcuts around the CMake presets. `make run` and `make test` are the two
# commands the README gives a newcomer.
JOBS ?= $(shell nproc)

.PHONY: all deps build run test release bench package pictures clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	scripts/run-editor build/default/programs/k2pal/k2pal $(ARGS)

# Every test: the normal build, then the sanitizer build.
test: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

bench: release
	build/release/bench/k2pal-bench

# The Debian package of the editor: build/package/k2pal_VERSION_ARCH.deb.
package: deps
	cmake --preset package
	cmake --build --preset package -j $(JOBS)
	cd build/package && cpack -G DEB
	@ls build/package/k2pal_*.deb

# Redraws the built-in pictures and the icon after a change to the art.
pictures: build
	cmake --build build/default --target redraw-pictures

clean:
	rm -rf build
