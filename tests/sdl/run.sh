#!/bin/bash
# kadenzo in a real window, used as a user would: on a private Xvfb display,
# driven with xdotool and checked from screenshots (ImageMagick).
#   tests/sdl/run.sh <path-to-kadenzo>
# Types a birth date 100 days back and checks that the three curves appear,
# that F3 widens the grid, that F2 narrows it while another application
# (xmessage) has the keyboard, that Ctrl+F2 opens "Отладочная информация" and
# Enter closes it, that F1 hands the web address to the opener (a stand-in
# xdg-open first on PATH) and that Esc ends the program with exit code 0.
# With a second argument, an Xft.dpi (144, 192), the desktop is scaled: the
# window must be larger by dpi/96, clicks at scaled positions must reach the
# fields under them, the curves must appear, at an integer factor every pixel
# must be a sharp block, and Esc must end the program with exit code 0.
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing. Ends only
# the processes it started, by their ids.
set -u
kadenzo=${1:?usage: run.sh <path-to-kadenzo> [xft-dpi]}
dpi=${2:-}
kadenzo=$(realpath "$kadenzo")

source "$(dirname "$0")/e2e_lib.sh"
e2e_need Xvfb xdotool import convert
e2e_begin e2e

# A scaled desktop is a large screen: the window must fit on it whole.
screen=1280x1024x24
[[ -n "$dpi" ]] && screen=2560x1600x24
e2e_start_xvfb "$screen"
unset KADENZO_SCALE
if [[ -n "$dpi" ]]; then
  # What a desktop set to a scale puts into the root window's resources.
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s' "$dpi")" ||
    fatal "cannot set Xft.dpi on the display"
fi

# The stand-in opener: records the address it was given.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$1" > "$work/opened.tmp" && mv "$work/opened.tmp" "$work/opened"
OPENER
chmod +x "$work/bin/xdg-open"

PATH="$work/bin:$PATH" "$kadenzo" >"$work/kadenzo.out" 2>&1 &
kadenzo_pid=$!
e2e_track "$kadenzo_pid"

main_window() { window_named "$MAIN_TITLE"; }
has_main_window() { [[ -n $(main_window) ]]; }
has_box() { [[ -n $(window_named "$BOX_TITLE") ]]; }
wait_for 15 has_main_window || fatal "no window titled \"$MAIN_TITLE\" within 15 s ($(cat "$work/kadenzo.out"))"
win=$(main_window)
eval "$(xdotool getwindowgeometry --shell "$win")"
win_width=$WIDTH
win_height=$HEIGHT
echo "main window $win: ${win_width}x${win_height}"


# The chart's client area: the dialog puts the chart at (204, 24) with 10 and
# 7 pixels to the right and bottom edges, inside a one-pixel sunken edge.
# The strip above the 50-pixel legend box holds grid, band, axis and curves.
chart_x=205
chart_y=25
chart_w=$((win_width - 214 - 2))
chart_h=$((win_height - 31 - 2 - 50))

shot() {
  import -window "$win" "$work/$1.png" || fatal "screenshot $1 failed"
  convert "$work/$1.png" -crop "${chart_w}x${chart_h}+${chart_x}+${chart_y}" +repage \
    "$work/$1-chart.png"
}

# True when the chart in screenshot $1 has at least $2 pixels of each curve
# colour; with $2 = 0, when it has none of any.
curves_shown() {
  local colour n
  for colour in "#00FF00" "#0000FF" "#FF0000"; do
    n=$(count_colour "$colour" "$work/$1-chart.png")
    if [[ $2 -eq 0 ]]; then
      [[ $n -eq 0 ]] || return 1
    else
      [[ $n -ge $2 ]] || return 1
    fi
  done
}

# Takes screenshot $1 until the chart shows curves (at least $2 pixels of each
# colour, or none with 0), for up to $3 seconds.
shot_until_curves() {
  local deadline=$((SECONDS + $3))
  while :; do
    shot "$1"
    curves_shown "$1" "$2" && return 0
    ((SECONDS < deadline)) || return 1
    sleep 0.3
  done
}

# Esc ends the program with exit code 0; then the verdict.
finish() {
  xdotool key Escape
  expect_exit "$kadenzo_pid" 0 "after Esc"

  if [[ -s "$work/kadenzo.out" ]]; then
    echo "kadenzo wrote:"
    cat "$work/kadenzo.out"
  fi
  e2e_end
  exit 0
}

# --- a scaled desktop -----------------------------------------------------
# Device pixels for a layer length, as the host cuts them.
device() { awk -v n="$1" -v dpi="$dpi" 'BEGIN { printf "%d", int(n * dpi / 96 + 1e-9) }'; }

