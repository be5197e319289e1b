#!/usr/bin/env bash
# Checks the Debian packages that `make package` (packaging/build_package.sh)
# built in BUILD_DIR:
#   - the version: debian/changelog's is the project's (CMakeLists.txt);
#   - the .deb's control fields: name, version, architecture, and the
#     dependencies (libsdl2, libpng and libgif from the binary, hershey-fonts-data);
#   - its file list: exactly what `cmake --install` of the package's build
#     installs, and Debian's copyright, changelog and lintian overrides, which holds every
#     file the install is meant to have and nothing outside its folders;
#   - lintian --pedantic on the source package and the binary ones: no tag
#     at all but those debian/*lintian-overrides name with their reasons;
#   - reproducible: reprotest's two builds of the source package (another
#     folder, time, locale, time zone, umask...) and make package's are the
#     same bytes;
#   - the installed icons: every pixel one of the program's 16 colours
#     (platform/screen/framebuffer.cpp), none blended;
#   - the installed documents: every picture and link of each one opens an
#     installed file;
#   - the desktop entry (desktop-file-validate), its Exec and Icon, the
#     AppStream metainfo (appstreamcli validate, its launchable the desktop
#     entry), the pictures the installed README shows, and the manual page
#     (man --warnings, lexgrog), the changelog's version;
#   - the package unpacked into a temporary root (dpkg-deb -x) runs from there:
#     the autopkgtest's tests (debian/tests: headless runs, the shell
#     completions of bash, zsh and fish) on it,
#     --version and --help, headless under a script (the manual page's example, and the stroked font
#     found in the installed data folder and beside the executable before the
#     system's), and in Xvfb started by the desktop entry's Exec line, with
#     the window's icon the installed one; a picture of that window is left
#     in BUILD_DIR/package-check/window.png.
# Usage: packaging/check_package.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: check_package.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
project_version=$(sed -n 's/^project(vovorev VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
arch=$(dpkg --print-architecture)
deb="$build/package/vovorev_${version}_${arch}.deb"
changes="$build/package/vovorev_${version}_${arch}.changes"
# The package's CMake build folder, where debhelper made it.
cmake_build="$build/source/vovorev-$version/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)"
work="$build/package-check"
problems=0
pids=()

fail() { echo "check_package: $*" >&2; problems=$((problems + 1)); }
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

[ -n "$version" ] || { echo "check_package: no version in debian/changelog" >&2; exit 1; }
[ "$version" = "$project_version" ] || fail "debian/changelog's last entry is $version, the project's version $project_version"
[ -f "$deb" ] || { echo "check_package: $deb is missing: run make package" >&2; exit 1; }
for tool in dpkg-deb lintian reprotest desktop-file-validate appstreamcli man lexgrog Xvfb xdotool xwd convert bash zsh fish; do
  command -v "$tool" >/dev/null || { echo "check_package: $tool is missing: run tools/setup.sh" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"
echo "check_package: $deb"

# ---- control fields
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vovorev ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
for dep in libsdl2-2.0-0 libpng16-16 libgif7 hershey-fonts-data; do
  grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done

# ---- the file list against what the install puts down
DESTDIR="$work/installed" cmake --install "$cmake_build" >/dev/null
(cd "$work/installed" && find . -type f -o -type l | sed 's|^\./|/|'
  printf '%s\n' /usr/share/doc/vovorev/copyright /usr/share/doc/vovorev/changelog.gz /usr/share/lintian/overrides/vovorev
) | sort >"$work/installed.list"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|' | sort >"$work/package.list"
if ! diff -u "$work/installed.list" "$work/package.list" >"$work/list.diff"; then
  fail "the package's files are not what cmake --install installs:"
  cat "$work/list.diff" >&2
fi
required=(
  /usr/bin/vovorev
  /usr/share/applications/vovorev.desktop
  /usr/share/metainfo/org.example.vovorev.metainfo.xml
  /usr/share/man/man6/vovorev.6.gz
  /usr/share/doc/vovorev/README.md
  /usr/share/doc/vovorev/docs/script-format.md
  /usr/share/doc/vovorev/docs/session.gif
  /usr/share/doc/vovorev/LICENSE
  /usr/share/bash-completion/completions/vovorev
  /usr/share/zsh/vendor-completions/_vovorev
  /usr/share/fish/vendor_completions.d/vovorev.fish
  /usr/share/doc/vovorev/copyright
  /usr/share/doc/vovorev/changelog.gz
)
for size in 16 32 48 64 128 256; do required+=("/usr/share/icons/hicolor/${size}x${size}/apps/vovorev.png"); done
for f in "${required[@]}"; do
  grep -qxF "$f" "$work/package.list" || fail "the package lacks $f"
done
# Anything else only in the program's own folders (a host module in lib/).
outside=$(grep -Ev '^/usr/(bin/vovorev|share/applications/vovorev\.desktop|share/metainfo/org\.example\.vovorev\.metainfo\.xml|share/icons/hicolor/[0-9]+x[0-9]+/apps/vovorev\.png|share/man/man6/vovorev\.6\.gz|share/doc/vovorev/([^/]+|docs/[^/]+)|share/vovorev/.+|share/bash-completion/completions/vovorev|share/zsh/vendor-completions/_vovorev|share/fish/vendor_completions\.d/vovorev\.fish|share/lintian/overrides/vovorev|lib/([^/]+/)?vovorev/[^/]+)$' \
  "$work/package.list" || true)
[ -z "$outside" ] || fail "files outside the program's folders: $outside"

# ---- lintian on the source and binary packages: any tag not overridden fails
echo "check_package: lintian --pedantic"
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$changes" >"$work/lintian.txt" 2>&1 \
  || { fail "lintian --pedantic reports:"; grep -v 'running with root privileges' "$work/lintian.txt" >&2; }

# ---- reproducible: reprotest builds the source package twice more, the
# second time in another folder, later, with another locale, time zone,
# umask, home, PATH, kernel name, number of CPUs and address layout (not the
# clock through faketime, the user, the file order through disorderfs or
# the host name, which need tools and rights a test machine lacks); the
# two, and the package make package built, are the same bytes.
echo "check_package: reprotest"
DEB_BUILD_OPTIONS=nocheck reprotest --vary=-time,-user_group,-fileordering,-domain_host --min-cpus="$(nproc)" \
  --store-dir "$work/reprotest" "$build/package/vovorev_$version.dsc" -- null >"$work/reprotest.log" 2>&1 \
  || { fail "reprotest: the builds differ or failed:"; tail -n 30 "$work/reprotest.log" >&2; }
for package in vovorev vovorev-dbgsym; do
  name="${package}_${version}_${arch}.deb"
  cmp -s "$build/package/$name" "$work/reprotest/control/source-root/$name" \
    || fail "$name built by reprotest is not the same bytes as make package's (diffoscope $build/package/$name $work/reprotest/control/$name)"
done

# ---- the unpacked package
root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop="$root/usr/share/applications/vovorev.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -x "$root/usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not a program in /usr/bin"
[ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon_name.png" ] || fail "Icon=$icon_name is not an installed icon"

# The metainfo: valid for software centres (no network: the screenshots'
# addresses are not fetched), launching the installed desktop entry.
metainfo="$root/usr/share/metainfo/org.example.vovorev.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.txt" 2>&1 || { fail "appstreamcli validate rejects the metainfo:"; cat "$work/appstream.txt" >&2; }
grep -q '<launchable type="desktop-id">vovorev.desktop</launchable>' "$metainfo" || fail "the metainfo launches no vovorev.desktop"
# Every picture and link of the installed documents opens a file of the
# package beside them (addresses on the web aside).
doc="$root/usr/share/doc/vovorev"
while IFS= read -r md; do
  for target in $(grep -o '](\([^)]*\))' "$md" | sed 's/^](//; s/)$//; s/#.*//' | grep -Ev '^($|[a-z]+:)' | sort -u); do
    [ -f "$(dirname "$md")/$target" ] || fail "${md#"$root"} links $target, which the package does not ship beside it"
  done
done < <(find "$doc" -name '*.md')
# The icons: each pixel one of the program's own 16 colours.
PYTHONPATH="$here" python3 - "$top/platform/screen/framebuffer.cpp" "$root"/usr/share/icons/hicolor/*/apps/vovorev.png <<'PY' \
  || fail "an installed icon has pixels that are none of the program's colours"
import re, sys
from make_icons import png_rows
table = open(sys.argv[1]).read()
palette = {tuple(int(v, 16) for v in c) for c in re.findall(r"\{0x(\w\w), 0x(\w\w), 0x(\w\w)\}", table)}
assert len(palette) == 16, "the palette in %s has %d colours" % (sys.argv[1], len(palette))
bad = 0
for path in sys.argv[2:]:
    width, _, rows = png_rows(path)
    others = {tuple(row[i:i + 3]) for row in rows for i in range(0, 3 * width, 3)} - palette
    if others:
        print("check_package: %s has colours outside the palette: %s" % (path, sorted(others)[:4]), file=sys.stderr)
        bad += 1
sys.exit(bad > 0)
PY

man_page="$root/usr/share/man/man6/vovorev.6.gz"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$man_page" 2>&1 >"$work/man.txt") || fail "man cannot format the manual page"
[ -z "$man_warnings" ] || fail "man --warnings: $man_warnings"
lexgrog "$man_page" | grep -q 'vovorev - ' || fail "lexgrog finds no NAME line in the manual page"
grep -q "vovorev $version" "$work/man.txt" || fail "the manual page does not give version $version"
for section in SYNOPSIS OPTIONS ENVIRONMENT KEYS FILES 'EXIT STATUS' EXAMPLES; do
  grep -q "^$section" "$work/man.txt" || fail "the manual page has no $section"
done
changelog_version=$(zcat "$root/usr/share/doc/vovorev/changelog.gz" | sed -n '1s/^vovorev (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] || fail "the changelog's last entry is '$changelog_version', not $version"

program="$root/usr/bin/vovorev"
# The autopkgtest's tests, on the unpacked package.
for t in headless completions; do
  echo "check_package: debian/tests/$t"
  VOVOREV="$program" ROOT="$root" "$top/debian/tests/$t" >"$work/test-$t.txt" 2>&1 \
    || { fail "debian/tests/$t failed:"; cat "$work/test-$t.txt" >&2; }
done
# The options the manual page documents, answered without a display.
version_out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version 2>&1) || fail "vovorev --version failed: $version_out"
[ "$version_out" = "vovorev $version" ] || fail "vovorev --version says '$version_out', not 'vovorev $version'"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help 2>&1 | grep -q -- '--version' || fail "vovorev --help does not list --version"

# Headless: every run in a folder of its own, with no font file in it.
run_script() {  # $1: name, $2: the script's text, $3: wanted status
  local dir="$work/run-$1" status=0
  mkdir -p "$dir"
  printf '%b' "$2" >"$dir/run.vsc"
  (cd "$dir" && VOVOREV_SCRIPT=run.vsc "$program" >"$dir/out.txt" 2>&1) || status=$?
  [ "$status" -eq "$3" ] || { fail "headless run '$1' ended with status $status, wanted $3:"; cat "$dir/out.txt" >&2; }
}
# The manual page's example: maximise, check the title bar, a picture.
run_script example 'click 477 125\nexpect 320 25 1\nsnap max.png\nkey alt+f4\n' 0
[ -s "$work/run-example/max.png" ] || fail "the example's snap wrote no picture"
# A stroke of the "C" of "Close" in the system menu: black in the Hershey
# font, menu grey where a font without strokes was read instead.
stroke='click 143 125\nexpect 154 320 %s\nkey esc\nkey alt+f4\n'
run_script system-font "$(printf "$stroke" 0)" 0
blank_font() { for _ in $(seq 96); do echo ' 3199  1JZ'; done; }
mkdir -p "$root/usr/share/vovorev"
blank_font >"$root/usr/share/vovorev/rowmant.jhf"
run_script data-folder-font "$(printf "$stroke" 7)" 0
rm "$root/usr/share/vovorev/rowmant.jhf"
blank_font >"$root/usr/bin/rowmant.jhf"
run_script beside-executable-font "$(printf "$stroke" 7)" 0
rm "$root/usr/bin/rowmant.jhf"
rmdir "$root/usr/share/vovorev"

# ---- in a window, started as the desktop starts it: the Exec line on a
# PATH that finds the unpacked program first
echo "check_package: in Xvfb"
exec 3>"$work/xvfb.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/xvfb.display" ] && break; sleep 0.05; done
display=":$(head -n1 "$work/xvfb.display")"
[ "$display" != ":" ] || { fail "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY="$display"
unset WAYLAND_DISPLAY
(cd "$work" && PATH="$root/usr/bin:$PATH" SDL_VIDEODRIVER=x11 VOVOREV_SCALE=1 exec $exec_line) \
  >"$work/window.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
window=$(timeout 10 xdotool search --sync --onlyvisible --name 'Vovorev 1 - TALVERNIQUADORE' | head -n1) || true
if [ -z "$window" ]; then
  fail "no window appeared: $(cat "$work/window.log")"
else
  # At scale 1 window pixels are screen pixels: wait for the title bar's
  # blue, then keep the picture.
  title=
  for _ in $(seq 100); do
    if xwd -silent -id "$window" -out "$work/window.xwd" 2>/dev/null; then
      title=$(convert "$work/window.xwd" -format '%[hex:p{320,125}]' info: 2>/dev/null || true)
      [ "${title^^}" = 5555FF ] && break
    fi
    sleep 0.05
  done
  [ "${title^^}" = 5555FF ] || fail "the window does not show the title bar (pixel (320, 125) is '$title')"
  convert "$work/window.xwd" "PNG24:$work/window.png" || fail "no picture of the window"
  python_xlib=/usr/bin/python3
  [ -x "$python_xlib" ] || python_xlib=python3
  "$python_xlib" "$here/window_icon_matches.py" "$window" \
    "$root/usr/share/icons/hicolor/64x64/apps/vovorev.png" || fail "the window's icon is not the installed one"
  # No window manager hands out the keyboard: give it to the window.
  xdotool windowfocus --sync "$window" && xdotool key alt+F4 || fail "xdotool could not type Alt+F4"
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "the window's program was still running 5 s after Alt+F4"
  else
    status=0
    wait "$program_pid" || status=$?
    [ "$status" -eq 0 ] || fail "the window's program ended with status $status after Alt+F4: $(cat "$work/window.log")"
  fi
fi

if [ "$problems" -ne 0 ]; then
  echo "check_package: $problems problem(s)" >&2
  exit 1
fi
echo "check_package: all checks passed"
