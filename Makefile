# Entry points. `make play` and `make test` do all set-up on a fresh Debian 12 machine.
JOBS ?= $(shell nproc)
BUILD ?= build/release
CMAKE_FLAGS ?=
PLAY_ARGS ?=

.PHONY: deps configure build play test debug asan format format-check bench clean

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
	cmake --build build/asan -j $(JOBS)
	scripts/run-tests build/asan

bench: build
	$(BUILD)/bench/blocktown_bench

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