if [[ -n "$dpi" ]]; then
  [[ $win_width -eq $(device 657) && $win_height -eq $(device 335) ]] ||
    fail "at Xft.dpi $dpi the window is ${win_width}x${win_height}, not $(device 657)x$(device 335)"
  # The chart's inside, a few device pixels in from its edges.
  chart_x=$(device 207)
  chart_y=$(device 27)
  chart_w=$((win_width - chart_x - $(device 13)))
  chart_h=$((win_height - chart_y - $(device 86)))
  xdotool windowfocus --sync "$win"
  sleep 1.5
  read -r birth_day birth_month birth_year <<<"$(date -d '100 days ago' '+%-d %-m %Y')"
  # The birth day field has the focus; the month and year fields are reached
  # by clicks at the middle of each, (150, 68) and (150, 92) in layer pixels.
  xdotool type --delay 40 "$birth_day"
  xdotool mousemove --window "$win" "$(device 150)" "$(device 68)" click 1
  xdotool type --delay 40 "$birth_month"
  xdotool mousemove --window "$win" "$(device 150)" "$(device 92)" click 1
  xdotool type --delay 40 "$birth_year"
  shot_until_curves scaled 50 10 ||
    fail "at Xft.dpi $dpi, typing $birth_day.$birth_month.$birth_year with clicks between the fields shows no curves"
  if ((dpi % 96 == 0)); then
    # Sharp: every block of factor x factor pixels is one colour.
    factor=$((dpi / 96))
    convert "$work/scaled.png" -sample "$((100 / factor))%" -sample "$((100 * factor))%" \
      "$work/resampled.png"
    blurred=$(compare -metric AE "$work/scaled.png" "$work/resampled.png" null: 2>&1)
    echo "pixels that are not part of a sharp ${factor}x${factor} block: $blurred"
    [[ $blurred == 0 ]] || fail "at Xft.dpi $dpi, $blurred pixels are not sharp ${factor}x${factor} blocks"
  fi
  finish
fi

# --- the birth date: curves appear --------------------------------------
xdotool windowfocus --sync "$win"
# Grid, band and axis only at start: give the first ticks time to pass.
sleep 1.5
shot_until_curves start 0 1 || fail "the chart shows curve colours before a birth date is typed"

read -r birth_day birth_month birth_year <<<"$(date -d '100 days ago' '+%-d %-m %Y')"
# The birth day field has the focus at start; Tab moves through the fields.
xdotool type --delay 40 "$birth_day"
xdotool key Tab
xdotool type --delay 40 "$birth_month"
xdotool key Tab
xdotool type --delay 40 "$birth_year"
# The next timer tick, at most a second later, draws the curves.
shot_until_curves curves 50 10 ||
  fail "after typing $birth_day.$birth_month.$birth_year the chart lacks one of the curve colours"

# --- F3 widens the grid ---------------------------------------------------
before=$(grid_spacing "$work/curves-chart.png")
for _ in 1 2 3 4 5; do
  xdotool key F3
done
deadline=$((SECONDS + 10))
while :; do
  shot zoomed
  after=$(grid_spacing "$work/zoomed-chart.png")
  [[ $after -eq 35 || $SECONDS -ge $deadline ]] && break
  sleep 0.3
done
echo "grid spacing: $before px, after F3 x5: $after px"
[[ $before -eq 30 ]] || fail "grid spacing at start is $before px, not 30"
[[ $after -eq 35 ]] || fail "grid spacing after F3 five times is $after px, not 35"

# --- hot keys act while another application has the keyboard ------------
if command -v xmessage >/dev/null 2>&1; then
  xmessage -geometry +0+0 "another application" &
  other_pid=$!
  e2e_track "$other_pid"
  other_window() { xdotool search --class '^Xmessage$' 2>/dev/null | head -n1; }
  has_other() { [[ -n $(other_window) ]]; }
  wait_for 5 has_other || fatal "xmessage did not open a window"
  other=$(other_window)
  xdotool windowfocus --sync "$other"
  xdotool key F2 F2
  deadline=$((SECONDS + 10))
  while :; do
    shot behind
    behind=$(grid_spacing "$work/behind-chart.png")
    [[ $behind -eq 33 || $SECONDS -ge $deadline ]] && break
    sleep 0.3
  done
  echo "grid spacing after F2 x2 from another application: $behind px"
  [[ $behind -eq 33 ]] || fail "F2 pressed in another application left the grid at $behind px, not 33"
  kill "$other_pid" 2>/dev/null
  wait "$other_pid" 2>/dev/null
  xdotool windowfocus --sync "$win"
else
  echo "note: xmessage (x11-utils) is missing; hot keys from another application are not checked"
fi

# --- Ctrl+F2: the day-count box, closed with Enter -----------------------
xdotool key ctrl+F2
wait_for 5 has_box || fatal "Ctrl+F2 opened no \"$BOX_TITLE\" window"
box=$(window_named "$BOX_TITLE")
sleep 0.5
import -window "$box" "$work/box.png" || fatal "screenshot of the box failed"
text_pixels=$(convert "$work/box.png" -colorspace gray -threshold 40% -negate -format '%[fx:mean*w*h]' info:)
echo "day-count box $box: ${text_pixels%.*} dark pixels"
[[ ${text_pixels%.*} -ge 40 ]] || fail "the day-count box shows no text"
xdotool key Return
wait_for 5 eval '! has_box' || fail "Enter did not close the day-count box"

# --- F1 hands the web address to the opener ------------------------------
xdotool key F1
if wait_for 5 test -s "$work/opened"; then
  address=$(cat "$work/opened")
  echo "F1 opened: $address"
  [[ $address =~ ^http://[^/]+/kadenzo\.htm$ ]] || fail "F1 opened \"$address\""
else
  fail "F1 handed no address to xdg-open"
fi
finish
