#!/usr/bin/env bash
# End-to-end check of the Windows build: runs Kadenzo.exe under Wine on a
# private Xvfb display and drives it with xdotool, as a user would.
#
#   bash tests/wine/run.sh [path/to/Kadenzo.exe [path/to/gdi_compare]]
#                                   (default: build-win/Kadenzo.exe, no GDI check)
#
# It checks that the dialog appears with no curves, that typing a birth date
# draws the three curve colours within a few seconds, that Ctrl+F2 shows the
# day-count box, and that Esc ends the program with exit code 0.
#
# Given the layer's gdi_compare (built in the layer's build, tests/wine/), it
# first runs gdi_probe.exe from beside Kadenzo.exe in the same prefix: the probe
# draws the shared GDI case table with Wine's gdi32 and gdi_compare checks the
# layer against it pixel by pixel. On a difference the layer's, Wine's and a
# difference picture of each differing case are kept in
# gdi-oracle-failures/ beside Kadenzo.exe.
#
# Everything lives in a temporary folder that is removed at the end: a fresh
# WINEPREFIX (Wine's first start takes about ten seconds) and a Russian UTF-8
# locale built with localedef, so that Wine's ANSI code page is 1251 as on a
# Russian Windows. Set KADENZO_WINE_SHOTS to a folder to keep the screenshots.
# Needs: wine, wine64, fonts-wine, xvfb, xdotool, imagemagick, locales.
set -uo pipefail

exe=${1:-build-win/Kadenzo.exe}
if [[ ! -f "$exe" ]]; then
  echo "FAIL: no executable at $exe (build it first: see resources/README-windows.md)"
  exit 1
fi
exe=$(realpath "$exe")
compare=${2:-}
if [[ -n "$compare" ]]; then
  if [[ ! -x "$compare" ]]; then
    echo "FAIL: no gdi_compare at $compare (build the layer's tests first)"
    exit 1
  fi
  compare=$(realpath "$compare")
  probe=$(dirname "$exe")/gdi_probe.exe
  [[ -f "$probe" ]] || {
    echo "FAIL: no gdi_probe.exe beside $exe"
    exit 1
  }
fi

for tool in wine Xvfb xdotool import convert localedef; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing"
    exit 1
  fi
done

work=$(mktemp -d)
shots=${KADENZO_WINE_SHOTS:-$work/shots}
mkdir -p "$shots"
xvfb_pid=
program_pid=
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

cleanup() {
  if [[ -n "$program_pid" ]] && kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null
  fi
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  if [[ -n "${DISPLAY:-}" ]]; then
    import -window root "$shots/failure.png" 2>/dev/null && echo "screenshot: $shots/failure.png"
  fi
  exit 1
}

# Runs a Wine command in the Russian locale.
run_wine() {
  env LOCPATH="$work/locale" LC_ALL=ru_RU.UTF-8 wine "$@"
}

# Prints the id of the first window whose title matches, waiting up to $2 seconds.
wait_for_window() {
  local title=$1 seconds=$2 id
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1)
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.5
  done
  return 1
}

wait_for_no_window() {
  local title=$1 seconds=$2
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    if [[ -z $(xdotool search --onlyvisible --name "$title" 2>/dev/null) ]]; then
      return 0
    fi
    sleep 0.5
  done
  return 1
}

# Pixels of exactly one colour (hex RRGGBB) in a screenshot.
colour_count() {
  local count
  count=$(convert "$1" -format %c histogram:info:- |
    awk -v want="#$2" 'toupper($3) == want { sub(":", "", $1); print $1 }')
  echo "${count:-0}"
}

CURVES=(00FF00 0000FF FF0000)  # physical, intellectual, emotional

curve_counts() {
  local c out=
  for c in "${CURVES[@]}"; do
    out+="#$c=$(colour_count "$1" "$c") "
  done
  echo "$out"
}

# True when every curve colour covers more than $2 pixels.
all_curves_drawn() {
  local c
  for c in "${CURVES[@]}"; do
    if (($(colour_count "$1" "$c") <= $2)); then
      return 1
    fi
  done
  return 0
}

echo "== locale"
mkdir -p "$work/locale"
localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8" >/dev/null 2>&1 ||
  fail "cannot build the ru_RU.UTF-8 locale (Debian package: locales)"

echo "== display"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do
  [[ -s "$work/display" ]] && break
  sleep 0.2
done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

echo "== fresh Wine prefix"
timeout 180 env LOCPATH="$work/locale" LC_ALL=ru_RU.UTF-8 wineboot -i >/dev/null 2>&1 ||
  fail "wineboot did not finish"

if [[ -n "$compare" ]]; then
  echo "== the layer against Wine's GDI"
  mkdir -p "$work/gdi-wine" "$work/gdi-diffs"
  timeout 120 env LOCPATH="$work/locale" LC_ALL=ru_RU.UTF-8 wine "$probe" \
    "$(winepath -w "$work/gdi-wine" 2>/dev/null)" >"$work/probe.log" 2>&1 ||
    fail "gdi_probe.exe failed: $(tail -n 3 "$work/probe.log")"
  if ! "$compare" "$work/gdi-wine" "$work/gdi-diffs"; then
    kept=$(dirname "$exe")/gdi-oracle-failures
    rm -rf "$kept" && mkdir -p "$kept" && cp "$work"/gdi-diffs/*.png "$kept"/ 2>/dev/null
    fail "the layer draws differently from Wine's GDI; pictures in $kept"
  fi
  echo "ok: every GDI case matches Wine's pixels"
fi

echo "== start $exe"
run_wine "$exe" >"$work/wine.log" 2>&1 &
program_pid=$!

main=$(wait_for_window "Программа расчета биоритмов" 90) || fail "the main dialog did not appear"
sleep 2  # the first tick and paint
import -window root "$shots/start.png"
echo "ok: the dialog appeared; curve pixels at start: $(curve_counts "$shots/start.png")"
for c in "${CURVES[@]}"; do
  (($(colour_count "$shots/start.png" "$c") < 50)) || fail "curve colour #$c shows before any birth date"
done

# The birth day field has the focus at start; Tab moves to month and year.
xdotool windowfocus "$main" 2>/dev/null
xdotool type --delay 60 "1"
xdotool key Tab
xdotool type --delay 60 "1"
xdotool key Tab
xdotool type --delay 60 "2000"
drawn=false
for _ in $(seq 10); do
  sleep 1
  import -window root "$shots/curves.png"
  if all_curves_drawn "$shots/curves.png" 200; then
    drawn=true
    break
  fi
done
$drawn || fail "no three curves after typing 1.1.2000: $(curve_counts "$shots/curves.png")"
echo "ok: birth date typed; curve pixels: $(curve_counts "$shots/curves.png")"

xdotool key ctrl+F2
box=$(wait_for_window "Отладочная информация" 10) || fail "Ctrl+F2 showed no day-count box"
sleep 0.5
import -window root "$shots/day-count.png"
echo "ok: Ctrl+F2 showed the day-count box"
xdotool windowfocus "$box" 2>/dev/null
xdotool key Return
wait_for_no_window "Отладочная информация" 10 || fail "Enter did not close the day-count box"

xdotool windowfocus "$main" 2>/dev/null
xdotool key Escape
deadline=$((SECONDS + 20))
while kill -0 "$program_pid" 2>/dev/null && ((SECONDS < deadline)); do
  sleep 0.5
done
kill -0 "$program_pid" 2>/dev/null && fail "Esc did not end the program"
wait "$program_pid"
status=$?
program_pid=
((status == 0)) || fail "the program ended with exit code $status, not 0"
echo "ok: Esc ended the program with exit code 0"
