#!/usr/bin/env bash
# The formatting and the static checks, as make lint runs them: every
# tracked C++ file as .clang-format lays it out, and clang-tidy's checks of
# .clang-tidy (platform/.clang-tidy adds the function length) with no
# finding. Needs a configured build folder with compile_commands.json.
#   tools/lint.sh [BUILD_DIR]      (default build)
# LINT_SKIP_FORMAT=1 leaves out the layout check (clang-tidy only).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
jobs="$(nproc)"

mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.c' | grep -v '^fuzz/corpus/')
echo "lint: clang-format on ${#sources[@]} files"
[ -n "${LINT_SKIP_FORMAT:-}" ] || clang-format --dry-run --Werror "${sources[@]}"

[ -f "$build/compile_commands.json" ] || { echo "lint: $build/compile_commands.json is missing" >&2; exit 1; }
# The sources this build compiles (the browser host's need emscripten's
# headers, the Windows host's the MinGW ones: their own builds check them).
mapfile -t units < <(git ls-files '*.cpp' | grep -v '^fuzz/corpus/' | grep -v '^platform/hosts/web/' \
  | grep -v '^platform/hosts/win32/' | grep -v '_win32\.cpp$' \
  | while read -r f; do grep -q "\"file\": \"$PWD/$f\"" "$build/compile_commands.json" && echo "$f"; done)
echo "lint: clang-tidy on ${#units[@]} files"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# GCC's link-time optimisation flags in the build's commands mean nothing to clang.
printf '%s\n' "${units[@]}" | xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-ignored-optimization-argument >"$log" 2>/dev/null || true
if grep -q "warning:\|error:" "$log"; then
  grep -A3 "warning:\|error:" "$log" >&2
  echo "lint: clang-tidy found $(grep -c 'warning:\|error:' "$log") problems" >&2
  exit 1
fi
echo "lint: clean"
