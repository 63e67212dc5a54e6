#!/bin/bash
# The edit fields' context menu in a real window, used as a user would: on a
# private Xvfb display under a window manager (openbox), driven with xdotool,
# the clipboard filled and read with xclip.
#   tests/sdl/edit_menu.sh <path-to-kadenzo>
# Right-clicks the physical period field and checks that the menu appears at
# the pointer in the menu colours, that Esc closes it, and that choosing
# "Вставить" with the mouse pastes what xclip put in the clipboard.
# Exits 77 (skipped) when a tool is missing. Ends only the processes it
# started, by their ids.
set -u
kadenzo=${1:?usage: edit_menu.sh <path-to-kadenzo>}
kadenzo=$(realpath "$kadenzo")
source "$(dirname "$0")/e2e_lib.sh"
e2e_need Xvfb xdotool import convert xclip openbox xprop
e2e_begin menu
e2e_start_xvfb
e2e_start_openbox

"$kadenzo" >"$work/kadenzo.out" 2>&1 &
kadenzo_pid=$!
e2e_track "$kadenzo_pid"

main_window() { window_named "$MAIN_TITLE"; }
has_main_window() { [[ -n $(main_window) ]]; }
wait_for 15 has_main_window || fatal "no window titled \"$MAIN_TITLE\" within 15 s"
win=$(main_window)
# The window is found by its title before it is mapped. Once openbox has
# framed and activated it, it stays where the geometry below says.
is_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$win" ]]; }
wait_for 10 is_active || fatal "the main window did not become the active window"
eval "$(xdotool getwindowgeometry --shell "$win")"
win_x=$X
win_y=$Y

# The physical period field: 78, 150 dialog units, 60 x 22 pixels from
# (117, 243) of the client area. The pointer goes to its middle.
field_x=140
field_y=254
# The menu's rows, from its top edge: a 3-pixel edge, then "Отменить" (17),
# a separator (9), "Вырезать", "Копировать" and "Вставить" (17 each).
paste_y=$((3 + 17 + 9 + 17 + 17 + 8))

menu_colour() {  # #RRGGBB of the menu's face, 10 pixels right and 30 down of the pointer
  import -window root "$work/$1.png" || fatal "screenshot $1 failed"
  convert "$work/$1.png" -crop "1x1+$((win_x + field_x + 70))+$((win_y + field_y + 30))" \
    -format '%[hex:p{0,0}]' info:-
}

# --- right-click opens the menu at the pointer; Esc closes it -------------
before=$(menu_colour before)
xdotool mousemove --window "$win" "$field_x" "$field_y" click 3
menu_open() { [[ $(menu_colour open) == C0C0C0 ]]; }
if wait_for 5 menu_open; then
  echo "the menu opened (under it before: #$before)"
else
  fatal "right-click opened no menu at the pointer (pixel #$(menu_colour open))"
fi
xdotool key Escape
menu_closed() { [[ $(menu_colour closed) == "$before" ]]; }
wait_for 5 menu_closed || fail "Esc did not close the menu"

# --- "Вставить" pastes what xclip put in the clipboard --------------------
xdotool mousemove --window "$win" "$field_x" "$field_y" click 1
xdotool key ctrl+a
printf '31' | xclip -selection clipboard
xdotool mousemove --window "$win" "$field_x" "$field_y" click 3
wait_for 5 menu_open || fatal "the second right-click opened no menu"
xdotool mousemove --window "$win" $((field_x + 30)) $((field_y + paste_y))
sleep 0.2
xdotool click 1
wait_for 5 menu_closed || fail "choosing \"Вставить\" did not close the menu"
# What the field holds now, read back through the clipboard.
printf 'x' | xclip -selection clipboard
xdotool key ctrl+a ctrl+c
field_is_31() { [[ $(xclip -o -selection clipboard 2>/dev/null) == 31 ]]; }
if wait_for 5 field_is_31; then
  echo "\"Вставить\" pasted the clipboard"
else
  fail "after \"Вставить\" the field holds \"$(xclip -o -selection clipboard 2>/dev/null)\", not \"31\""
fi

if ! kill -0 "$kadenzo_pid" 2>/dev/null; then
  fail "kadenzo ended during the test: $(cat "$work/kadenzo.out")"
fi
e2e_end
