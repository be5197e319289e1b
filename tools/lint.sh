#!/usr/bin/env bash
# The formatting and the static checks, as make lint runs them: every
# tracked C++ file as .clang-format lays it out, and clang-tidy's checks of
# .clang-tidy (platform/.clang-tidy adds the function length) on every
# tracked .cpp file, with no finding.
#   tools/lint.sh [BUILD_DIR...]   (default: build build-bench build-windows build-web,
#                                   the presets plain, bench, windows and web)
# Each .cpp file is checked with the compile command of the first build
# folder whose compile_commands.json has it: the plain build has the
# program, the platform, the Linux hosts, the tests and the fuzz targets;
# the bench build the benchmarks; the Windows build the Win32 host, the
# Windows system layer and the Windows tests; the web build the browser
# host. A tracked .cpp file that none of them compiles is a finding too,
# so that nothing is left out unsaid.
# A cross build's sources are read with its own headers (MinGW-w64's,
# emscripten's), for its own target, by the same clang-tidy.
# LINT_SKIP_FORMAT=1 leaves out the layout check (clang-tidy only).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then builds=("$@"); else builds=(build build-bench build-windows build-web); fi
jobs="$(nproc)"

mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.c' | grep -v '^fuzz/corpus/')
echo "lint: clang-format on ${#sources[@]} files"
[ -n "${LINT_SKIP_FORMAT:-}" ] || clang-format --dry-run --Werror "${sources[@]}"

for build in "${builds[@]}"; do
  [ -f "$build/compile_commands.json" ] || { echo "lint: $build/compile_commands.json is missing (configure it first)" >&2; exit 1; }
done

# The clang-tidy arguments for a build: none for a native one; for a cross
# build its compiler's target and include folders, but not the compiler's
# own intrinsics headers (GCC's, which clang cannot read: clang has its own).
tidy_args() {
  local compiler machine
  compiler="$(python3 -c 'import json, shlex, sys; print(shlex.split(json.load(open(sys.argv[1]))[0]["command"])[0])' "$1/compile_commands.json")"
  machine="$("$compiler" -dumpmachine)"
  [ "$machine" != "$(clang -dumpmachine)" ] || return 0
  echo "--extra-arg=--target=$machine"
  echo "--extra-arg=-nostdlibinc"
  echo | "$compiler" -xc++ -E -v - 2>&1 | sed -n '/#include <...> search starts here:/,/End of search list./p' \
    | sed -n 's/^ //p' | grep -Ev '/lib/gcc/[^/]+/[^/]+/include(-fixed)?$' | sed 's/^/--extra-arg=-isystem/'
}

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
mapfile -t all_units < <(git ls-files '*.cpp' | grep -v '^fuzz/corpus/')
left=("${all_units[@]}")
total=0
for build in "${builds[@]}"; do
  units=()
  rest=()
  for f in "${left[@]}"; do
    if grep -q "\"file\": \"$PWD/$f\"" "$build/compile_commands.json"; then units+=("$f"); else rest+=("$f"); fi
  done
  left=("${rest[@]}")
  [ ${#units[@]} -gt 0 ] || continue
  total=$((total + ${#units[@]}))
  mapfile -t args < <(tidy_args "$build")
  echo "lint: clang-tidy on ${#units[@]} files of $build"
  # GCC's own flags in the build's commands (link-time optimisation, a GCC
  # warning turned off) mean nothing to clang.
  printf '%s\n' "${units[@]}" | xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet \
    --extra-arg=-Wno-ignored-optimization-argument --extra-arg=-Wno-unknown-warning-option "${args[@]}" \
    >>"$log" 2>/dev/null || true
done
if [ ${#left[@]} -gt 0 ]; then
  echo "lint: compiled by none of ${builds[*]}, so not checked:" >&2
  printf '  %s\n' "${left[@]}" >&2
  exit 1
fi
echo "lint: clang-tidy on $total files in all"
if grep -q "warning:\|error:" "$log"; then
  grep -A3 "warning:\|error:" "$log" >&2
  echo "lint: clang-tidy found $(grep -c 'warning:\|error:' "$log") problems" >&2
  exit 1
fi
echo "lint: clean"
