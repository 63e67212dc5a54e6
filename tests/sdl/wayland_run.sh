#!/bin/bash
# kadenzo as a native Wayland client, used as a user would: on sway, headless
# (no XWayland), typed into with wtype, checked from screenshots (grim), from
# sway's window tree (swaymsg) and from the client's own protocol log
# (WAYLAND_DEBUG).
#   tests/sdl/wayland_run.sh <path-to-kadenzo>
# Checks that, with only WAYLAND_DISPLAY set, the window appears with its
# title, that typing a birth date draws the three curves, that F3 zooms while
# the window has the keyboard, that Ctrl+F2 opens "Отладочная информация" as a
# child of the main window (xdg_toplevel.set_parent), that after Enter closes
# it the main window has the keyboard again and F3 works without a click, and
# that Esc ends the program with exit code 0. Then that a window SDL cannot
# give pixels ends the program with one line and exit code 1, that a dead
# DISPLAY beside a live compositor still brings the window up on Wayland, and
# that no compositor at all gives the "no display" line. Last, on weston
# (X11 backend on a private Xvfb, no XWayland), which leaves decorations to
# the client, that libdecor's plugin draws the title bar.
# sway refuses to run as root: as root, it runs as the user nobody.
# Exits 77 (skipped) when sway, wtype, grim, weston, Xvfb, xdotool or
# ImageMagick is missing. Ends only the processes it started, by their ids.
set -u
kadenzo=${1:?usage: wayland_run.sh <path-to-kadenzo>}
kadenzo=$(realpath "$kadenzo")

source "$(dirname "$0")/e2e_lib.sh"
e2e_need sway swaymsg wtype grim convert weston Xvfb xdotool import setpriv
e2e_begin wayland
chmod 755 "$work"

# --- the compositor: sway, headless -----------------------------------------
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  chown nobody "$XDG_RUNTIME_DIR" || fatal "cannot hand the runtime folder to the user nobody"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# Windows of the program float at their own size, as on a stacking desktop.
cat >"$work/sway.config" <<'CONFIG'
xwayland disable
output HEADLESS-1 resolution 1024x768 position 0 0
for_window [app_id="org.kadenzo.Kadenzo"] floating enable
CONFIG
"${as_user[@]}" env -i PATH="$PATH" HOME="$XDG_RUNTIME_DIR" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
sway_pid=$!
e2e_track "$sway_pid"
compositor_up() {
  kill -0 "$sway_pid" 2>/dev/null || fatal "sway ended: $(tail -n 5 "$work/sway.log")"
  local socket
  socket=$(find "$XDG_RUNTIME_DIR" -name 'wayland-*' -type s | head -n1)
  ipc=$(find "$XDG_RUNTIME_DIR" -name 'sway-ipc.*.sock' -type s | head -n1)
  [[ -n $socket && -n $ipc ]] && WAYLAND_DISPLAY=$(basename "$socket")
}
wait_for 15 compositor_up || fatal "sway did not start within 15 s: $(tail -n 5 "$work/sway.log")"
export WAYLAND_DISPLAY SWAYSOCK=$ipc
unset DISPLAY

# Keys through a virtual keyboard. sway hands the client a new keyboard for
# each wtype, and keys sent at once with it are lost: a short pause first.
type_keys() { wtype -s 300 -d 40 "$@"; }
key() {
  local args=() k
  for k in "$@"; do
    case $k in
      ctrl+*) args+=(-M ctrl -k "${k#ctrl+}" -m ctrl) ;;
      *) args+=(-k "$k") ;;
    esac
  done
  type_keys "${args[@]}"
}
# The title of the window that has the keyboard, from sway's window tree.
focused_title() {
  swaymsg -t get_tree | awk '/"focused": true/ { found = 1 }
    found && /"name":/ { sub(/.*"name": "/, ""); sub(/",?$/, ""); print; exit }'
}

# --- the program, on Wayland only ------------------------------------------
# Under AddressSanitizer, leaks are not checked here: SDL 2.26's Wayland
# driver and Mesa's EGL leave allocations behind at exit, and EGL is unloaded
# before the report, so its frames cannot be named in a suppression. The
# layer's own allocations are checked by the tests on X11 and headless.
if [[ -n ${ASAN_OPTIONS:-} ]]; then
  export ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0
fi
# Runs kadenzo with the environment given ("NAME=value"...), its output and
# protocol log in $work/<log>.out and $work/<log>.log.
log=kadenzo
run_kadenzo() {
  env WAYLAND_DEBUG=client "$@" "$kadenzo" >"$work/$log.out" 2>"$work/$log.log" &
  kadenzo_pid=$!
  e2e_track "$kadenzo_pid"
}
run_kadenzo
# The protocol log: the client's requests, with the objects they name.
sent() { grep -a -- "-> $1" "$work/$log.log"; }
toplevel_titled() {
  sent 'xdg_toplevel@[0-9]*\.set_title("'"$1"'")' | tail -n1 | sed -E 's/.*(xdg_toplevel@[0-9]+).*/\1/'
}
main_mapped() {
  [[ -n $(toplevel_titled "$MAIN_TITLE") ]] && sent 'wl_surface@[0-9]*\.attach(wl_buffer' >/dev/null
}
wait_for 15 main_mapped ||
  fatal "no toplevel titled \"$MAIN_TITLE\" with pixels within 15 s ($(grep -av '^\[' "$work/$log.log"))"
