#!/usr/bin/env bash
# Runs the browser tests on the page in build-web/site, in the three engines
# side by side: Chromium (tests/web/page_test.mjs, the full set with the
# phone matrix, then the main checks of tests/web/engines_test.mjs), Firefox
# and WebKit (the main checks); and beside them the screen reader
# (tests/web/orca_test.mjs: Orca over AT-SPI with Chromium, in a D-Bus
# session of its own). Installs the pinned test tools (npm ci, from
# npm's cache when it has it) the first time, and never a browser or driver.
#   tools/web_test.sh [BUILD_DIR]      (default build-web)
# Each engine's lines are printed together once all have ended, with the
# time each took; the run fails when any engine had a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-web}"
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 SE_OFFLINE=true SE_AVOID_STATS=true
stamp=tests/web/node_modules/.installed-from-lock
if [ ! -f "$stamp" ] || [ tests/web/package-lock.json -nt "$stamp" ]; then
  (cd tests/web && npm ci --prefer-offline --no-audit --no-fund)
  cp tests/web/package-lock.json "$stamp"
fi
logs="$build/web-test"
mkdir -p "$logs"

run_engine() {  # name, then the command; writes name.log, name.status, name.seconds
  local name=$1 started=$SECONDS status=0
  shift
  "$@" >"$logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$logs/$name.status"
  echo $((SECONDS - started)) >"$logs/$name.seconds"
}

site="$build/site"
run_engine chromium sh -c "VOVOREV_WEB_CPU_FILE='$build/idle-cpu.txt' node tests/web/page_test.mjs '$site' &&
  node tests/web/engines_test.mjs chromium '$site'" &
run_engine firefox node tests/web/engines_test.mjs firefox "$site" &
run_engine webkit node tests/web/engines_test.mjs webkit "$site" &
# Without dbus-run-session the Orca test says why it skips.
if command -v dbus-run-session >/dev/null; then
  # The bus's own notices (it cannot raise its file limit) are not the test's.
  run_engine orca sh -c "dbus-run-session -- sh -c 'exec node tests/web/orca_test.mjs \"\$1\" 2>&1' sh '$site' 2>/dev/null" &
else
  run_engine orca node tests/web/orca_test.mjs "$site" &
fi
wait

failed=0
for name in chromium firefox webkit orca; do
  cat "$logs/$name.log"
  [ "$(cat "$logs/$name.status")" = 0 ] || failed=1
done
echo "web: time per engine: chromium $(cat "$logs/chromium.seconds") s, firefox $(cat "$logs/firefox.seconds") s," \
  "webkit $(cat "$logs/webkit.seconds") s, orca $(cat "$logs/orca.seconds") s (side by side)"
exit $failed
