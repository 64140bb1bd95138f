# Shortcuts around the CMake presets. `make run` and `make test` are the two
# commands the README gives a newcomer. Each target first installs the
# package groups its own steps use (scripts/install-deps names them).
JOBS ?= $(shell nproc)
INSTALL_DEPS = scripts/install-deps

.PHONY: all deps build run test release bench soak windows fuzz package pictures web serve-web bench-web clean

all: build

# What building, running and testing the editor needs.
deps:
	$(INSTALL_DEPS) build test

build:
	$(INSTALL_DEPS) build
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	scripts/run-editor build/default/programs/k2pal/k2pal $(ARGS)

# Every test: the normal build, the sanitizer build, the Windows build (its
# tests run under Wine), then the page (its tests in headless Chromium).
test:
	$(INSTALL_DEPS) build test windows package web
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)
	ctest --preset windows -j $(JOBS)
	$(MAKE) web
	ctest --preset web

release:
	$(INSTALL_DEPS) build
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# The Windows program, cross-compiled with mingw-w64: build/windows/k2pal.exe.
# The build group brings CMake, which the windows group leaves to it.
windows:
	$(INSTALL_DEPS) build windows
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)

# The page: build/web holds index.html, k2pal.js, k2pal.wasm, the style sheet
# and the guide, for any static file server. zlib and libpng come from
# Debian's source packages, built once into build/web-deps.
WEB_PORT ?= 8000
web:
	$(INSTALL_DEPS) build web
	scripts/build-web-deps build/web-deps
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

# The page on http://localhost:$(WEB_PORT)/ until Ctrl+C.
serve-web: web
	@echo "K2Pal: http://localhost:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory build/web

# The page's size, start and idle CPU beside minimal Emscripten pages, in
# headless Chromium.
bench-web: web
	bench/web/run build/web build/web-build

# Medians of 5 runs of every benchmark, then the remapping comparison with
# ImageMagick, libimagequant and Pillow (one run, its own table), then the
# desktop program's start-up and idle CPU under Xvfb and how soon it ends
# after a close (the test group brings Xvfb, openbox and xdotool; Qt brings
# the X11 headers of the start-up probe); each limited cost is printed beside
# its limit.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
bench:
	$(INSTALL_DEPS) build test bench
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target k2pal-bench k2pal-remap-bench k2pal k2pal-first-frame k2pal-minimal-qt
	build/release/bench/k2pal-bench $(BENCH_ARGS)
	build/release/bench/k2pal-remap-bench
	bench/idle-cpu build/release
	bench/exit-time build/release

# The Debian package of the editor: build/package/k2pal_VERSION_ARCH.deb.
package:
	$(INSTALL_DEPS) build package
	cmake --preset package
	cmake --build --preset package -j $(JOBS)
	cd build/package && cpack -G DEB
	@ls build/package/k2pal_*.deb

# The long random-use run of the whole editor; SOAK_SEED and SOAK_STEPS
# change it.
SOAK_SEED ?= 1
SOAK_STEPS ?= 1000000
soak:
	$(INSTALL_DEPS) build
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target k2pal-soak
	build/release/tests/soak/k2pal-soak --seed $(SOAK_SEED) --steps $(SOAK_STEPS)

# libFuzzer needs clang: a build of its own with only the fuzz targets.
# FUZZ_TIME bounds each target's run in seconds; FUZZ_TARGETS picks targets
# (every folder of fuzz/corpus unless given). Each runs on a copy of its
# committed corpus; crashes land in build/fuzz.
FUZZ_TIME ?= 60
FUZZ_TARGETS ?= $(notdir $(wildcard fuzz/corpus/*))
fuzz:
	$(INSTALL_DEPS) build fuzz
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK2PAL_BUILD_QT=OFF -DK2PAL_BUILD_TESTS=OFF -DK2PAL_BUILD_BENCH=OFF
	for t in $(FUZZ_TARGETS); do \
	    cmake --build build/fuzz --target k2pal-fuzz-$$t -j $(JOBS) && \
	    mkdir -p build/fuzz/work/$$t && cp fuzz/corpus/$$t/* build/fuzz/work/$$t/ && \
	    build/fuzz/fuzz/k2pal-fuzz-$$t -max_len=4096 -max_total_time=$(FUZZ_TIME) \
	        -artifact_prefix=build/fuzz/$$t- build/fuzz/work/$$t || exit 1; \
	done

# Redraws the built-in pictures and the icon after a change to the art.
pictures: build
	cmake --build build/default --target redraw-pictures

clean:
	rm -rf build
