#!/usr/bin/env bash
# Runs the browser test: the page in build-web/site driven by playwright-core
# in the Chromium on PATH. Installs the pinned playwright-core (npm ci, from
# npm's cache when it has it) the first time, and never a browser.
#   tools/web_test.sh [BUILD_DIR]      (default build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-web}"
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
stamp=tests/web/node_modules/.installed-from-lock
if [ ! -f "$stamp" ] || [ tests/web/package-lock.json -nt "$stamp" ]; then
  (cd tests/web && npm ci --prefer-offline --no-audit --no-fund)
  cp tests/web/package-lock.json "$stamp"
fi
VOVOREV_WEB_CPU_FILE="$build/idle-cpu.txt" node tests/web/page_test.mjs "$build/site"
