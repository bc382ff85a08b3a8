# Thin wrapper over the CMake presets.
JOBS ?= $(shell nproc)

.PHONY: all deps configure build program run test test-asan test-tsan fuzz format check-format bench clean

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake --preset default

build: configure
	cmake --build --preset default -j $(JOBS)

# Only the program and the libraries it links, not the tests and benchmarks.
program: configure
	cmake --build --preset default -j $(JOBS) --target quorvane-parlomi

# Starts the program; without a display it runs on a virtual one, saves a
# screenshot of the main window and ends the program as closing it would.
run: program
	bash scripts/run.sh build/default/app/quorvane-parlomi build/screenshot.png

test: build
	ctest --preset default -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

test-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

# Each fuzz target runs this many seconds.
FUZZ_SECONDS ?= 30

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	bash scripts/run-fuzz.sh $(FUZZ_SECONDS) $(JOBS)

# Reformats every C++ source; check-format checks the files changed since the previous commit.
format:
	git ls-files -- '*.cpp' '*.h' | xargs clang-format -i

check-format: deps
	bash scripts/check-format.sh

bench: build
	for b in build/default/bench/bench_*; do "$$b"; done

clean:
	rm -rf build
