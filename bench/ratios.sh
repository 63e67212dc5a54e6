#!/bin/bash
# BM_PaintChart as a ratio to BM_Floor (one memset of the same buffer plus the
# curves' cosines), both measured in the same run, at 657 x 335, 1920 x 1080
# and 3840 x 2160; and BM_PaintChartAtOnce (every call drawn when made, no
# batching) likewise. Each figure is the median of the repetitions.
#   bench/ratios.sh [build-dir] [repetitions]
# Defaults: build, 5 repetitions. The goal is 1.5x or less at the two large
# sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
reps=${2:-5}
bench=$build/bench/kadenzo_bench
if [[ ! -x "$bench" ]]; then
  echo "missing $bench: build it first (cmake --build $build --target kadenzo_bench)" >&2
  exit 1
fi
"$bench" --benchmark_filter='BM_(PaintChart|PaintChartAtOnce|Floor)/' --benchmark_repetitions="$reps" \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '
  $1 ~ /_median"?$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    split(name, part, "/"); size = part[2] "x" part[3]
    cpu[part[1], size] = $4; unit = $5; gsub(/"/, "", unit)
    if (!(size in seen)) { seen[size] = 1; order[++n] = size }
  }
  END {
    printf "%-10s %14s %14s %8s %14s\n", "size", "PaintChart", "Floor", "ratio", "at once ratio"
    for (i = 1; i <= n; ++i) {
      s = order[i]; p = cpu["BM_PaintChart", s]; f = cpu["BM_Floor", s]; a = cpu["BM_PaintChartAtOnce", s]
      printf "%-10s %11.1f %s %11.1f %s %7.2fx %13.2fx\n", s, p, unit, f, unit, p / f, a / f
    }
  }'
