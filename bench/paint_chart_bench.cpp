// The cost of one chart paint against the floor any painter must pay.
//
// BM_PaintChart paints a drawable state with the default periods into a
// surface of W x H. BM_Floor does only what no painter can avoid: one memset
// of a buffer of the same size and the 3 x (W - 2) cosines of the curves;
// BM_PaintChart / BM_Floor is the figure to watch (bench/ratios.sh prints
// it). BM_FillBaseline is the same with the fill written as a plain pixel
// loop. Depends on Google Benchmark, the chart and the layer's surfaces.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gdi/surface.h"
#include "paint_chart.h"

namespace {

RhythmState BenchState() {
  RhythmState state = RHYTHM_STATE_START;
  state.calcDayNumber = 739000;
  state.birthDayNumber = state.calcDayNumber - 12345;
  state.daysLived = 12345;
  for (int r = 0; r < RHYTHM_COUNT; ++r) {
    state.periods[r] = RHYTHM_TABLE[r].defaultPeriod;
  }
  return state;
}

// The chart painted as a window's paint is: through a batching DC, flushed
// at the end, as EndPaint does.
void PaintChartOn(benchmark::State& bench, bool batched) {
  const int width = static_cast<int>(bench.range(0));
  const int height = static_cast<int>(bench.range(1));
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  HDC surface = CreateSurfaceDC(pixels.data(), width, height, width);
  SetSurfaceBatching(surface, batched);
  const RhythmState state = BenchState();
  const RECT rc = {0, 0, width, height};
  for (auto _ : bench) {
    PaintChart(surface, rc, state);
    GdiFlush();
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  DeleteDC(surface);
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * width * height * 4);
}

void BM_PaintChart(benchmark::State& bench) {
  PaintChartOn(bench, true);
}

// The same, each call drawn at once.
void BM_PaintChartAtOnce(benchmark::State& bench) {
  PaintChartOn(bench, false);
}

// The 3 x (W - 2) cosines of the curves, as the chart computes them.
double CurveCosines(const RhythmState& state, int width) {
  double sum = 0;
  for (int r = 0; r < RHYTHM_COUNT; ++r) {
    for (int x = 1; x < width - 1; ++x) {
      double t = state.daysLived + (x - 0.5 * width) / state.pixelsPerDay;
      sum += std::cos(t * CYCLE_CONSTANT / state.periods[r]);
    }
  }
  return sum;
}

void BM_Floor(benchmark::State& bench) {
  const int width = static_cast<int>(bench.range(0));
  const int height = static_cast<int>(bench.range(1));
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  const RhythmState state = BenchState();
  for (auto _ : bench) {
    std::memset(pixels.data(), 0xff, pixels.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(CurveCosines(state, width));
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * width * height * 4);
}

void BM_FillBaseline(benchmark::State& bench) {
  const int width = static_cast<int>(bench.range(0));
  const int height = static_cast<int>(bench.range(1));
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  const RhythmState state = BenchState();
  for (auto _ : bench) {
    std::fill(pixels.begin(), pixels.end(), 0x00FFFFFFu);
    benchmark::DoNotOptimize(CurveCosines(state, width));
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * width * height * 4);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({657, 335})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_PaintChart)->Apply(Sizes);
BENCHMARK(BM_PaintChartAtOnce)->Apply(Sizes);
BENCHMARK(BM_Floor)->Apply(Sizes);
BENCHMARK(BM_FillBaseline)->Apply(Sizes);
