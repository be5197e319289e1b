#!/usr/bin/env bash
# The Windows build's tests (ctest label windows) under wine:
#   tools/windows_test.sh BUILD_DIR [ctest arguments...]
# First, serially: the build's own wine prefix (BUILD_DIR/wine, made once)
# and a wineserver started and warmed before any test, so that no test
# starts it and hands it its standard streams (ctest would wait on them),
# and no two tests make the prefix at once. The server is ended on exit.
set -euo pipefail
build=$(cd "$1" && pwd)
shift
export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINELOADER=/usr/lib/wine/wine64
wine=/usr/lib/wine/wine64  # not Debian's wrapper, which complains of no 32-bit wine
# wine's helpers must not find a display to open windows on while the
# prefix is made, nor a test's X server later: each test sets DISPLAY.
unset DISPLAY WAYLAND_DISPLAY
wineserver -p </dev/null >/dev/null 2>&1 || true  # (or one is running already)
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows_test: making the wine prefix $WINEPREFIX"
  "$wine" wineboot -i </dev/null >"$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log"; exit 1; }
fi
# Warmed by this first client, which also has a crash end the program with
# its report on standard error instead of a dialog that waits for a click.
"$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
cd "$build"
status=0
ctest -L windows -LE windows_display --output-on-failure --no-tests=error "$@" || status=$?
# The window tests start a wineserver for each X server of theirs.
wineserver -k </dev/null >/dev/null 2>&1 || true
wineserver -w </dev/null >/dev/null 2>&1 || true
ctest -L windows_display --output-on-failure --no-tests=error "$@" || status=$?
exit $status
