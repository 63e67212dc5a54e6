#!/bin/bash
# First-frame figures of several kadenzo binaries (say, before and after a
# change) against the minimal SDL2 program, started in turn in one private
# Xvfb, so that the machine's load falls on all of them alike.
#   bench/startup/compare.sh <build-dir> <rounds> <kadenzo> [<kadenzo>...]
# Each round starts every program once, in an order that rotates from round
# to round. Prints, per program, the medians of the wall time and of the
# processor time to the first frame, the least processor time, and each as a
# ratio to the minimal program's.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [[ $# -lt 3 ]]; then
  echo "usage: bench/startup/compare.sh <build-dir> <rounds> <kadenzo> [<kadenzo>...]" >&2
  exit 2
fi
build=$1
rounds=$2
shift 2
watch=$build/bench/startup/kadenzo_frame_watch
minimal=$build/bench/startup/kadenzo_minimal_sdl
programs=("$minimal" "$@")
for f in "$watch" "${programs[@]}"; do
  if [[ ! -x "$f" ]]; then
    echo "missing $f" >&2
    exit 1
  fi
done

# shellcheck source=bench/startup/private_xvfb.sh
source bench/startup/private_xvfb.sh
start_private_xvfb compare 1280x1024x24

field() { sed -E "s/.*$1=([-0-9.]+).*/\1/" <<<"$2"; }

# One start each first, so that all find their libraries in the page cache.
for p in "${programs[@]}"; do
  "$watch" 0 "$p" >/dev/null
done
count=${#programs[@]}
for round in $(seq 1 "$rounds"); do
  for i in $(seq 0 $((count - 1))); do
    k=$(((i + round) % count))
    line=$("$watch" 0 "${programs[$k]}")
    echo "$k $(field first_frame_ms "$line") $(field first_frame_cpu_ms "$line")" >>"$work/times"
  done
done

echo "display $DISPLAY, $rounds rounds, load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v count="$count" -v names="${programs[*]}" '
  { n = ++runs[$1]; wall[$1, n] = $2; cpu[$1, n] = $3 }
  function median(a, k, m,   i, j, t, v) {
    for (i = 1; i <= m; i++) v[i] = a[k, i]
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
  }
  function least(a, k, m,   i, v) { v = a[k, 1]; for (i = 2; i <= m; i++) if (a[k, i] < v) v = a[k, i]; return v }
  END {
    split(names, name, " ")
    mw = median(wall, 0, runs[0]); mc = median(cpu, 0, runs[0]); ml = least(cpu, 0, runs[0])
    for (k = 0; k < count; k++) {
      w = median(wall, k, runs[k]); c = median(cpu, k, runs[k]); l = least(cpu, k, runs[k])
      printf "%-40s wall %5.1f ms %.2fx  processor %5.1f ms %.2fx  least %5.1f ms %.2fx\n", name[k + 1], w, w / mw, c, c / mc, l, l / ml
    }
  }' "$work/times"
