# What the end-to-end scripts of the real window share; sourced by them, after
# `set -u`. It gives:
#   e2e_need TOOL...        exits 77 (skipped) when a tool is not installed
#   e2e_begin NAME          a work folder ($work), removed at exit unless a
#                           check failed or KEEP_SHOTS is set; fail and fatal
#   e2e_track PID           a process ended at exit, newest first
#   wait_for SECONDS CMD... runs CMD until it succeeds, up to SECONDS
#   e2e_start_xvfb [SIZE]   a private Xvfb (-displayfd); exports DISPLAY
#   e2e_start_openbox       openbox on that display, once it manages windows
#   window_named TITLE      the first X window with exactly this title
#   process_ended PID       the process is gone or a zombie waiting for us
#   expect_exit PID CODE WHEN  the process ends within 10 s with exit code
#                           CODE; WHEN ("after Esc") names the moment in
#                           the failure messages
#   count_colour #RRGGBB F  pixels of exactly that colour in image F
#   grid_spacing F          the most common distance between the chart's
#                           dotted grey grid lines in image F (a crop of
#                           the chart's rows)
#   e2e_end                 exits 1 after any failed check, else prints PASS
# Every process it starts is ended by its id, never by name.

export LC_ALL=C.UTF-8
MAIN_TITLE="Программа расчета биоритмов"
BOX_TITLE="Отладочная информация"

e2e_need() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (tools/setup-deps.sh installs it)" >&2
      exit 77
    fi
  done
}

e2e_pids=()
failures=0
e2e_cleanup() {
  local i
  for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
    kill "${e2e_pids[i]}" 2>/dev/null
    wait "${e2e_pids[i]}" 2>/dev/null
  done
  if [[ -n "${KEEP_SHOTS:-}" ]]; then
    echo "screenshots kept in $work"
  else
    rm -rf "$work"
  fi
}

e2e_begin() {
  work=$(mktemp -d "/tmp/kadenzo-$1.XXXXXX")
  trap e2e_cleanup EXIT
  trap 'exit 130' INT TERM
}

e2e_track() {
  e2e_pids+=("$1")
}

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
  KEEP_SHOTS=1
}

# Stops the run at a failure that leaves nothing sensible to check after it.
fatal() {
  echo "FAIL: $*" >&2
  KEEP_SHOTS=1
  exit 1
}

wait_for() {
  local tries=$(($1 * 20))
  shift
  for _ in $(seq 1 "$tries"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

e2e_start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
  e2e_track $!
  wait_for 5 test -s "$work/display" || fatal "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY
}

e2e_start_openbox() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  e2e_track $!
  wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_for 10 wm_running || fatal "openbox did not start: $(cat "$work/openbox.log")"
}

window_named() {
  xdotool search --name "^$1\$" 2>/dev/null | head -n1
}

process_ended() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
  [[ -z $state || $state == Z ]]
}

expect_exit() {
  if ! wait_for 10 process_ended "$1"; then
    fail "kadenzo did not end within 10 s $3"
    return
  fi
  wait "$1"
  local status=$?
  [[ $status -eq $2 ]] || fail "kadenzo exited with code $status $3, not $2"
}

count_colour() {
  convert "$2" -format %c histogram:info:- | awk -v colour="$1" '
    toupper($0) ~ colour { sub(":", "", $1); total += $1 } END { print total + 0 }'
}

# A column is a grid line when a quarter of its pixels are the grid grey.
grid_spacing() {
  convert "$1" txt:- | awk -v height="$(identify -format %h "$1")" '
    /#B8B8B8/ { split($1, xy, /[,:]/); grey[xy[1]]++ }
    END {
      last = -1
      for (x = 0; x < 4096; x++) {
        if (grey[x] * 4 < height) continue
        if (last >= 0) gaps[x - last]++
        last = x
      }
      for (g in gaps) if (gaps[g] > best) { best = gaps[g]; spacing = g }
      print spacing + 0
    }'
}

e2e_end() {
  if ((failures > 0)); then
    exit 1
  fi
  echo "PASS"
}