main_toplevel=$(toplevel_titled "$MAIN_TITLE")
echo "main window: $main_toplevel"

shot() {
  grim "$work/$1.png" || fatal "screenshot $1 failed"
}
# Pixels of one exact colour (#RRGGBB) in an image.
# The chart is where its dotted grey grid lines are. Crops screenshot $1.
crop_chart() {
  local box
  box=$(convert "$work/$1.png" -fill black +opaque "#B8B8B8" -trim -format '%wx%h%O' info:)
  convert "$work/$1.png" -crop "$box" +repage "$work/$1-chart.png"
}
# The most common distance between the grid lines in the chart of $1.
chart_grid_spacing() {
  crop_chart "$1"
  grid_spacing "$work/$1-chart.png"
}
curves_shown() {
  local colour n
  for colour in "#00FF00" "#0000FF" "#FF0000"; do
    n=$(count_colour "$colour" "$work/$1.png")
    [[ $n -ge $2 ]] || return 1
  done
}
# Takes screenshot $1 until the grid spacing is $2, for up to $3 seconds.
shot_until_spacing() {
  local deadline=$((SECONDS + $3))
  while :; do
    shot "$1"
    spacing=$(chart_grid_spacing "$1")
    [[ $spacing -eq $2 ]] && return 0
    ((SECONDS < deadline)) || return 1
    sleep 0.3
  done
}

wait_for 5 eval '[[ $(focused_title) == "$MAIN_TITLE" ]]' ||
  fatal "sway shows no window titled \"$MAIN_TITLE\" with the keyboard (focused: $(focused_title))"
shot start

# --- the birth date: curves appear ------------------------------------------
read -r birth_day birth_month birth_year <<<"$(date -d '100 days ago' '+%-d %-m %Y')"
type_keys "$birth_day" -k Tab "$birth_month" -k Tab "$birth_year"
deadline=$((SECONDS + 10))
until shot curves && curves_shown curves 50; do
  ((SECONDS < deadline)) || break
  sleep 0.3
done
curves_shown curves 50 ||
  fail "after typing $birth_day.$birth_month.$birth_year the chart lacks one of the curve colours"

# --- F3 zooms while the window has the keyboard -----------------------------
before=$(chart_grid_spacing curves)
[[ $before -eq 30 ]] || fail "grid spacing at start is $before px, not 30"
key F3 F3 F3 F3 F3
shot_until_spacing zoomed 35 10 || fail "grid spacing after F3 five times is $spacing px, not 35"
echo "grid spacing: $before px, after F3 x5: $spacing px"

# --- Ctrl+F2: the box, a child of the main window ---------------------------
key ctrl+F2
has_box() { [[ -n $(toplevel_titled "$BOX_TITLE") ]]; }
wait_for 5 has_box || fatal "Ctrl+F2 opened no \"$BOX_TITLE\" toplevel"
box_toplevel=$(toplevel_titled "$BOX_TITLE")
sleep 0.5
shot box
sent "$box_toplevel\\.set_parent($main_toplevel)" >/dev/null ||
  fail "the box ($box_toplevel) is not given the main window ($main_toplevel) as its parent"
