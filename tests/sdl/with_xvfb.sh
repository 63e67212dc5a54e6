#!/bin/bash
# Runs a command on a private Xvfb display and ends that Xvfb afterwards.
#   with_xvfb.sh <command> [args...]
# Xvfb picks a free display number itself (-displayfd). Exits 77 (skipped)
# when Xvfb or xdotool is not installed (Debian: xvfb xdotool).
set -u

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (Debian: apt-get install xvfb xdotool)" >&2
    exit 77
  fi
done

work=$(mktemp -d /tmp/kadenzo-xvfb.XXXXXX)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb_pid=$!

for _ in $(seq 1 100); do
  if [ -s "$work/display" ]; then
    break
  fi
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb gave no display number within 5 seconds" >&2
  exit 1
fi

DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY
"$@"
