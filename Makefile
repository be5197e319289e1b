# Two commands for a fresh Debian machine:
#   make run    installs what building and running need, builds the program only, opens its window
#   make test   installs the test, package, browser and Windows tool chains too, builds (plain and sanitized),
#               runs every test
# `make help` (or a bare `make`) lists every target.
#   make windows  cross-builds the Windows program, its zip and installer (build-windows/)
# Each build folder is a named configuration of CMakePresets.json (plain,
# sanitized, bench, package, fuzz, windows, web): `cmake --preset NAME`
# and `cmake --build --preset NAME` make the same folder by hand.
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan

.DEFAULT_GOAL := help
.PHONY: help run test test-groups windows windows-test setup setup-test setup-windows build build-asan bench bench-configure \
  screenshots lint lint-check clean setup-web web web-test serve package package-test fuzz soak

# One line a target: the lines under "help:" below, in this order.
help:
	@echo 'make             this list (the same as make help)'
	@echo 'make run         installs what building and running need, builds the program, opens its window;'
	@echo '                 options for it: make run ARGS="--scale 1"'
	@echo 'make test        installs the test, package, browser and Windows tools, builds plain, sanitized and'
	@echo '                 for Windows, runs every test'
	@echo 'make build       the plain build with its tests (build/), no run'
	@echo 'make build-asan  the sanitized build with its tests (build-asan/)'
	@echo 'make package     the Debian source and binary packages (build-package/package/vovorev_VERSION_ARCH.deb)'
	@echo 'make package-test  the package built and checked (lintian, reprotest, its tests, the program in Xvfb)'
	@echo 'make web         the browser version (build-web/site)'
	@echo 'make serve       the browser version served on http://127.0.0.1:$(WEB_PORT)/'
	@echo 'make web-test    the page in headless browsers (tools/web_test.sh)'
	@echo 'make windows     the Windows program cross-built, its zip and installer (build-windows/)'
	@echo 'make windows-test  its tests under wine'
	@echo 'make lint        clang-format and clang-tidy over every source, no finding allowed (tools/lint.sh)'
	@echo 'make screenshots the pictures in docs/, made from scripts'
	@echo 'make bench       the drawing and present benchmarks (docs/benchmarks.md)'
	@echo 'make fuzz        each fuzz target for FUZZ_SECONDS (docs/reliability.md)'
	@echo 'make soak        SOAK_STEPS random steps through the sanitized program'
	@echo 'make setup       only the installs of make run (setup-test, setup-web, setup-windows: of the others)'
	@echo 'make clean       removes every build folder'

# What building and running need (compiler, CMake, SDL2, libpng, the font).
setup:
	@tools/setup.sh

# And the tools of the tests and the package.
setup-test:
	@tools/setup.sh --test

# The MinGW-w64 cross compiler, wine and NSIS.
setup-windows:
	@tools/setup.sh --windows

# Configured every time: a build folder first made by make run, before the
# test libraries were installed, then finds them.
build: setup-test
	cmake --preset plain
	cmake --build --preset plain -j $(JOBS)

build-asan: setup-test
	cmake --preset sanitized
	cmake --build --preset sanitized -j $(JOBS)

# Only the program, quietly: the build's output shows only when it fails.
# Options for the program: make run ARGS="--scale 1".
run: setup
	@mkdir -p $(BUILD); [ -f $(BUILD)/Makefile ] || cmake --preset plain >$(BUILD)/make-run.log 2>&1 \
	  || { cat $(BUILD)/make-run.log; exit 1; }
	@cmake --build $(BUILD) -j $(JOBS) --target vovorev >$(BUILD)/make-run.log 2>&1 || { cat $(BUILD)/make-run.log; exit 1; }
	@./$(BUILD)/vovorev $(ARGS)

# The Windows group (under wine) and the lint run beside the others; each
# group's output shows when it is done. The lint reads the compile commands
# of the plain, bench, Windows and web builds.
test: build build-asan windows web bench-configure
	$(MAKE) --no-print-directory -j3 --output-sync=target test-groups windows-test lint-check

test-groups:
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)
	$(MAKE) --no-print-directory package-test
	$(MAKE) --no-print-directory web-test

# The benchmarks, in an optimised build of their own (the preset bench);
# see docs/benchmarks.md. -O2 as the program's own build; loops aligned, so
# that where the linker puts a loop cannot swing a ratio.
BENCH_BUILD := build-bench
bench: bench-configure
	cmake --build --preset bench -j $(JOBS)
	./$(BENCH_BUILD)/vovorev_bench

bench-configure: setup-test
	cmake --preset bench

