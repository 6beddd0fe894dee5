# Quorvel: `make` builds, `make run` starts the program, `make test` runs every
# test, `make install` and `make package` install it or build its .deb,
# `make lint` runs clang-format's check and clang-tidy, `make format` lays
# the code out as clang-format does.
BUILD       ?= build
FUZZ_BUILD  ?= build-fuzz
# make test only replays the fuzzers' kept cases; make fuzz explores.
FUZZ_SECONDS ?= 0
LONG_FUZZ_SECONDS ?= 300
# Warnings stop the build of the tests (and CI's); a plain build only reports them.
WERROR      ?= ON
PREFIX      ?= /usr/local
DESTDIR     ?=
CMAKE_FLAGS ?=
# Debian's python3, which has the module's numpy.
PYTHON      ?= /usr/bin/python3

.PHONY: all run test test-build bench fuzz fuzz-smoke lint format install package pictures clean

# The two programs; in a build where `make test` turned testing on, the tests too.
all: $(BUILD)/build.ninja
	cmake --build $(BUILD)

$(BUILD)/build.ninja:
	@tools/ensure-deps build
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

run: all
	@$(BUILD)/quorvel

# Turns the tests, the benchmarks and -Werror on in $(BUILD) (once) and builds.
test-build:
	@tools/ensure-deps test
	@grep -qx 'BUILD_TESTING:BOOL=ON' $(BUILD)/CMakeCache.txt 2>/dev/null \
	  && grep -qx 'QUORVEL_WERROR:BOOL=$(WERROR)' $(BUILD)/CMakeCache.txt \
	  || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) -DBUILD_TESTING=ON -DQUORVEL_WERROR=$(WERROR)
	cmake --build $(BUILD)

test: test-build fuzz-smoke
	ctest --test-dir $(BUILD) --output-on-failure -j 8

# Every benchmark, then one table of the figures against their targets.
bench: test-build
	$(BUILD)/quorvel_bench --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json
	@tools/bench-summary $(BUILD)/bench.json
	@[ ! -d $(BUILD)/python ] || PYTHONPATH=$(BUILD)/python $(PYTHON) python/bench/fields_bench.py $(BUILD)
	@$(PYTHON) python/bench/loads_bench.py $(BUILD)

$(FUZZ_BUILD)/build.ninja:
	@tools/ensure-deps test
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DQUORVEL_FUZZ=ON -DQUORVEL_WERROR=$(WERROR)

# The fuzzers side by side: `make test` replays their kept cases (give
# FUZZ_SECONDS to explore too); `make fuzz` explores for longer.
fuzz-smoke: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD)
	@tools/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD)
	@tools/run-fuzzers $(FUZZ_BUILD) $(LONG_FUZZ_SECONDS)

# The README's pictures, drawn by the built quorvel-profile: the contour map
# of the default pole with 300 A in its left distribution conductor, and the
# profile across it, and the two scenarios of the README, as SVG and PNG.
pictures: all
	$(BUILD)/quorvel-profile --set 7.amps=300 --grid -20:20:0.1,-2:25:0.1 --svg doc/default-pole-map.svg \
	  --png doc/default-pole-map.png >/dev/null
	$(BUILD)/quorvel-profile --set 7.amps=300 --from -30 --to 30 --step 0.25 --row -15,15 --log \
	  --svg doc/default-pole-profile.svg --png doc/default-pole-profile.png >/dev/null
	$(BUILD)/quorvel-profile --scenario existing --section doc/examples/two-lines.csv \
	  --scenario rephased --section doc/examples/two-lines-rephased.csv --from -150f --to 150f --step 1f \
	  --height 3.28f --row -75f,90f --svg doc/scenarios-profile.svg --png doc/scenarios-profile.png >/dev/null
	$(BUILD)/quorvel-profile --section doc/examples/two-lines.csv --from -150f --to 150f --step 1f --height 3.28f \
	  --row -75f,90f --field both --show-section --size 900x600 --png doc/both-fields-profile.png >/dev/null
	$(BUILD)/quorvel-profile --scenario existing --section doc/examples/two-lines.csv \
	  --scenario rephased --section doc/examples/two-lines-rephased.csv --from -150f --to 150f --step 1f \
	  --height 3.28f --row -75f,90f --edges-chart doc/scenarios-edges.png >/dev/null
	$(BUILD)/quorvel-profile --towers doc/examples/plan-towers.csv --wires doc/examples/plan-wires.csv \
	  --footprints doc/examples/plan-footprints.csv --grid -350:350:5,-200:200:5 --height 1 --limit 4uT \
	  --png doc/plan-map.png >/dev/null

# clang-format and clang-tidy over the sources, as the code is kept, with
# every message they give; `make format` rewrites the sources as
# clang-format lays them out.
lint: all
	@tools/ensure-deps lint
	@tools/lint $(BUILD)

format:
	@tools/ensure-deps lint
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

# The programs, stripped of their symbols and debugging information, the
# manual pages, bash completion and documents under $(DESTDIR)$(PREFIX):
# make install PREFIX=$HOME/.local, or DESTDIR=/tmp/stage. INSTALL_STRIP=
# keeps the symbols (for a packager who splits them off).
INSTALL_STRIP ?= --strip
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" $(INSTALL_STRIP)

# The Debian package, in $(BUILD): quorvel_VERSION_ARCH.deb.
package: all
	@tools/ensure-deps package
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
