#!/usr/bin/env bash
# Builds the program for the browser with Debian's emscripten: the served
# site (page, program, wasm) ends up in BUILD_DIR/site.
#   tools/web_build.sh [BUILD_DIR]      (default build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-web}"
. tools/web_env.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" -j "$(nproc)"
echo "web: the page is in $build/site (make serve shows it)"
