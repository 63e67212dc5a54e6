// The scaling rules of the SDL host, without a display: where the factor
// comes from, how lengths and positions map between layer and device pixels,
// and the pictures the two stretching methods make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "sdl_scale.h"

namespace {

TEST(SdlScale, FactorFromTheEnvironmentText) {
  struct Case {
    const char* text;
    double scale;
  };
  const Case cases[] = {
      {"1", 1},   {"2", 2},   {"1.5", 1.5}, {"1.25", 1.25}, {"4", 4},  {"3.0", 3},
      {"0.5", 0}, {"0", 0},   {"4.5", 0},   {"-2", 0},      {"", 0},   {"2x", 0},
      {"abc", 0}, {"nan", 0}, {"inf", 0},   {"1,5", 0},     {" 2", 2}, {"2 ", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleFromText(c.text), c.scale) << '"' << c.text << '"';
  }
  EXPECT_EQ(ScaleFromText(nullptr), 0);
}

TEST(SdlScale, FactorFromXftDpiInTheResourceDatabase) {
  struct Case {
    const char* resources;
    double scale;
  };
  const Case cases[] = {
      {"Xft.dpi:\t96\n", 1},
      {"Xft.dpi:\t120\n", 1.25},
      {"Xft.dpi:\t144\n", 1.5},
      {"Xft.dpi:\t192\n", 2},
      {"Xft.dpi: 288\n", 3},
      // Near a desktop's step: the step, not a blurred 1.02.
      {"Xft.dpi:\t98\n", 1},
      {"Xft.dpi:\t190\n", 2},
      // Windows never scales a window down, nor past MAX_SCALE here.
      {"Xft.dpi:\t72\n", 1},
      {"Xft.dpi:\t960\n", MAX_SCALE},
      {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5},
      {"*.dpi:\t192\n", 2},
      {"Xft.dpi:\tlarge\n", 1},
      {"Xcursor.size:\t48\n", 1},
      {"", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleFromResources(c.resources), c.scale) << c.resources;
  }
  EXPECT_EQ(ScaleFromResources(nullptr), 1);
}

TEST(SdlScale, LengthsAndPositionsMapBothWays) {
  // The main dialog's client area at the desktops' usual factors.
  EXPECT_EQ(DeviceLength(657, 1.5), 985);
  EXPECT_EQ(DeviceLength(335, 1.5), 502);
  EXPECT_EQ(DeviceLength(657, 2), 1314);
  EXPECT_EQ(DeviceLength(335, 2), 670);
  EXPECT_EQ(DeviceLength(3, 1.1), 3);
  EXPECT_EQ(LayerLength(985, 1.5), 657);
  EXPECT_EQ(LayerLength(986, 1.5), 658);
  for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
    for (int length = 1; length < 2000; ++length) {
      ASSERT_EQ(LayerLength(DeviceLength(length, scale), scale), length) << scale;
      // Every device pixel of a window lies on a layer pixel of its picture.
      const int device = DeviceLength(length, scale);
      ASSERT_LT(LayerCoordinate(device - 1, scale), LayerLength(device, scale)) << scale;
    }
  }
  EXPECT_EQ(LayerCoordinate(0, 2), 0);
  EXPECT_EQ(LayerCoordinate(1, 2), 0);
  EXPECT_EQ(LayerCoordinate(2, 2), 1);
  EXPECT_EQ(LayerCoordinate(2, 1.5), 1);
  EXPECT_EQ(LayerCoordinate(3, 1.5), 2);
}

// A picture of distinct colours with a stride wider than its rows.
std::vector<uint32_t> TestPicture(int width, int height, int stride) {
  std::mt19937 random(7);
  std::vector<uint32_t> pixels(static_cast<size_t>(stride) * height, 0xDEADBE);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels[y * stride + x] = random() & 0xFFFFFF;
    }
  }
  return pixels;
}

TEST(SdlScale, IntegerFactorsReplicatePixels) {
  constexpr int WIDTH = 7;
  constexpr int HEIGHT = 5;
  constexpr int STRIDE = 9;
  const std::vector<uint32_t> src = TestPicture(WIDTH, HEIGHT, STRIDE);
  for (const int factor : {2, 3}) {
    // One device row and column more than the picture reaches: its edge
    // repeats there.
    const int deviceWidth = WIDTH * factor + 1;
    const int deviceHeight = HEIGHT * factor + 1;
    const int dstStride = deviceWidth + 3;
    std::vector<uint32_t> dst(static_cast<size_t>(dstStride) * deviceHeight, 0x123456);
    PixelScaler scaler;
    ScalePixels(src.data(), WIDTH, HEIGHT, STRIDE, factor, dst.data(), deviceWidth, deviceHeight,
                dstStride, &scaler);
    for (int y = 0; y < deviceHeight; ++y) {
      for (int x = 0; x < deviceWidth; ++x) {
        const int sx = std::min(x / factor, WIDTH - 1);
        const int sy = std::min(y / factor, HEIGHT - 1);
        ASSERT_EQ(dst[y * dstStride + x], src[sy * STRIDE + sx]) << factor << ": " << x << "," << y;
      }
      // Nothing written past the device width.
      ASSERT_EQ(dst[y * dstStride + deviceWidth], 0x123456u);
    }
  }
}

