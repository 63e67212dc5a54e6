// A small pixel surface for probe tests: a buffer, a DC over it, and helpers
// to read pixels back. Shared by the layer's and the chart's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/gdi.h"
#include "gdi/surface.h"

// Surface pixels are 0x00RRGGBB.
constexpr uint32_t PX_WHITE = 0xFFFFFF;
constexpr uint32_t PX_BLACK = 0x000000;
constexpr uint32_t PX_RED = 0xFF0000;
constexpr uint32_t PX_GREEN = 0x00FF00;
constexpr uint32_t PX_BLUE = 0x0000FF;
constexpr uint32_t PX_PAPER = 0x123456;  // a background no primitive draws by itself

struct TestSurface {
  int width;
  int height;
  int stride;
  std::vector<uint32_t> pixels;
  HDC dc;

  TestSurface(int w, int h, uint32_t fill = PX_PAPER, int extraStride = 0)
      : width(w),
        height(h),
        stride(w + extraStride),
        pixels(static_cast<size_t>(stride) * (h > 0 ? h : 0), fill),
        dc(CreateSurfaceDC(pixels.data(), w, h, stride)) {}
  ~TestSurface() { DeleteDC(dc); }
  TestSurface(const TestSurface&) = delete;
  TestSurface& operator=(const TestSurface&) = delete;

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * stride + x]; }

  int Count(uint32_t colour) const {
    int n = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        n += At(x, y) == colour ? 1 : 0;
      }
    }
    return n;
  }

  // Rows of characters for failure messages: '.' for fill, '#' for colour,
  // '?' for anything else.
  std::string Picture(uint32_t colour, uint32_t fill = PX_PAPER) const {
    std::string s = "\n";
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint32_t p = At(x, y);
        s += p == colour ? '#' : p == fill ? '.' : '?';
      }
      s += '\n';
    }
    return s;
  }
};
