#!/bin/bash
# The time from an event to the pixels on the X server, presenting the changed
# part (as the program does) against presenting the whole picture (as it did
# before), with MIT-SHM and without, at 657 x 335 and 1920 x 1080.
#   bench/present/run.sh [build-dir] [runs] [ticks] [resizes] [scale]
# Defaults: build, 3 runs, 40 chart ticks and 12 resizes per size and run, no
# scaling (a factor such as 1.5 or 2 runs the program as on a scaled desktop).
# Starts two private Xvfb servers (no window manager), one with MIT-SHM and one
# without, and checks that SDL took the path each offers. The runs take turns
# between the two servers; within a run, kadenzo_present_bench takes turns
# between part and whole for every case, so that each ratio comes from one run.
# Prints, per server, size and case, the medians over the runs of the part and
# whole times and of the per-run ratios part / whole, with the lowest and the
# highest ratio, and the pixels a part present sends. A resize presents the whole picture either way: its ratio and
# spread show how noisy the machine was. A chart tick waits for the program's
# one-second timer, so a run takes about 1.5 minutes.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-3}
ticks=${3:-40}
resizes=${4:-12}
scale=${5:-}

bench=$build/bench/present/kadenzo_present_bench
if [[ ! -x "$bench" ]]; then
  echo "missing $bench: build it first (cmake --build $build --target kadenzo_present_bench)" >&2
  exit 1
fi

work=$(mktemp -d /tmp/kadenzo-present.XXXXXX)
xvfb_pids=()
declare -A display
cleanup() {
  for pid in "${xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Room for a 1920 x 1080 window, scaled if asked.
screen=2560x1440x24
[[ -n "$scale" ]] && screen=4096x2400x24

# start_xvfb NAME [Xvfb options...]: starts a server and writes its display
# in ${display[NAME]}.
start_xvfb() {
  local name=$1
  shift
  Xvfb -displayfd 3 -screen 0 "$screen" -br -nolisten tcp -noreset "$@" \
    3>"$work/$name.display" 2>"$work/$name.log" &
  xvfb_pids+=($!)
  for _ in $(seq 1 100); do
    [[ -s "$work/$name.display" ]] && break
    sleep 0.05
  done
  if [[ ! -s "$work/$name.display" ]]; then
    echo "Xvfb ($name) did not start" >&2
    cat "$work/$name.log" >&2
    exit 1
  fi
  display[$name]=":$(head -n1 "$work/$name.display")"
}

start_xvfb shm
start_xvfb noshm -extension MIT-SHM
for name in shm noshm; do
  offered=no
  extensions=$(DISPLAY=${display[$name]} xdpyinfo -queryExtensions)
  [[ $extensions == *MIT-SHM* ]] && offered=yes
  echo "$name: display ${display[$name]}, server offers MIT-SHM: $offered"
done

unset WAYLAND_DISPLAY
if [[ -n "$scale" ]]; then
  export KADENZO_SCALE=$scale
else
  unset KADENZO_SCALE
fi
echo "$runs runs, $ticks chart ticks and $resizes resizes per size${scale:+, scale $scale}," \
  "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

for run in $(seq 1 "$runs"); do
  order="shm noshm"
  ((run % 2 == 0)) && order="noshm shm"
  for name in $order; do
    out=$work/$name.$run.txt
    if ! DISPLAY=${display[$name]} timeout 600 "$bench" "$ticks" "$resizes" >"$out"; then
      echo "run $run on $name failed" >&2
      exit 1
    fi
    want=yes
    [[ $name == noshm ]] && want=no
    if ! grep -q "^mit_shm server=$want sdl=$want\$" "$out"; then
      echo "run $run on $name: SDL did not take the expected path: $(head -n1 "$out")" >&2
      exit 1
    fi
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

for name in shm noshm; do
  cat "$work/$name".*.txt | awk -v name="$name" -v runs="$runs" '
    function median(list,    n, v, i, j, t) {
      n = split(list, v, " ")
      for (i = 2; i <= n; ++i) {
        t = v[i] + 0
        for (j = i - 1; j >= 1 && v[j] + 0 > t; --j) v[j + 1] = v[j]
        v[j + 1] = t
      }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    function lowest(list,    n, v, i, m) {
      n = split(list, v, " "); m = v[1] + 0
      for (i = 2; i <= n; ++i) if (v[i] + 0 < m) m = v[i] + 0
      return m
    }
    function highest(list,    n, v, i, m) {
      n = split(list, v, " "); m = v[1] + 0
      for (i = 2; i <= n; ++i) if (v[i] + 0 > m) m = v[i] + 0
      return m
    }
    function field(key,    i) {
      for (i = 1; i <= NF; ++i) if (index($i, key "=") == 1) return substr($i, length(key) + 2)
      return ""
    }
    $1 ~ /^[0-9]+x[0-9]+$/ {
      key = $1 " " $2
      if (!(key in seen)) { seen[key] = 1; order[++n] = key }
      if ($3 == "part/whole") {
        ratio[key] = ratio[key] " " field("ms")
      } else {
        ms[key, $3] = ms[key, $3] " " field("ms")
        if ($3 == "part") area[key] = field("area_px")
      }
    }
    END {
      printf "%s (medians of %d runs)\n", name == "shm" ? "with MIT-SHM" : "without MIT-SHM", runs
      printf "  %-9s %-6s %9s %9s %7s %15s %8s\n", "size", "case", "part ms", "whole ms", "ratio", "ratio low-high", "part px"
      for (i = 1; i <= n; ++i) {
        k = order[i]; split(k, p, " ")
        printf "  %-9s %-6s %9.3f %9.3f %7.3f %7.3f-%-7.3f %8d\n", p[1], p[2], median(ms[k, "part"]),
          median(ms[k, "whole"]), median(ratio[k]), lowest(ratio[k]), highest(ratio[k]), area[k]
      }
    }'
done