# The pictures in docs/, made by running the program under its scripts, and
# the README's animation, docs/session.gif, the video of session.vsc. They
# are made in $(SCREENSHOT_STAGE) and only those that changed go to docs/
# (a picture whose pixels are the same is left as it is: its bytes too).
SCREENSHOT_SCRIPTS := $(filter-out tools/screenshots/session.vsc,$(wildcard tools/screenshots/*.vsc))
SCREENSHOT_STAGE := $(BUILD)/screenshots
screenshots: build
	rm -rf $(SCREENSHOT_STAGE) && mkdir -p $(SCREENSHOT_STAGE)/docs
	for s in $(SCREENSHOT_SCRIPTS); do (cd $(SCREENSHOT_STAGE) && VOVOREV_SCRIPT=$(CURDIR)/$$s $(CURDIR)/$(BUILD)/vovorev) || exit 1; done
	cd $(SCREENSHOT_STAGE) && $(CURDIR)/$(BUILD)/vovorev --script $(CURDIR)/tools/screenshots/session.vsc --video docs/session.gif
	tools/screenshots/keep_pixels.py $(SCREENSHOT_STAGE)/docs docs

# The Debian source package (debian/) and the .deb built from it as Debian
# builds them: dpkg-buildpackage in a copy of the tree, debhelper's CMake
# build with every hardening flag, the tests in dh_auto_test (nocheck:
# DEB_BUILD_OPTIONS=nocheck). packaging/ has the install rules, the desktop
# entry, the manual page and the checks.
PACKAGE_BUILD := build-package
package: setup-test
	packaging/build_package.sh $(PACKAGE_BUILD) -j$(JOBS)

# ---- the attack kept in the tree: docs/reliability.md ----
# make fuzz: each libFuzzer target for FUZZ_SECONDS (default 60), sanitized,
# new corpus entries merged into fuzz/corpus/. (make test replays that
# corpus through every target under the sanitizers.)
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := script_parser stroked_font drawing program command_line
fuzz:
	@tools/setup.sh --fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target $(addprefix vovorev_fuzz_,$(FUZZ_TARGETS))
	tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# make soak: SOAK_STEPS (default 1,000,000) random steps through the
# sanitized program, invariants checked at every rest.
SOAK_STEPS ?= 1000000
soak: build-asan
	VOVOREV_SOAK_STEPS=$(SOAK_STEPS) ./$(ASAN_BUILD)/tests/vovorev_soak

# The style and the static checks: .clang-format, .clang-tidy (tools/lint.sh),
# on the compile commands of the plain, bench, Windows and web builds (each
# configured; the checks need no build). Every tracked .cpp file is in one.
LINT_BUILDS = $(BUILD) $(BENCH_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD)
lint: setup-test setup-windows setup-web
	cmake --preset plain >/dev/null
	cmake --preset bench >/dev/null
	cmake --preset windows >/dev/null
	. tools/web_env.sh && cmake --preset web >/dev/null
	tools/lint.sh $(LINT_BUILDS)

# The same, on the builds made already (make test runs it beside the other
# groups).
lint-check:
	tools/lint.sh $(LINT_BUILDS)

# lintian, reprotest (the same bytes again), the file list, the unpacked
# package's tests, headless and in Xvfb.
package-test: package
	packaging/check_package.sh $(PACKAGE_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(PACKAGE_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WINDOWS_BUILD)

# ---- the Windows program: cross-built with MinGW-w64, tested under wine ----
# build-windows/: vovorev.exe, vovorev-VERSION-windows.zip (portable) and
# vovorev-VERSION-setup.exe (NSIS); the tests (label windows) in the same
# build, run by tools/windows_test.sh in a wine prefix of its own.
WINDOWS_BUILD := build-windows
# The preset windows: -O2, as the Linux builds.
windows: setup-windows
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)

windows-test: windows
	tools/windows_test.sh $(WINDOWS_BUILD) -j $(JOBS)

# ---- the browser version: web/, platform/hosts/web/, tests/web/ ----
WEB_BUILD := build-web
WEB_PORT ?= 8000

setup-web:
	@tools/setup.sh --web

web: setup-web
	tools/web_build.sh $(WEB_BUILD)

# The page in headless Chromium: canvas pixels through the window states,
# the end of the program, and the idle page's CPU against a blank page.
web-test: web build
	VOVOREV_DESKTOP_PROGRAM=$(BUILD)/vovorev tools/web_test.sh $(WEB_BUILD)

serve: web
	node tests/web/static_server.mjs $(WEB_BUILD)/site $(WEB_PORT)
