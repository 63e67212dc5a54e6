#!/usr/bin/env bash
# With no display reachable, the program says so in one line, tells how to run
# it under Xvfb, and exits with code 1 instead of hanging or crashing.
set -u
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY KADENZO_HOST=sdl timeout 20 "$program" 2>"$err" >/dev/null
code=$?
lines=$(wc -l <"$err")
if [[ $code -ne 1 ]]; then
  echo "exit code $code, want 1"; cat "$err"; exit 1
fi
if [[ $lines -ne 1 ]] || ! grep -q "no display" "$err" || ! grep -q "xvfb-run" "$err"; then
  echo "want one line naming the missing display and xvfb-run, got:"; cat "$err"; exit 1
fi
echo "ok: $(cat "$err")"
