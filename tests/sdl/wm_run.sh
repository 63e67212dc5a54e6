#!/bin/bash
# kadenzo under a window manager (openbox on a private Xvfb), used as a user
# would with xdotool and checked from screenshots (ImageMagick):
#   - a quick click into the next period field moves the focus there;
#   - Ctrl+F2 pressed while another application is in front opens the
#     day-count box on top, with the keyboard, and its caption in full;
#   - a second box stacks on the first, and closing it with Enter gives the
#     keyboard to the first;
#   - Esc then ends the program with exit code 0.
#   tests/sdl/wm_run.sh <path-to-kadenzo>
# Exits 77 (skipped) when openbox, Xvfb, xdotool, xmessage or ImageMagick is
# missing. Ends only the processes it started, by their ids.
set -u
kadenzo=${1:?usage: wm_run.sh <path-to-kadenzo>}
kadenzo=$(realpath "$kadenzo")

for tool in openbox Xvfb xdotool xmessage xprop import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed" >&2
    exit 77
  fi
done

export LC_ALL=C.UTF-8
MAIN_TITLE="Программа расчета биоритмов"
BOX_TITLE="Отладочная информация"

work=$(mktemp -d /tmp/kadenzo-wm.XXXXXX)
pids=()
kadenzo_pid=
cleanup() {
  local i
  # Newest first, so that the X server goes last.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
  if [[ -n "${KEEP_SHOTS:-}" ]]; then
    echo "screenshots kept in $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
fatal() {
  echo "FAIL: $*" >&2
  KEEP_SHOTS=1
  exit 1
}

# Waits up to $1 seconds for a command to succeed.
wait_for() {
  local tries=$(($1 * 20))
  shift
  for _ in $(seq 1 "$tries"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  2>"$work/xvfb.log" &
pids+=($!)
wait_for 5 test -s "$work/display" || fatal "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { [[ -n $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o 'window id') ]]; }
wait_for 10 wm_running || fatal "openbox did not start: $(cat "$work/openbox.log")"

"$kadenzo" >"$work/kadenzo.out" 2>&1 &
kadenzo_pid=$!
pids+=("$kadenzo_pid")

window_named() { xdotool search --name "^$1\$" 2>/dev/null; }
active_window() { xdotool getactivewindow 2>/dev/null; }
has_main() { [[ -n $(window_named "$MAIN_TITLE") ]]; }
wait_for 15 has_main || fatal "no window titled \"$MAIN_TITLE\" ($(cat "$work/kadenzo.out"))"
win=$(window_named "$MAIN_TITLE" | head -n1)
is_active() { [[ $(active_window) == "$1" ]]; }
wait_for 5 is_active "$win" || fatal "the main window did not get the keyboard at start"
eval "$(xdotool getwindowgeometry --shell "$win")"
chart_w=$((WIDTH - 216))

read -r birth_day birth_month birth_year <<<"$(date -d '100 days ago' '+%-d %-m %Y')"
xdotool type --delay 40 "$birth_day"
xdotool key Tab
xdotool type --delay 40 "$birth_month"
xdotool key Tab
xdotool type --delay 40 "$birth_year"

# --- a quick click into the next field --------------------------------------
# The physical period field spans y 244..266 of the client area, the
# intellectual one 268..290. A second click a quarter second after the first,
# 20 pixels lower, is no double click: the focus moves, and the 0 typed makes
# the intellectual period 0, whose curve runs along the chart's top row.
xdotool mousemove --window "$win" 140 258 click 1
sleep 0.25
xdotool mousemove --window "$win" 140 278 click 1
xdotool key ctrl+a
xdotool type "0"
# Pixels of one colour (#RRGGBB) in the top row of the chart.
top_row() {
  convert "$work/$1.png" -crop "${chart_w}x1+205+25" +repage -format %c histogram:info:- |
    awk -v colour="$2" 'toupper($0) ~ colour { sub(":", "", $1); n += $1 } END { print n + 0 }'
}
flat_blue() {
  import -window "$win" "$work/period.png" 2>/dev/null &&
    (($(top_row period '#0000FF') > chart_w / 2))
}
if wait_for 5 flat_blue; then
  green=$(top_row period '#00FF00')
  ((green < 20)) || fail "the physical curve changed too: $green green pixels along the top"
else
  fail "the 0 typed after a quick click did not reach the intellectual period"
fi

# --- Ctrl+F2 from another application -----------------------------------
xmessage -geometry +0+0 "another application" &
pids+=($!)
other_window() { xdotool search --class '^Xmessage$' 2>/dev/null | head -n1; }
has_other() { [[ -n $(other_window) ]]; }
wait_for 5 has_other || fatal "xmessage did not open a window"
other=$(other_window)
xdotool windowactivate --sync "$other"
wait_for 5 is_active "$other" || fatal "openbox did not activate xmessage"

xdotool key ctrl+F2
has_box() { [[ $(window_named "$BOX_TITLE" | wc -l) -ge $1 ]]; }
wait_for 5 has_box 1 || fatal "Ctrl+F2 opened no \"$BOX_TITLE\" window"
box=$(window_named "$BOX_TITLE" | head -n1)
wait_for 5 is_active "$box" || fail "the box did not take the keyboard from the other application"
top_client() { xprop -root _NET_CLIENT_LIST_STACKING | awk '{ print $NF }'; }
[[ $(($(top_client))) -eq $box ]] || fail "the box is not on top of the other windows"
import -window root "$work/box.png"

# The caption is shown in full: the title's text in the box's title bar is as
# wide as in a title bar with room to spare. Title text is the theme's white.
title_text_width() {
  local window=$1 shot=$2 x y width
  read -r x y width < <(xwininfo -id "$window" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } END { print x, y, w }')
  # The label lies between the window icon and the buttons; the title bar
  # ends just above the client area.
  convert "$work/$shot.png" -crop "$((width - 84))x16+$((x + 24))+$((y - 18))" +repage \
    "$work/$shot-title.png" &&
    convert "$work/$shot-title.png" -colorspace gray -threshold 85% -trim -format %w info: \
      2>/dev/null
}
box_text=$(title_text_width "$box" box)

# --- a second box stacks; Enter closes it and the first takes the keys ---
xdotool key ctrl+F2
wait_for 5 has_box 2 || fatal "a second Ctrl+F2 opened no second box"
second=$(window_named "$BOX_TITLE" | grep -v "^$box\$" | head -n1)
wait_for 5 is_active "$second" || fail "the second box did not take the keyboard"
xdotool key Return
wait_for 5 eval '! has_box 2' || fail "Enter did not close the second box"
wait_for 5 is_active "$box" || fail "closing the second box did not activate the first ($(active_window))"
xdotool key Return
wait_for 5 eval '! has_box 1' || fail "Enter did not close the first box"
wait_for 5 is_active "$win" || fail "closing the last box did not activate the main window"

# The reference: the same caption on a window with room to spare.
xprop -id "$other" -f _NET_WM_NAME 8u -set _NET_WM_NAME "$BOX_TITLE"
xdotool windowsize "$other" 700 100
xdotool windowactivate --sync "$other"
sleep 0.5
import -window root "$work/reference.png"
reference_text=$(title_text_width "$other" reference)
echo "caption text: ${box_text:-?} px in the box, ${reference_text:-?} px with room to spare"
if [[ -z $box_text || -z $reference_text || $reference_text -lt 100 ]]; then
  fail "could not find the caption's text in the title bars"
elif ((box_text < reference_text - 2)); then
  fail "the box's title bar cuts its caption short"
fi

# --- Esc ends the program ---------------------------------------------------
xdotool windowactivate --sync "$win"
xdotool key Escape
ended() { ! kill -0 "$kadenzo_pid" 2>/dev/null || [[ $(cut -d' ' -f3 "/proc/$kadenzo_pid/stat") == Z ]]; }
if wait_for 10 ended; then
  wait "$kadenzo_pid"
  status=$?
  [[ $status -eq 0 ]] || fail "kadenzo exited with code $status after Esc"
else
  fail "Esc did not end kadenzo"
fi

if ((failures > 0)); then
  KEEP_SHOTS=1
  exit 1
fi
echo "PASS"
