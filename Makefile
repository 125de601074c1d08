# Front door: `make run` starts the game on data/, `make test` runs every test.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
# More ctest options (CI reruns a failed test once: --repeat until-pass:2).
CTEST_ARGS ?=
# Tests run at once (CI runs more than it has cores, as many tests wait on peers and frames).
TEST_JOBS  ?= $(JOBS)

.PHONY: all deps configure build run test bench bench-year asan asan-build fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd data && ../$(BUILD)/source/zorv

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) $(CTEST_ARGS)

# The OpenGL frame benchmark needs a display: a virtual one when there is none. Then the
# seconds a game year of the standard large world takes, with the game report's totals
# (bench/game-year.sh; YEARS game years, 1 unless given).
YEARS ?= 1
bench: build
	@if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null 2>&1; then \
	  SDL_AUDIODRIVER=dummy xvfb-run -a $(BUILD)/bench/benchmarks; \
	else \
	  $(BUILD)/bench/benchmarks; \
	fi
	@bash bench/game-year.sh $(BUILD) $(YEARS)

# The game years alone: make bench-year YEARS=12 for the whole game.
bench-year: build
	@bash bench/game-year.sh $(BUILD) $(YEARS)

# The tests once more under AddressSanitizer and UBSan, in a build folder of their own
# (ASAN_ARGS: more CMake settings for it).
ASAN_ARGS ?=
ASAN_CMAKE_ARGS = -DZORV_SANITIZE=ON -DZORV_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(ASAN_ARGS)
asan:
	@LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp $(MAKE) --no-print-directory test BUILD=build-asan CMAKE_ARGS="$(ASAN_CMAKE_ARGS)"

# The sanitizer build alone (CI times it apart from its tests).
asan-build:
	@$(MAKE) --no-print-directory build BUILD=build-asan CMAKE_ARGS="$(ASAN_CMAKE_ARGS)"

# Runs each fuzz target for FUZZ_SECONDS (clang and libFuzzer; FUZZ_ARGS: more CMake settings).
# FUZZ_BUILD may name a build folder configured already with -DZORV_FUZZ=ON (CI uses the
# sanitizer build's, built with clang).
FUZZ_SECONDS ?= 60
FUZZ_ARGS ?=
FUZZ_BUILD ?= build-fuzz
fuzz: deps
	@[ -f $(FUZZ_BUILD)/build.ninja ] || cmake -S . -B $(FUZZ_BUILD) -G Ninja -DZORV_FUZZ=ON -DZORV_BENCH=OFF -DZORV_TESTS=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $(FUZZ_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	bash scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf build build-asan build-fuzz
