#!/usr/bin/env bash
# Builds the program for the browser with Debian's emscripten: the served
# site (page, program, wasm) ends up in BUILD_DIR/site. Built for speed
# (-O3): the page's first frame runs in the browser's first, unoptimising
# tier, which inlines nothing; gzipped, the .js and .wasm are no larger than
# at -Oz (docs/performance.md).
#   tools/web_build.sh [BUILD_DIR]      (default build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-web}"
. tools/web_env.sh
# Configured every time (it takes a moment), so that a folder made by an
# older version of this script gets today's build type and flags: the
# preset web (CMakePresets.json), emscripten's toolchain file.
cmake --preset web -B "$build" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"
echo "web: the page is in $build/site (make serve shows it)"
