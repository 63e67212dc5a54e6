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
source "$(dirname "$0")/e2e_lib.sh"
e2e_need openbox Xvfb xdotool xmessage xprop xwininfo import convert
e2e_begin wm
e2e_start_xvfb
e2e_start_openbox

"$kadenzo" >"$work/kadenzo.out" 2>&1 &
kadenzo_pid=$!
e2e_track "$kadenzo_pid"

windows_named() { xdotool search --name "^$1\$" 2>/dev/null; }
active_window() { xdotool getactivewindow 2>/dev/null; }
has_main() { [[ -n $(window_named "$MAIN_TITLE") ]]; }
wait_for 15 has_main || fatal "no window titled \"$MAIN_TITLE\" ($(cat "$work/kadenzo.out"))"
win=$(window_named "$MAIN_TITLE")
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
e2e_track $!
other_window() { xdotool search --class '^Xmessage$' 2>/dev/null | head -n1; }
has_other() { [[ -n $(other_window) ]]; }
wait_for 5 has_other || fatal "xmessage did not open a window"
other=$(other_window)
xdotool windowactivate --sync "$other"
wait_for 5 is_active "$other" || fatal "openbox did not activate xmessage"

xdotool key ctrl+F2
has_box() { [[ $(windows_named "$BOX_TITLE" | wc -l) -ge $1 ]]; }
wait_for 5 has_box 1 || fatal "Ctrl+F2 opened no \"$BOX_TITLE\" window"
box=$(window_named "$BOX_TITLE")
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
second=$(windows_named "$BOX_TITLE" | grep -v "^$box\$" | head -n1)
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
expect_exit "$kadenzo_pid" 0 "after Esc"

e2e_end