// The bilinear value of one channel, in doubles, for comparison.
double Reference(const std::vector<uint32_t>& src, int width, int height, int stride, double scale,
                 int x, int y, int shift) {
  auto channel = [&](int sx, int sy) {
    return static_cast<double>((src[sy * stride + sx] >> shift) & 0xFF);
  };
  const double px = std::clamp((x + 0.5) / scale - 0.5, 0.0, width - 1.0);
  const double py = std::clamp((y + 0.5) / scale - 0.5, 0.0, height - 1.0);
  const int x0 = static_cast<int>(px);
  const int y0 = static_cast<int>(py);
  const int x1 = std::min(x0 + 1, width - 1);
  const int y1 = std::min(y0 + 1, height - 1);
  const double fx = px - x0;
  const double fy = py - y0;
  const double top = channel(x0, y0) * (1 - fx) + channel(x1, y0) * fx;
  const double bottom = channel(x0, y1) * (1 - fx) + channel(x1, y1) * fx;
  return top * (1 - fy) + bottom * fy;
}

TEST(SdlScale, FractionalFactorsFilterSmoothly) {
  constexpr int WIDTH = 23;
  constexpr int HEIGHT = 17;
  constexpr int STRIDE = 25;
  const std::vector<uint32_t> src = TestPicture(WIDTH, HEIGHT, STRIDE);
  PixelScaler scaler;  // reused across sizes, as a window's is
  for (const double scale : {1.25, 1.5, 1.75, 2.5}) {
    const int deviceWidth = DeviceLength(WIDTH, scale);
    const int deviceHeight = DeviceLength(HEIGHT, scale);
    std::vector<uint32_t> dst(static_cast<size_t>(deviceWidth) * deviceHeight);
    ScalePixels(src.data(), WIDTH, HEIGHT, STRIDE, scale, dst.data(), deviceWidth, deviceHeight,
                deviceWidth, &scaler);
    for (int y = 0; y < deviceHeight; ++y) {
      for (int x = 0; x < deviceWidth; ++x) {
        const uint32_t pixel = dst[y * deviceWidth + x];
        ASSERT_EQ(pixel >> 24, 0u) << scale;
        for (const int shift : {0, 8, 16}) {
          const double expected = Reference(src, WIDTH, HEIGHT, STRIDE, scale, x, y, shift);
          // Eight-bit weights, truncated twice.
          ASSERT_NEAR(static_cast<double>((pixel >> shift) & 0xFF), expected, 2.5)
              << scale << ": " << x << "," << y << " channel " << shift;
        }
      }
    }
  }
  // A line three pixels wide, as the curves are drawn, keeps its pure colour
  // down its middle at 1.5.
  constexpr uint32_t GREEN = 0x00FF00;
  std::vector<uint32_t> line(8, 0xFFFFFF);
  line[3] = line[4] = line[5] = GREEN;
  std::vector<uint32_t> stretched(DeviceLength(8, 1.5));
  ScalePixels(line.data(), 8, 1, 8, 1.5, stretched.data(), DeviceLength(8, 1.5), 1,
              DeviceLength(8, 1.5), &scaler);
  EXPECT_GE(std::count(stretched.begin(), stretched.end(), GREEN), 2);
}

// A part of the device picture, made alone, is exactly that part of the
// whole one, and nothing around it is written: a present of a changed part
// on a scaled desktop stretches only that part.
TEST(SdlScale, AnAreaComesOutAsInTheWholePicture) {
  constexpr int WIDTH = 23;
  constexpr int HEIGHT = 17;
  constexpr int STRIDE = 25;
  constexpr uint32_t UNTOUCHED = 0xAB000000;  // no pixel of the picture has a top byte
  const std::vector<uint32_t> src = TestPicture(WIDTH, HEIGHT, STRIDE);
  std::mt19937 random(15);
  PixelScaler scaler;
  for (const double scale : {1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
    // One device row and column past the picture, where its edge repeats.
    const int deviceWidth = DeviceLength(WIDTH, scale) + 1;
    const int deviceHeight = DeviceLength(HEIGHT, scale) + 1;
    std::vector<uint32_t> whole(static_cast<size_t>(deviceWidth) * deviceHeight);
    ScalePixels(src.data(), WIDTH, HEIGHT, STRIDE, scale, whole.data(), deviceWidth, deviceHeight,
                deviceWidth, &scaler);
    std::vector<DeviceArea> areas = {{0, 0, deviceWidth, deviceHeight},
                                     {deviceWidth - 1, deviceHeight - 1, deviceWidth, deviceHeight},
                                     {1, 0, 2, deviceHeight},
                                     {0, 3, deviceWidth, 4}};
    for (int i = 0; i < 40; ++i) {
      const int left = std::uniform_int_distribution<int>(0, deviceWidth - 1)(random);
      const int top = std::uniform_int_distribution<int>(0, deviceHeight - 1)(random);
      areas.push_back({left, top, std::uniform_int_distribution<int>(left + 1, deviceWidth)(random),
                       std::uniform_int_distribution<int>(top + 1, deviceHeight)(random)});
    }
    for (const DeviceArea& area : areas) {
      const int width = area.right - area.left;
      const int height = area.bottom - area.top;
      // A margin of one pixel all round, which must stay untouched.
      const int stride = width + 2;
      std::vector<uint32_t> part(static_cast<size_t>(stride) * (height + 2), UNTOUCHED);
      ScalePixelArea(src.data(), WIDTH, HEIGHT, STRIDE, scale, area, part.data() + stride + 1,
                     stride, &scaler);
      for (int y = -1; y <= height; ++y) {
        for (int x = -1; x <= width; ++x) {
          const uint32_t pixel = part[(y + 1) * stride + x + 1];
          const bool inside = x >= 0 && x < width && y >= 0 && y < height;
          const uint32_t expected =
              inside ? whole[(area.top + y) * deviceWidth + area.left + x] : UNTOUCHED;
          ASSERT_EQ(pixel, expected) << scale << ": area " << area.left << "," << area.top << "-"
                                     << area.right << "," << area.bottom << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
