# Two commands for a fresh Debian machine:
#   make run    installs what is missing, builds the program only, opens its window
#   make test   installs what is missing, builds (plain and sanitized), runs every test
#   make serve  builds the browser version and serves it on 127.0.0.1
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan

.PHONY: run test setup build build-asan bench screenshots clean setup-web web web-test serve

setup:
	@tools/setup.sh

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOVOREV_WERROR=ON

$(ASAN_BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVOVOREV_SANITIZE=ON -DVOVOREV_WERROR=ON

build: setup $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup $(ASAN_BUILD)/Makefile
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Only the program, quietly: the build's output shows only when it fails.
# Options for the program: make run ARGS="--scale 1".
run: setup
	@mkdir -p $(BUILD); [ -f $(BUILD)/Makefile ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOVOREV_WERROR=ON >$(BUILD)/make-run.log 2>&1 \
	  || { cat $(BUILD)/make-run.log; exit 1; }
	@cmake --build $(BUILD) -j $(JOBS) --target vovorev >$(BUILD)/make-run.log 2>&1 || { cat $(BUILD)/make-run.log; exit 1; }
	@./$(BUILD)/vovorev $(ARGS)

test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory web-test

# The benchmarks, in an optimised build of their own; see docs/benchmarks.md.
# -O2 as the program's own build (GCC 12 at -O3 warns falsely in std::string);
# loops aligned, so that where the linker puts a loop cannot swing a ratio.
BENCH_BUILD := build-bench
bench: setup
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG -falign-loops=32" \
	  -DVOVOREV_BENCH=ON -DVOVOREV_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target vovorev_bench
	./$(BENCH_BUILD)/vovorev_bench

# The pictures in docs/, made by running the program under its scripts.
screenshots: build
	for s in tools/screenshots/*.vsc; do VOVOREV_SCRIPT=$$s ./$(BUILD)/vovorev || exit 1; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)

# ---- the browser version: web/, platform/host_web.cpp, tests/web/ ----
WEB_BUILD := build-web
WEB_PORT ?= 8000

setup-web:
	@tools/setup.sh --web

web: setup-web
	tools/web_build.sh $(WEB_BUILD)

# The page in headless Chromium: canvas pixels through the window states,
# the end of the program, and the idle page's CPU against a blank page.
web-test: web
	tools/web_test.sh $(WEB_BUILD)

serve: web
	node tests/web/static_server.mjs $(WEB_BUILD)/site $(WEB_PORT)
