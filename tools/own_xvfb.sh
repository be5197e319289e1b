# Sourced by the measuring scripts: starts an Xvfb of the script's own on the
# first free display from :140 (so nothing else moves the pointer meanwhile),
# adds its pid to the caller's `pids` array and exports DISPLAY; and (below)
# the work folder, the X tools and the checks they share.
# -noreset: a server that resets when its last client leaves refuses a
# program that connects during the reset.
start_own_xvfb() {  # $1: the script's name for messages, $2: the log file, $3: the screen (1280x1024x24)
  local n screen=${3:-1280x1024x24}
  for n in $(seq 140 199); do
    { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
    Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset >"$2" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    export DISPLAY=":$n"
    return 0
  done
  echo "$1: no free display number" >&2
  return 1
}

# A work folder for the caller (`work`), removed at exit together with
# everything the script started: the pids in the caller's `pids`, and those
# listed in $work/started (the programs x_probe started, by the pids it
# printed).
make_work_folder() {
  work=$(mktemp -d)
  pids=()
  trap remove_work_folder EXIT
}
remove_work_folder() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -f "$work/started" ]; then
    while read -r p; do kill "$p" 2>/dev/null || true; done <"$work/started"
  fi
  rm -rf "$work"
}

# The bare SDL window and the screen probe, built into $work.
build_x_tools() {  # $1: the tools folder
  # shellcheck disable=SC2046
  cc -O2 -Wall -o "$work/bare_sdl_window" "$1/bare_sdl_window.c" $(sdl2-config --cflags --libs)
  cc -O2 -Wall -o "$work/x_probe" "$1/x_probe.c" -lX11 -lXtst
}

# Ends the script with status 1 and says why unless $2 is an executable
# program and every later argument a command on PATH (or a path).
require_program_and_tools() {  # $1: the script's name, $2: the program, $3...: the tools
  local name=$1 binary=$2 tool
  shift 2
  [ -x "$binary" ] || { echo "$name: no program at $binary (build it first)" >&2; exit 1; }
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$name: $tool is missing (tools/setup.sh installs it)" >&2; exit 1; }
  done
}
