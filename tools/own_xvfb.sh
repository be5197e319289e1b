# Sourced by the measuring scripts: starts an Xvfb of the script's own on the
# first free display from :140 (so nothing else moves the pointer meanwhile),
# adds its pid to the caller's `pids` array and exports DISPLAY.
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
