// What scaling costs the SDL host per frame: stretching the main dialog's
// picture (657 x 335 layer pixels) into the window's device pixels at the
// desktops' usual factors, against the copy every present makes at 1x.
//
// BM_CopyBaseline copies the picture row by row, as the unscaled present
// does (SDL_ConvertPixels between identical formats is such a copy).
// BM_Scale stretches it by range(0) / 100. The ratios are the figures to
// watch. Depends on Google Benchmark and the SDL host's scaler.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "sdl_scale.h"

namespace {

constexpr int WIDTH = 657;
constexpr int HEIGHT = 335;

std::vector<uint32_t> Picture() {
  std::vector<uint32_t> pixels(static_cast<size_t>(WIDTH) * HEIGHT);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  }
  return pixels;
}

void BM_CopyBaseline(benchmark::State& bench) {
  const std::vector<uint32_t> src = Picture();
  std::vector<uint32_t> dst(src.size());
  for (auto _ : bench) {
    for (int y = 0; y < HEIGHT; ++y) {
      std::memcpy(dst.data() + static_cast<size_t>(y) * WIDTH,
                  src.data() + static_cast<size_t>(y) * WIDTH, WIDTH * sizeof(uint32_t));
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}

void BM_Scale(benchmark::State& bench) {
  const double scale = static_cast<double>(bench.range(0)) / 100;
  const std::vector<uint32_t> src = Picture();
  const int deviceWidth = DeviceLength(WIDTH, scale);
  const int deviceHeight = DeviceLength(HEIGHT, scale);
  std::vector<uint32_t> dst(static_cast<size_t>(deviceWidth) * deviceHeight);
  PixelScaler scaler;
  for (auto _ : bench) {
    ScalePixels(src.data(), WIDTH, HEIGHT, WIDTH, scale, dst.data(), deviceWidth, deviceHeight,
                deviceWidth, &scaler);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_CopyBaseline);
BENCHMARK(BM_Scale)->Arg(125)->Arg(150)->Arg(200)->Arg(300);
