# Quorvel: `make` builds, `make run` starts the program, `make test` runs every test.
BUILD       ?= build
FUZZ_BUILD  ?= build-fuzz
FUZZ_SECONDS ?= 5
LONG_FUZZ_SECONDS ?= 300
CMAKE_FLAGS ?=

.PHONY: all deps run test bench fuzz fuzz-smoke lint clean

all: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

deps:
	@tools/ensure-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

run: all
	@$(BUILD)/quorvel

test: all fuzz-smoke
	ctest --test-dir $(BUILD) --output-on-failure -j 8

# Every benchmark, then one table of the figures against their targets.
bench: all
	$(BUILD)/quorvel_bench --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json
	@tools/bench-summary $(BUILD)/bench.json

$(FUZZ_BUILD)/build.ninja:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DQUORVEL_FUZZ=ON

# A few seconds of every fuzzer, so that `make test` replays the kept cases
# and explores a little; `make fuzz` runs each for longer.
fuzz-smoke: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD)
	@tools/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD)
	@tools/run-fuzzers $(FUZZ_BUILD) $(LONG_FUZZ_SECONDS)

# clang-format and clang-tidy over the sources, as the code is kept.
lint: all
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
	git ls-files 'src/*.cpp' | xargs -P 8 -n 4 clang-tidy -p $(BUILD) --quiet --warnings-as-errors='*' 2>/dev/null

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
