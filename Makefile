# Entry points. `make play` and `make test` do all set-up on a fresh Debian 12 machine.
JOBS ?= $(shell nproc)
BUILD ?= build/release
CMAKE_FLAGS ?=
PLAY_ARGS ?=
FUZZ_SECONDS ?= 60

.PHONY: deps configure build play test debug asan fuzz format format-check bench clean check

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

play: build
	scripts/play $(BUILD) $(PLAY_ARGS)

test: deps format-check
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBLOCKTOWN_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	scripts/run-tests $(BUILD)

debug: deps
	cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build build/debug -j $(JOBS)

asan: deps
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DBLOCKTOWN_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build/asan -j $(JOBS) --target engine_tests game_tests gl_tests tool_tests blocktown
	scripts/run-tests build/asan

# libFuzzer harnesses (clang, ASan+UBSan) over every file reader, each run for FUZZ_SECONDS.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Fuzz -DBLOCKTOWN_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build build/fuzz -j $(JOBS)
	scripts/fuzz build/fuzz $(FUZZ_SECONDS)
# Loads and checks the shipped stage, then lets the bot clear it (see --check).
check: build
	$(BUILD)/app/blocktown --check --assets assets

bench: build
	$(BUILD)/bench/blocktown_bench
	$(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1280x1400x24") $(BUILD)/bench/blocktown_gl_bench

format:
	git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format -i

format-check:
	@git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror && echo "format: ok"

clean:
	rm -rf build

.PHONY: package
# A Debian package of the release build: $(BUILD)/blocktown_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB
