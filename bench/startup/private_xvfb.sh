# shellcheck shell=bash
# Sourced by the start-up benchmarks: a work folder ($work) and a private
# Xvfb with a black background and no window manager, both gone at exit.
#   start_private_xvfb NAME SCREEN
# Exports DISPLAY and unsets WAYLAND_DISPLAY and KADENZO_SCALE, so that every
# program under test draws on that server at scale 1.

start_private_xvfb() {
  work=$(mktemp -d "/tmp/kadenzo-$1.XXXXXX")
  xvfb_pid=
  trap stop_private_xvfb EXIT
  Xvfb -displayfd 3 -screen 0 "$2" -br -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.05
  done
  if [[ ! -s "$work/display" ]]; then
    echo "Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY KADENZO_SCALE
}

stop_private_xvfb() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
