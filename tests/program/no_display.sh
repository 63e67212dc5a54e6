#!/usr/bin/env bash
# With no display reachable, the program says so in one line, tells how to run
# it under Xvfb, naming the program as it was started, and exits with code 1
# instead of hanging or crashing.
set -u
program=$1
err=$(mktemp)
bin=$(mktemp -d)
trap 'rm -rf "$err" "$err.path" "$bin"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY KADENZO_HOST=sdl timeout 20 "$program" 2>"$err" >/dev/null
code=$?
lines=$(wc -l <"$err")
if [[ $code -ne 1 ]]; then
  echo "exit code $code, want 1"; cat "$err"; exit 1
fi
if [[ $lines -ne 1 ]] || ! grep -q "no display" "$err" || ! grep -q "xvfb-run" "$err"; then
  echo "want one line naming the missing display and xvfb-run, got:"; cat "$err"; exit 1
fi
if ! grep -qF "xvfb-run -a $program" "$err"; then
  echo "want the suggestion to name $program, got:"; cat "$err"; exit 1
fi
# Started by another name from PATH, as a desktop entry's Exec line does.
ln -s "$(realpath "$program")" "$bin/biorhythms"
env -u DISPLAY -u WAYLAND_DISPLAY KADENZO_HOST=sdl PATH="$bin:$PATH" timeout 20 biorhythms \
  2>"$err.path" >/dev/null
if ! grep -qE "xvfb-run -a biorhythms\$" "$err.path"; then
  echo "started as biorhythms, the suggestion names something else:"; cat "$err.path"; exit 1
fi
echo "ok: $(cat "$err")"