key Return
# The box's surface: the one its shell surface was made for.
box_surface=$(awk -v toplevel="$box_toplevel" '
  /-> xdg_wm_base@[0-9]+\.get_xdg_surface/ { match($0, /wl_surface@[0-9]+/); surface = substr($0, RSTART, RLENGTH) }
  index($0, "-> " toplevel ".set_title(") { print surface; exit }' "$work/kadenzo.log")
echo "box: $box_toplevel on $box_surface"
box_gone() { sent "$box_surface\\.attach(nil" >/dev/null; }
wait_for 5 box_gone || fatal "Enter did not close the day-count box"
# Back on the main window without a click: it has the keyboard, F3 zooms on.
wait_for 5 eval '[[ $(focused_title) == "$MAIN_TITLE" ]]' ||
  fail "after the box closed, \"$(focused_title)\" has the keyboard, not the main window"
key F3
shot_until_spacing after-box 36 10 ||
  fail "after the box closed, F3 left the grid at $spacing px, not 36 (no keyboard?)"

# --- Esc ends the program with exit code 0 ----------------------------------
key Escape
expect_exit "$kadenzo_pid" 0 "after Esc"

# Expects kadenzo to end within 10 s with exit code $1 and one line on
# stderr starting with $2 (nothing at all when $2 is empty); $3 names the case.
expect_one_line() {
  if ! wait_for 10 process_ended "$kadenzo_pid"; then
    fail "$3: kadenzo still runs after 10 s"
    return
  fi
  wait "$kadenzo_pid"
  local status=$? said
  said=$(cat "$work/$log.out" <(grep -av '^\[' "$work/$log.log"))
  echo "$3: exit code $status, said: $said"
  [[ $status -eq $1 ]] || fail "$3: exit code $status, not $1"
  if [[ -z $2 ]]; then
    [[ -z $said ]] || fail "$3: kadenzo said: $said"
  elif [[ $(wc -l <<<"$said") -ne 1 || $said != "$2"* ]]; then
    fail "$3: not one line starting \"$2\": $said"
  fi
}

# --- a window without pixels is not left running unseen ---------------------
# SDL 2 has no plain framebuffer on Wayland: without the renderer-backed one
# it cannot give the window pixels.
log=no-pixels
run_kadenzo SDL_FRAMEBUFFER_ACCELERATION=0
expect_one_line 1 "kadenzo: cannot show a window on the wayland display" "a window without pixels"

# --- an X11 display that does not answer: the window comes on Wayland --------
log=dead-x11
run_kadenzo DISPLAY=:4093
wait_for 15 main_mapped || fail "with a dead DISPLAY no window titled \"$MAIN_TITLE\" on Wayland"
wait_for 5 eval '[[ $(focused_title) == "$MAIN_TITLE" ]]' && key Escape
expect_one_line 0 "" "a dead DISPLAY beside WAYLAND_DISPLAY"

# --- no compositor where WAYLAND_DISPLAY points ------------------------------
log=no-compositor
run_kadenzo WAYLAND_DISPLAY=kadenzo-no-such-compositor
expect_one_line 1 "kadenzo: the sdl host cannot start: cannot open a window: no display is reachable" \
  "no compositor"

# --- a title bar of the client's own: weston ---------------------------------
# weston leaves decorations to the client: SDL draws them with libdecor's
# plugin. weston runs with its X11 backend, in a window on a private Xvfb, and
# without XWayland; keys go through that window with xdotool.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/x-display" \
  2>"$work/xvfb.log" &
e2e_track $!
wait_for 5 test -s "$work/x-display" || fatal "Xvfb did not start: $(cat "$work/xvfb.log")"
x_display=":$(head -n1 "$work/x-display")"
weston_runtime=$work/weston-runtime
mkdir -m 700 "$weston_runtime"
XDG_RUNTIME_DIR=$weston_runtime DISPLAY=$x_display weston --backend=x11-backend.so \
  --socket=kadenzo-weston --width=1024 --height=768 --idle-time=0 --no-config \
  >"$work/weston.log" 2>&1 &
weston_pid=$!
e2e_track "$weston_pid"
weston_up() {
  kill -0 "$weston_pid" 2>/dev/null || fatal "weston ended: $(tail -n 5 "$work/weston.log")"
  [[ -S $weston_runtime/kadenzo-weston ]] && grep -q "launching.*weston-desktop-shell" "$work/weston.log"
}
wait_for 15 weston_up || fatal "weston did not start within 15 s: $(tail -n 5 "$work/weston.log")"
log=weston
run_kadenzo XDG_RUNTIME_DIR="$weston_runtime" WAYLAND_DISPLAY=kadenzo-weston
wait_for 15 main_mapped || fail "no window titled \"$MAIN_TITLE\" on weston"
sent 'wl_subcompositor@[0-9]*\.get_subsurface' >/dev/null ||
  fail "on weston the window has no decorations of libdecor's plugin (libdecor-0-plugin-1-cairo)"
# The title bar is the dark band just above the dialog's client area, which
# starts 25 pixels above the chart's grid. The grid is looked for below
# weston's panel (40 pixels), whose text has the grid's grey too.
title_bar_seen() {
  DISPLAY=$x_display import -window root "$work/weston.png" || return 1
  local geometry left top
  geometry=$(convert "$work/weston.png" -crop +0+40 +repage -fill black +opaque "#B8B8B8" -trim \
    -format '%X %Y' info:)
  read -r left top <<<"${geometry//+/}"
  top=$((top + 40))
  ((left >= 200 && top >= 80)) || return 1
  convert "$work/weston.png" -crop "300x12+$left+$((top - 25 - 18))" +repage \
    "$work/weston-title.png"
  band=$(convert "$work/weston-title.png" -colorspace gray -format '%[fx:mean] %[fx:maxima]' info:)
  awk -v band="$band" 'BEGIN { split(band, b, " "); exit !(b[1] < 0.35 && b[2] > 0.9) }'
}
band=
if wait_for 5 title_bar_seen; then
  echo "weston: title bar above the dialog, mean and maximum brightness: $band"
else
  fail "on weston no dark title bar with light text above the dialog (mean, maximum: ${band:-})"
fi
weston_window=$(DISPLAY=$x_display xdotool search --class '^Weston Compositor$' | head -n1)
DISPLAY=$x_display xdotool mousemove --window "$weston_window" 1000 740 key --window \
  "$weston_window" Escape
expect_one_line 0 "" "Esc on weston"

e2e_end
