#!/usr/bin/env bash
# Installs the Debian packages that are missing, and only those:
#   tools/setup.sh         what building and running the program need (make run)
#   tools/setup.sh --test  and the test, benchmark and package tools (make test, make package)
#   tools/setup.sh --web   and the browser build's and its test's (make web)
#   tools/setup.sh --windows  and the Windows cross-build's (make windows)
#   tools/setup.sh --fuzz  and clang's libFuzzer (make fuzz)
# Runs apt-get as root, or through sudo.
set -euo pipefail

# The compiler, CMake, SDL2 (and libdecor's plugin, the title bar of a
# Wayland window), libpng, giflib (the videos of scripted runs) and the
# stroked font.
packages=(
  cmake g++ make pkg-config
  libsdl2-dev libpng-dev libgif-dev hershey-fonts-data libdecor-0-plugin-1-cairo
)
if [ "${1:-}" = "--test" ]; then
  packages+=(
    googletest libgtest-dev libbenchmark-dev time clang-format clang-tidy
    xvfb xdotool x11-apps x11-utils imagemagick python3 python3-xlib python3-pil libxtst-dev
    dpkg-dev file lintian desktop-file-utils man-db appstream
    debhelper autopkgtest reprotest bash-completion zsh fish
    weston openbox wmctrl x11-xkb-utils libegl-mesa0 libgl1-mesa-dri
  )
fi
# make windows: the cross compiler, the Windows libraries it links, wine to
# run the tests, NSIS and zip for the installer and the portable folder.
if [ "${1:-}" = "--windows" ]; then
  packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev libstb-dev wine64 wine nsis zip)
fi
# make web: emscripten, the three browsers and their drivers, Debian's
# Node.js and npm for the page's tests (tests/web/package-lock.json holds
# versions that support its Node 18); and the screen reader the page is
# tried with (Orca over the accessibility bus, at-spi2-core, with D-Bus for
# the bus itself).
if [ "${1:-}" = "--web" ]; then
  packages+=(emscripten chromium firefox-esr webkit2gtk-driver nodejs npm orca at-spi2-core dbus-daemon)
fi
# make fuzz: Debian's clang and its libFuzzer.
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libfuzzer-14-dev)
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" && return 0
  # A Node.js from elsewhere brings its own npm and stands in for Debian's
  # two packages (Debian's npm cannot be installed beside it).
  case "$1" in
    nodejs) command -v node >/dev/null ;;
    npm) command -v npm >/dev/null ;;
    *) return 1 ;;
  esac
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
