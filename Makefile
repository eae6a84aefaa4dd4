# Lumvue: `make run` starts the main program, `make test` builds and runs every test.
JOBS     ?= $(shell nproc)
BUILD    ?= build
GENERATE  = cmake -S . -G Ninja -Wno-dev

# ccache shares its results between checkouts in other folders (CI builds a fresh clone).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: run test bench fuzz bootstrap build test-unit test-gui test-asan test-tsan clean

bootstrap:
	@bash scripts/bootstrap

build: bootstrap
	@$(GENERATE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@exec $(BUILD)/bin/LumvuePro3

test: build
	@$(MAKE) --no-print-directory test-unit test-gui test-asan test-tsan fuzz

test-unit:
	cd $(BUILD) && ctest -LE gui -j $(JOBS) --output-on-failure --timeout 600

# The shared X server can refuse a connection while it is busy: a window test whose program
# could not reach it (its own exit code, see cmake/Lumvue.cmake) is run once more. Nothing else
# is retried, so a flaky window test shows as a failure.
# One at a time: window tests share one display, and some type keys, move focus or start a compositor.
test-gui:
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" $(CURDIR)/scripts/retry-no-display -L gui -j 1 --output-on-failure --timeout 600

# Headless libraries again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan:
	@$(GENERATE) -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMVUE_SANITIZE=address >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest -j $(JOBS) --output-on-failure --timeout 900

# Threaded code under ThreadSanitizer, repeated.
test-tsan:
	@$(GENERATE) -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMVUE_SANITIZE=thread >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target tsan_tests
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest -L threads -j $(JOBS) --output-on-failure --timeout 900 --repeat until-fail:3

# Every libFuzzer target for FUZZ_SECONDS each, in parallel (clang build of the headless libraries).
FUZZ_SECONDS ?= 30
fuzz: bootstrap
	@CC=clang CXX=clang++ $(GENERATE) -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMVUE_HEADLESS=ON -DLUMVUE_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	@bash scripts/fuzz build-fuzz $(FUZZ_SECONDS)

bench: build
	@for b in $$(find $(BUILD)/bin -name '*_bench' -type f -executable | sort); do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz
