#!/bin/bash
# kadenzo on an ordinary but unkind desktop, in a real window on Xvfb under
# openbox, driven with xdotool and read back with xclip:
#   tests/sdl/desktop.sh <path-to-kadenzo> <path-to-selection_owner>
# - only the URW fonts (fontconfig file of the test's own): labels are drawn;
# - no fonts at all: a message box names the package, and the exit code is 1;
# - a 4 MB clipboard sent in increments: Ctrl+V puts its first 30,000
#   characters into a field (read back as PRIMARY after Ctrl+A);
# - a middle click pastes PRIMARY at the click point;
# - a second instance, whose hot keys the first holds: F3 and Ctrl+F2 do
#   nothing in it, also once the first has gone and it has the keyboard.
# Exits 77 (skipped) when a tool is missing. Ends only the processes it
# started, by their ids.
set -u
kadenzo=$(realpath "${1:?usage: desktop.sh <kadenzo> <selection_owner>}")
owner_tool=$(realpath "${2:?usage: desktop.sh <kadenzo> <selection_owner>}")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/e2e_lib.sh"
e2e_need Xvfb xdotool xwininfo import convert compare xclip openbox xprop
e2e_begin desktop

has_window() { [[ -n $(window_named "$1") ]]; }
# PRIMARY as xclip reads it, once the program has offered it (key presses
# are still on their way when xdotool returns): up to 5 seconds.
read_primary() {
  local text
  for _ in $(seq 1 50); do
    text=$(timeout 5 xclip -o -selection primary 2>/dev/null) && [[ -n $text ]] && break
    sleep 0.1
  done
  printf '%s' "$text"
}
# Dark pixels (text) in a region WxH+X+Y of a screenshot.
dark_pixels() {
  local n
  n=$(convert "$1" -crop "$2" +repage -colorspace gray -threshold 50% -negate \
    -format '%[fx:mean*w*h]' info:)
  echo "${n%.*}"
}

e2e_start_xvfb
e2e_start_openbox

# Starts kadenzo with the environment given as arguments; sets kadenzo_pid.
start_kadenzo() {
  env "$@" "$kadenzo" >>"$work/kadenzo.out" 2>&1 &
  kadenzo_pid=$!
  e2e_track "$kadenzo_pid"
}

# --- only the URW fonts: the labels are drawn -------------------------------
sed "s|@CACHE@|$work/fontconfig|" "$here/urw-fonts.conf" >"$work/urw.conf"
start_kadenzo FONTCONFIG_FILE="$work/urw.conf"
wait_for 15 has_window "$MAIN_TITLE" || fatal "no main window with the URW fonts"
win=$(window_named "$MAIN_TITLE")
sleep 1
import -window "$win" "$work/urw.png"
# The labels "День", "Месяц", "Год" ... left of the fields.
labels=$(dark_pixels "$work/urw.png" 100x280+14+40)
echo "URW fonts: $labels dark pixels in the labels"
((labels >= 300)) || fail "with only the URW fonts the labels are not drawn ($labels dark pixels)"
xdotool windowfocus --sync "$win" key Escape
expect_exit "$kadenzo_pid" 0 "after Esc (URW fonts)"

# --- no fonts at all: a message that names the package, exit code 1 ----------
start_kadenzo FONTCONFIG_FILE="$here/../gdi/empty-fonts.conf"
# xdotool does not match the title SDL gives its message box; xwininfo does.
no_font_box() { xwininfo -root -tree 2>/dev/null | awk '/"Kadenzo: нет шрифта/ { print $1; exit }'; }
has_no_font_box() { [[ -n $(no_font_box) ]]; }
if wait_for 10 has_no_font_box; then
  box=$(no_font_box)
  sleep 0.5
  import -window "$box" "$work/no-font.png"
  # The box is dark with light text: count what is light.
  light=$(convert "$work/no-font.png" -colorspace gray -threshold 60% -format '%[fx:mean*w*h]' info:)
  echo "no fonts: message box with ${light%.*} light pixels"
  ((${light%.*} >= 500)) || fail "the no-font message box shows no text"
  xdotool windowfocus --sync "$box" key Return
else
  fail "no message box titled \"Kadenzo: нет шрифта\" without fonts"
fi
expect_exit "$kadenzo_pid" 1 "after the no-font message"
grep -q "fonts-dejavu-core" "$work/kadenzo.out" || fail "no line on stderr names the package"

# --- the clipboard and PRIMARY in the real window ----------------------------
start_kadenzo
wait_for 15 has_window "$MAIN_TITLE" || fatal "no main window"
win=$(window_named "$MAIN_TITLE")
xdotool windowfocus --sync "$win"
sleep 0.5
"$owner_tool" serve incr 4194304 >"$work/owner.id" &
e2e_track $!
wait_for 5 test -s "$work/owner.id" || fatal "the owner program did not take CLIPBOARD"
# The birth day field has the keyboard at start.
xdotool key ctrl+v ctrl+a
pasted=$(read_primary)
echo "4 MB clipboard: ${#pasted} characters reached the field"
expected=$(printf '0123456789%.0s' $(seq 1 3000))
[[ "$pasted" == "$expected" ]] || fail "Ctrl+V of 4 MB put ${#pasted} characters in the field, not the first 30,000"
[[ $(timeout 5 "$owner_tool" owner CLIPBOARD) == $(cat "$work/owner.id") ]] ||
  fail "after the paste CLIPBOARD no longer belongs to the owner program"
import -window "$win" "$work/pasted.png"

# A middle click on the birth month field pastes PRIMARY where it is clicked.
printf 'Ж12' | xclip -i -selection primary
eval "$(xdotool getwindowgeometry --shell "$win")"
# The month field: dialog units (80, 35, 40 x 14) at 1.5 x 1.625 pixels each.
xdotool mousemove --window "$win" 150 64 click 2
sleep 0.3
xdotool key ctrl+a
month=$(read_primary)
echo "middle click pasted: $month"
[[ "$month" == "Ж12" ]] || fail "a middle click on an empty field pasted \"$month\", not \"Ж12\""
import -window "$win" "$work/middle.png"
xdotool key Escape
expect_exit "$kadenzo_pid" 0 "after Esc (clipboard)"

# --- a second instance: the first holds the hot keys -------------------------
start_kadenzo
first=$kadenzo_pid
wait_for 15 has_window "$MAIN_TITLE" || fatal "no first window"
first_win=$(window_named "$MAIN_TITLE")
start_kadenzo
second=$kadenzo_pid
two_windows() { (($(xdotool search --name "^$MAIN_TITLE\$" | wc -l) >= 2)); }
wait_for 15 two_windows || fatal "no second window"
second_win=$(xdotool search --name "^$MAIN_TITLE\$" | grep -vx "$first_win" | head -n1)
# The first goes; the second keeps hot keys it never got.
xdotool windowfocus --sync "$first_win" key Escape
expect_exit "$first" 0 "after Esc (first instance)"
xdotool windowactivate --sync "$second_win" 2>/dev/null || xdotool windowfocus --sync "$second_win"
sleep 1.2
chart=440x280+210+30
import -window "$second_win" "$work/second-before.png"
xdotool key F3 F3 F3
sleep 1.2
import -window "$second_win" "$work/second-after.png"
convert "$work/second-before.png" -crop "$chart" +repage "$work/chart-before.png"
convert "$work/second-after.png" -crop "$chart" +repage "$work/chart-after.png"
changed=$(compare -metric AE "$work/chart-before.png" "$work/chart-after.png" null: 2>&1)
echo "second instance: $changed chart pixels changed after F3"
[[ ${changed%% *} == 0 ]] || fail "F3 changed the second instance's chart ($changed pixels)"
xdotool key ctrl+F2
sleep 1
has_window "$BOX_TITLE" && fail "Ctrl+F2 opened a day-count box in the second instance"
xdotool key Escape
expect_exit "$second" 0 "after Esc (second instance)"
if grep -E "Sanitizer|runtime error" "$work/kadenzo.out"; then
  fail "a sanitizer reported an error"
fi

e2e_end
