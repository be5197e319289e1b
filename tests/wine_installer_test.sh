#!/usr/bin/env bash
# The installer under wine: tests/wine_installer_test.sh BUILD_DIR
# The portable zip's files and its readme for Windows users (plain text in
# CR LF, every option of --help in it); the installer asks for no
# elevation (asInvoker). A silent install (/S) for the current user into
# %LOCALAPPDATA%\Programs\Vovorev, and one for all users (/S /ALLUSERS)
# into Program Files: each with its Start-menu shortcut, uninstaller and
# Add or Remove Programs entry (HKCU or HKLM, with the installed size), the
# installed .exe's scripted run (with the font it installed), and a silent
# uninstall that leaves nothing behind. The prefix and wineserver:
# tools/windows_test.sh.
set -euo pipefail
build=$(cd "$1" && pwd)
version=$(sed -n 's/^project(vovorev VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
setup="$build/vovorev-$version-setup.exe"
wine=(env WINEDEBUG=-all WINELOADER=/usr/lib/wine/wine64 /usr/lib/wine/wine64)
drive="$WINEPREFIX/drive_c"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Vovorev'
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
# Waits up to 10 s (a guard, not a measurement) for a condition.
await() { for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done; return 1; }
reg_value() {  # $1: HKCU or HKLM, $2: value name
  "${wine[@]}" reg query "$1\\$uninstall_key" /v "$2" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -f "$setup" ] || { echo "no installer at $setup"; exit 1; }

# ---- the portable zip: the same four files in one folder, its readme
zip="$build/vovorev-$version-windows.zip"
listed=$(python3 -c 'import sys, zipfile; print(" ".join(sorted(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/"))))' "$zip")
want="vovorev-$version-windows/LICENSE.txt vovorev-$version-windows/README.txt vovorev-$version-windows/rowmant.jhf vovorev-$version-windows/vovorev.exe"
[ "$listed" = "$want" ] || fail "the zip holds $listed"
python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' \
  "$zip" "vovorev-$version-windows/README.txt" >"$work/README.txt"
[ "$(grep -c $'\r$' "$work/README.txt")" -eq "$(wc -l <"$work/README.txt")" ] || fail "the readme's lines do not all end in CR LF"
! grep -nE '\]\(|^```|apt |sudo |make |\.md\b' "$work/README.txt" || fail "the readme has markdown or Linux instructions (above)"
for word in 'Print Screen' 'Pictures' 'Uninstall' 'vovorev.exe --help'; do
  grep -q "$word" "$work/README.txt" || fail "the readme does not say '$word'"
done
"${wine[@]}" "$build/vovorev.exe" --help </dev/null >"$work/help.txt" 2>&1 || fail "vovorev.exe --help ended with $?"
for option in $(grep -oE '^ +(-h, )?--[a-z-]+' "$work/help.txt" | sed 's/.*--/--/'); do
  grep -q -- "$option" "$work/README.txt" || fail "the readme does not list $option"
done

# ---- no elevation asked for: "Run" on the last page runs as the user
grep -aq 'requestedExecutionLevel level="asInvoker"' "$setup" || fail "the installer asks to be run elevated"

printf 'key alt+f1\nsnap menu.png\nkey esc\nkey alt+f4\n' >"$work/menu.vsc"
(cd "$work" && "${wine[@]}" "$build/vovorev.exe" --script menu.vsc </dev/null >/dev/null 2>&1)
mv "$work/menu.png" "$work/built.png" || fail "the built program wrote no snap"

# install NAME HIVE FOLDER SHORTCUT [installer options]: installs, checks
# what is installed, runs it, uninstalls, checks nothing is left.
install() {
  local name=$1 hive=$2 folder=$3 shortcut=$4 other
  shift 4
  other=$([ "$hive" = HKCU ] && echo HKLM || echo HKCU)
  [ -e "$folder" ] && rm -rf "$folder"  # what an earlier, interrupted run left
  "${wine[@]}" "$setup" /S "$@" </dev/null >/dev/null 2>&1 || fail "$name: the silent install ended with $?"
  for f in vovorev.exe rowmant.jhf README.txt LICENSE.txt uninstall.exe; do
    [ -f "$folder/$f" ] || fail "$name: $f is not installed in $folder"
  done
  [ -f "$shortcut" ] || fail "$name: no Start-menu shortcut at $shortcut"
  [ "$(reg_value "$hive" DisplayName)" = "Vovorev 1 - TALVERNIQUADORE" ] || fail "$name: no entry in $hive's Add or Remove Programs"
  [ -z "$(reg_value "$other" DisplayName)" ] || fail "$name: an entry in $other too"
  # The installed size, in KB, that of the installed files (to a KB each).
  local size kb
  size=$(reg_value "$hive" EstimatedSize)
  kb=$(find "$folder" -type f -printf '%s\n' | awk '{ k += int(($1 + 1023) / 1024) } END { print k }')
  [ -n "$size" ] && [ $((size)) -ge $((kb - 8)) ] && [ $((size)) -le $((kb + 8)) ] ||
    fail "$name: the installed size is '$size', the files take $kb KB"
  # The installed program, headless: the menu drawn with the installed
  # font, as the built program draws it beside its own.
  (cd "$work" && "${wine[@]}" "$folder/vovorev.exe" --script menu.vsc </dev/null >/dev/null 2>&1) ||
    fail "$name: the installed program's scripted run ended with $?"
  cmp -s "$work/built.png" "$work/menu.png" || fail "$name: the installed program's menu differs from the built one's"
  rm -f "$work/menu.png"
  # The uninstaller copies itself elsewhere and returns at once: its work
  # is waited for.
  "${wine[@]}" "$folder/uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "$name: the silent uninstall ended with $?"
  gone() { [ ! -e "$folder" ] && [ ! -e "$shortcut" ] && [ -z "$(reg_value "$hive" DisplayName)" ]; }
  await gone || fail "$name: the uninstall left $(ls "$folder" 2>/dev/null | tr '\n' ' ')$([ -e "$shortcut" ] && echo 'the shortcut ')$([ -n "$(reg_value "$hive" DisplayName)" ] && echo 'the registry entry')"
}

user_folder=$("${wine[@]}" winepath -u "$("${wine[@]}" cmd /c 'echo %LOCALAPPDATA%' </dev/null 2>/dev/null | tr -d '\r')" 2>/dev/null)
user_menu=$("${wine[@]}" winepath -u "$("${wine[@]}" cmd /c 'echo %APPDATA%' </dev/null 2>/dev/null | tr -d '\r')" 2>/dev/null)
install "for the current user" HKCU "${user_folder%/}/Programs/Vovorev" \
  "${user_menu%/}/Microsoft/Windows/Start Menu/Programs/Vovorev.lnk"
install "for all users" HKLM "$drive/Program Files/Vovorev" \
  "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Vovorev.lnk" /ALLUSERS
[ "$failures" -eq 0 ] && echo "passed: the readme, and the installer's silent installs (current user, all users) and uninstalls"
exit $((failures > 0))
