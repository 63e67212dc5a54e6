#!/bin/bash
# Start-up, idle and memory figures of kadenzo against a minimal SDL2 program,
# both in a private Xvfb (black background, no window manager).
#   bench/startup/run.sh [build-dir] [idle-seconds] [start-ups] [xft-dpi]
# Defaults: build, 30 s of idling, 11 start-ups of each program, taken in
# turn (the medians are reported).
# With an Xft.dpi (192: a desktop at 200 %) kadenzo runs scaled, on a screen
# large enough for its window; the minimal program is measured as before and
# again with a window of the same scaled size (the fair yardstick for memory).
# Prints the figures and their ratios; the targets are start-up within 1.2x
# of the minimal program, idle processor use under 0.5 %, and peak memory
# within 1.5x of the minimal program's plus the font kadenzo loads.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
idle=${2:-30}
runs=${3:-11}
dpi=${4:-}

watch=$build/bench/startup/kadenzo_frame_watch
minimal=$build/bench/startup/kadenzo_minimal_sdl
kadenzo=$(find "$build" -maxdepth 3 -type f -name kadenzo -perm -u+x | head -n1)
for f in "$watch" "$minimal" "$kadenzo"; do
  if [[ -z "$f" || ! -x "$f" ]]; then
    echo "missing ${f:-kadenzo}: build $build first (cmake --build $build)" >&2
    exit 1
  fi
done

screen=1280x1024x24
[[ -n "$dpi" ]] && screen=2560x1600x24
# shellcheck source=bench/startup/private_xvfb.sh
source bench/startup/private_xvfb.sh
start_private_xvfb bench "$screen"
if [[ -n "$dpi" ]]; then
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s' "$dpi")"
fi

field() { sed -E "s/.*$1=([-0-9.]+).*/\1/" <<<"$2"; }

# Start-ups of the programs under comparison, taken in turn (the order
# rotating from round to round) so that other load on the machine falls on
# all of them alike: wall time to the first frame, and processor time spent
# by then (which such load disturbs far less). Each config is a program and
# its arguments in one string (no spaces inside a path).
configs=("$minimal" "$minimal --accelerated" "$kadenzo")
if [[ -n "$dpi" ]]; then
  factor=$(awk -v dpi="$dpi" 'BEGIN { print dpi / 96 }')
  configs+=("$minimal --scale $factor")
fi
times=$work/times
for round in $(seq 1 "$runs"); do
  for i in "${!configs[@]}"; do
    k=$(((i + round) % ${#configs[@]}))
    read -r -a command <<<"${configs[$k]}"
    line=$("$watch" 0 "${command[@]}")
    echo "$k $(field first_frame_ms "$line") $(field first_frame_cpu_ms "$line")" >>"$times"
  done
done

# The medians of wall and processor time of config k.
startup_medians() {
  local middle=$(((runs + 1) / 2))
  echo "$(awk -v k="$1" '$1 == k { print $2 }' "$times" | sort -n | sed -n "${middle}p")" \
    "$(awk -v k="$1" '$1 == k { print $3 }' "$times" | sort -n | sed -n "${middle}p")"
}

read -r min_start min_cpu <<<"$(startup_medians 0)"
read -r min_acc_start min_acc_cpu <<<"$(startup_medians 1)"
read -r kz_start kz_cpu <<<"$(startup_medians 2)"
min_idle=$("$watch" "$idle" "$minimal")
kz_idle=$("$watch" "$idle" "$kadenzo")
if [[ -n "$dpi" ]]; then
  read -r min_scaled_start min_scaled_cpu <<<"$(startup_medians 3)"
  min_scaled_rss=$(field peak_rss_kb "$("$watch" 1 "$minimal" --scale "$factor")")
fi

font=$(fc-match -f '%{file}' 'DejaVu Sans:weight=regular' 2>/dev/null || true)
font_kb=0
if [[ -n "$font" && -f "$font" ]]; then
  font_kb=$(($(stat -c %s "$font") / 1024))
fi

awk -v ms="$min_start" -v mas="$min_acc_start" -v ks="$kz_start" \
  -v mc="$min_cpu" -v mac="$min_acc_cpu" -v kc="$kz_cpu" \
  -v mi="$(field idle_cpu_ms "$min_idle")" -v ki="$(field idle_cpu_ms "$kz_idle")" \
  -v mt="$(field idle_thread_ms "$min_idle")" -v kt="$(field idle_thread_ms "$kz_idle")" \
  -v mr="$(field peak_rss_kb "$min_idle")" -v kr="$(field peak_rss_kb "$kz_idle")" \
  -v idle="$idle" -v fk="$font_kb" -v font="$font" 'BEGIN {
  printf "first frame, median:   minimal %.1f ms (accelerated %.1f ms), kadenzo %.1f ms: %.2fx (target 1.2x)\n", ms, mas, ks, ks / ms
  printf "  processor time by then: minimal %.1f ms (accelerated %.1f ms), kadenzo %.1f ms: %.2fx\n", mc, mac, kc, kc / mc
  printf "idle CPU over %d s:    minimal %d ms (%.3f%%), kadenzo %d ms (%.3f%%) (target < 0.5%%)\n", idle, mi, mi / (idle * 10), ki, ki / (idle * 10)
  printf "  main thread exactly:  minimal %.2f ms (%.4f%%), kadenzo %.2f ms (%.4f%%)\n", mt, mt / (idle * 10), kt, kt / (idle * 10)
  printf "peak RSS:              minimal %d KiB, kadenzo %d KiB, font %s %d KiB: %.2fx of minimal + font (target 1.5x)\n", mr, kr, font, fk, kr / (mr + fk)
}'
if [[ -n "$dpi" ]]; then
  awk -v s="$min_scaled_start" -v c="$min_scaled_cpu" -v r="$min_scaled_rss" -v ks="$kz_start" \
    -v kc="$kz_cpu" -v kr="$(field peak_rss_kb "$kz_idle")" -v fk="$font_kb" -v f="$factor" 'BEGIN {
    printf "against a minimal window of the same size (x%s): first frame %.1f ms: %.2fx, processor %.1f ms: %.2fx, peak RSS %d KiB: %.2fx of minimal + font\n", f, s, ks / s, c, kc / c, r, kr / (r + fk)
  }'
fi
