#!/usr/bin/env bash
# The installer under wine: tests/wine_installer_test.sh BUILD_DIR
# The portable zip's files; a silent install (/S) into Program Files, the Start-menu shortcut, the
# uninstaller and its Add or Remove Programs entry present, the installed
# .exe's scripted run (with the font it installed), and a silent uninstall
# that leaves nothing behind. The prefix and wineserver: tools/windows_test.sh.
set -euo pipefail
build=$(cd "$1" && pwd)
version=$(sed -n 's/^project(vovorev VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
setup="$build/vovorev-$version-setup.exe"
wine=(env WINEDEBUG=-all WINELOADER=/usr/lib/wine/wine64 /usr/lib/wine/wine64)
drive="$WINEPREFIX/drive_c"
folder="$drive/Program Files/Vovorev"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Vovorev.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vovorev'
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
registered() { "${wine[@]}" reg query "$key" /v DisplayName </dev/null 2>/dev/null | grep -q "Vovorev 1 - TALVERNIQUADORE"; }
# Waits up to 10 s (a guard, not a measurement) for a condition.
await() { for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done; return 1; }
gone() { [ ! -e "$folder" ] && [ ! -e "$shortcut" ] && ! registered; }

[ -f "$setup" ] || { echo "no installer at $setup"; exit 1; }

# The portable zip: the same four files in one folder.
zip="$build/vovorev-$version-windows.zip"
listed=$(python3 -c 'import sys, zipfile; print(" ".join(sorted(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/"))))' "$zip")
want="vovorev-$version-windows/LICENSE.txt vovorev-$version-windows/README.txt vovorev-$version-windows/rowmant.jhf vovorev-$version-windows/vovorev.exe"
[ "$listed" = "$want" ] || fail "the zip holds $listed"
[ -e "$folder" ] && rm -rf "$folder"  # what an earlier, interrupted run left

"${wine[@]}" "$setup" /S </dev/null >/dev/null 2>&1 || fail "the silent install ended with $?"
for f in vovorev.exe rowmant.jhf README.txt LICENSE.txt uninstall.exe; do
  [ -f "$folder/$f" ] || fail "$f is not installed in Program Files\\Vovorev"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
registered || fail "no entry in Add or Remove Programs"

# The installed program, headless: its status, and the menu drawn with the
# installed font, as the built program draws it beside its own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'key alt+f1\nsnap menu.png\nkey esc\nkey alt+f4\n' >"$work/menu.vsc"
(cd "$work" && "${wine[@]}" "$folder/vovorev.exe" --script menu.vsc </dev/null >/dev/null 2>&1) || fail "the installed program's scripted run ended with $?"
mv "$work/menu.png" "$work/installed.png" 2>/dev/null || fail "the installed program wrote no snap"
(cd "$work" && "${wine[@]}" "$build/vovorev.exe" --script menu.vsc </dev/null >/dev/null 2>&1)
cmp -s "$work/installed.png" "$work/menu.png" || fail "the installed program's menu differs from the built one's"

# The uninstaller copies itself elsewhere and returns at once: its work is
# waited for.
"${wine[@]}" "$folder/uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the silent uninstall ended with $?"
await gone || fail "the uninstall left $(ls "$folder" 2>/dev/null | tr '\n' ' ')$([ -e "$shortcut" ] && echo 'the shortcut ')$(registered && echo 'the registry entry')"
[ "$failures" -eq 0 ] && echo "passed: the installer's silent install and uninstall"
exit $((failures > 0))
